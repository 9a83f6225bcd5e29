/*
 * Supplies the fallback answers for an attribute group: each query here returns E_NOTIMPL from
 * within VORWflCMMOperation, under its own method name, and leaves its output arguments untouched.
 */
#include "VORWflCMMAttributeGroupBase.h"

#include "VORWflCMMEditSequence.h"

VORWflCMMAttributeGroupBase::~VORWflCMMAttributeGroupBase() = default;

HRESULT VORWflCMMAttributeGroupBase::GetName(DUNUnicodeString&)
{
  return VORWflCMMOperation("VORWflCMMAttributeGroupBase::GetName", []() { return E_NOTIMPL; });
}

// Neither list is cleared, so a caller that reuses its lists must check the result before reading
// them.
HRESULT VORWflCMMAttributeGroupBase::GetAttributes(DUNListValDUNUnicodeString&, DUNListValDUNUnicodeString&)
{
  return VORWflCMMOperation("VORWflCMMAttributeGroupBase::GetAttributes", []() { return E_NOTIMPL; });
}

HRESULT VORWflCMMAttributeGroupBase::GetAttributeMode(const DUNUnicodeString&, VORIWflCMMParameter::Mode&)
{
  return VORWflCMMOperation("VORWflCMMAttributeGroupBase::GetAttributeMode", []() { return E_NOTIMPL; });
}

HRESULT VORWflCMMAttributeGroupBase::GetValueType(const DUNUnicodeString&, DUNUnicodeString&)
{
  return VORWflCMMOperation("VORWflCMMAttributeGroupBase::GetValueType", []() { return E_NOTIMPL; });
}

HRESULT VORWflCMMAttributeGroupBase::GetDefaultValue(const DUNUnicodeString&, DUNUnicodeString&)
{
  return VORWflCMMOperation("VORWflCMMAttributeGroupBase::GetDefaultValue", []() { return E_NOTIMPL; });
}

// Both limit strings keep whatever the caller passed in, so E_NOTIMPL must not be taken for empty
// limits.
HRESULT VORWflCMMAttributeGroupBase::GetLimits(const DUNUnicodeString&, DUNUnicodeString&, DUNUnicodeString&)
{
  return VORWflCMMOperation("VORWflCMMAttributeGroupBase::GetLimits", []() { return E_NOTIMPL; });
}
