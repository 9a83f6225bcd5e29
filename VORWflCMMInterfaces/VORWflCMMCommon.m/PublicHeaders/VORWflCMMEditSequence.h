#ifndef VORWflCMMEditSequence_H
#define VORWflCMMEditSequence_H

// The one sequence every operation of a model class follows, so that a class
// writes only what it reads or changes:
//
//   guard (no exception leaves) - trace - checks and short cuts - process
//   lock - states before and after (only when somebody listens) - change -
//   change event (its result is the operation's result)
//
// A reading operation:
//
//   return VORWflCMMOperation("VORWflCMMX::GetName", [&]() -> HRESULT { ... });
//
// An edit:
//
//   return VORWflCMMEdit<VORWflCMMXChangeEvent>(
//       "VORWflCMMX::SetName", this, VORWflCMMXChangeEvent::KindName, VORWflCMMLock::Check,
//       [&]() -> std::optional<HRESULT> {          // null checks, short cuts
//         if (name == _name) return S_OK;
//         return VORWflCMMGoOn;
//       },
//       [&](VORWflCMMEditStates<State>& s) -> HRESULT {   // the change
//         s.Record(&State::name, _name, name);
//         _name = name;
//         return S_OK;
//       });
//
// The change sees null states when nobody listens; Record copies only then.
// A failing change ends the operation with its code and no event; Silence()
// ends it with the change's code and no event (nothing changed after all).

#include <optional>
#include <utility>

#include "DUNBaseUnknown.h"
#include "DUNGuard.h"
#include "DUNResult.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEvent.h"

// "Go on" from the checks of an edit.
inline constexpr std::optional<HRESULT> VORWflCMMGoOn = std::nullopt;

// Whether an edit asks the process lock first.
enum class VORWflCMMLock
{
  Check,
  Skip
};

template <class State>
class VORWflCMMEditStates
{
public:
  explicit VORWflCMMEditStates(bool listening)
  {
    if (listening)
    {
      _before.emplace();
      _after.emplace();
    }
  }

  bool Listening() const { return _before.has_value(); }
  // Null when nobody listens.
  State* Before() { return _before ? &*_before : nullptr; }
  State* After() { return _after ? &*_after : nullptr; }

  // Records a member before and after, only when somebody listens.
  template <class M, class A, class B>
  void Record(M State::*member, const A& before, const B& after)
  {
    if (!_before) return;
    (*_before).*member = before;
    (*_after).*member = after;
  }

  // The added, removed or newly set member the event names (or null).
  void SetMember(DUNBaseUnknown* member) { _member = member; }
  DUNBaseUnknown* Member() const { return _member; }

  // No event for this change.
  void Silence() { _silenced = true; }
  bool Silenced() const { return _silenced; }

private:
  std::optional<State> _before;
  std::optional<State> _after;
  DUNBaseUnknown* _member = nullptr;
  bool _silenced = false;
};

// A reading (or otherwise non-editing) operation: traced, guarded.
template <class Body>
HRESULT VORWflCMMOperation(const char* qualifiedName, Body&& body) noexcept
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall(qualifiedName);
    return body();
  });
}

// Fires the event of an edit done by hand (for the few operations whose
// change cannot be one step, such as a read that fires several kinds).
template <class Event>
HRESULT VORWflCMMFire(DUNBaseUnknown* self, int kind, VORWflCMMEditStates<typename Event::State>& states)
{
  if (!states.Listening()) return S_OK;
  DUNBaseUnknown* impl = self->GetImpl(0);
  return Event::FireEvent(impl, kind, impl, states.Member(), *states.Before(), *states.After());
}

template <class Event, class Checks, class Change>
HRESULT VORWflCMMEdit(const char* qualifiedName, DUNBaseUnknown* self, int kind, VORWflCMMLock lock, Checks&& checks,
                      Change&& change) noexcept
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall(qualifiedName);
    if (const std::optional<HRESULT> early = checks()) return *early;
    if (lock == VORWflCMMLock::Check)
    {
      const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(self);
      if (FAILED(allowed)) return allowed;
    }
    VORWflCMMEditStates<typename Event::State> states(VORWflCMMEvent::HasSubscribers());
    const HRESULT hr = change(states);
    if (FAILED(hr) || states.Silenced()) return hr;
    const HRESULT fired = VORWflCMMFire<Event>(self, kind, states);
    return FAILED(fired) ? fired : hr;
  });
}

// An edit without checks of its own.
template <class Event, class Change>
HRESULT VORWflCMMEdit(const char* qualifiedName, DUNBaseUnknown* self, int kind, VORWflCMMLock lock,
                      Change&& change) noexcept
{
  return VORWflCMMEdit<Event>(qualifiedName, self, kind, lock, []() { return VORWflCMMGoOn; },
                              std::forward<Change>(change));
}

#endif
