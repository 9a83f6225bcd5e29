#ifndef VORIWflCMMVariable_H
#define VORIWflCMMVariable_H

// What every variable has, whatever its kind (scalar, array, aggregate):
// owner, name, tag, mode, its formulation and its application data. The kind
// interfaces stand beside this one rather than deriving from it, because the
// array's per-element GetFormulation and application-data overloads would hide
// these (and an array element view serves this interface and the scalar one
// through separate adapters).

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"
#include "VORWflCMMEnumerations.h"

DUN_FORWARD_INTERFACE(VORIWflCMMAppData)
DUN_FORWARD_INTERFACE(VORIWflCMMVariableFormulation)

// The application-data operations work on the variable's own application-data
// container with an empty element index.
#define DUN_OPS_VORIWflCMMVariable(OP)                                                                   \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString & name), (name), )                                     \
  OP(VIRTUAL, HRESULT, SetName, (const DUNUnicodeString& name), (name), )                                \
  OP(VIRTUAL, HRESULT, GetTag, (DUNUnicodeString & tag), (tag), )                                        \
  OP(VIRTUAL, HRESULT, SetTag, (const DUNUnicodeString& tag), (tag), )                                   \
  OP(VIRTUAL, HRESULT, GetMode, (VORIWflCMMParameter::Mode & mode), (mode), )                            \
  OP(VIRTUAL, HRESULT, SetMode, (const VORIWflCMMParameter::Mode& mode), (mode), )                       \
  OP(VIRTUAL, HRESULT, GetFormulation, (VORIWflCMMVariableFormulation_var & formulation), (formulation), ) \
  OP(VIRTUAL, HRESULT, GetAppDataValue,                                                                  \
     (const DUNUnicodeString& key, const DUNUnicodeString& subKey, DUNUnicodeString& value),             \
     (key, subKey, value), )                                                                             \
  OP(VIRTUAL, HRESULT, GetAppData, (DUNListValVORIWflCMMAppData & appData), (appData), )                 \
  OP(VIRTUAL, HRESULT, SetAppDataValue,                                                                  \
     (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& value),       \
     (key, subKey, value), )                                                                             \
  OP(VIRTUAL, HRESULT, SetAppData, (const DUNListValVORIWflCMMAppData& appData), (appData), )            \
  OP(VIRTUAL, HRESULT, RemoveAppDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey), \
     (key, subKey), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMVariable, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMVariable)

#endif
