#include "DUNGuard.h"
#include "VORWflCMMValueBase.h"

#include "DUNXMLInterfaces.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

#include <new>
#include <utility>

namespace
{
using State = VORWflCMMValueChangeEvent::State;

HRESULT Fire(DUNBaseUnknown* value, int kind, const State& before, const State& after)
{
  DUNBaseUnknown* self = value->GetImpl(0);
  return VORWflCMMValueChangeEvent::FireEvent(self, kind, self, nullptr, before, after);
}
}  // namespace

VORWflCMMValueBase::~VORWflCMMValueBase() = default;

HRESULT VORWflCMMValueBase::GetParent(DUNBaseUnknown_var& parent)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::GetParent");
    parent = _wpParent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMValueBase::SetParent(DUNBaseUnknown_var& parent)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::SetParent");
    const HRESULT lock = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(lock)) return lock;
    _wpParent.Set(parent.get());
    return S_OK;
  });
}

HRESULT VORWflCMMValueBase::GetIndex(DUNUnicodeString& index)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::GetIndex");
    index = _usIndex;
    return _usIndex.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMValueBase::SetIndex(const DUNUnicodeString& index)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::SetIndex");
    const HRESULT lock = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(lock)) return lock;
    State before;
    State after;
    if (VORWflCMMEvent::HasSubscribers())
    {
      before.index = _usIndex;
      after.index = index;
    }
    _usIndex = index;
    return Fire(this, VORWflCMMValueChangeEvent::KindIndex, before, after);
  });
}

HRESULT VORWflCMMValueBase::GetUnits(DUNUnicodeString& units)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::GetUnits");
    units = _usUnits;
    return _usUnits.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMValueBase::SetUnits(const DUNUnicodeString& units)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::SetUnits");
    const HRESULT lock = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(lock)) return lock;
    State before;
    State after;
    if (VORWflCMMEvent::HasSubscribers())
    {
      before.units = _usUnits;
      after.units = units;
    }
    _usUnits = units;
    return Fire(this, VORWflCMMValueChangeEvent::KindUnits, before, after);
  });
}

HRESULT VORWflCMMValueBase::IsError(boolean& error)
{
  VORWflCMMTraceCall("VORWflCMMValueBase::IsError");
  error = _bError;
  return S_OK;
}

HRESULT VORWflCMMValueBase::SetError(boolean error)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::SetError");
    const HRESULT lock = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(lock)) return lock;
    State before;
    State after;
    before.error = _bError;
    after.error = error;
    _bError = error;
    return Fire(this, VORWflCMMValueChangeEvent::KindError, before, after);
  });
}

HRESULT VORWflCMMValueBase::IsMarkup(boolean& markup)
{
  VORWflCMMTraceCall("VORWflCMMValueBase::IsMarkup");
  markup = _bMarkup;
  return S_OK;
}

HRESULT VORWflCMMValueBase::SetMarkup(boolean markup)
{
  VORWflCMMTraceCall("VORWflCMMValueBase::SetMarkup");
  _bMarkup = markup;
  return S_OK;
}

HRESULT VORWflCMMValueBase::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::Read");
    if (!factory || !element) return E_INVALIDARG;

    DUNUnicodeString text;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, text);
    if (FAILED(hr)) return hr;
    _usIndex = std::move(text);

    text = DUNUnicodeString();
    (void)element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_UNITS, text);
    _usUnits = std::move(text);

    text = DUNUnicodeString();
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_VALUEERROR, text);
    if (FAILED(hr)) return hr;
    _bError = VORWflCMMXMLUtils::BooleanFromString(text, 0);

    return ReadValue(factory, element);
  });
}

HRESULT VORWflCMMValueBase::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return DUNGuarded([&]() -> HRESULT {
    VORWflCMMTraceCall("VORWflCMMValueBase::Write");
    if (!document || !element) return E_INVALIDARG;

    HRESULT hr = S_OK;
    if (!_usIndex.IsEmpty())
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, _usIndex);
      if (FAILED(hr)) return hr;
    }
    if (!_usUnits.IsEmpty())
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_UNITS, _usUnits);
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
