/*
 * Specialises the common workflow for the logical domain; its one change of behaviour is telling a
 * flow item's lifecycle once the item has been removed.
 */
#include "VORWflCMMWorkflowLogical.h"

#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMLifecycle.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMWorkflowLogical, 1, VORWflCMMWorkflow::MetaObject(), TIE(VORIWflCMMEditObject),
                       TIE(VORIWflCMMParser), BOA(VORIWflCMMEditWorkflow), CREATE)

VORWflCMMWorkflowLogical::VORWflCMMWorkflowLogical() : VORWflCMMWorkflow(VORIWflCMMWorkflow::DomainLogical) {}

HRESULT VORWflCMMWorkflowLogical::RemoveFlowItem(VORIWflCMMFlowItem* item)
{
  // Held while the lifecycle hears of it: the removal drops the last reference.
  VORIWflCMMFlowItem_var keep(item);
  const HRESULT hr = VORWflCMMWorkflow::RemoveFlowItem(item);
  if (FAILED(hr)) return hr;
  VORIWflCMMLifecycle_var lifecycle = keep;
  // An item without a lifecycle still counts as removed; otherwise OnRemoved supplies the result.
  return lifecycle ? lifecycle->OnRemoved() : hr;
}
