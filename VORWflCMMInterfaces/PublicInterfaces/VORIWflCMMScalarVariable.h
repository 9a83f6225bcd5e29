#ifndef VORIWflCMMScalarVariable_H
#define VORIWflCMMScalarVariable_H

// A variable holding one value, kept inside its limit: installing a value, a
// limit or a data type replaces a value outside the limit by the limit's
// proposal. The common variable operations are on VORIWflCMMVariable, which
// every scalar variable also answers.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMValue.h"

DUN_FORWARD_INTERFACE(VORIWflCMMLimit)
DUN_FORWARD_INTERFACE(VORIWflCMMExpression)

#define DUN_OPS_VORIWflCMMScalarVariable(OP)                                                             \
  OP(VIRTUAL, HRESULT, GetDataType, (VORIWflCMMValue::DataType & type), (type), )                        \
  OP(VIRTUAL, HRESULT, GetDataType, (DUNUnicodeString & type), (type), )                                 \
  OP(VIRTUAL, HRESULT, SetDataType, (const VORIWflCMMValue::DataType& type), (type), )                   \
  OP(VIRTUAL, HRESULT, SetDataType, (const DUNUnicodeString& type), (type), )                            \
  OP(VIRTUAL, HRESULT, GetSubType, (DUNUnicodeString & subType), (subType), )                            \
  OP(VIRTUAL, HRESULT, SetSubType, (const DUNUnicodeString& subType), (subType), )                       \
  OP(VIRTUAL, HRESULT, GetUnits, (DUNUnicodeString & units), (units), )                                  \
  OP(VIRTUAL, HRESULT, SetUnits, (const DUNUnicodeString& units), (units), )                             \
  OP(VIRTUAL, HRESULT, GetLimit, (VORIWflCMMLimit_var & limit), (limit), )                               \
  OP(VIRTUAL, HRESULT, SetLimit, (VORIWflCMMLimit_var & limit), (limit), )                               \
  OP(VIRTUAL, HRESULT, GetExpression, (VORIWflCMMExpression_var & expression), (expression), )           \
  OP(VIRTUAL, HRESULT, SetExpression, (VORIWflCMMExpression_var & expression), (expression), )           \
  OP(VIRTUAL, HRESULT, GetValue, (VORIWflCMMValue_var & value), (value), )                               \
  OP(VIRTUAL, HRESULT, SetValue, (VORIWflCMMValue_var & value), (value), )
DUN_DECLARE_INTERFACE(VORIWflCMMScalarVariable, DUNBaseUnknown)

#endif
