#ifndef VORWflCMMWorkflowChangeEvent_H
#define VORWflCMMWorkflowChangeEvent_H

// Changes of a workflow. Source and subject are the workflow; the member is
// the new main flow item, or the flow item added or removed.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMPropertySet.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMWorkflowChangeState
{
  DUNBaseUnknown_var object;  // not filled by workflows
  VORIWflCMMFlowItem_var mainFlowItem;
  VORIWflCMMPropertySet_var workflowConfig;
  DUNListValVORIWflCMMFlowItem flowItems;
};

class VORWflCMMWorkflowChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMWorkflowChangeEvent, VORWflCMMWorkflowChangeState>
{
public:
  using State = VORWflCMMWorkflowChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindMainFlowItem = 2,  // mainFlowItem
    KindWorkflowConfig = 3,  // workflowConfig
    KindFlowItemAdded = 4,  // flowItems
    KindFlowItemRemoved = 5  // flowItems
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMWorkflowChangeEvent, VORWflCMMWorkflowChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
