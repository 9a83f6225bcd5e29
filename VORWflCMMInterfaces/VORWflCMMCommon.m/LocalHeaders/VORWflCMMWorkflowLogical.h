#ifndef VORWflCMMWorkflowLogical_H
#define VORWflCMMWorkflowLogical_H

// A workflow that only registers flow items (domain 1): no flow of its own.
// An item that leaves it is told through its VORIWflCMMLifecycle, when it
// has one.

#include "VORWflCMMWorkflow.h"

class VORWflCMMWorkflowLogical : public VORWflCMMWorkflow
{
  DUNDeclareClass
public:
  VORWflCMMWorkflowLogical();

  // The base removal, then the item's OnRemoved, whose result is the answer.
  HRESULT RemoveFlowItem(VORIWflCMMFlowItem* item) override;
};

#endif
