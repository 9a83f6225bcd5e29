#ifndef VORIWflCMMWorkflow_H
#define VORIWflCMMWorkflow_H

// A workflow: the registry of the flow items of one flow, its main flow item,
// its configuration and its domain (logical or physical).

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMEnumerations.h"

DUN_FORWARD_INTERFACE(VORIWflCMMFlowItem)
DUN_FORWARD_INTERFACE(VORIWflCMMPropertySet)

// The parent is the process or activity that holds the workflow; the workflow
// keeps it weakly. GetFlowItems replaces the caller's list with a copy.
// FindFlowItem leaves the out-argument untouched when no item has the id.
#define DUN_OPS_VORIWflCMMWorkflow(OP)                                                                    \
  OP(VIRTUAL, HRESULT, GetParentOfWorkflow, (DUNBaseUnknown_var & parent), (parent), )                   \
  OP(VIRTUAL, HRESULT, SetParentOfWorkflow, (DUNBaseUnknown * parent), (parent), )                       \
  OP(VIRTUAL, HRESULT, Initialize, (const DUNUnicodeString& id), (id), )                                 \
  OP(VIRTUAL, HRESULT, GetDomain, (VORIWflCMMWorkflow::Domain & domain), (domain), )                     \
  OP(VIRTUAL, HRESULT, SetDomain, (VORIWflCMMWorkflow::Domain domain), (domain), )                       \
  OP(VIRTUAL, HRESULT, GetFlowItems, (DUNListValVORIWflCMMFlowItem & items), (items), )                  \
  OP(VIRTUAL, HRESULT, AddFlowItem, (VORIWflCMMFlowItem * item), (item), )                               \
  OP(VIRTUAL, HRESULT, RemoveFlowItem, (VORIWflCMMFlowItem * item), (item), )                            \
  OP(VIRTUAL, HRESULT, FindFlowItem, (const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item), (id, item), ) \
  OP(VIRTUAL, HRESULT, GetWorkflowConfig, (VORIWflCMMPropertySet_var & config), (config), )              \
  OP(VIRTUAL, HRESULT, SetWorkflowConfig, (VORIWflCMMPropertySet * config), (config), )                  \
  OP(VIRTUAL, HRESULT, GetMainFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                       \
  OP(VIRTUAL, HRESULT, SetMainFlowItem, (VORIWflCMMFlowItem * item), (item), )                           \
  OP(VIRTUAL, HRESULT, IsWorkflowDirty, (boolean & dirty), (dirty), )                                    \
  OP(VIRTUAL, HRESULT, SetWorkflowDirty, (boolean dirty), (dirty), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMWorkflow, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMWorkflow)

#endif
