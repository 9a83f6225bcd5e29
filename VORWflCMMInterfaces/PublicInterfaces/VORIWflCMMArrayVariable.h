/*
 * Describes an array variable through its element type, its dimension text and its list of values,
 * and gives access to single elements by index text. Because the dimension and the values are set
 * by separate calls, a caller that resizes must bring the value list into line itself. For
 * example, "[3,4]" spans 12 elements, from "[0,0]" to "[2,3]"; after a change to "[2,4]" only 8
 * positions remain, and values indexed "[2,0]" to "[2,3]" lie outside them. GetElementAsVariable
 * hands out one element as a scalar variable, while GetFormulation and the application data
 * operations take the same index text directly on the array.
 */
#ifndef VORIWflCMMArrayVariable_H
#define VORIWflCMMArrayVariable_H

// A variable holding one value per element. Each value's index text gives its
// position ("[0,2]", zero-based); the dimension text ("[3,4]") is kept
// independently of the value list. Per-element formulations and application
// data are stored on the array, qualified by the element's index. The common
// variable operations are on VORIWflCMMVariable, which every array variable
// also answers.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMValue.h"

// These interfaces appear in the operations below only by name, so forward declarations do.
// VORIWflCMMValue is included instead, because its nested DataType is used in the signatures and
// C++ can't name a nested type of a class that is merely declared. That type also picks the
// overload: GetDataType fills either a DataType or a text, depending on the variable passed, and
// SetArrayDimension accepts a list of sizes or one text. Mind the argument order in
// SetAppDataValue: the index comes before the value here, but after it in the container's
// SetValue, and the compiler accepts either order since both are texts.
DUN_FORWARD_INTERFACE(VORIWflCMMAppData)
DUN_FORWARD_INTERFACE(VORIWflCMMExpression)
DUN_FORWARD_INTERFACE(VORIWflCMMLimit)
DUN_FORWARD_INTERFACE(VORIWflCMMScalarVariable)
DUN_FORWARD_INTERFACE(VORIWflCMMVariableFormulation)

#define DUN_OPS_VORIWflCMMArrayVariable(OP)                                                              \
  OP(VIRTUAL, HRESULT, GetDataType, (VORIWflCMMValue::DataType & type), (type), )                        \
  OP(VIRTUAL, HRESULT, GetDataType, (DUNUnicodeString & type), (type), )                                 \
  OP(VIRTUAL, HRESULT, SetDataType, (const VORIWflCMMValue::DataType& type), (type), )                   \
  OP(VIRTUAL, HRESULT, SetDataType, (const DUNUnicodeString& type), (type), )                            \
  OP(VIRTUAL, HRESULT, GetSubType, (DUNUnicodeString & subType), (subType), )                            \
  OP(VIRTUAL, HRESULT, SetSubType, (const DUNUnicodeString& subType), (subType), )                       \
  OP(VIRTUAL, HRESULT, IsSizable, (boolean & sizable), (sizable), )                                      \
  OP(VIRTUAL, HRESULT, SetSizable, (const boolean& sizable), (sizable), )                                \
  OP(VIRTUAL, HRESULT, GetArrayDimension, (DUNUnicodeString & dimension), (dimension), )                 \
  OP(VIRTUAL, HRESULT, SetArrayDimension, (const DUNListValDUNUnicodeString& sizes), (sizes), )          \
  OP(VIRTUAL, HRESULT, SetArrayDimension, (const DUNUnicodeString& dimension), (dimension), )            \
  OP(VIRTUAL, HRESULT, GetUnits, (DUNUnicodeString & units), (units), )                                  \
  OP(VIRTUAL, HRESULT, SetUnits, (const DUNUnicodeString& units), (units), )                             \
  OP(VIRTUAL, HRESULT, GetLimit, (VORIWflCMMLimit_var & limit), (limit), )                               \
  OP(VIRTUAL, HRESULT, SetLimit, (VORIWflCMMLimit_var & limit), (limit), )                               \
  OP(VIRTUAL, HRESULT, GetExpressions, (DUNListValVORIWflCMMExpression & expressions), (expressions), )  \
  OP(VIRTUAL, HRESULT, SetExpressions, (const DUNListValVORIWflCMMExpression& expressions),              \
     (expressions), )                                                                                    \
  OP(VIRTUAL, HRESULT, GetValues, (DUNListValVORIWflCMMValue & values), (values), )                      \
  OP(VIRTUAL, HRESULT, SetValues, (const DUNListValVORIWflCMMValue& values), (values), )                 \
  OP(VIRTUAL, HRESULT, GetFormulation,                                                                   \
     (const DUNUnicodeString& index, VORIWflCMMVariableFormulation_var& formulation), (index, formulation), ) \
  OP(VIRTUAL, HRESULT, GetAppDataValue,                                                                  \
     (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,        \
      DUNUnicodeString& value),                                                                          \
     (key, subKey, index, value), )                                                                      \
  OP(VIRTUAL, HRESULT, SetAppDataValue,                                                                  \
     (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,        \
      const DUNUnicodeString& value),                                                                    \
     (key, subKey, index, value), )                                                                      \
  OP(VIRTUAL, HRESULT, GetAppData, (const DUNUnicodeString& index, DUNListValVORIWflCMMAppData& appData), \
     (index, appData), )                                                                                 \
  OP(VIRTUAL, HRESULT, RemoveAppDataValue,                                                               \
     (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index),       \
     (key, subKey, index), )                                                                             \
  OP(VIRTUAL, HRESULT, GetElementAsVariable,                                                             \
     (const DUNUnicodeString& index, VORIWflCMMScalarVariable_var& element), (index, element), )
DUN_DECLARE_INTERFACE(VORIWflCMMArrayVariable, DUNBaseUnknown)

#endif
