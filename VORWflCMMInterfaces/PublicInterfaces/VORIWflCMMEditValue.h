#ifndef VORIWflCMMEditValue_H
#define VORIWflCMMEditValue_H

// Editing a value uses the operations of the read interface; a class that
// serves this interface therefore answers VORIWflCMMValue too.

#include "VORIWflCMMValue.h"

#define DUN_OPS_VORIWflCMMEditValue(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditValue, VORIWflCMMValue)

#endif
