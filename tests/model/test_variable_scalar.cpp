// The scalar variable: its setters' events and short cuts, the limit
// validation of its value by type, limit, text and decimal character, what
// a null member does, and its own "ScalarVariable" element.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VORIWflCMMEditScalarVariable.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMEditVariable.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORWflCMMScalarVariableChangeEvent.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMVariableBase.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORTestVariableSupport.h"

namespace
{
using DataType = VORIWflCMMValue::DataType;
using Scalar = VORWflCMMScalarVariableChangeEvent;
using Base = VORWflCMMVariableChangeEvent;

struct Variable
{
  // Both members are views of one object: scalar is queried from variable, so variable has to be
  // declared, and thereby initialized, first. Either is null if the object or its interface cannot
  // be had.
  VORIWflCMMEditVariable_var variable = VORTestCreate<VORIWflCMMEditVariable>("VORWflCMMScalarVariable");
  VORIWflCMMScalarVariable_var scalar = variable;
};

VORIWflCMMValue_var NewValue(const char* text)
{
  VORIWflCMMEditValue_var value = VORTestNewValue();
  // An empty text is not set at all, which leaves the value as created. text itself must not be
  // null, since it is dereferenced.
  if (value && *text) value->SetValue(DUNUnicodeString(text));
  return VORIWflCMMValue_var(value);
}

std::string TextOf(VORIWflCMMValue* value)
{
  DUNUnicodeString text;
  if (value) value->GetValue(text);
  return text.str();
}

DUNBaseUnknown* ParentOf(VORIWflCMMValue* value)
{
  // Parents are compared by implementation pointer, because two interface pointers to the same
  // object need not be equal. The pointer is returned without a reference of its own, so it serves
  // for comparison only. value must not be null.
  DUNBaseUnknown_var parent;
  value->GetParent(parent);
  return parent ? parent->GetImpl(0) : nullptr;
}
}  // namespace

// ---- setters: event kind, short cut --------------------------------------------------------

struct SetterCase
{
  const char* name;
  std::function<HRESULT(Variable&)> op;
  HRESULT first;
  HRESULT again;  // the same call once more
  std::vector<std::string> events;  // of both calls
};

// Each entry in events is an event class and its kind. Only SetName compares with the present
// content: the second call returns S_FALSE and fires nothing. The other setters do their work
// again and return S_OK, firing a second event, except SetMode, which sends neither of the two
// event classes listened to.
const SetterCase kSetterCases[] = {
    {"name", [](Variable& v) { return v.variable->SetName("x"); }, S_OK, S_FALSE,
     {"VORWflCMMVariableChangeEvent:1"}},
    {"tag", [](Variable& v) { return v.variable->SetTag("t"); }, S_OK, S_OK,
     {"VORWflCMMVariableChangeEvent:2", "VORWflCMMVariableChangeEvent:2"}},
    {"mode", [](Variable& v) { return v.variable->SetMode(VORIWflCMMParameter::ModeOut); }, S_OK, S_OK, {}},
    {"dataType", [](Variable& v) { return v.scalar->SetDataType(VORIWflCMMValue::DataTypeReal); }, S_OK, S_OK,
     {"VORWflCMMScalarVariableChangeEvent:1", "VORWflCMMScalarVariableChangeEvent:1"}},
    {"dataTypeText", [](Variable& v) { return v.scalar->SetDataType(DUNUnicodeString("Integer")); }, S_OK, S_OK,
     {"VORWflCMMScalarVariableChangeEvent:1", "VORWflCMMScalarVariableChangeEvent:1"}},
    {"subType", [](Variable& v) { return v.scalar->SetSubType("s"); }, S_OK, S_OK,
     {"VORWflCMMScalarVariableChangeEvent:2", "VORWflCMMScalarVariableChangeEvent:2"}},
    {"units", [](Variable& v) { return v.scalar->SetUnits("mm"); }, S_OK, S_OK,
     {"VORWflCMMScalarVariableChangeEvent:3", "VORWflCMMScalarVariableChangeEvent:3"}},
    {"limit",
     [](Variable& v) {
       // A new limit is made on every call, so the second call swaps one object for another and
       // does not set the same one twice. The expression and value rows work the same way.
       VORIWflCMMLimit_var l = VORTestLimit(VORIWflCMMLimit::LimitChoice, "a");
       return v.scalar->SetLimit(l);
     },
     S_OK, S_OK, {"VORWflCMMScalarVariableChangeEvent:4", "VORWflCMMScalarVariableChangeEvent:4"}},
    {"expression",
     [](Variable& v) {
       VORIWflCMMExpression_var e = VORTestCreate<VORIWflCMMExpression>("VORWflCMMExpression");
       return v.scalar->SetExpression(e);
     },
     S_OK, S_OK, {"VORWflCMMScalarVariableChangeEvent:5", "VORWflCMMScalarVariableChangeEvent:5"}},
    {"value",
     [](Variable& v) {
       VORIWflCMMValue_var x = NewValue("1");
       return v.scalar->SetValue(x);
     },
     S_OK, S_OK, {"VORWflCMMScalarVariableChangeEvent:6", "VORWflCMMScalarVariableChangeEvent:6"}},
};

TEST(ScalarVariable, SettersFireTheirKindOrShortCut)
{
  for (const SetterCase& c : kSetterCases)
  {
    SCOPED_TRACE(c.name);
    Variable v;
    ASSERT_TRUE(v.variable && v.scalar);
    auto log = VORTestMake<VORTestEventLog>();
    // Both event classes go into one log, so a row also fails when a setter fires the right event
    // plus one of the other class.
    log->Listen<Base>(v.variable);
    log->Listen<Scalar>(v.variable);
    EXPECT_EQ(c.first, c.op(v));
    EXPECT_EQ(c.again, c.op(v));
    EXPECT_EQ(c.events, log->Names());
    for (const VORTestEventLog::Seen& e : log->seen)
    {
      EXPECT_EQ(v.variable->GetImpl(0), e.source);
      EXPECT_EQ(nullptr, e.member);
    }
  }
}

TEST(ScalarVariable, EventsCarryTheChangedMemberOnly)
{
  Variable v;
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<Scalar>(v.variable);
  ASSERT_EQ(S_OK, v.scalar->SetUnits("mm"));
  VORIWflCMMValue_var first = NewValue("1");
  VORIWflCMMValue_var second = NewValue("2");
  ASSERT_EQ(S_OK, v.scalar->SetValue(first));
  ASSERT_EQ(S_OK, v.scalar->SetValue(second));
  // The size is asserted because the lines below index the log: 0 is the units change, 1 the first
  // value, 2 its replacement.
  ASSERT_EQ(3u, log->seen.size());
  EXPECT_EQ("", log->Before<Scalar>(0).units.str());
  EXPECT_EQ("mm", log->After<Scalar>(0).units.str());
  EXPECT_TRUE(log->After<Scalar>(0).value.IsNull());
  EXPECT_TRUE(log->Before<Scalar>(1).value.IsNull());
  EXPECT_EQ(first.get(), log->After<Scalar>(1).value.get());
  EXPECT_EQ(first.get(), log->Before<Scalar>(2).value.get());
  EXPECT_EQ(second.get(), log->After<Scalar>(2).value.get());
  // The variable still has "mm" here, yet the event's units are empty. A listener must therefore
  // read only the member that the event kind names and not take the rest as the variable's present
  // state.
  EXPECT_TRUE(log->After<Scalar>(2).units.IsEmpty());
  // The old value is detached, the new one owned.
  EXPECT_EQ(nullptr, ParentOf(first));
  EXPECT_EQ(v.variable->GetImpl(0), ParentOf(second));
}

TEST(ScalarVariable, NullMembersClearAndDetach)
{
  Variable v;
  // The limit is set before the value, so the value is checked against it on the way in; "a" is
  // the only choice and passes unchanged.
  VORIWflCMMLimit_var limit = VORTestLimit(VORIWflCMMLimit::LimitChoice, "a");
  VORIWflCMMExpression_var expression = VORTestCreate<VORIWflCMMExpression>("VORWflCMMExpression");
  VORIWflCMMValue_var value = NewValue("a");
  ASSERT_EQ(S_OK, v.scalar->SetLimit(limit));
  ASSERT_EQ(S_OK, v.scalar->SetExpression(expression));
  ASSERT_EQ(S_OK, v.scalar->SetValue(value));
  // Listening starts after the set-up, so entries 0 to 2 are the three clearing calls in their
  // order.
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<Scalar>(v.variable);

  VORIWflCMMLimit_var noLimit;
  VORIWflCMMExpression_var noExpression;
  VORIWflCMMValue_var noValue;
  EXPECT_EQ(S_OK, v.scalar->SetLimit(noLimit));
  EXPECT_EQ(S_OK, v.scalar->SetExpression(noExpression));
  EXPECT_EQ(S_OK, v.scalar->SetValue(noValue));
  ASSERT_EQ(3u, log->seen.size());
  EXPECT_EQ(limit.get(), log->Before<Scalar>(0).limit.get());
  EXPECT_TRUE(log->After<Scalar>(0).limit.IsNull());
  EXPECT_TRUE(log->After<Scalar>(1).expression.IsNull());
  EXPECT_TRUE(log->After<Scalar>(2).value.IsNull());
  // An empty member is no failure: the getters answer S_FALSE, which SUCCEEDED() accepts, so
  // callers have to test the pointer or the exact code.
  EXPECT_EQ(S_FALSE, v.scalar->GetLimit(noLimit));
  EXPECT_EQ(S_FALSE, v.scalar->GetExpression(noExpression));
  EXPECT_EQ(S_FALSE, v.scalar->GetValue(noValue));
  DUNBaseUnknown_var parent;
  limit->GetParent(parent);
  EXPECT_FALSE(parent);
  expression->GetParent(parent);
  EXPECT_FALSE(parent);
  EXPECT_EQ(nullptr, ParentOf(value));
}

// ---- limit validation --------------------------------------------------------------------

enum class Op
{
  SetValue,
  SetLimit,
  SetDataType
};

struct ValidationCase
{
  const char* name;
  const char* decimal;
  DataType type;
  VORIWflCMMLimit::LimitType limitType;
  const char* limitText;
  // Null and "" differ: null installs no value before the operation, while "" is a value with an
  // empty text, which the limits accept.
  const char* valueText;  // null: no value
  Op op;
  DataType newType;  // for SetDataType
  HRESULT result;
  const char* valueAfter;  // the variable's value text afterwards ("-": no value installed)
  DataType typeAfter;
  std::vector<int> scalarKinds;  // scalar variable events of the operation
};

// A value outside its limit is replaced and the call still succeeds. Under a range the new value
// is the middle: 20 with bounds 0 and 3 gives 1.5, shown as "1,5" with a comma, and 9 with 0 and 4
// gives 2. Under a choice it is the first entry. A text that is no number, or a limit that does
// not suit the type, gives E_FAIL; then type and value stay as they were and no event fires. When
// SetLimit replaces the value, the variable sends only kind 4 and no kind 6.
const ValidationCase kValidationCases[] = {
    {"realInside", ".", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 10 Y", "5", Op::SetValue,
     DataType::DataTypeReal, S_OK, "5", DataType::DataTypeReal, {6}},
    {"realOutsideReplaced", ".", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y", "20",
     Op::SetValue, DataType::DataTypeReal, S_OK, "1.5", DataType::DataTypeReal, {6}},
    {"realOutsideReplacedComma", ",", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y", "20",
     Op::SetValue, DataType::DataTypeReal, S_OK, "1,5", DataType::DataTypeReal, {6}},
    {"realCommaInside", ",", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y", "2,5",
     Op::SetValue, DataType::DataTypeReal, S_OK, "2,5", DataType::DataTypeReal, {6}},
    {"realNotANumber", ".", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y", "abc",
     Op::SetValue, DataType::DataTypeReal, E_FAIL, "-", DataType::DataTypeReal, {}},
    {"emptyUnderRange", ".", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y", "", Op::SetValue,
     DataType::DataTypeReal, S_OK, "", DataType::DataTypeReal, {6}},
    {"emptyUnderChoice", ".", DataType::DataTypeString, VORIWflCMMLimit::LimitChoice, "a\nb", "", Op::SetValue,
     DataType::DataTypeString, S_OK, "", DataType::DataTypeString, {6}},
    // The replacement is stored as the text variable holds it: no comma.
    {"textChoiceComma", ",", DataType::DataTypeString, VORIWflCMMLimit::LimitChoice, "1.5\n2.5", "9", Op::SetValue,
     DataType::DataTypeString, S_OK, "1.5", DataType::DataTypeString, {6}},
    {"textRangeUnprepared", ".", DataType::DataTypeString, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y", "1",
     Op::SetValue, DataType::DataTypeString, E_FAIL, "-", DataType::DataTypeString, {}},
    {"limitReplacesValue", ".", DataType::DataTypeInteger, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 4 Y", "9",
     Op::SetLimit, DataType::DataTypeInteger, S_OK, "2", DataType::DataTypeInteger, {4}},
    {"limitUnpreparedRefused", ".", DataType::DataTypeInteger, VORIWflCMMLimit::LimitRange, "junk", "9",
     Op::SetLimit, DataType::DataTypeInteger, E_FAIL, "9", DataType::DataTypeInteger, {}},
    // A text variable with a range becomes Real: the range is prepared for Real.
    {"typeToRealWithRange", ".", DataType::DataTypeString, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y", nullptr,
     Op::SetDataType, DataType::DataTypeReal, S_OK, "-", DataType::DataTypeReal, {1}},
    {"typeToIntegerRechecks", ".", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 10 Y", "2.5",
     Op::SetDataType, DataType::DataTypeInteger, E_FAIL, "2.5", DataType::DataTypeReal, {}},
    {"typeToIntegerReplaces", ".", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 4 Y", "9",
     Op::SetDataType, DataType::DataTypeInteger, S_OK, "2", DataType::DataTypeInteger, {1}},
    {"typeToTextUnderRange", ".", DataType::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 4 Y", "1",
     Op::SetDataType, DataType::DataTypeString, E_FAIL, "1", DataType::DataTypeReal, {}},
};

TEST(ScalarVariable, ValidationByTypeLimitTextAndSeparator)
{
  for (const ValidationCase& c : kValidationCases)
  {
    SCOPED_TRACE(c.name);
    VORTestDecimalChar decimal(c.decimal);
    Variable v;
    ASSERT_EQ(S_OK, v.scalar->SetDataType(c.type));
    VORIWflCMMLimit_var limit = VORTestLimit(c.limitType, c.limitText);
    VORIWflCMMValue_var value = VORTestNewValue();
    ASSERT_TRUE(limit && value);
    VORIWflCMMValue_var installed;
    {
      // The text takes the form a variable of that type gives it, unchecked.
      Variable helper;
      // The helper has the same type but no limit, so the text is set with an owner of that type
      // and nothing checks it. Setting null afterwards detaches the value, leaving it free to be
      // given to v.
      ASSERT_EQ(S_OK, helper.scalar->SetDataType(c.type));
      ASSERT_EQ(S_OK, helper.scalar->SetValue(value));
      ASSERT_GE(value->SetValue(DUNUnicodeString(c.valueText ? c.valueText : "")), 0);
      VORIWflCMMValue_var none;
      ASSERT_EQ(S_OK, helper.scalar->SetValue(none));
    }
    // In SetLimit rows the limit is held back, so that the value can go in first without being
    // checked, as with 9 against an upper bound of 4.
    if (c.op != Op::SetLimit)
    {
      ASSERT_EQ(S_OK, v.scalar->SetLimit(limit));
    }
    // SetValue rows keep the value for the measured call. In SetDataType rows the limit is already
    // in place, so this call is itself checked against it.
    if (c.op != Op::SetValue && c.valueText)
    {
      ASSERT_EQ(S_OK, v.scalar->SetValue(value));
    }
    // The log is created after the preparation, so it holds the events of the one operation under
    // test.
    auto log = VORTestMake<VORTestEventLog>();
    log->Listen<Scalar>(v.variable);

    // No row expects E_UNEXPECTED, so an operation that the switch does not handle fails the
    // comparison.
    HRESULT hr = E_UNEXPECTED;
    switch (c.op)
    {
      case Op::SetValue:
        hr = v.scalar->SetValue(value);
        break;
      case Op::SetLimit:
        hr = v.scalar->SetLimit(limit);
        break;
      case Op::SetDataType:
        hr = v.scalar->SetDataType(c.newType);
        break;
    }
    EXPECT_EQ(c.result, hr);
    // The result is not checked because having no value is a valid outcome: installed then stays
    // null and is compared as "-".
    v.scalar->GetValue(installed);
    EXPECT_EQ(c.valueAfter, installed ? TextOf(installed) : std::string("-"));
    DataType type = DataType::DataTypeUnknown;
    v.scalar->GetDataType(type);
    EXPECT_EQ(c.typeAfter, type);
    std::vector<int> kinds;
    for (const VORTestEventLog::Seen& e : log->seen) kinds.push_back(e.kind);
    EXPECT_EQ(c.scalarKinds, kinds);
    if (c.op == Op::SetLimit)
    {
      VORIWflCMMLimit_var now;
      v.scalar->GetLimit(now);
      // The limit must be installed exactly when the call succeeds; a refused one must not stay
      // behind in the variable.
      EXPECT_EQ(SUCCEEDED(c.result), now.get() == limit.get());
    }
    if (c.op == Op::SetValue && FAILED(c.result))
    {
      // A refused value must have no parent afterwards, so the caller can still hand it to another
      // variable.
      EXPECT_EQ(nullptr, ParentOf(value));
    }
  }
}

TEST(ScalarVariable, ReplacementFiresTheValueEventBeforeTheVariables)
{
  Variable v;
  ASSERT_EQ(S_OK, v.scalar->SetDataType(DataType::DataTypeReal));
  VORIWflCMMLimit_var limit = VORTestLimit(VORIWflCMMLimit::LimitRange, "LB 0 Y UB 3 Y");
  ASSERT_EQ(S_OK, v.scalar->SetLimit(limit));
  VORIWflCMMValue_var value = NewValue("20");
  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<Scalar>(v.variable);
  // Listening on the value starts after its text was set, so its event can only come from the
  // replacement of 20 by 1.5 inside SetValue. Listeners of the variable are called after that and
  // find the value already corrected.
  log->Listen<VORWflCMMValueChangeEvent>(value);
  ASSERT_EQ(S_OK, v.scalar->SetValue(value));
  EXPECT_EQ((std::vector<std::string>{"VORWflCMMValueChangeEvent:4", "VORWflCMMScalarVariableChangeEvent:6"}),
            log->Names());
}

// ---- application data and view data ---------------------------------------------------

TEST(ScalarVariable, ForwardsToItsOwnContainerAndViewObjectApart)
{
  Variable v;
  DUNUnicodeString text;
  DUNListValVORIWflCMMAppData appData;
  EXPECT_EQ(S_OK, v.variable->SetAppDataValue("k", "s", "v"));
  EXPECT_EQ(S_OK, v.variable->GetAppDataValue("k", "s", text));
  EXPECT_EQ("v", text.str());
  EXPECT_EQ(S_OK, v.variable->GetAppData(appData));
  EXPECT_EQ(1, appData.Size());
  // The view data calls go through the implementation class. The static_cast is unchecked and
  // relies on the object having been created as a scalar variable.
  auto* base = static_cast<VORWflCMMVariableBase*>(v.variable->GetImpl(0));
  DUNListValVORIWflCMMViewData viewData;
  EXPECT_EQ(S_OK, base->SetViewDataValue("k", "s", "view"));
  EXPECT_EQ(S_OK, base->GetViewDataValue("k", "s", text));
  EXPECT_EQ("view", text.str());
  EXPECT_EQ(S_OK, v.variable->GetAppDataValue("k", "s", text));
  EXPECT_EQ("v", text.str()) << "view data is kept apart from application data";
  EXPECT_EQ(S_OK, v.variable->RemoveAppDataValue("k", "s"));
  // text still holds "v" from the earlier call, so it is emptied before the lookup of the removed
  // key, which has to answer S_FALSE and not an error.
  text = DUNUnicodeString();
  EXPECT_EQ(S_FALSE, v.variable->GetAppDataValue("k", "s", text));
  EXPECT_EQ(S_OK, base->RemoveViewDataValue("k", "s"));
  VORIWflCMMVariableFormulation_var formulation;
  const HRESULT made = v.variable->GetFormulation(formulation);
  // The result is judged only where the formulation class cannot be found; GetFormulation then has
  // to report this exact code. The cast is needed because the literal is unsigned while HRESULT is
  // signed.
  if (!fct_FindMetaObject("VORWflCMMVariableFormulation"))
  {
    EXPECT_EQ(static_cast<HRESULT>(0x80040154), made);
  }
}

// ---- the "ScalarVariable" element ------------------------------------------------------------

struct ElementCase
{
  const char* name;
  const char* input;
  HRESULT result;
  const char* written;  // "": the input as it is
};

// type is written even when the input has none, with String as the default, whereas an unknown
// mode is dropped. Of several Value elements only the first is kept. A value with an
// ExtensionConfig makes Read return E_NOTIMPL, yet the type read before remains and the variable
// can be written without a value.
const ElementCase kElementCases[] = {
    {"full",
     R"(<ScalarVariable mode="in" name="x" tag="t" type="Real" units="mm"><Value units="m">2.5</Value></ScalarVariable>)",
     S_OK, ""},
    {"noValue", R"(<ScalarVariable name="x" type="String"/>)", S_OK, ""},
    {"defaults", R"(<ScalarVariable/>)", S_OK, R"(<ScalarVariable type="String"/>)"},
    {"unknownTexts", R"(<ScalarVariable mode="Bogus" type="Bogus"/>)", S_OK, R"(<ScalarVariable type="String"/>)"},
    {"secondValueIgnored", R"(<ScalarVariable type="Integer"><Value>1</Value><Value>2</Value></ScalarVariable>)",
     S_OK, R"(<ScalarVariable type="Integer"><Value>1</Value></ScalarVariable>)"},
    {"extensionConfigValue",
     R"(<ScalarVariable type="String"><Value><ExtensionConfig/></Value></ScalarVariable>)", E_NOTIMPL,
     R"(<ScalarVariable type="String"/>)"},
};

TEST(ScalarVariable, ElementReadsAndWritesBack)
{
  auto factory = VORTestMake<VORTestConcreteFactory>();
  for (const ElementCase& c : kElementCases)
  {
    SCOPED_TRACE(c.name);
    Variable v;
    VORTestSource source(c.input);
    ASSERT_TRUE(source.element);
    EXPECT_EQ(c.result, VORTestRead(v.variable, factory.get(), source));
    // The expected text is parsed and written out again instead of being compared as typed, so
    // differences in notation do not count.
    const std::string expected = VORTestSource(*c.written ? c.written : c.input).Markup();
    const std::string first = VORTestWritten(v.variable, "ScalarVariable");
    EXPECT_EQ(expected, first);
    // Written, read, written: the same.
    Variable again;
    // The second read has to succeed in every row, even after E_NOTIMPL, because it gets the text
    // just written, which no longer holds the refused value.
    EXPECT_EQ(S_OK, VORTestRead(again.variable, factory.get(), VORTestSource(first)));
    EXPECT_EQ(first, VORTestWritten(again.variable, "ScalarVariable"));
  }
}

TEST(ScalarVariable, NullArgumentsOfTheParser)
{
  Variable v;
  VORIWflCMMParser_var parser = v.variable;
  auto factory = VORTestMake<VORTestConcreteFactory>();
  VORTestTarget target("ScalarVariable");
  DUNIDOMElement_var none;
  // One argument is null in each call while the other is valid, so each check is proved on its
  // own.
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, target.element));
  EXPECT_EQ(E_INVALIDARG, parser->Read(factory.get(), nullptr));
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, target.element));
  EXPECT_EQ(E_INVALIDARG, parser->Write(target.document, none));
}
