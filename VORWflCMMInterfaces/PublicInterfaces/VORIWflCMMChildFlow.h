#ifndef VORIWflCMMChildFlow_H
#define VORIWflCMMChildFlow_H

// A lightweight holder of flow items, the item where the flow starts and the
// sequence flows between them. Unlike a flow item container it neither checks
// the process lock nor fires events. AddChild accepts any item; callers that
// care about the kind ask IsValidChild first.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMFlowItem)
DUN_FORWARD_INTERFACE(VORIWflCMMSequenceFlow)

// GetChildCount and GetSequenceFlowCount keep their positions and answer
// E_NOTIMPL.
#define DUN_OPS_VORIWflCMMChildFlow(OP)                                                                  \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, GetChildren, (DUNListValVORIWflCMMFlowItem & children), (children), )             \
  OP(VIRTUAL, HRESULT, AddChild, (VORIWflCMMFlowItem_var & item), (item), )                              \
  OP(VIRTUAL, HRESULT, RemoveChild, (VORIWflCMMFlowItem_var & item), (item), )                           \
  OP(VIRTUAL, HRESULT, SetChildren, (const DUNListValVORIWflCMMFlowItem& children), (children), )        \
  OP(VIRTUAL, HRESULT, GetFirstChild, (VORIWflCMMFlowItem_var & item), (item), )                         \
  OP(VIRTUAL, HRESULT, SetFirstChild, (VORIWflCMMFlowItem_var & item), (item), )                         \
  OP(VIRTUAL, HRESULT, GetSequenceFlows, (DUNListValVORIWflCMMSequenceFlow & flows), (flows), )          \
  OP(VIRTUAL, HRESULT, AddSequenceFlow, (VORIWflCMMSequenceFlow_var & flow), (flow), )                   \
  OP(VIRTUAL, HRESULT, RemoveSequenceFlow, (VORIWflCMMSequenceFlow_var & flow), (flow), )                \
  OP(VIRTUAL, HRESULT, SetSequenceFlows, (const DUNListValVORIWflCMMSequenceFlow& flows), (flows), )     \
  OP(VIRTUAL, HRESULT, FindChild, (const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item), (id, item), ) \
  OP(VIRTUAL, HRESULT, GetChildCount, (int& count), (count), )                                           \
  OP(VIRTUAL, HRESULT, GetSequenceFlowCount, (int& count), (count), )                                    \
  OP(VIRTUAL, HRESULT, IsValidChild, (VORIWflCMMFlowItem_var & item), (item), )
DUN_DECLARE_INTERFACE(VORIWflCMMChildFlow, DUNBaseUnknown)

#endif
