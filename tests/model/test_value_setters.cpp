// The setters of a text value: their short cuts and change events, the
// owner's limit that a new value must satisfy, and the process lock.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMEventPublisher.h"
#include "VORIWflCMMLimit.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"

namespace
{
using Kind = VORWflCMMValueChangeEvent::Kind;
using Op = std::function<HRESULT(VORIWflCMMValue*)>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The lambda keeps just the pointer, so the text must outlive the Op, as string literals do. The
// string object is built anew at each call.
Op SetText(const char* text)
{
  return [text](VORIWflCMMValue* v) { return v->SetValue(DUNUnicodeString(text)); };
}
// The typed parameter decides which SetValue overload the lambda calls, so 2 here goes to the int
// setter and the same number through SetReal to the double one.
Op SetInt(int i)
{
  return [i](VORIWflCMMValue* v) { return v->SetValue(i); };
}
Op SetReal(double r)
{
  return [r](VORIWflCMMValue* v) { return v->SetValue(r); };
}
// Taking boolean and not bool selects the boolean setter, and it lets a row pass 2, which is
// neither true nor false.
Op SetBool(boolean b)
{
  return [b](VORIWflCMMValue* v) { return v->SetValue(b); };
}

// The result code is dropped on purpose: an empty value answers S_FALSE with an empty text, and
// that text is what the tests compare. It is the display text, so a comma may appear in it.
std::string TextOf(VORIWflCMMValue* value)
{
  DUNUnicodeString text;
  value->GetValue(text);
  return text.str();
}

// Builds the registered limit component with its type and text but does not prepare it, which
// leaves that to the value under test. If creation fails the answer is null, so callers assert the
// result.
VORIWflCMMLimit_var NewLimit(VORIWflCMMLimit::LimitType type, const char* text)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent("VORWflCMMLimit", IID_VORIWflCMMLimit, &raw) < 0 || !raw) return nullptr;
  // Adopt takes over the reference that creation already returned. Taking a further one would
  // leave the limit alive for ever.
  VORIWflCMMLimit_var limit = VORIWflCMMLimit_var::Adopt(static_cast<VORIWflCMMLimit*>(raw));
  limit->SetLimitType(type);
  limit->SetLimitString(text);
  return limit;
}
}  // namespace

// ---- short cuts and events of the value setters -----------------------------------

struct SetterCase
{
  const char* name;
  const char* stored;  // set before listening
  Op op;
  HRESULT result;
  // True if the setter must announce the change with exactly one event, false if it must stay
  // silent.
  bool fires;
  const char* after;
};

// A setter is silent when the text it would write equals the stored one. Setting 2.0 on "2" writes
// "2" and fires nothing, while 2 on "02" or 2.5 on "2.50" rewrites the text and fires. NaN is the
// exception and fires even on "nan". Reals are written with up to 17 digits, so 0.1 becomes
// "0.10000000000000001". For a boolean just 1 means true, so 2 writes "false".
const SetterCase kSetterCases[] = {
    {"textNew", "", SetText("abc"), S_OK, true, "abc"},
    {"textSame", "abc", SetText("abc"), S_OK, false, "abc"},
    {"textOtherCase", "abc", SetText("ABC"), S_OK, true, "ABC"},
    {"textEmptyOnEmpty", "", SetText(""), S_FALSE, false, ""},
    {"textEmptied", "abc", SetText(""), S_OK, true, ""},
    {"intSame", "2", SetInt(2), S_OK, false, "2"},
    // 2.5 reads 2 with "%d", yet it is no 2.
    {"intOnReal", "2.5", SetInt(2), S_OK, true, "2"},
    {"intOnLeadingZero", "02", SetInt(2), S_OK, true, "2"},
    {"intOnEmpty", "", SetInt(0), S_OK, true, "0"},
    {"intNegative", "", SetInt(-2147483647 - 1), S_OK, true, "-2147483648"},
    {"realSame", "2.5", SetReal(2.5), S_OK, false, "2.5"},
    {"realOnOtherText", "2.50", SetReal(2.5), S_OK, true, "2.5"},
    {"realOnInteger", "2", SetReal(2.0), S_OK, false, "2"},
    {"realAllDigits", "", SetReal(0.1), S_OK, true, "0.10000000000000001"},
    {"realNaNNeverSame", "nan", SetReal(kNaN), S_OK, true, "nan"},
    {"realInfSame", "inf", SetReal(kInf), S_OK, false, "inf"},
    {"realOnSpecialInf", "1.#INF", SetReal(kInf), S_OK, true, "inf"},
    {"boolSame", "true", SetBool(1), S_OK, false, "true"},
    {"boolOnYes", "yes", SetBool(1), S_OK, true, "true"},
    {"boolFalseOnEmpty", "", SetBool(0), S_OK, true, "false"},
    {"boolOnlyOneIsTrue", "", SetBool(2), S_OK, true, "false"},
    {"boolTwoOnFalse", "false", SetBool(2), S_OK, false, "false"},
};

// Each row runs on a fresh value. The outcome is either silence or one event that carries the old
// and the new text and no other changed member.
TEST(ValueSetters, ShortCutOrEventKind4)
{
  for (const SetterCase& c : kSetterCases)
  {
    SCOPED_TRACE(c.name);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    // The starting text is set before the log listens, so its event is not counted. An empty start
    // answers S_FALSE, hence the check for any success code.
    ASSERT_GE(value->SetValue(DUNUnicodeString(c.stored)), 0);
    auto log = VORTestMake<VORTestValueEventLog>();
    ASSERT_NE(0u, log->Listen(value));

    EXPECT_EQ(c.result, c.op(value));
    EXPECT_EQ(c.after, TextOf(value));
    if (!c.fires)
    {
      EXPECT_TRUE(log->seen.empty());
      // A silent row has no event to examine, and the lines below would index an empty list.
      continue;
    }
    ASSERT_EQ(1u, log->seen.size());
    const VORTestValueEventLog::Seen& e = log->seen[0];
    EXPECT_EQ(Kind::KindValue, e.kind);
    EXPECT_EQ(value->GetImpl(0), e.source);
    EXPECT_EQ(value->GetImpl(0), e.subject);
    EXPECT_EQ(nullptr, e.member);
    EXPECT_EQ(c.stored, e.before.value.str());
    EXPECT_EQ(c.after, e.after.value.str());
    // Only the changed member is carried.
    EXPECT_TRUE(e.before.index.IsEmpty() && e.after.index.IsEmpty());
    EXPECT_TRUE(e.before.units.IsEmpty() && e.after.units.IsEmpty());
    EXPECT_EQ(0, e.before.error + e.after.error);
    EXPECT_TRUE(e.before.object.IsNull() && e.after.object.IsNull());
  }
}

// One row names a setter of a field other than the value text, the kind of event it fires and a
// check of the states carried in that event.
struct BaseSetterCase
{
  const char* name;
  Op op;
  int kind;  // 0: no event
  // Null for the markup row. It is never called there, since the test moves on as soon as it sees
  // kind 0.
  std::function<void(const VORTestValueEventLog::Seen&)> states;
};

// Index, units and error each have their own event kind, and the first two rows also check that no
// other text member is filled in. The markup flag changes without any event.
const BaseSetterCase kBaseSetterCases[] = {
    {"index", [](VORIWflCMMValue* v) { return v->SetIndex("[0,1]"); }, Kind::KindIndex,
     [](const VORTestValueEventLog::Seen& e) {
       EXPECT_EQ("", e.before.index.str());
       EXPECT_EQ("[0,1]", e.after.index.str());
       EXPECT_TRUE(e.after.value.IsEmpty() && e.after.units.IsEmpty());
     }},
    {"units", [](VORIWflCMMValue* v) { return v->SetUnits("mm"); }, Kind::KindUnits,
     [](const VORTestValueEventLog::Seen& e) {
       EXPECT_EQ("", e.before.units.str());
       EXPECT_EQ("mm", e.after.units.str());
       EXPECT_TRUE(e.after.value.IsEmpty() && e.after.index.IsEmpty());
     }},
    {"error", [](VORIWflCMMValue* v) { return v->SetError(1); }, Kind::KindError,
     [](const VORTestValueEventLog::Seen& e) {
       EXPECT_EQ(0, e.before.error);
       EXPECT_EQ(1, e.after.error);
     }},
    {"markup", [](VORIWflCMMValue* v) { return v->SetMarkup(1); }, 0, nullptr},
};

// These setters have no short cut, unlike those of the value text: the second call writes what is
// already there and still fires.
TEST(ValueSetters, BaseSettersFireTheirKindEvenWhenUnchanged)
{
  for (const BaseSetterCase& c : kBaseSetterCases)
  {
    SCOPED_TRACE(c.name);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    auto log = VORTestMake<VORTestValueEventLog>();
    log->Listen(value);

    EXPECT_EQ(S_OK, c.op(value));
    EXPECT_EQ(S_OK, c.op(value));
    if (c.kind == 0)
    {
      EXPECT_TRUE(log->seen.empty());
      continue;
    }
    ASSERT_EQ((std::vector<int>{c.kind, c.kind}), log->Kinds());
    // Only the first event goes from the empty state to the new one. By the second call the new
    // content is already stored, so its "before" would not match the checks in the row.
    c.states(log->seen[0]);
    EXPECT_EQ(value->GetImpl(0), log->seen[0].source);
  }
}

// All four fields are set before any is read, so a setter that wrote into another's field would be
// noticed. Clearing the index afterwards brings back S_FALSE, the answer for a field with no text.
TEST(ValueSetters, BaseFieldsReadBack)
{
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, value->SetIndex("[2]"));
  ASSERT_EQ(S_OK, value->SetUnits("kg"));
  ASSERT_EQ(S_OK, value->SetError(1));
  ASSERT_EQ(S_OK, value->SetMarkup(1));
  DUNUnicodeString text;
  EXPECT_EQ(S_OK, value->GetIndex(text));
  EXPECT_EQ("[2]", text.str());
  EXPECT_EQ(S_OK, value->GetUnits(text));
  EXPECT_EQ("kg", text.str());
  boolean flag = 0;
  EXPECT_EQ(S_OK, value->IsError(flag));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(S_OK, value->IsMarkup(flag));
  EXPECT_EQ(1, flag);
  ASSERT_EQ(S_OK, value->SetIndex(""));
  EXPECT_EQ(S_FALSE, value->GetIndex(text));
}

// Subscriptions made on the value, on its adapters and on its owner all
// receive the value's events.
TEST(ValueSetters, SubscribersOnValueAdaptersAndOwnerReceive)
{
  VORTestValueOwnerScope scope;
  auto owner = VORTestMake<VORTestScalarOwner>();
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, VORTestSetOwner(value, owner.get()));
  // The next two pointers lead to the same value through its read and publisher interfaces, and
  // each gets a log of its own.
  VORIWflCMMValue_var read = value;
  VORIWflCMMEventPublisher_var publisher = value;
  ASSERT_TRUE(read);
  ASSERT_TRUE(publisher);

  auto onValue = VORTestMake<VORTestValueEventLog>();
  auto onAdapter = VORTestMake<VORTestValueEventLog>();
  auto onPublisher = VORTestMake<VORTestValueEventLog>();
  auto onOwner = VORTestMake<VORTestValueEventLog>();
  onValue->Listen(value);
  onAdapter->Listen(read);
  onPublisher->Listen(publisher);
  onOwner->Listen(owner.get());

  // The change is made through the read interface, yet all four logs must receive it, and each
  // just once.
  ASSERT_EQ(S_OK, read->SetValue(3));
  for (auto* log : {onValue.get(), onAdapter.get(), onPublisher.get(), onOwner.get()})
  {
    ASSERT_EQ(1u, log->seen.size());
    EXPECT_EQ(Kind::KindValue, log->seen[0].kind);
    EXPECT_EQ(value->GetImpl(0), log->seen[0].source);
    EXPECT_EQ("3", log->seen[0].after.value.str());
  }
  // The source stays the value in all four logs, while the publisher is the object that was
  // listened to. A listener on the owner can thus tell which value changed.
  EXPECT_EQ(owner->GetImpl(0), onOwner->seen[0].publisher);
  EXPECT_EQ(value->GetImpl(0), onValue->seen[0].publisher);
}

// ---- the owner's limit ------------------------------------------------------------

enum class OwnerKind
{
  Scalar,
  Array
};

// One row gives the kind of owner, its data type, the edit, and what must come of it under a limit
// of 10.
struct LimitCase
{
  const char* name;
  OwnerKind owner;
  VORIWflCMMValue::DataType type;
  Op op;
  HRESULT result;
  // Separate from the result so that a row also states whether the text and the event log may
  // change.
  bool changes;
  // The check the limit must have been asked for last. It follows the setter, not the owner's
  // type: SetText("11") on an integer array is checked as a text.
  VORTestScriptedLimit::Check check;
};

// The limit refuses numbers above 10.
const LimitCase kLimitCases[] = {
    {"intInside", OwnerKind::Scalar, VORIWflCMMValue::DataTypeInteger, SetInt(10), S_OK, true,
     VORTestScriptedLimit::Check::Integer},
    {"intOutside", OwnerKind::Scalar, VORIWflCMMValue::DataTypeInteger, SetInt(11), S_FALSE, false,
     VORTestScriptedLimit::Check::Integer},
    {"realOutside", OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal, SetReal(10.5), S_FALSE, false,
     VORTestScriptedLimit::Check::Real},
    {"realInside", OwnerKind::Array, VORIWflCMMValue::DataTypeReal, SetReal(9.5), S_OK, true,
     VORTestScriptedLimit::Check::Real},
    {"textOutside", OwnerKind::Array, VORIWflCMMValue::DataTypeInteger, SetText("11"), S_FALSE, false,
     VORTestScriptedLimit::Check::Text},
    {"textInside", OwnerKind::Scalar, VORIWflCMMValue::DataTypeString, SetText("abc"), S_OK, true,
     VORTestScriptedLimit::Check::Text},
    {"boolNotChecked", OwnerKind::Scalar, VORIWflCMMValue::DataTypeInteger, SetBool(1), S_OK, true,
     VORTestScriptedLimit::Check::None},
};

// A refused value answers S_FALSE, which is a success code, so the result alone does not tell a
// caller that nothing went wrong. The test therefore also looks at the text and the log: setting
// 11 over 5 must leave "5" and fire nothing.
TEST(ValueLimit, RefusedChangeLeavesValueAsItWas)
{
  VORTestValueOwnerScope scope;
  for (const LimitCase& c : kLimitCases)
  {
    SCOPED_TRACE(c.name);
    auto limit = VORTestMake<VORTestScriptedLimit>();
    limit->refuseAbove = 10.0;
    // The value holds its owner weakly, so this variable has to keep the owner alive once the
    // typed pointer in either branch below is gone.
    DUNBaseUnknown_var owner;
    if (c.owner == OwnerKind::Scalar)
    {
      auto scalar = VORTestMake<VORTestScalarOwner>();
      scalar->dataType = c.type;
      scalar->limit = VORIWflCMMLimit_var(limit.get());
      owner = scalar.get();
    }
    else
    {
      auto array = VORTestMake<VORTestArrayOwner>();
      array->dataType = c.type;
      array->limit = VORIWflCMMLimit_var(limit.get());
      owner = array.get();
    }
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    ASSERT_EQ(S_OK, value->SetValue(5));  // unowned: nothing to check yet
    ASSERT_EQ(S_OK, VORTestSetOwner(value, owner));
    auto log = VORTestMake<VORTestValueEventLog>();
    log->Listen(value);

    EXPECT_EQ(c.result, c.op(value));
    EXPECT_EQ(c.check, limit->lastCheck);
    if (c.changes)
    {
      // No accepted row writes 5, so any change shows as a text other than the starting one.
      EXPECT_NE("5", TextOf(value));
      EXPECT_EQ(1u, log->seen.size());
    }
    else
    {
      EXPECT_EQ("5", TextOf(value));
      EXPECT_TRUE(log->seen.empty());
    }
    // Prepared for the owner's type before any check.
    if (c.check != VORTestScriptedLimit::Check::None)
      EXPECT_EQ(std::vector<VORIWflCMMValue::DataType>{c.type}, limit->preparedFor);
    else
      EXPECT_TRUE(limit->preparedFor.empty());
  }
}

// One row scripts a failure at one of three stages: asking the owner for its limit, preparing that
// limit, or checking the new value.
struct LimitFailureCase
{
  const char* name;
  HRESULT limitQuery;   // what the owner's GetLimit answers
  HRESULT prepare;      // what the limit's Prepare answers
  // Left empty in the rows that must fail earlier, before any check is reached.
  std::optional<HRESULT> answer;  // what its checks answer
  HRESULT result;
};

// Failures of the owner or of Prepare come out as E_FAIL whatever their own code was: E_UNEXPECTED
// and E_INVALIDARG both turn into it. The answer of a check is passed on as it is. Only S_OK lets
// the value change, so the success code 2 is returned and still refuses.
const LimitFailureCase kLimitFailureCases[] = {
    {"ownerCannotTell", E_UNEXPECTED, S_OK, std::nullopt, E_FAIL},
    {"prepareFails", S_OK, E_INVALIDARG, std::nullopt, E_FAIL},
    {"checkFails", S_OK, S_OK, E_FAIL, E_FAIL},
    {"checkAnswersOtherFailure", S_OK, S_OK, E_INVALIDARG, E_INVALIDARG},
    {"checkAnswersOtherSuccess", S_OK, S_OK, 2, 2},
};

TEST(ValueLimit, FailuresRefuseEveryCheckedSetter)
{
  VORTestValueOwnerScope scope;
  for (const LimitFailureCase& c : kLimitFailureCases)
  {
    // These are the three setters that consult the limit. The boolean one is left out because it
    // does not check, as boolNotChecked above shows.
    for (const Op& op : {SetInt(1), SetReal(1.5), SetText("1")})
    {
      SCOPED_TRACE(c.name);
      auto limit = VORTestMake<VORTestScriptedLimit>();
      limit->prepareResult = c.prepare;
      limit->answer = c.answer;
      auto owner = VORTestMake<VORTestScalarOwner>();
      owner->dataType = VORIWflCMMValue::DataTypeReal;
      owner->limit = VORIWflCMMLimit_var(limit.get());
      owner->limitResult = c.limitQuery;
      VORIWflCMMEditValue_var value = VORTestNewValue();
      ASSERT_TRUE(value);
      // Set while the value has no owner, as the scripted limit would refuse this edit too.
      ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString("7")));
      ASSERT_EQ(S_OK, VORTestSetOwner(value, owner.get()));

      EXPECT_EQ(c.result, op(value));
      EXPECT_EQ("7", TextOf(value));
    }
  }
}

// The real limit, just given its text and never prepared: the value
// prepares it for the variable's type before asking.
struct RealLimitCase
{
  const char* name;
  const char* decimal;
  VORIWflCMMValue::DataType type;
  VORIWflCMMLimit::LimitType limitType;
  const char* limitText;
  Op op;
  HRESULT result;
  const char* after;  // GetValue(text) afterwards; the value starts at 5
};

// Y after a bound admits the bound itself and N shuts it out, so 10 passes "UB 10 Y" and fails "UB
// 10 N". Choices are compared with regard to case, so "B" is not "b". Limit texts keep the point
// even where the user's form has a comma: "3,5" is judged as 3.5 against 3.2. A bound that is no
// number, or a range on a string variable, cannot be prepared and gives E_FAIL.
const RealLimitCase kRealLimitCases[] = {
    {"intInRange", ".", VORIWflCMMValue::DataTypeInteger, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 10 Y", SetInt(10),
     S_OK, "10"},
    {"intAboveRange", ".", VORIWflCMMValue::DataTypeInteger, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 10 Y",
     SetInt(11), S_FALSE, "5"},
    {"realExclusiveBound", ".", VORIWflCMMValue::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 0 Y UB 10 N",
     SetReal(10.0), S_FALSE, "5"},
    {"textChoice", ".", VORIWflCMMValue::DataTypeString, VORIWflCMMLimit::LimitChoice, "a\nb\nc", SetText("b"),
     S_OK, "b"},
    {"textNotInChoice", ".", VORIWflCMMValue::DataTypeString, VORIWflCMMLimit::LimitChoice, "a\nb\nc",
     SetText("B"), S_FALSE, "5"},
    // Texts in the user's form are judged as the numbers they are.
    {"commaTextInside", ",", VORIWflCMMValue::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 3.2 Y",
     SetText("3,5"), S_OK, "3,5"},
    {"commaTextOutside", ",", VORIWflCMMValue::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 3.2 Y",
     SetText("3,1"), S_FALSE, "5"},
    {"commaRealOutside", ",", VORIWflCMMValue::DataTypeReal, VORIWflCMMLimit::LimitRange, "LB 3.2 Y",
     SetReal(3.1), S_FALSE, "5"},
    {"unpreparableLimit", ".", VORIWflCMMValue::DataTypeInteger, VORIWflCMMLimit::LimitRange, "LB x Y",
     SetInt(1), E_FAIL, "5"},
    {"rangeForText", ".", VORIWflCMMValue::DataTypeString, VORIWflCMMLimit::LimitRange, "LB 0 Y", SetText("1"),
     E_FAIL, "5"},
};

TEST(ValueLimit, RealLimitIsPreparedForTheOwnersType)
{
  VORTestValueOwnerScope scope;
  for (const RealLimitCase& c : kRealLimitCases)
  {
    SCOPED_TRACE(c.name);
    VORTestDecimalChar decimal(c.decimal);
    VORIWflCMMLimit_var limit = NewLimit(c.limitType, c.limitText);
    ASSERT_TRUE(limit);
    auto owner = VORTestMake<VORTestScalarOwner>();
    owner->dataType = c.type;
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    // The starting 5 is written before there is an owner or a limit, because the choice rows would
    // not admit it.
    ASSERT_EQ(S_OK, value->SetValue(5));
    ASSERT_EQ(S_OK, VORTestSetOwner(value, owner.get()));
    owner->limit = limit;

    EXPECT_EQ(c.result, c.op(value));
    // On refusal the old text must still be there, and on success the new one in the user's form,
    // such as "3,5".
    EXPECT_EQ(c.after, TextOf(value));
  }
}

// A limit whose text changed since it was last prepared is prepared again.
TEST(ValueLimit, ChangedLimitTextIsPreparedAgain)
{
  VORTestValueOwnerScope scope;
  VORIWflCMMLimit_var limit = NewLimit(VORIWflCMMLimit::LimitRange, "LB 0 Y UB 10 Y");
  ASSERT_TRUE(limit);
  auto owner = VORTestMake<VORTestScalarOwner>();
  owner->dataType = VORIWflCMMValue::DataTypeInteger;
  owner->limit = limit;
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, VORTestSetOwner(value, owner.get()));
  // 8 lies within 0 to 10, so it is accepted, and the limit is now prepared for that range.
  ASSERT_EQ(S_OK, value->SetValue(8));
  ASSERT_EQ(S_OK, limit->SetLimitString("LB 0 Y UB 5 Y"));
  // 7 fits the old range but not the new one of 0 to 5. Had the value relied on the earlier
  // preparation, it would have been accepted.
  EXPECT_EQ(S_FALSE, value->SetValue(7));
  EXPECT_EQ(S_OK, value->SetValue(4));
  EXPECT_EQ("4", TextOf(value));
}

// ---- the process lock ------------------------------------------------------------

// A value below a process whose lock refuses every edit.
TEST(ValueLock, RefusalChangesNothing)
{
  VORTestValueOwnerScope scope;
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(4));
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  // Text and index are set before the value joins the model, since below the locked process these
  // same setters would be refused.
  ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString("5")));
  ASSERT_EQ(S_OK, value->SetIndex("[1]"));
  ASSERT_EQ(S_OK, VORTestSetOwner(value, model.variable.get()));
  auto log = VORTestMake<VORTestValueEventLog>();
  log->Listen(value);

  // Each entry would change something: the numbers and texts differ from the stored "5", and the
  // index from "[1]". An entry that matched the stored text would take the short cut and never
  // meet the lock. Detaching from the owner counts as an edit too.
  const std::vector<std::pair<const char*, Op>> edits = {
      {"text", SetText("6")},
      {"int", SetInt(6)},
      {"real", SetReal(6.5)},
      {"bool", SetBool(1)},
      {"index", [](VORIWflCMMValue* v) { return v->SetIndex("[2]"); }},
      {"units", [](VORIWflCMMValue* v) { return v->SetUnits("mm"); }},
      {"error", [](VORIWflCMMValue* v) { return v->SetError(1); }},
      {"detach", [](VORIWflCMMValue* v) { return VORTestSetOwner(v, nullptr); }},
  };
  for (const auto& [name, op] : edits)
  {
    SCOPED_TRACE(name);
    EXPECT_EQ(E_ABORT, op(value));
  }
  // Checked once after all the edits, so a single event from any of them would fail the test.
  EXPECT_TRUE(log->seen.empty());
  EXPECT_EQ("5", TextOf(value));
  DUNUnicodeString text;
  value->GetIndex(text);
  EXPECT_EQ("[1]", text.str());
  EXPECT_EQ(S_FALSE, value->GetUnits(text));
  // Starts at 7 so that the 0 read afterwards must have been written by IsError and is not just
  // left over.
  boolean flag = 7;
  value->IsError(flag);
  EXPECT_EQ(0, flag);
  DUNBaseUnknown_var parent;
  value->GetParent(parent);
  // The refused detach must leave the value below the variable it was attached to.
  EXPECT_TRUE(parent == model.variable.get());

  // Unchanged values and the markup flag never ask.
  EXPECT_EQ(S_OK, value->SetValue(DUNUnicodeString("5")));
  // The number 5 would be written as "5", the text already stored, so the setter answers S_OK
  // without meeting the lock.
  EXPECT_EQ(S_OK, value->SetValue(5));
  EXPECT_EQ(S_OK, value->SetMarkup(1));
  EXPECT_TRUE(host.Script().asked.empty());
}
