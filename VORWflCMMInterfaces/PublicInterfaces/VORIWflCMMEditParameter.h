#ifndef VORIWflCMMEditParameter_H
#define VORIWflCMMEditParameter_H

// Editing view of a parameter: same operations as the read interface, so an
// object that serves this one answers VORIWflCMMParameter too.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"

#define DUN_OPS_VORIWflCMMEditParameter(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditParameter, VORIWflCMMParameter)

#endif
