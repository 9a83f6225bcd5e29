#ifndef VORIWflCMMEditArrayVariable_H
#define VORIWflCMMEditArrayVariable_H

// Editing an array variable uses the operations of the read interface; a class
// that serves this interface therefore answers VORIWflCMMArrayVariable too.

#include "VORIWflCMMArrayVariable.h"

#define DUN_OPS_VORIWflCMMEditArrayVariable(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditArrayVariable, VORIWflCMMArrayVariable)

#endif
