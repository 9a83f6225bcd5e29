// The aggregate variable: its members and what SetVariables refuses, finding
// members, its own "AggregateVariable" element, aggregates of every kind
// inside parameters and properties, and the nesting count on both forms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORIWflCMMEditAggregateVariable.h"
#include "VORIWflCMMEditArrayVariable.h"
#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMEditProperty.h"
#include "VORIWflCMMEditVariable.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORWflCMMAggregateVariableChangeEvent.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORTestVariableSupport.h"

namespace
{
using AggregateEvent = VORWflCMMAggregateVariableChangeEvent;

// Both members point at one object, seen through two interfaces. Members are initialised in
// declaration order, so "variable" must stay above "aggregate", which is converted from it.
struct Aggregate
{
  VORIWflCMMEditVariable_var variable = VORTestCreate<VORIWflCMMEditVariable>("VORWflCMMAggregateVariable");
  VORIWflCMMEditAggregateVariable_var aggregate = variable;
};

// An empty tag means SetTag is not called at all, so the scalar stays untagged. The tag is
// dereferenced to test this and must therefore never be null.
VORIWflCMMVariable_var NewScalar(const char* name, const char* tag = "")
{
  VORIWflCMMEditVariable_var v = VORTestCreate<VORIWflCMMEditVariable>("VORWflCMMScalarVariable");
  v->SetName(name);
  if (*tag) v->SetTag(tag);
  return VORIWflCMMVariable_var(v);
}

// Order, duplicates and null entries are passed on unchanged. The refusal test depends on that to
// hand a null member to SetVariables.
DUNListValVORIWflCMMVariable Members(std::initializer_list<VORIWflCMMVariable_var> members)
{
  DUNListValVORIWflCMMVariable list;
  for (const VORIWflCMMVariable_var& m : members) list.Append(m);
  return list;
}

// The local reference is released on return, so the result is a bare pointer that keeps nothing
// alive. Use it for comparison only, against GetImpl(0) of the expected owner, or against null for
// a variable without a parent.
DUNBaseUnknown* ParentOf(VORIWflCMMVariable* variable)
{
  DUNBaseUnknown_var parent;
  variable->GetParent(parent);
  return parent ? parent->GetImpl(0) : nullptr;
}

std::string Written(DUNBaseUnknown* object, const char* tag)
{
  return VORTestWritten(object, tag);
}
}  // namespace

// ---- members --------------------------------------------------------------------------------

TEST(AggregateVariable, SetVariablesOwnsTheMembersAndFiresKindOne)
{
  Aggregate a;
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<AggregateEvent>(a.variable);
  VORIWflCMMVariable_var x = NewScalar("x");
  VORIWflCMMVariable_var y = NewScalar("y");
  ASSERT_EQ(S_OK, a.aggregate->SetVariables(Members({x, y})));
  EXPECT_EQ(a.variable->GetImpl(0), ParentOf(x));
  // An empty list is a valid argument: it clears the aggregate and takes the parent from the
  // members that leave, which the two null checks below confirm.
  ASSERT_EQ(S_OK, a.aggregate->SetVariables(DUNListValVORIWflCMMVariable()));
  EXPECT_EQ(nullptr, ParentOf(x));
  EXPECT_EQ(nullptr, ParentOf(y));
  EXPECT_EQ((std::vector<std::string>{"VORWflCMMAggregateVariableChangeEvent:1",
                                      "VORWflCMMAggregateVariableChangeEvent:1"}),
            log->Names());
  // The number passed to After and Before picks the event. Event 0 ends with two members; event 1
  // starts from the same two and ends empty, so each event has to carry its own copy of both
  // states.
  EXPECT_EQ(2, log->After<AggregateEvent>(0).variables.Size());
  EXPECT_EQ(2, log->Before<AggregateEvent>(1).variables.Size());
  EXPECT_TRUE(log->After<AggregateEvent>(1).variables.IsEmpty());
  DUNListValVORIWflCMMVariable members;
  // Reading an empty aggregate succeeds with S_FALSE, not with an error.
  EXPECT_EQ(S_FALSE, a.aggregate->GetVariables(members));

  // An aggregate has no formulation of its own: the call reports S_FALSE and leaves the pointer
  // null.
  VORIWflCMMVariableFormulation_var formulation;
  EXPECT_EQ(S_FALSE, a.variable->GetFormulation(formulation));
  EXPECT_FALSE(formulation);
}

TEST(AggregateVariable, SetVariablesRefusesANullAndWhatWouldHoldItself)
{
  // Builds the chain outer, middle, inner, kept. The cases below call SetVariables on inner, so
  // its owners are middle and then outer, and accepting one of them as a member would close a
  // loop.
  Aggregate outer;
  Aggregate middle;
  Aggregate inner;
  ASSERT_EQ(S_OK, outer.aggregate->SetVariables(Members({VORIWflCMMVariable_var(middle.variable)})));
  ASSERT_EQ(S_OK, middle.aggregate->SetVariables(Members({VORIWflCMMVariable_var(inner.variable)})));
  VORIWflCMMVariable_var kept = NewScalar("kept");
  ASSERT_EQ(S_OK, inner.aggregate->SetVariables(Members({kept})));

  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<AggregateEvent>(inner.variable);
  // Two of the lists put a good scalar ahead of the bad entry. An implementation that took members
  // over one by one would already have changed something when it reached the bad one, which the
  // comparison with the old list would reveal.
  const struct
  {
    const char* name;
    DUNListValVORIWflCMMVariable members;
  } cases[] = {
      {"null", Members({NewScalar("a"), nullptr})},
      {"itself", Members({VORIWflCMMVariable_var(inner.variable)})},
      {"itsParent", Members({NewScalar("a"), VORIWflCMMVariable_var(middle.variable)})},
      {"theTop", Members({VORIWflCMMVariable_var(outer.variable)})},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(E_INVALIDARG, inner.aggregate->SetVariables(c.members));
    DUNListValVORIWflCMMVariable members;
    inner.aggregate->GetVariables(members);
    EXPECT_TRUE(members == Members({kept})) << "changed nothing";
  }
  // A refused call fires no event, so listeners never hear of a change that did not happen.
  EXPECT_TRUE(log->seen.empty());
  // The refused attempts must not disturb the links upwards either: inner still belongs to middle.
  EXPECT_EQ(middle.variable->GetImpl(0), ParentOf(VORIWflCMMVariable_var(inner.variable)));
}

TEST(AggregateVariable, FindsTheFirstMemberByExactNameOrTag)
{
  Aggregate a;
  VORIWflCMMVariable_var first = NewScalar("x", "t");
  VORIWflCMMVariable_var second = NewScalar("x", "u");
  ASSERT_EQ(S_OK, a.aggregate->SetVariables(Members({first, second})));
  // Both members are named "x", so the search by name must return the first, while tag "u" reaches
  // the second. "X" finds nothing because case counts. An empty tag finds nothing either. The raw
  // pointers in the table are valid only as long as the two locals above live.
  const struct
  {
    const char* text;
    bool byTag;
    VORIWflCMMVariable* found;
  } cases[] = {{"x", false, first}, {"X", false, nullptr}, {"u", true, second},
               {"t", true, first},  {"y", false, nullptr}, {"", true, nullptr}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Starts out non-null on purpose: a miss must reset the output to null, and a search that
    // merely left it alone would fail the last check.
    VORIWflCMMVariable_var member = first;
    const HRESULT hr = c.byTag ? a.aggregate->FindVariableByTag(c.text, member)
                               : a.aggregate->FindVariableByName(c.text, member);
    EXPECT_EQ(c.found ? S_OK : S_FALSE, hr);
    EXPECT_EQ(c.found ? c.found->GetImpl(0) : nullptr, member ? member->GetImpl(0) : nullptr);
  }
}

// ---- the own element -------------------------------------------------------------------------

TEST(AggregateVariable, OwnElementRoundTripSkipsUnknownChildren)
{
  auto factory = VORTestMake<VORTestConcreteFactory>();
  const char* const input =
      R"(<AggregateVariable name="rec" tag="r"><ScalarVariable name="s" type="Integer"><Value>3</Value></ScalarVariable>)"
      R"(<Unknown name="skipped"/><!-- a comment -->)"
      R"(<ArrayVariable arraydim="[2]" name="a" sizable="true" type="Real"><Value index="[1]">0.5</Value></ArrayVariable>)"
      R"(<AggregateVariable mode="in" name="inner"><ScalarVariable name="t" type="String"/></AggregateVariable>)"
      R"(</AggregateVariable>)";
  // Equals the input minus the unknown element and the XML comment. Members of all three kinds
  // stay in document order, and the array keeps its only value at index [1] of 2.
  const char* const written =
      R"(<AggregateVariable name="rec" tag="r"><ScalarVariable name="s" type="Integer"><Value>3</Value></ScalarVariable>)"
      R"(<ArrayVariable arraydim="[2]" name="a" sizable="true" type="Real"><Value index="[1]">0.5</Value></ArrayVariable>)"
      R"(<AggregateVariable mode="in" name="inner"><ScalarVariable name="t" type="String"/></AggregateVariable>)"
      R"(</AggregateVariable>)";
  Aggregate a;
  ASSERT_EQ(S_OK, VORTestRead(a.variable, factory.get(), VORTestSource(input)));
  EXPECT_EQ(VORTestSource(written).Markup(), Written(a.variable, "AggregateVariable"));
  VORIWflCMMVariable_var member;
  // Reading has to set the owner as SetVariables does, so a member that came from XML also answers
  // with the aggregate as its parent.
  ASSERT_EQ(S_OK, a.aggregate->FindVariableByName("a", member));
  EXPECT_EQ(a.variable->GetImpl(0), ParentOf(member));

  // A failing member reads nothing in.
  EXPECT_EQ(E_NOTIMPL, VORTestRead(a.variable, factory.get(),
                                   VORTestSource(R"(<AggregateVariable name="rec"><ScalarVariable name="n"/><ScalarVariable><Value><ExtensionConfig/></Value></ScalarVariable></AggregateVariable>)")));
  // The refused document began with a valid member "n" before the failing one. Still finding the
  // three earlier members shows that the list is replaced only after every new member has been
  // read.
  DUNListValVORIWflCMMVariable members;
  a.aggregate->GetVariables(members);
  EXPECT_EQ(3, members.Size());
}

// ---- inside parameters and properties ------------------------------------------------------

namespace
{
// An aggregate of a scalar, a sparse array and an aggregate, with AppData
// at the levels that can hold it once application data exists.
const char* const kNestedParameter =
    R"(<Parameter id="P1" mode="in" name="rec" type="Aggregate"><Description>record</Description>)"
    R"(<Parameter id="" mode="out" name="s" type="Integer"><Limit type="range">LB 0 Y UB 9 Y</Limit><Value>3</Value></Parameter>)"
    R"(<Parameter arraydim="[4]" id="" name="a" sizable="false" type="Real" valuetype="array"><Expression index="[3]" syntax="Python">x</Expression><Value index="[3]">1.5</Value></Parameter>)"
    R"(<Parameter id="" name="inner" type="Aggregate"><Parameter id="" name="t"><Value>deep</Value></Parameter></Parameter>)"
    R"(</Parameter>)";
}  // namespace

// Takes a document through read, write, read and write. The first comparison shows that nothing is
// lost against the source, the second that the written text reproduces itself. In between, the
// members are inspected in memory, since equal text alone would not prove their kind, mode or
// owner.
TEST(AggregateParameter, RoundTripOfEveryMemberKind)
{
  auto factory = VORTestMake<VORTestConcreteFactory>();
  VORIWflCMMEditParameter_var parameter = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
  ASSERT_EQ(S_OK, VORTestRead(parameter, factory.get(), VORTestSource(kNestedParameter)));
  const std::string written = VORTestWritten(parameter, "Parameter");
  EXPECT_EQ(VORTestSource(kNestedParameter).Markup(), written);

  VORIWflCMMVariable_var variable;
  ASSERT_EQ(S_OK, parameter->GetVariable(variable));
  VORIWflCMMAggregateVariable_var aggregate = variable;
  ASSERT_TRUE(aggregate);
  VORIWflCMMVariable_var member;
  ASSERT_EQ(S_OK, aggregate->FindVariableByName("s", member));
  // Preset to a mode other than the expected one, so a GetMode that left the output untouched
  // would be noticed.
  VORIWflCMMParameter::Mode mode = VORIWflCMMParameter::ModeLocal;
  member->GetMode(mode);
  EXPECT_EQ(VORIWflCMMParameter::ModeOut, mode) << "the nested element's mode";
  EXPECT_EQ(aggregate->GetImpl(0), ParentOf(member));
  ASSERT_EQ(S_OK, aggregate->FindVariableByName("a", member));
  // The array interface is obtained by conversion from the general variable; a null result would
  // mean that the member was built as another kind.
  EXPECT_TRUE(VORIWflCMMArrayVariable_var(member));

  VORIWflCMMEditParameter_var again = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
  ASSERT_EQ(S_OK, VORTestRead(again, factory.get(), VORTestSource(written)));
  EXPECT_EQ(written, VORTestWritten(again, "Parameter"));
}

TEST(AggregateParameter, MembersBuiltInMemoryAreWrittenAsNestedParameters)
{
  Aggregate a;
  VORIWflCMMEditVariable_var array = VORTestCreate<VORIWflCMMEditVariable>("VORWflCMMArrayVariable");
  array->SetName("arr");
  array->SetMode(VORIWflCMMParameter::ModeIn);
  // The tag must not show up in the expected text below: a nested Parameter element has no place
  // for it, unlike the aggregate's own element, which writes its tag.
  VORIWflCMMVariable_var scalar = NewScalar("s", "dropped");
  ASSERT_EQ(S_OK, a.aggregate->SetVariables(Members({scalar, VORIWflCMMVariable_var(array)})));
  VORIWflCMMEditParameter_var parameter = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
  parameter->SetId("P");
  VORIWflCMMVariable_var variable = a.variable;
  // The aggregate is attached with its members already in place. The parameter then writes each
  // member as a nested Parameter with an empty id, while its own id "P" and the description appear
  // on the outer element alone.
  ASSERT_EQ(S_OK, parameter->SetVariable(variable));
  parameter->SetName("rec");
  parameter->SetDescription("not nested");
  EXPECT_EQ(VORTestSource(R"(<Parameter id="P" mode="in" name="rec" type="Aggregate"><Description>not nested</Description>)"
                          R"(<Parameter id="" name="s"/><Parameter id="" mode="in" name="arr" valuetype="array"/></Parameter>)")
                .Markup(),
            Written(parameter, "Parameter"));
}

TEST(AggregateParameter, NestedElementsKeepTheirOwnChildren)
{
  // A Value or Expression of a nested Parameter is not the outer array's.
  auto factory = VORTestMake<VORTestConcreteFactory>();
  VORIWflCMMEditParameter_var parameter = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
  ASSERT_EQ(S_OK, VORTestRead(parameter, factory.get(),
                              VORTestSource(R"(<Parameter id="P" name="a" valuetype="array"><Parameter name="n"><Value index="[9]">x</Value></Parameter></Parameter>)")));
  VORIWflCMMVariable_var variable;
  parameter->GetVariable(variable);
  DUNListValVORIWflCMMValue values;
  // The value at [9] sits one level deeper, inside the nested Parameter. Reading must look at
  // direct children only; a search through all descendants would give the outer array a value
  // here.
  EXPECT_EQ(S_FALSE, VORIWflCMMArrayVariable_var(variable)->GetValues(values));
  // An array has no members, so the nested Parameter is not kept and the element comes back
  // without children.
  EXPECT_EQ(VORTestSource(R"(<Parameter id="P" name="a" valuetype="array"/>)").Markup(), Written(parameter, "Parameter"));
}

// A property writes its members as Parameter elements, the same nested form that a parameter uses.
// The inner aggregate covers a second level, and the second read and write shows that the saved
// text is stable.
TEST(AggregateProperty, MembersSurviveASave)
{
  auto factory = VORTestMake<VORTestConcreteFactory>();
  const char* const input =
      R"(<Property name="rec" type="Aggregate"><Parameter id="" name="s" type="Real"><Value>2</Value></Parameter>)"
      R"(<Parameter id="" name="inner" type="Aggregate"><Parameter id="" mode="in" name="t"/></Parameter></Property>)";
  VORIWflCMMEditProperty_var property = VORTestCreate<VORIWflCMMEditProperty>("VORWflCMMProperty");
  ASSERT_EQ(S_OK, VORTestRead(property, factory.get(), VORTestSource(input)));
  const std::string written = Written(property, "Property");
  EXPECT_EQ(VORTestSource(input).Markup(), written);
  VORIWflCMMEditProperty_var again = VORTestCreate<VORIWflCMMEditProperty>("VORWflCMMProperty");
  ASSERT_EQ(S_OK, VORTestRead(again, factory.get(), VORTestSource(written)));
  EXPECT_EQ(written, Written(again, "Property"));
}

TEST(AggregateParameter, ViewDataOnAnAggregateIsRefused)
{
  auto factory = VORTestMake<VORTestConcreteFactory>();
  VORIWflCMMEditParameter_var parameter = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
  VORWflCMMReadReport report;
  const HRESULT hr = VORTestRead(parameter, factory.get(),
                                 VORTestSource(R"(<Parameter id="P" name="rec" type="Aggregate"><ViewData key="k"/></Parameter>)"));
  // Until view data exists the factory's code, then: no view object.
  EXPECT_TRUE(hr == static_cast<HRESULT>(0x80040154) || hr == E_NOINTERFACE) << hr;
  VORIWflCMMVariable_var variable;
  // After the failed read the parameter has no variable: the aggregate named by the type attribute
  // is not left behind half built.
  EXPECT_EQ(S_FALSE, parameter->GetVariable(variable));
}

// ---- nesting ------------------------------------------------------------------------------

namespace
{
// `depth` aggregates, each the only member of the one above.
std::string NestedDocument(int depth)
{
  // Depth 2 gives two opening tags followed by two closing tags. Depth 0 gives an empty text,
  // which is no document.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"(<Parameter id="" name="n" type="Aggregate">)";
  for (int i = 0; i < depth; ++i) text += "</Parameter>";
  return text;
}
}  // namespace

TEST(AggregateNesting, DocumentsCountEveryLevel)
{
  // The outer parameter is a level of its own, each aggregate one more.
  auto factory = VORTestMake<VORTestConcreteFactory>();
  // Tests both sides of the limit. With kMaxLevels at 256, 255 aggregates and the outer parameter
  // make 256 levels and pass, while 256 aggregates make 257 and fail.
  for (const int aggregates : {VORWflCMMNestingLevel::kMaxLevels - 1, VORWflCMMNestingLevel::kMaxLevels})
  {
    SCOPED_TRACE(aggregates);
    const HRESULT expected = aggregates < VORWflCMMNestingLevel::kMaxLevels ? S_OK : E_FAIL;
    VORIWflCMMEditParameter_var parameter = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
    VORTestSource source(NestedDocument(aggregates));
    // Makes sure the deep text was parsed at all, so that an expected E_FAIL comes from the level
    // count and not from a missing element.
    ASSERT_TRUE(source.element);
    EXPECT_EQ(expected, VORTestRead(parameter, factory.get(), source));
    // Checked after the failing read too. The count is shared, so a level left open on an error
    // path would leave fewer for whatever is read or written next.
    EXPECT_EQ(0, VORWflCMMNestingLevel::Current()) << "every level closed";
  }
}

TEST(AggregateNesting, InMemoryChainsAndCyclesEndAtTheLimit)
{
  // 256 aggregates written as own elements are fine, 257 are not; the same
  // chain inside a parameter needs one level for the parameter.
  std::vector<Aggregate> chain(VORWflCMMNestingLevel::kMaxLevels + 1);
  // Index 0 is the top and each entry holds the next, so writing from chain[1] covers 256
  // aggregates and writing from chain[0] covers 257.
  for (size_t i = 1; i < chain.size(); ++i)
    ASSERT_EQ(S_OK, chain[i - 1].aggregate->SetVariables(Members({VORIWflCMMVariable_var(chain[i].variable)})));
  // Preset to a code that neither check expects, so the helper must really deliver the result of
  // the write.
  HRESULT hr = E_UNEXPECTED;
  VORTestWritten(chain[1].variable, "AggregateVariable", &hr);
  EXPECT_EQ(S_OK, hr);
  VORTestWritten(chain[0].variable, "AggregateVariable", &hr);
  EXPECT_EQ(E_FAIL, hr);

  // A member held by two aggregates lets a cycle past the owner-chain test.
  Aggregate a;
  Aggregate b;
  Aggregate c;
  ASSERT_EQ(S_OK, a.aggregate->SetVariables(Members({VORIWflCMMVariable_var(b.variable)})));
  ASSERT_EQ(S_OK, c.aggregate->SetVariables(Members({VORIWflCMMVariable_var(b.variable)})));
  // Accepted because c took b over from a in the line before: the owners of b are now c alone, and
  // a is not among them. Yet a still lists b, so a holds b and b holds a.
  ASSERT_EQ(S_OK, b.aggregate->SetVariables(Members({VORIWflCMMVariable_var(a.variable)})));
  VORTestWritten(a.variable, "AggregateVariable", &hr);
  EXPECT_EQ(E_FAIL, hr);
  VORIWflCMMEditParameter_var parameter = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
  // Enters the same cycle from outside, through the parameter and c, so the limit must also stop a
  // walk whose starting point is not part of the loop.
  VORIWflCMMVariable_var top = c.variable;
  ASSERT_EQ(S_OK, parameter->SetVariable(top));
  VORTestWritten(parameter, "Parameter", &hr);
  EXPECT_EQ(E_FAIL, hr);
  EXPECT_EQ(0, VORWflCMMNestingLevel::Current());
  // The cycle would keep itself alive.
  ASSERT_EQ(S_OK, b.aggregate->SetVariables(DUNListValVORIWflCMMVariable()));
}
