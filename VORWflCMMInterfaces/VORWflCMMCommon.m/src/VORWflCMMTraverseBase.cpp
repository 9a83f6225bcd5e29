/*
 * Walks the flow items of a container along its sequence flows, calls the Start, Finish and
 * VisitEdge hooks and collects the items in visited if a list is given. TraverseFlow handles one
 * container with a queue, and Enter descends into a nested one by calling TraverseFlow on its
 * first child. An item normally waits until the flows leading to it have been passed; when loops
 * or unreached sources prevent that, it is released once the queue runs dry. Nested calls share
 * _path, _calls and _tooDeep, which the outermost call resets through Leave.
 */
#include "VORWflCMMTraverseBase.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "DUNGuard.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMNesting.h"

namespace
{
// One container's children with their outgoing items, read once per walk
// from the container's flows: the outgoing items of a child are the targets
// of the flows that leave it, in flow order, flows without target skipped.
// Kept in a few flat arrays: a walk of a large container touches little
// besides the items themselves.
struct Flow
{
  DUNListValVORIWflCMMFlowItem children;
  VORWflCMMFlowIndex::PointerTable<int> position;  // 0-based + 1, first occurrence
  // The outgoing items of child i are targets[first[i] .. first[i + 1]),
  // with their child positions (-1: not a child) in targetAt.
  std::vector<int> first;
  std::vector<VORIWflCMMFlowItem_var> targets;
  std::vector<int> targetAt;
  // For each child, the flows leading to it that the walk has not passed yet. Flows whose source
  // is not a child here are left out, as the walk could never count them down.
  std::vector<int> incoming;

  void Load(VORIWflCMMFlowItemContainer* container)
  {
    container->GetChildren(children);
    const int n = children.Size();
    incoming.assign(static_cast<size_t>(n), 0);
    position.Reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i)
      if (children[i])
      {
        // A new key starts at 0, which is why positions are stored from 1. A child listed twice
        // keeps its first position, and its flows are attached there.
        int& at = position[children[i]->GetImpl(0)];
        if (at == 0) at = i;
      }
    DUNListValVORIWflCMMSequenceFlow flows;
    container->GetSequenceFlows(flows);
    // Each flow read once: (source, target) in flow order, then sorted stably
    // by source.
    struct Edge
    {
      int source;
      int target;
      VORIWflCMMFlowItem_var to;
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(flows.Size()));
    for (const VORIWflCMMSequenceFlow_var& flow : flows)
    {
      if (!flow) continue;
      VORIWflCMMFlowItem_var from, to;
      flow->GetFromFlowItem(from);
      flow->GetToFlowItem(to);
      if (!from || !to) continue;
      const int source = Find(from);
      if (source < 0) continue;
      const int target = Find(to);
      if (target >= 0) ++incoming[static_cast<size_t>(target)];
      edges.push_back({source, target, std::move(to)});
    }
    // Counts the flows per source, then sums them into start offsets. With three children, two
    // flows leaving child 0 and one leaving child 2, the counts 0,2,0,1 become 0,2,2,3, so child 1
    // gets the empty range from 2 to 2.
    first.assign(static_cast<size_t>(n) + 1, 0);
    for (const Edge& edge : edges) ++first[static_cast<size_t>(edge.source) + 1];
    for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    targets.resize(edges.size());
    targetAt.resize(edges.size());
    // Holds the next free slot of each source. Edges are placed in flow order, so flows leaving
    // the same child keep their order.
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (Edge& edge : edges)
    {
      const size_t at = static_cast<size_t>(fill[static_cast<size_t>(edge.source)]++);
      targets[at] = std::move(edge.to);
      targetAt[at] = edge.target;
    }
  }
  size_t Size() const { return incoming.size(); }
  int Find(DUNBaseUnknown* item) const
  {
    const int* at = position.Find(item->GetImpl(0));
    return at ? *at - 1 : -1;
  }
};

bool SameObject(DUNBaseUnknown* a, DUNBaseUnknown* b) { return a && b && a->GetImpl(0) == b->GetImpl(0); }
}  // namespace

HRESULT VORWflCMMTraverseBase::StartVisitObject(const DUNBaseUnknown_var&) { return S_OK; }
unsigned char VORWflCMMTraverseBase::ShouldVisitChildren(const VORIWflCMMFlowItemContainer_var&) { return 1; }
HRESULT VORWflCMMTraverseBase::FinishVisitObject(const DUNBaseUnknown_var&) { return S_OK; }
HRESULT VORWflCMMTraverseBase::VisitEdge(const VORIWflCMMFlowItem_var&, const VORIWflCMMFlowItem_var&) { return S_OK; }

HRESULT VORWflCMMTraverseBase::TraverseWorkFlow(const VORIWflCMMWorkflow_var& workflow,
                                                DUNListValVORIWflCMMFlowItem* visited)
{
  const DUNBaseUnknown_var start = workflow;
  return TraverseFlow(start, visited, 0);
}

// Each return after ++_calls has to pass through here, or the count never gets back to 0. Only the
// outermost call clears the shared state and turns a depth stop anywhere below into E_FAIL.
HRESULT VORWflCMMTraverseBase::Leave(HRESULT hr)
{
  if (--_calls > 0) return hr;
  const bool tooDeep = _tooDeep;
  _tooDeep = false;
  _path.clear();
  return tooDeep ? E_FAIL : hr;
}

// Does nothing for an empty container, for one whose first child names another parent, and for one
// already on _path, which would send the walk round in circles. Nesting that is too deep only sets
// _tooDeep: the walk goes on with the other items, and Leave reports the failure at the end.
void VORWflCMMTraverseBase::Enter(const VORIWflCMMFlowItemContainer_var& container,
                                  DUNListValVORIWflCMMFlowItem* visited)
{
  VORIWflCMMFlowItem_var first;
  if (FAILED(container->GetFirstChild(first)) || !first) return;
  DUNBaseUnknown_var firstParent;
  first->GetParent(firstParent);
  const DUNBaseUnknown* impl = container->GetImpl(0);
  if (!SameObject(firstParent, container)) return;
  if (std::find(_path.begin(), _path.end(), impl) != _path.end()) return;
  VORWflCMMNestingLevel level;
  if (!level.Entered())
  {
    _tooDeep = true;
    return;
  }
  _path.push_back(impl);
  // The result is dropped on purpose of the cast below, so a failure inside one container does not
  // stop the walk around it.
  const DUNBaseUnknown_var start = first;
  (void)TraverseFlow(start, visited, 0);
  _path.pop_back();
}

// Walks only the contents; the Start and Finish hooks are not called for the container itself.
HRESULT VORWflCMMTraverseBase::VisitChildren(const VORIWflCMMFlowItemContainer_var& container,
                                             DUNListValVORIWflCMMFlowItem* visited)
{
  if (!container) return E_INVALIDARG;
  return DUNGuarded([&]() -> HRESULT {
    ++_calls;
    Enter(container, visited);
    return Leave(S_OK);
  });
}

// A workflow is entered as a whole, while a flow item starts a walk inside its parent container.
// From there only items reachable over flows are visited, so children without a connection to
// start are not.
HRESULT VORWflCMMTraverseBase::TraverseFlow(const DUNBaseUnknown_var& start, DUNListValVORIWflCMMFlowItem* visited,
                                            const unsigned char& onlyThis)
{
  if (!start) return E_INVALIDARG;
  return DUNGuarded([&]() -> HRESULT {
    ++_calls;
    if (VORIWflCMMWorkflow_var workflow = start)
    {
      StartVisitObject(start);
      if (VORIWflCMMFlowItemContainer_var container = start) Enter(container, visited);
      FinishVisitObject(start);
      return Leave(S_OK);
    }
    VORIWflCMMFlowItem_var item = start;
    if (!item) return Leave(E_FAIL);
    VORIWflCMMFlowItemContainer_var container;
    HRESULT hr = item->GetParent(container);
    if (FAILED(hr)) return Leave(hr);
    if (!container) return Leave(E_FAIL);

    // A walk that starts inside a container stands on its path.
    const DUNBaseUnknown* containerImpl = container->GetImpl(0);
    // For a nested walk Enter has already pushed the container. Only the call that pushed it may
    // pop it, hence the flag kept until the end.
    const bool onPath = std::find(_path.begin(), _path.end(), containerImpl) != _path.end();
    if (!onPath) _path.push_back(containerImpl);

    Flow flow;
    flow.Load(container);
    const size_t n = flow.Size();
    // queued is never cleared, so a child enters the queue at most once even if a loop leads back
    // to it. pending marks children that were reached while some of their incoming flows were
    // still open.
    std::vector<char> visitedHere(n, 0), queued(n, 0), pending(n, 0);
    std::vector<int> pendingOrder;
    size_t pendingNext = 0;
    // Queued items with their child positions, found once.
    std::deque<std::pair<int, VORIWflCMMFlowItem_var>> queue;
    const int startAt = flow.Find(item);
    queue.emplace_back(startAt, item);
    if (startAt >= 0) queued[static_cast<size_t>(startAt)] = 1;

    while (true)
    {
      // Pending children may wait for flows that won't be passed, from a loop or an unreached
      // item. With A to B, B to C and C to B, a walk from A leaves B with one open flow and the
      // queue empty. B is then released, the longest waiting child first.
      if (queue.empty())
      {
        while (pendingNext < pendingOrder.size() && visitedHere[static_cast<size_t>(pendingOrder[pendingNext])])
          ++pendingNext;
        if (pendingNext == pendingOrder.size()) break;
        const int next = pendingOrder[pendingNext++];
        queued[static_cast<size_t>(next)] = 1;
        queue.emplace_back(next, flow.children[next + 1]);
      }
      const int at = queue.front().first;
      VORIWflCMMFlowItem_var current = std::move(queue.front().second);
      queue.pop_front();
      if (at >= 0) visitedHere[static_cast<size_t>(at)] = 1;

      if (visited) visited->Append(current);
      const DUNBaseUnknown_var object = current;
      StartVisitObject(object);
      // The contents are walked between Start and Finish, so the hook calls nest. Only a return
      // value of exactly 1 lets the walk in.
      if (VORIWflCMMFlowItemContainer_var inner = current)
        if (ShouldVisitChildren(inner) == 1) Enter(inner, visited);
      FinishVisitObject(object);

      // onlyThis stops only at start; a child without position has no flows here.
      if ((onlyThis && SameObject(current, item)) || at < 0) continue;
      const size_t atIndex = static_cast<size_t>(at);
      for (int e = flow.first[atIndex]; e < flow.first[atIndex + 1]; ++e)
      {
        const VORIWflCMMFlowItem_var& target = flow.targets[static_cast<size_t>(e)];
        // Called for each flow followed here, even if its target was visited before or is not a
        // child of this container.
        VisitEdge(current, target);
        const int t = flow.targetAt[static_cast<size_t>(e)];
        if (t < 0) continue;
        const size_t ti = static_cast<size_t>(t);
        --flow.incoming[ti];
        if (visitedHere[ti] || queued[ti]) continue;
        // The last open flow queues the item, which puts it behind its predecessors. With A to B
        // and C, and both of these to D, B lowers D from 2 to 1 and C to 0, giving the order A, B,
        // C, D.
        if (flow.incoming[ti] <= 0)
        {
          queued[ti] = 1;
          queue.emplace_back(t, target);
        }
        else if (!pending[ti])
        {
          pending[ti] = 1;
          pendingOrder.push_back(t);
        }
      }
    }
    if (!onPath) _path.pop_back();
    return Leave(S_OK);
  });
}
