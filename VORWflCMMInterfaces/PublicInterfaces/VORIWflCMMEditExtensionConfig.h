#ifndef VORIWflCMMEditExtensionConfig_H
#define VORIWflCMMEditExtensionConfig_H

// Editing view of an extension configuration: same operations as the read
// interface.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionConfig.h"

#define DUN_OPS_VORIWflCMMEditExtensionConfig(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditExtensionConfig, VORIWflCMMExtensionConfig)

#endif
