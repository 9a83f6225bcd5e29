// An array inside a "Parameter" element: the dimension text after reading
// indices of every kind, round trips of sparse arrays, what a nested
// element keeps to itself, and bad input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMReadReport.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORTestVariableSupport.h"

namespace
{
// Each Read parses one piece of XML into a new parameter and hands out the array inside it. The
// parameter stays in the fixture, so a test can write it out or read a second input into the same
// object.
class ArrayXml : public testing::Test
{
protected:
  // A result other than the expected one is reported but doesn't stop the test, so callers assert
  // the returned handle before they use it.
  VORIWflCMMArrayVariable_var Read(const std::string& input, HRESULT expected = S_OK)
  {
    parameter = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
    EXPECT_EQ(expected, VORTestRead(parameter, _factory.get(), VORTestSource(input)));
    VORIWflCMMVariable_var variable;
    parameter->GetVariable(variable);
    return VORIWflCMMArrayVariable_var(variable);
  }

  VORIWflCMMEditParameter_var parameter;
  DUNVar<VORTestConcreteFactory> _factory = VORTestMake<VORTestConcreteFactory>();
};

std::string Dimension(VORIWflCMMArrayVariable* array)
{
  DUNUnicodeString text;
  return array->GetArrayDimension(text) == S_OK ? text.str() : "absent";
}

// Keeps list order and duplicates. The text is new in each pass, so a value without an index gives
// an empty string and not the index before it.
std::vector<std::string> Indices(VORIWflCMMArrayVariable* array)
{
  DUNListValVORIWflCMMValue values;
  array->GetValues(values);
  std::vector<std::string> indices;
  for (const VORIWflCMMValue_var& value : values)
  {
    DUNUnicodeString index;
    value->GetIndex(index);
    indices.push_back(index.str());
  }
  return indices;
}

// Builds one Value element per entry, each with the content 1. An empty entry leaves the index
// attribute out; a null entry is not allowed, as its first character is read.
std::string Values(const std::vector<const char*>& indices)
{
  std::string text;
  for (const char* index : indices)
    text += *index ? std::string(R"(<Value index=")") + index + R"(">1</Value>)" : "<Value>1</Value>";
  return text;
}
}  // namespace

// ---- dimensions -----------------------------------------------------------------------------

struct DimensionCase
{
  const char* name;
  const char* declared;  // null: no "arraydim"
  std::vector<const char*> indices;
  const char* after;  // "absent": no dimension text
};

// Each size becomes the larger of the declared one and the highest counted index plus one: [2,2]
// with [0,1] and [2,0] gives 2+1=3 and 1+1=2, so [3,2]. A declaration that can't be read as sizes
// comes back as written, whatever the indices are. The index 2147483647 is not counted: its size
// would be 2147483648, one more than a 32-bit int holds.
const DimensionCase kDimensionCases[] = {
    {"grows", "[2,2]", {"[0,0]", "[0,1]", "[2,0]"}, "[3,2]"},
    {"growsOne", "[2]", {"[4]"}, "[5]"},
    {"moreDimensionsThanDeclared", "[3]", {"[0,5]"}, "[3,6]"},
    {"noDeclaration", nullptr, {"[1]", "[4]"}, "[5]"},
    {"nothingAtAll", nullptr, {}, "absent"},
    {"zeroSize", "[0]", {"[0]"}, "[1]"},
    {"negativeDeclared", "[-1]", {"[0]"}, "[-1]"},
    {"trailingComma", "[3,]", {"[0]"}, "[3,]"},
    {"emptyBrackets", "[]", {"[0]"}, "[]"},
    {"textPiece", "[3, x]", {"[0]"}, "[3, x]"},
    {"tooLargeDeclared", "[99999999999]", {"[0]"}, "[99999999999]"},
    {"hugeDeclared", "[2147483647,2147483647]", {"[0,0]", "[5,7]"}, "[2147483647,2147483647]"},
    {"uncountedIndices", "[2]", {"[2147483647]", "[99999999999]", "[a]", "[-1]", "[1,]", ""}, "[2]"},
    {"duplicate", "[2]", {"[1]", "[1]"}, "[2]"},
    {"coveredKeepsItsBlanks", "[ 3 ]", {"[2]"}, "[ 3 ]"},
};

TEST_F(ArrayXml, DimensionTextCoversTheCountedIndicesAndEveryValueStays)
{
  for (const DimensionCase& c : kDimensionCases)
  {
    SCOPED_TRACE(c.name);
    std::string input = R"(<Parameter id="P" name="a" type="Real" valuetype="array")";
    if (c.declared) input += std::string(R"( arraydim=")") + c.declared + "\"";
    input += ">" + Values(c.indices) + "</Parameter>";
    VORIWflCMMArrayVariable_var array = Read(input);
    ASSERT_TRUE(array);
    EXPECT_EQ(c.after, Dimension(array));
    // Duplicates, unreadable indices and the empty one are expected too, in input order, though
    // they don't change the dimension.
    std::vector<std::string> expected(c.indices.begin(), c.indices.end());
    EXPECT_EQ(expected, Indices(array)) << "every value, with its index as written";
  }
}

// ---- round trips ----------------------------------------------------------------------------

TEST_F(ArrayXml, SparseTwoDimensionalArrayRoundTrip)
{
  // Must stand before the read: the display text checked below uses the comma while the XML keeps
  // the dot.
  VORTestDecimalChar comma(",");
  // Three of the 3 x 4 = 12 cells have a value. The 11 lies above the upper limit of 10 and the
  // third value carries an error mark; both have to come back unchanged.
  const char* const input =
      R"(<Parameter arraydim="[3,4]" id="P1" mode="out" name="m" sizable="false" subtype="len" type="Real" valuetype="array">)"
      R"(<Description>matrix</Description><Limit type="range">LB 0 Y UB 10 Y</Limit>)"
      R"(<Expression index="[0,1]" syntax="Python">a+b</Expression><Expression index="[2,3]" syntax="Python">c</Expression>)"
      R"(<Value index="[0,1]" units="mm">2.5</Value><Value index="[2,3]">11</Value><Value index="[1,0]" error="true">3</Value>)"
      R"(</Parameter>)";
  VORIWflCMMArrayVariable_var array = Read(input);
  ASSERT_TRUE(array);
  const std::string written = VORTestWritten(parameter, "Parameter");
  EXPECT_EQ(VORTestSource(input).Markup(), written) << "no limit check on array values, dots in XML";
  DUNListValVORIWflCMMValue values;
  array->GetValues(values);
  DUNUnicodeString text;
  // Lists count from 1, so this is the value written as 2.5.
  values[1]->GetValue(text);
  EXPECT_EQ("2,5", text.str());
  DUNListValVORIWflCMMExpression expressions;
  ASSERT_EQ(S_OK, array->GetExpressions(expressions));
  EXPECT_EQ(2, expressions.Size());

  // Reading the output into a second parameter shows that it is valid input and that writing it
  // again changes nothing.
  VORIWflCMMEditParameter_var again = VORTestCreate<VORIWflCMMEditParameter>("VORWflCMMParameter");
  ASSERT_EQ(S_OK, VORTestRead(again, _factory.get(), VORTestSource(written)));
  EXPECT_EQ(written, VORTestWritten(again, "Parameter"));
}

TEST_F(ArrayXml, DefaultsLeaveOutWhatTheyCan)
{
  // The second case spells out sizable true, type String and an empty limit, and none of them is
  // written back. The third checks that a value read without an index doesn't gain one.
  const struct
  {
    const char* input;
    const char* written;
  } cases[] = {
      {R"(<Parameter id="P" name="a" valuetype="array"/>)", R"(<Parameter id="P" name="a" valuetype="array"/>)"},
      {R"(<Parameter id="P" name="a" sizable="true" type="String" valuetype="array"><Limit/></Parameter>)",
       R"(<Parameter id="P" name="a" valuetype="array"/>)"},
      {R"(<Parameter id="P" name="a" valuetype="array"><Value>x</Value></Parameter>)",
       R"(<Parameter id="P" name="a" valuetype="array"><Value>x</Value></Parameter>)"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.input);
    ASSERT_TRUE(Read(c.input));
    EXPECT_EQ(VORTestSource(c.written).Markup(), VORTestWritten(parameter, "Parameter"));
  }
}

TEST_F(ArrayXml, OnlyDirectChildrenAreElements)
{
  // Were the nested index [5] counted, the dimension would grow to [6]; were the nested expression
  // taken, GetExpressions would not return S_FALSE.
  VORIWflCMMArrayVariable_var array = Read(
      R"(<Parameter arraydim="[1]" id="P" name="a" valuetype="array"><Value index="[0]">a</Value><Other><Value index="[5]">b</Value><Expression index="[5]">e</Expression></Other></Parameter>)");
  ASSERT_TRUE(array);
  EXPECT_EQ(std::vector<std::string>{"[0]"}, Indices(array));
  EXPECT_EQ("[1]", Dimension(array));
  DUNListValVORIWflCMMExpression expressions;
  EXPECT_EQ(S_FALSE, array->GetExpressions(expressions));
}

// ---- bad input ------------------------------------------------------------------------------

TEST_F(ArrayXml, AFailingPartReadsNothingIn)
{
  // In the first case a good value comes before the failing one, so an array filled while reading
  // would be left half changed.
  const struct
  {
    const char* name;
    const char* input;
    HRESULT result;
  } cases[] = {
      {"value", R"(<Parameter id="X" name="q" valuetype="array"><Value index="[0]">1</Value><Value><ExtensionConfig/></Value></Parameter>)",
       E_NOTIMPL},
      {"productDataValue", R"(<Parameter id="X" name="q" type="PLMObject" valuetype="array"><Value index="[0]"/></Parameter>)",
       E_NOTIMPL},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    VORIWflCMMArrayVariable_var first = Read(R"(<Parameter id="P" name="a" valuetype="array"><Value index="[3]">7</Value></Parameter>)");
    ASSERT_TRUE(first);
    // Opened after the good read and before the failing one, so the errors it holds come from the
    // latter.
    VORWflCMMReadReport report;
    EXPECT_EQ(c.result, VORTestRead(parameter, _factory.get(), VORTestSource(c.input)));
    EXPECT_TRUE(report.HasErrors());
    VORIWflCMMVariable_var after;
    parameter->GetVariable(after);
    // The two handles have different interface types, so the objects behind them are compared.
    EXPECT_EQ(first->GetImpl(0), after->GetImpl(0)) << "the old array stays";
    EXPECT_EQ(std::vector<std::string>{"[3]"}, Indices(first));
  }
}
