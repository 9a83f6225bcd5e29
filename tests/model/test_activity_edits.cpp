// Every edit of the activity base: its event when the process is open, a
// refusal with nothing changed when it is locked; the hook a removed
// parameter holding a product-data value calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "VORIWflCMMActivity.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMPLMObjectValue.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMActivityBase.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMHostActivity.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "test_activity_doubles.h"
#include "test_flow_item_doubles.h"

namespace
{
using Event = VORWflCMMActivityChangeEvent;

// Records kind, source, member and both states of each activity event.
class MemberLog final : public DUNBaseUnknown
{
public:
  // Both pointers are raw and hold no reference, so a record may be read only while the fixture's
  // objects live. The two states are held by value and can be read after the event itself is gone.
  struct Seen
  {
    int kind;
    DUNBaseUnknown* source;
    DUNBaseUnknown* member;
    Event::State before, after;
  };
  // Subscribes to activity change events from one publisher. Edits made before this call are not
  // logged, so the tests call it once the fixture is built.
  void Listen(DUNBaseUnknown* publisher)
  {
    AddCallback(publisher, this, Event::ClassName(), &MemberLog::OnEvent, nullptr);
  }
  std::vector<Seen> seen;

private:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    // Cast gives null for an event of another class, and such an event is dropped here, so an
    // empty log means no activity event rather than no event at all.
    if (const Event* e = Event::Cast(event))
      seen.push_back({e->GetKind(), e->GetSource(), e->GetMember(), e->GetOldState(), e->GetNewState()});
  }
};

// Goes from an interface to the implementation behind it. The object must not be null, and the
// result is null when the implementation is no activity base.
VORWflCMMActivityBase* Base(DUNBaseUnknown* object) { return dynamic_cast<VORWflCMMActivityBase*>(object->GetImpl(0)); }
// Two interfaces of one object may have different addresses, so the tests compare implementations
// instead. Null stays null, which lets an event without a member pass through.
DUNBaseUnknown* Impl(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

// Makes a parameter that no activity holds yet, so the name and the id are set here without any
// check against neighbours.
VORIWflCMMParameter_var Parameter(const char* name, const char* id)
{
  VORIWflCMMParameter_var p = VORTestNew<VORIWflCMMParameter>("VORWflCMMParameter");
  p->SetName(name);
  p->SetId(id);
  return p;
}

// What an activity holds, as text, to compare before and after a refusal.
std::string Snapshot(VORWflCMMActivityBase* a)
{
  // For a fresh fixture the text reads "p:p/p1/ sf:1 df:1 impl:1 active cr:1 ac - k=v first".
  // Parameters are spelled out, while flows, implementations and references are only counted, so
  // swapping one flow for another would not show.
  std::string s;
  DUNListValVORIWflCMMParameter parameters;
  a->GetParameters(parameters);
  for (const VORIWflCMMParameter_var& p : parameters)
  {
    DUNUnicodeString name, id, description;
    p->GetName(name);
    p->GetId(id);
    p->GetDescription(description);
    s += "p:" + name.str() + "/" + id.str() + "/" + description.str() + " ";
  }
  int count = 0;
  a->GetSequenceFlowCount(count);
  s += "sf:" + std::to_string(count) + " ";
  a->GetDataFlowCount(count);
  s += "df:" + std::to_string(count) + " ";
  DUNListValVORIWflCMMWorkflow implementations;
  a->GetImplementations(implementations);
  s += "impl:" + std::to_string(implementations.Size()) + " ";
  VORIWflCMMWorkflow_var active;
  a->GetActiveImplementation(active);
  // Only the presence of an active implementation is noted, not which one it is. The edit table
  // clears it, so presence is enough to see that change.
  s += active ? "active " : "- ";
  DUNListValVORIWflCMMContentReference references;
  a->GetContentReferences(references);
  s += "cr:" + std::to_string(references.Size()) + " ";
  VORIWflCMMPropertySet_var config;
  a->GetActivityConfig(config);
  s += config ? "ac " : "- ";
  a->GetExecutionConfig(config);
  s += config ? "ec " : "- ";
  DUNUnicodeString value;
  // An attribute that is not there gives "-", so setting "k" from v to w and removing it both
  // change the text.
  s += a->GetAttribute("k", value) == S_OK ? "k=" + value.str() + " " : "- ";
  VORIWflCMMFlowItem_var first;
  a->GetFirstChild(first);
  s += first ? "first" : "-";
  return s;
}

// An activity in a process, holding one of everything, and a spare of each.
struct Fixture
{
  // Members are built in the order of declaration and destroyed in reverse. The three scopes come
  // first so that they are in place when the items and flows below are created, and still there
  // when those are released.
  VORTestFlowScope flows;
  VORTestDataFlowScope dataFlows;
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model{VORTestMake<VORTestProcess>(0)};
  VORIWflCMMFlowItem_var item = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMFlowItem_var child = VORTestItem("VORWflCMMHostActivity", "C");
  // A plain pointer into the object that item holds: it owns nothing and is valid as long as item
  // keeps its reference. The constructor fills it.
  VORWflCMMActivityBase* a = nullptr;
  VORIWflCMMParameter_var p = Parameter("p", "p1"), spareParameter = Parameter("q", "p2");
  VORIWflCMMSequenceFlow_var flow = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow"),
                             spareFlow = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  VORIWflCMMDataFlow_var data = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow"),
                         spareData = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
  VORIWflCMMWorkflow_var implementation{VORTestMake<VORTestWorkflow>(VORIWflCMMWorkflow::DomainPhysical).get()},
      spareImplementation{VORTestMake<VORTestWorkflow>(VORIWflCMMWorkflow::DomainPhysical).get()};
  VORIWflCMMContentReference_var reference = VORTestNew<VORIWflCMMContentReference>("VORWflCMMContentReference"),
                                 spareReference =
                                     VORTestNew<VORIWflCMMContentReference>("VORWflCMMContentReference");
  // The member none stays null for the fixture's whole life, and the SetActivityConfig row passes
  // it to clear the config. The member config is created in the constructor body.
  VORIWflCMMPropertySet_var config, none;
  VORIWflCMMWorkflow_var noWorkflow;

  Fixture()
  {
    // The activity joins the workflow before anything is added to it. That link is how a lock set
    // on model.process reaches the edits under test.
    VORIWflCMMWorkflow_var owning(model.workflow.get());
    EXPECT_LE(0, item->SetWorkflow(owning));
    a = Base(item);
    VORIWflCMMFlowItemContainer_var container = item;
    // The child has to be in the container before it is made the first child at the end of this
    // constructor.
    EXPECT_EQ(S_OK, container->AddChild(child));
    EXPECT_EQ(S_OK, a->AddParameter(p));
    EXPECT_EQ(S_OK, a->AddSequenceFlow(flow));
    EXPECT_EQ(S_OK, a->AddDataFlow(data));
    EXPECT_EQ(S_OK, a->AddImplementation(implementation));
    // Making the only implementation the active one matters to the RemoveImplementation row: the
    // removal must then clear the active one as well, which gives a second event.
    EXPECT_EQ(S_OK, a->SetActiveImplementation(implementation));
    EXPECT_EQ(S_OK, a->AddContentReference(reference));
    // The key "k" is the one Snapshot reads and the two attribute rows change, so the three places
    // must keep the same key.
    EXPECT_EQ(S_OK, a->SetAttribute("k", "v"));
    config = VORTestNew<VORIWflCMMPropertySet>("VORWflCMMPropertySet");
    EXPECT_TRUE(config);
    EXPECT_EQ(S_OK, a->SetActivityConfig(config));
    EXPECT_EQ(S_OK, a->SetFirstChild(child));
  }
};

// One row of the table that both tests below run. The functions get the fixture as an argument and
// capture nothing, so one static table serves a new fixture for every run.
struct Edit
{
  const char* name;
  std::function<HRESULT(Fixture&)> run;
  // With 0 the open test demands an empty log. Any other value must be the kind of the last event
  // logged.
  int kind;  // 0: no activity event
  // The member the event names (null: none), from the fixture.
  std::function<DUNBaseUnknown*(Fixture&)> member;
};

// Built on the first call and then shared. A row added here is checked twice, once open and once
// locked, so it must change something Snapshot shows and must be refused with E_ABORT under a
// lock.
const std::vector<Edit>& Edits()
{
  static const std::vector<Edit> edits = {
      {"AddParameter", [](Fixture& f) { return f.a->AddParameter(f.spareParameter); }, Event::KindParameterAdded,
       [](Fixture& f) { return Impl(f.spareParameter); }},
      {"RemoveParameter", [](Fixture& f) { return f.a->RemoveParameter(f.p); }, Event::KindParameterRemoved,
       [](Fixture& f) { return Impl(f.p); }},
      {"SetParameters",
       [](Fixture& f) {
         // One parameter takes the place of another, so the list has size 1 before and after.
         // Comparing sizes cannot show this edit, which is why the open test also compares the
         // first element for this kind.
         DUNListValVORIWflCMMParameter list;
         list.Append(f.spareParameter);
         return f.a->SetParameters(list);
       },
       Event::KindParameters, nullptr},
      {"AddSequenceFlow", [](Fixture& f) { return f.a->AddSequenceFlow(f.spareFlow); }, 0, nullptr},
      {"RemoveSequenceFlow", [](Fixture& f) { return f.a->RemoveSequenceFlow(f.flow); }, 0, nullptr},
      {"SetSequenceFlows",
       [](Fixture& f) { return f.a->SetSequenceFlows(DUNListValVORIWflCMMSequenceFlow()); }, 0, nullptr},
      {"AddDataFlow", [](Fixture& f) { return f.a->AddDataFlow(f.spareData); }, Event::KindDataFlowAdded,
       [](Fixture& f) { return Impl(f.spareData); }},
      {"RemoveDataFlow", [](Fixture& f) { return f.a->RemoveDataFlow(f.data); }, Event::KindDataFlowRemoved,
       [](Fixture& f) { return Impl(f.data); }},
      {"SetDataFlows", [](Fixture& f) { return f.a->SetDataFlows(DUNListValVORIWflCMMDataFlow()); },
       Event::KindDataFlows, nullptr},
      {"SetActivityConfig", [](Fixture& f) { return f.a->SetActivityConfig(f.none); }, Event::KindActivityConfig,
       nullptr},
      {"SetExecutionConfig", [](Fixture& f) { return f.a->SetExecutionConfig(f.config); },
       Event::KindExecutionConfig, nullptr},
      {"AddImplementation", [](Fixture& f) { return f.a->AddImplementation(f.spareImplementation); },
       Event::KindImplementationAdded, [](Fixture& f) { return Impl(f.spareImplementation); }},
      {"SetActiveImplementation", [](Fixture& f) { return f.a->SetActiveImplementation(f.noWorkflow); },
       Event::KindActiveImplementation, nullptr},
      {"RemoveImplementation", [](Fixture& f) { return f.a->RemoveImplementation(f.implementation); },
       Event::KindImplementationRemoved, [](Fixture& f) { return Impl(f.implementation); }},
      {"SetImplementations",
       [](Fixture& f) { return f.a->SetImplementations(DUNListValVORIWflCMMWorkflow()); },
       Event::KindImplementations, nullptr},
      {"AddContentReference", [](Fixture& f) { return f.a->AddContentReference(f.spareReference); },
       Event::KindContentReferenceAdded, [](Fixture& f) { return Impl(f.spareReference); }},
      {"RemoveContentReference", [](Fixture& f) { return f.a->RemoveContentReference(f.reference); },
       Event::KindContentReferenceRemoved, [](Fixture& f) { return Impl(f.reference); }},
      {"SetContentReferences",
       [](Fixture& f) { return f.a->SetContentReferences(DUNListValVORIWflCMMContentReference()); },
       Event::KindContentReferences, nullptr},
      {"SetAttribute", [](Fixture& f) { return f.a->SetAttribute("k", "w"); }, 0, nullptr},
      {"RemoveAttribute", [](Fixture& f) { return f.a->RemoveAttribute("k"); }, 0, nullptr},
      {"SetFirstChild",
       [](Fixture& f) {
         // A null item clears the first child, and the end of the snapshot turns from "first" to
         // "-".
         VORIWflCMMFlowItem_var none;
         return f.a->SetFirstChild(none);
       },
       0, nullptr},
      {"parameter SetName", [](Fixture& f) { return f.p->SetName("renamed"); }, 0, nullptr},
      {"parameter SetId", [](Fixture& f) { return f.p->SetId("renamed"); }, 0, nullptr},
      {"parameter SetDescription", [](Fixture& f) { return f.p->SetDescription("d"); }, 0, nullptr},
  };
  return edits;
}
}  // namespace

// Runs the rows one by one on an open process. The return code, the snapshot and the log are
// checked in turn, and then the last event's kind, source, member and pair of states.
TEST(ActivityEdits, EachEditFiresItsEventWithStatesWhenOpen)
{
  for (const Edit& edit : Edits())
  {
    // A new fixture for every row keeps the rows independent: RemoveParameter needs p to be there,
    // whatever the row before it did.
    Fixture f;
    const std::string before = Snapshot(f.a);
    auto log = VORTestMake<MemberLog>();
    // Listening starts after the constructor's own edits, so the log holds only what this row
    // causes.
    log->Listen(f.item);
    // Any success code passes, S_FALSE included. The snapshot comparison that follows is what
    // catches a call that succeeds and does nothing.
    EXPECT_LE(0, edit.run(f)) << edit.name;
    EXPECT_NE(before, Snapshot(f.a)) << edit.name << " changed nothing";
    // Rows with kind 0, such as SetAttribute, must change the snapshot yet leave the log empty.
    // The remaining checks need an event, so the loop moves on.
    if (!edit.kind)
    {
      EXPECT_TRUE(log->seen.empty()) << edit.name;
      continue;
    }
    // This must be an ASSERT, because back() on an empty vector further down is undefined
    // behaviour.
    ASSERT_FALSE(log->seen.empty()) << edit.name;
    // Only the active implementation is cleared first, in its own event.
    for (size_t i = 0; i + 1 < log->seen.size(); ++i)
      EXPECT_EQ(Event::KindActiveImplementation, log->seen[i].kind) << edit.name;
    // The edit's own event comes last. For RemoveImplementation with two events, the loop above
    // checks index 0 for the cleared active implementation and this takes index 1.
    const MemberLog::Seen& seen = log->seen.back();
    EXPECT_EQ(edit.kind, seen.kind) << edit.name;
    EXPECT_EQ(Impl(f.item), Impl(seen.source)) << edit.name;
    // When the row has no member function the event's member is not looked at.
    if (edit.member)
    {
      EXPECT_EQ(edit.member(f), Impl(seen.member)) << edit.name;
    }
    // One differing field is enough for the check below. These lists count from 1, so
    // parameters[1] is the first element: p before and spareParameter after in the SetParameters
    // row.
    const auto& b = seen.before;
    const auto& n = seen.after;
    // The state member the kind names differs between before and after.
    const bool differs = b.parameters.Size() != n.parameters.Size() || !(b.activityConfig == n.activityConfig) ||
                         !(b.executionConfig == n.executionConfig) ||
                         !(b.activeImplementation == n.activeImplementation) ||
                         b.dataFlows.Size() != n.dataFlows.Size() ||
                         b.implementations.Size() != n.implementations.Size() ||
                         b.contentReferences.Size() != n.contentReferences.Size() ||
                         (edit.kind == Event::KindParameters && !(b.parameters[1] == n.parameters[1]));
    EXPECT_TRUE(differs) << edit.name << ": the states are the same";
  }
}

// Runs the same rows under a lock. The last three rows call the parameter and not the activity, so
// their E_ABORT shows that a held parameter follows the lock of the process its activity belongs
// to.
TEST(ActivityEdits, ALockedProcessRefusesEachEditWithNothingChangedAndNoEvent)
{
  for (const Edit& edit : Edits())
  {
    Fixture f;
    const std::string before = Snapshot(f.a);
    auto log = VORTestMake<MemberLog>();
    log->Listen(f.item);
    // The lock comes after the fixture and the first snapshot. Set any earlier, it would refuse
    // the edits that fill the activity.
    f.model.process->lockState = 4;
    EXPECT_EQ(E_ABORT, edit.run(f)) << edit.name;
    // The lock is lifted before the second snapshot, so the activity is read back without it.
    f.model.process->lockState = 0;
    EXPECT_EQ(before, Snapshot(f.a)) << edit.name;
    EXPECT_TRUE(log->seen.empty()) << edit.name;
  }
}

namespace
{
// The host's activity with the hook recorded.
class Hooked final : public VORWflCMMHostActivity
{
  VOR_TEST_CLASS(Hooked, VORWflCMMHostActivity::MetaObject())
public:
  HRESULT RemoveSimulationData(const DUNUnicodeString& identifier) override
  {
    // Every call is appended, repeats included, so a hook called twice for one parameter would
    // show as two entries. The base class is not called.
    removed.push_back(identifier.str());
    return S_OK;
  }
  std::vector<std::string> removed;
};

// PLMValue below derives from the tie class named after this interface, so this line has to stand
// before it.
VOR_TEST_TIE_STUB(VORIWflCMMPLMObjectValue)

// A product-data value: a value whose PLM face answers an identifier.
class PLMValue final : public VORTestBoa_VORIWflCMMValue, public VORTestTie_VORIWflCMMPLMObjectValue
{
  VOR_TEST_CLASS(PLMValue, VORIWflCMMValue::MetaObject())
public:
  explicit PLMValue(std::string id = "") : identifier(std::move(id)) {}
  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return VORTestAnswer(out);
  }
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    // The parent is kept as a weak reference. The variable holds its value, so a strong reference
    // back would form a cycle and neither would be freed.
    parent = p.get();
    return S_OK;
  }
  // Answers S_OK for an empty identifier too, so the empty text itself, not a failure code, is
  // what must keep the hook from being called.
  HRESULT GetIdentifier(DUNUnicodeString& out)
  {
    out = identifier.c_str();
    return S_OK;
  }
  std::string identifier;
  DUNWeakVar<DUNBaseUnknown> parent;
};
}  // namespace

// Removal has to go from the parameter to its variable, from there to the value, and ask the
// value's PLM interface for an identifier. A non-empty one goes to the hook, once.
TEST(ActivityCascade, ARemovedParameterHoldingAProductDataValueCallsTheHook)
{
  DUNRegistrationScope scope;
  // PLMValue is offered under two interfaces: as a plain value, which the variable can hold, and
  // as a PLM object value, which answers the identifier.
  VORTestOfferBoa<PLMValue, VORIWflCMMValue>();
  VORTestOfferTie<PLMValue, TIE_VORIWflCMMPLMObjectValue, VORIWflCMMPLMObjectValue>();
  struct Case
  {
    const char* identifier;
    std::vector<std::string> expected;
  };
  // "record-7" expects exactly one call with that text. The empty identifier expects none,
  // although the value offers the PLM interface just the same.
  for (const Case& c : {Case{"record-7", {"record-7"}}, Case{"", {}}})
  {
    DUNVar<Hooked> hooked = VORTestMake<Hooked>();
    hooked->Initialize("A");
    VORIWflCMMParameter_var p = Parameter("p", "P");
    VORIWflCMMScalarVariable_var variable = VORTestNew<VORIWflCMMScalarVariable>("VORWflCMMScalarVariable");
    ASSERT_TRUE(variable);
    auto value = VORTestMake<PLMValue>(c.identifier);
    VORIWflCMMValue_var held(value.get());
    ASSERT_EQ(S_OK, variable->SetValue(held));
    // The same object under the interface that SetVariable takes.
    VORIWflCMMVariable_var asVariable = variable;
    ASSERT_EQ(S_OK, p->SetVariable(asVariable));
    ASSERT_EQ(S_OK, hooked->AddParameter(p));
    EXPECT_EQ(S_OK, hooked->RemoveParameter(p));
    EXPECT_EQ(c.expected, hooked->removed) << c.identifier;
    EXPECT_EQ(S_FALSE, hooked->RemoveParameter(p)) << "no longer held: no second call";
    // Checked again after the second removal. S_FALSE alone would not show that the hook stayed
    // quiet.
    EXPECT_EQ(c.expected, hooked->removed) << c.identifier;
  }
}

TEST(ActivityCascade, ALockedProcessKeepsTheParameterAndCallsNoHook)
{
  DUNRegistrationScope scope;
  VORTestOfferBoa<PLMValue, VORIWflCMMValue>();
  VORTestOfferTie<PLMValue, TIE_VORIWflCMMPLMObjectValue, VORIWflCMMPLMObjectValue>();
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(0));
  DUNVar<Hooked> hooked = VORTestMake<Hooked>();
  hooked->Initialize("A");
  VORIWflCMMWorkflow_var owning(model.workflow.get());
  // The test above needs no workflow. Here the activity must belong to one, since the lock is set
  // on that workflow's process.
  ASSERT_LE(0, hooked->SetWorkflow(owning));
  VORIWflCMMParameter_var p = Parameter("p", "P");
  VORIWflCMMScalarVariable_var variable = VORTestNew<VORIWflCMMScalarVariable>("VORWflCMMScalarVariable");
  // The temporary that VORTestMake returns lives to the end of this statement, by which time the
  // variable has taken its own reference.
  VORIWflCMMValue_var value(VORTestMake<PLMValue>("record-7").get());
  ASSERT_EQ(S_OK, variable->SetValue(value));
  VORIWflCMMVariable_var asVariable = variable;
  ASSERT_EQ(S_OK, p->SetVariable(asVariable));
  ASSERT_EQ(S_OK, hooked->AddParameter(p));
  // Locked only now, since the AddParameter above would be refused as well.
  model.process->lockState = 4;
  EXPECT_EQ(E_ABORT, hooked->RemoveParameter(p));
  EXPECT_TRUE(hooked->removed.empty());
  // The count shows that the refusal came before the parameter was taken out, not only before the
  // hook.
  EXPECT_EQ(1, hooked->GetNumberOfParameters());
}

// The flows that use a removed parameter go wherever they are held: in the
// activity (a self flow, one to a child) and in the container holding it.
TEST(ActivityCascade, FlowsHeldAboveAndWithinGoNeighboursWithTheSameIdStay)
{
  VORTestDataFlowScope dataFlows;
  VORIWflCMMFlowItem_var outer = VORTestItem("VORWflCMMHostActivity", "O");
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMFlowItem_var sibling = VORTestItem("VORWflCMMHostActivity", "B");
  VORIWflCMMFlowItem_var child = VORTestItem("VORWflCMMHostActivity", "C");
  // These are the same objects seen as containers: o is the outer activity, and c is activity A,
  // not the child.
  VORIWflCMMFlowItemContainer_var o = outer, c = a;
  ASSERT_EQ(S_OK, o->AddChild(a));
  ASSERT_EQ(S_OK, o->AddChild(sibling));
  ASSERT_EQ(S_OK, c->AddChild(child));
  // p, bp and cp share the name "p" and the id "P" on three different activities. A cascade that
  // matched flows by parameter id alone would also take the flows that must stay.
  VORIWflCMMParameter_var p = Parameter("p", "P"), q = Parameter("q", "Q"), bp = Parameter("p", "P"),
                          cp = Parameter("p", "P");
  a->AddParameter(p);
  a->AddParameter(q);
  sibling->AddParameter(bp);
  child->AddParameter(cp);
  struct Join
  {
    const char* name;
    VORIWflCMMFlowItemContainer_var holder;
    VORIWflCMMFlowItem_var from;
    VORIWflCMMParameter_var fromParameter;
    VORIWflCMMFlowItem_var to;
    VORIWflCMMParameter_var toParameter;
    // Expected outcome: true where either end of the flow is A's own P. The two rows from Q end at
    // another activity's P and stay.
    bool removed;
  };
  std::vector<Join> joins = {
      {"sibling to P, held above", o, sibling, bp, a, p, true},
      {"P to sibling, held above", o, a, p, sibling, bp, true},
      {"Q to sibling's P, held above", o, a, q, sibling, bp, false},
      {"self flow", c, a, p, a, p, true},
      {"P to the child's P", c, a, p, child, cp, true},
      {"Q to the child's P", c, a, q, child, cp, false},
  };
  // Runs parallel to joins: flows[i] is the flow made from joins[i], and the final loop relies on
  // that.
  std::vector<VORIWflCMMDataFlow_var> flows;
  for (Join& j : joins)
  {
    VORIWflCMMDataFlow_var flow = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
    flow->SetFromFlowItem(j.from);
    flow->SetFromParameter(j.fromParameter);
    flow->SetToFlowItem(j.to);
    flow->SetToParameter(j.toParameter);
    ASSERT_EQ(S_OK, j.holder->AddDataFlow(flow)) << j.name;
    flows.push_back(flow);
  }
  // One call on A has to clean two containers, A itself and the outer activity that holds it.
  ASSERT_EQ(S_OK, a->RemoveParameter(p));
  for (size_t i = 0; i < joins.size(); ++i)
  {
    DUNListValVORIWflCMMDataFlow held;
    joins[i].holder->GetDataFlows(held);
    bool holds = false;
    // Looks for this very flow rather than counting, so a wrong flow removed in its place cannot
    // go unnoticed.
    for (const VORIWflCMMDataFlow_var& f : held) holds = holds || f == flows[i];
    EXPECT_EQ(!joins[i].removed, holds) << joins[i].name;
  }
}

// Random adds, removes, renames, id and mode changes, bulk sets and refused
// calls (a null, a stranger, clashing names, bulk sets with repeats or a
// null), after each step against a plain list answered by first match.
TEST(ActivityParameters, RandomEditsWithRefusalsAgreeWithFirstMatchesOfAPlainList)
{
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMFlowItem_var other = VORTestItem("VORWflCMMHostActivity", "B");
  // Held by another activity, and its id "s" cannot come out of pick, so the activity under test
  // can find it neither by identity nor by id.
  VORIWflCMMParameter_var stranger = Parameter("s", "s");
  other->AddParameter(stranger);
  // The fixed seed lets a failing step be reached again by running the test once more.
  std::mt19937 random(11);
  // Holds the same parameter objects as the activity, in the order they were added. A rename or id
  // change is therefore seen by both sides, and only adds, removes and bulk sets need to be
  // repeated here.
  std::vector<VORIWflCMMParameter_var> model;
  // The small range makes clashes frequent. About one text in three gets a capital first letter,
  // so "n7" and "N7" both turn up and the lookup that ignores case has something to choose
  // between.
  const auto pick = [&](const char* prefix, unsigned range) {
    std::string t = prefix + std::to_string(random() % range);
    if (random() % 3 == 0) t[0] = static_cast<char>(std::toupper(t[0]));
    return t;
  };
  const auto text = [](const VORIWflCMMParameter_var& p, bool id) {
    DUNUnicodeString t;
    id ? p->GetId(t) : p->GetName(t);
    return t.str();
  };
  // Lowers the text with the library's own string class, so the expected answer does not depend on
  // another set of case rules.
  const auto lower = [](std::string t) {
    DUNUnicodeString u(t.c_str());
    u.ToLower();
    return u.str();
  };
  const auto modeOf = [](const VORIWflCMMParameter_var& p) {
    VORIWflCMMParameter::Mode m{};
    p->GetMode(m);
    return m;
  };
  // The comparison is exact, so "n7" does not clash with "N7". Passing null for except leaves out
  // nobody, as the list holds no null.
  const auto nameInUse = [&](const std::string& name, const VORIWflCMMParameter_var& except) {
    for (const auto& q : model)
      if (!(q == except) && text(q, false) == name) return true;
    return false;
  };
  for (int step = 0; step < 800; ++step)
  {
    // Values 0 to 2 add, so about three steps in ten do, and the list grows in spite of the
    // removals.
    const int op = static_cast<int>(random() % 10);
    // The empty list is tested first because a remainder by size 0 is undefined. With a null
    // target, the operations that need one do nothing in that step.
    VORIWflCMMParameter_var target = model.empty() ? nullptr : model[random() % model.size()];
    if (op <= 2)
    {
      VORIWflCMMParameter_var p = Parameter(pick("n", 20).c_str(), pick("i", 20).c_str());
      bool clash = nameInUse(text(p, false), nullptr);
      // An id clashes like a name, by exact text. Either clash makes AddParameter answer E_FAIL,
      // and then the model must stay as it is.
      for (const auto& q : model) clash = clash || text(q, true) == text(p, true);
      ASSERT_EQ(clash ? E_FAIL : S_OK, a->AddParameter(p)) << step;
      if (!clash) model.push_back(p);
    }
    else if (op == 3 && target)
    {
      const size_t at = static_cast<size_t>(std::find(model.begin(), model.end(), target) - model.begin());
      // SetId may give two parameters the same id. If the ids are i3 and i3, removing the second
      // is refused because the first match is another parameter; once the first is gone, the
      // second can be removed.
      bool shadowed = false;
      for (size_t i = 0; i < at; ++i) shadowed = shadowed || text(model[i], true) == text(target, true);
      ASSERT_EQ(shadowed ? E_FAIL : S_OK, a->RemoveParameter(target)) << step;
      if (!shadowed) model.erase(model.begin() + static_cast<long>(at));
    }
    else if (op == 4 && target)
    {
      const std::string name = pick("n", 20);
      // The two arguments may be evaluated in either order. That is harmless because nameInUse
      // leaves the target out, so its answer is the same before and after the rename. Renaming to
      // its own name is allowed.
      ASSERT_EQ(nameInUse(name, target), FAILED(target->SetName(name.c_str()))) << step;
    }
    else if (op == 5 && target)
    {
      // Accepted even when another parameter has that id, unlike in AddParameter. This is where
      // the shared ids come from that the removal branch above expects.
      ASSERT_LE(0, target->SetId(pick("i", 20).c_str())) << step;
    }
    else if (op == 6 && target)
    {
      target->SetMode(static_cast<VORIWflCMMParameter::Mode>(random() % 3));
    }
    else if (op == 7)
    {
      VORIWflCMMParameter_var none;
      ASSERT_EQ(E_INVALIDARG, a->AddParameter(none)) << step;
      // Removing a parameter that is not held is no error, only S_FALSE, while a null is an
      // invalid argument. Neither changes the model, and the checks below confirm that.
      ASSERT_EQ(S_FALSE, a->RemoveParameter(stranger)) << step;
    }
    else if (op == 8)
    {
      // A bulk set with a repeated name or id, or a null: refused, nothing changed.
      DUNListValVORIWflCMMParameter list;
      // The first entry is valid by itself, so the refusal must come from the second one, and the
      // first must not be left behind in the activity.
      list.Append(Parameter("bulk", "b1"));
      const int kind = static_cast<int>(random() % 3);
      if (kind == 0) list.Append(Parameter("bulk", "b2"));
      if (kind == 1) list.Append(Parameter("other", "b1"));
      if (kind == 2) list.Append(VORIWflCMMParameter_var());
      ASSERT_EQ(kind == 2 ? E_INVALIDARG : E_FAIL, a->SetParameters(list)) << step;
    }
    else if (op == 9 && random() % 6 == 0)
    {
      DUNListValVORIWflCMMParameter list;
      // Cleared before the new names are drawn, because a bulk set replaces the list: the new
      // names have to differ from each other, not from the old ones.
      model.clear();
      for (int i = 0; i < 4; ++i)
      {
        // The id is built from step and index, so step 41 gives b410 to b413 and no two bulk sets
        // share one. Only names can clash here, and those are skipped, so the list may have fewer
        // than four entries.
        VORIWflCMMParameter_var p = Parameter(pick("n", 20).c_str(), ("b" + std::to_string(step * 10 + i)).c_str());
        if (nameInUse(text(p, false), nullptr)) continue;
        list.Append(p);
        model.push_back(p);
      }
      ASSERT_EQ(S_OK, a->SetParameters(list)) << step;
    }
    // Runs after every step, refused ones included, so a refusal that still changed the activity
    // fails here or in the lookups below.
    ASSERT_EQ(static_cast<int>(model.size()), a->GetNumberOfParameters()) << step;
    for (const auto& p : model)
    {
      // Works out the expected answers by a plain scan that keeps the first hit. With ids i3, i5,
      // i3, a lookup for the third parameter's id must give the first.
      VORIWflCMMParameter_var firstById, firstByLower, found;
      for (const auto& q : model)
      {
        if (!firstById && text(q, true) == text(p, true)) firstById = q;
        if (!firstByLower && lower(text(q, false)) == lower(text(p, false))) firstByLower = q;
      }
      ASSERT_EQ(S_OK, a->FindParameter(DUNUnicodeString(text(p, true).c_str()), found)) << step;
      EXPECT_TRUE(found == firstById) << step << " by id " << text(p, true);
      ASSERT_EQ(S_OK, a->FindParameterByName(text(p, false).c_str(), false, found)) << step;
      EXPECT_TRUE(found == firstByLower) << step << " ignoring case " << text(p, false);
      for (int m = 0; m < 3; ++m)
      {
        const auto mode = static_cast<VORIWflCMMParameter::Mode>(m);
        const HRESULT hr = a->FindParameter(text(p, false).c_str(), mode, found);
        // Names are unique by exact text, so a lookup by name and mode can only find p itself, and
        // only under p's current mode. The other two modes must answer S_FALSE.
        EXPECT_EQ(modeOf(p) == mode ? S_OK : S_FALSE, hr) << step << " by name and mode";
        if (hr == S_OK)
        {
          EXPECT_TRUE(found == p) << step;
        }
      }
    }
  }
}
