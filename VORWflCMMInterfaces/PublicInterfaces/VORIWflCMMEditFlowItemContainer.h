#ifndef VORIWflCMMEditFlowItemContainer_H
#define VORIWflCMMEditFlowItemContainer_H

// The editing view of a flow item container. The operations are those of the
// read interface, so that a container serving this one answers both.

#include "VORIWflCMMFlowItemContainer.h"

#define DUN_OPS_VORIWflCMMEditFlowItemContainer(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditFlowItemContainer, VORIWflCMMFlowItemContainer)

#endif
