#ifndef VORIWflCMMExtensionInterface_H
#define VORIWflCMMExtensionInterface_H

// An interface kind that an extension implements ("Handler",
// "XMLTransformer", ...) with its implementations.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMExtensionImplementation)

#define DUN_OPS_VORIWflCMMExtensionInterface(OP) \
  OP(VIRTUAL, HRESULT, GetInterfaceKind, (DUNUnicodeString& kind), (kind), ) \
  OP(VIRTUAL, HRESULT, GetImplementations, (DUNListValVORIWflCMMExtensionImplementation& implementations), (implementations), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionInterface, DUNBaseUnknown)

#endif
