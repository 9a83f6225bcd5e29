#ifndef VORIWflCMMEditDataFlow_H
#define VORIWflCMMEditDataFlow_H

// Editing a data flow uses the operations of the read interface; a class that
// serves this interface therefore answers VORIWflCMMDataFlow too.

#include "VORIWflCMMDataFlow.h"

#define DUN_OPS_VORIWflCMMEditDataFlow(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditDataFlow, VORIWflCMMDataFlow)

#endif
