#ifndef VORIWflCMMGateway_H
#define VORIWflCMMGateway_H

// A branching node of a flow. The branch condition towards one target lives on
// the sequence flow from the gateway to that target; the gateway reads and
// writes it as one text: a mode prefix ("0@", "1@", "2@") and the condition.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMFlowItem)
DUN_FORWARD_INTERFACE(VORIWflCMMPropertySet)

#define DUN_OPS_VORIWflCMMGateway(OP)                                                                    \
  OP(VIRTUAL, HRESULT, GetGatewayConfig, (VORIWflCMMPropertySet_var & config), (config), )               \
  OP(VIRTUAL, HRESULT, SetGatewayConfig, (VORIWflCMMPropertySet_var & config), (config), )               \
  OP(VIRTUAL, HRESULT, GetBranchExpression, (VORIWflCMMFlowItem_var & target, DUNUnicodeString & text),  \
     (target, text), )                                                                                   \
  OP(VIRTUAL, HRESULT, SetBranchExpression,                                                              \
     (VORIWflCMMFlowItem_var & target, const DUNUnicodeString& text), (target, text), )
DUN_DECLARE_INTERFACE(VORIWflCMMGateway, DUNBaseUnknown)

#endif
