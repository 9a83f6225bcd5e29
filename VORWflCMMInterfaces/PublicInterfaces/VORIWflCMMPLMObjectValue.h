#ifndef VORIWflCMMPLMObjectValue_H
#define VORIWflCMMPLMObjectValue_H

// A value that refers to an object of a product-data repository. Implemented
// by other libraries; the operations answer E_NOTIMPL until overridden.
// provisional: all three operations (this library only reads the identifying
// text, before removing a parameter that holds such a value).

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

#define DUN_OPS_VORIWflCMMPLMObjectValue(OP) \
  OP(DEFAULT, HRESULT, GetIdentifier, (DUNUnicodeString& identifier), (identifier), ) \
  OP(DEFAULT, HRESULT, GetPLMObject, (DUNBaseUnknown_var& object), (object), ) \
  OP(DEFAULT, HRESULT, SetPLMObject, (DUNBaseUnknown* object, boolean flag, const DUNUnicodeString& identifier), (object, flag, identifier), )
DUN_DECLARE_INTERFACE(VORIWflCMMPLMObjectValue, DUNBaseUnknown)

#endif
