// Change events: delivery along the chain of owners found through catalogue
// interfaces, identity by implementation object, exact class names, removal
// during delivery, and no work at all while nobody listens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "VOREWflCMMEventPublisher.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMAggregateVariableChangeEvent.h"
#include "VORWflCMMArrayVariableChangeEvent.h"
#include "VORWflCMMContentReferenceChangeEvent.h"
#include "VORWflCMMDigestEvent.h"
#include "VORWflCMMExpressionChangeEvent.h"
#include "VORWflCMMExtensionConfigChangeEvent.h"
#include "VORWflCMMFlowItemChangeEvent.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMGatewayChangeEvent.h"
#include "VORWflCMMLimitChangeEvent.h"
#include "VORWflCMMParameterChangeEvent.h"
#include "VORWflCMMPropertyChangeEvent.h"
#include "VORWflCMMPropertySetChangeEvent.h"
#include "VORWflCMMScalarVariableChangeEvent.h"
#include "VORWflCMMStepChangeEvent.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "VORWflCMMVariableFormulationChangeEvent.h"
#include "VORWflCMMWorkflowChangeEvent.h"
#include "VORWflCMMWorkflowEventMediator.h"

// --- test doubles ---------------------------------------------------------------

// Every operation of an interface answering a neutral result, so that a double
// overrides only what the walk uses.
#define TEST_STUB(kind, ret, name, params, args, cv) TEST_STUB_##kind(ret, name, params, args, cv)
// Picked by pasting the kind after TEST_STUB_, so an entry marked VIRTUAL becomes an override. The
// value-initialised ret() gives 0, which is S_OK for an HRESULT, and output parameters stay as the
// caller left them. A double that forgets an override therefore reports success with an empty
// result instead of failing.
#define TEST_STUB_VIRTUAL(ret, name, params, args, cv) \
  ret name params cv override                          \
  {                                                    \
    DUNIgnore args;                                    \
    return ret();                                      \
  }
// Entries of the kinds DEFAULT and DELETED expand to nothing, so the stub keeps whatever the
// interface itself declares for them. Both macros must exist, or the pasted name would be left in
// the class body and not compile.
#define TEST_STUB_DEFAULT(ret, name, params, args, cv)
#define TEST_STUB_DELETED(ret, name, params, args, cv)
// The interface supplies its operation list as DUN_OPS_ plus its name, and TEST_STUB is applied to
// each entry of that list. An operation added to the list is thus stubbed here without further
// work.
#define TEST_DEFINE_STUB(I)    \
  class Stub_##I : public I    \
  {                            \
  public:                      \
    DUN_OPS_##I(TEST_STUB)     \
  };

// Each interface stubbed here is the base of a double further down, either through the Child
// template or through the hand-written flow item and workflow nodes.
TEST_DEFINE_STUB(VORIWflCMMValue)
TEST_DEFINE_STUB(VORIWflCMMLimit)
TEST_DEFINE_STUB(VORIWflCMMExpression)
TEST_DEFINE_STUB(VORIWflCMMVariable)
TEST_DEFINE_STUB(VORIWflCMMParameter)
TEST_DEFINE_STUB(VORIWflCMMProperty)
TEST_DEFINE_STUB(VORIWflCMMPropertySet)
TEST_DEFINE_STUB(VORIWflCMMExtensionConfig)
TEST_DEFINE_STUB(VORIWflCMMAppData)
TEST_DEFINE_STUB(VORIWflCMMIString)
TEST_DEFINE_STUB(VORIWflCMMContentReference)
TEST_DEFINE_STUB(VORIWflCMMFlowItem)
TEST_DEFINE_STUB(VORIWflCMMWorkflow)

#define DUN_OPS_ITestTopFace(OP) OP(VIRTUAL, int, Ping, (), (), )
DUN_DECLARE_INTERFACE(ITestTopFace, DUNBaseUnknown)

namespace
{
// Shared by all instantiations of Node and not reset between tests, so a test that reads it must
// set it to zero first.
int g_queries = 0;  // interface queries made on the doubles below

// The parts every double shares: a class record with its interface as base (so
// that the object itself answers the interface), a counted query and a strong
// parent.
template <class Stub, class I>
class Node : public Stub
{
public:
  // The statics inside are per instantiation, so there is one class record per pair of Stub and I,
  // made on the first call. Classes derived from the same Node share it: ValueNode and the Dying
  // struct near the end both answer the record named TestNodeOfVORIWflCMMValue.
  static DUNMetaClass* MetaObject()
  {
    // Static and declared ahead of the record, so the characters passed through c_str() exist
    // before the registration call and stay valid after it.
    static const std::string name = std::string("TestNodeOf") + I::ClassName();
    static DUNMetaClass* const meta =
        fct_RetrieveMetaObject(name.c_str(), 1, I::MetaObject(), "DUNNull", "VORWflCMMInterfaces", sizeof(Node));
    return meta;
  }
  // Child and the other derived nodes do not override this, so their instances report Node's
  // record, and with it the interface that is its base.
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

  using Stub::QueryInterface;
  // The using-declaration above keeps the stub's other overloads visible, which this override
  // would otherwise hide. Calls through those overloads are counted here only if they end in this
  // one.
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    // Counted before forwarding, so a query for an interface the double does not have counts as
    // well. The cost test relies on this to see that no question was asked at all.
    ++g_queries;
    return Stub::QueryInterface(iid, out);
  }

  // A counted reference upwards, with no link back down. Null marks the end of the chain. Two
  // nodes that name each other as parent keep each other alive until one link is cleared.
  DUNBaseUnknown_var parent;
};

// Parent through the interface's GetParent.
template <class Stub, class I>
class Child final : public Node<Stub, I>
{
public:
  // Answers S_OK even when no parent is set, so a caller has to look at the pointer and not just
  // at the result code.
  HRESULT GetParent(DUNBaseUnknown_var& p) override
  {
    // The explicit this-> is required: parent lives in a base class that depends on the template
    // parameters, and an unqualified name would not be looked up there.
    p = this->parent;
    return S_OK;
  }
};

// Written out instead of using Child because this interface's GetParent is const and a flow item
// has a second way up, its workflow. The two links are set independently, so a test can give an
// item either one or both.
class FlowItemNode final : public Node<Stub_VORIWflCMMFlowItem, VORIWflCMMFlowItem>
{
public:
  using Stub_VORIWflCMMFlowItem::GetParent;
  HRESULT GetParent(DUNBaseUnknown_var& p) const override
  {
    p = parent;
    return S_OK;
  }
  // Like GetParent, this succeeds with a null pointer when no workflow was set.
  HRESULT GetWorkflow(VORIWflCMMWorkflow_var& w) const override
  {
    w = workflow;
    return S_OK;
  }
  VORIWflCMMWorkflow_var workflow;
};

// A workflow names its owner through GetParentOfWorkflow, not GetParent, which is why Child does
// not fit here either.
class WorkflowNode final : public Node<Stub_VORIWflCMMWorkflow, VORIWflCMMWorkflow>
{
public:
  HRESULT GetParentOfWorkflow(DUNBaseUnknown_var& p) override
  {
    p = parent;
    return S_OK;
  }
};

using ValueNode = Child<Stub_VORIWflCMMValue, VORIWflCMMValue>;
using VariableNode = Child<Stub_VORIWflCMMVariable, VORIWflCMMVariable>;
using ParameterNode = Child<Stub_VORIWflCMMParameter, VORIWflCMMParameter>;

// The top of a chain: no catalogue interface, one test interface served by a
// TIE adapter.
class TestTop : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  // Gives the TIE adapter of ITestTopFace something to forward to. No test calls it; the adapter
  // matters because it is a second object with its own address standing for the same TestTop.
  int Ping() { return 1; }
};

// Records what reaches it; optionally removes callbacks while being called.
class Listener : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  // The object pointers are plain and hold no reference. Tests compare them by address while their
  // own handles still keep the objects alive.
  struct Seen
  {
    // A copy of the text, so it can be read after delivery, when the event no longer exists.
    std::string className;
    DUNBaseUnknown* publisher;
    DUNBaseUnknown* source;
    int kind;
    DUNBaseUnknown* subject;
    DUNBaseUnknown* member;
    void* data;
  };

  // The call is recorded before any removal, so a listener that removes itself still shows the
  // delivery during which it did so.
  void OnEvent(DUNBaseUnknown* publisher, VORWflCMMEvent* event, void* data)
  {
    seen.push_back({event->GetClassName(), publisher, event->GetSource(), event->GetKind(), event->GetSubject(),
                    event->GetMember(), data});
    if (log) log->push_back(tag);
    // Uses the publisher handed to the callback, so the listener need not know where it was
    // registered.
    if (removeSelf) RemoveSubscriberCallbacks(publisher, this);
    // Needs removeOtherFrom to be set as well. It runs on every delivery, so a second event asks
    // for the removal of a callback that has already gone; the result is ignored.
    if (removeOther) RemoveSubscriberCallbacks(removeOtherFrom, removeOther);
  }

  std::vector<Seen> seen;
  // Borrowed from the test and shared by several listeners, so that their tags end up in one
  // sequence showing the order of calls. It has to outlive the last event fired.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  bool removeSelf = false;
  DUNBaseUnknown* removeOther = nullptr;
  DUNBaseUnknown* removeOtherFrom = nullptr;
};
}  // namespace

// Tests below register the publisher adapter for this class under the string "TestTop", so
// renaming the class means changing those strings too.
DUNImplementClass(TestTop, 1, nullptr, "DUNNull")
DUNImplementClass(Listener, 1, nullptr, "DUNNull")

namespace
{
// Runs during static initialisation, before any test body, and makes a TestTop answer ITestTopFace
// through a TIE adapter. The first test asserts the flag, and the adapter test depends on the
// entry.
const bool g_registered = [] {
  DUNFillDictionary(TestTop::MetaObject(), ITestTopFace::MetaObject(), &DUNCreateTie<TestTop, TIE_ITestTopFace>,
                    nullptr, 1);
  return true;
}();

// A new object starts with one reference, and Adopt takes that one over instead of adding another.
// Constructing the handle from the raw pointer in the usual way would leave a count that nobody
// releases.
template <class T>
DUNVar<T> Make()
{
  return DUNVar<T>::Adopt(new T);
}

// Subscribes a fresh Listener for one exact event class and returns the handle through which the
// test reads what arrived. The data pointer is passed back unchanged with each call.
template <class T>
DUNVar<Listener> Listen(T* publisher, const char* className, void* data = nullptr)
{
  DUNVar<Listener> l = Make<Listener>();
  AddCallback(publisher, l.get(), className, &Listener::OnEvent, data);
  return l;
}

// A value three levels below a top object: value, variable, parameter, top.
struct Chain
{
  // Handles are destroyed in reverse order, so top's goes first while parameter still holds the
  // object. Once value's handle goes, the chain is released from the bottom upwards.
  DUNVar<ValueNode> value = Make<ValueNode>();
  DUNVar<VariableNode> variable = Make<VariableNode>();
  DUNVar<ParameterNode> parameter = Make<ParameterNode>();
  DUNVar<TestTop> top = Make<TestTop>();
  Chain()
  {
    value->parent = variable.get();
    variable->parent = parameter.get();
    parameter->parent = top.get();
  }
};

// The source is passed a second time as the subject, so tests expect both to be the same object.
// Two separate states are filled because the event carries the old and the new value side by side.
HRESULT FireValueEvent(DUNBaseUnknown* source, int kind, DUNBaseUnknown* member, const char* before,
                       const char* after)
{
  VORWflCMMValueChangeEvent::State oldState;
  VORWflCMMValueChangeEvent::State newState;
  oldState.value = before;
  newState.value = after;
  return VORWflCMMValueChangeEvent::FireEvent(source, kind, source, member, oldState, newState);
}

// Copies the states out of a value event while it exists.
class StateProbe : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  // Reads through Cast because the typed states are not reachable from the base event class. The
  // strings are copied out, since the states last no longer than the delivery.
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    const VORWflCMMValueChangeEvent* e = VORWflCMMValueChangeEvent::Cast(event);
    ASSERT_NE(nullptr, e);
    oldValue = e->GetOldState().value.str();
    newValue = e->GetNewState().value.str();
    oldUntyped = event->GetOldState();
  }
  std::string oldValue, newValue;
  // Only compared with null afterwards. The state it pointed to has ended by then, so it must not
  // be dereferenced.
  const void* oldUntyped = nullptr;
};
}  // namespace

DUNImplementClass(StateProbe, 1, nullptr, "DUNNull")

// --- delivery -------------------------------------------------------------------

TEST(EventDelivery, SubscriberThreeLevelsAboveReceivesKindSubjectMemberAndStates)
{
  ASSERT_TRUE(g_registered);
  Chain chain;
  DUNVar<TestTop> member = Make<TestTop>();
  // Only the address matters: the listener must get back exactly this pointer.
  int data = 0;
  DUNVar<Listener> listener = Listen(chain.top.get(), VORWflCMMValueChangeEvent::ClassName(), &data);
  DUNVar<StateProbe> probe = Make<StateProbe>();
  AddCallback(chain.top.get(), probe.get(), VORWflCMMValueChangeEvent::ClassName(), &StateProbe::OnEvent, nullptr);

  EXPECT_EQ(S_OK, FireValueEvent(chain.value, VORWflCMMValueChangeEvent::KindValue, member, "1", "2"));

  ASSERT_EQ(1u, listener->seen.size());
  const Listener::Seen& s = listener->seen[0];
  EXPECT_EQ("VORWflCMMValueChangeEvent", s.className);
  EXPECT_EQ(chain.top.get(), s.publisher) << "the object the callback was registered on";
  EXPECT_EQ(chain.value.get(), s.source);
  // The event was fired with KindValue, so the literal also pins that constant's number;
  // renumbering the kinds would fail here.
  EXPECT_EQ(4, s.kind);
  EXPECT_EQ(chain.value.get(), s.subject);
  EXPECT_EQ(member.get(), s.member);
  EXPECT_EQ(&data, s.data);
  EXPECT_EQ("1", probe->oldValue);
  EXPECT_EQ("2", probe->newValue);
  EXPECT_NE(nullptr, probe->oldUntyped);
}

TEST(EventDelivery, SourceFirstThenEachObjectAboveNearestFirst)
{
  Chain chain;
  std::vector<std::string> log;
  std::vector<DUNVar<Listener>> listeners;
  // Registered top first, to show that the order is the chain's, not the registrations'.
  const std::vector<std::pair<DUNBaseUnknown*, std::string>> at = {
      {chain.top.get(), "top"}, {chain.variable.get(), "variable"}, {chain.value.get(), "value"},
      {chain.parameter.get(), "parameter"}};
  for (const auto& [object, tag] : at)
  {
    listeners.push_back(Listen(object, VORWflCMMValueChangeEvent::ClassName()));
    listeners.back()->log = &log;
    listeners.back()->tag = tag;
  }
  FireValueEvent(chain.value, 1, nullptr, "", "");
  // Listeners were registered as top, variable, value, parameter. An implementation that called
  // them in that order would log "top" first, so this sequence can come only from walking the
  // parents.
  EXPECT_EQ((std::vector<std::string>{"value", "variable", "parameter", "top"}), log);
  log.clear();
  FireValueEvent(chain.parameter, 1, nullptr, "", "");
  EXPECT_EQ((std::vector<std::string>{"parameter", "top"}), log) << "nothing below the source hears it";
}

// The double answers just the one interface I, so the parent can be reached only if the walk knows
// to ask for that interface. A limit event serves for all kinds of source because the way up
// depends on the object, not on the event's class.
template <class Stub, class I>
void ExpectParentFoundThrough()
{
  SCOPED_TRACE(I::ClassName());
  DUNVar<Child<Stub, I>> node = Make<Child<Stub, I>>();
  DUNVar<TestTop> top = Make<TestTop>();
  node->parent = top.get();
  DUNVar<Listener> listener = Listen(top.get(), VORWflCMMLimitChangeEvent::ClassName());
  VORWflCMMLimitChangeEvent::State none;
  EXPECT_EQ(S_OK, VORWflCMMLimitChangeEvent::FireEvent(node.get(), 1, node.get(), nullptr, none, none));
  EXPECT_EQ(1u, listener->seen.size());
}

TEST(EventDelivery, ParentFoundThroughEachOwnedKindOfObject)
{
  // Flow items and workflows are absent from this list because their owners are found through
  // other methods; the next test covers them.
  ExpectParentFoundThrough<Stub_VORIWflCMMValue, VORIWflCMMValue>();
  ExpectParentFoundThrough<Stub_VORIWflCMMLimit, VORIWflCMMLimit>();
  ExpectParentFoundThrough<Stub_VORIWflCMMExpression, VORIWflCMMExpression>();
  ExpectParentFoundThrough<Stub_VORIWflCMMVariable, VORIWflCMMVariable>();
  ExpectParentFoundThrough<Stub_VORIWflCMMParameter, VORIWflCMMParameter>();
  ExpectParentFoundThrough<Stub_VORIWflCMMProperty, VORIWflCMMProperty>();
  ExpectParentFoundThrough<Stub_VORIWflCMMPropertySet, VORIWflCMMPropertySet>();
  ExpectParentFoundThrough<Stub_VORIWflCMMExtensionConfig, VORIWflCMMExtensionConfig>();
  ExpectParentFoundThrough<Stub_VORIWflCMMAppData, VORIWflCMMAppData>();
  ExpectParentFoundThrough<Stub_VORIWflCMMIString, VORIWflCMMIString>();
  ExpectParentFoundThrough<Stub_VORIWflCMMContentReference, VORIWflCMMContentReference>();
}

TEST(EventDelivery, FlowItemGoesToItsContainerElseToItsWorkflowAndWorkflowToItsParent)
{
  // step inside a container item; the container sits directly in a workflow,
  // whose parent is the top.
  DUNVar<FlowItemNode> step = Make<FlowItemNode>();
  DUNVar<FlowItemNode> container = Make<FlowItemNode>();
  DUNVar<WorkflowNode> workflow = Make<WorkflowNode>();
  DUNVar<TestTop> top = Make<TestTop>();
  step->parent = container.get();
  step->workflow = workflow.get();
  // The container's parent stays null, so its GetParent succeeds with nothing and the walk has to
  // fall back to GetWorkflow. The step has both links, which shows which one wins.
  container->workflow = workflow.get();
  workflow->parent = top.get();
  std::vector<std::string> log;
  std::vector<DUNVar<Listener>> listeners;
  for (const auto& [object, tag] : std::vector<std::pair<DUNBaseUnknown*, std::string>>{
           {container.get(), "container"}, {workflow.get(), "workflow"}, {top.get(), "top"}})
  {
    listeners.push_back(Listen(object, VORWflCMMStepChangeEvent::ClassName()));
    listeners.back()->log = &log;
    listeners.back()->tag = tag;
  }
  VORWflCMMStepChangeEvent::State none;
  VORWflCMMStepChangeEvent::FireEvent(step.get(), VORWflCMMStepChangeEvent::KindName, step.get(), nullptr, none,
                                      none);
  // Had the step's own workflow been taken first, the log would read "workflow", "top" and the
  // container would have missed the event.
  EXPECT_EQ((std::vector<std::string>{"container", "workflow", "top"}), log)
      << "the container first, not the step's own workflow";
}

TEST(EventDelivery, EachObjectOnceAlongACycle)
{
  DUNVar<ValueNode> a = Make<ValueNode>();
  DUNVar<ValueNode> b = Make<ValueNode>();
  a->parent = b.get();
  b->parent = a.get();
  DUNVar<Listener> onA = Listen(a.get(), VORWflCMMValueChangeEvent::ClassName());
  DUNVar<Listener> onB = Listen(b.get(), VORWflCMMValueChangeEvent::ClassName());
  // From a the walk goes to b, whose parent is a again. It has to notice the repeat: without that
  // it would call both listeners again or not return.
  EXPECT_EQ(S_OK, FireValueEvent(a, 1, nullptr, "", ""));
  EXPECT_EQ(1u, onA->seen.size());
  EXPECT_EQ(1u, onB->seen.size());
  b->parent = nullptr;  // break the cycle so both can go
}

TEST(EventDelivery, ALongChainEnds)
{
  std::vector<DUNVar<ValueNode>> nodes;
  for (int i = 0; i < 200; ++i)
  {
    nodes.push_back(Make<ValueNode>());
    // Node 0 is the bottom and node 199 the top. Each node holds the next one up, in addition to
    // the reference kept by the vector.
    if (i > 0) nodes[static_cast<size_t>(i - 1)]->parent = nodes.back().get();
  }
  // Ten levels above the source. The test checks that the walk returns and reaches this far; it
  // makes no statement about how far beyond it goes.
  DUNVar<Listener> near = Listen(nodes[10].get(), VORWflCMMValueChangeEvent::ClassName());
  EXPECT_EQ(S_OK, FireValueEvent(nodes[0], 1, nullptr, "", ""));
  EXPECT_EQ(1u, near->seen.size());
  // Released from the bottom up, so no destructor recursion either.
  for (auto& n : nodes) n = nullptr;
}

// --- identity and names ----------------------------------------------------------

TEST(EventSubscription, ThroughAnAdapterOrThePublisherIsTheSameSubscription)
{
  Chain chain;
  ITestTopFace_var face = chain.top.get();
  ASSERT_TRUE(face);
  // Guards the premise of the test: if the adapter had the same address as its object, subscribing
  // through it would prove nothing about identity.
  ASSERT_NE(static_cast<DUNBaseUnknown*>(face.get()), static_cast<DUNBaseUnknown*>(chain.top.get()));
  DUNVar<Listener> listener = Listen(face.get(), VORWflCMMValueChangeEvent::ClassName());

  FireValueEvent(chain.value, 1, nullptr, "", "");
  ASSERT_EQ(1u, listener->seen.size());
  EXPECT_EQ(chain.top.get(), listener->seen[0].publisher) << "callbacks see the implementation object";

  DUNRegistrationScope scope;
  DUNFillDictionary(VOREWflCMMEventPublisher::MetaObject(), VORIWflCMMEventPublisher::MetaObject(), "TestTop",
                    &CreateTIEVORIWflCMMEventPublisherVOREWflCMMEventPublisher, nullptr);
  // The publisher adapter is registered and created after the subscription was made through the
  // other adapter. It can report that subscription only if both lead to the same implementation
  // object.
  VORIWflCMMEventPublisher_var publisher = chain.top.get();
  ASSERT_TRUE(publisher);
  EXPECT_EQ(chain.top.get(), publisher->GetImpl(0));
  DUNBaseUnknown_var published;
  EXPECT_EQ(S_OK, publisher->GetPublishingObject(published));
  EXPECT_EQ(chain.top.get(), published.get());
  // Starts at the opposite of the expected answer, and is still 1 when the second question expects
  // 0, so a call that left it untouched would fail either check.
  boolean any = 0;
  EXPECT_EQ(S_OK, publisher->HasSubscribers(any));
  EXPECT_EQ(1, any);

  // Subscribed through one adapter and removed through another. The 1 is the number of callbacks
  // taken off.
  EXPECT_EQ(1, RemoveSubscriberCallbacks(publisher, listener.get())) << "removed through the publisher";
  FireValueEvent(chain.value, 1, nullptr, "", "");
  EXPECT_EQ(1u, listener->seen.size());
  EXPECT_EQ(S_OK, publisher->HasSubscribers(any));
  EXPECT_EQ(0, any);
}

TEST(EventSubscription, ExactClassNamesOnly)
{
  Chain chain;
  DUNVar<Listener> onVariable = Listen(chain.top.get(), VORWflCMMVariableChangeEvent::ClassName());
  DUNVar<Listener> onBase = Listen(chain.top.get(), VORWflCMMEvent::ClassName());
  VORWflCMMScalarVariableChangeEvent::State s;
  // Fired at the variable, two levels below the top, with the same empty state as old and new,
  // since only the class name is under test.
  VORWflCMMScalarVariableChangeEvent::FireEvent(chain.variable.get(), 1, chain.variable.get(), nullptr, s, s);
  EXPECT_TRUE(onVariable->seen.empty()) << "a scalar-variable event is not a variable event";
  EXPECT_TRUE(onBase->seen.empty()) << "nor does the base name catch everything";
  VORWflCMMVariableChangeEvent::State v;
  // The counter-check: the same listener, source and path do deliver once the name matches, so the
  // silence before was due to the name alone.
  VORWflCMMVariableChangeEvent::FireEvent(chain.variable.get(), 1, chain.variable.get(), nullptr, v, v);
  EXPECT_EQ(1u, onVariable->seen.size());
}

TEST(EventSubscription, ClassNamesAreTheClassesNames)
{
  const std::vector<std::pair<const char*, const char*>> names = {
      {VORWflCMMWorkflowChangeEvent::ClassName(), "VORWflCMMWorkflowChangeEvent"},
      {VORWflCMMFlowItemChangeEvent::ClassName(), "VORWflCMMFlowItemChangeEvent"},
      {VORWflCMMFlowItemContainerChangeEvent::ClassName(), "VORWflCMMFlowItemContainerChangeEvent"},
      {VORWflCMMActivityChangeEvent::ClassName(), "VORWflCMMActivityChangeEvent"},
      {VORWflCMMStepChangeEvent::ClassName(), "VORWflCMMStepChangeEvent"},
      {VORWflCMMGatewayChangeEvent::ClassName(), "VORWflCMMGatewayChangeEvent"},
      {VORWflCMMExpressionChangeEvent::ClassName(), "VORWflCMMExpressionChangeEvent"},
      {VORWflCMMParameterChangeEvent::ClassName(), "VORWflCMMParameterChangeEvent"},
      {VORWflCMMPropertyChangeEvent::ClassName(), "VORWflCMMPropertyChangeEvent"},
      {VORWflCMMPropertySetChangeEvent::ClassName(), "VORWflCMMPropertySetChangeEvent"},
      {VORWflCMMVariableChangeEvent::ClassName(), "VORWflCMMVariableChangeEvent"},
      {VORWflCMMScalarVariableChangeEvent::ClassName(), "VORWflCMMScalarVariableChangeEvent"},
      {VORWflCMMArrayVariableChangeEvent::ClassName(), "VORWflCMMArrayVariableChangeEvent"},
      {VORWflCMMAggregateVariableChangeEvent::ClassName(), "VORWflCMMAggregateVariableChangeEvent"},
      {VORWflCMMValueChangeEvent::ClassName(), "VORWflCMMValueChangeEvent"},
      {VORWflCMMLimitChangeEvent::ClassName(), "VORWflCMMLimitChangeEvent"},
      {VORWflCMMVariableFormulationChangeEvent::ClassName(), "VORWflCMMVariableFormulationChangeEvent"},
      {VORWflCMMExtensionConfigChangeEvent::ClassName(), "VORWflCMMExtensionConfigChangeEvent"},
      {VORWflCMMContentReferenceChangeEvent::ClassName(), "VORWflCMMContentReferenceChangeEvent"},
      {VORWflCMMDigestEvent::ClassName(), "VORWflCMMDigestEvent"},
  };
  // Compares the text, not the pointers. Subscribers match on these strings, so a change to one
  // would silently cut off listeners that use the old spelling.
  for (const auto& [actual, expected] : names) EXPECT_STREQ(expected, actual);
}

TEST(EventSubscription, CastAnswersOnlyTheEventsOwnClass)
{
  Chain chain;
  struct Caster : DUNBaseUnknown
  {
    void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* e, void*)
    {
      asValue = VORWflCMMValueChangeEvent::Cast(e) != nullptr;
      asLimit = VORWflCMMLimitChangeEvent::Cast(e) != nullptr;
    }
    // Each flag starts at the opposite of what the test expects, so a callback that did not run
    // would fail both checks.
    bool asValue = false, asLimit = true;
  };
  DUNVar<Caster> caster = DUNVar<Caster>::Adopt(new Caster);
  AddCallback(chain.top.get(), caster.get(), VORWflCMMValueChangeEvent::ClassName(), &Caster::OnEvent, nullptr);
  FireValueEvent(chain.value, 1, nullptr, "", "");
  EXPECT_TRUE(caster->asValue);
  EXPECT_FALSE(caster->asLimit);
  EXPECT_EQ(nullptr, VORWflCMMValueChangeEvent::Cast(nullptr));
}

// --- removal ----------------------------------------------------------------------

TEST(EventSubscription, RemovalStopsDeliveryAlsoFromInsideACallback)
{
  Chain chain;
  DUNVar<Listener> onTop = Listen(chain.top.get(), VORWflCMMValueChangeEvent::ClassName());
  DUNVar<Listener> onVariable = Listen(chain.variable.get(), VORWflCMMValueChangeEvent::ClassName());
  DUNVar<Listener> selfRemoving = Listen(chain.top.get(), VORWflCMMValueChangeEvent::ClassName());
  selfRemoving->removeSelf = true;
  // The variable's listener takes the top's listener off before the walk gets there.
  onVariable->removeOther = onTop.get();
  // The variable lies below the top, so its listener runs first. In the first event it records the
  // call and removes onTop; at the top only selfRemoving is then left, and it records once and
  // leaves.
  onVariable->removeOtherFrom = chain.top.get();

  FireValueEvent(chain.value, 1, nullptr, "", "");
  EXPECT_EQ(1u, onVariable->seen.size());
  EXPECT_TRUE(onTop->seen.empty()) << "removed from inside an earlier callback";
  EXPECT_EQ(1u, selfRemoving->seen.size());

  FireValueEvent(chain.value, 1, nullptr, "", "");
  EXPECT_EQ(2u, onVariable->seen.size());
  EXPECT_EQ(1u, selfRemoving->seen.size()) << "it removed itself";

  // Takes off the last callback of this test. The check below covers the whole process, so it also
  // fails if a different test left one registered.
  EXPECT_EQ(1, RemoveSubscriberCallbacks(chain.variable.get(), onVariable.get()));
  FireValueEvent(chain.value, 1, nullptr, "", "");
  EXPECT_EQ(2u, onVariable->seen.size());
  EXPECT_FALSE(DUNHasAnyCallback());
}

// --- cost ---------------------------------------------------------------------------

TEST(EventCost, NobodyListeningMeansNoWalk)
{
  Chain chain;
  EXPECT_FALSE(VORWflCMMEvent::HasSubscribers());
  // Reset after the chain is built, so that only queries made by firing are counted.
  g_queries = 0;
  EXPECT_EQ(S_OK, FireValueEvent(chain.value, 1, nullptr, "", ""));
  EXPECT_EQ(0, g_queries) << "no interface was asked for";

  // A callback anywhere in the process makes firing walk.
  DUNVar<TestTop> elsewhere = Make<TestTop>();
  DUNVar<Listener> listener = Listen(elsewhere.get(), VORWflCMMValueChangeEvent::ClassName());
  EXPECT_TRUE(VORWflCMMEvent::HasSubscribers());
  // The listener sits on an object outside this chain, so the walk asks for interfaces all the way
  // up and still delivers nothing. The shortcut depends on whether anyone listens at all, not on
  // who does.
  FireValueEvent(chain.value, 1, nullptr, "", "");
  EXPECT_LT(0, g_queries);
  EXPECT_TRUE(listener->seen.empty());
}

TEST(EventCost, NullSourceAndAnObjectFiringFromItsLastRelease)
{
  DUNVar<TestTop> top = Make<TestTop>();
  DUNVar<Listener> listener = Listen(top.get(), VORWflCMMValueChangeEvent::ClassName());
  VORWflCMMValueChangeEvent::State none;
  // A listener is registered at this point, so the call cannot leave early for lack of subscribers
  // and has to deal with the null source itself.
  EXPECT_EQ(S_OK, VORWflCMMValueChangeEvent::FireEvent(nullptr, 1, nullptr, nullptr, none, none));

  // Derives from Node directly because Child is final. It has a parent with a listener, so a walk
  // that did start would find someone to call.
  struct Dying final : Node<Stub_VORIWflCMMValue, VORIWflCMMValue>
  {
    // In the destructor body the object is still a Dying and its parent is still set, but its
    // count has already reached zero. Taking and dropping a reference during the event would bring
    // it to zero a second time and destroy it again.
    ~Dying() override { FireValueEvent(this, 1, nullptr, "", ""); }
    HRESULT GetParent(DUNBaseUnknown_var& p) override
    {
      p = parent;
      return S_OK;
    }
  };
  // A raw pointer, so that the explicit Release below is the last one and no handle releases the
  // object afterwards.
  Dying* dying = new Dying;
  dying->parent = top.get();
  dying->Release();  // must neither crash nor be destroyed twice
  EXPECT_TRUE(listener->seen.empty());
}

// --- the formulation form, the mediator ------------------------------------------------

TEST(EventForms, FormulationEventCarriesTheAttributeAsKind)
{
  Chain chain;
  struct Probe : DUNBaseUnknown
  {
    // Takes the derived event type directly, without a Cast. The class name given to AddCallback
    // must therefore be that of this same class.
    void OnEvent(DUNBaseUnknown*, VORWflCMMVariableFormulationChangeEvent* e, void*)
    {
      attribute = e->GetAttribute();
      member = e->GetMember();
      before = e->GetOldState().value.str();
      after = e->GetNewState().value.str();
    }
    VORIWflCMMVariableFormulation::Attribute attribute = VORIWflCMMVariableFormulation::AttributeNone;
    // A non-null marker that is never dereferenced. The test expects null, so it can tell a member
    // reported as null from a callback that never ran.
    DUNBaseUnknown* member = reinterpret_cast<DUNBaseUnknown*>(1);
    std::string before, after;
  };
  DUNVar<Probe> probe = DUNVar<Probe>::Adopt(new Probe);
  AddCallback(chain.top.get(), probe.get(), VORWflCMMVariableFormulationChangeEvent::ClassName(), &Probe::OnEvent,
              nullptr);
  VORWflCMMVariableFormulationChangeEvent::State before, after;
  before.value = "1.5";
  EXPECT_EQ(S_OK, VORWflCMMVariableFormulationChangeEvent::FireEvent(
                      chain.variable.get(), VORIWflCMMVariableFormulation::AttributeTarget, chain.variable.get(),
                      before, after));
  // This FireEvent takes an attribute where the others take a kind, and has no member argument,
  // hence the null member below. The untouched after state reads as an empty string.
  EXPECT_EQ(VORIWflCMMVariableFormulation::AttributeTarget, probe->attribute);
  EXPECT_EQ(nullptr, probe->member);
  EXPECT_EQ("1.5", probe->before);
  EXPECT_EQ("", probe->after);
}

TEST(EventForms, MediatorRelaysToItsPublisherWithoutHoldingIt)
{
  DUNRegistrationScope scope;
  DUNFillDictionary(VOREWflCMMEventPublisher::MetaObject(), VORIWflCMMEventPublisher::MetaObject(), "TestTop",
                    &CreateTIEVORIWflCMMEventPublisherVOREWflCMMEventPublisher, nullptr);
  DUNVar<TestTop> top = Make<TestTop>();
  // Has a top of its own, so the separate object above is not on the path of its events and can
  // hear them only through the mediator.
  Chain chain;
  VORWflCMMWorkflowEventMediator mediator;
  EXPECT_EQ(nullptr, mediator.GetEventPublisher());
  {
    VORIWflCMMEventPublisher_var publisher = top.get();
    ASSERT_TRUE(publisher);
    // Read while the publisher handle exists and compared before it goes, so that the handle's own
    // reference cancels out of the comparison.
    const ULONG refs = top->GetRefCount();
    EXPECT_EQ(S_OK, mediator.SetEventPublisher(publisher));
    EXPECT_EQ(refs, top->GetRefCount()) << "non-owning";
  }
  DUNVar<Listener> onTop = Listen(top.get(), VORWflCMMValueChangeEvent::ClassName());
  DUNVar<Listener> onValue = Listen(chain.value.get(), VORWflCMMValueChangeEvent::ClassName());

  // An event of an object that is not below the top: the mediator hands it over.
  struct Capture : DUNBaseUnknown
  {
    // Relays from inside the callback because the event exists only while it is being delivered.
    void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* e, void*) { relayed = mediator->Relay(e); }
    VORWflCMMEventMediator* mediator = nullptr;
    // Starts as a failure, so S_OK later proves that the relay took place.
    HRESULT relayed = E_FAIL;
  };
  DUNVar<Capture> capture = DUNVar<Capture>::Adopt(new Capture);
  capture->mediator = &mediator;
  AddCallback(chain.value.get(), capture.get(), VORWflCMMValueChangeEvent::ClassName(), &Capture::OnEvent, nullptr);
  FireValueEvent(chain.value, 1, nullptr, "", "");
  EXPECT_EQ(S_OK, capture->relayed);
  ASSERT_EQ(1u, onTop->seen.size());
  EXPECT_EQ(top.get(), onTop->seen[0].publisher);
  EXPECT_EQ(chain.value.get(), onTop->seen[0].source);
  // If Relay walked up from the source again, the value's listener would be called a second time.
  EXPECT_EQ(1u, onValue->seen.size()) << "Relay does not walk: the source hears it once";

  EXPECT_EQ(S_OK, mediator.SetEventPublisher(nullptr));
  // No publisher is set either at this point, so the result shows that a null event is reported
  // ahead of a missing publisher.
  EXPECT_EQ(E_INVALIDARG, mediator.Relay(nullptr));
  FireValueEvent(chain.value, 1, nullptr, "", "");
  // With a real event but no publisher, relaying is not an error: S_FALSE says that nothing was
  // passed on, and the top's count stays at 1.
  EXPECT_EQ(S_FALSE, capture->relayed);
  EXPECT_EQ(1u, onTop->seen.size());
}
