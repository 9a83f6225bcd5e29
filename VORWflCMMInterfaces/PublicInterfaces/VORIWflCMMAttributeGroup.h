#ifndef VORIWflCMMAttributeGroup_H
#define VORIWflCMMAttributeGroup_H

// A named group of attributes that an activity of another library publishes.
// The slot order is final. provisional: the meaning of the two lists of
// GetAttributes (taken as names and values) and of the two texts of GetLimits
// (taken as lower and upper).

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"

#define DUN_OPS_VORIWflCMMAttributeGroup(OP) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetAttributes, (DUNListValDUNUnicodeString& names, DUNListValDUNUnicodeString& values), (names, values), ) \
  OP(VIRTUAL, HRESULT, GetAttributeMode, (const DUNUnicodeString& attribute, VORIWflCMMParameter::Mode& mode), (attribute, mode), ) \
  OP(VIRTUAL, HRESULT, GetValueType, (const DUNUnicodeString& attribute, DUNUnicodeString& valueType), (attribute, valueType), ) \
  OP(VIRTUAL, HRESULT, GetDefaultValue, (const DUNUnicodeString& attribute, DUNUnicodeString& value), (attribute, value), ) \
  OP(VIRTUAL, HRESULT, GetLimits, (const DUNUnicodeString& attribute, DUNUnicodeString& lower, DUNUnicodeString& upper), (attribute, lower, upper), )
DUN_DECLARE_INTERFACE(VORIWflCMMAttributeGroup, DUNBaseUnknown)

#endif
