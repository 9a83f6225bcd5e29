#ifndef VORIWflCMMEditProperty_H
#define VORIWflCMMEditProperty_H

// Editing view of a property: same operations as the read interface.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMProperty.h"

#define DUN_OPS_VORIWflCMMEditProperty(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditProperty, VORIWflCMMProperty)

#endif
