/*
 * Reads and changes one application data entry through getter and setter pairs that report success
 * or failure as an HRESULT and hand results back through reference arguments.
 */
#ifndef VORIWflCMMAppData_H
#define VORIWflCMMAppData_H

// A keyed text entry that applications attach to a variable or parameter,
// identified by key, sub-key and index.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// The parent travels as a DUNBaseUnknown, so a caller that needs variable or parameter operations
// has to ask it for that interface first.
#define DUN_OPS_VORIWflCMMAppData(OP) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetIndex, (DUNUnicodeString& index), (index), ) \
  OP(VIRTUAL, HRESULT, SetIndex, (const DUNUnicodeString& index), (index), ) \
  OP(VIRTUAL, HRESULT, GetKey, (DUNUnicodeString& key), (key), ) \
  OP(VIRTUAL, HRESULT, SetKey, (const DUNUnicodeString& key), (key), ) \
  OP(VIRTUAL, HRESULT, GetSubKey, (DUNUnicodeString& subKey), (subKey), ) \
  OP(VIRTUAL, HRESULT, SetSubKey, (const DUNUnicodeString& subKey), (subKey), ) \
  OP(VIRTUAL, HRESULT, GetValue, (DUNUnicodeString& value), (value), ) \
  OP(VIRTUAL, HRESULT, SetValue, (const DUNUnicodeString& value), (value), )
DUN_DECLARE_INTERFACE(VORIWflCMMAppData, DUNBaseUnknown)

#endif
