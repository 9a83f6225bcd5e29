/*
 * Declares the operations through which callers describe a port and reach its data. Identity, mode
 * and the transient flag are read and written on the parameter itself, while values are reached by
 * fetching the variable with GetVariable. The three label getters have no setters here, so labels
 * cannot be replaced through this interface. Results come back through reference arguments and the
 * HRESULT tells whether the call succeeded.
 */
#ifndef VORIWflCMMParameter_H
#define VORIWflCMMParameter_H

// A named, identified port of an activity or extension configuration; it owns
// the variable that carries its data. The read and edit interfaces share these
// operations. The application-data operations forward to the variable's.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMEnumerations.h"

// Forward declarations are enough because the signatures below use these types only by reference;
// code that calls into a variable or label needs the full header. VORIWflCMMParameter::Mode can
// appear in the list before the interface exists, since a macro body is plain text until it is
// expanded, and the declaration at the end brings in the nested types.
DUN_FORWARD_INTERFACE(VORIWflCMMIString)
DUN_FORWARD_INTERFACE(VORIWflCMMVariable)
DUN_FORWARD_INTERFACE(VORIWflCMMAppData)

#define DUN_OPS_VORIWflCMMParameter(OP) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetId, (DUNUnicodeString& id), (id), ) \
  OP(VIRTUAL, HRESULT, SetId, (const DUNUnicodeString& id), (id), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, SetName, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetDescription, (DUNUnicodeString& description), (description), ) \
  OP(VIRTUAL, HRESULT, SetDescription, (const DUNUnicodeString& description), (description), ) \
  OP(VIRTUAL, HRESULT, GetMode, (VORIWflCMMParameter::Mode& mode), (mode), ) \
  OP(VIRTUAL, HRESULT, SetMode, (const VORIWflCMMParameter::Mode& mode), (mode), ) \
  OP(VIRTUAL, HRESULT, IsTransient, (boolean& transient), (transient), ) \
  OP(VIRTUAL, HRESULT, SetTransient, (const boolean& transient), (transient), ) \
  OP(VIRTUAL, HRESULT, GetDisplayName, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetShortDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetLongDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetVariable, (VORIWflCMMVariable_var& variable), (variable), ) \
  OP(VIRTUAL, HRESULT, SetVariable, (VORIWflCMMVariable_var& variable), (variable), ) \
  OP(VIRTUAL, HRESULT, GetAppDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, DUNUnicodeString& value), (key, subKey, value), ) \
  OP(VIRTUAL, HRESULT, GetAppData, (DUNListValVORIWflCMMAppData& list), (list), ) \
  OP(VIRTUAL, HRESULT, RemoveAppDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey), (key, subKey), ) \
  OP(VIRTUAL, HRESULT, SetAppDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& value), (key, subKey, value), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMParameter, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMParameter)

#endif
