#ifndef VORIWflCMMContentReference_H
#define VORIWflCMMContentReference_H

// A reference from an activity to outside content, optionally with a
// variable that carries its value. The read and edit interfaces share these
// operations.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMVariable)

#define DUN_OPS_VORIWflCMMContentReference(OP) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetId, (DUNUnicodeString& id), (id), ) \
  OP(VIRTUAL, HRESULT, SetId, (const DUNUnicodeString& id), (id), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, SetName, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, IsOwned, (boolean& owned), (owned), ) \
  OP(VIRTUAL, HRESULT, SetOwned, (boolean owned), (owned), ) \
  OP(VIRTUAL, HRESULT, GetVariable, (VORIWflCMMVariable_var& variable), (variable), ) \
  OP(VIRTUAL, HRESULT, SetVariable, (VORIWflCMMVariable_var& variable), (variable), )
DUN_DECLARE_INTERFACE(VORIWflCMMContentReference, DUNBaseUnknown)

#endif
