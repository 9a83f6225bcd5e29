#ifndef VORWflCMMTraverseBase_H
#define VORWflCMMTraverseBase_H

// Walks a workflow, or the flow holding a given flow item, in execution
// order: an item comes once the items leading to it have come, and a
// container step is entered right after its start hook, so that its inner
// flow is walked before the walk goes on behind it. Visitors derive and
// override the hooks (which do nothing here).
//
// Order within one container: start first; after an item, each outgoing
// item not yet visited nor queued is queued once its count of incoming flows
// (within the container) drops to 0, else noted pending; when the queue runs
// empty, the first pending item still unvisited is queued (a join whose
// other predecessors are never reached); none left: the walk ends. Each item
// is visited at most once per call, so cycles end.
//
// A container is entered only when its first child's container is that
// container and it is not on the walk's path already. Each entered flow
// counts a level of the model-wide nesting bound: deeper flows are skipped,
// the walk finishes, and its outermost call answers 0x80004005.

#include <vector>

#include "DUNBaseUnknown.h"
#include "DUNList.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMWorkflow.h"

class VORWflCMMTraverseBase : public DUNBaseUnknown
{
public:
  VORWflCMMTraverseBase() = default;
  // Copies carry no walk in progress.
  VORWflCMMTraverseBase(const VORWflCMMTraverseBase&) : DUNBaseUnknown() {}
  VORWflCMMTraverseBase& operator=(const VORWflCMMTraverseBase&) { return *this; }
  ~VORWflCMMTraverseBase() override = default;

  // `visited`, when given, gets the visited flow items appended (the
  // workflow itself never). onlyThis: start and its inner flow, no flow
  // followed from start. Null start: 0x80070057; an item without
  // container: 0x80004005.
  virtual HRESULT TraverseFlow(const DUNBaseUnknown_var& start, DUNListValVORIWflCMMFlowItem* visited,
                               const unsigned char& onlyThis);
  HRESULT TraverseWorkFlow(const VORIWflCMMWorkflow_var& workflow, DUNListValVORIWflCMMFlowItem* visited);

protected:
  virtual HRESULT StartVisitObject(const DUNBaseUnknown_var& object);
  // Only 1 means yes.
  virtual unsigned char ShouldVisitChildren(const VORIWflCMMFlowItemContainer_var& container);
  virtual HRESULT FinishVisitObject(const DUNBaseUnknown_var& object);
  virtual HRESULT VisitEdge(const VORIWflCMMFlowItem_var& from, const VORIWflCMMFlowItem_var& to);

  // Walks the container's inner flow from its first child. Null: 0x80070057;
  // otherwise 0 whatever the walk answered.
  HRESULT VisitChildren(const VORIWflCMMFlowItemContainer_var& container, DUNListValVORIWflCMMFlowItem* visited);

private:
  // Walks the inner flow of `container` when it may be entered.
  void Enter(const VORIWflCMMFlowItemContainer_var& container, DUNListValVORIWflCMMFlowItem* visited);
  // The answer of a call, which at the outermost one reports a skipped level.
  HRESULT Leave(HRESULT hr);

  // The containers on the walk's path, outermost first.
  std::vector<const DUNBaseUnknown*> _path;
  int _calls = 0;
  bool _tooDeep = false;
};

#endif
