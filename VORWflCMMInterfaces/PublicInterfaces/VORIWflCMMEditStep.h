#ifndef VORIWflCMMEditStep_H
#define VORIWflCMMEditStep_H

// The editing view of a step. The operations are those of the read interface,
// so that a step serving this one answers both.

#include "VORIWflCMMStep.h"

#define DUN_OPS_VORIWflCMMEditStep(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditStep, VORIWflCMMStep)

#endif
