/*
 * Holds what values share whatever their content: parent, index, units, error and markup flags,
 * and the matching XML attributes. Getters run in VORWflCMMOperation, setters in VORWflCMMEdit,
 * which gets the lock mode, the event kind and a step that records the old and new state or
 * silences it. Read and Write handle the attributes and then pass on to ReadValue and WriteValue
 * for the content.
 */
#include "VORWflCMMValueBase.h"

#include "DUNXMLInterfaces.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMIndexChanges.h"
#include "VORWflCMMOwnClass.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

#include <utility>

namespace
{
using Event = VORWflCMMValueChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;
}  // namespace

VORWflCMMValueBase::~VORWflCMMValueBase() = default;

// Gives null for an object of another class; callers then have to go through its interfaces.
VORWflCMMValueBase* VORWflCMMValueBase::Of(DUNBaseUnknown* impl) { return VORWflCMMOwnClass<VORWflCMMValueBase>(impl); }

HRESULT VORWflCMMValueBase::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMValueBase::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMValueBase::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMEdit<Event>("VORWflCMMValueBase::SetParent", this, 0, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // Linking a parent is checked against the lock but told to nobody:
                                // the kind is 0 and the step silences the states.
                                _parent.Set(parent.get());
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMValueBase::GetIndex(DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMValueBase::GetIndex", [&]() { return VORWflCMMCopyOut(index, _rare.Get().index); });
}

HRESULT VORWflCMMValueBase::SetIndex(const DUNUnicodeString& index)
{
  return VORWflCMMEdit<Event>("VORWflCMMValueBase::SetIndex", this, Event::KindIndex, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // Recorded before the store, because the old index is read from
                                // _rare; afterwards both sides would show the new one. The bump
                                // follows the store here, and Read bumps too when it meets a
                                // different index.
                                states.Record(&State::index, _rare.Get().index, index);
                                _rare.Put(&Rare::index, index);
                                VORWflCMMIndexChanges::Bump();
                                return S_OK;
                              });
}

HRESULT VORWflCMMValueBase::GetUnits(DUNUnicodeString& units)
{
  return VORWflCMMOperation("VORWflCMMValueBase::GetUnits", [&]() { return VORWflCMMCopyOut(units, _rare.Get().units); });
}

HRESULT VORWflCMMValueBase::SetUnits(const DUNUnicodeString& units)
{
  return VORWflCMMEdit<Event>("VORWflCMMValueBase::SetUnits", this, Event::KindUnits, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::units, _rare.Get().units, units);
                                _rare.Put(&Rare::units, units);
                                return S_OK;
                              });
}

HRESULT VORWflCMMValueBase::IsError(boolean& error)
{
  return VORWflCMMOperation("VORWflCMMValueBase::IsError", [&]() -> HRESULT {
    error = _bError;
    return S_OK;
  });
}

HRESULT VORWflCMMValueBase::SetError(boolean error)
{
  return VORWflCMMEdit<Event>("VORWflCMMValueBase::SetError", this, Event::KindError, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::error, _bError, error);
                                _bError = error;
                                return S_OK;
                              });
}

HRESULT VORWflCMMValueBase::IsMarkup(boolean& markup)
{
  return VORWflCMMOperation("VORWflCMMValueBase::IsMarkup", [&]() -> HRESULT {
    markup = _bMarkup;
    return S_OK;
  });
}

HRESULT VORWflCMMValueBase::SetMarkup(boolean markup)
{
  // Passes Skip for the lock and stays silent, unlike the setters above, so the flag can be set on
  // a locked value too.
  return VORWflCMMEdit<Event>("VORWflCMMValueBase::SetMarkup", this, 0, VORWflCMMLock::Skip,
                              [&](States& states) -> HRESULT {
                                _bMarkup = markup;
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMValueBase::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMValueBase::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;

    // Fields are stored directly and not through the setters, so reading neither asks the lock nor
    // records a change. A failure further down leaves in place what was already stored.
    DUNUnicodeString text;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, text);
    if (FAILED(hr)) return hr;
    // Compared before the move, which leaves text without a dependable content.
    if (!(text == _rare.Get().index)) VORWflCMMIndexChanges::Bump();
    _rare.Put(&Rare::index, std::move(text));

    // Emptied because the result of the next call is ignored: a missing units attribute then reads
    // as no units.
    text = DUNUnicodeString();
    (void)element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_UNITS, text);
    _rare.Put(&Rare::units, std::move(text));

    text = DUNUnicodeString();
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_VALUEERROR, text);
    if (FAILED(hr)) return hr;
    _bError = VORWflCMMXMLUtils::BooleanFromString(text, 0);

    return ReadValue(factory, element);
  });
}

HRESULT VORWflCMMValueBase::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMValueBase::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;

    HRESULT hr = S_OK;
    // Only what differs from the default is written: an empty index, empty units and a cleared
    // error flag produce no attribute, and Read takes their absence as just that.
    const Rare& rare = _rare.Get();
    if (!rare.index.IsEmpty())
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, rare.index);
      if (FAILED(hr)) return hr;
    }
    if (!rare.units.IsEmpty())
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_UNITS, rare.units);
      if (FAILED(hr)) return hr;
    }
    if (_bError)
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_VALUEERROR, "true");
      if (FAILED(hr)) return hr;
    }
    return WriteValue(document, element);
  });
}
