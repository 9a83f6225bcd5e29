#ifndef VORIWflCMMFlowItemContainer_H
#define VORIWflCMMFlowItemContainer_H

// Holder of an inner flow: child flow items, the first child where the flow
// starts and the sequence flows between the children (a process step, a
// physical workflow, a composite activity). Children and flows are held
// strongly and have the container as parent; the first child is weak.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMFlowItem)
DUN_FORWARD_INTERFACE(VORIWflCMMSequenceFlow)
DUN_FORWARD_INTERFACE(VORIWflCMMDataFlow)

// GetChildren and GetSequenceFlows append to the caller's list (they do not
// empty it first). Containers without data flows answer the data-flow getters
// with nothing and S_OK, and the data-flow editors with E_NOTIMPL.
#define DUN_OPS_VORIWflCMMFlowItemContainer(OP)                                                            \
  OP(VIRTUAL, HRESULT, GetFirstChild, (VORIWflCMMFlowItem_var & item), (item), )                          \
  OP(VIRTUAL, HRESULT, SetFirstChild, (VORIWflCMMFlowItem_var & item), (item), )                          \
  OP(VIRTUAL, HRESULT, GetChildren, (DUNListValVORIWflCMMFlowItem & children), (children), )              \
  OP(VIRTUAL, HRESULT, SetChildren, (const DUNListValVORIWflCMMFlowItem& children), (children), )         \
  OP(VIRTUAL, HRESULT, AddChild, (VORIWflCMMFlowItem_var & item), (item), )                               \
  OP(VIRTUAL, HRESULT, RemoveChild, (VORIWflCMMFlowItem_var & item), (item), )                            \
  OP(VIRTUAL, HRESULT, GetChildCount, (int& count), (count), )                                            \
  OP(VIRTUAL, HRESULT, GetSequenceFlows, (DUNListValVORIWflCMMSequenceFlow & flows), (flows), )           \
  OP(VIRTUAL, HRESULT, SetSequenceFlows, (const DUNListValVORIWflCMMSequenceFlow& flows), (flows), )      \
  OP(VIRTUAL, HRESULT, AddSequenceFlow, (VORIWflCMMSequenceFlow_var & flow), (flow), )                    \
  OP(VIRTUAL, HRESULT, RemoveSequenceFlow, (VORIWflCMMSequenceFlow_var & flow), (flow), )                 \
  OP(VIRTUAL, HRESULT, GetSequenceFlowCount, (int& count), (count), )                                     \
  OP(VIRTUAL, HRESULT, GetDataFlows, (DUNListValVORIWflCMMDataFlow & flows), (flows), )                   \
  OP(VIRTUAL, HRESULT, SetDataFlows, (const DUNListValVORIWflCMMDataFlow& flows), (flows), )              \
  OP(VIRTUAL, HRESULT, AddDataFlow, (VORIWflCMMDataFlow_var & flow), (flow), )                            \
  OP(VIRTUAL, HRESULT, RemoveDataFlow, (VORIWflCMMDataFlow_var & flow), (flow), )                         \
  OP(VIRTUAL, HRESULT, GetDataFlowCount, (int& count), (count), )
DUN_DECLARE_INTERFACE(VORIWflCMMFlowItemContainer, DUNBaseUnknown)

#endif
