// Workflows: registration of flow items, main flow item, configuration, the
// physical workflow's container edits, its reading in two phases and writing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORIWflCMMLifecycle.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "doubles/VORTestProcessDoubles.h"
#include "test_workflow_helpers.h"

namespace
{
// The returned pointer keeps the item alive after the maker's temporary has gone.
VORIWflCMMFlowItem_var Item(const char* id) { return VORIWflCMMFlowItem_var(VORTestMake<VORTestItem>(id).get()); }
// Has the same signature as Item, so the find test can loop over both makers and run the same
// steps on two kinds of item.
VORIWflCMMFlowItem_var OwnItem(const char* id)
{
  return VORIWflCMMFlowItem_var(VORTestMake<VORTestOwnItem>(id).get());
}

// Gives one line per entry, in report order: path, code as eight hex digits, reason. E_FAIL shows
// as 80004005, and an empty report gives an empty text. The buffer holds the eight digits and the
// terminator.
std::string Entries(const VORWflCMMReadReport& report)
{
  std::string text;
  for (const auto& e : report.GetEntries())
  {
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(e.code));
    text += e.path.str() + " " + code + " " + e.reason.str() + "\n";
  }
  return text;
}

// ---- registration of flow items ----------------------------------------------------------

TEST(WorkflowItems, AddTwiceOnceRemoveUnknownFailsRemovingMainClearsIt)
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow("VORWflCMMWorkflowLogical");
  auto counter = VORTestKindCounter::Listen(workflow);
  VORIWflCMMFlowItem_var a = Item("A");
  EXPECT_EQ(E_INVALIDARG, workflow->AddFlowItem(nullptr));
  EXPECT_EQ(S_OK, workflow->AddFlowItem(a));
  EXPECT_EQ(S_OK, workflow->AddFlowItem(a));
  // Seen lists a kind and how often it fired: the second add succeeds but fires nothing, so w4
  // stays at one.
  EXPECT_EQ("w4x1", counter->Seen());
  VORIWflCMMWorkflow_var owner;
  a->GetWorkflow(owner);
  EXPECT_EQ(workflow->GetImpl(0), owner->GetImpl(0));

  EXPECT_EQ(S_OK, workflow->SetMainFlowItem(a));
  // An item that is not registered gives E_FAIL, while null is an argument error.
  EXPECT_EQ(E_FAIL, workflow->RemoveFlowItem(Item("B")));
  EXPECT_EQ(E_INVALIDARG, workflow->RemoveFlowItem(nullptr));
  EXPECT_EQ(S_OK, workflow->RemoveFlowItem(a));
  VORIWflCMMFlowItem_var main;
  workflow->GetMainFlowItem(main);
  EXPECT_FALSE(main);
  // The variable still holds the workflow from above, so this also shows that GetWorkflow writes
  // null for an item without one.
  a->GetWorkflow(owner);
  EXPECT_FALSE(owner);
  // The counter runs on over the whole test. w2 stands at one although the main item was both set
  // and, through the removal, cleared.
  EXPECT_EQ("w2x1 w4x1 w5x1", counter->Seen());
}

// An item that counts its removal calls and answers them with a code of its own, to show that the
// call arrives and that its result comes back.
class LifecycleItem : public VORTestItem
{
  VOR_TEST_CLASS(LifecycleItem, VORTestItem::MetaObject())
public:
  using VORTestItem::VORTestItem;
  HRESULT OnRemoved()
  {
    ++removed;
    // A success code unlike the usual S_OK and S_FALSE, so the test can tell it was passed through
    // and not made by the workflow.
    return 7;
  }
  int removed = 0;
};

TEST(WorkflowItems, LogicalRemovalTellsTheLifecycleOnce)
{
  // Makes the lifecycle interface available on the item class, so the workflow can reach
  // OnRemoved; done before the item is made.
  VORTestOfferTie<LifecycleItem, TIE_VORIWflCMMLifecycle, VORIWflCMMLifecycle>();
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow("VORWflCMMWorkflowLogical");
  auto item = VORTestMake<LifecycleItem>("L");
  VORIWflCMMFlowItem_var flowItem(static_cast<VORTestItem*>(item.get()));
  workflow->AddFlowItem(flowItem);
  EXPECT_EQ(7, workflow->RemoveFlowItem(flowItem));
  // The item is already out of the list, so this fails as for an unknown item and OnRemoved is not
  // called again.
  EXPECT_EQ(E_FAIL, workflow->RemoveFlowItem(flowItem));
  EXPECT_EQ(1, item->removed);
}

// With no process above the workflow the lock check answers S_FALSE, and the setters hand that on.
// It does not mean that nothing was done: the name is read back as set.
TEST(WorkflowItems, SettersOutsideAProcessAnswerTheLockCheck)
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow("VORWflCMMWorkflowLogical");
  VORIWflCMMEditObject_var object = workflow;
  EXPECT_EQ(S_FALSE, object->SetName("n"));
  EXPECT_EQ(S_FALSE, object->SetDescription("d"));
  EXPECT_EQ(S_FALSE, workflow->SetWorkflowDirty(0));
  DUNUnicodeString name;
  object->GetName(name);
  EXPECT_EQ("n", name.str());
}

// Two workflows under one process: the logical one directly, the physical one through its
// activity, whose workflow is the logical one. The lock must be found along both ways.
TEST(WorkflowItems, ALockedProcessRefusesEveryEditWithoutEvent)
{
  VORTestProcess_var process = VORTestMake<VORTestProcess>(4);
  VORIWflCMMEditWorkflow_var logical = VORTestNewWorkflow("VORWflCMMWorkflowLogical");
  logical->SetParentOfWorkflow(process.get());
  auto activity = VORTestMake<VORTestActivity>("A");
  // The activity is linked by hand, not added, because the locked workflow would refuse it.
  // Without this link the physical workflow has no way up to the process.
  activity->workflow = logical.get();
  VORIWflCMMEditWorkflow_var physical = VORTestNewWorkflow();
  physical->SetParentOfWorkflow(activity.get());
  VORIWflCMMFlowItem_var a = Item("A");

  for (VORIWflCMMEditWorkflow* workflow : {logical.get(), physical.get()})
  {
    auto counter = VORTestKindCounter::Listen(workflow);
    EXPECT_EQ(E_ABORT, workflow->AddFlowItem(a));
    EXPECT_EQ(E_ABORT, workflow->SetMainFlowItem(a));
    // Even a null configuration gets the lock's answer here.
    EXPECT_EQ(E_ABORT, workflow->SetWorkflowConfig(nullptr));
    VORIWflCMMEditObject_var object = workflow;
    EXPECT_EQ(E_ABORT, object->SetName("x"));
    EXPECT_EQ("", counter->Seen());
  }
  VORIWflCMMEditFlowItemContainer_var container = physical;
  VORIWflCMMSequenceFlow_var flow;
  DUNInstantiateComponent("VORWflCMMSequenceFlow", IID_VORIWflCMMSequenceFlow, flow.OutPtr());
  EXPECT_EQ(E_ABORT, container->AddChild(a));
  EXPECT_EQ(E_ABORT, container->SetFirstChild(a));
  EXPECT_EQ(E_ABORT, container->AddSequenceFlow(flow));
  // An empty list would change nothing, yet the lock refuses it as well.
  EXPECT_EQ(E_ABORT, container->SetChildren(DUNListValVORIWflCMMFlowItem()));
  // Starts at -1 so that 0 can come only from GetChildCount.
  int count = -1;
  container->GetChildCount(count);
  EXPECT_EQ(0, count);
  // Null is refused before the lock is asked.
  VORIWflCMMFlowItem_var none;
  EXPECT_EQ(E_INVALIDARG, container->AddChild(none));
}

// First match in list order, whether indexed (the library's items) or scanned.
TEST(WorkflowItems, FindGivesTheFirstMatchAlsoAfterIdsChange)
{
  for (auto make : {&Item, &OwnItem})
  {
    VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
    // Two items share the id X, so the order of adding decides: a comes before b.
    VORIWflCMMFlowItem_var a = make("X"), b = make("X"), c = make("C");
    for (auto* item : {a.get(), b.get(), c.get()}) workflow->AddFlowItem(item);
    VORIWflCMMFlowItem_var found;
    workflow->FindFlowItem("X", found);
    EXPECT_EQ(a, found);
    // Set to an item that does not match, to show that a search without a match returns S_OK and
    // leaves the argument alone. A caller must clear it first and test it afterwards, not the
    // result.
    found = c;
    EXPECT_EQ(S_OK, workflow->FindFlowItem("nobody", found));
    EXPECT_EQ(c, found);  // untouched

    // The id changes while the item is registered, so a lookup by id must not rely on ids noted
    // when items were added. X now belongs to b alone.
    VORIWflCMMObject_var(a)->Initialize("A");
    workflow->FindFlowItem("X", found);
    EXPECT_EQ(b, found);
    // Now a and c are both A, and a still wins by its place in the list; once a is removed, c is
    // found.
    VORIWflCMMObject_var(c)->Initialize("A");
    workflow->FindFlowItem("A", found);
    EXPECT_EQ(a, found);
    workflow->RemoveFlowItem(a);
    workflow->FindFlowItem("A", found);
    EXPECT_EQ(c, found);
  }
}

// ---- the physical container ------------------------------------------------------------------

TEST(WorkflowContainer, ChildEditsCheckArgumentsAndFireTheirKinds)
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  VORIWflCMMEditFlowItemContainer_var container = workflow;
  auto counter = VORTestKindCounter::Listen(workflow);
  VORIWflCMMFlowItem_var a = Item("A"), b = Item("B"), none;

  EXPECT_EQ(E_INVALIDARG, container->AddChild(none));
  EXPECT_EQ(E_INVALIDARG, container->RemoveChild(none));
  EXPECT_EQ(S_OK, container->AddChild(a));
  EXPECT_EQ(S_OK, container->AddChild(a));  // held: nothing
  EXPECT_EQ(S_OK, container->SetFirstChild(a));
  EXPECT_EQ(S_FALSE, container->RemoveChild(b));  // not held: nothing
  // Five successful or harmless calls but two events: the child added and the first child set. The
  // repeated add and the removal of a child not held fire nothing.
  EXPECT_EQ("c1x1 c3x1", counter->Seen());
  DUNBaseUnknown_var parent;
  a->GetParent(parent);
  EXPECT_EQ(workflow->GetImpl(0), parent->GetImpl(0));

  EXPECT_EQ(S_OK, container->RemoveChild(a));  // the first child goes first
  // Removing the first child clears that role too, so c3 fires a second time. The text groups by
  // kind and does not show the order of events.
  EXPECT_EQ("c1x1 c2x1 c3x2", counter->Seen());
  VORIWflCMMFlowItem_var first;
  container->GetFirstChild(first);
  EXPECT_FALSE(first);
  a->GetParent(parent);
  EXPECT_FALSE(parent);

  DUNListValVORIWflCMMFlowItem list;
  list.Append(a);
  list.Append(b);
  EXPECT_EQ(S_OK, container->SetChildren(list));
  // The list is now A B A, and a child may appear once.
  list.Append(a);
  EXPECT_EQ(E_INVALIDARG, container->SetChildren(list));  // twice
  DUNListValVORIWflCMMFlowItem withNull;
  withNull.Append(none);
  EXPECT_EQ(E_INVALIDARG, container->SetChildren(withNull));
  // Both refused lists leave the children of the last accepted one.
  EXPECT_EQ("A B", VORTestChildIds(workflow));

  // GetChildren appends to what the list holds: starting with B, it ends as B A B. A caller who
  // wants just the children must pass an empty list.
  DUNListValVORIWflCMMFlowItem appended;
  appended.Append(b);
  container->GetChildren(appended);
  EXPECT_EQ("B A B", VORTestIdsOf(appended));

  VORIWflCMMDataFlow_var dataFlow;
  // Data flows are not supported by this container, and that answer comes even for a null flow.
  EXPECT_EQ(E_NOTIMPL, container->AddDataFlow(dataFlow));
  EXPECT_EQ(E_NOTIMPL, container->RemoveDataFlow(dataFlow));
  EXPECT_EQ(E_NOTIMPL, container->SetDataFlows(DUNListValVORIWflCMMDataFlow()));
}

TEST(WorkflowContainer, AChildOfAnotherContainerKeepsItsParentWhenRemovedHere)
{
  VORIWflCMMEditWorkflow_var one = VORTestNewWorkflow(), other = VORTestNewWorkflow();
  VORIWflCMMEditFlowItemContainer_var here = one, there = other;
  VORIWflCMMFlowItem_var x = Item("X");
  here->AddChild(x);
  there->AddChild(x);  // now parented there
  // This container still holds x, so the removal succeeds, but the parent is cleared only if it is
  // this container. Otherwise the removal would cut the item from the one that took it over.
  EXPECT_EQ(S_OK, here->RemoveChild(x));
  DUNBaseUnknown_var parent;
  x->GetParent(parent);
  EXPECT_EQ(other->GetImpl(0), parent->GetImpl(0));
}

// Step S holds activity A, and A is the parent of the workflow. Taking either as a child would
// close a ring, and a walk up the parents would not end.
TEST(WorkflowContainer, TheWorkflowOrAnItemAboveItCannotBecomeAChild)
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  VORIWflCMMEditFlowItemContainer_var container = workflow;
  // An activity whose inner flow is this workflow, itself a child of a step.
  auto step = VORTestMake<VORTestContainerItem>("S");
  auto activity = VORTestMake<VORTestItem>("A");
  VORIWflCMMFlowItem_var activityItem(activity.get()), stepItem(static_cast<VORTestItem*>(step.get()));
  step->AddChild(activityItem);
  workflow->SetParentOfWorkflow(activity.get());

  EXPECT_EQ(E_INVALIDARG, container->AddChild(activityItem));
  EXPECT_EQ(E_INVALIDARG, container->AddChild(stepItem));
  DUNListValVORIWflCMMFlowItem list;
  list.Append(stepItem);
  // The check covers whole lists as well as single adds.
  EXPECT_EQ(E_INVALIDARG, container->SetChildren(list));
  VORIWflCMMFlowItem_var free = Item("free");
  // An unrelated item is accepted, so the refusals above come from the position of the items and
  // not from the workflow's own parent.
  EXPECT_EQ(S_OK, container->AddChild(free));
}

TEST(WorkflowContainer, FlowEditsHoldOnceAndLeaveOthersParents)
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  VORIWflCMMEditFlowItemContainer_var container = workflow;
  auto counter = VORTestKindCounter::Listen(workflow);
  VORIWflCMMSequenceFlow_var flow, stranger, none;
  DUNInstantiateComponent("VORWflCMMSequenceFlow", IID_VORIWflCMMSequenceFlow, flow.OutPtr());
  DUNInstantiateComponent("VORWflCMMSequenceFlow", IID_VORIWflCMMSequenceFlow, stranger.OutPtr());
  EXPECT_EQ(E_INVALIDARG, container->AddSequenceFlow(none));
  EXPECT_EQ(S_OK, container->AddSequenceFlow(flow));
  EXPECT_EQ(S_OK, container->AddSequenceFlow(flow));
  // A flow that is not held answers S_FALSE without event, as for children.
  EXPECT_EQ(S_FALSE, container->RemoveSequenceFlow(stranger));
  EXPECT_EQ(1, VORTestFlowCount(workflow));
  EXPECT_EQ(S_OK, container->RemoveSequenceFlow(flow));
  DUNBaseUnknown_var parent;
  flow->GetParent(parent);
  EXPECT_FALSE(parent);
  DUNListValVORIWflCMMSequenceFlow list;
  list.Append(flow);
  list.Append(flow);
  // The flow is free again, so the list is refused because it names the flow twice.
  EXPECT_EQ(E_INVALIDARG, container->SetSequenceFlows(list));
  // One add and one removal took effect; the repeated add, the stranger and the refused list fired
  // nothing.
  EXPECT_EQ("c5x1 c6x1", counter->Seen());
}

// ---- writing and reading ---------------------------------------------------------------------

const char* const kModel = R"(<Workflow id="W1" name="Main" domain="Physical" mainFlowItemID="B" firstChildID="A">
  <SequenceFlows>
    <SequenceFlow executionMode="Always" fromFlowItemID="A" toFlowItemID="B"/>
    <SequenceFlow executionMode="Conditional" fromFlowItemID="B" toFlowItemID="C"><Expression>x &gt; 1</Expression></SequenceFlow>
  </SequenceFlows>
  <Children>
    <FlowItem id="A" name="a" xsi:type="wfcmm:functionStepType"/>
    <FlowItem id="B" name="b" xsi:type="wfcmm:gatewayType"/>
    <FlowItem id="C" name="c" xsi:type="wfcmm:processStepType"/>
  </Children>
</Workflow>)";

// In the model the flows stand before the children they name, and A is named as first child before
// it appears. Ids can therefore be resolved only once the items exist, which is why reading takes
// two phases.
TEST(WorkflowXml, ReadsInTwoPhasesAndWritesTheSameBack)
{
  auto factory = VORTestNewItemFactory();
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = VORTestParse(kModel, document);
  // The report is not passed to Read; it collects while it is in scope, so it must be made before
  // the call.
  VORWflCMMReadReport report;
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(workflow)->Read(factory.get(), root));
  EXPECT_EQ("", Entries(report));
  EXPECT_EQ("A B C", VORTestChildIds(workflow));
  EXPECT_EQ("A B C", VORTestRegisteredIds(workflow));
  EXPECT_EQ(2, VORTestFlowCount(workflow));
  VORIWflCMMFlowItem_var main;
  workflow->GetMainFlowItem(main);
  // Wraps the single item in a list so that the id helper can be used; a missing main item would
  // not give "B".
  EXPECT_EQ("B", VORTestIdsOf([&] { DUNListValVORIWflCMMFlowItem l; l.Append(main); return l; }()));

  const std::string written = VORTestWrite(workflow);
  DUNIDOMDocument_var again;
  VORIWflCMMEditWorkflow_var copy = VORTestNewWorkflow();
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(copy)->Read(factory.get(), VORTestParse(written, again)));
  // Compares two writings with each other and not with kModel, so layout and attribute order of
  // the literal do not matter.
  EXPECT_EQ(written, VORTestWrite(copy));
  EXPECT_NE(std::string::npos, written.find("<Expression>x &gt; 1</Expression>")) << written;
  EXPECT_NE(std::string::npos, written.find("firstChildID=\"A\"")) << written;
}

TEST(WorkflowXml, AnEmptyWorkflowWritesNeitherFlowsNorChildren)
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  const std::string written = VORTestWrite(workflow);
  EXPECT_NE(std::string::npos, written.find("<Workflow ")) << written;
  // No empty Children element may be written, since reading one back fails, as the row
  // childrenWithoutFlowItem shows.
  EXPECT_EQ(std::string::npos, written.find("Children"));
  EXPECT_EQ(std::string::npos, written.find("SequenceFlows"));
}

TEST(WorkflowXml, SameNumberReReadsInPlaceOtherNumberIsRefused)
{
  auto factory = VORTestNewItemFactory();
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  DUNIDOMDocument_var document;
  VORIWflCMMParser_var parser = workflow;
  ASSERT_EQ(S_OK, parser->Read(factory.get(), VORTestParse(kModel, document)));
  // Guards made[0] below and fixes the count that the later reads must not raise.
  ASSERT_EQ(3u, factory->made.size());
  ASSERT_EQ(S_OK, parser->Read(factory.get(), VORTestParse(kModel, document)));
  // With three items held and three in the text, the second read fills the same objects: nothing
  // new is made and the first item has been read twice.
  EXPECT_EQ(3u, factory->made.size());
  EXPECT_EQ(2, factory->made[0]->reads);

  const std::string two = R"(<Workflow id="W" domain="Physical"><Children>
      <FlowItem id="A" xsi:type="wfcmm:functionStepType"/><FlowItem id="B" xsi:type="wfcmm:functionStepType"/>
    </Children></Workflow>)";
  // Two items in the text against three held cannot be matched, so the read is refused before the
  // factory is asked, and the old children stay.
  EXPECT_EQ(E_UNEXPECTED, parser->Read(factory.get(), VORTestParse(two, document)));
  EXPECT_EQ(3u, factory->made.size());
  EXPECT_EQ("A B C", VORTestChildIds(workflow));
}

// Each bad input: its code, and what stays registered, held and flowing.
struct BadCase
{
  const char* name;
  // A std::string, because some rows are put together from kTwoItems and a further part.
  std::string body;  // inside <Workflow id="W" domain="Physical" ...>
  const char* attributes;
  HRESULT result;
  // Registered items and children are separate lists, so a failed read must be seen to clear both.
  const char* registered;
  const char* children;
  int flows;
  const char* report;  // reasons, one per entry
  const char* kinds;   // events heard
};

// GoogleTest finds this through the namespace of BadCase and prints the row's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class WorkflowBadInput : public ::testing::TestWithParam<BadCase>
{
};

// Runs one row: reads a bad workflow into an empty one, then compares the result code, both item
// lists, the flows, the report and the events.
TEST_P(WorkflowBadInput, GivesItsCodeAndLeavesTheModelAsBefore)
{
  const BadCase& c = GetParam();
  auto factory = VORTestNewItemFactory();
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  // Listens before the read, so that steps taken and then undone are counted too.
  auto counter = VORTestKindCounter::Listen(workflow);
  DUNIDOMDocument_var document;
  // The workflow is placed inside a process element, so the reported paths show that they start at
  // the document's root and not at the element given to Read.
  const std::string text = std::string("<wfcmm:Process><Workflow id=\"W\" domain=\"Physical\" ") + c.attributes + ">" +
                           c.body + "</Workflow></wfcmm:Process>";
  DUNIDOMElement_var root = VORTestParse(text, document);
  DUNIDOMElement_var element = VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(root), "Workflow");
  VORWflCMMReadReport report;
  EXPECT_EQ(c.result, VORIWflCMMParser_var(workflow)->Read(factory.get(), element));
  EXPECT_EQ(c.registered, VORTestRegisteredIds(workflow));
  EXPECT_EQ(c.children, VORTestChildIds(workflow));
  EXPECT_EQ(c.flows, VORTestFlowCount(workflow));
  // A path carries a number when siblings share the tag: the second of two items is FlowItem[2], a
  // lone one is plain FlowItem.
  EXPECT_EQ(c.report, Entries(report));
  // The counts show the undoing that the final lists cannot: w4x2 w5x2 means that two items were
  // registered and both taken out again.
  EXPECT_EQ(c.kinds, counter->Seen());
}

// Leaves the Workflow element open for more, so a row can append flows or a configuration after
// the children.
const char* const kTwoItems = R"(<Children><FlowItem id="A" xsi:type="wfcmm:functionStepType"/>
    <FlowItem id="B" xsi:type="wfcmm:gatewayType"/></Children>)";

// A bad item or configuration fails the whole read and leaves nothing. A bad reference costs less:
// an unknown source drops that flow and gives S_FALSE, while an unknown target, first child or
// main item is left unset with S_OK. In unknownType, A is registered before B fails, hence w4x1
// w5x1. In sourceNamesNoChild two flows are added and one is removed, c5x2 c6x1, which leaves one.
// In configurationThatFails the children are already set, so c4 fires once more when they are
// taken back.
INSTANTIATE_TEST_SUITE_P(
    Rows, WorkflowBadInput,
    ::testing::Values(
        BadCase{"unknownType",
                R"(<Children><FlowItem id="A" xsi:type="wfcmm:functionStepType"/><FlowItem id="B" xsi:type="x"/></Children>)",
                "", E_FAIL, "", "", 0,
                "/wfcmm:Process/Workflow/Children/FlowItem[2] 80004005 unknown xsi:type\n", "w4x1 w5x1"},
        BadCase{"missingType", R"(<Children><FlowItem id="A"/></Children>)", "", E_FAIL, "", "", 0,
                "/wfcmm:Process/Workflow/Children/FlowItem 80004005 flow item without xsi:type\n", ""},
        BadCase{"activityWithHostFactory", R"(<Children><FlowItem id="A" xsi:type="wfcmm:activityType"/></Children>)",
                "", E_NOTIMPL, "", "", 0,
                "/wfcmm:Process/Workflow/Children/FlowItem 80004001 flow item could not be created\n", ""},
        BadCase{"childrenWithoutFlowItem", "<Children/>", "", E_INVALIDARG, "", "", 0,
                "/wfcmm:Process/Workflow/Children 80070057 Children without FlowItem\n", ""},
        BadCase{"itemThatFails",
                R"(<Children><FlowItem id="A" xsi:type="wfcmm:functionStepType"/><FlowItem id="B" testResult="80004005" xsi:type="wfcmm:gatewayType"/></Children>)",
                "", E_FAIL, "", "", 0, "/wfcmm:Process/Workflow/Children/FlowItem[2] 80004005 could not be read\n",
                "w4x2 w5x2"},
        BadCase{"sourceNamesNoChild",
                std::string(kTwoItems).append(R"(<SequenceFlows><SequenceFlow fromFlowItemID="Q" toFlowItemID="B"/>
                  <SequenceFlow fromFlowItemID="A" toFlowItemID="B"/></SequenceFlows>)"),
                "", S_FALSE, "A B", "A B", 1,
                "/wfcmm:Process/Workflow/SequenceFlows/SequenceFlow[1] 80004005 source names no flow item of the "
                "container\n",
                "c4x1 c5x2 c6x1 w4x2"},
        BadCase{"unknownTargetFirstChildAndMain",
                std::string(kTwoItems).append(R"(<SequenceFlows><SequenceFlow fromFlowItemID="A" toFlowItemID="Q"/></SequenceFlows>)"),
                R"(firstChildID="Q" mainFlowItemID="Q")", S_OK, "A B", "A B", 1,
                "/wfcmm:Process/Workflow 00000001 firstChildID names no child; left unset\n"
                "/wfcmm:Process/Workflow/SequenceFlows/SequenceFlow 00000001 target names no flow item of the "
                "container; left unset\n"
                "/wfcmm:Process/Workflow 00000001 mainFlowItemID names no flow item; left unset\n",
                "c4x1 c5x1 w4x2"},
        BadCase{"duplicateIds",
                R"(<Children><FlowItem id="A" name="first" xsi:type="wfcmm:functionStepType"/><FlowItem id="A" xsi:type="wfcmm:gatewayType"/></Children>)",
                R"(firstChildID="A")", S_OK, "A A", "A A", 0,
                "/wfcmm:Process/Workflow/Children/FlowItem[2] 00000001 duplicate id in its container; the first is "
                "used\n",
                "c3x1 c4x1 w4x2"},
        BadCase{"configurationThatFails", std::string(kTwoItems).append("<WorkflowConfig/>"), "",
                static_cast<HRESULT>(0x80040154), "", "", 0,
                "/wfcmm:Process/Workflow/WorkflowConfig 80040154 could not be read\n", "c4x2 w4x2 w5x2"}));

TEST(WorkflowXml, ReadBeyondTheNestingBoundFailsAndRegistersNothing)
{
  auto factory = VORTestNewItemFactory();
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = VORTestParse(kModel, document);
  // A level counts for as long as its object lives, so the objects are kept here until the vector
  // is cleared.
  std::vector<std::unique_ptr<VORWflCMMNestingLevel>> levels;
  // Uses up the whole bound, so that the workflow's own level is the first one too many.
  for (int i = 0; i < VORWflCMMNestingLevel::kMaxLevels; ++i) levels.push_back(std::make_unique<VORWflCMMNestingLevel>());
  VORWflCMMReadReport report;
  EXPECT_EQ(E_FAIL, VORIWflCMMParser_var(workflow)->Read(factory.get(), root));
  EXPECT_EQ("", VORTestRegisteredIds(workflow));
  EXPECT_EQ("/Workflow 80004005 nested deeper than 256 levels\n", Entries(report));
  // Starts as S_OK so that E_FAIL can come only from the writing, which keeps to the same bound.
  HRESULT written = S_OK;
  VORTestWrite(workflow, &written);
  EXPECT_EQ(E_FAIL, written);
  // Gives the levels back. The same workflow and element then read well, so the failed attempt
  // left neither a level in use nor a half-read model.
  levels.clear();
  EXPECT_EQ(S_OK, VORIWflCMMParser_var(workflow)->Read(factory.get(), root));
}
}  // namespace
