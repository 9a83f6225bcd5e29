#ifndef VORIWflCMMFlowItem_H
#define VORIWflCMMFlowItem_H

// A node that can stand in a flow: activity, step or gateway. It knows the
// container that holds it and the workflow that owns it (both weakly). It owns
// no sequence flows: the flows that join items live in the container, and an
// item finds its neighbours by scanning them, so the sequence-flow operations
// take and give neighbour items, not flows.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"

// Its own list appears in its signatures.
DUN_FORWARD_INTERFACE(VORIWflCMMFlowItem)
DUN_FORWARD_INTERFACE(VORIWflCMMFlowItemContainer)
DUN_FORWARD_INTERFACE(VORIWflCMMWorkflow)
DUN_FORWARD_INTERFACE(VORIWflCMMDataFlow)

// The parameter and data-flow operations belong to activities; other items
// answer E_NOTIMPL (GetNumberOfParameters: 0). GetNumberOfParameters answers
// the count itself rather than a result code.
#define DUN_OPS_VORIWflCMMFlowItem(OP)                                                                              \
  OP(VIRTUAL, HRESULT, GetParent, (VORIWflCMMFlowItemContainer_var & parent), (parent), const)                     \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), const)                                  \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                                       \
  OP(VIRTUAL, HRESULT, GetWorkflow, (VORIWflCMMWorkflow_var & workflow), (workflow), const)                        \
  OP(VIRTUAL, HRESULT, Initialize, (const DUNUnicodeString& id), (id), )                                           \
  OP(VIRTUAL, HRESULT, SetWorkflow, (VORIWflCMMWorkflow_var & workflow), (workflow), )                             \
  OP(VIRTUAL, int, GetNumberOfParameters, (), (), const)                                                           \
  OP(VIRTUAL, HRESULT, GetParameters, (DUNListValVORIWflCMMParameter & parameters), (parameters), const)           \
  OP(VIRTUAL, HRESULT, SetParameters, (const DUNListValVORIWflCMMParameter& parameters), (parameters), )           \
  OP(VIRTUAL, HRESULT, AddParameter, (VORIWflCMMParameter_var & parameter), (parameter), )                         \
  OP(VIRTUAL, HRESULT, RemoveParameter, (VORIWflCMMParameter_var & parameter), (parameter), )                      \
  OP(VIRTUAL, HRESULT, FindParameter,                                                                              \
     (const DUNUnicodeString& name, VORIWflCMMParameter::Mode mode, VORIWflCMMParameter_var& parameter),          \
     (name, mode, parameter), const)                                                                               \
  OP(VIRTUAL, HRESULT, FindParameter, (const DUNUnicodeString& id, VORIWflCMMParameter_var& parameter),            \
     (id, parameter), const)                                                                                       \
  OP(VIRTUAL, HRESULT, FindParameterByName,                                                                        \
     (const DUNUnicodeString& name, bool caseSensitive, VORIWflCMMParameter_var& parameter),                      \
     (name, caseSensitive, parameter), const)                                                                      \
  OP(VIRTUAL, HRESULT, ParameterIsRenamed, (const DUNUnicodeString& oldName, const DUNUnicodeString& newName),     \
     (oldName, newName), const)                                                                                    \
  OP(VIRTUAL, HRESULT, GetOutgoingSequenceFlows, (DUNListValVORIWflCMMFlowItem & targets), (targets), const)       \
  OP(VIRTUAL, HRESULT, GetIncomingSequenceFlows, (DUNListValVORIWflCMMFlowItem & sources), (sources), const)       \
  OP(VIRTUAL, HRESULT, AddSequenceFlow, (VORIWflCMMFlowItem_var & target), (target), )                             \
  OP(VIRTUAL, HRESULT, RemoveSequenceFlow, (VORIWflCMMFlowItem_var & target), (target), )                          \
  OP(VIRTUAL, HRESULT, FindDataFlows, (const DUNUnicodeString& parameterId, DUNListValVORIWflCMMDataFlow& flows),  \
     (parameterId, flows), const)                                                                                  \
  OP(VIRTUAL, HRESULT, FindDataFlows, (DUNListValVORIWflCMMDataFlow & flows), (flows), const)                      \
  OP(VIRTUAL, HRESULT, FindDataFlow,                                                                               \
     (const DUNUnicodeString& fromParameterId, const DUNUnicodeString& toParameterId, VORIWflCMMDataFlow_var& flow), \
     (fromParameterId, toParameterId, flow), const)                                                                \
  OP(VIRTUAL, HRESULT, GetAutoMapping, (bool& autoMapping), (autoMapping), )                                       \
  OP(VIRTUAL, HRESULT, SetAutoMapping, (const bool& autoMapping), (autoMapping), )
DUN_DECLARE_INTERFACE(VORIWflCMMFlowItem, DUNBaseUnknown)

#endif
