// Navigation from model objects to their activity, process, owner and
// names, and the id helpers.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "VORWflCMMCommonUtils.h"
#include "doubles/VORTestModelDoubles.h"
#include "doubles/VORTestProcessDoubles.h"

namespace
{
using Utils = VORWflCMMCommonUtils;
using Model = VORTestModel<VORTestProcess>;
// A failure code unlike the others used here, so that a test can tell a passed-on error from one
// the helper chose itself.
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);

// Gives each test its own object tree, since many of them break links or plant errors in it.
Model MakeModel() { return Model(VORTestMake<VORTestProcess>()); }

std::vector<std::string> Texts(const DUNListValDUNUnicodeString& list)
{
  std::vector<std::string> out;
  for (const DUNUnicodeString& s : list) out.push_back(s.str());
  return out;
}
}  // namespace

// --- activity ---------------------------------------------------------------------

struct ActivityCase
{
  const char* name;
  DUNBaseUnknown* (*pick)(const Model& m);
  // Also decides how the output is checked: S_OK requires the activity of the model, and any other
  // code an empty output.
  HRESULT result;
};
void PrintTo(const ActivityCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsGetActivity : public testing::TestWithParam<ActivityCase>
{
};

TEST_P(CommonUtilsGetActivity, WalksUpToTheActivity)
{
  Model model = MakeModel();
  VORIWflCMMActivity_var activity;
  EXPECT_EQ(GetParam().result, Utils::GetActivity(GetParam().pick(model), activity));
  if (GetParam().result == S_OK)
  {
    // Compares with the one activity of the model, so another object of the same interface would
    // not pass.
    EXPECT_TRUE(activity == model.activity.get());
  }
  else
  {
    EXPECT_FALSE(activity);
  }
}

// The logical workflow and the process stand above the activity, so an upward walk cannot meet it
// and ends in E_FAIL. Null is told apart as E_INVALIDARG.
INSTANTIATE_TEST_SUITE_P(
    Objects, CommonUtilsGetActivity,
    testing::Values(ActivityCase{"activity", [](const Model& m) -> DUNBaseUnknown* { return m.activity.get(); }, S_OK},
                    ActivityCase{"step", [](const Model& m) -> DUNBaseUnknown* { return m.step.get(); }, S_OK},
                    ActivityCase{"innerWorkflow",
                                 [](const Model& m) -> DUNBaseUnknown* { return m.innerWorkflow.get(); }, S_OK},
                    ActivityCase{"configuration", [](const Model& m) -> DUNBaseUnknown* { return m.config.get(); },
                                 S_OK},
                    ActivityCase{"property", [](const Model& m) -> DUNBaseUnknown* { return m.property.get(); }, S_OK},
                    ActivityCase{"parameter", [](const Model& m) -> DUNBaseUnknown* { return m.parameter.get(); },
                                 S_OK},
                    ActivityCase{"variable", [](const Model& m) -> DUNBaseUnknown* { return m.variable.get(); }, S_OK},
                    ActivityCase{"value", [](const Model& m) -> DUNBaseUnknown* { return m.value.get(); }, S_OK},
                    ActivityCase{"logicalWorkflow",
                                 [](const Model& m) -> DUNBaseUnknown* { return m.workflow.get(); }, E_FAIL},
                    ActivityCase{"process", [](const Model& m) -> DUNBaseUnknown* { return m.process.get(); }, E_FAIL},
                    ActivityCase{"null", [](const Model&) -> DUNBaseUnknown* { return nullptr; }, E_INVALIDARG}));

TEST(CommonUtilsGetActivity, BrokenChainsFindNothing)
{
  Model model = MakeModel();
  VORIWflCMMActivity_var activity;
  // The value reaches the activity through the variable, so this error breaks the chain in the
  // middle. GetActivity turns it into E_FAIL instead of passing E_UNEXPECTED on.
  model.variable->parentResult = E_UNEXPECTED;
  EXPECT_EQ(E_FAIL, Utils::GetActivity(model.value, activity));
  model.step->workflow.Clear();
  EXPECT_EQ(E_FAIL, Utils::GetActivity(model.step, activity)) << "a step outside any workflow";
  VORTestStep_var lone = VORTestMake<VORTestStep>("lone");
  EXPECT_EQ(E_FAIL, Utils::GetActivity(lone, activity));
}

// --- process ------------------------------------------------------------------------

TEST(CommonUtilsGetProcess, OfAnActivityThroughItsOwningWorkflow)
{
  Model model = MakeModel();
  VORIWflCMMProcess_var process;
  // GetProcess has overloads for activities and workflows, so the test needs the interface pointer
  // to pick one. The assertion stops the test if the double does not offer that interface.
  VORIWflCMMActivity_var activity = model.activity;
  ASSERT_TRUE(activity);
  EXPECT_EQ(S_OK, Utils::GetProcess(activity.get(), process));
  EXPECT_TRUE(process == model.process.get());

  // A bare nullptr would fit both pointer overloads and not compile. The output still holds the
  // process from the call before, so the next line shows that a failure clears it.
  EXPECT_EQ(E_INVALIDARG, Utils::GetProcess(static_cast<VORIWflCMMActivity*>(nullptr), process));
  EXPECT_FALSE(process);
  // Unlike GetActivity, this helper hands the error of the failing query back as it is.
  model.activity->workflowResult = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED, Utils::GetProcess(activity.get(), process));
  // Takes the planted error away again, so that the next failure comes from the missing process
  // alone. After that the workflow is removed as well, with the same E_FAIL.
  model.activity->workflowResult = S_OK;
  model.workflow->parent.Clear();
  EXPECT_EQ(E_FAIL, Utils::GetProcess(activity.get(), process));
  model.activity->workflow.Clear();
  EXPECT_EQ(E_FAIL, Utils::GetProcess(activity.get(), process));
}

struct WorkflowProcessCase
{
  const char* name;
  // Changes the fresh model before the call; an empty lambda leaves it whole.
  void (*arrange)(Model& m);
  bool inner;  // the physical workflow of the activity, else the logical one
  HRESULT result;
  // Kept apart from result because S_OK does not promise a process: a logical workflow whose
  // parent is an activity gives S_OK and an empty output.
  bool found;
};
void PrintTo(const WorkflowProcessCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsGetProcessOfWorkflow : public testing::TestWithParam<WorkflowProcessCase>
{
};

TEST_P(CommonUtilsGetProcessOfWorkflow, FollowsTheDomain)
{
  const WorkflowProcessCase& c = GetParam();
  Model model = MakeModel();
  // Has to come before the call, since it sets the links and errors that GetProcess meets on its
  // way.
  c.arrange(model);
  VORIWflCMMWorkflow_var workflow = c.inner ? model.innerWorkflow : model.workflow;
  VORIWflCMMProcess_var process;
  EXPECT_EQ(c.result, Utils::GetProcess(workflow.get(), process));
  EXPECT_EQ(c.found, process == model.process.get());
  if (!c.found)
  {
    EXPECT_FALSE(process);
  }
}

// A logical workflow asks its parent directly, so a missing parent gives the S_FALSE of that
// query. A physical one goes through its activity and the logical workflow to the process, and a
// gap anywhere on that way is E_FAIL. Callers that test only for failure codes must still check
// the output for null.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonUtilsGetProcessOfWorkflow,
    testing::Values(
        WorkflowProcessCase{"logical", [](Model&) {}, false, S_OK, true},
        WorkflowProcessCase{"physical", [](Model&) {}, true, S_OK, true},
        // the parent query's result, whatever the parent is
        WorkflowProcessCase{"logicalUnderAnActivity", [](Model& m) { m.workflow->parent = m.activity.get(); }, false,
                            S_OK, false},
        WorkflowProcessCase{"logicalWithoutParent", [](Model& m) { m.workflow->parent.Clear(); }, false, S_FALSE,
                            false},
        WorkflowProcessCase{"physicalWithoutParent", [](Model& m) { m.innerWorkflow->parent.Clear(); }, true, E_FAIL,
                            false},
        WorkflowProcessCase{"physicalAboveNoProcess", [](Model& m) { m.workflow->parent.Clear(); }, true, E_FAIL,
                            false},
        WorkflowProcessCase{"noDomain", [](Model& m) { m.workflow->domain = VORIWflCMMWorkflow::DomainUndefined; },
                            false, E_FAIL, false},
        WorkflowProcessCase{"unreadableDomain", [](Model& m) { m.workflow->domainResult = E_UNEXPECTED; }, false,
                            E_UNEXPECTED, false}));

TEST(CommonUtilsGetProcessOfWorkflow, NullWorkflow)
{
  VORIWflCMMProcess_var process;
  EXPECT_EQ(E_INVALIDARG, Utils::GetProcess(static_cast<VORIWflCMMWorkflow*>(nullptr), process));
}

// --- owner and name of a variable ---------------------------------------------------

TEST(CommonUtilsVariableOwner, ParameterPropertyAndNestedVariables)
{
  Model model = MakeModel();
  DUNBaseUnknown_var owner;
  EXPECT_EQ(S_OK, Utils::GetParameterOrProperty(model.variable, owner));
  EXPECT_TRUE(owner == model.parameter.get());

  // A variable inside a variable: its parent is no parameter or property, so the search has to
  // climb from member to the variable and from there to the parameter.
  VORTestVariable_var member = VORTestMake<VORTestVariable>();
  member->parent = model.variable.get();
  EXPECT_EQ(S_OK, Utils::GetParameterOrProperty(member, owner)) << "through the aggregate above";
  EXPECT_TRUE(owner == model.parameter.get());

  VORTestVariable_var ofProperty = VORTestMake<VORTestVariable>();
  ofProperty->parent = model.property.get();
  EXPECT_EQ(S_OK, Utils::GetParameterOrProperty(ofProperty, owner));
  EXPECT_TRUE(owner == model.property.get());
}

TEST(CommonUtilsVariableOwner, Failures)
{
  Model model = MakeModel();
  // Starts with an object in it, so that the empty owner after the null call proves the output is
  // cleared on failure. Null gives E_UNEXPECTED here, not the E_INVALIDARG of GetActivity and
  // GetProcess.
  DUNBaseUnknown_var owner = model.process;
  EXPECT_EQ(E_UNEXPECTED, Utils::GetParameterOrProperty(nullptr, owner));
  EXPECT_FALSE(owner);

  VORTestVariable_var lone = VORTestMake<VORTestVariable>("x");
  EXPECT_EQ(E_UNEXPECTED, Utils::GetParameterOrProperty(lone, owner)) << "no parent";
  // An error from the parent query is passed on, while a query that succeeds without a parent
  // gives E_UNEXPECTED.
  lone->parentResult = kAccessDenied;
  EXPECT_EQ(kAccessDenied, Utils::GetParameterOrProperty(lone, owner));
  lone->parentResult = S_OK;
  lone->parent = model.step.get();
  EXPECT_EQ(E_FAIL, Utils::GetParameterOrProperty(lone, owner)) << "a parent of another kind";
  EXPECT_FALSE(owner);
}

struct NameCase
{
  const char* name;
  // An empty string is a variable without a name of its own, which makes GetName turn to the
  // owner.
  const char* variableName;  // null: the object is no variable
  const char* ownerName;     // null: the variable has no owner
  bool underProperty;
  HRESULT result;
  const char* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsGetName : public testing::TestWithParam<NameCase>
{
};

TEST_P(CommonUtilsGetName, TheVariableOrItsOwner)
{
  const NameCase& c = GetParam();
  // Both owners are built with the same name, but at most one is linked, as underProperty says.
  VORTestParameter_var parameter = VORTestMake<VORTestParameter>(c.ownerName ? c.ownerName : "");
  VORTestProperty_var property = VORTestMake<VORTestProperty>(c.ownerName ? c.ownerName : "");
  VORTestVariable_var variable = VORTestMake<VORTestVariable>(c.variableName ? c.variableName : "");
  if (c.ownerName)
  {
    if (c.underProperty)
      variable->parent = property.get();
    else
      variable->parent = parameter.get();
  }
  // The old text must be gone in the S_FALSE cases too, where the expected name is empty.
  DUNUnicodeString name("stale");
  // The cast gives both branches a common pointer type, as the two doubles are different classes.
  // With no variable name the parameter itself is passed: it has the name p, yet GetName only
  // answers for variables.
  DUNBaseUnknown* object = c.variableName ? static_cast<DUNBaseUnknown*>(variable.get()) : parameter.get();
  EXPECT_EQ(c.result, Utils::GetName(object, name));
  EXPECT_EQ(c.expected, name.str());
}

// For ofParameter the variable name is empty, so the result is p from the owner. If the owner has
// no name either, the call gives S_FALSE and an empty string.
INSTANTIATE_TEST_SUITE_P(Table, CommonUtilsGetName,
                         testing::Values(NameCase{"named", "v", "p", false, S_OK, "v"},
                                         NameCase{"ofParameter", "", "p", false, S_OK, "p"},
                                         NameCase{"ofProperty", "", "prop", true, S_OK, "prop"},
                                         NameCase{"unnamedOwner", "", "", false, S_FALSE, ""},
                                         NameCase{"noOwner", "", nullptr, false, S_FALSE, ""},
                                         NameCase{"notAVariable", nullptr, "p", false, S_FALSE, ""}));

TEST(CommonUtilsGetName, FailuresArePassedOn)
{
  VORTestParameter_var parameter = VORTestMake<VORTestParameter>("p");
  VORTestVariable_var variable = VORTestMake<VORTestVariable>("");
  variable->parent = parameter.get();
  DUNUnicodeString name;
  // The variable has no name, so its owner is asked, and the error of the owner becomes the
  // result.
  parameter->nameResult = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED, Utils::GetName(variable, name));
  // The owner still fails with E_UNEXPECTED. Getting the other code shows that the variable is
  // read first and that its failure ends the call before the owner is asked.
  variable->nameResult = kAccessDenied;
  EXPECT_EQ(kAccessDenied, Utils::GetName(variable, name));
  EXPECT_EQ(S_FALSE, Utils::GetName(nullptr, name));
}

// --- ids -----------------------------------------------------------------------------

TEST(CommonUtilsFindFlowItemById, FirstExactMatch)
{
  VORTestStep_var first = VORTestMake<VORTestStep>("S1");
  VORTestStep_var other = VORTestMake<VORTestStep>("S2");
  VORTestStep_var again = VORTestMake<VORTestStep>("S1");
  DUNListValVORIWflCMMFlowItem items;
  // A null entry at the front: the search must step over it to reach the first S1.
  items.Append(nullptr);
  items.Append(VORIWflCMMFlowItem_var(first));
  items.Append(VORIWflCMMFlowItem_var(other));
  // Shares its id with first, so the identity check below shows that the earlier entry wins.
  items.Append(VORIWflCMMFlowItem_var(again));

  VORIWflCMMFlowItem_var item;
  EXPECT_EQ(S_OK, Utils::FindFlowItemById("S1", items, item));
  EXPECT_TRUE(item == first.get());
  EXPECT_EQ(S_OK, Utils::FindFlowItemById("S2", items, item));
  EXPECT_TRUE(item == other.get());
  // The item found by the previous call must not remain when nothing matches. The next search, for
  // S, rules out a match on a prefix.
  EXPECT_EQ(S_FALSE, Utils::FindFlowItemById("s1", items, item)) << "case counts";
  EXPECT_FALSE(item);
  EXPECT_EQ(S_FALSE, Utils::FindFlowItemById("S", items, item));
  EXPECT_EQ(S_FALSE, Utils::FindFlowItemById("S1", DUNListValVORIWflCMMFlowItem(), item));
}

// The tree is PS0 above PS, with S1, an unnamed step and S2 inside PS. IsActivityRunning gives
// matching answers for a step and its container, so a change to this list may change which
// activities count as running.
TEST(CommonUtilsRelatedCompIds, SelfParentsUpwardsThenChildren)
{
  VORTestContainerStep_var outer = VORTestMake<VORTestContainerStep>("PS0");
  VORTestContainerStep_var inner = VORTestMake<VORTestContainerStep>("PS");
  VORTestStep_var s1 = VORTestMake<VORTestStep>("S1");
  VORTestStep_var unnamed = VORTestMake<VORTestStep>("");
  VORTestStep_var s2 = VORTestMake<VORTestStep>("S2");
  outer->Adopt(inner);
  inner->Adopt(s1);
  inner->Adopt(unnamed);
  inner->Adopt(s2);

  DUNListValDUNUnicodeString ids;
  // An old entry that must vanish, since the list is replaced and not extended.
  ids.Append("stale");
  EXPECT_EQ(S_OK, Utils::GetRelatedCompIds(s1, ids));
  EXPECT_EQ((std::vector<std::string>{"S1", "PS", "PS0"}), Texts(ids));
  EXPECT_EQ(S_OK, Utils::GetRelatedCompIds(inner, ids));
  // PS comes first, then its parent PS0, then the children. The unnamed step between S1 and S2
  // leaves no empty entry.
  EXPECT_EQ((std::vector<std::string>{"PS", "PS0", "S1", "S2"}), Texts(ids));
  // A step without an id still yields the ids above it; only its own entry is left out.
  EXPECT_EQ(S_OK, Utils::GetRelatedCompIds(unnamed, ids));
  EXPECT_EQ((std::vector<std::string>{"PS", "PS0"}), Texts(ids));

  Model model = MakeModel();
  // Having nothing to list is a success with an empty list, so callers cannot tell from the result
  // code whether the object had an id. Only null is an error here.
  EXPECT_EQ(S_OK, Utils::GetRelatedCompIds(model.value, ids)) << "no id, no flow item";
  EXPECT_TRUE(ids.IsEmpty());
  EXPECT_EQ(E_FAIL, Utils::GetRelatedCompIds(nullptr, ids));
}
