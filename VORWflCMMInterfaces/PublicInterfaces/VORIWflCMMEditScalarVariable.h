#ifndef VORIWflCMMEditScalarVariable_H
#define VORIWflCMMEditScalarVariable_H

// Editing a scalar variable uses the operations of the read interface; a class
// that serves this interface therefore answers VORIWflCMMScalarVariable too.

#include "VORIWflCMMScalarVariable.h"

#define DUN_OPS_VORIWflCMMEditScalarVariable(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditScalarVariable, VORIWflCMMScalarVariable)

#endif
