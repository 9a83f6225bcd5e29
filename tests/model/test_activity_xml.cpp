// The activity's persistence helpers on their bad paths, traversal through a
// composite activity, nesting at the XML service's bound, and a loaded
// activity freed with its last reference.

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include "DUNWeakRef.h"
#include "DUNXMLService.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMTraverseBase.h"
#include "VORWflCMMActivityBase.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostActivity.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"
#include "test_activity_doubles.h"
#include "test_flow_item_doubles.h"

namespace
{
VORIWflCMMFactory_var HostFactory()
{
  return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
}



// The host's activity with the persistence helpers in reach.
class Exposed final : public VORWflCMMHostActivity
{
  VOR_TEST_CLASS(Exposed, VORWflCMMHostActivity::MetaObject())
public:
  using VORWflCMMActivityBase::ReadImplementations;
  using VORWflCMMActivityBase::ReadSequenceFlows;
  using VORWflCMMActivityBase::WriteDataFlows;
  using VORWflCMMActivityBase::WriteSequenceFlows;
};

// A data flow whose first getter throws `thrown` (a write of it fails).
class ThrowingDataFlow final : public VORTestBoa_VORIWflCMMDataFlow
{
  VOR_TEST_CLASS(ThrowingDataFlow, VORIWflCMMDataFlow::MetaObject())
public:
  // Accepts any parent, so that adding the flow succeeds and the failure comes only when it is
  // written.
  HRESULT SetParent(DUNBaseUnknown_var&) override { return S_OK; }
  HRESULT GetFromFlowItem(VORIWflCMMFlowItem_var&) override
  {
    // Two kinds of exception, so the test can tell whether the first or the last failure is the
    // one reported.
    if (outOfMemory) throw std::bad_alloc();
    throw std::runtime_error("a data flow that fails");
  }
  bool outOfMemory = false;
};

// The host's activity refusing the children named in `refused`.
class RefusingActivity final : public VORWflCMMHostActivity
{
  VOR_TEST_CLASS(RefusingActivity, VORWflCMMHostActivity::MetaObject())
public:
  using VORWflCMMActivityBase::ReadGateways;
  // Refuses before the base class is called, so a refused item is not among the children and the
  // caller has to undo whatever it did for the item earlier.
  HRESULT AddChild(VORIWflCMMFlowItem_var& item)
  {
    DUNUnicodeString id;
    // An item without the object interface leaves the id empty, and it is refused only if the set
    // holds an empty name.
    if (VORIWflCMMObject_var object = item) object->GetId(id);
    if (refused.count(id.str())) return E_ABORT;
    return VORWflCMMHostActivity::AddChild(item);
  }
  std::set<std::string> refused;
};

// Holds a parsed text for one test. After a failed parse root stays null and hr tells why, so a
// test that depends on the parse has to check one of them.
struct Parsed
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root;
  HRESULT hr;
  explicit Parsed(const std::string& text)
  {
    hr = VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text.c_str(), document);
    if (document) document->GetDocumentElement(root);
  }
};

// Spliced into the root element's start tag, hence the leading blank. The type attributes in the
// test texts use both prefixes, which must be declared on an element around them.
const char* const kNamespaces =
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:wfcmm="x")";

// Runs `body` on a thread with a 4 MiB stack.
void OnSmallStack(const std::function<void()>& body)
{
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 4u << 20);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes;
  // the body travels through the void pointer.
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // The const is cast away only to pass through the void pointer, and run casts it back. Handing
  // over the caller's object is sound because the join below waits for the thread to end.
  ASSERT_EQ(0, pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}
}  // namespace

// Four flows are told which code their write returns. The writer has to try all of them, keep the
// elements of the two that succeed and return the first failure.
TEST(ActivityHelpers, WritingSequenceFlowsGoesOnAndAnswersTheFirstFailure)
{
  VORTestFlowScope flows(false);
  DUNVar<Exposed> a = VORTestMake<Exposed>();
  a->Initialize("A");
  // Two different failures in the middle tell the first code from the last: E_ABORT is expected,
  // and E_NOINTERFACE would mean that a later failure replaced it. The success at the end must not
  // reset the result.
  const HRESULT results[] = {S_OK, E_ABORT, E_NOINTERFACE, S_OK};
  for (HRESULT r : results)
  {
    VORIWflCMMSequenceFlow_var flow = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
    // The flow comes from the factory as an interface, so the cast reaches the double behind it,
    // where the result can be set.
    dynamic_cast<VORTestFlowBase*>(flow->GetImpl(0))->writeResult = r;
    ASSERT_EQ(S_OK, a->AddSequenceFlow(flow));
  }
  DUNIDOMDocument_var out;
  VORWflCMMXMLUtils::CreateDOMDocument(out);
  DUNIDOMElement_var top;
  out->CreateElement("FlowItem", top);
  out->AppendChild(top);
  EXPECT_EQ(E_ABORT, a->WriteSequenceFlows(out, top));
  DUNIDOMElement_var written = VORWflCMMXMLUtils::GetChildWithTagName(top, "SequenceFlows");
  ASSERT_TRUE(written);
  DUNListValDUNBaseUnknown_var nodes;
  VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(written), "SequenceFlow", nodes);
  EXPECT_EQ(2, nodes.Size()) << "the flows after a failure are written too";
}

TEST(ActivityHelpers, WritingDataFlowsGoesOnAndAnswersTheFirstFailure)
{
  DUNRegistrationScope scope;
  VORTestOfferBoa<ThrowingDataFlow, VORIWflCMMDataFlow>();
  DUNVar<Exposed> a = VORTestMake<Exposed>();
  a->Initialize("A");
  VORIWflCMMFlowItem_var self(static_cast<VORIWflCMMFlowItem*>(a.get()));
  // A good flow, one failing, one out of memory, a good one.
  for (int kind : {0, 1, 2, 0})
  {
    VORIWflCMMDataFlow_var flow;
    if (kind == 0)
    {
      flow = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
      flow->SetFromFlowItem(self);
    }
    else
    {
      DUNVar<ThrowingDataFlow> failing = VORTestMake<ThrowingDataFlow>();
      // Kind 1 throws a runtime_error and kind 2 a bad_alloc, in that order.
      failing->outOfMemory = kind == 2;
      flow = VORIWflCMMDataFlow_var(failing.get());
    }
    ASSERT_TRUE(flow);
    ASSERT_EQ(S_OK, a->AddDataFlow(flow));
  }
  DUNIDOMDocument_var out;
  VORWflCMMXMLUtils::CreateDOMDocument(out);
  DUNIDOMElement_var top;
  out->CreateElement("FlowItem", top);
  out->AppendChild(top);
  // The exception must be turned into a code inside the writer. E_FAIL stands for the
  // runtime_error, which is thrown before the bad_alloc.
  EXPECT_EQ(E_FAIL, a->WriteDataFlows(out, top)) << "the first failure, not the last";
  DUNIDOMElement_var written = VORWflCMMXMLUtils::GetChildWithTagName(top, "DataFlows");
  ASSERT_TRUE(written);
  DUNListValDUNBaseUnknown_var nodes;
  VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(written), "DataFlow", nodes);
  // Four flows were added and two threw, so a failed flow must leave no element behind.
  EXPECT_EQ(2, nodes.Size()) << "the flow after the failures is written too";
}

// ReadGateways registers a gateway with the workflow before adding it as a child. If the child is
// refused, that registration must be undone and the read must stop.
TEST(ActivityHelpers, AGatewayRefusedAsAChildLeavesTheWorkflowAgain)
{
  DUNRegistrationScope scope;
  // Offers both container interfaces for this class, so that calls made through them arrive at its
  // own AddChild.
  VORTestOfferTie<RefusingActivity, TIE_VORIWflCMMFlowItemContainer, VORIWflCMMFlowItemContainer>();
  VORTestOfferTie<RefusingActivity, TIE_VORIWflCMMEditFlowItemContainer, VORIWflCMMEditFlowItemContainer>();
  VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
  DUNVar<RefusingActivity> a = VORTestMake<RefusingActivity>();
  a->Initialize("A");
  a->refused = {"G2"};
  VORIWflCMMFlowItem_var item(static_cast<VORIWflCMMFlowItem*>(a.get()));
  // The activity is registered first, which gives the gateways read below a workflow to join. It
  // is also the "A" in the expected list.
  ASSERT_LE(0, registry->AddFlowItem(item));
  // G1 is accepted and G2 refused. G3 is there to show the stop: going on would put it in the
  // registry too.
  Parsed xml(R"(<Gateways><Gateway id="G1" name="g1"/><Gateway id="G2" name="g2"/><Gateway id="G3"/></Gateways>)");
  EXPECT_EQ(E_ABORT, a->ReadGateways(HostFactory(), xml.root)) << "AddChild's code";
  EXPECT_EQ("A G1", VORTestIds(registry->items)) << "the refused gateway left the workflow, the read stopped";
  // One removal shows that G2 was registered and then taken out. The list above would look the
  // same had it not been registered at all.
  EXPECT_EQ(1, registry->removed);
  // Starts at -1, so a getter that leaves the count unwritten cannot pass for a right answer.
  int count = -1;
  a->GetChildCount(count);
  EXPECT_EQ(1, count);
}

TEST(ActivityHelpers, ASequenceFlowThatFailsItsReadLeavesTheContainer)
{
  VORTestFlowScope flows;
  DUNVar<Exposed> a = VORTestMake<Exposed>();
  a->Initialize("A");
  VORIWflCMMFlowItem_var child = VORTestItem("VORWflCMMHostActivity", "C");
  ASSERT_EQ(S_OK, a->AddChild(child));
  // The first flow names the child and the activity itself, and both are found. The second names
  // an item that is nowhere, so its read fails after a good flow is already in place.
  Parsed xml(R"(<SequenceFlows><SequenceFlow fromFlowItemID="C" toFlowItemID="A"/>
      <SequenceFlow fromFlowItemID="nobody" toFlowItemID="C"/></SequenceFlows>)");
  EXPECT_EQ(E_FAIL, a->ReadSequenceFlows(HostFactory(), xml.root));
  int count = -1;
  a->GetSequenceFlowCount(count);
  EXPECT_EQ(1, count) << "the first stays, the failed one left again";
}

// A read that fails gives back an empty list, even when an earlier workflow in it was good. A
// workflow without a domain is refused like one with an unknown domain.
TEST(ActivityHelpers, AnUnknownImplementationDomainIsRefusedWithAnEmptyList)
{
  DUNVar<Exposed> a = VORTestMake<Exposed>();
  a->Initialize("A");
  struct Case
  {
    const char* xml;
    HRESULT expected;
    int read;
  };
  const Case cases[] = {
      {R"(<Implementations><Workflow domain="Physical" id="W1" name=""/></Implementations>)", S_OK, 1},
      {R"(<Implementations><Workflow domain="Physical" id="W1" name=""/><Workflow domain="Elsewhere" id="W2"/></Implementations>)",
       E_INVALIDARG, 0},
      {R"(<Implementations><Workflow id="W2"/></Implementations>)", E_INVALIDARG, 0},
  };
  for (const Case& c : cases)
  {
    Parsed xml(c.xml);
    DUNListValVORIWflCMMWorkflow read;
    // A null entry is put in beforehand, so the reader has to clear the list. If it only appended,
    // the first case would give 2 instead of 1 and the failing ones 1 instead of 0.
    read.Append(VORIWflCMMWorkflow_var());
    EXPECT_EQ(c.expected, a->ReadImplementations(HostFactory(), xml.root, read)) << c.xml;
    EXPECT_EQ(c.read, read.Size()) << c.xml;
  }
}

// A chain of `depth` process steps in an implementation of an activity.
std::string StepChain(int depth)
{
  std::string open, close;
  for (int i = 1; i <= depth; ++i)
  {
    open += R"(<FlowItem xsi:type="wfcmm:processStepType" id="S)" + std::to_string(i) + R"(" name="" description="">)";
    if (i < depth) open += "<Children>";
    // The new closing tags go in front, because the innermost element must close first. For depth
    // 2 the result is one end tag for S2, then the end of Children and of S1.
    close = (i < depth ? "</Children></FlowItem>" : "</FlowItem>") + close;
  }
  return std::string(R"(<FlowItem xsi:type="wfcmm:activityType" id="A" name="")") + kNamespaces +
         R"(><Implementations><Workflow domain="Physical" id="W" name=""><Children>)" + open + close +
         "</Children></Workflow></Implementations></FlowItem>";
}

// A content reference whose variable is `depth` aggregates, each the only member of the one above.
std::string AggregateChain(int depth)
{
  std::string open, close;
  for (int i = 1; i <= depth; ++i)
  {
    open += R"(<AggregateVariable name="v)" + std::to_string(i) + R"(">)";
    // The closing tags are all alike, so their order does not matter and they can simply be
    // appended.
    close += "</AggregateVariable>";
  }
  return std::string(R"(<FlowItem xsi:type="wfcmm:activityType" id="A" name="")") + kNamespaces +
         R"(><ContentReferences><ContentReference id="c" name="n" owned="true">)" + open + close +
         "</ContentReference></ContentReferences></FlowItem>";
}

// A chain that the XML service still accepts must be refused by the nested readers with a code.
// The deep part runs on a small stack, where recursion without a limit could end the process.
TEST(ActivityNesting, DeepImplementationsAndAggregatesAnswerTheNestedReadersCode)
{
  struct Case
  {
    const char* what;
    // The division in the step chain rounds down, so the text stays within the bound. Were the
    // bound 256, 126 steps would reach level 3 + 2 * 126 = 255. Aggregates take one level each and
    // reach the bound exactly.
    std::string xml, shallow;
  };
  // Levels: the activity 1, Implementations 2, Workflow 3, then two per step;
  // ContentReferences 2, ContentReference 3, then one per aggregate.
  const Case cases[] = {
      {"process steps", StepChain((DUNXMLMaxDepth - 3) / 2), StepChain(3)},
      {"aggregates", AggregateChain(DUNXMLMaxDepth - 3), AggregateChain(3)},
  };
  for (const Case& c : cases)
  {
    {
      // The control: the same form with three levels must read well, so that the failure below can
      // only come from the depth.
      Parsed shallow(c.shallow);
      VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
      VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "");
      registry->AddFlowItem(a);
      EXPECT_EQ(S_OK, VORIWflCMMParser_var(a)->Read(HostFactory(), shallow.root)) << c.what << ": a shallow chain";
    }
    OnSmallStack([&] {
      Parsed xml(c.xml);
      // The parse has to succeed first, otherwise the E_FAIL below would say nothing about the
      // readers. This ASSERT leaves only the lambda, and the thread still ends normally.
      ASSERT_EQ(S_OK, xml.hr) << c.what << ": within the XML service's bound";
      VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
      VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "");
      registry->AddFlowItem(a);
      VORWflCMMReadReport report;
      EXPECT_EQ(E_FAIL, VORIWflCMMParser_var(a)->Read(HostFactory(), xml.root)) << c.what;
      // The one item left is the activity registered above. Steps that were read before the
      // refusal must have been unregistered.
      EXPECT_EQ(1, registry->items.Size()) << c.what << ": nothing half registered";
    });
  }
}

// The text makes objects that point at each other: the sequence flow and the data flow are held by
// A and name A as their source. If such a reference back were strong, the activity would outlive
// the block.
TEST(ActivityLifetime, ALoadedActivityIsFreedWithItsLastReference)
{
  VORTestFlowScope flows;
  Parsed xml(std::string(R"(<FlowItem xsi:type="wfcmm:activityType" id="A" name="a")") + kNamespaces + R"(>
  <ParameterList><Parameter id="P" name="p"/></ParameterList>
  <Children><FlowItem xsi:type="wfcmm:activityType" id="C" name="c"><ParameterList><Parameter id="X" name="x"/></ParameterList></FlowItem></Children>
  <SequenceFlows><SequenceFlow fromFlowItemID="A" toFlowItemID="C"/></SequenceFlows>
  <DataFlows><DataFlow fromFlowItemID="A" fromParameterID="P" toFlowItemID="C" toParameterID="X"/></DataFlows>
  <Implementations><Workflow domain="Physical" id="W" name=""><Children><FlowItem xsi:type="wfcmm:processStepType" id="S" name="" description=""/></Children></Workflow></Implementations>
</FlowItem>)");
  // Declared outside the block, so they can be asked after all the strong references in it are
  // gone.
  DUNWeakVar<DUNBaseUnknown> weak, weakChild;
  {
    VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
    VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "");
    registry->AddFlowItem(a);
    ASSERT_LE(0, VORIWflCMMParser_var(a)->Read(HostFactory(), xml.root));
    DUNListValVORIWflCMMFlowItem children;
    VORIWflCMMFlowItemContainer_var(a)->GetChildren(children);
    ASSERT_EQ(1, children.Size());
    // The children list counts from 1. It holds a strong reference to the child, so it too has to
    // go out of scope before the weak ones are checked.
    weak = a.get();
    weakChild = children[1].get();
    // Must still answer here. Otherwise the empty results after the block would prove nothing
    // about when the objects were freed.
    ASSERT_TRUE(weak.Get());
  }
  EXPECT_FALSE(weak.Get()) << "no cycle keeps the activity";
  EXPECT_FALSE(weakChild.Get());
}

namespace
{
// Writes the start and finish hooks into one string, so that nesting can be read from their order,
// as in S(A)S(X)F(X)F(A).
class Recorder : public VORWflCMMTraverseBase
{
public:
  HRESULT StartVisitObject(const DUNBaseUnknown_var& object) override
  {
    hooks += "S(" + VORTestId(object) + ")";
    return S_OK;
  }
  HRESULT FinishVisitObject(const DUNBaseUnknown_var& object) override
  {
    hooks += "F(" + VORTestId(object) + ")";
    return S_OK;
  }
  // A nonzero answer lets the walk go down into any container. The composite activity's X and Y
  // are reached only because of it.
  unsigned char ShouldVisitChildren(const VORIWflCMMFlowItemContainer_var&) override { return 1; }
  std::string hooks;
};

void Join(VORIWflCMMFlowItemContainer* container, VORIWflCMMFlowItem_var from, VORIWflCMMFlowItem_var to)
{
  VORIWflCMMSequenceFlow_var flow;
  // ASSERT works here because the function returns void, but it leaves only Join. The calling test
  // goes on with the flow not added.
  ASSERT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMSequenceFlow", IID_VORIWflCMMSequenceFlow, flow.OutPtr()));
  flow->SetFromFlowItem(from);
  flow->SetToFlowItem(to);
  ASSERT_EQ(S_OK, container->AddSequenceFlow(flow));
}
}  // namespace

TEST(ActivityCallers, TraversalWalksTheInnerFlowBetweenTheActivitysHooks)
{
  VORIWflCMMWorkflow_var workflow;
  ASSERT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMWorkflowPhysical", IID_VORIWflCMMWorkflow, workflow.OutPtr()));
  VORIWflCMMObject_var(workflow)->Initialize("W");
  VORIWflCMMFlowItemContainer_var outer = workflow;
  VORIWflCMMFlowItem_var s = VORTestItem("VORWflCMMHostActivity", "S"), a = VORTestItem("VORWflCMMHostActivity", "A"),
                         t = VORTestItem("VORWflCMMHostActivity", "T"), x = VORTestItem("VORWflCMMHostActivity", "X"),
                         y = VORTestItem("VORWflCMMHostActivity", "Y");
  // X and Y are left out on purpose: they belong to the activity A and are added to it below.
  for (VORIWflCMMFlowItem_var* item : {&s, &a, &t}) ASSERT_EQ(S_OK, outer->AddChild(*item));
  outer->SetFirstChild(s);
  VORIWflCMMFlowItemContainer_var inner = a;
  ASSERT_EQ(S_OK, inner->AddChild(x));
  ASSERT_EQ(S_OK, inner->AddChild(y));
  ASSERT_EQ(S_OK, inner->SetFirstChild(x));
  Join(inner, x, y);
  Join(outer, s, a);
  Join(outer, a, t);
  // This closes a loop between A and T. The walk has to end all the same and list A once, which
  // the expected order checks.
  Join(outer, t, a);  // back to the activity

  DUNListValVORIWflCMMFlowItem incoming;
  ASSERT_EQ(S_OK, a->GetIncomingSequenceFlows(incoming));
  // Both flows into A are held by the outer workflow, not by A, and come back in the order they
  // were joined.
  EXPECT_EQ("S T", VORTestIds(incoming)) << "the flow back counts among its incoming ones";

  Recorder walker;
  DUNListValVORIWflCMMFlowItem visited;
  EXPECT_EQ(S_OK, walker.TraverseWorkFlow(workflow, &visited));
  // X and Y stand between A and T, so the inner flow is finished before the walk follows A's
  // outgoing flow.
  EXPECT_EQ("S A X Y T", VORTestIds(visited));
  // Looks only for the part around A. F(A) after F(Y) shows that the activity is closed once its
  // inner flow is done.
  EXPECT_NE(std::string::npos, walker.hooks.find("S(A)S(X)F(X)S(Y)F(Y)F(A)")) << walker.hooks;
}

// A read failing late puts back what it replaced and unregisters what it registered.
TEST(ActivityXmlFailures, AFailedReadLeavesTheActivityAsItWas)
{
  VORTestFlowScope flows;
  struct Case
  {
    const char* what;
    // Put in after the Children element, so the child C has already been read and registered when
    // the failing part is reached.
    const char* tail;
    HRESULT expected;
  };
  const Case cases[] = {
      {"an unknown data flow item", R"(<DataFlows><DataFlow fromFlowItemID="nobody" toFlowItemID="C"/></DataFlows>)",
       E_FAIL},
      {"a bad slice", R"(<DataFlows><DataFlow fromFlowItemID="C" toFlowItemID="C" toSlice="a"/></DataFlows>)",
       E_INVALIDARG},
      {"an unknown sequence flow source",
       R"(<SequenceFlows><SequenceFlow fromFlowItemID="nobody" toFlowItemID="C"/></SequenceFlows>)", E_FAIL},
      {"an unknown domain", R"(<Implementations><Workflow domain="Elsewhere" id="W"/></Implementations>)",
       E_INVALIDARG},
      {"a duplicate parameter", R"(<ParameterList><Parameter id="P" name="p"/><Parameter id="P" name="q"/></ParameterList>)",
       E_FAIL},
  };
  for (const Case& c : cases)
  {
    VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
    VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
    registry->AddFlowItem(a);
    // A parameter the texts do not mention. It has to survive even the duplicate parameter case,
    // where the failure comes while the parameter list itself is being read.
    VORIWflCMMParameter_var kept = VORTestNew<VORIWflCMMParameter>("VORWflCMMParameter");
    kept->SetName("kept");
    kept->SetId("K");
    ASSERT_EQ(S_OK, a->AddParameter(kept));
    Parsed xml(std::string(R"(<FlowItem xsi:type="wfcmm:activityType" id="A" name="a")") + kNamespaces +
               R"(><Children><FlowItem xsi:type="wfcmm:activityType" id="C" name="c"/></Children>)" + c.tail +
               "</FlowItem>");
    // A text that does not parse would make the read fail for the wrong reason, so the root is
    // checked first.
    ASSERT_TRUE(xml.root) << c.what;
    VORWflCMMReadReport report;
    EXPECT_EQ(c.expected, VORIWflCMMParser_var(a)->Read(HostFactory(), xml.root)) << c.what;
    // Only A remains. With C left in the registry the count would be 2.
    EXPECT_EQ(1, registry->items.Size()) << c.what << ": the child left the workflow again";
    DUNListValVORIWflCMMParameter parameters;
    a->GetParameters(parameters);
    ASSERT_EQ(1, parameters.Size()) << c.what;
    // The very same object must be back, not an equal copy, and the lookup below shows that it can
    // be found by id again.
    EXPECT_TRUE(parameters[1] == kept) << c.what;
    VORIWflCMMParameter_var found;
    EXPECT_EQ(S_OK, a->FindParameter(DUNUnicodeString("K"), found)) << c.what;
    int count = -1;
    VORIWflCMMFlowItemContainer_var(a)->GetChildCount(count);
    // The child must be gone from the container as well as from the registry. The two are kept
    // apart, so undoing one does not show that the other was undone.
    EXPECT_EQ(0, count) << c.what;
    VORIWflCMMFlowItemContainer_var(a)->GetSequenceFlowCount(count);
    EXPECT_EQ(0, count) << c.what;
  }
}
