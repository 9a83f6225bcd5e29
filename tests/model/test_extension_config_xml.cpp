// Reading and writing an extension configuration: the element's form, what
// reading tolerates and refuses, the events a read fires, round trips, and
// the nesting limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORIWflCMMEditExtensionConfig.h"
#include "VORWflCMMExtensionConfigChangeEvent.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "test_extension_config_doubles.h"

namespace
{
using Event = VORWflCMMExtensionConfigChangeEvent;

// Covers how an extension configuration is read from and written to XML: the order of its parts,
// what is skipped, what a failing read leaves behind, and how deep configurations may nest. The
// helpers turn text into a configuration and back, and reduce its lists to joined names or a count
// for easy comparison. The fixture registers doubles for the list items, which can be made to fail
// on purpose through an attribute when reading or a field when writing. The last tests build
// chains of child configurations to probe the nesting limit from both sides.
VORIWflCMMEditExtensionConfig_var NewConfig()
{
  DUNBaseUnknown_var object;
  VORTestHostFactory()->CreateExtensionConfig(object);
  return object;
}

HRESULT Read(const VORIWflCMMEditExtensionConfig_var& config, const std::string& text)
{
  VORTestParsed xml(text);
  // Without this check, text that does not parse would give a null root, and the parser's
  // E_INVALIDARG would look like a refusal of the content.
  EXPECT_TRUE(xml.root) << text;
  return VORIWflCMMParser_var(config)->Read(VORTestHostFactory(), xml.root);
}

std::string Written(const VORIWflCMMEditExtensionConfig_var& config, HRESULT* result = nullptr)
{
  return VORTestWritten(config, "ExtensionConfig", result);
}

// The names of a list's items, joined by ",".
template <class List>
std::string Names(const List& list)
{
  std::string out;
  for (const auto& item : list)
  {
    DUNUnicodeString name;
    item->GetName(name);
    // The comma goes in only once there is text before it: "a" and "b" give "a,b". Repeats stay
    // visible, as in "x,x".
    out += (out.empty() ? "" : ",") + name.str();
  }
  return out;
}

std::string PropertyNames(const VORIWflCMMEditExtensionConfig_var& config)
{
  DUNListValVORIWflCMMProperty list;
  config->GetProperties(list);
  return Names(list);
}

std::string ParameterNames(const VORIWflCMMEditExtensionConfig_var& config)
{
  DUNListValVORIWflCMMParameter list;
  config->GetParameters(list);
  return Names(list);
}

int ChildCount(const VORIWflCMMEditExtensionConfig_var& config)
{
  DUNListValVORIWflCMMExtensionConfig list;
  config->GetChildConfigurations(list);
  return list.Size();
}

// Text of a configuration nested `depth` deep (the outermost counts).
std::string Nested(int depth)
{
  std::string open, close;
  // Starts at 1 because the outermost element is already one level. A depth of 3 gives c0 holding
  // c1 holding c2, so the deepest name is always one below the depth.
  for (int i = 1; i < depth; ++i)
  {
    open += "<ChildConfigurations><Configuration extensionName=\"c" + std::to_string(i) + "\">";
    close = "</Configuration></ChildConfigurations>" + close;
  }
  return "<ExtensionConfig extensionName=\"c0\">" + open + close + "</ExtensionConfig>";
}

class ConfigXml : public testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(config); }

  // Declared before config, so the doubles are in place before the configuration is made and stay
  // until it is gone.
  VORTestConfigClasses classes;
  VORIWflCMMEditExtensionConfig_var config = NewConfig();
};

// Lists the parts in the order a write gives them: properties, parameters, reference, children.
// The load versions are empty because reading ignores them, so any other value would not come
// back.
const char* const kFull =
    R"(<ExtensionConfig extensionLoadVersion="" extensionName="acme.solver" extensionWrittenVersion="2.1">)"
    R"(<Properties><Property name="a"/><Property name="b"/></Properties>)"
    R"(<ParameterList><Parameter name="x"/><Parameter name="y"/></ParameterList>)"
    R"(<reference fetchMode="lazy" name="m" type="t" ver="3"/>)"
    R"(<ChildConfigurations><Configuration extensionLoadVersion="" extensionName="inner" extensionWrittenVersion="1">)"
    R"(<Properties><Property name="c"/></Properties></Configuration></ChildConfigurations>)"
    R"(</ExtensionConfig>)";

TEST_F(ConfigXml, EmptyConfigurationWritesOnlyItsThreeAttributes)
{
  // Starts as a failure, so S_OK can only have come from the write.
  HRESULT hr = E_FAIL;
  EXPECT_EQ(VORTestCanonicalText(
                R"(<ExtensionConfig extensionLoadVersion="" extensionName="" extensionWrittenVersion=""/>)"),
            Written(config, &hr));
  EXPECT_EQ(S_OK, hr);
}

TEST_F(ConfigXml, ReadThenWriteGivesTheInputAndAgainTheSame)
{
  ASSERT_EQ(S_OK, Read(config, kFull));
  EXPECT_EQ("a,b", PropertyNames(config));
  EXPECT_EQ("x,y", ParameterNames(config));
  EXPECT_EQ(1, ChildCount(config));
  const std::string once = Written(config);
  // Both sides are in canonical form, so differences in layout between the literal and the written
  // text do not count.
  EXPECT_EQ(VORTestCanonicalText(kFull), once);

  VORIWflCMMEditExtensionConfig_var again = NewConfig();
  ASSERT_EQ(S_OK, Read(again, once));
  EXPECT_EQ(once, Written(again));
}

TEST_F(ConfigXml, WhatASaveDropsOrNeverReads)
{
  // The load version never survives; a vendor extension keeps no written version.
  ASSERT_EQ(S_OK, Read(config, R"(<C extensionName="x.com.nortavel.y" extensionWrittenVersion="9")"
                               R"( extensionLoadVersion="8"/>)"));
  DUNUnicodeString text = "stale";
  EXPECT_EQ(S_FALSE, config->GetExtensionWrittenVersion(text));
  EXPECT_EQ(S_FALSE, config->GetExtensionLoadVersion(text));
  // The vendor string is matched anywhere in the name and by exact case. The name above holds it
  // in the middle and loses its version 9; this one differs by a capital letter and keeps it.
  ASSERT_EQ(S_OK, Read(config, R"(<C extensionName="com.Nortavel" extensionWrittenVersion="9"/>)"));
  EXPECT_EQ(S_OK, config->GetExtensionWrittenVersion(text)) << "the test is case-sensitive";
  EXPECT_EQ("9", text.str());

  // The read above ignored a load version in the text; here one set by an edit is lost over a
  // whole write and read.
  config->SetExtensionLoadVersion("5");
  VORIWflCMMEditExtensionConfig_var back = NewConfig();
  ASSERT_EQ(S_OK, Read(back, Written(config)));
  EXPECT_EQ(S_FALSE, back->GetExtensionLoadVersion(text));
}

TEST_F(ConfigXml, ReadingFiresPropertiesParametersChildrenInThatOrder)
{
  VORTestEventCounter_var counter = VORTestMake<VORTestEventCounter>();
  AddCallback(config.get(), counter.get(), Event::ClassName(), &VORTestEventCounter::OnEvent, nullptr);
  ASSERT_EQ(S_OK, Read(config, kFull));
  // Exactly three events: two properties make one event, not two, and the inner configuration's
  // own property list adds none on the outer one.
  EXPECT_EQ((std::vector<int>{Event::KindProperties, Event::KindParameters, Event::KindChildConfigurations}),
            counter->kinds);
}

TEST_F(ConfigXml, ListContainersSkipWhatIsNotTheirItemAndRepeatsAreIgnored)
{
  ASSERT_EQ(S_OK, Read(config, R"(<C><Properties>text<!-- c --><Other name="o"/><Property name="a"/>)"
                               R"(<Parameter name="p"/><Property name="b"/></Properties>)"
                               R"(<Properties><Property name="late"/></Properties>)"
                               R"(<ParameterList><Parameter name="x"/><Parameter name="x"/></ParameterList>)"
                               R"(<Other><Property name="deep"/></Other></C>)"));
  // Only the first Properties element counts, so "late" is dropped, and "deep" is not found
  // because its parent is not a list container. The root is called C here, so its tag is not
  // checked either.
  EXPECT_EQ("a,b", PropertyNames(config));
  EXPECT_EQ("x,x", ParameterNames(config)) << "two items of one name are kept in order";
  const std::string written = Written(config);
  EXPECT_EQ(std::string::npos, written.find("late"));
  EXPECT_EQ(std::string::npos, written.find("Other"));
}

struct BadRow
{
  const char* name;
  const char* text;
  HRESULT expected;
  const char* properties;  // after the read, from "a" / "x" / 1 child before
  const char* parameters;
  int children;
};

// GoogleTest calls this to show a parameter, so a failing row appears by its name instead of as
// raw bytes.
void PrintTo(const BadRow& row, std::ostream* os) { *os << row.name; }

class ConfigBadInput : public ConfigXml, public testing::WithParamInterface<BadRow>
{
};

// The fail values are result codes in decimal, because the double parses them with std::stol:
// -2147467259 is E_FAIL and -2147024809 is E_INVALIDARG. In the second row the properties were
// read before the failure, so they are already "n" while the parameters keep "x". In the third,
// the good first child is dropped along with the failing second.
const BadRow kBadRows[] = {
    {"failing property", R"(<C><Properties><Property name="n"/><Property fail="-2147467259"/></Properties>)"
                         R"(<ParameterList><Parameter name="n"/></ParameterList></C>)",
     E_FAIL, "a", "x", 1},
    {"failing parameter after properties",
     R"(<C><Properties><Property name="n"/></Properties>)"
     R"(<ParameterList><Parameter fail="-2147024809"/></ParameterList></C>)",
     E_INVALIDARG, "n", "x", 1},
    {"failing child configuration",
     R"(<C><ChildConfigurations><Configuration/><Configuration><Properties>)"
     R"(<Property fail="-2147467259"/></Properties></Configuration></ChildConfigurations></C>)",
     E_FAIL, "a", "x", 1},
};

TEST_P(ConfigBadInput, FailingItemKeepsItsListAndEarlierListsStayReplaced)
{
  const BadRow& row = GetParam();
  ASSERT_EQ(S_OK, Read(config, R"(<C extensionName="before" extensionWrittenVersion="1">)"
                               R"(<Properties><Property name="a"/></Properties>)"
                               R"(<ParameterList><Parameter name="x"/></ParameterList>)"
                               R"(<ChildConfigurations><Configuration/></ChildConfigurations></C>)"));
  // Opened after the setup read and before the failing one, so that it is there to collect that
  // read's errors.
  VORWflCMMReadReport report;
  EXPECT_EQ(row.expected, Read(config, row.text));
  EXPECT_EQ(row.properties, PropertyNames(config));
  EXPECT_EQ(row.parameters, ParameterNames(config));
  EXPECT_EQ(row.children, ChildCount(config));
  DUNUnicodeString name;
  // The rows' root elements carry no name, so a read that set the name before the lists would have
  // lost "before".
  config->GetExtensionName(name);
  EXPECT_EQ("before", name.str()) << "name and versions as they were";
  EXPECT_TRUE(report.HasErrors());
}

INSTANTIATE_TEST_SUITE_P(Items, ConfigBadInput, testing::ValuesIn(kBadRows));

TEST_F(ConfigXml, NullArgumentsAreRefused)
{
  VORIWflCMMParser_var parser = config;
  VORTestParsed xml("<C/>");
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, xml.root));
  EXPECT_EQ(E_INVALIDARG, parser->Read(VORTestHostFactory(), nullptr));
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Write(xml.document, none));
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, xml.root));
}

// Uses TEST and not the fixture, because the fixture would register the doubles and the class
// would then be found.
TEST(ConfigXmlUnregistered, ClassesNotRegisteredGiveThePlatformsCodeAndKeepTheList)
{
  // Without the stand-ins, and before the real classes arrive, the factory
  // answers 0x80040154 for them (the real ones may answer otherwise).
  if (fct_FindMetaObject("VORWflCMMProperty")) GTEST_SKIP() << "the property class is registered";
  VORIWflCMMEditExtensionConfig_var config = NewConfig();
  EXPECT_EQ(REGDB_E_CLASSNOTREG, Read(config, R"(<C><Properties><Property name="a"/></Properties></C>)"));
  // The item could not be created, so the list stays empty as it was on the new configuration.
  EXPECT_EQ("", PropertyNames(config));
}

TEST_F(ConfigXml, ModelReferenceWithoutParserIsSkipped)
{
  // The counter is used only as an object without a parser interface; it counts nothing here.
  VORTestEventCounter_var noParser = VORTestMake<VORTestEventCounter>();
  config->SetReferenceModel(noParser.get());
  HRESULT hr = E_FAIL;
  const std::string text = Written(config, &hr);
  // S_FALSE is still a success code: the configuration is written, just without its reference.
  EXPECT_EQ(S_FALSE, hr);
  EXPECT_EQ(std::string::npos, text.find("reference"));
}

TEST_F(ConfigXml, FailingItemWriteIsReturned)
{
  VORTestConfigParameter_var parameter = VORTestMake<VORTestConfigParameter>();
  // The double returns a negative writeResult before it writes anything, and the configuration's
  // write must pass that same code on.
  parameter->writeResult = E_OUTOFMEMORY;
  DUNListValVORIWflCMMParameter parameters;
  parameters.Append(VORIWflCMMParameter_var(parameter));
  ASSERT_EQ(S_OK, config->SetParameters(parameters));
  HRESULT hr = S_OK;
  Written(config, &hr);
  EXPECT_EQ(E_OUTOFMEMORY, hr);
}

// ---- nesting --------------------------------------------------------------------------------

VORIWflCMMEditExtensionConfig_var Deepest(VORIWflCMMEditExtensionConfig_var config)
{
  // Follows the first child of each level, at index 1, until a configuration has none. That
  // reaches the innermost one because the chains built here have a single child per level.
  for (;;)
  {
    DUNListValVORIWflCMMExtensionConfig children;
    config->GetChildConfigurations(children);
    if (children.IsEmpty()) return config;
    config = VORIWflCMMEditExtensionConfig_var(children[1]);
  }
}

TEST_F(ConfigXml, NestedAtTheLimitReadsAndItsDeepestEditReachesTheProcess)
{
  ASSERT_EQ(S_OK, Read(config, Nested(VORWflCMMNestingLevel::kMaxLevels)));
  // The level count must return to 0 after a read, or later reads would start with part of the
  // limit already used up.
  EXPECT_EQ(0, VORWflCMMNestingLevel::Current());
  VORIWflCMMEditExtensionConfig_var deepest = Deepest(config);
  DUNUnicodeString name;
  deepest->GetExtensionName(name);
  // Names start at c0, so c255 is the 256th level, which is the limit.
  EXPECT_EQ("c255", name.str());

  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>());
  DUNBaseUnknown_var step = model.step.get();
  // The configuration gets a step of the process as its parent, so an edit at the deepest level
  // has a path of parents up to the process, where the counter listens.
  ASSERT_GE(config->SetParent(step), 0);
  model.step->config = config;
  VORTestEventCounter_var counter = VORTestMake<VORTestEventCounter>();
  AddCallback(model.process.get(), counter.get(), Event::ClassName(), &VORTestEventCounter::OnEvent, nullptr);
  EXPECT_EQ(S_OK, deepest->SetParameters(DUNListValVORIWflCMMParameter()));
  // The edit passes through all 256 levels yet arrives as one event, not one for each level.
  EXPECT_EQ(std::vector<int>{Event::KindParameters}, counter->kinds);

  model.process->lockState = 4;
  // With the process in this lock state, both edits are refused with E_ABORT, and the count stays
  // at the one event from before.
  EXPECT_EQ(E_ABORT, deepest->SetExtensionName("x"));
  EXPECT_EQ(E_ABORT, deepest->SetParameters(DUNListValVORIWflCMMParameter()));
  EXPECT_EQ(1u, counter->kinds.size());
}

TEST_F(ConfigXml, NestedBeyondTheLimitNeitherReadsNorWrites)
{
  VORWflCMMReadReport report;
  EXPECT_EQ(E_FAIL, Read(config, Nested(VORWflCMMNestingLevel::kMaxLevels + 1)));
  // The failure at the innermost level travels all the way out, so not even the first child is
  // kept.
  EXPECT_EQ(0, ChildCount(config));
  EXPECT_TRUE(report.HasErrors());
  EXPECT_EQ(0, VORWflCMMNestingLevel::Current());

  // Built by edits, the same depth cannot be written.
  VORIWflCMMEditExtensionConfig_var top = NewConfig();
  VORIWflCMMEditExtensionConfig_var current = top;
  // Adds 256 children below top, which makes 257 levels, one more than the limit. The edits
  // themselves succeed; only the write refuses the depth.
  for (int i = 1; i <= VORWflCMMNestingLevel::kMaxLevels; ++i)
  {
    VORIWflCMMEditExtensionConfig_var child = NewConfig();
    DUNListValVORIWflCMMExtensionConfig list;
    list.Append(VORIWflCMMExtensionConfig_var(child));
    ASSERT_EQ(S_OK, current->SetChildConfigurations(list));
    current = child;
  }
  HRESULT hr = S_OK;
  Written(top, &hr);
  EXPECT_EQ(E_FAIL, hr);
  EXPECT_EQ(0, VORWflCMMNestingLevel::Current());

  // One level less writes.
  DUNListValVORIWflCMMExtensionConfig children;
  top->GetChildConfigurations(children);
  // Starting from top's first child leaves 256 levels, which is allowed. hr still holds E_FAIL
  // from the write above, so S_OK here is a fresh result.
  Written(VORIWflCMMEditExtensionConfig_var(children[1]), &hr);
  EXPECT_EQ(S_OK, hr);
}
}  // namespace
