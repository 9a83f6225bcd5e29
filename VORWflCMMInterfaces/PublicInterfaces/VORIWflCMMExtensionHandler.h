#ifndef VORIWflCMMExtensionHandler_H
#define VORIWflCMMExtensionHandler_H

// Implemented by extensions: receives the workflow events of the process
// that holds its configuration. The operations answer E_NOTIMPL until
// overridden, so a stand-in overrides only what it uses.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

class VORWflCMMEvent;

DUN_FORWARD_INTERFACE(VORIWflCMMExtensionConfig)

#define DUN_OPS_VORIWflCMMExtensionHandler(OP) \
  OP(DEFAULT, HRESULT, Notify, (VORWflCMMEvent* event), (event), ) \
  OP(DEFAULT, HRESULT, Initialize, (VORIWflCMMExtensionConfig* configuration), (configuration), ) \
  OP(DEFAULT, HRESULT, Empty, (), (), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionHandler, DUNBaseUnknown)

#endif
