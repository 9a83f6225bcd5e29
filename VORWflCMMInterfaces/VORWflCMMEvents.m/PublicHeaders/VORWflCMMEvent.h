#ifndef VORWflCMMEvent_H
#define VORWflCMMEvent_H

// The base of every change event.
//
// An editing operation fires the event of its class with
//   XxxChangeEvent::FireEvent(source, kind, subject, member, oldState, newState)
// where source is the changed object, kind the small change number its class
// documents, subject the changed object as the firing class names it, member
// the added, removed or newly set member (or null), and the two state records
// hold the changed member before and after.
//
// Delivery is synchronous on the firing thread. The event goes first to the
// callbacks registered on the source, then to those on each object above it,
// nearest first, each object once. The object above is found through
// catalogue interfaces only (so that classes of other libraries are walked
// too): a flow item's container, else its workflow; a workflow's parent; else
// the parent of the first of value, limit, expression, variable, parameter,
// property, property set, extension configuration, app data, localised string
// and content reference that the object offers.
//
// A callback is registered for an exact event class name (ClassName() of the
// event class), on any object, with
//   AddCallback(object, subscriber, XxxChangeEvent::ClassName(), &S::OnEvent, data)
// where OnEvent is void (S::*)(DUNBaseUnknown* publisher, VORWflCMMEvent* event,
// void* data); publisher is the object the callback was registered on. The
// event and its states live only during the call.
//
// FireEvent always answers S_OK. With no callback registered anywhere in the
// process it returns at once; firing code asks HasSubscribers() first to skip
// building its state records. An object firing from inside its own last
// release is not delivered.

#include "DUNBaseUnknown.h"
#include "DUNCallback.h"
#include "DUNResult.h"
#include "DUNVar.h"

class VORWflCMMEvent
{
public:
  VORWflCMMEvent(const VORWflCMMEvent&) = delete;
  VORWflCMMEvent& operator=(const VORWflCMMEvent&) = delete;

  static const char* ClassName() { return "VORWflCMMEvent"; }
  // Whether any callback is registered in the process. Inline: every edit asks.
  static bool HasSubscribers() { return DUNHasAnyCallback(); }

  // The implementation object that changed.
  DUNBaseUnknown* GetSource() const { return _source; }
  int GetKind() const { return _kind; }
  DUNBaseUnknown* GetSubject() const { return _subject; }
  DUNBaseUnknown* GetMember() const { return _member; }
  // The state records of the concrete event class, whose own GetOldState and
  // GetNewState give them typed.
  const void* GetOldState() const { return _oldState; }
  const void* GetNewState() const { return _newState; }
  // The concrete event class: what callbacks are registered for.
  const char* GetClassName() const { return _className; }

  // The object above `object` on the path events take (null at the top), for
  // model code that must see that path as events do.
  static DUNBaseUnknown_var GetObjectAbove(DUNBaseUnknown* object);
  // Whether `candidate` is `object` or lies above it (by identity); the walk
  // goes to the top of the chain and ends at a cycle. An edit that would
  // make a holder hold one of these closes a cycle.
  static bool IsOnOwnerChain(DUNBaseUnknown* candidate, DUNBaseUnknown* object);

protected:
  VORWflCMMEvent(const char* className, DUNBaseUnknown* source, int kind, DUNBaseUnknown* subject,
                 DUNBaseUnknown* member, const void* oldState, const void* newState)
      : _className(className),
        _source(source),
        _kind(kind),
        _subject(subject),
        _member(member),
        _oldState(oldState),
        _newState(newState)
  {
  }
  ~VORWflCMMEvent() = default;

  // Delivers the event along the source's chain of owners.
  static void Deliver(VORWflCMMEvent& event);

private:
  const char* _className;
  DUNBaseUnknown* _source;
  int _kind;
  DUNBaseUnknown* _subject;
  DUNBaseUnknown* _member;
  const void* _oldState;
  const void* _newState;
};

// What every concrete event class shares: its typed states and FireEvent.
// Event is the concrete class (it supplies ClassName()), State its record.
template <class Event, class State>
class VORWflCMMEventOf : public VORWflCMMEvent
{
public:
  using StateType = State;

  const State& GetOldState() const { return *static_cast<const State*>(VORWflCMMEvent::GetOldState()); }
  const State& GetNewState() const { return *static_cast<const State*>(VORWflCMMEvent::GetNewState()); }

  // The event as this class, or null when it is of another class.
  static const Event* Cast(const VORWflCMMEvent* event)
  {
    return event && IsNamed(event->GetClassName()) ? static_cast<const Event*>(event) : nullptr;
  }

  static HRESULT FireEvent(DUNBaseUnknown* source, int kind, DUNBaseUnknown* subject, DUNBaseUnknown* member,
                           const State& oldState, const State& newState)
  {
    if (!source || !HasSubscribers()) return S_OK;
    Event event(source->GetImpl(0), kind, subject, member, &oldState, &newState);
    Deliver(event);
    return S_OK;
  }

protected:
  VORWflCMMEventOf(DUNBaseUnknown* source, int kind, DUNBaseUnknown* subject, DUNBaseUnknown* member,
                   const State* oldState, const State* newState)
      : VORWflCMMEvent(Event::ClassName(), source, kind, subject, member, oldState, newState)
  {
  }

private:
  static bool IsNamed(const char* name);
};

// Defined out of line so that the header needs no <cstring>.
bool VORWflCMMEventNamesEqual(const char* a, const char* b);

template <class Event, class State>
bool VORWflCMMEventOf<Event, State>::IsNamed(const char* name)
{
  return VORWflCMMEventNamesEqual(name, Event::ClassName());
}

#endif
