#ifndef VORIWflCMMExtensionStreamReference_H
#define VORIWflCMMExtensionStreamReference_H

// A reference from an implementation to a stream of this extension (empty
// extension name) or of another one.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

#define DUN_OPS_VORIWflCMMExtensionStreamReference(OP) \
  OP(VIRTUAL, HRESULT, GetRefStreamName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetRefExtensionName, (DUNUnicodeString& name), (name), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionStreamReference, DUNBaseUnknown)

#endif
