/*
 * Answers questions about a content object straight from its fields, each getter copying one field
 * to the caller. The parent is the one value that can be set here, and it can be gone again by the
 * time it is asked for. The calls that return an HRESULT run inside VORWflCMMOperation under their
 * own name, while IsOwned returns its flag directly and just traces the call.
 */
#include "VORWflCMMContentBase.h"

#include "VORWflCMMEditSequence.h"

VORWflCMMContentBase::~VORWflCMMContentBase() = default;

HRESULT VORWflCMMContentBase::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMContentBase::GetName", [&]() -> HRESULT {
    name = _name;
    return S_OK;
  });
}

HRESULT VORWflCMMContentBase::GetImpactRelation(VORIWflCMMContent::ImpactRel& relation)
{
  return VORWflCMMOperation("VORWflCMMContentBase::GetImpactRelation", [&]() -> HRESULT {
    relation = _impactRelation;
    return S_OK;
  });
}

HRESULT VORWflCMMContentBase::GetType(VORIWflCMMContent::Type& type)
{
  return VORWflCMMOperation("VORWflCMMContentBase::GetType", [&]() -> HRESULT {
    type = _type;
    return S_OK;
  });
}

boolean VORWflCMMContentBase::IsOwned()
{
  VORWflCMMTraceCall("VORWflCMMContentBase::IsOwned");
  return _owned;
}

HRESULT VORWflCMMContentBase::GetDescription(DUNUnicodeString& description)
{
  return VORWflCMMOperation("VORWflCMMContentBase::GetDescription", [&]() -> HRESULT {
    description = _description;
    return S_OK;
  });
}

HRESULT VORWflCMMContentBase::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMContentBase::SetParent", [&]() -> HRESULT {
    // A null parent is allowed and clears the link.
    _parent.Set(parent ? parent->GetImpl(0) : nullptr);
    return S_OK;
  });
}

HRESULT VORWflCMMContentBase::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMContentBase::GetParent", [&]() -> HRESULT {
    DUNBaseUnknown_var live = _parent.Get();
    // With no parent to give, the caller's variable stays as it was.
    if (!live) return E_FAIL;
    parent = live;
    return S_OK;
  });
}

// This version knows no attributes and leaves the output untouched, so a caller that ignores the
// result sees its own initial value.
HRESULT VORWflCMMContentBase::GetAttributeValue(const char*, DUNUnicodeString&)
{
  return VORWflCMMOperation("VORWflCMMContentBase::GetAttributeValue", []() { return E_NOTIMPL; });
}

HRESULT VORWflCMMContentBase::GetImage(VORIWflCMMImageHolder_var& image)
{
  return VORWflCMMOperation("VORWflCMMContentBase::GetImage", [&]() -> HRESULT {
    // The output is assigned even when there is no image, so on E_FAIL the caller holds null, not
    // an older image.
    image = _image;
    return image ? S_OK : E_FAIL;
  });
}
