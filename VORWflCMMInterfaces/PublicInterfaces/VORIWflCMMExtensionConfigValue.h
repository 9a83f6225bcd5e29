#ifndef VORIWflCMMExtensionConfigValue_H
#define VORIWflCMMExtensionConfigValue_H

// A value whose content is an extension configuration. Its text and number
// forms are those of VORIWflCMMValue, which the same object offers.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMExtensionConfig)

#define DUN_OPS_VORIWflCMMExtensionConfigValue(OP) \
  OP(VIRTUAL, HRESULT, GetValue, (VORIWflCMMExtensionConfig_var& configuration), (configuration), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionConfigValue, DUNBaseUnknown)

#endif
