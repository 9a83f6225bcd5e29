#ifndef VORIWflCMMExtensionAttribute_H
#define VORIWflCMMExtensionAttribute_H

// A named, multi-valued search attribute of an extension descriptor.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

#define DUN_OPS_VORIWflCMMExtensionAttribute(OP) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetValues, (DUNListValDUNUnicodeString& values), (values), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionAttribute, DUNBaseUnknown)

#endif
