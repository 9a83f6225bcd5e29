// The activity base through the host's activity: parameter look-ups and
// refusals against a plain model, flows held once, implementations, the
// cascade of a removed parameter, a locked process, and a composite
// activity written and read back.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "VORIWflCMMActivity.h"
#include "VORIWflCMMEditParameter.h"
#include "VORWflCMMActivityBase.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMHostActivity.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "test_activity_doubles.h"
#include "test_flow_item_doubles.h"

namespace
{
using Log = VORTestEventLog<VORWflCMMActivityChangeEvent>;

// The raw pointer holds no reference, so the caller's var has to outlive it. An object whose
// implementation does not derive from the base gives null.
VORWflCMMActivityBase* Base(DUNBaseUnknown* object) { return dynamic_cast<VORWflCMMActivityBase*>(object->GetImpl(0)); }

VORIWflCMMParameter_var Parameter(const char* name, const char* id)
{
  // Name and id are set while no activity holds the parameter, so clashes first show up in
  // AddParameter or SetParameters.
  VORIWflCMMParameter_var p = VORTestNew<VORIWflCMMParameter>("VORWflCMMParameter");
  p->SetName(name);
  p->SetId(id);
  return p;
}

// Folds a look-up into one string, so that tables can compare hits and misses alike: the id on
// S_OK, "-" on S_FALSE, "error" for every other result. The var is touched only on S_OK, since it
// may be empty otherwise.
std::string Found(HRESULT hr, const VORIWflCMMParameter_var& p)
{
  if (hr != S_OK) return hr == S_FALSE ? "-" : "error";
  DUNUnicodeString id;
  p->GetId(id);
  return id.str();
}

std::string ById(VORIWflCMMFlowItem* a, const char* id)
{
  VORIWflCMMParameter_var p;
  // Found takes p by reference, so it sees the value FindParameter has put there, whatever order
  // the two arguments are evaluated in.
  return Found(a->FindParameter(DUNUnicodeString(id), p), p);
}

std::string ByName(VORIWflCMMFlowItem* a, const char* name, bool caseSensitive)
{
  VORIWflCMMParameter_var p;
  return Found(a->FindParameterByName(name, caseSensitive, p), p);
}

// Joins the ids in list order with blanks, so a comparison such as "p1 p2" checks the order as
// well as the content.
std::string Ids(VORIWflCMMFlowItem* a)
{
  DUNListValVORIWflCMMParameter list;
  a->GetParameters(list);
  std::string ids;
  for (const VORIWflCMMParameter_var& p : list)
  {
    DUNUnicodeString id;
    p->GetId(id);
    ids += (ids.empty() ? "" : " ") + id.str();
  }
  return ids;
}
}  // namespace

TEST(ActivityParameters, LookupsAndRefusalsLeaveListAndMapsAsTheyWere)
{
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  // The two names differ only in case and both are accepted: uniqueness of names is
  // case-sensitive, while the look-up ignoring case has two candidates.
  VORIWflCMMParameter_var alpha = Parameter("Alpha", "p1"), alpha2 = Parameter("alpha", "p2");
  ASSERT_EQ(S_OK, a->AddParameter(alpha));
  ASSERT_EQ(S_OK, a->AddParameter(alpha2));

  struct Refused
  {
    const char* name;
    const char* id;
  };
  // Name in use, id in use: neither is filed (the name test cannot leave a stray name entry).
  for (const Refused& r : {Refused{"Alpha", "p9"}, Refused{"beta", "p1"}})
  {
    // Each entry clashes in one respect only: Alpha/p9 by its name, beta/p1 by its id. The unused
    // half, p9 or beta, is looked up below to show that the refused add left no entry behind.
    VORIWflCMMParameter_var p = Parameter(r.name, r.id);
    EXPECT_EQ(E_FAIL, a->AddParameter(p)) << r.name << r.id;
  }
  VORIWflCMMParameter_var null;
  EXPECT_EQ(E_INVALIDARG, a->AddParameter(null));
  EXPECT_EQ("p1 p2", Ids(a));

  struct Case
  {
    const char* what;
    std::string got;
    const char* expected;
  };
  // The look-ups run while this table is built, before the removal further down, so all of them
  // see both parameters.
  const Case cases[] = {
      {"by id", ById(a, "p2"), "p2"},
      {"refused id not filed", ById(a, "p9"), "-"},
      {"exact name", ByName(a, "alpha", true), "p2"},
      {"refused name not filed", ByName(a, "beta", true), "-"},
      {"exact name, other case", ByName(a, "ALPHA", true), "-"},
      {"ignoring case: the first in list order", ByName(a, "ALPHA", false), "p1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got) << c.what;

  VORIWflCMMParameter_var p;
  VORIWflCMMParameter::Mode mode{};
  alpha->GetMode(mode);
  EXPECT_EQ(S_OK, a->FindParameter("Alpha", mode, p));
  EXPECT_EQ(S_FALSE, a->FindParameter("Alpha", static_cast<VORIWflCMMParameter::Mode>(mode + 1), p));
  // p still held alpha from the look-up before, so this shows that a miss empties the caller's
  // var.
  EXPECT_FALSE(p);

  // The first of two case variants leaves: the cache answers the second.
  EXPECT_EQ(S_OK, a->RemoveParameter(alpha));
  EXPECT_EQ("p2", ByName(a, "ALPHA", false));
}

TEST(ActivityParameters, RenamesAndIdChangesRefileTheParameter)
{
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMParameter_var x = Parameter("x", "p1"), y = Parameter("y", "p2");
  a->AddParameter(x);
  a->AddParameter(y);
  ByName(a, "X", false);  // builds the cache

  EXPECT_EQ(S_OK, x->SetName("Renamed"));
  EXPECT_EQ(E_FAIL, y->SetName("Renamed")) << "a name in use is refused by the activity";
  // Comparing with 0 accepts any success code, S_FALSE included; only a failing HRESULT is
  // negative.
  EXPECT_LE(0, x->SetId("q1"));
  // x now has the name Renamed and the id q1. The cache was filled while it was x and p1, so a
  // stale entry would show either here or in the look-up of "x" that follows.
  EXPECT_EQ("q1", ByName(a, "renamed", false));
  EXPECT_EQ("-", ByName(a, "x", false));
  EXPECT_EQ("q1", ById(a, "q1"));
  EXPECT_EQ("-", ById(a, "p1")) << "the old id no longer finds it";
  // Found by identity although name and id changed since it was added.
  EXPECT_EQ(S_OK, a->RemoveParameter(x));
  EXPECT_EQ("p2", Ids(a));
  DUNBaseUnknown_var parent;
  x->GetParent(parent);
  EXPECT_FALSE(parent);

  // Not held: S_FALSE, the parameter keeps its parent.
  VORIWflCMMFlowItem_var other = VORTestItem("VORWflCMMHostActivity", "B");
  VORIWflCMMParameter_var z = Parameter("z", "p3");
  other->AddParameter(z);
  EXPECT_EQ(S_FALSE, a->RemoveParameter(z));
  z->GetParent(parent);
  // Compares implementation objects, because the parent comes back through a different interface
  // than the one held in other. An empty parent turns into a null pointer and fails the comparison
  // instead of crashing.
  EXPECT_EQ(other->GetImpl(0), parent ? parent->GetImpl(0) : nullptr);
}

TEST(ActivityParameters, BulkSetRefusesNullsAndRepeatsWithNothingChanged)
{
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMParameter_var kept = Parameter("k", "p0");
  a->AddParameter(kept);
  struct Case
  {
    const char* what;
    std::vector<std::pair<const char*, const char*>> entries;
    bool null;
    HRESULT expected;
  };
  const Case cases[] = {
      {"null entry", {{"a", "1"}}, true, E_INVALIDARG},
      {"repeated name", {{"a", "1"}, {"a", "2"}}, false, E_FAIL},
      {"repeated id", {{"a", "1"}, {"b", "1"}}, false, E_FAIL},
  };
  for (const Case& c : cases)
  {
    DUNListValVORIWflCMMParameter list;
    for (const auto& [name, id] : c.entries) list.Append(Parameter(name, id));
    // The null goes in last, behind a valid entry. A set that filed entries while still checking
    // would leave "a" in the activity, and Ids would no longer answer p0.
    if (c.null) list.Append(VORIWflCMMParameter_var());
    EXPECT_EQ(c.expected, a->SetParameters(list)) << c.what;
    EXPECT_EQ("p0", Ids(a)) << c.what;
    // The list and the id look-up are checked separately, since a refused set could restore one
    // and spoil the other.
    EXPECT_EQ("p0", ById(a, "p0")) << c.what;
  }
  DUNListValVORIWflCMMParameter empty;
  // An empty list is a valid set: it removes what was held, and the dropped parameter must lose
  // both its id entry and its parent.
  EXPECT_EQ(S_OK, a->SetParameters(empty));
  EXPECT_EQ("-", ById(a, "p0"));
  DUNBaseUnknown_var parent;
  kept->GetParent(parent);
  EXPECT_FALSE(parent);
}

// Random adds, removes, renames, id changes and bulk sets, checked after each
// step against a plain list with first-match look-ups.
TEST(ActivityParameters, RandomEditsAgreeWithAPlainModel)
{
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  // The fixed seed repeats the same sequence in the same build, so the step number printed by a
  // failure can be reached again.
  std::mt19937 random(7);
  std::vector<VORIWflCMMParameter_var> model;
  // Gives a number from 0 to 11 with or without an X, as in n7 or n7X. With only 24 texts per
  // prefix, clashes of names and ids come up often.
  const auto text = [&](const char* prefix) {
    return std::string(prefix) + std::to_string(random() % 12) + ((random() % 2) ? "" : "X");
  };
  const auto nameOf = [](const VORIWflCMMParameter_var& p) {
    DUNUnicodeString n;
    p->GetName(n);
    return n.str();
  };
  const auto idOf = [](const VORIWflCMMParameter_var& p) {
    DUNUnicodeString n;
    p->GetId(n);
    return n.str();
  };
  for (int step = 0; step < 600; ++step)
  {
    // Values 0 and 1 both add, so the list tends to grow. Operations 2 to 4 do nothing on an empty
    // model, and 5 goes on to a bulk set only one time in eight; the checks at the end of the step
    // run all the same.
    const int op = static_cast<int>(random() % 6);
    if (op <= 1)
    {
      VORIWflCMMParameter_var p = Parameter(text("n").c_str(), text("i").c_str());
      bool clash = false;
      // Either clash is enough for a refusal. The model holds the same parameter objects as the
      // activity, so later renames and id changes reach it without any extra bookkeeping.
      for (const auto& q : model) clash = clash || nameOf(q) == nameOf(p) || idOf(q) == idOf(p);
      ASSERT_EQ(clash ? E_FAIL : S_OK, a->AddParameter(p)) << step;
      if (!clash) model.push_back(p);
    }
    else if (op == 2 && !model.empty())
    {
      const size_t at = random() % model.size();
      // An id changed to one filed earlier for another parameter refuses the removal.
      bool shadowed = false;
      // Only entries in front count. With the id i3 at positions 0 and 2, removing position 2 is
      // refused, while removing position 0 succeeds and leaves the other as the first match.
      for (size_t i = 0; i < at; ++i) shadowed = shadowed || idOf(model[i]) == idOf(model[at]);
      ASSERT_EQ(shadowed ? E_FAIL : S_OK, a->RemoveParameter(model[at])) << step;
      if (!shadowed) model.erase(model.begin() + static_cast<long>(at));
    }
    else if (op == 3 && !model.empty())
    {
      const std::string name = text("n");
      bool clash = false;
      VORIWflCMMParameter_var p = model[random() % model.size()];
      // The parameter itself is left out of the test, because setting the name it already has is
      // no clash.
      for (const auto& q : model) clash = clash || (nameOf(q) == name && !(q == p));
      ASSERT_EQ(clash, FAILED(p->SetName(name.c_str()))) << step;
    }
    else if (op == 4 && !model.empty())
    {
      // No result is checked and no clash is predicted: an id change may produce a repeat that
      // AddParameter would have refused. This is where the shadowed ids of the removal branch come
      // from.
      model[random() % model.size()]->SetId(text("i").c_str());
    }
    else if (op == 5 && random() % 8 == 0)
    {
      DUNListValVORIWflCMMParameter list;
      // A bulk set replaces the whole content, so the model starts again from nothing and takes
      // the same three objects.
      model.clear();
      for (int i = 0; i < 3; ++i)
      {
        // The step number keeps these apart from each other and from the n and i texts: step 17
        // gives bulk17_0 with the id b17_0. The set can therefore be expected to succeed.
        VORIWflCMMParameter_var p = Parameter(("bulk" + std::to_string(step) + "_" + std::to_string(i)).c_str(),
                                              ("b" + std::to_string(step) + "_" + std::to_string(i)).c_str());
        list.Append(p);
        model.push_back(p);
      }
      ASSERT_EQ(S_OK, a->SetParameters(list));
    }
    ASSERT_EQ(static_cast<int>(model.size()), a->GetNumberOfParameters()) << step;
    for (const auto& p : model)
    {
      // Expected answers of a first-match search. For the entries n1/i3 and n2/i3, both parameters
      // expect i3n1 from the look-up by id, although the second one has that id too.
      std::string firstById, firstByLower;
      DUNUnicodeString lower(nameOf(p).c_str());
      lower.ToLower();
      for (const auto& q : model)
      {
        DUNUnicodeString l(nameOf(q).c_str());
        l.ToLower();
        // The name is added to the id because ids may repeat while names stay unique, so the pair
        // tells which parameter was found.
        if (firstById.empty() && idOf(q) == idOf(p)) firstById = idOf(q) + nameOf(q);
        if (firstByLower.empty() && l.str() == lower.str()) firstByLower = nameOf(q);
      }
      VORIWflCMMParameter_var found;
      ASSERT_EQ(S_OK, a->FindParameter(DUNUnicodeString(idOf(p).c_str()), found)) << step;
      EXPECT_EQ(firstById, idOf(found) + nameOf(found)) << step;
      ASSERT_EQ(S_OK, a->FindParameterByName(nameOf(p).c_str(), false, found)) << step;
      EXPECT_EQ(firstByLower, nameOf(found)) << step;
      ASSERT_EQ(S_OK, a->FindParameterByName(nameOf(p).c_str(), true, found)) << step;
      // Exact names cannot repeat, so this look-up must return the very same object and not just
      // an equal id.
      EXPECT_TRUE(found == p) << step;
    }
  }
}

TEST(ActivityParameters, InitializeReenteredAnswersNotImplemented)
{
  // An activity serving VORIWflCMMObject by TIE without an Initialize of its own.
  class Bare final : public VORWflCMMActivityBase
  {
    VOR_TEST_CLASS(Bare, VORIWflCMMFlowItem::MetaObject())
  public:
    HRESULT GetId(DUNUnicodeString&) { return S_FALSE; }
    HRESULT GetName(DUNUnicodeString&) { return S_FALSE; }
    HRESULT SetName(const DUNUnicodeString&) { return S_OK; }
    HRESULT GetDescription(DUNUnicodeString&) { return S_FALSE; }
    HRESULT SetDescription(const DUNUnicodeString&) { return S_OK; }
  };
  // Opened before the tie is offered, so that the registration of Bare lasts no longer than this
  // test.
  DUNRegistrationScope scope;
  VORTestOfferTie<Bare, TIE_VORIWflCMMObject, VORIWflCMMObject>();
  DUNVar<Bare> bare = VORTestMake<Bare>();
  // Bare inherits Initialize, so a call through its tie arrives at the same method again. The
  // second entry has to end with E_NOTIMPL, otherwise the two would call each other without end.
  EXPECT_EQ(E_NOTIMPL, bare->Initialize("x"));
  EXPECT_EQ(E_FAIL, bare->Initialize(""));
}

TEST(ActivityFlows, HeldOnceRemovedOnlyWhenHeldNullEntriesRefused)
{
  // Both scopes must be open before VORTestNew asks for the flows by class name.
  VORTestFlowScope flows;
  VORTestDataFlowScope dataFlows;
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMFlowItemContainer_var c = a;
  ASSERT_TRUE(c);
  VORIWflCMMSequenceFlow_var flow = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  VORIWflCMMDataFlow_var data = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
  ASSERT_TRUE(flow && data);
  auto log = VORTestMake<Log>();
  // Listening starts before the first add, so the log covers all four of them.
  log->Listen(a);

  EXPECT_EQ(S_OK, c->AddSequenceFlow(flow));
  // A repeated add reports S_OK just like the first, so only the counts and the event log can show
  // that nothing was filed twice.
  EXPECT_EQ(S_OK, c->AddSequenceFlow(flow));
  EXPECT_EQ(S_OK, c->AddDataFlow(data));
  EXPECT_EQ(S_OK, c->AddDataFlow(data));
  int count = 0;
  c->GetSequenceFlowCount(count);
  EXPECT_EQ(1, count);
  c->GetDataFlowCount(count);
  EXPECT_EQ(1, count);
  EXPECT_EQ(std::vector<int>{9}, log->Kinds()) << "one event, also for the data flow added twice";

  VORIWflCMMSequenceFlow_var stranger = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  VORIWflCMMDataFlow_var strangerData = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
  EXPECT_EQ(S_FALSE, c->RemoveSequenceFlow(stranger));
  EXPECT_EQ(S_FALSE, c->RemoveDataFlow(strangerData));

  DUNListValVORIWflCMMSequenceFlow withNull;
  // The list holds one empty var. The refusal has to come before the present flows are given up,
  // which the count of 1 afterwards confirms.
  withNull.Append(VORIWflCMMSequenceFlow_var());
  EXPECT_EQ(E_INVALIDARG, c->SetSequenceFlows(withNull));
  DUNListValVORIWflCMMDataFlow dataWithNull;
  dataWithNull.Append(VORIWflCMMDataFlow_var());
  EXPECT_EQ(E_INVALIDARG, c->SetDataFlows(dataWithNull));
  c->GetSequenceFlowCount(count);
  EXPECT_EQ(1, count);

  EXPECT_EQ(S_OK, c->RemoveDataFlow(data));
  DUNBaseUnknown_var parent;
  data->GetParent(parent);
  EXPECT_FALSE(parent);
}

TEST(ActivityImplementations, HoldersRefusedActiveClearedFirst)
{
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(0));
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  // The activity is placed in the inner workflow, which leaves model.workflow as one further up.
  // Both are refused as implementations, since either would make the activity contain itself.
  VORIWflCMMWorkflow_var owning(model.innerWorkflow.get());
  ASSERT_LE(0, a->SetWorkflow(owning));
  VORWflCMMActivityBase* base = Base(a);
  VORIWflCMMWorkflow_var above(model.workflow.get());
  EXPECT_EQ(E_INVALIDARG, base->AddImplementation(owning)) << "the owning workflow";
  EXPECT_EQ(E_INVALIDARG, base->AddImplementation(above)) << "a workflow above";
  DUNListValVORIWflCMMWorkflow holders;
  holders.Append(owning);
  EXPECT_EQ(E_INVALIDARG, base->SetImplementations(holders));

  VORIWflCMMWorkflow_var implementation(VORTestMake<VORTestWorkflow>(VORIWflCMMWorkflow::DomainPhysical).get());
  ASSERT_EQ(S_OK, base->AddImplementation(implementation));
  ASSERT_EQ(S_OK, base->SetActiveImplementation(implementation));
  // The same object answers GetWorkflow differently through its two interfaces, so it matters
  // whether a caller holds the activity or the flow item.
  VORIWflCMMActivity_var face = a;
  ASSERT_TRUE(face);
  VORIWflCMMWorkflow_var own;
  EXPECT_EQ(S_OK, face->GetWorkflow(own));
  EXPECT_TRUE(own == implementation) << "the activity's own workflow is the active implementation";
  a->GetWorkflow(own);
  EXPECT_TRUE(own == owning) << "the flow item's is the owning one";

  auto log = VORTestMake<Log>();
  // Attached only after the set-up, so the log holds nothing but the events of the removal.
  log->Listen(a);
  EXPECT_EQ(S_OK, base->RemoveImplementation(implementation));
  // Removing the active implementation raises two events, and the vectors are compared in order,
  // so a swap of the two steps fails here.
  EXPECT_EQ((std::vector<int>{5, 13}), log->Kinds());
  EXPECT_EQ(S_FALSE, base->RemoveImplementation(implementation));
}

TEST(ActivityLock, ALockedProcessRefusesEveryEditWithNothingChanged)
{
  VORTestFlowScope flows;
  VORTestDataFlowScope dataFlows;
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(0));
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMWorkflow_var owning(model.workflow.get());  // the process owns it
  ASSERT_LE(0, a->SetWorkflow(owning));
  VORIWflCMMParameter_var p = Parameter("p", "p1");
  ASSERT_EQ(S_OK, a->AddParameter(p));
  // Set only now: the workflow and the parameter p had to go in while edits were still accepted.
  model.process->lockState = 4;
  VORWflCMMActivityBase* base = Base(a);
  VORIWflCMMParameter_var q = Parameter("q", "p2");
  VORIWflCMMSequenceFlow_var flow = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  VORIWflCMMDataFlow_var data = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
  VORIWflCMMWorkflow_var wf(VORTestMake<VORTestWorkflow>().get());
  VORIWflCMMPropertySet_var none;
  DUNListValVORIWflCMMParameter list;
  // The edits are stored as functions and run in the loop below, each labelled for the failure
  // message. The rename goes through the parameter itself, so it shows that the lock also reaches
  // edits not called on the activity.
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> edits = {
      {"AddParameter", [&] { return a->AddParameter(q); }},
      {"RemoveParameter", [&] { return a->RemoveParameter(p); }},
      {"SetParameters", [&] { return a->SetParameters(list); }},
      {"SetName of a parameter", [&] { return p->SetName("renamed"); }},
      {"AddSequenceFlow", [&] { return base->AddSequenceFlow(flow); }},
      {"AddDataFlow", [&] { return base->AddDataFlow(data); }},
      {"SetActivityConfig", [&] { return base->SetActivityConfig(none); }},
      {"AddImplementation", [&] { return base->AddImplementation(wf); }},
      {"SetActiveImplementation", [&] { return base->SetActiveImplementation(wf); }},
      {"SetAttribute", [&] { return base->SetAttribute("k", "v"); }},
  };
  for (const auto& [name, edit] : edits) EXPECT_EQ(E_ABORT, edit()) << name;
  EXPECT_EQ("p1", Ids(a));
  // p still answers to its old name, so the refused rename changed neither the parameter nor the
  // look-up.
  EXPECT_EQ("p1", ByName(a, "p", true));
  int count = 0;
  base->GetSequenceFlowCount(count);
  EXPECT_EQ(0, count);
  DUNUnicodeString value;
  EXPECT_EQ(E_FAIL, base->GetAttribute("k", value));
}

TEST(ActivityCascade, RemovingAParameterRemovesAndClearsTheDataFlowsUsingIt)
{
  VORTestDataFlowScope dataFlows;
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMFlowItem_var child = VORTestItem("VORWflCMMHostActivity", "C");
  VORIWflCMMFlowItemContainer_var c = a;
  c->AddChild(child);
  // p and n share the id P on different activities. Ids need to be unique only within one
  // activity, so a search for flows by parameter id has to look at the item as well.
  VORIWflCMMParameter_var p = Parameter("p", "P"), q = Parameter("q", "Q"), n = Parameter("n", "P");
  a->AddParameter(p);
  a->AddParameter(q);
  child->AddParameter(n);
  const auto join = [&](const VORIWflCMMFlowItem_var& from, const VORIWflCMMParameter_var& fp,
                        const VORIWflCMMFlowItem_var& to, const VORIWflCMMParameter_var& tp) {
    VORIWflCMMDataFlow_var flow = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
    // The setters take non-const references to vars, so the constant arguments are copied first.
    VORIWflCMMFlowItem_var f = from, t = to;
    VORIWflCMMParameter_var x = fp, y = tp;
    flow->SetFromFlowItem(f);
    flow->SetFromParameter(x);
    flow->SetToFlowItem(t);
    flow->SetToParameter(y);
    c->AddDataFlow(flow);
    return flow;
  };
  VORIWflCMMDataFlow_var self = join(a, p, a, p);         // a self data flow
  VORIWflCMMDataFlow_var toChild = join(a, q, child, n);  // the child's parameter has id P too
  DUNListValVORIWflCMMDataFlow found;
  EXPECT_EQ(S_OK, a->FindDataFlows(found));
  EXPECT_EQ(3, found.Size()) << "the self data flow counts as source and as target";
  EXPECT_EQ(S_OK, a->FindDataFlows("P", found));
  // The list still held three entries, so a size of 1 also shows that the search empties it first.
  // The self flow counts once here, not twice as in the search without an id.
  EXPECT_EQ(1, found.Size()) << "Q's flow to the child's P is not one of P's";

  EXPECT_EQ(S_OK, a->RemoveParameter(p));
  int count = 0;
  c->GetDataFlowCount(count);
  EXPECT_EQ(1, count);
  VORIWflCMMFlowItem_var end;
  // The local var keeps the removed flow alive, which is what allows its cleared ends to be read.
  self->GetFromFlowItem(end);
  EXPECT_FALSE(end);
  self->GetToFlowItem(end);
  EXPECT_FALSE(end);
  toChild->GetToFlowItem(end);
  EXPECT_TRUE(end) << "the other flow keeps its ends";
}

TEST(ActivityXml, ACompositeActivityWritesAndReadsBackTheSameElement)
{
  VORTestFlowScope flows;
  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  ASSERT_TRUE(factory);
  // The data flow runs from the activity's own parameter P to X of its child C1, so reading has to
  // resolve one end on the container and the other among the children.
  const char* xml =
      R"(<Children><FlowItem xsi:type="wfcmm:activityType" id="A" name="outer" description="d" firstChildID="C1"
  xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:wfcmm="x">
  <ParameterList><Parameter id="P" name="p"/><Parameter id="Q" name="q"/></ParameterList>
  <Children>
    <FlowItem xsi:type="wfcmm:activityType" id="C1" name="c1"><ParameterList><Parameter id="X" name="x"/></ParameterList></FlowItem>
    <FlowItem xsi:type="wfcmm:activityType" id="C2" name="c2"/>
  </Children>
  <SequenceFlows><SequenceFlow fromFlowItemID="C1" toFlowItemID="C2"/></SequenceFlows>
  <DataFlows><DataFlow fromFlowItemID="A" fromParameterID="P" toFlowItemID="C1" toParameterID="X"/></DataFlows>
  <Attributes><Attribute key="colour">blue</Attribute></Attributes>
</FlowItem></Children>)";
  DUNIDOMDocument_var document;
  ASSERT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(xml, document));
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  DUNIDOMElement_var item = VORWflCMMXMLUtils::GetChildWithTagName(root, "FlowItem");
  ASSERT_TRUE(item);

  // Reads the element into a new activity of a registry workflow and writes it out again.
  const auto roundTrip = [&](const DUNIDOMElement_var& element, DUNUnicodeString& text) {
    // Each trip gets its own registry, so the ids A, C1 and C2 of the second reading do not meet
    // those of the first.
    VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
    VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "");
    // Registered before reading, so that the nested activities can reach the registry through it.
    // The expected 3 are the outer activity, C1 and C2.
    registry->AddFlowItem(a);
    VORIWflCMMParser_var parser = a;
    EXPECT_LE(0, parser->Read(factory, element));
    EXPECT_EQ(3, registry->items.Size()) << "the nested activities are registered";
    DUNIDOMDocument_var out;
    VORWflCMMXMLUtils::CreateDOMDocument(out);
    DUNIDOMElement_var top, written;
    out->CreateElement("FlowItem", top);
    // The element must hang in the document before GetDocumentElement can return it. Write then
    // fills this element instead of adding one of its own.
    out->AppendChild(top);
    EXPECT_EQ(S_OK, parser->Write(out, top));
    VORWflCMMXMLUtils::CreateXMLText(out, text);
    out->GetDocumentElement(written);
    return written;
  };
  DUNUnicodeString first, second;
  DUNIDOMElement_var written = roundTrip(item, first);
  roundTrip(written, second);
  // Compares the two written texts and not the source, whose layout need not survive the first
  // trip.
  EXPECT_EQ(first.str(), second.str());
  // Equal texts alone would also pass if both trips lost the same part, so each part is looked for
  // in the first text.
  for (const char* part : {"ParameterList", "SequenceFlows", "DataFlows", "fromFlowItemID=\"A\"", "firstChildID=\"C1\"",
                           "key=\"colour\"", ">blue<"})
    EXPECT_NE(std::string::npos, first.str().find(part)) << part << "\n" << first.str();
}
