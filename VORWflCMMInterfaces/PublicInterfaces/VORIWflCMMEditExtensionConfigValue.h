#ifndef VORIWflCMMEditExtensionConfigValue_H
#define VORIWflCMMEditExtensionConfigValue_H

// Editing view of a configuration value: the setter follows the getter, so
// this interface's slots are GetValue then SetValue.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionConfigValue.h"

DUN_FORWARD_INTERFACE(VORIWflCMMExtensionConfig)

#define DUN_OPS_VORIWflCMMEditExtensionConfigValue(OP) \
  OP(VIRTUAL, HRESULT, SetValue, (VORIWflCMMExtensionConfig* configuration), (configuration), )
DUN_DECLARE_INTERFACE(VORIWflCMMEditExtensionConfigValue, VORIWflCMMExtensionConfigValue)

#endif
