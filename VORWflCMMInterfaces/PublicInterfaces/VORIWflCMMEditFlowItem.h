#ifndef VORIWflCMMEditFlowItem_H
#define VORIWflCMMEditFlowItem_H

// The editing view of a flow item. The operations are those of the read
// interface, so that an item serving this one answers both.

#include "VORIWflCMMFlowItem.h"

#define DUN_OPS_VORIWflCMMEditFlowItem(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditFlowItem, VORIWflCMMFlowItem)

#endif
