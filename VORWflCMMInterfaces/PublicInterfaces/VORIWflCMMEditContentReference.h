#ifndef VORIWflCMMEditContentReference_H
#define VORIWflCMMEditContentReference_H

// Editing view of a content reference: same operations as the read interface.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMContentReference.h"

#define DUN_OPS_VORIWflCMMEditContentReference(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditContentReference, VORIWflCMMContentReference)

#endif
