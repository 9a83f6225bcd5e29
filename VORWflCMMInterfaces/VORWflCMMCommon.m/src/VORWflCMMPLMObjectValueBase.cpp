/*
 * Holds a value whose plain form is the text in _usPLMText, and forwards the object form to
 * GetPLMObject and SetPLMObject. The boolean, double and int overloads answer E_FAIL. Text changes
 * run as an edit that records old and new value for a change event.
 */
#include "VORWflCMMPLMObjectValueBase.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMValueChangeEvent.h"

VORWflCMMPLMObjectValueBase::~VORWflCMMPLMObjectValueBase() = default;

HRESULT VORWflCMMPLMObjectValueBase::GetValue(DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::GetValue", [&]() -> HRESULT {
    value = _usPLMText;
    return S_OK;
  });
}

// The argument is unnamed and never written, so the caller's variable keeps its content; the
// double and int getters behave the same.
HRESULT VORWflCMMPLMObjectValueBase::GetValue(boolean&)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::GetValue", []() { return E_FAIL; });
}

HRESULT VORWflCMMPLMObjectValueBase::GetValue(double&)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::GetValue", []() { return E_FAIL; });
}

HRESULT VORWflCMMPLMObjectValueBase::GetValue(int&)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::GetValue", []() { return E_FAIL; });
}

HRESULT VORWflCMMPLMObjectValueBase::SetValue(const DUNUnicodeString& value)
{
  using Event = VORWflCMMValueChangeEvent;
  return VORWflCMMEdit<Event>(
      "VORWflCMMPLMObjectValueBase::SetValue", this, Event::KindValue, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // Setting the text already held succeeds here, before any state is recorded.
        if (_usPLMText == value) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](VORWflCMMEditStates<Event::State>& states) -> HRESULT {
        // Must come before the assignment, while _usPLMText still holds the old text: going from
        // "A" to "B" records "A" and "B", whereas the reverse order would record "B" twice.
        states.Record(&Event::State::value, _usPLMText, value);
        _usPLMText = value;
        return S_OK;
      });
}

HRESULT VORWflCMMPLMObjectValueBase::SetValue(const boolean&)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::SetValue", []() { return E_FAIL; });
}

HRESULT VORWflCMMPLMObjectValueBase::SetValue(double)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::SetValue", []() { return E_FAIL; });
}

HRESULT VORWflCMMPLMObjectValueBase::SetValue(int)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::SetValue", []() { return E_FAIL; });
}

HRESULT VORWflCMMPLMObjectValueBase::SetValue(const DUNBaseUnknown_var& object, boolean flag,
                                              const DUNUnicodeString& text)
{
  // Unlike the text overload, this adds no lock check or change record of its own; the result is
  // whatever SetPLMObject returns.
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::SetValue",
                            [&]() { return SetPLMObject(object, flag, text); });
}

HRESULT VORWflCMMPLMObjectValueBase::GetValue(DUNBaseUnknown_var& object)
{
  return VORWflCMMOperation("VORWflCMMPLMObjectValueBase::GetValue", [&]() { return GetPLMObject(object); });
}
