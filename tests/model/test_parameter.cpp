// Parameters: renames through the owning activity and the variable, the
// variable's installation, the process lock reached through the real
// navigation, and reading and writing the "Parameter" element.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMEditScalarVariable.h"
#include "VORIWflCMMEditVariable.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMParameterChangeEvent.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORTestVariableSupport.h"

namespace
{
using ParamEvent = VORWflCMMParameterChangeEvent;

// The string names the class to create. The result is not checked here, so a creation that fails
// shows up at the first use in the calling test.
VORIWflCMMEditParameter_var NewParameter()
{
  return VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
}
// An empty name leaves the variable as created, without a call to SetName. A failed creation is
// handed back as null, so that the caller can assert on it.
VORIWflCMMVariable_var NewVariable(const char* name = "")
{
  VORIWflCMMVariable_var v = VORTestCreate<VORIWflCMMEditVariable>("VORWflCMMScalarVariable");
  if (v && *name) v->SetName(name);
  return v;
}
std::string NameOf(VORIWflCMMParameter* p)
{
  DUNUnicodeString n;
  p->GetName(n);
  return n.str();
}
std::string NameOf(VORIWflCMMVariable* v)
{
  DUNUnicodeString n;
  v->GetName(n);
  return n.str();
}
// The raw pointer is wrapped because SetParent takes a smart pointer. ASSERT_GE lets both S_OK and
// S_FALSE pass. It needs a void function, and when it fails it leaves only Adopt: the calling test
// runs on with an unparented object.
void Adopt(VORIWflCMMParameter* parameter, DUNBaseUnknown* owner)
{
  DUNBaseUnknown_var link(owner);
  ASSERT_GE(parameter->SetParent(link), 0);
}
}  // namespace

// ---- renames --------------------------------------------------------------------------------

struct RenameCase
{
  const char* name;
  const char* start;  // the parameter's name before
  bool throughVariable;  // renamed by the variable's SetName
  // The code the activity double returns when it is asked about the rename. It need not equal the
  // result: in throughVariableRefused the activity answers 0x80070057 and the variable's SetName
  // still gives E_FAIL.
  HRESULT activityAnswer;
  HRESULT result;
  const char* after;
  // Each entry is "old>new", so a parameter without a name gives ">b". A refused rename is listed
  // too, because the activity hears of it before it answers.
  std::vector<std::string> renames;  // what the activity heard
  // Event class and kind number in order of arrival. A rename that goes through gives the
  // parameter's event first and then the variable's, whichever side started it.
  std::vector<std::string> events;
};

// In sameName the start name is already "b", so SetName("b") returns S_FALSE, the activity is not
// asked and no event fires. Both refused cases leave the old name "a" on the parameter and on the
// variable.
const RenameCase kRenameCases[] = {
    {"accepted", "a", false, S_OK, S_OK, "b", {"a>b"},
     {"VORWflCMMParameterChangeEvent:1", "VORWflCMMVariableChangeEvent:1"}},
    {"refused", "a", false, E_FAIL, E_FAIL, "a", {"a>b"}, {}},
    {"unnamedTellsTheActivity", "", false, S_OK, S_OK, "b", {">b"},
     {"VORWflCMMParameterChangeEvent:1", "VORWflCMMVariableChangeEvent:1"}},
    {"sameName", "b", false, S_OK, S_FALSE, "b", {}, {}},
    {"throughVariable", "a", true, S_OK, S_OK, "b", {"a>b"},
     {"VORWflCMMParameterChangeEvent:1", "VORWflCMMVariableChangeEvent:1"}},
    {"throughVariableRefused", "a", true, static_cast<HRESULT>(0x80070057), E_FAIL, "a", {"a>b"}, {}},
};

TEST(Parameter, RenamesThroughActivityAndVariable)
{
  for (const RenameCase& c : kRenameCases)
  {
    SCOPED_TRACE(c.name);
    VORTestRenamingActivity_var activity = VORTestMake<VORTestRenamingActivity>("A");
    VORIWflCMMEditParameter_var parameter = NewParameter();
    VORIWflCMMVariable_var variable = NewVariable();
    ASSERT_TRUE(parameter && variable);
    // Joined while both are unnamed, so the start name set next reaches the variable through the
    // parameter.
    ASSERT_EQ(S_OK, parameter->SetVariable(variable));
    if (*c.start)
    {
      ASSERT_EQ(S_OK, parameter->SetName(c.start));
    }
    // The activity becomes the parent only after the start name is set. Adopted earlier, it would
    // also hear that first rename, and renames would begin with ">a".
    Adopt(parameter, activity.get());
    // The log is made after the set-up, so that it holds nothing but the events of the one rename
    // under test.
    auto log = VORTestMake<VORTestEventLog>();
    log->Listen<ParamEvent>(parameter);
    // The variable's event is awaited on the parameter, not on the variable: the test also shows
    // that it is passed up to the owner.
    log->Listen<VORWflCMMVariableChangeEvent>(parameter);
    activity->answer = c.activityAnswer;

    const HRESULT hr = c.throughVariable ? variable->SetName("b") : parameter->SetName("b");
    EXPECT_EQ(c.result, hr);
    EXPECT_EQ(c.after, NameOf(parameter));
    // Both names are compared in each case, since a refusal on one side must not leave the pair
    // with different names.
    EXPECT_EQ(c.after, NameOf(variable));
    EXPECT_EQ(c.renames, activity->renames);
    EXPECT_EQ(c.events, log->Names());
  }
}

// When the two are joined, a parameter that has a name gives it to the variable; only an unnamed
// parameter takes the variable's.
TEST(Parameter, SetVariableExchangesNames)
{
  struct Case
  {
    const char* parameter;
    const char* variable;
    const char* both;
    std::vector<std::string> events;
  };
  // The rename comes before the event for the new variable, kind 5. With "p" and "v" the variable
  // is renamed to "p", so its event 1 precedes the 5; with "" and "v" the parameter is renamed and
  // sends its own event 1. Two empty names leave only the 5.
  const Case cases[] = {
      {"", "v", "v", {"VORWflCMMParameterChangeEvent:1", "VORWflCMMParameterChangeEvent:5"}},
      {"p", "v", "p", {"VORWflCMMVariableChangeEvent:1", "VORWflCMMParameterChangeEvent:5"}},
      {"p", "", "p", {"VORWflCMMVariableChangeEvent:1", "VORWflCMMParameterChangeEvent:5"}},
      {"", "", "", {"VORWflCMMParameterChangeEvent:5"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.parameter) + "/" + c.variable);
    VORIWflCMMEditParameter_var parameter = NewParameter();
    if (*c.parameter) parameter->SetName(c.parameter);
    VORIWflCMMVariable_var variable = NewVariable(c.variable);
    auto log = VORTestMake<VORTestEventLog>();
    log->Listen<ParamEvent>(parameter);
    // Listens on the variable itself, which has no link to the parameter until SetVariable runs.
    log->Listen<VORWflCMMVariableChangeEvent>(variable);
    EXPECT_EQ(S_OK, parameter->SetVariable(variable));
    EXPECT_EQ(c.both, NameOf(parameter));
    EXPECT_EQ(c.both, NameOf(variable));
    EXPECT_EQ(c.events, log->Names());
    DUNBaseUnknown_var parent;
    variable->GetParent(parent);
    // Identity is compared through GetImpl(0), since the two sides are held through different
    // interface types. A missing parent becomes nullptr and fails the comparison instead of
    // crashing.
    EXPECT_EQ(parameter->GetImpl(0), parent ? parent->GetImpl(0) : nullptr);
  }
}

TEST(Parameter, NullVariableClearsAndRenamesNothing)
{
  VORIWflCMMEditParameter_var parameter = NewParameter();
  VORIWflCMMVariable_var variable = NewVariable("v");
  // The unnamed parameter takes the name "v" here, and keeps it after the variable is gone.
  ASSERT_EQ(S_OK, parameter->SetVariable(variable));
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<ParamEvent>(parameter);
  VORIWflCMMVariable_var none;
  EXPECT_EQ(S_OK, parameter->SetVariable(none));
  EXPECT_EQ((std::vector<std::string>{"VORWflCMMParameterChangeEvent:5"}), log->Names());
  EXPECT_TRUE(log->After<ParamEvent>(0).variable.IsNull());
  EXPECT_EQ("v", NameOf(parameter));
  DUNBaseUnknown_var parent;
  variable->GetParent(parent);
  // Clearing also cuts the link from the other side: the old variable no longer names the
  // parameter as its parent.
  EXPECT_FALSE(parent);
  DUNListValVORIWflCMMAppData list;
  // Without a variable GetAppData fails outright, whereas GetVariable reports the absence with the
  // success code S_FALSE.
  EXPECT_EQ(E_FAIL, parameter->GetAppData(list));
  EXPECT_EQ(S_FALSE, parameter->GetVariable(none));
}

// Unlike SetName, these setters do not compare with the present value: the second pass sets the
// same values and fires again.
TEST(Parameter, SettersFireTheirKindsWithoutShortCut)
{
  VORIWflCMMEditParameter_var parameter = NewParameter();
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<ParamEvent>(parameter);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(S_OK, parameter->SetDescription("d"));
    EXPECT_EQ(S_OK, parameter->SetMode(VORIWflCMMParameter::ModeOut));
    EXPECT_EQ(S_OK, parameter->SetTransient(1));
  }
  const std::vector<std::string> once = {"VORWflCMMParameterChangeEvent:2", "VORWflCMMParameterChangeEvent:3",
                                         "VORWflCMMParameterChangeEvent:4"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(twice, log->Names());
  // Indexes 0 to 2 are the first pass, in the order description, mode, transient. Each after-state
  // is read only for the member its event is about.
  EXPECT_EQ("d", log->After<ParamEvent>(0).description.str());
  EXPECT_EQ(VORIWflCMMParameter::ModeOut, log->After<ParamEvent>(1).mode);
  EXPECT_EQ(1, log->After<ParamEvent>(2).transient);
  // The id changes without event.
  EXPECT_GE(parameter->SetId("id1"), 0);
  // Two passes of three setters make six events; a seventh would come from SetId.
  EXPECT_EQ(6u, log->seen.size());
}

// ---- the process lock, reached through the real objects ---------------------------------------

struct LockedCase
{
  const char* name;
  // Takes the parameter, its variable and the same variable as a scalar, so that one table can
  // drive setters of three interfaces. The generic lambdas leave the arguments they do not use
  // unnamed.
  std::function<HRESULT(VORIWflCMMParameter*, VORIWflCMMVariable*, VORIWflCMMScalarVariable*)> op;
};

// Several cases pass a null object. They too must give E_ABORT, which shows that the lock is asked
// before such an argument is acted on.
const LockedCase kLockedCases[] = {
    {"parameterSetName", [](VORIWflCMMParameter* p, auto, auto) { return p->SetName("other"); }},
    {"parameterSetDescription", [](VORIWflCMMParameter* p, auto, auto) { return p->SetDescription("d"); }},
    {"parameterSetMode", [](VORIWflCMMParameter* p, auto, auto) { return p->SetMode(VORIWflCMMParameter::ModeOut); }},
    {"parameterSetTransient", [](VORIWflCMMParameter* p, auto, auto) { return p->SetTransient(1); }},
    {"parameterSetId", [](VORIWflCMMParameter* p, auto, auto) { return p->SetId("x"); }},
    {"parameterSetVariable",
     [](VORIWflCMMParameter* p, auto, auto) {
       VORIWflCMMVariable_var v;
       return p->SetVariable(v);
     }},
    {"parameterSetParent",
     [](VORIWflCMMParameter* p, auto, auto) {
       DUNBaseUnknown_var none;
       return p->SetParent(none);
     }},
    {"variableSetName", [](auto, VORIWflCMMVariable* v, auto) { return v->SetName("other"); }},
    {"variableSetTag", [](auto, VORIWflCMMVariable* v, auto) { return v->SetTag("t"); }},
    {"variableSetParent",
     [](auto, VORIWflCMMVariable* v, auto) {
       DUNBaseUnknown_var none;
       return v->SetParent(none);
     }},
    {"scalarSetDataType",
     [](auto, auto, VORIWflCMMScalarVariable* s) { return s->SetDataType(VORIWflCMMValue::DataTypeInteger); }},
    {"scalarSetSubType", [](auto, auto, VORIWflCMMScalarVariable* s) { return s->SetSubType("s"); }},
    {"scalarSetUnits", [](auto, auto, VORIWflCMMScalarVariable* s) { return s->SetUnits("m"); }},
    {"scalarSetLimit",
     [](auto, auto, VORIWflCMMScalarVariable* s) {
       VORIWflCMMLimit_var l;
       return s->SetLimit(l);
     }},
    {"scalarSetExpression",
     [](auto, auto, VORIWflCMMScalarVariable* s) {
       VORIWflCMMExpression_var e;
       return s->SetExpression(e);
     }},
    {"scalarSetValue",
     [](auto, auto, VORIWflCMMScalarVariable* s) {
       VORIWflCMMValue_var x;
       return s->SetValue(x);
     }},
};

TEST(Parameter, LockedProcessRefusesEveryCheckingSetter)
{
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(0));
  auto factory = VORTestMake<VORTestConcreteFactory>();
  const char* const input =
      R"(<Parameter id="P1" name="p" type="Real"><Limit type="range">LB 0 Y UB 9 Y</Limit><Value>2.5</Value></Parameter>)";
  for (const LockedCase& c : kLockedCases)
  {
    SCOPED_TRACE(c.name);
    // The process must be open while the parameter is adopted and read. Each case builds a new
    // parameter, so no case sees the effect of another.
    model.process->lockState = 0;
    VORIWflCMMEditParameter_var parameter = NewParameter();
    Adopt(parameter, model.config.get());
    ASSERT_EQ(S_OK, VORTestRead(parameter, factory.get(), VORTestSource(input)));
    VORIWflCMMVariable_var variable;
    ASSERT_EQ(S_OK, parameter->GetVariable(variable));
    VORIWflCMMScalarVariable_var scalar = variable;
    // The written element stands for the whole state: a setter that changed something before it
    // was refused would show up as a difference in this text.
    const std::string before = VORTestWritten(parameter, "Parameter");

    model.process->lockState = 4;  // awaiting reload: refused without asking
    auto log = VORTestMake<VORTestEventLog>();
    log->Listen<ParamEvent>(parameter);
    log->Listen<VORWflCMMVariableChangeEvent>(parameter);
    EXPECT_EQ(E_ABORT, c.op(parameter, variable, scalar));
    EXPECT_TRUE(log->seen.empty());
    // Opened again so that the second text is written in the same lock state as the first.
    model.process->lockState = 0;
    EXPECT_EQ(before, VORTestWritten(parameter, "Parameter"));
    // The parent is not part of the written text, so the refused SetParent needs this check of its
    // own.
    DUNBaseUnknown_var parent;
    parameter->GetParent(parent);
    EXPECT_EQ(model.config->GetImpl(0), parent ? parent->GetImpl(0) : nullptr);
  }
  // SetMode of the variable does not ask.
  VORIWflCMMEditParameter_var parameter = NewParameter();
  Adopt(parameter, model.config.get());
  VORIWflCMMVariable_var variable = NewVariable();
  ASSERT_EQ(S_OK, parameter->SetVariable(variable));
  // Locked only after SetVariable, which the lock would have refused.
  model.process->lockState = 4;
  EXPECT_EQ(S_OK, variable->SetMode(VORIWflCMMParameter::ModeIn));
}
