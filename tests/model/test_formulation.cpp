// The variable formulation: attributes as application data of a variable or
// of one array element, numbers in the user's form, the Target/Objective
// cascade, copies between variables, and what it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/doubles/VORTestAppDataHolders.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORWflCMMVariableFormulation.h"
#include "VORWflCMMVariableFormulationChangeEvent.h"

namespace
{
using F = VORWflCMMVariableFormulation;
using Event = VORWflCMMVariableFormulationChangeEvent;
using Log = VORTestEventLog<Event>;
using Attr = VORIWflCMMVariableFormulation;

// Lets a test hand its concrete double to the static calls of the formulation, which take the
// interface handle.
VORIWflCMMVariable_var AsVariable(DUNBaseUnknown* object) { return VORIWflCMMVariable_var(object); }

// Reads an attribute the way a user of the formulation sees it. The value starts as "stale", so a
// call that succeeds without writing its output shows up as that word and not as an empty text.
// SUCCEEDED also accepts S_FALSE, which lets the same helper read absent attributes as "".
std::string Read(const VORIWflCMMVariable_var& variable, const char* name, const char* index = "")
{
  DUNUnicodeString value = "stale";
  EXPECT_TRUE(SUCCEEDED(F::GetAttribute(variable, name, value, index)));
  return value.str();
}

// Goes past the formulation to the container's "Formulation" section, so it shows the text as it
// is kept and not as the user reads it. An index of "" addresses the variable as a whole.
std::string Stored(VORIWflCMMAppDataContainer* container, const char* name, const char* index = "")
{
  DUNUnicodeString value;
  container->GetValue("Formulation", name, value, index);
  return value.str();
}

TEST(Formulation, NamesAndConstruction)
{
  EXPECT_EQ("Formulation", F::s_usFormulation.str());
  // The texts are spelled out a second time on purpose: a changed constant fails here, while code
  // that only uses the constants would still agree with itself.
  const std::vector<std::pair<const DUNUnicodeString*, const char*>> names = {
      {&F::s_usLower, "LowerBound"},      {&F::s_usUpper, "UpperBound"},        {&F::s_usObjective, "Objective"},
      {&F::s_usObjValMinimize, "minimize"}, {&F::s_usObjValMaximize, "maximize"}, {&F::s_usObjValTarget, "target"},
      {&F::s_usTarget, "Target"},         {&F::s_usObjWeight, "ObjectiveWeight"}, {&F::s_usObjScale, "ObjectiveScale"},
      {&F::s_usBoundWeight, "BoundWeight"}, {&F::s_usBoundScale, "BoundScale"}};
  for (const auto& [constant, text] : names) EXPECT_EQ(text, constant->str());
  // Only names of attributes go through the enumeration. The three objective values minimize,
  // maximize and target are values of one attribute and are left out of this loop.
  for (const DUNUnicodeString* name : {&F::s_usLower, &F::s_usUpper, &F::s_usObjective, &F::s_usTarget,
                                       &F::s_usObjWeight, &F::s_usObjScale, &F::s_usBoundWeight, &F::s_usBoundScale})
  {
    Attr::Attribute attribute = Attr::AttributeNone;
    ASSERT_EQ(S_OK, F::StringToEnum(*name, attribute));
    DUNUnicodeString back;
    F::EnumToString(attribute, back);
    EXPECT_EQ(name->str(), back.str());
  }

  VORIWflCMMVariableFormulation_var made = VORTestCreate<VORIWflCMMVariableFormulation>("VORWflCMMVariableFormulation");
  ASSERT_TRUE(made) << "created by name";

  VORTestDataHolderScope holders;
  auto array = VORTestMake<VORTestDataArray>();
  F handle(AsVariable(array.get()), "[1]");
  // Copy and assignment are both made before the attribute is set. Reading "1" through them later
  // shows that they refer to the same array element and hold no snapshot of its attributes.
  F copy(handle);
  F assigned;
  assigned = handle;
  ASSERT_EQ(S_OK, handle.SetAttribute(F::s_usLower, "1"));
  DUNUnicodeString value;
  EXPECT_EQ(S_OK, copy.GetAttribute(F::s_usLower, value));
  EXPECT_EQ("1", value.str()) << "a copy is the same handle";
  EXPECT_EQ(S_OK, assigned.GetAttribute(Attr::AttributeLowerBound, value));
  EXPECT_EQ("1", value.str());
  EXPECT_EQ(1, copy.GetRefCount()) << "a copy has its own count";
}

TEST(Formulation, RefusesWhatItCannotServe)
{
  VORTestDataHolderScope holders;
  auto scalar = VORTestMake<VORTestDataScalar>();
  auto array = VORTestMake<VORTestDataArray>();
  // A null variable is refused by all three static calls before any attribute is looked at.
  const VORIWflCMMVariable_var none;
  DUNUnicodeString value = "old";
  EXPECT_EQ(E_INVALIDARG, F::GetAttribute(none, "LowerBound", value, ""));
  EXPECT_EQ(E_INVALIDARG, F::SetAttribute(none, "LowerBound", "1", ""));
  EXPECT_EQ(E_INVALIDARG, F::RemoveAttribute(none, "LowerBound", ""));
  // A scalar has no elements, so a non-empty index is an invalid argument, also for reading and
  // removing.
  EXPECT_EQ(E_INVALIDARG, F::GetAttribute(AsVariable(scalar.get()), "LowerBound", value, "[0]"));
  EXPECT_EQ(E_INVALIDARG, F::SetAttribute(AsVariable(scalar.get()), "LowerBound", "1", "[0]"));
  EXPECT_EQ(E_INVALIDARG, F::RemoveAttribute(AsVariable(scalar.get()), "LowerBound", "[0]"));
  // Gives the scalar something to lose: the refused call with the empty name must leave this bound
  // at "1".
  ASSERT_EQ(S_OK, F::SetAttribute(AsVariable(scalar.get()), "LowerBound", "1", ""));
  EXPECT_EQ(E_INVALIDARG, F::SetAttribute(AsVariable(scalar.get()), "", "1", ""))
      << "an empty name would remove every attribute";
  EXPECT_EQ("1", Read(AsVariable(scalar.get()), "LowerBound"));

  F onScalar(AsVariable(scalar.get()), "");
  F onArray(AsVariable(array.get()), "");
  // A formulation without a variable. As the source of a copy it is refused just like a null
  // handle.
  F empty;
  EXPECT_EQ(E_INVALIDARG, onScalar.CopyAllAttributes(VORIWflCMMVariableFormulation_var()));
  EXPECT_EQ(E_INVALIDARG, onScalar.CopyAllAttributes(VORIWflCMMVariableFormulation_var(&onArray)))
      << "variables of different kinds";
  EXPECT_EQ(E_INVALIDARG, onScalar.CopyAllAttributes(VORIWflCMMVariableFormulation_var(&empty)));
  // A second implementation of the interface that is not the class under test. CopyAllAttributes
  // refuses it, so having the right interface is not enough to be a source.
  VOR_TEST_BOA_STUB(VORIWflCMMVariableFormulation)
  struct Foreign final : VORTestBoa_VORIWflCMMVariableFormulation
  {
  };
  auto foreign = VORTestMake<Foreign>();
  EXPECT_EQ(E_INVALIDARG, onScalar.CopyAllAttributes(VORIWflCMMVariableFormulation_var(foreign.get())));
}

// With "," as the user's decimal character.
TEST(Formulation, NumbersAreStoredWithAPointAndReadInTheUsersForm)
{
  VORTestDataHolderScope holders;
  VORTestDecimalChar comma(",");
  // The whole variable and a single element go through the same conversion.
  for (const char* index : {"", "[1]"})
  {
    SCOPED_TRACE(index);
    auto array = VORTestMake<VORTestDataArray>();
    array->dataType = VORIWflCMMValue::DataTypeString;  // the attribute converts, whatever the data
    const VORIWflCMMVariable_var variable = AsVariable(array.get());
    ASSERT_EQ(S_OK, F::SetAttribute(variable, "LowerBound", "1,5", index));
    // The stored text has a point whatever the user's decimal character is, so "1,5" is kept as
    // "1.5" and turned back into "1,5" on reading.
    EXPECT_EQ("1.5", Stored(array->Container(), "LowerBound", index));
    EXPECT_EQ("1,5", Read(variable, "LowerBound", index));
    // A value that is a word and not a number passes through the conversion unchanged in both
    // directions.
    ASSERT_EQ(S_OK, F::SetAttribute(variable, "Objective", "minimize", index));
    EXPECT_EQ("minimize", Read(variable, "Objective", index));
  }
}

TEST(Formulation, AnElementInheritsItsArraysAttribute)
{
  VORTestDataHolderScope holders;
  VORTestDecimalChar comma(",");
  auto array = VORTestMake<VORTestDataArray>();
  const VORIWflCMMVariable_var variable = AsVariable(array.get());
  ASSERT_EQ(S_OK, F::SetAttribute(variable, "UpperBound", "2,5", ""));
  // The lookup for "[3]" finds no entry of its own and falls back to the one stored under the
  // empty index.
  EXPECT_EQ("2,5", Read(variable, "UpperBound", "[3]")) << "an index no element has is a label";
  // From here the element has its own entry, which hides the array's. The array's "2,5" must
  // survive, since both are stored side by side under different indexes.
  ASSERT_EQ(S_OK, F::SetAttribute(variable, "UpperBound", "7", "[3]"));
  EXPECT_EQ("7", Read(variable, "UpperBound", "[3]"));
  EXPECT_EQ("2,5", Read(variable, "UpperBound", ""));
  // Neither the element nor the array has this attribute, so the fallback ends with an empty text
  // and a success code.
  EXPECT_EQ("", Read(variable, "BoundScale", "[3]")) << "absent: empty, whatever the caller held";
}

TEST(Formulation, EventsCarryTheAttributeAndBothTexts)
{
  VORTestDataHolderScope holders;
  auto scalar = VORTestMake<VORTestDataScalar>();
  const VORIWflCMMVariable_var variable = AsVariable(scalar.get());
  auto log = VORTestMake<Log>();
  log->Listen(scalar.get());
  F handle(variable, "");
  // Four edits give four events: create, replace, remove by an empty text, and create under a name
  // of the caller's choice.
  ASSERT_EQ(S_OK, handle.SetAttribute(Attr::AttributeObjectiveWeight, "2"));
  ASSERT_EQ(S_OK, handle.SetAttribute(Attr::AttributeObjectiveWeight, "3"));
  ASSERT_EQ(S_OK, handle.SetAttribute(Attr::AttributeObjectiveWeight, ""));
  ASSERT_EQ(S_OK, handle.SetAttribute("Custom", "x"));
  const int weight = Attr::AttributeObjectiveWeight;
  // A name outside the enumeration is still stored and announced, but its event carries
  // AttributeNone. Listeners can't tell such attributes apart by the kind.
  EXPECT_EQ((std::vector<int>{weight, weight, weight, Attr::AttributeNone}), log->Kinds());
  // Each pair is the text before and after one edit. An absent attribute counts as the empty text,
  // so creation starts from "" and removal ends with it.
  const std::vector<std::pair<std::string, std::string>> texts = {{"", "2"}, {"2", "3"}, {"3", ""}, {"", "x"}};
  ASSERT_EQ(texts.size(), log->seen.size());
  for (size_t i = 0; i < texts.size(); ++i)
  {
    EXPECT_EQ(texts[i].first, log->seen[i].before.value.str());
    EXPECT_EQ(texts[i].second, log->seen[i].after.value.str());
    EXPECT_EQ(scalar->GetImpl(0), log->seen[i].source);
    EXPECT_EQ(scalar->GetImpl(0), log->seen[i].subject);
  }
  EXPECT_EQ("", Read(variable, "ObjectiveWeight")) << "the empty text removed it";
}

// One removal of Target, with the objective that stands beside it at the same index.
struct CascadeCase
{
  const char* objective;
  const char* index;
  // Whether removing Target takes the objective along.
  bool objectiveGoes;
};

TEST(Formulation, RemovingTheTargetOfATargetObjectiveRemovesTheObjectiveFirst)
{
  VORTestDataHolderScope holders;
  // "TARGET" shows that the objective's value is compared without regard to case, and "[2]" that
  // the cascade works on an element as well. "minimize" does not depend on a target and stays.
  const CascadeCase cases[] = {{"target", "", true}, {"TARGET", "[2]", true}, {"minimize", "", false}};
  for (const CascadeCase& c : cases)
  {
    SCOPED_TRACE(c.objective);
    auto array = VORTestMake<VORTestDataArray>();
    const VORIWflCMMVariable_var variable = AsVariable(array.get());
    ASSERT_EQ(S_OK, F::SetAttribute(variable, "Objective", c.objective, c.index));
    ASSERT_EQ(S_OK, F::SetAttribute(variable, "Target", "4", c.index));
    // Listening starts after both attributes are set, so the log holds the events of the removal
    // alone.
    auto log = VORTestMake<Log>();
    log->Listen(array.get());
    F handle(variable, c.index);
    ASSERT_EQ(S_OK, handle.RemoveAttribute(Attr::AttributeTarget));
    EXPECT_EQ("", Read(variable, "Target", c.index));
    EXPECT_EQ(c.objectiveGoes ? "" : c.objective, Read(variable, "Objective", c.index));
    // The order counts. If Target went first, the variable would for a moment have the objective
    // "target" with no target value.
    const std::vector<int> kinds = c.objectiveGoes
                                       ? std::vector<int>{Attr::AttributeObjective, Attr::AttributeTarget}
                                       : std::vector<int>{Attr::AttributeTarget};
    EXPECT_EQ(kinds, log->Kinds());
  }
}

TEST(Formulation, CopyAllAttributesCopiesPerElementWithoutFormulationEvents)
{
  VORTestDataHolderScope holders;
  VORTestDecimalChar comma(",");
  auto from = VORTestMake<VORTestDataArray>();
  auto to = VORTestMake<VORTestDataArray>();
  const VORIWflCMMVariable_var source = AsVariable(from.get());
  const VORIWflCMMVariable_var target = AsVariable(to.get());
  ASSERT_EQ(S_OK, F::SetAttribute(source, "LowerBound", "0,5", ""));
  // An entry of one element, beside the bound of the whole array above, to see that each arrives
  // under its own index.
  ASSERT_EQ(S_OK, F::SetAttribute(source, "UpperBound", "9", "[0,1]"));
  // Written straight into the container under another section. The copy must not carry it over.
  ASSERT_EQ(S_OK, from->Container()->SetValue("Other", "x", "y", ""));
  ASSERT_EQ(S_OK, F::SetAttribute(target, "Target", "1", ""));
  auto log = VORTestMake<Log>();
  log->Listen(to.get());

  F into(target, "");
  F of(source, "[0,1]");
  // The source handle names the element "[0,1]", yet the bound of the whole array is copied too:
  // the copy covers the variable, and neither handle's index narrows it.
  ASSERT_EQ(S_OK, into.CopyAllAttributes(VORIWflCMMVariableFormulation_var(&of)));
  EXPECT_EQ("0,5", Read(target, "LowerBound"));
  EXPECT_EQ("9", Read(target, "UpperBound", "[0,1]"));
  // The element's bound must not turn up on the array as a whole.
  EXPECT_EQ("", Read(target, "UpperBound"));
  EXPECT_EQ("1", Read(target, "Target")) << "attributes the source lacks stay";
  DUNUnicodeString other;
  EXPECT_EQ(S_FALSE, to->Container()->GetValue("Other", "x", other, "")) << "only formulation entries";
  // The copy succeeds silently. A listener that follows formulation events does not learn of it
  // from them.
  EXPECT_TRUE(log->seen.empty());
}
}  // namespace
