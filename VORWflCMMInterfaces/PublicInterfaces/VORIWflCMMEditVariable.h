#ifndef VORIWflCMMEditVariable_H
#define VORIWflCMMEditVariable_H

// Editing a variable uses the operations of the read interface; a class that
// serves this interface therefore answers VORIWflCMMVariable too.

#include "VORIWflCMMVariable.h"

#define DUN_OPS_VORIWflCMMEditVariable(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditVariable, VORIWflCMMVariable)

#endif
