#ifndef VORWflCMMFlowItemContainerChangeEvent_H
#define VORWflCMMFlowItemContainerChangeEvent_H

// Changes of a container of flow items (process step, physical workflow,
// composite activity). Source and subject are the container; the member is
// the child or sequence flow added or removed, or the new first child.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMFlowItemContainerChangeState
{
  VORIWflCMMFlowItem_var firstChild;
  DUNListValVORIWflCMMFlowItem children;
  DUNListValVORIWflCMMSequenceFlow sequenceFlows;
};

class VORWflCMMFlowItemContainerChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMFlowItemContainerChangeEvent, VORWflCMMFlowItemContainerChangeState>
{
public:
  using State = VORWflCMMFlowItemContainerChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindChildAdded = 1,  // children
    KindChildRemoved = 2,  // children
    KindFirstChild = 3,  // firstChild
    KindChildren = 4,  // children
    KindSequenceFlowAdded = 5,  // sequenceFlows
    KindSequenceFlowRemoved = 6,  // sequenceFlows
    KindSequenceFlows = 7  // sequenceFlows
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMFlowItemContainerChangeEvent, VORWflCMMFlowItemContainerChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
