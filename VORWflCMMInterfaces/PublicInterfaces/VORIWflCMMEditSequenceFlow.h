#ifndef VORIWflCMMEditSequenceFlow_H
#define VORIWflCMMEditSequenceFlow_H

// Editing a sequence flow uses the operations of the read interface; a class
// that serves this interface therefore answers VORIWflCMMSequenceFlow too.

#include "VORIWflCMMSequenceFlow.h"

#define DUN_OPS_VORIWflCMMEditSequenceFlow(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditSequenceFlow, VORIWflCMMSequenceFlow)

#endif
