#ifndef VORIWflCMMSequenceFlow_H
#define VORIWflCMMSequenceFlow_H

// One control-flow edge between two flow items of the same container. The
// flow refers to its container and its ends weakly and owns its condition.
// The accessors neither check the process lock nor fire events: the
// containers that add and remove flows do.

#include "DUNInterface.h"
#include "VORWflCMMEnumerations.h"

DUN_FORWARD_INTERFACE(VORIWflCMMFlowItem)
DUN_FORWARD_INTERFACE(VORIWflCMMExpression)

#define DUN_OPS_VORIWflCMMSequenceFlow(OP)                                                               \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, GetFromFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                       \
  OP(VIRTUAL, HRESULT, SetFromFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                       \
  OP(VIRTUAL, HRESULT, GetToFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                         \
  OP(VIRTUAL, HRESULT, SetToFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                         \
  OP(VIRTUAL, HRESULT, GetExecutionMode, (VORIWflCMMSequenceFlow::ExecutionMode & mode), (mode), )       \
  OP(VIRTUAL, HRESULT, SetExecutionMode, (VORIWflCMMSequenceFlow::ExecutionMode mode), (mode), )         \
  OP(VIRTUAL, HRESULT, GetExpression, (VORIWflCMMExpression_var & expression), (expression), )           \
  OP(VIRTUAL, HRESULT, SetExpression, (VORIWflCMMExpression_var & expression), (expression), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMSequenceFlow, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMSequenceFlow)

#endif
