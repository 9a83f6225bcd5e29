#ifndef VORIWflCMMLimit_H
#define VORIWflCMMLimit_H

// Restricts the values a variable accepts: a choice (one allowed entry per
// line) or a range of numbers (optional bounds, each inclusive or not). The
// limit is kept as text and must be prepared for a data type before any
// check; a check answers S_OK inside, S_FALSE outside and E_FAIL when the
// limit is not prepared or cannot judge.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMEnumerations.h"

#define DUN_OPS_VORIWflCMMLimit(OP)                                                                      \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, GetLimitType, (VORIWflCMMLimit::LimitType & type), (type), )                      \
  OP(VIRTUAL, HRESULT, SetLimitType, (VORIWflCMMLimit::LimitType type), (type), )                        \
  OP(VIRTUAL, HRESULT, GetLimitString, (DUNUnicodeString & text), (text), )                              \
  OP(VIRTUAL, HRESULT, SetLimitString, (const DUNUnicodeString& text), (text), )                         \
  OP(VIRTUAL, HRESULT, Prepare, (VORIWflCMMValue::DataType type), (type), )                              \
  OP(VIRTUAL, HRESULT, IsInLimit, (const DUNUnicodeString& value), (value), )                            \
  OP(VIRTUAL, HRESULT, IsInLimit, (double value), (value), )                                             \
  OP(VIRTUAL, HRESULT, IsInLimit, (int value), (value), )                                                \
  OP(VIRTUAL, HRESULT, GetValidValue, (DUNUnicodeString & value), (value), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMLimit, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMLimit)

#endif
