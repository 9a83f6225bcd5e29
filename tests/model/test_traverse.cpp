// The walk in execution order: each item once, joins after their reachable
// predecessors, inner flows between the step's hooks, cycles that end.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "VORWflCMMTraverseBase.h"
#include "test_workflow_helpers.h"

namespace
{
// Each override appends to a string, so one literal can state the whole order of calls. The hooks
// all answer S_OK, which means any other code a test gets from a walk comes from the base class.
class Recorder : public VORWflCMMTraverseBase
{
public:
  HRESULT StartVisitObject(const DUNBaseUnknown_var& object) override
  {
    hooks += "S(" + Name(object) + ")";
    return S_OK;
  }
  HRESULT FinishVisitObject(const DUNBaseUnknown_var& object) override
  {
    hooks += "F(" + Name(object) + ")";
    return S_OK;
  }
  // The same answer is given for each container asked about. With enter at 0 the inner flow of a
  // step is passed over, while the items directly in the workflow are still visited.
  unsigned char ShouldVisitChildren(const VORIWflCMMFlowItemContainer_var&) override { return enter; }
  HRESULT VisitEdge(const VORIWflCMMFlowItem_var& from, const VORIWflCMMFlowItem_var& to) override
  {
    edges += Name(from) + Name(to) + " ";
    return S_OK;
  }
  // Taking the base pointer lets items and containers share this function. An object that does not
  // answer VORIWflCMMObject yields an empty text instead of a call through null.
  static std::string Name(DUNBaseUnknown* object)
  {
    DUNUnicodeString id;
    VORIWflCMMObject_var identity = object;
    if (identity) identity->GetId(id);
    return id.str();
  }
  using VORWflCMMTraverseBase::VisitChildren;

  std::string hooks, edges;
  unsigned char enter = 1;
};

// A container holding items named by letters, joined by "XY" flows.
struct Flow
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  std::map<char, VORIWflCMMFlowItem_var> items;

  // Items are all made before any flow is joined, as a flow may point backwards ("CA"). The first
  // letter becomes the first child, so names must not be empty, and a flow may use just the
  // letters in names: operator[] would otherwise insert a null item.
  Flow(const std::string& names, const std::vector<std::string>& flows)
  {
    VORIWflCMMEditFlowItemContainer_var container = workflow;
    for (char c : names)
    {
      VORIWflCMMFlowItem_var item(VORTestMake<VORTestItem>(std::string(1, c)).get());
      container->AddChild(item);
      items[c] = item;
    }
    container->SetFirstChild(items[names[0]]);
    for (const std::string& f : flows) Join(container, items[f[0]], items[f[1]]);
  }
  static void Join(VORIWflCMMFlowItemContainer* container, VORIWflCMMFlowItem_var from, VORIWflCMMFlowItem_var to)
  {
    VORIWflCMMSequenceFlow_var flow;
    DUNInstantiateComponent("VORWflCMMSequenceFlow", IID_VORIWflCMMSequenceFlow, flow.OutPtr());
    flow->SetFromFlowItem(from);
    flow->SetToFlowItem(to);
    container->AddSequenceFlow(flow);
  }
};

// One row gives the graph, where to start, and the expected walk. Visited ids are parted by single
// blanks, while each edge ends with one, so "AB BC " needs its last blank.
struct WalkCase
{
  const char* name;
  std::string items;
  std::vector<std::string> flows;
  char start;
  unsigned char onlyThis;
  const char* visited;
  const char* edges;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WalkCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkOrder : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(WalkOrder, VisitsEachReachableItemOnceInExecutionOrder)
{
  const WalkCase& c = GetParam();
  Flow flow(c.items, c.flows);
  Recorder walker;
  DUNListValVORIWflCMMFlowItem visited;
  EXPECT_EQ(S_OK, walker.TraverseFlow(DUNBaseUnknown_var(flow.items[c.start]), &visited, c.onlyThis));
  EXPECT_EQ(c.visited, VORTestIdsOf(visited));
  // An edge is recorded even if its target was visited before: the cycle reports "CA " though A is
  // not visited again.
  EXPECT_EQ(c.edges, walker.edges);
}

// In joinQueueNotEmpty, D has the predecessors A and X. X cannot be reached from A, so D steps
// back while B and C are still to come and then runs last: A B C D, with no XD edge. In
// linkOverAStep the direct edge AD comes first, yet D waits for B, which is reachable.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WalkOrder,
    ::testing::Values(WalkCase{"chain", "ABC", {"AB", "BC"}, 'A', 0, "A B C", "AB BC "},
                      WalkCase{"diamond", "ABCD", {"AB", "AC", "BD", "CD"}, 'A', 0, "A B C D", "AB AC BD CD "},
                      WalkCase{"joinQueueEmpty", "ADX", {"AD", "XD"}, 'A', 0, "A D", "AD "},
                      WalkCase{"joinQueueNotEmpty", "ABCDX", {"AB", "AD", "BC", "XD"}, 'A', 0, "A B C D",
                               "AB AD BC "},
                      WalkCase{"linkOverAStep", "ABD", {"AD", "AB", "BD"}, 'A', 0, "A B D", "AD AB BD "},
                      WalkCase{"cycle", "ABC", {"AB", "BC", "CA"}, 'A', 0, "A B C", "AB BC CA "},
                      WalkCase{"selfLoop", "AB", {"AA", "AB"}, 'A', 0, "A B", "AA AB "},
                      WalkCase{"onlyThis", "AB", {"AB"}, 'A', 1, "A", ""},
                      WalkCase{"fromTheMiddle", "ABC", {"AB", "BC"}, 'B', 0, "B C", "BC "}));

// A step S with inner X -> Y, followed by T.
struct Nested
{
  Flow outer{"ST", {"ST"}};
  VORTestContainerItem_var step = VORTestMake<VORTestContainerItem>("S");

  // SetChildren puts the container step in place of the plain S that outer made. The flow to T is
  // joined again because the earlier one starts at the replaced item.
  Nested()
  {
    VORIWflCMMEditFlowItemContainer_var container = outer.workflow;
    VORIWflCMMFlowItem_var stepItem(static_cast<VORTestItem*>(step.get()));
    DUNListValVORIWflCMMFlowItem children;
    children.Append(stepItem);
    children.Append(outer.items['T']);
    container->SetChildren(children);
    container->SetFirstChild(stepItem);
    Flow::Join(container, stepItem, outer.items['T']);
    VORIWflCMMFlowItem_var x(VORTestMake<VORTestItem>("X").get()), y(VORTestMake<VORTestItem>("Y").get());
    step->AddChild(x);
    step->AddChild(y);
    step->first = x.get();
    VORIWflCMMFlowItemContainer_var inner(static_cast<VORTestItem*>(step.get()));
    Flow::Join(inner, x, y);
  }
};

// The workflow's own hooks enclose the walk, and F(S) comes after F(Y) but before S(T), so a step
// is finished only when its inner flow is.
TEST(WalkNesting, InnerFlowRunsBetweenTheStepsHooks)
{
  Nested model;
  Recorder walker;
  DUNListValVORIWflCMMFlowItem visited;
  EXPECT_EQ(S_OK, walker.TraverseWorkFlow(model.outer.workflow, &visited));
  EXPECT_EQ("S X Y T", VORTestIdsOf(visited));
  EXPECT_EQ("S(W)S(S)S(X)F(X)S(Y)F(Y)F(S)S(T)F(T)F(W)", walker.hooks);

  Recorder outside;
  outside.enter = 0;
  visited = DUNListValVORIWflCMMFlowItem();
  outside.TraverseWorkFlow(model.outer.workflow, &visited);
  EXPECT_EQ("S T", VORTestIdsOf(visited));
}

// X and Y remain children of the step, but the walk enters through the first child. When that is
// not one of the step's own children, the inner flow is skipped and the walk still answers S_OK.
TEST(WalkNesting, AFirstChildOfAnotherContainerOrItselfIsNotEntered)
{
  Nested model;
  model.step->first = model.step.get();  // the step itself: would loop
  Recorder walker;
  DUNListValVORIWflCMMFlowItem visited;
  EXPECT_EQ(S_OK, walker.TraverseWorkFlow(model.outer.workflow, &visited));
  EXPECT_EQ("S T", VORTestIdsOf(visited));
  model.step->first = model.outer.items['T'].get();  // a child of the workflow
  visited = DUNListValVORIWflCMMFlowItem();
  walker.TraverseWorkFlow(model.outer.workflow, &visited);
  EXPECT_EQ("S T", VORTestIdsOf(visited));
  VORIWflCMMFlowItemContainer_var none;
  EXPECT_EQ(E_INVALIDARG, walker.VisitChildren(none, &visited));
}

// P0 lies in the workflow and each later step in the one before it, so step Pi lies i + 1 flows
// deep. At depth 256 the last step, P255, is in flow 256 and is visited. At depth 257, P256 would
// need flow 257, so it is left out and the result turns to E_FAIL, with the 256 visited items
// still in the list.
TEST(WalkNesting, BeyondTheBoundDeeperFlowsAreSkippedAndTheWalkAnswersFailure)
{
  for (const int depth : {256, 257})
  {
    VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
    VORIWflCMMEditFlowItemContainer_var top = workflow;
    std::vector<VORTestContainerItem_var> steps;
    for (int i = 0; i < depth; ++i)
    {
      steps.push_back(VORTestMake<VORTestContainerItem>("P" + std::to_string(i)));
      VORIWflCMMFlowItem_var item(static_cast<VORTestItem*>(steps.back().get()));
      if (i == 0)
      {
        top->AddChild(item);
        top->SetFirstChild(item);
      }
      else
      {
        steps[i - 1]->AddChild(item);
        steps[i - 1]->first = item.get();
      }
    }
    Recorder walker;
    DUNListValVORIWflCMMFlowItem visited;
    EXPECT_EQ(depth <= 256 ? S_OK : E_FAIL, walker.TraverseWorkFlow(workflow, &visited)) << depth;
    EXPECT_EQ(256, visited.Size());  // the 257th lies in a flow beyond the bound
  }
}

// A null start is a bad argument, whereas an item that was put in no container is a valid object
// with no flow to walk. Both calls pass no list for the visited items.
TEST(WalkNesting, BadStartsAnswerTheirCodes)
{
  Recorder walker;
  EXPECT_EQ(E_INVALIDARG, walker.TraverseFlow(DUNBaseUnknown_var(), nullptr, 0));
  VORIWflCMMFlowItem_var loose(VORTestMake<VORTestItem>("L").get());
  EXPECT_EQ(E_FAIL, walker.TraverseFlow(DUNBaseUnknown_var(loose), nullptr, 0));
}
}  // namespace
