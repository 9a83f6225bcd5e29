// The four getters of a text value: what each answers for a stored text,
// the special texts of infinities and NaN, numbers held in the user's form,
// and the display text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "VORIWflCMMEditValue.h"
#include "../common/doubles/VORTestValueOwners.h"

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();
// A NaN is unequal to itself, so expected values of this kind need SameReal in place of a plain
// comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What an output holds before the call; a getter that fails or finds the
// value empty leaves it.
constexpr boolean kBoolBefore = 7;
// No row stores a text that reads as 42.5 or, below, as -42. Finding one of them after a call
// therefore shows that the getter did not write its output.
constexpr double kRealBefore = 42.5;
constexpr int kIntBefore = -42;

// Apart from NaN the comparison is exact, with no tolerance. Infinities match by sign, so -inf and
// inf stay different.
bool SameReal(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// One row holds the stored text and the result and output of each getter. Where a getter fails or
// finds nothing, the expected value is the matching "before" constant.
struct GetterCase
{
  // This is also the text expected back, since an unowned value in the "." form answers it
  // unchanged.
  const char* stored;
  HRESULT textResult;
  // A text that is not empty never fails here. "true", "YES" and "1" read as 1, and anything else
  // in the table reads as 0, even "abc" or "2".
  HRESULT boolResult;
  boolean boolValue;
  // Reading stops at the first character that does not fit, so "12abc" gives 12 and "0x1A" gives
  // 0. A text with no number at its start fails, and "1e400" overflows to infinity with S_OK.
  HRESULT realResult;
  double realValue;
  // The integer is read from the text itself, not from the real value: "1e3" is 1000 as a real but
  // 1 here, and "-1.#INF" gives -1. Words such as "inf" fail, and so does "99999999999", which
  // does not fit an int.
  HRESULT intResult;
  int intValue;
};

// Stored texts in the "." form, unowned: the text is stored as given.
const GetterCase kGetterCases[] = {
    {"", S_FALSE, S_FALSE, kBoolBefore, S_FALSE, kRealBefore, S_FALSE, kIntBefore},
    {"abc", S_OK, S_OK, 0, E_FAIL, kRealBefore, E_FAIL, kIntBefore},
    {"2.5", S_OK, S_OK, 0, S_OK, 2.5, S_OK, 2},
    {"-2.5", S_OK, S_OK, 0, S_OK, -2.5, S_OK, -2},
    {"-inf", S_OK, S_OK, 0, S_OK, -kInf, E_FAIL, kIntBefore},
    {"-1.#INF", S_OK, S_OK, 0, S_OK, -kInf, S_OK, -1},
    {"inf", S_OK, S_OK, 0, S_OK, kInf, E_FAIL, kIntBefore},
    {"infinity", S_OK, S_OK, 0, S_OK, kInf, E_FAIL, kIntBefore},
    {"1.#INF", S_OK, S_OK, 0, S_OK, kInf, S_OK, 1},
    {"nan", S_OK, S_OK, 0, S_OK, kNaN, E_FAIL, kIntBefore},
    {"-nan", S_OK, S_OK, 0, S_OK, kNaN, E_FAIL, kIntBefore},
    {"IND", S_OK, S_OK, 0, S_OK, kNaN, E_FAIL, kIntBefore},
    {"-1.#IND", S_OK, S_OK, 0, S_OK, kNaN, S_OK, -1},
    // Case matters for the special texts; "%lg" then reads INF and NAN itself.
    {"INF", S_OK, S_OK, 0, S_OK, kInf, E_FAIL, kIntBefore},
    {"NaN", S_OK, S_OK, 0, S_OK, kNaN, E_FAIL, kIntBefore},
    {"true", S_OK, S_OK, 1, E_FAIL, kRealBefore, E_FAIL, kIntBefore},
    {"YES", S_OK, S_OK, 1, E_FAIL, kRealBefore, E_FAIL, kIntBefore},
    {"no", S_OK, S_OK, 0, E_FAIL, kRealBefore, E_FAIL, kIntBefore},
    {"1", S_OK, S_OK, 1, S_OK, 1.0, S_OK, 1},
    {"0", S_OK, S_OK, 0, S_OK, 0.0, S_OK, 0},
    {"2", S_OK, S_OK, 0, S_OK, 2.0, S_OK, 2},
    {"12abc", S_OK, S_OK, 0, S_OK, 12.0, S_OK, 12},
    {"  7", S_OK, S_OK, 0, S_OK, 7.0, S_OK, 7},
    {"1e3", S_OK, S_OK, 0, S_OK, 1000.0, S_OK, 1},
    {"1e400", S_OK, S_OK, 0, S_OK, kInf, S_OK, 1},
    {"99999999999", S_OK, S_OK, 0, S_OK, 99999999999.0, E_FAIL, kIntBefore},
    {"-2147483648", S_OK, S_OK, 0, S_OK, -2147483648.0, S_OK, -2147483647 - 1},
    {"0x1A", S_OK, S_OK, 0, S_OK, 0.0, S_OK, 0},
};

void ExpectGetters(VORIWflCMMValue* value, const GetterCase& c)
{
  // The text getter differs from the other three on an empty value: it answers S_FALSE but still
  // clears its output, so "before" must be gone.
  DUNUnicodeString text("before");
  EXPECT_EQ(c.textResult, value->GetValue(text));
  EXPECT_EQ(c.stored, text.str());

  boolean b = kBoolBefore;
  EXPECT_EQ(c.boolResult, value->GetValue(b));
  EXPECT_EQ(c.boolValue, b);

  double r = kRealBefore;
  EXPECT_EQ(c.realResult, value->GetValue(r));
  EXPECT_TRUE(SameReal(c.realValue, r)) << "real " << r;

  int i = kIntBefore;
  EXPECT_EQ(c.intResult, value->GetValue(i));
  EXPECT_EQ(c.intValue, i);
}
}  // namespace

TEST(ValueGetters, AnswerEachStoredText)
{
  for (const GetterCase& c : kGetterCases)
  {
    SCOPED_TRACE(std::string("stored '") + c.stored + "'");
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    // Any success code is accepted because the first row sets an empty text on an empty value,
    // which answers S_FALSE.
    ASSERT_GE(value->SetValue(DUNUnicodeString(c.stored)), 0);
    ExpectGetters(value, c);
  }
}

// The empty row of the table serves here too, so a value that was never set must answer just like
// one set to an empty text.
TEST(ValueGetters, NewValueIsEmptyEverywhere)
{
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ExpectGetters(value, kGetterCases[0]);
  DUNUnicodeString text("before");
  EXPECT_EQ(S_FALSE, value->GetIndex(text));
  EXPECT_EQ("", text.str());
  text = "before";
  EXPECT_EQ(S_FALSE, value->GetUnits(text));
  EXPECT_EQ("", text.str());
  boolean flag = kBoolBefore;
  EXPECT_EQ(S_OK, value->IsError(flag));
  EXPECT_EQ(0, flag);
  flag = kBoolBefore;
  EXPECT_EQ(S_OK, value->IsMarkup(flag));
  EXPECT_EQ(0, flag);
  // The output starts as the value itself, so a null afterwards shows that GetParent cleared it
  // and did not merely leave it alone.
  DUNBaseUnknown_var parent = value;
  EXPECT_EQ(S_OK, value->GetParent(parent));
  EXPECT_TRUE(parent.IsNull());
}

// ---- numbers in the user's form ----------------------------------------------------

struct UserFormCase
{
  const char* set;     // the text given to SetValue
  const char* shown;   // what GetValue(text) answers
  HRESULT realResult;
  double realValue;
  HRESULT intResult;
  int intValue;
};

// With "," as decimal character and a real-typed owner, texts are held in
// the "," form, and the numeric getters still read them.
const UserFormCase kUserFormCases[] = {
    {"3.5", "3,5", S_OK, 3.5, S_OK, 3},
    {"3,5", "3,5", S_OK, 3.5, S_OK, 3},
    {"-0.25", "-0,25", S_OK, -0.25, S_OK, 0},
    {"1.5e3", "1,5e3", S_OK, 1500.0, S_OK, 1},
    {".5", "0,5", S_OK, 0.5, S_OK, 0},
    {"12", "12", S_OK, 12.0, S_OK, 12},
    {"-inf", "-inf", S_OK, -kInf, E_FAIL, kIntBefore},
    {"abc", "abc", E_FAIL, kRealBefore, E_FAIL, kIntBefore},
};

// Both "3.5" and "3,5" end up as "3,5" and must read as 3.5 and 3. A reader that knew only the
// point would stop at the comma and answer 3 for the real too. "1.5e3" is held as "1,5e3" and
// reads as 1500, or as 1 for the integer.
TEST(ValueGetters, ReadNumbersInTheUsersForm)
{
  VORTestValueOwnerScope scope;
  VORTestDecimalChar comma(",");
  for (const UserFormCase& c : kUserFormCases)
  {
    SCOPED_TRACE(std::string("set '") + c.set + "'");
    auto owner = VORTestMake<VORTestScalarOwner>();
    owner->dataType = VORIWflCMMValue::DataTypeReal;
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    // The owner is attached before the text is set, so that SetValue already meets the real type
    // when it chooses the form to hold.
    ASSERT_EQ(S_OK, VORTestSetOwner(value, owner.get()));
    ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString(c.set)));

    DUNUnicodeString text;
    EXPECT_EQ(S_OK, value->GetValue(text));
    EXPECT_EQ(c.shown, text.str());
    double r = kRealBefore;
    EXPECT_EQ(c.realResult, value->GetValue(r));
    EXPECT_TRUE(SameReal(c.realValue, r)) << "real " << r;
    int i = kIntBefore;
    EXPECT_EQ(c.intResult, value->GetValue(i));
    EXPECT_EQ(c.intValue, i);
  }
}

// ---- the display text ---------------------------------------------------------------

using OwnerKind = VORTestOwnerKind;

// One row combines a decimal character, an owner and its type with the text that is set and the
// text that must be shown.
struct DisplayCase
{
  const char* name;
  const char* decimal;
  OwnerKind owner;
  // The type has no say without a scalar or array owner: commaUnowned and commaAggregate carry
  // DataTypeString and still show "3,5", where a scalar owner of that type keeps "3.5".
  VORIWflCMMValue::DataType type;
  const char* set;
  const char* shown;
};


// With "," in force, "3.5" is shown as "3,5" for real and integer owners, for an aggregate and for
// no owner. String, boolean and unknown types show "3.5". A text such as "1.5.2" is no number and
// stays as it is, even for a real owner.
const DisplayCase kDisplayCases[] = {
    {"pointUnowned", ".", OwnerKind::None, VORIWflCMMValue::DataTypeString, "3.5", "3.5"},
    {"pointReal", ".", OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal, "3.5", "3.5"},
    {"commaUnowned", ",", OwnerKind::None, VORIWflCMMValue::DataTypeString, "3.5", "3,5"},
    {"commaReal", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal, "3.5", "3,5"},
    {"commaInteger", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeInteger, "3.5", "3,5"},
    {"commaArrayReal", ",", OwnerKind::Array, VORIWflCMMValue::DataTypeReal, "3.5", "3,5"},
    {"commaText", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeString, "3.5", "3.5"},
    {"commaTextKeepsComma", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeString, "3,5", "3,5"},
    {"commaBoolean", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeBoolean, "3.5", "3.5"},
    // An owner that says 7 gets the internal form as display text.
    {"commaUnknownType", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeUnknown, "3.5", "3.5"},
    {"commaAggregate", ",", OwnerKind::Aggregate, VORIWflCMMValue::DataTypeString, "3.5", "3,5"},
    {"commaNotANumber", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal, "1.5.2", "1.5.2"},
};

TEST(ValueGetters, DisplayTextFollowsOwnerTypeAndDecimalChar)
{
  VORTestValueOwnerScope scope;
  for (const DisplayCase& c : kDisplayCases)
  {
    SCOPED_TRACE(c.name);
    VORTestDecimalChar decimal(c.decimal);
    DUNBaseUnknown_var owner = VORTestMakeOwner(c.owner, c.type);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    // The kind None gives a null owner, and the value then stays unowned.
    if (owner)
    {
      ASSERT_EQ(S_OK, VORTestSetOwner(value, owner));
    }
    ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString(c.set)));
    DUNUnicodeString text;
    EXPECT_EQ(S_OK, value->GetValue(text));
    EXPECT_EQ(c.shown, text.str());
  }
}

// Emptying the text empties the display text too: nothing of the old number
// is answered afterwards.
TEST(ValueGetters, EmptiedTextLeavesNoDisplayText)
{
  VORTestValueOwnerScope scope;
  VORTestDecimalChar comma(",");
  auto owner = VORTestMake<VORTestScalarOwner>();
  // With the unknown type the shown text "3.5" differs from the "3,5" that was set. This makes a
  // leftover of the old display text visible once the value is emptied.
  owner->dataType = VORIWflCMMValue::DataTypeUnknown;
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, VORTestSetOwner(value, owner.get()));
  ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString("3,5")));
  DUNUnicodeString text;
  ASSERT_EQ(S_OK, value->GetValue(text));
  ASSERT_EQ("3.5", text.str());

  EXPECT_EQ(S_OK, value->SetValue(DUNUnicodeString()));
  text = "before";
  EXPECT_EQ(S_FALSE, value->GetValue(text));
  EXPECT_EQ("", text.str());
  double r = kRealBefore;
  EXPECT_EQ(S_FALSE, value->GetValue(r));
  EXPECT_EQ(kRealBefore, r);
}

// The owner is held weakly: once it is gone the value answers as unowned.
TEST(ValueGetters, ParentIsWeak)
{
  VORTestValueOwnerScope scope;
  VORTestDecimalChar comma(",");
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  {
    auto owner = VORTestMake<VORTestScalarOwner>();
    // Under this owner "3.5" would be shown with its point, so the "3,5" at the end can only come
    // from a value that counts as unowned.
    owner->dataType = VORIWflCMMValue::DataTypeUnknown;
    ASSERT_EQ(S_OK, VORTestSetOwner(value, owner.get()));
    // This variable holds a counted reference of its own. It has to end in the same block as
    // owner, or the scalar would live on and the value would still have a parent.
    DUNBaseUnknown_var parent;
    EXPECT_EQ(S_OK, value->GetParent(parent));
    EXPECT_TRUE(parent == owner.get());
    EXPECT_EQ(2u, owner->GetRefCount());  // `owner` and `parent`: the value adds none
  }
  DUNBaseUnknown_var parent;
  EXPECT_EQ(S_OK, value->GetParent(parent));
  EXPECT_TRUE(parent.IsNull());
  // Unowned again: the "," form is kept and shown.
  ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString("3.5")));
  DUNUnicodeString text;
  EXPECT_EQ(S_OK, value->GetValue(text));
  EXPECT_EQ("3,5", text.str());
}
