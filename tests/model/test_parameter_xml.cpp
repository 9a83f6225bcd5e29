// The "Parameter" element: round trips, what a save drops, bad input from
// files written by others, what is not readable yet, numbers under ",",
// and the nesting count.

#include <gtest/gtest.h>

#include "VORIWflCMMViewObject.h"

#include <memory>
#include <string>
#include <vector>

#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMEditScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORTestVariableSupport.h"

namespace
{
VORIWflCMMEditParameter_var NewParameter()
{
  return VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
}

// Gives "-" when there is no variable, when it is not a scalar or when GetValue returns anything
// but S_OK, S_FALSE included. The scalar is tested first because a null variable converts to a
// null scalar.
std::string ValueText(VORIWflCMMParameter* parameter)
{
  VORIWflCMMVariable_var variable;
  parameter->GetVariable(variable);
  VORIWflCMMScalarVariable_var scalar = variable;
  VORIWflCMMValue_var value;
  if (!scalar || scalar->GetValue(value) != S_OK) return "-";
  DUNUnicodeString text;
  value->GetValue(text);
  return text.str();
}

// Tests on this fixture run with the label scope in force. The test that needs the label class to
// be absent is a plain TEST for that reason.
class ParameterXml : public testing::Test
{
protected:
  VORTestLabelScope _labels;
  DUNVar<VORTestConcreteFactory> _factory = VORTestMake<VORTestConcreteFactory>();
};
}  // namespace

// ---- round trips ---------------------------------------------------------------------------

struct TripCase
{
  const char* name;
  const char* input;
  const char* written;  // "": the input as it is
};

// Most inputs give a mode because local, the default, is not written; String is likewise the type
// that is left out. Of repeated single children the first is kept, so values 1 and 2 give 1, and
// the nested Parameter of an Integer is dropped. In outsideValueReplaced, 9 lies outside 0 to 4
// and 2 is written in its place, while an empty value under a range stays empty.
const TripCase kTrips[] = {
    {"full",
     R"(<Parameter id="P1" mode="out" name="length" subtype="len" transient="true" type="Real"><Description>the length</Description><Limit type="range">LB 0 Y UB 10 Y</Limit><Expression syntax="Python">a+b</Expression><Value units="mm">2.5</Value></Parameter>)",
     ""},
    {"localModeNotWritten", R"(<Parameter id="P1" mode="local" name="p"/>)", R"(<Parameter id="P1" name="p"/>)"},
    {"absentModeIsLocal", R"(<Parameter id="P1" name="p"/>)", ""},
    {"labelsDropped",
     R"(<Parameter id="P1" mode="in" name="p"><DisplayName nlsID="k">Length</DisplayName><ShortDescription>s</ShortDescription><LongDescription>l</LongDescription></Parameter>)",
     R"(<Parameter id="P1" mode="in" name="p"/>)"},
    {"falseTransientDropped", R"(<Parameter id="P1" mode="in" name="p" transient="2"/>)",
     R"(<Parameter id="P1" mode="in" name="p"/>)"},
    {"stringTypeNotWritten", R"(<Parameter id="P1" mode="in" name="p" type="String"><Value>x</Value></Parameter>)",
     R"(<Parameter id="P1" mode="in" name="p"><Value>x</Value></Parameter>)"},
    {"bogusTexts", R"(<Parameter id="P1" mode="Bogus" name="p" type="Bogus" valuetype="Bogus"/>)",
     R"(<Parameter id="P1" name="p"/>)"},
    {"emptyLimitIsNone", R"(<Parameter id="P1" mode="in" name="p" type="Real"><Limit type="range"></Limit></Parameter>)",
     R"(<Parameter id="P1" mode="in" name="p" type="Real"/>)"},
    {"repeatedSingleChildren",
     R"(<Parameter id="P1" mode="in" name="p" type="Integer"><Description>a</Description><Description>b</Description><Value>1</Value><Value>2</Value><Parameter id="N"/></Parameter>)",
     R"(<Parameter id="P1" mode="in" name="p" type="Integer"><Description>a</Description><Value>1</Value></Parameter>)"},
    {"outsideValueReplaced",
     R"(<Parameter id="P1" mode="in" name="p" type="Integer"><Limit type="range">LB 0 Y UB 4 Y</Limit><Value>9</Value></Parameter>)",
     R"(<Parameter id="P1" mode="in" name="p" type="Integer"><Limit type="range">LB 0 Y UB 4 Y</Limit><Value>2</Value></Parameter>)"},
    {"emptyValueUnderRange",
     R"(<Parameter id="P1" mode="in" name="p" type="Real"><Limit type="range">LB 0 Y UB 4 Y</Limit><Value/></Parameter>)",
     ""},
};

// Two checks per case: the first save gives the expected text, and reading that text and saving
// again changes nothing more. The second catches a loss that would only show after several saves.
TEST_F(ParameterXml, ReadWriteGivesTheInputLessWhatASaveDrops)
{
  for (const TripCase& c : kTrips)
  {
    SCOPED_TRACE(c.name);
    VORIWflCMMEditParameter_var parameter = NewParameter();
    VORTestSource source(c.input);
    ASSERT_TRUE(source.element);
    ASSERT_EQ(S_OK, VORTestRead(parameter, _factory.get(), source));
    const std::string first = VORTestWritten(parameter, "Parameter");
    // The expected text is parsed and turned back into markup, so that both sides come from a
    // document and differences in how the literal is spelled do not count.
    EXPECT_EQ(VORTestSource(*c.written ? c.written : c.input).Markup(), first);
    VORIWflCMMEditParameter_var again = NewParameter();
    ASSERT_EQ(S_OK, VORTestRead(again, _factory.get(), VORTestSource(first)));
    EXPECT_EQ(first, VORTestWritten(again, "Parameter"));
  }
}

TEST_F(ParameterXml, ReadingKeepsLabelsAndGeneratedId)
{
  VORIWflCMMEditParameter_var parameter = NewParameter();
  DUNUnicodeString generated;
  // The id is taken before the read, because a new parameter already has one and an empty id
  // attribute must leave it in place.
  ASSERT_EQ(S_OK, parameter->GetId(generated));
  ASSERT_EQ(S_OK, VORTestRead(parameter, _factory.get(),
                              VORTestSource(R"(<Parameter id="" name="p"><DisplayName>Length</DisplayName></Parameter>)")));
  DUNUnicodeString id;
  parameter->GetId(id);
  EXPECT_EQ(generated.str(), id.str());
  VORIWflCMMIString_var label;
  ASSERT_EQ(S_OK, parameter->GetDisplayName(label));
  DUNUnicodeString text;
  label->GetDefaultText(text);
  EXPECT_EQ("Length", text.str());
  DUNBaseUnknown_var parent;
  label->GetParent(parent);
  // The label is owned by the parameter that read it. The parent is tested before GetImpl, so that
  // a missing one fails the comparison and does not crash.
  EXPECT_EQ(parameter->GetImpl(0), parent ? parent->GetImpl(0) : nullptr);
  // The display name alone was given, so the other label is reported as absent with S_FALSE, not
  // as an error.
  EXPECT_EQ(S_FALSE, parameter->GetShortDescription(label));
}

TEST_F(ParameterXml, RealUnderCommaTakesTheUsersFormAndWritesDot)
{
  // Declared before the parameter is read, so that reading, showing and writing all happen under
  // the comma.
  VORTestDecimalChar comma(",");
  VORIWflCMMEditParameter_var parameter = NewParameter();
  const char* const input = R"(<Parameter id="P1" mode="in" name="p" type="Real"><Value>3.5</Value></Parameter>)";
  ASSERT_EQ(S_OK, VORTestRead(parameter, _factory.get(), VORTestSource(input)));
  // The file's "3.5" is held in the user's form "3,5". The write must turn it back, or a file
  // saved under one setting could not be read under another.
  EXPECT_EQ("3,5", ValueText(parameter));
  EXPECT_EQ(VORTestSource(input).Markup(), VORTestWritten(parameter, "Parameter"));
}

// ---- bad input -----------------------------------------------------------------------------

struct BadCase
{
  const char* name;
  const char* input;
  HRESULT result;
};

// A value that is a number but out of range is tolerated on reading, yet "abc" under a range is
// not. In the aggregate, member "a" is well formed and the failure of "b" alone fails the whole
// read. ExtensionConfig has its own code, E_NOTIMPL, so a caller can tell unsupported content from
// bad content.
const BadCase kBadCases[] = {
    {"realNotANumberUnderRange",
     R"(<Parameter id="X" name="q" type="Real"><Limit type="range">LB 0 Y UB 1 Y</Limit><Value>abc</Value></Parameter>)",
     E_FAIL},
    {"unpreparableLimitWithValue",
     R"(<Parameter id="X" name="q" type="Real"><Limit type="range">junk</Limit><Value>1</Value></Parameter>)", E_FAIL},
    {"aggregateMemberFails",
     R"(<Parameter id="X" name="q" type="Aggregate"><Parameter name="a"/><Parameter name="b"><AppData key=""/></Parameter></Parameter>)",
     E_FAIL},
    {"extensionConfigValue", R"(<Parameter id="X" name="q"><Value><ExtensionConfig/></Value></Parameter>)",
     E_NOTIMPL},
};

// Reads a good element first, so there is an old variable that a failed second read could wrongly
// replace. The checks compare the variable and its value 7, not the id or the name.
TEST_F(ParameterXml, BadInputGivesItsCodeAndAttachesNothing)
{
  for (const BadCase& c : kBadCases)
  {
    SCOPED_TRACE(c.name);
    VORIWflCMMEditParameter_var parameter = NewParameter();
    VORTestSource good(R"(<Parameter id="P1" mode="in" name="p" type="Integer"><Value>7</Value></Parameter>)");
    ASSERT_EQ(S_OK, VORTestRead(parameter, _factory.get(), good));
    VORIWflCMMVariable_var before;
    ASSERT_EQ(S_OK, parameter->GetVariable(before));

    // The report is not passed to the read; it collects while it exists. Made after the good read,
    // it can hold only what the bad input caused.
    VORWflCMMReadReport report;
    EXPECT_EQ(c.result, VORTestRead(parameter, _factory.get(), VORTestSource(c.input)));
    EXPECT_TRUE(report.HasErrors());
    VORIWflCMMVariable_var after;
    parameter->GetVariable(after);
    // Compares the pointers: the very same variable must still be attached, not an equal one built
    // anew.
    EXPECT_EQ(before.get(), after.get());
    EXPECT_EQ("7", ValueText(parameter));
  }
}

TEST_F(ParameterXml, ReportNamesWhatWasTolerated)
{
  VORWflCMMReadReport report;
  VORIWflCMMEditParameter_var parameter = NewParameter();
  ASSERT_EQ(S_OK, VORTestRead(parameter, _factory.get(),
                              VORTestSource(R"(<Parameter id="X" mode="Bogus" name="q" type="Integer"><Limit type="range">LB 0 Y UB 4 Y</Limit><Value>9</Value></Parameter>)")));
  // Asserted, because the lines below index both entries. One stands for the unknown mode,
  // reported at the element itself, the other for the value 9 outside 0 to 4, reported at its
  // child.
  ASSERT_EQ(2u, report.GetEntries().size());
  EXPECT_EQ(S_FALSE, report.GetEntries()[0].code);
  EXPECT_EQ("/Parameter", report.GetEntries()[0].path.str());
  EXPECT_EQ("/Parameter/Value", report.GetEntries()[1].path.str());
  // Tolerated input is listed with S_FALSE and does not count as an error, in line with the S_OK
  // of the read.
  EXPECT_FALSE(report.HasErrors());
}

// Null arguments are refused with E_INVALIDARG on both sides of Read and Write, each tested with
// the other argument valid. The second half makes a label fail to read.
TEST_F(ParameterXml, NullArgumentsAndLabelFailures)
{
  VORIWflCMMEditParameter_var parameter = NewParameter();
  VORIWflCMMParser_var parser = parameter;
  VORTestTarget target("Parameter");
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, target.element));
  EXPECT_EQ(E_INVALIDARG, parser->Read(_factory.get(), none));
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, target.element));
  EXPECT_EQ(E_INVALIDARG, parser->Write(target.document, none));

  // ReadResult() gives a reference to the code the label double returns, so this assignment makes
  // the next label read fail. The parameter must hand on that same code and not turn it into
  // E_FAIL.
  VORTestLabel::ReadResult() = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED,
            VORTestRead(parameter, _factory.get(), VORTestSource(R"(<Parameter id="X"><DisplayName/></Parameter>)")));
  VORIWflCMMIString_var label;
  // Neither the failed label nor a variable is attached when the read stops.
  EXPECT_EQ(S_FALSE, parameter->GetDisplayName(label));
  VORIWflCMMVariable_var variable;
  EXPECT_EQ(S_FALSE, parameter->GetVariable(variable));
}

TEST(ParameterXmlUnregistered, LabelsNeedTheLabelClass)
{
  // Whether the label class is registered depends on what is linked into the test program, so the
  // test steps aside when it finds it.
  if (fct_FindMetaObject("VORWflCMMIString")) GTEST_SKIP() << "the label class is there";
  auto factory = VORTestMake<VORTestConcreteFactory>();
  VORIWflCMMEditParameter_var parameter = NewParameter();
  // 0x80040154 is the COM code for a class that is not registered. It comes back as the result of
  // the read, so a missing class is not passed over in silence.
  EXPECT_EQ(static_cast<HRESULT>(0x80040154),
            VORTestRead(parameter, factory.get(), VORTestSource(R"(<Parameter id="X"><DisplayName/></Parameter>)")));
}

// ---- nesting -------------------------------------------------------------------------------

TEST_F(ParameterXml, ReadAndWriteJoinTheNestingCount)
{
  VORTestSource source(R"(<Parameter id="X" name="q"/>)");
  // Tests both sides of the limit. With kMaxLevels - 1 levels open, the parameter's own level is
  // the last that fits; with kMaxLevels open it is one too many, and read and write both give
  // E_FAIL.
  for (const int open : {VORWflCMMNestingLevel::kMaxLevels - 1, VORWflCMMNestingLevel::kMaxLevels})
  {
    SCOPED_TRACE(open);
    // A level counts for as long as the object lives, hence the pointers. The vector belongs to
    // the loop body, so its levels are gone before the next pass opens its own.
    std::vector<std::unique_ptr<VORWflCMMNestingLevel>> levels;
    for (int i = 0; i < open; ++i) levels.push_back(std::make_unique<VORWflCMMNestingLevel>());
    const HRESULT expected = open < VORWflCMMNestingLevel::kMaxLevels ? S_OK : E_FAIL;
    VORIWflCMMEditParameter_var parameter = NewParameter();
    EXPECT_EQ(expected, VORTestRead(parameter, _factory.get(), source));
    // Starts with a code that neither pass expects, so a write that never sets the result fails
    // the comparison.
    HRESULT written = E_UNEXPECTED;
    VORTestWritten(parameter, "Parameter", &written);
    EXPECT_EQ(expected, written);
  }
}

namespace
{
// Counting "<AppData" finds opening tags only, since a closing tag has a slash after the bracket.
size_t Count(const std::string& text, const std::string& what)
{
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

// Application data and view data of a scalar parameter read into their own
// places and write back once each.
TEST_F(ParameterXml, ApplicationAndViewDataTravelApart)
{
  const std::string input =
      R"(<Parameter id="X" name="q" type="Real"><Value>1.5</Value><AppData key="a.b">app</AppData>)"
      R"(<ViewData key="v.w">view</ViewData></Parameter>)";
  VORIWflCMMEditParameter_var parameter = NewParameter();
  ASSERT_EQ(S_OK, VORTestRead(parameter, _factory.get(), VORTestSource(input)));
  VORIWflCMMVariable_var variable;
  ASSERT_EQ(S_OK, parameter->GetVariable(variable));
  DUNUnicodeString text;
  // The key "a.b" of the element is looked up as the two parts "a" and "b"; the view data key
  // "v.w" is split in the same way.
  EXPECT_EQ(S_OK, variable->GetAppDataValue("a", "b", text));
  EXPECT_EQ("app", text.str());
  // The view data is reached through another interface of the same variable, which may be absent,
  // so it is asserted before use.
  VORIWflCMMViewObject_var view = variable;
  ASSERT_TRUE(view);
  EXPECT_EQ(S_OK, view->GetViewDataValue("v", "w", text));
  EXPECT_EQ("view", text.str());
  const std::string first = VORTestWritten(parameter, "Parameter");
  EXPECT_EQ(1u, Count(first, "<AppData")) << first;
  EXPECT_EQ(1u, Count(first, "<ViewData")) << first;
  VORIWflCMMEditParameter_var again = NewParameter();
  ASSERT_EQ(S_OK, VORTestRead(again, _factory.get(), VORTestSource(first)));
  // The second trip would show data that was doubled or moved between the two places on reading
  // back.
  EXPECT_EQ(first, VORTestWritten(again, "Parameter"));
}
