// Properties and property sets: flags from XML, renames that stay with the
// property, membership, list replacement, and the "Properties" element.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORIWflCMMEditProperty.h"
#include "VORIWflCMMEditVariable.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "VORIWflCMMPropertySet.h"
#include "VORWflCMMPropertyChangeEvent.h"
#include "VORWflCMMPropertySetChangeEvent.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "VORTestVariableSupport.h"

namespace
{
using SetEvent = VORWflCMMPropertySetChangeEvent;

VORIWflCMMProperty_var NewProperty()
{
  return VORIWflCMMProperty_var(VORTestCreate<VORIWflCMMEditProperty>("VORWflCMMProperty"));
}
VORIWflCMMPropertySet_var NewSet()
{
  return VORTestCreate<VORIWflCMMPropertySet>("VORWflCMMPropertySet");
}
// The raw pointer serves only as an identity to compare with another object's GetImpl(0). The
// reference held here is released on return, so callers must not use it to reach the parent. Null
// means that the property has no parent.
DUNBaseUnknown* ParentOf(VORIWflCMMProperty* property)
{
  DUNBaseUnknown_var parent;
  property->GetParent(parent);
  return parent ? parent->GetImpl(0) : nullptr;
}

class PropertyXml : public testing::Test
{
protected:
  VORTestLabelScope _labels;
  DUNVar<VORTestConcreteFactory> _factory = VORTestMake<VORTestConcreteFactory>();
};
}  // namespace

// The attributes are pasted into a Property element as they stand, and the three flags are what
// the accessors must then report.
struct FlagCase
{
  const char* name;
  const char* attributes;
  boolean required, readOnly, visible;
};

// Without attributes a property is optional, writable and visible. Both "true" and "yes" count as
// true, while "2" counts as false. An empty VisibleFlag gives 1, the same as an absent one, and
// not false.
const FlagCase kFlagCases[] = {
    {"absent", "", 0, 0, 1},
    {"set", R"(required="true" ReadOnlyFlag="yes" VisibleFlag="false")", 1, 1, 0},
    {"twoIsFalseEmptyIsDefault", R"(required="2" ReadOnlyFlag="2" VisibleFlag="")", 0, 0, 1},
};

TEST_F(PropertyXml, FlagsComeFromXmlAndAreNotWritten)
{
  for (const FlagCase& c : kFlagCases)
  {
    SCOPED_TRACE(c.name);
    VORIWflCMMProperty_var property = NewProperty();
    const std::string input = std::string(R"(<Property name="p" )") + c.attributes + "/>";
    ASSERT_EQ(S_OK, VORTestRead(property, _factory.get(), VORTestSource(input)));
    // Starts at a value that no row expects, so an accessor that left its argument untouched would
    // be noticed.
    boolean flag = 9;
    property->IsRequired(flag);
    EXPECT_EQ(c.required, flag);
    property->IsReadOnly(flag);
    EXPECT_EQ(c.readOnly, flag);
    property->IsVisible(flag);
    EXPECT_EQ(c.visible, flag);
    // Whatever flags were read, the output equals that of a property with only a name. Flags set
    // in XML are thus lost on a round trip.
    EXPECT_EQ(VORTestSource(R"(<Property name="p"/>)").Markup(), VORTestWritten(property, "Property"));
  }
}

TEST_F(PropertyXml, RoundTrip)
{
  // The raw string contains a real line break inside the Limit text, which has to come back
  // unchanged. Indenting that second line would change the data.
  const char* const input =
      R"(<Property mode="in" name="PluginName" type="Integer"><Description>d</Description><Limit type="choice">1
2</Limit><Value>2</Value></Property>)";
  VORIWflCMMProperty_var property = NewProperty();
  ASSERT_EQ(S_OK, VORTestRead(property, _factory.get(), VORTestSource(input)));
  const std::string first = VORTestWritten(property, "Property");
  EXPECT_EQ(VORTestSource(input).Markup(), first);
  VORIWflCMMProperty_var again = NewProperty();
  ASSERT_EQ(S_OK, VORTestRead(again, _factory.get(), VORTestSource(first)));
  // The first output is read into a fresh property and written again, so what this class writes is
  // also shown to be something it can read.
  EXPECT_EQ(first, VORTestWritten(again, "Property"));
}

TEST(Property, RenameKeepsTheVariablesNameAndVariableRenamesTheProperty)
{
  VORIWflCMMProperty_var property = NewProperty();
  VORIWflCMMVariable_var variable = VORTestCreate<VORIWflCMMEditVariable>("VORWflCMMScalarVariable");
  ASSERT_EQ(S_OK, variable->SetName("v"));
  ASSERT_EQ(S_OK, property->SetVariable(variable));
  // The log starts listening after SetVariable, so attaching the variable leaves no entry in it.
  // Both kinds of event are observed on the property, not on the variable.
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<VORWflCMMPropertyChangeEvent>(property);
  log->Listen<VORWflCMMVariableChangeEvent>(property);
  // The property already answers to its variable's name, so setting "v" changes nothing and
  // returns S_FALSE.
  EXPECT_EQ(S_FALSE, property->SetName("v"));
  EXPECT_EQ(S_OK, property->SetName("p"));
  DUNUnicodeString name;
  variable->GetName(name);
  EXPECT_EQ("v", name.str());
  // Names travel one way. Renaming the property to "p" left the variable at "v", but renaming the
  // variable to "w" overrides the property's own name.
  EXPECT_EQ(S_OK, variable->SetName("w"));
  property->GetName(name);
  EXPECT_EQ("w", name.str());
  // Two effective renames give three events: a property change for each, and a variable change
  // that reaches the property's listeners when the variable is renamed.
  EXPECT_EQ((std::vector<std::string>{"VORWflCMMPropertyChangeEvent:1", "VORWflCMMPropertyChangeEvent:1",
                                      "VORWflCMMVariableChangeEvent:1"}),
            log->Names());
}

TEST(PropertySet, AddRemoveAndReplace)
{
  VORIWflCMMPropertySet_var set = NewSet();
  VORIWflCMMProperty_var a = NewProperty();
  VORIWflCMMProperty_var b = NewProperty();
  VORIWflCMMProperty_var none;
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<SetEvent>(set);

  EXPECT_EQ(E_INVALIDARG, set->AddProperty(none));
  EXPECT_EQ(E_INVALIDARG, set->RemoveProperty(none));
  EXPECT_EQ(S_OK, set->AddProperty(a));
  // Membership goes by object: a second add of the same property is a harmless S_FALSE, as is
  // removing one that was never in the set.
  EXPECT_EQ(S_FALSE, set->AddProperty(a));
  EXPECT_EQ(S_FALSE, set->RemoveProperty(b));
  EXPECT_EQ(set->GetImpl(0), ParentOf(a));
  EXPECT_EQ(S_OK, set->RemoveProperty(a));
  EXPECT_EQ(nullptr, ParentOf(a));

  DUNListValVORIWflCMMProperty withNull;
  withNull.Append(b);
  withNull.Append(none);
  // The valid b comes before the null entry, yet it has no parent afterwards. The list is refused
  // as a whole and not applied up to the bad entry.
  EXPECT_EQ(E_INVALIDARG, set->SetProperties(withNull));
  EXPECT_EQ(nullptr, ParentOf(b));
  DUNListValVORIWflCMMProperty list;
  // S_FALSE is the answer for a set without properties; once it holds some, the call returns S_OK.
  EXPECT_EQ(S_FALSE, set->GetProperties(list));

  DUNListValVORIWflCMMProperty two;
  two.Append(a);
  two.Append(b);
  EXPECT_EQ(S_OK, set->SetProperties(two));
  EXPECT_EQ(set->GetImpl(0), ParentOf(b));
  EXPECT_EQ(S_FALSE, set->AddProperty(b));

  // Only the calls that changed the set are logged: one add, one remove and one replacement.
  // Refused calls and those answering S_FALSE leave no event.
  ASSERT_EQ((std::vector<std::string>{"VORWflCMMPropertySetChangeEvent:1", "VORWflCMMPropertySetChangeEvent:2",
                                      "VORWflCMMPropertySetChangeEvent:3"}),
            log->Names());
  EXPECT_EQ(a->GetImpl(0), log->seen[0].member);
  EXPECT_EQ(a->GetImpl(0), log->seen[1].member);
  // A replacement concerns no single property, so its event has no member; listeners have to look
  // at the whole list instead.
  EXPECT_EQ(nullptr, log->seen[2].member);
  EXPECT_EQ(1, log->After<SetEvent>(0).properties.Size());
  EXPECT_EQ(0, log->After<SetEvent>(1).properties.Size());
  EXPECT_EQ(2, log->After<SetEvent>(2).properties.Size());
}

TEST_F(PropertyXml, SetReadsItsPropertiesAndStopsAtTheFirstFailure)
{
  // Comments, text and unknown elements between the properties are skipped. Two properties with
  // the same name are both kept. Only the first Properties element counts, so "late" is not read.
  const char* const good =
      R"(<Config><Properties><Property name="a"/><!-- c -->text<Other/><Property name="a"/></Properties><Properties><Property name="late"/></Properties></Config>)";
  VORIWflCMMPropertySet_var set = NewSet();
  ASSERT_EQ(S_OK, VORTestRead(set, _factory.get(), VORTestSource(good)));
  DUNListValVORIWflCMMProperty list;
  ASSERT_EQ(S_OK, set->GetProperties(list));
  EXPECT_EQ(2, list.Size());
  EXPECT_EQ(VORTestSource(R"(<Config><Properties><Property name="a"/><Property name="a"/></Properties></Config>)")
                .Markup(),
            VORTestWritten(set, "Config"));

  // A source without a Properties element succeeds and leaves the set as it was. The comparison
  // with `list` further down depends on this.
  EXPECT_EQ(S_OK, VORTestRead(set, _factory.get(), VORTestSource("<Config/>")));
  const char* const bad =
      R"(<Config><Properties><Property name="b"/><Property name="c" type="Real"><Limit type="range">junk</Limit><Value>1</Value></Property></Properties></Config>)";
  // Property b is readable, but c fails on its range limit. The set then still holds the two
  // objects from the first read, so b was not taken over either.
  EXPECT_EQ(E_FAIL, VORTestRead(set, _factory.get(), VORTestSource(bad)));
  DUNListValVORIWflCMMProperty after;
  set->GetProperties(after);
  EXPECT_TRUE(after == list);

  VORIWflCMMPropertySet_var empty = NewSet();
  EXPECT_EQ("<Config/>", VORTestWritten(empty, "Config"));
}
