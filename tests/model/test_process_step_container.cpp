// The container operations of a process step: argument checks and short
// cuts before the lock, parents of children and flows, the change events
// with their states, and a locked process refusing every edit.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "test_flow_item_doubles.h"

namespace
{
using Kind = VORWflCMMFlowItemContainerChangeEvent::Kind;
using Log = VORTestEventLog<VORWflCMMFlowItemContainerChangeEvent>;

// Callers use the result without a check, so the object has to be a container.
VORIWflCMMFlowItemContainer_var ContainerOf(DUNBaseUnknown* object) { return VORIWflCMMFlowItemContainer_var(object); }

// Gives "-" for an item without a parent, which lets the case table state "no parent" as plain
// text.
std::string ParentId(DUNBaseUnknown* item)
{
  VORIWflCMMFlowItem_var flowItem = item;
  DUNBaseUnknown_var parent;
  flowItem->GetParent(parent);
  return parent ? VORTestId(parent) : "-";
}

// The ids come in list order, so a comparison with "A B" also fixes the position of a new child.
std::string ChildIds(DUNBaseUnknown* container)
{
  DUNListValVORIWflCMMFlowItem children;
  ContainerOf(container)->GetChildren(children);
  return VORTestIds(children);
}

// Outer step O holds P; P holds A; Q holds X; B is held by nobody.
struct Scene
{
  VORIWflCMMFlowItem_var O = VORTestItem("VORWflCMMProcessStep", "O");
  VORIWflCMMFlowItem_var P = VORTestItem("VORWflCMMProcessStep", "P");
  VORIWflCMMFlowItem_var Q = VORTestItem("VORWflCMMProcessStep", "Q");
  VORIWflCMMFlowItem_var A = VORTestItem("VORWflCMMFunctionStep", "A");
  VORIWflCMMFlowItem_var B = VORTestItem("VORWflCMMGateway", "B");
  VORIWflCMMFlowItem_var X = VORTestItem("VORWflCMMRunSubFlowStep", "X");
  // Must stay below P: members are initialised in the order of declaration, and this one is made
  // from P.
  VORIWflCMMFlowItemContainer_var p = ContainerOf(P);

  // The tests attach their log after the scene is built, so these calls leave no events in it. O
  // above P gives the ancestor cases something to refuse.
  Scene()
  {
    ContainerOf(O)->AddChild(P);
    p->AddChild(A);
    ContainerOf(Q)->AddChild(X);
  }
};

using Op = std::function<HRESULT(Scene&)>;

struct ChildCase
{
  const char* name;
  Op op;
  HRESULT result;
  const char* children;  // of P afterwards
  // The kinds of the events heard on P, in order; empty when the call is refused or changes
  // nothing.
  std::vector<int> kinds;
  const char* parentOf;  // the item whose parent is checked
  const char* parent;
};

// An id that is not listed gives P, and that includes "Q", so a case that needs another item needs
// a line here. The reference is to the scene's own member, not a copy.
VORIWflCMMFlowItem_var& ItemOf(Scene& s, const std::string& id)
{
  if (id == "A") return s.A;
  if (id == "B") return s.B;
  if (id == "X") return s.X;
  if (id == "O") return s.O;
  return s.P;
}

Op Add(const char* id)
{
  return [id](Scene& s) { return s.p->AddChild(ItemOf(s, id)); };
}
Op Remove(const char* id)
{
  return [id](Scene& s) { return s.p->RemoveChild(ItemOf(s, id)); };
}
// A nullptr among the ids becomes an empty entry in the list, which is how SetWithNull is built.
// The ids are captured by value because the lambda runs long after Set has returned.
Op Set(std::vector<const char*> ids)
{
  return [ids](Scene& s) {
    DUNListValVORIWflCMMFlowItem list;
    for (const char* id : ids) list.Append(id ? ItemOf(s, id) : VORIWflCMMFlowItem_var());
    return s.p->SetChildren(list);
  };
}
// Global because the lambdas in the table capture nothing.
VORIWflCMMFlowItem_var g_null;

// A refused SetChildren is all or nothing: in SetItself, B stands before the bad entry and still
// gets no parent. Removing the first child clears that role before the removal, so the kinds are
// the case's own set, the clearing, then the removal. In RemoveHeldNowElsewhere, Q has become A's
// parent while P still lists it, and P's removal must leave the parent Q alone. SetChildren does
// not detach what it replaces, so A keeps P.
const ChildCase kChildCases[] = {
    {"AddNull", [](Scene& s) { return s.p->AddChild(g_null); }, E_INVALIDARG, "A", {}, "A", "P"},
    {"AddHeld", Add("A"), S_OK, "A", {}, "A", "P"},
    {"AddNew", Add("B"), S_OK, "A B", {Kind::KindChildAdded}, "B", "P"},
    {"AddItself", Add("P"), E_INVALIDARG, "A", {}, "P", "O"},
    {"AddAncestor", Add("O"), E_INVALIDARG, "A", {}, "O", "-"},
    {"AddAnothersChild", Add("X"), S_OK, "A X", {Kind::KindChildAdded}, "X", "P"},
    {"RemoveNull", [](Scene& s) { return s.p->RemoveChild(g_null); }, E_INVALIDARG, "A", {}, "A", "P"},
    {"RemoveNotHeld", Remove("B"), S_FALSE, "A", {}, "B", "-"},
    {"RemoveAnothersChild", Remove("X"), S_FALSE, "A", {}, "X", "Q"},
    {"RemoveHeld", Remove("A"), S_OK, "", {Kind::KindChildRemoved}, "A", "-"},
    {"RemoveFirstChild",
     [](Scene& s) {
       s.p->SetFirstChild(s.A);
       return s.p->RemoveChild(s.A);
     },
     S_OK, "", {Kind::KindFirstChild, Kind::KindFirstChild, Kind::KindChildRemoved}, "A", "-"},
    {"RemoveHeldNowElsewhere",
     [](Scene& s) {
       ContainerOf(s.Q)->AddChild(s.A);
       return s.p->RemoveChild(s.A);
     },
     S_OK, "", {Kind::KindChildRemoved}, "A", "Q"},
    {"SetWithNull", Set({"B", nullptr}), E_INVALIDARG, "A", {}, "B", "-"},
    {"SetTwice", Set({"B", "B"}), E_INVALIDARG, "A", {}, "B", "-"},
    {"SetItself", Set({"B", "P"}), E_INVALIDARG, "A", {}, "B", "-"},
    {"SetAncestor", Set({"O"}), E_INVALIDARG, "A", {}, "O", "-"},
    {"SetReplaces", Set({"B", "X"}), S_OK, "B X", {Kind::KindChildren}, "X", "P"},
    {"SetKeepsParentsOfReplaced", Set({"B"}), S_OK, "B", {Kind::KindChildren}, "A", "P"},
};

class ChildOps : public ::testing::TestWithParam<ChildCase>
{
};
}  // namespace

TEST_P(ChildOps, ResultChildrenEventsAndParents)
{
  const ChildCase& c = GetParam();
  Scene s;
  auto log = VORTestMake<Log>();
  log->Listen(s.P);
  EXPECT_EQ(c.result, c.op(s));
  EXPECT_EQ(c.children, ChildIds(s.P));
  // The first-child case sets one itself before removing it.
  EXPECT_EQ(c.kinds, log->Kinds());
  // The parent is checked apart from the list, because the two can differ: after
  // SetKeepsParentsOfReplaced, A is no longer listed but still has P as its parent.
  EXPECT_EQ(c.parent, ParentId(ItemOf(s, c.parentOf)));
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(ProcessStep, ChildOps, ::testing::ValuesIn(kChildCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessStepEvents, StatesCarryTheMemberTheyTouch)
{
  Scene s;
  auto log = VORTestMake<Log>();
  log->Listen(s.P);
  ASSERT_EQ(S_OK, s.p->AddChild(s.B));
  ASSERT_EQ(S_OK, s.p->SetFirstChild(s.B));
  // Asserted, because both entries are indexed below.
  ASSERT_EQ(2u, log->seen.size());
  const Log::Seen& added = log->seen[0];
  EXPECT_EQ(s.P->GetImpl(0), added.source);
  EXPECT_EQ(s.B->GetImpl(0), added.member);
  // The before-state is a snapshot: it still shows "A" when read after the child was added, while
  // the after-state shows "A B".
  EXPECT_EQ("A", VORTestIds(added.before.children));
  EXPECT_EQ("A B", VORTestIds(added.after.children));
  const Log::Seen& first = log->seen[1];
  EXPECT_FALSE(first.before.firstChild);
  EXPECT_EQ("B", VORTestId(first.after.firstChild));
  EXPECT_TRUE(first.after.children.IsEmpty()) << "only the member the change touches";
}

TEST(ProcessStepFlows, AddRemoveAndSetWithTheirShortCuts)
{
  VORTestFlowScope flows;
  Scene s;
  auto log = VORTestMake<Log>();
  log->Listen(s.P);
  VORIWflCMMSequenceFlow_var none;
  VORIWflCMMSequenceFlow_var f1 = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  VORIWflCMMSequenceFlow_var f2 = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  ASSERT_TRUE(f1 && f2);
  const auto parentOf = [](VORIWflCMMSequenceFlow* flow) {
    DUNBaseUnknown_var parent;
    flow->GetParent(parent);
    return parent ? VORTestId(parent) : std::string("-");
  };
  // Starts at a value no count can have, so a getter that leaves it untouched is noticed.
  int count = -1;

  EXPECT_EQ(E_INVALIDARG, s.p->AddSequenceFlow(none));
  EXPECT_EQ(S_OK, s.p->AddSequenceFlow(f1));
  // Adding a held flow succeeds without doing anything: the count stays 1 and the list of kinds at
  // the end has a single added event.
  EXPECT_EQ(S_OK, s.p->AddSequenceFlow(f1));
  EXPECT_EQ("P", parentOf(f1));
  EXPECT_EQ(S_FALSE, s.p->RemoveSequenceFlow(f2));
  EXPECT_EQ(E_INVALIDARG, s.p->RemoveSequenceFlow(none));
  // The same flow twice is refused first, then the list with a null as well. Neither attempt may
  // touch f1, which the count of 1 confirms.
  DUNListValVORIWflCMMSequenceFlow bad;
  bad.Append(f2);
  bad.Append(f2);
  EXPECT_EQ(E_INVALIDARG, s.p->SetSequenceFlows(bad));
  bad.Append(none);
  EXPECT_EQ(E_INVALIDARG, s.p->SetSequenceFlows(bad));
  s.p->GetSequenceFlowCount(count);
  EXPECT_EQ(1, count);
  DUNListValVORIWflCMMSequenceFlow good;
  good.Append(f2);
  EXPECT_EQ(S_OK, s.p->SetSequenceFlows(good));
  EXPECT_EQ("P", parentOf(f2));
  EXPECT_EQ("P", parentOf(f1)) << "a replaced flow keeps its parent";
  EXPECT_EQ(S_OK, s.p->RemoveSequenceFlow(f2));
  EXPECT_EQ("-", parentOf(f2));
  // Three events for all the calls above: adding f1, setting the list to f2 and removing f2. The
  // repeated add, the refused calls and the removal of a flow not held are silent.
  EXPECT_EQ((std::vector<int>{Kind::KindSequenceFlowAdded, Kind::KindSequenceFlows, Kind::KindSequenceFlowRemoved}),
            log->Kinds());

  // The data-flow group of a container without data flows.
  VORIWflCMMDataFlow_var dataFlow;
  DUNListValVORIWflCMMDataFlow dataFlows;
  // The edits are not supported, but the getters still succeed with an empty result, so code that
  // walks a container need not treat this one specially. The count was 1 before, so the 0 is
  // really written.
  EXPECT_EQ(E_NOTIMPL, s.p->AddDataFlow(dataFlow));
  EXPECT_EQ(E_NOTIMPL, s.p->RemoveDataFlow(dataFlow));
  EXPECT_EQ(E_NOTIMPL, s.p->SetDataFlows(dataFlows));
  EXPECT_EQ(S_OK, s.p->GetDataFlows(dataFlows));
  EXPECT_EQ(S_OK, s.p->GetDataFlowCount(count));
  EXPECT_EQ(0, count);
}

TEST(ProcessStepLock, ALockedProcessRefusesEveryEditAndNullComesFirst)
{
  VORTestFlowScope flowScope;
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(0));
  Scene s;
  VORIWflCMMWorkflow_var workflow(model.innerWorkflow.get());
  // Ties P to the process through the workflow; without this link the lock set below would not
  // reach it. Any success code will do.
  ASSERT_LE(0, s.P->SetWorkflow(workflow));
  VORIWflCMMSequenceFlow_var flow = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  // Added before the lock, so that RemoveSequenceFlow has a held flow to work on.
  ASSERT_EQ(S_OK, s.p->AddSequenceFlow(flow));
  model.process->lockState = 4;
  auto log = VORTestMake<Log>();
  log->Listen(s.P);

  DUNListValVORIWflCMMFlowItem items;
  items.Append(s.B);
  DUNListValVORIWflCMMSequenceFlow flows;
  VORIWflCMMSequenceFlow_var other = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  flows.Append(other);
  // Each edit is valid and would change something: B and other are new, A and flow are held.
  // Otherwise an argument check or a short cut would answer first and E_ABORT would not be seen.
  const std::vector<std::pair<const char*, Op>> edits = {
      {"AddChild", Add("B")},
      {"RemoveChild", Remove("A")},
      {"SetChildren", [&](Scene& sc) { return sc.p->SetChildren(items); }},
      {"SetFirstChild", [](Scene& sc) { return sc.p->SetFirstChild(sc.A); }},
      {"AddSequenceFlow", [&](Scene& sc) { return sc.p->AddSequenceFlow(other); }},
      {"RemoveSequenceFlow", [&](Scene& sc) { return sc.p->RemoveSequenceFlow(flow); }},
      {"SetSequenceFlows", [&](Scene& sc) { return sc.p->SetSequenceFlows(flows); }},
  };
  for (const auto& [name, op] : edits)
  {
    SCOPED_TRACE(name);
    EXPECT_EQ(E_ABORT, op(s));
  }
  EXPECT_EQ(E_INVALIDARG, s.p->AddChild(g_null)) << "null before the lock";
  EXPECT_EQ(S_OK, s.p->AddChild(s.A)) << "held before the lock";
  EXPECT_EQ(S_FALSE, s.p->RemoveChild(s.B)) << "not held before the lock";
  EXPECT_TRUE(log->seen.empty());
  // The three calls above return their usual codes under the lock; this and the checks below show
  // that neither they nor the refused edits changed P.
  EXPECT_EQ("A", ChildIds(s.P));
  int count = 0;
  s.p->GetSequenceFlowCount(count);
  EXPECT_EQ(1, count);
  VORIWflCMMFlowItem_var first;
  s.p->GetFirstChild(first);
  EXPECT_FALSE(first);
}
