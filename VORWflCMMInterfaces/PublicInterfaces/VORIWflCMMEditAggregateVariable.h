#ifndef VORIWflCMMEditAggregateVariable_H
#define VORIWflCMMEditAggregateVariable_H

// Editing an aggregate variable uses the operations of the read interface; a
// class that serves this interface therefore answers VORIWflCMMAggregateVariable
// too.

#include "VORIWflCMMAggregateVariable.h"

#define DUN_OPS_VORIWflCMMEditAggregateVariable(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditAggregateVariable, VORIWflCMMAggregateVariable)

#endif
