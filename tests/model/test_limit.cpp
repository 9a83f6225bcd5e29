// The limit: preparation, checks, proposals and edits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/doubles/VORTestLimitOwners.h"
#include "DUNLocale.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMEventPublisher.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMLimit.h"
#include "VORWflCMMLimitChangeEvent.h"

namespace
{
using DataType = VORIWflCMMValue::DataType;
using LimitType = VORIWflCMMLimit::LimitType;
constexpr LimitType kChoice = VORIWflCMMLimit::LimitChoice;
constexpr LimitType kRange = VORIWflCMMLimit::LimitRange;
constexpr DataType kText = VORIWflCMMValue::DataTypeString;
constexpr DataType kInt = VORIWflCMMValue::DataTypeInteger;
constexpr DataType kReal = VORIWflCMMValue::DataTypeReal;

// Creates the limit by its class name and not with a constructor. It starts as an empty choice and
// is not prepared.
VORIWflCMMLimit_var NewLimit()
{
  VORIWflCMMLimit_var limit;
  EXPECT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMLimit", IID_VORIWflCMMLimit, limit.OutPtr()));
  return limit;
}

// A limit with its type and text set but not yet prepared; each test calls Prepare itself, since
// that call is often what it examines. The result of SetLimitString is not checked, because
// setting "" on a new limit gives S_FALSE.
VORIWflCMMLimit_var NewLimit(LimitType type, const char* text)
{
  VORIWflCMMLimit_var limit = NewLimit();
  EXPECT_EQ(S_OK, limit->SetLimitType(type));
  limit->SetLimitString(text);
  return limit;
}

// Each test sets the decimal character it needs; the next starts from ".".
class LimitTest : public ::testing::Test
{
protected:
  void SetUp() override { DUNSysSetLocalDecimalChar("."); }
  void TearDown() override { DUNSysSetLocalDecimalChar(nullptr); }
};

// The text that a failing table row is traced with. Whatever is not a range is called a choice,
// including the two invalid limit types among the failing rows.
std::string Describe(LimitType type, const char* text, int dataType)
{
  return std::string(type == kRange ? "range \"" : "choice \"") + text + "\" for type " + std::to_string(dataType);
}

// ---- creation -------------------------------------------------------------------

TEST_F(LimitTest, CreatedByNameAnswersItsInterfacesWithOneIdentity)
{
  VORIWflCMMLimit_var limit = NewLimit();
  ASSERT_TRUE(limit);
  VORIWflCMMParser_var parser = limit;
  VORIWflCMMEventPublisher_var publisher = limit;
  ASSERT_TRUE(parser);
  ASSERT_TRUE(publisher);
  // Handles of different interfaces may hold different addresses for one object, so identity is
  // compared through GetImpl.
  EXPECT_EQ(limit->GetImpl(0), parser->GetImpl(0));
  EXPECT_EQ(limit->GetImpl(0), publisher->GetImpl(0));
  EXPECT_EQ(1, limit->IsA("VORWflCMMLimit"));
}

TEST_F(LimitTest, FactoryCreatesAWorkingLimit)
{
  VORIWflCMMFactory_var factory = VORTestLimitFactory::Make();
  DUNBaseUnknown_var object;
  ASSERT_EQ(S_OK, factory->CreateLimit(object));
  VORIWflCMMLimit_var limit = object;
  ASSERT_TRUE(limit);
  ASSERT_EQ(S_OK, limit->SetLimitType(kRange));
  ASSERT_EQ(S_OK, limit->SetLimitString("LB 0 Y"));
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  // -1 lies below the lower bound 0. The limit from the factory therefore really parses and
  // checks, and is not an empty shell.
  EXPECT_EQ(S_FALSE, limit->IsInLimit(-1.0));
}

TEST_F(LimitTest, StartsUnpreparedAndEmpty)
{
  VORIWflCMMLimit_var limit = NewLimit();
  // The outputs start with values the limit does not have, so the getters must write them to pass.
  LimitType type = kRange;
  DUNUnicodeString text("x");
  DUNBaseUnknown_var parent;
  EXPECT_EQ(S_OK, limit->GetLimitType(type));
  EXPECT_EQ(kChoice, type);
  EXPECT_EQ(S_FALSE, limit->GetLimitString(text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(S_OK, limit->GetParent(parent));
  EXPECT_FALSE(parent);
  // An unprepared limit fails in every form of the check. E_FAIL is distinct from S_FALSE, which
  // means the value was checked and lies outside.
  EXPECT_EQ(E_FAIL, limit->IsInLimit(1.0));
  EXPECT_EQ(E_FAIL, limit->IsInLimit(1));
  EXPECT_EQ(E_FAIL, limit->IsInLimit(DUNUnicodeString("1")));
  EXPECT_EQ(E_FAIL, limit->GetValidValue(text));
}

// ---- preparation ---------------------------------------------------------------

struct PrepareCase
{
  LimitType type;
  const char* text;
  // An int and not the enumeration, so that the tables can also name types outside it. In these
  // rows 0 is text, 2 integer and 3 real.
  int dataType;
};

// A range clause is LB or UB, a number, and Y or N for whether the bound itself belongs to the
// range; each bound may occur once. A choice has one entry per line, and an empty first line
// leaves no entries. "LB 1 Y UB 1.5 Y" fails for an integer but prepares for a real, and equal
// bounds fail even when both are included.
const PrepareCase kPrepareFailures[] = {
    // Only types 0, 2 and 3 can be prepared; negative ones neither.
    {kRange, "LB 0 Y", 1},
    {kRange, "LB 0 Y", 4},
    {kRange, "LB 0 Y", 6},
    {kRange, "LB 0 Y", 7},
    {kRange, "LB 0 Y", 8},
    {kRange, "LB 0 Y", -1},
    {kRange, "LB 0 Y", -2147483647 - 1},
    {kChoice, "a", 1},
    {kChoice, "a", -1},
    // An empty text.
    {kRange, "", 3},
    {kChoice, "", 0},
    // A text has no order.
    {kRange, "LB 0 Y", 0},
    // Malformed clauses.
    {kRange, "LB 1 Y LB 2 Y", 3},
    {kRange, "UB 1 Y ub 2 Y", 3},
    {kRange, "XB 1 Y", 3},
    {kRange, "LB", 3},
    {kRange, "LB abc Y", 3},
    {kRange, "LB 1", 3},
    {kRange, "LB 1 X", 3},
    {kRange, "LB 1 YES", 3},
    {kRange, "LB 1 Y UB", 2},
    {kRange, "Y 1 LB", 3},
    // Bounds without room.
    {kRange, "LB 1 N UB 2 N", 2},
    {kRange, "LB 1 Y UB 1.5 Y", 2},
    {kRange, "LB 1 Y UB 1 Y", 3},
    {kRange, "LB 2 Y UB 1 Y", 3},
    {kRange, "LB nan Y UB 1 Y", 3},
    // Choices.
    {kChoice, "1\n2.5", 2},
    {kChoice, "1\nx", 3},
    {kChoice, "\na", 0},
    {kChoice, " \t ", 0},
    {kChoice, "nan", 3},
    // Neither a choice nor a range.
    {static_cast<LimitType>(2), "a", 0},
    {static_cast<LimitType>(-1), "LB 0 Y", 3},
};

TEST_F(LimitTest, PrepareFailsAndLeavesTheLimitUnprepared)
{
  for (const PrepareCase& c : kPrepareFailures)
  {
    SCOPED_TRACE(Describe(c.type, c.text, c.dataType));
    VORIWflCMMLimit_var limit = NewLimit(c.type, c.text);
    EXPECT_EQ(E_FAIL, limit->Prepare(static_cast<DataType>(c.dataType)));
    // The failure must also show in later calls, so that a caller who ignored the result of
    // Prepare can't get an answer from a half-parsed limit.
    EXPECT_EQ(E_FAIL, limit->IsInLimit(0.0));
    EXPECT_EQ(E_FAIL, limit->IsInLimit(DUNUnicodeString("a")));
    DUNUnicodeString proposal;
    EXPECT_EQ(E_FAIL, limit->GetValidValue(proposal));
  }
}

TEST_F(LimitTest, FailedPreparationDropsAnEarlierOne)
{
  for (const PrepareCase& c : kPrepareFailures)
  {
    if (c.text[0] == '\0') continue;  // nothing prepares an empty text
    // Looks for a type with which the same text does prepare. "1\n2.5" works as real or text and
    // then fails as integer, at which point the earlier entries must be gone.
    for (DataType first : {kText, kInt, kReal})
    {
      VORIWflCMMLimit_var limit = NewLimit(c.type, c.text);
      // Rows that no type can prepare are passed over, as is a first type equal to the failing
      // one.
      if (limit->Prepare(first) != S_OK || first == c.dataType) continue;
      SCOPED_TRACE(Describe(c.type, c.text, c.dataType) + " after " + std::to_string(first));
      EXPECT_EQ(E_FAIL, limit->Prepare(static_cast<DataType>(c.dataType)));
      EXPECT_EQ(E_FAIL, limit->IsInLimit(0));
    }
  }
}

// Keywords and flags may be in either case, and any white space may separate them, line ends
// included. One bound is enough. "LB 1 N UB 2.5 N" prepares for an integer because 2 lies inside.
// Numbers may be infinite, also by overflow as in "1e400".
const PrepareCase kPrepareSuccesses[] = {
    {kRange, "LB 1 Y UB 2 N", 2},
    {kRange, "LB 1 N UB 2 Y", 2},
    {kRange, "LB 1 N UB 2.5 N", 2},
    {kRange, "lb 1 y ub 2 n", 2},
    {kRange, "  LB\t0\nY  ", 3},
    {kRange, "UB 5 Y", 2},
    {kRange, "LB 1 Y UB 1.5 Y", 3},
    {kRange, "LB -inf Y UB inf Y", 3},
    {kRange, "LB 1e400 Y", 3},
    {kChoice, " a \n\tb\t\nc", 0},
    {kChoice, "a\n\nb", 0},  // the list ends at the first empty line
    {kChoice, "1\n2.0\n-3", 2},
    {kChoice, "1.5\n1e3\ninf", 3},
};

TEST_F(LimitTest, PrepareSucceedsForEveryWellFormedText)
{
  for (const PrepareCase& c : kPrepareSuccesses)
  {
    SCOPED_TRACE(Describe(c.type, c.text, c.dataType));
    VORIWflCMMLimit_var limit = NewLimit(c.type, c.text);
    EXPECT_EQ(S_OK, limit->Prepare(static_cast<DataType>(c.dataType)));
    // Preparing again for the same type is free and changes nothing.
    EXPECT_EQ(S_OK, limit->Prepare(static_cast<DataType>(c.dataType)));
    DUNUnicodeString proposal;
    // A successful preparation means here that a value can be proposed as well. That does not hold
    // for every range; the proposals further down have exceptions.
    EXPECT_EQ(S_OK, limit->GetValidValue(proposal));
  }
}

TEST_F(LimitTest, ChoiceEntriesAreStrippedAndEndAtTheFirstEmptyLine)
{
  VORIWflCMMLimit_var limit = NewLimit(kChoice, " a \n\tb\t\n\nc");
  ASSERT_EQ(S_OK, limit->Prepare(kText));
  EXPECT_EQ(S_OK, limit->IsInLimit(DUNUnicodeString("a")));
  EXPECT_EQ(S_OK, limit->IsInLimit(DUNUnicodeString("b")));
  // Only the entries are stripped, not the probe, so " a " does not match the entry "a".
  EXPECT_EQ(S_FALSE, limit->IsInLimit(DUNUnicodeString(" a ")));
  // "c" stands after the empty line and never became an entry.
  EXPECT_EQ(S_FALSE, limit->IsInLimit(DUNUnicodeString("c")));
}

TEST_F(LimitTest, PreparingForAnotherTypeReparses)
{
  // Both lines can be read as reals and as texts, but 2.5 is no integer. One text thus serves for
  // two successful preparations and a failing one.
  VORIWflCMMLimit_var limit = NewLimit(kChoice, "1\n2.5");
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  EXPECT_EQ(S_OK, limit->IsInLimit(2.5));
  ASSERT_EQ(S_OK, limit->Prepare(kText));
  EXPECT_EQ(S_OK, limit->IsInLimit(DUNUnicodeString("2.5")));
  EXPECT_EQ(S_FALSE, limit->IsInLimit(DUNUnicodeString("2.50")));  // text compares as text
  EXPECT_EQ(E_FAIL, limit->Prepare(kInt));
  // The preparation for text is lost as well: the limit keeps one preparation at a time and does
  // not go back to the previous one.
  EXPECT_EQ(E_FAIL, limit->IsInLimit(1));
}

TEST_F(LimitTest, ChangingTypeOrTextDropsThePreparation)
{
  VORIWflCMMLimit_var limit = NewLimit(kRange, "LB 0 Y");
  ASSERT_EQ(S_OK, limit->Prepare(kReal));

  // Setting the same value again must not cost the caller a new preparation.
  EXPECT_EQ(S_OK, limit->SetLimitType(kRange));  // unchanged: still prepared
  EXPECT_EQ(S_OK, limit->IsInLimit(1.0));
  EXPECT_EQ(S_OK, limit->SetLimitString("LB 0 Y"));  // unchanged: still prepared
  EXPECT_EQ(S_OK, limit->IsInLimit(1.0));

  EXPECT_EQ(S_OK, limit->SetLimitString("LB 5 Y"));
  // The new text is not parsed on its own. Until Prepare is called there is no answer, not even
  // one by the old bound.
  EXPECT_EQ(E_FAIL, limit->IsInLimit(1.0));
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  EXPECT_EQ(S_FALSE, limit->IsInLimit(1.0));

  EXPECT_EQ(S_OK, limit->SetLimitType(kChoice));
  EXPECT_EQ(E_FAIL, limit->IsInLimit(1.0));
  // As a choice, "LB 5 Y" would be an entry that matches this probe, but only after a new
  // preparation.
  EXPECT_EQ(E_FAIL, limit->IsInLimit(DUNUnicodeString("LB 5 Y")));
}

// ---- checks ----------------------------------------------------------------------

struct TextCheck
{
  // The limit that is prepared, followed by the text to look up in it.
  LimitType type;
  const char* text;
  DataType dataType;
  const char* probe;
  // S_OK for inside, S_FALSE for outside, and E_FAIL when the probe can't be read as a value of
  // the prepared type.
  HRESULT expected;
};

// For an integer limit the probe's value counts and not its spelling: "3.0" and "2e0" are whole
// and are checked, "2.5" is an error and not merely outside. Real choices compare as numbers, so
// "0.10" matches 0.1, while text choices compare exactly and "B" does not match "b". An empty
// probe is an error for a number but just an unknown entry for a text.
const TextCheck kTextChecks[] = {
    {kRange, "LB 0 Y UB 10 N", kReal, "0", S_OK},
    {kRange, "LB 0 Y UB 10 N", kReal, "9.99", S_OK},
    {kRange, "LB 0 Y UB 10 N", kReal, "10", S_FALSE},
    {kRange, "LB 0 Y UB 10 N", kReal, "-0.1", S_FALSE},
    {kRange, "LB 0 Y UB 10 N", kReal, "abc", E_FAIL},
    {kRange, "LB 0 Y UB 10 N", kReal, "", E_FAIL},
    {kRange, "LB 0 Y UB 10 N", kReal, "nan", S_OK},  // a NaN counts as inside
    {kRange, "LB 0 Y UB 10 N", kReal, "inf", S_FALSE},
    {kRange, "LB 0 N", kReal, "0", S_FALSE},
    {kRange, "LB 0 N", kReal, "1e-300", S_OK},
    {kRange, "UB 0 Y", kReal, "0", S_OK},
    {kRange, "UB 0 Y", kReal, "-inf", S_OK},
    {kRange, "LB 1 Y UB 5 Y", kInt, "3", S_OK},
    {kRange, "LB 1 Y UB 5 Y", kInt, "6", S_FALSE},
    {kRange, "LB 1 Y UB 5 Y", kInt, "2.5", E_FAIL},  // not an integer
    {kRange, "LB 1 Y UB 5 Y", kInt, "3.0", S_OK},
    {kRange, "LB 1 Y UB 5 Y", kInt, "nan", E_FAIL},
    {kChoice, "a\nb\nc", kText, "b", S_OK},
    {kChoice, "a\nb\nc", kText, "B", S_FALSE},
    {kChoice, "a\nb\nc", kText, "", S_FALSE},
    {kChoice, "1\n2\n3", kInt, "2", S_OK},
    {kChoice, "1\n2\n3", kInt, "2e0", S_OK},
    {kChoice, "1\n2\n3", kInt, "4", S_FALSE},
    {kChoice, "1\n2\n3", kInt, "1.5", E_FAIL},
    {kChoice, "0.1\n0.25", kReal, "0.25", S_OK},
    {kChoice, "0.1\n0.25", kReal, "0.10", S_OK},
    {kChoice, "0.1\n0.25", kReal, "0.2", S_FALSE},
    {kChoice, "0.1\n0.25", kReal, "x", E_FAIL},
};

TEST_F(LimitTest, TextCheck)
{
  for (const TextCheck& c : kTextChecks)
  {
    SCOPED_TRACE(Describe(c.type, c.text, c.dataType) + " probing \"" + c.probe + "\"");
    VORIWflCMMLimit_var limit = NewLimit(c.type, c.text);
    ASSERT_EQ(S_OK, limit->Prepare(c.dataType));
    EXPECT_EQ(c.expected, limit->IsInLimit(DUNUnicodeString(c.probe)));
  }
}

// No check returns this value, so it can't be mistaken for an expected result.
constexpr HRESULT kNotAnInteger = 99;  // the probe has no int form

// One number put through both numeric forms of the check, which can differ in their answers.
struct NumberCheck
{
  LimitType type;
  const char* text;
  DataType dataType;
  double probe;
  HRESULT asReal;  // IsInLimit(double)
  HRESULT asInt;   // IsInLimit(int) of the same number
};

// The real form does not ask for a whole number, so 0.5 lies inside an integer range. NaN counts
// as inside a range but equals no entry of a choice. For a text choice the number is first written
// out: one million becomes "1e+06" as a real but "1000000" as an int, so the two rows with that
// number have opposite answers.
const NumberCheck kNumberChecks[] = {
    {kRange, "LB 0 Y UB 10 N", kReal, 0.0, S_OK, S_OK},
    {kRange, "LB 0 Y UB 10 N", kReal, 10.0, S_FALSE, S_FALSE},
    {kRange, "LB 0 Y UB 10 N", kReal, std::nan(""), S_OK, kNotAnInteger},
    {kRange, "LB 0 N UB 10 Y", kInt, 0.0, S_FALSE, S_FALSE},
    {kRange, "LB 0 N UB 10 Y", kInt, 10.0, S_OK, S_OK},
    {kRange, "LB 0 N UB 10 Y", kInt, 0.5, S_OK, kNotAnInteger},
    {kChoice, "1\n2.5", kReal, 2.5, S_OK, kNotAnInteger},
    {kChoice, "1\n2.5", kReal, 2.0, S_FALSE, S_FALSE},
    {kChoice, "1\n2.5", kReal, 1.0, S_OK, S_OK},
    {kChoice, "1\n2.5", kReal, std::nan(""), S_FALSE, kNotAnInteger},
    // A text choice compares the "%g" text of a real and the "%d" text of an int.
    {kChoice, "1.5\n7\nx", kText, 1.5, S_OK, kNotAnInteger},
    {kChoice, "1.5\n7\nx", kText, 7.0, S_OK, S_OK},
    {kChoice, "1.5\n7\nx", kText, 1.50001, S_FALSE, kNotAnInteger},
    {kChoice, "1e+06", kText, 1e6, S_OK, S_FALSE},
    {kChoice, "-3\n1000000", kText, 1e6, S_FALSE, S_OK},
    {kChoice, "-3\n1000000", kText, -3.0, S_OK, S_OK},
};

TEST_F(LimitTest, NumberCheck)
{
  for (const NumberCheck& c : kNumberChecks)
  {
    SCOPED_TRACE(Describe(c.type, c.text, c.dataType) + " probing " + std::to_string(c.probe));
    VORIWflCMMLimit_var limit = NewLimit(c.type, c.text);
    ASSERT_EQ(S_OK, limit->Prepare(c.dataType));
    EXPECT_EQ(c.asReal, limit->IsInLimit(c.probe));
    // The cast would turn 0.5 into 0 and so test another number, and converting NaN to int is
    // undefined.
    if (c.asInt != kNotAnInteger)
    {
      EXPECT_EQ(c.asInt, limit->IsInLimit(static_cast<int>(c.probe)));
    }
  }
}

// ---- the user's decimal character ------------------------------------------------

const TextCheck kCommaChecks[] = {
    {kRange, "LB 3.2 Y", kReal, "3,5", S_OK},
    {kRange, "LB 3.2 Y", kReal, "3.5", S_OK},
    {kRange, "LB 3.2 Y", kReal, "3,1", S_FALSE},
    {kRange, "LB 3,2 Y UB 3,6 N", kReal, "3,5", S_OK},
    {kRange, "LB 3,2 Y UB 3,6 N", kReal, "3,6", S_FALSE},
    {kRange, "LB 1 Y UB 5 Y", kInt, "2,5", E_FAIL},
    {kRange, "LB 1 Y UB 5 Y", kInt, "2,0", S_OK},
    {kChoice, "1,5\n2.5", kReal, "1.5", S_OK},
    {kChoice, "1,5\n2.5", kReal, "2,5", S_OK},
    {kChoice, "1,5\n2.5", kText, "2,5", S_FALSE},
};

TEST_F(LimitTest, NumbersInTheUsersFormWithACommaLocale)
{
  // With a comma set, both "3,5" and "3.5" are read as 3.5, in the limit's text and in the probe.
  // This holds for numbers alone: in a text choice "2,5" does not match the entry "2.5". "2,0" is
  // still a whole number and "2,5" is not.
  DUNSysSetLocalDecimalChar(",");
  for (const TextCheck& c : kCommaChecks)
  {
    SCOPED_TRACE(Describe(c.type, c.text, c.dataType) + " probing \"" + c.probe + "\"");
    VORIWflCMMLimit_var limit = NewLimit(c.type, c.text);
    ASSERT_EQ(S_OK, limit->Prepare(c.dataType));
    EXPECT_EQ(c.expected, limit->IsInLimit(DUNUnicodeString(c.probe)));
  }
}

// ---- proposals -------------------------------------------------------------------

struct Proposal
{
  // A limit and the exact text it should propose once it is prepared for the given type.
  LimitType type;
  const char* text;
  DataType dataType;
  const char* expected;  // null: no value can be proposed
};

// Between two bounds the middle is proposed, so 0 and 10 give 5; with one bound it is one step
// inside, so "UB 5 Y" gives 4. For integers that number is rounded: 1 to 4 gives 2.5 and then "3",
// -4 to -1 gives "-3". Where rounding leaves the range, as 1.5 to 2 in "LB 1 Y UB 2 N", the
// proposal is "1". "LB -1e10 Y" is brought to the lowest int, which still lies inside; "LB
// 2147483647 N" has no int left to offer.
const Proposal kProposals[] = {
    {kRange, "LB 0 Y UB 10 N", kReal, "5"},
    {kRange, "LB 0 Y UB 10 N", kInt, "5"},
    {kRange, "UB 5 Y", kInt, "4"},
    {kRange, "UB 5 Y", kReal, "4"},
    {kRange, "LB 5 N", kInt, "6"},
    {kRange, "LB 0.25 N", kReal, "1.25"},
    // Integers: the nearest inside, ties away from zero.
    {kRange, "LB 1 Y UB 2 N", kInt, "1"},
    {kRange, "LB 1 N UB 2 Y", kInt, "2"},
    {kRange, "LB 1 Y UB 4 Y", kInt, "3"},
    {kRange, "LB -4 Y UB -1 Y", kInt, "-3"},
    {kRange, "LB 2.5 Y", kInt, "4"},
    {kRange, "LB 0.5 N UB 1.6 N", kInt, "1"},
    {kRange, "LB 1234567 Y UB 1234569 Y", kInt, "1234568"},
    {kRange, "LB 2147483646 Y", kInt, "2147483647"},
    {kRange, "LB -1e10 Y", kInt, "-2147483648"},
    {kRange, "UB 1e10 Y", kInt, "2147483647"},
    {kRange, "LB 2147483647 N", kInt, nullptr},
    {kRange, "UB -2147483649 Y", kInt, nullptr},
    {kRange, "LB 1e300 Y", kInt, nullptr},
    // Reals: "%g" when it reads back inside, else every digit.
    {kRange, "LB 1234567 Y UB 1234569 Y", kReal, "1234568"},
    {kRange, "LB 1234567 Y", kReal, "1.23457e+06"},
    {kRange, "LB 0.1 N UB 0.1000001 N", kReal, "0.10000005000000001"},
    {kRange, "LB -inf Y UB inf Y", kReal, "0"},
    {kRange, "LB -inf Y UB 3 Y", kReal, "2"},
    {kRange, "LB 1e20 N", kReal, "1.0000000000000002e+20"},
    {kRange, "LB 1e400 Y", kReal, "inf"},
    {kRange, "LB 1e400 N", kReal, nullptr},
    {kRange, "LB 1 N UB 1.0000000000000002 N", kReal, nullptr},
    // Choices: the middle entry.
    {kChoice, "a\nb\nc", kText, "b"},
    {kChoice, "a\nb\nc\nd", kText, "b"},
    {kChoice, "a", kText, "a"},
    {kChoice, "1\n2.0\n3", kInt, "2.0"},
    {kChoice, "0.5\n1e3", kReal, "0.5"},
};

TEST_F(LimitTest, ValidValueForEachRangeFormAndType)
{
  for (const Proposal& c : kProposals)
  {
    SCOPED_TRACE(Describe(c.type, c.text, c.dataType));
    // For reals the short form is tried first. 1234568 becomes "1.23457e+06", which is 1234570:
    // fine with a lower bound alone, but beyond an upper bound of 1234569, so there every digit is
    // written. Near 1e20 adding 1 is lost to rounding, so the next larger double is proposed. Two
    // neighbouring doubles that are both excluded leave nothing between them.
    VORIWflCMMLimit_var limit = NewLimit(c.type, c.text);
    ASSERT_EQ(S_OK, limit->Prepare(c.dataType));
    DUNUnicodeString proposal;
    // Such a limit prepares without complaint and can check values. Only the proposal fails, so
    // callers have to handle that code separately.
    if (!c.expected)
    {
      EXPECT_EQ(E_FAIL, limit->GetValidValue(proposal));
      continue;
    }
    ASSERT_EQ(S_OK, limit->GetValidValue(proposal));
    // The exact text is compared because its form is part of the result: a choice returns its
    // entry as written, "2.0" and not "2". With an even number of entries the earlier of the two
    // middle ones is taken, "b" out of four.
    EXPECT_STREQ(c.expected, proposal.c_str());
    EXPECT_EQ(S_OK, limit->IsInLimit(proposal));
  }
}

// Over many bounds, every proposal is accepted by the limit that made it.
TEST_F(LimitTest, EveryProposalPassesTheCheck)
{
  // Values on both sides of what an int can hold, fractions, zero, and sizes at which a double no
  // longer has every whole number.
  const char* const bounds[] = {"-1e300", "-2147483649", "-7.5", "-1", "-0.5", "0", "1e-9", "0.5", "1",
                                "1.0000001", "3", "7.5", "1e15", "2147483646", "1e300"};
  int proposals = 0;
  for (DataType type : {kInt, kReal})
    for (int shape = 0; shape < 3; ++shape)  // lower only, upper only, both
      for (const char* lo : bounds)
        for (const char* hi : bounds)
          for (const char* loFlag : {"Y", "N"})
            for (const char* hiFlag : {"Y", "N"})
            {
              // With a single bound the inner two variables are not used, so one of their
              // combinations is enough. That leaves 30 texts for each of the one-sided shapes and
              // 900 for the two-sided one.
              if (shape != 2 && (hi != bounds[0] || hiFlag[0] == 'N')) continue;  // one bound: one pass
              std::string text;
              if (shape == 0) text = std::string("LB ") + lo + " " + loFlag;
              // The upper-only shape takes its number from the outer loop variable, since the
              // inner one is held at its first value.
              if (shape == 1) text = std::string("UB ") + lo + " " + loFlag;
              if (shape == 2) text = std::string("LB ") + lo + " " + loFlag + " UB " + hi + " " + hiFlag;
              VORIWflCMMLimit_var limit = NewLimit(kRange, text.c_str());
              // Many pairs have the lower bound above the upper one or no room between them. They
              // are not of interest here.
              if (limit->Prepare(type) != S_OK) continue;
              SCOPED_TRACE(Describe(kRange, text.c_str(), type));
              DUNUnicodeString proposal;
              const HRESULT hr = limit->GetValidValue(proposal);
              // Only integer ranges beyond what an int holds have no proposal.
              if (hr != S_OK)
              {
                // For a real a missing proposal is an error with these bounds.
                EXPECT_EQ(kInt, type);
                continue;
              }
              ++proposals;
              EXPECT_EQ(S_OK, limit->IsInLimit(proposal)) << proposal.c_str();
              double number = 0;
              // The proposal is also read back as a number, so that the numeric forms of the check
              // can be held against the textual one.
              ASSERT_NE(0, proposal.ConvertToNum(&number, "%le"));
              EXPECT_EQ(S_OK, limit->IsInLimit(number)) << proposal.c_str();
              if (type == kInt)
              {
                // The proposal was made for an integer limit, so the cast does not change its
                // value.
                EXPECT_EQ(S_OK, limit->IsInLimit(static_cast<int>(number))) << proposal.c_str();
              }
            }
  // Guards against a loop that passes because nearly every text was skipped.
  EXPECT_GT(proposals, 500);
}

TEST_F(LimitTest, ChoiceProposalsPassTheCheck)
{
  // Some of the lists are words, some are whole numbers and one mixes in a fraction, so each
  // prepares for a different set of types.
  const char* const choices[] = {"a", "a\nb", "x\ny\nz", "1\n2\n3\n4\n5", "-1\n1e3\n2.5\n7", "inf\n-inf"};
  for (const char* text : choices)
    for (DataType type : {kText, kInt, kReal})
    {
      VORIWflCMMLimit_var limit = NewLimit(kChoice, text);
      // "a" as a number, for example, does not prepare and is passed over.
      if (limit->Prepare(type) != S_OK) continue;
      SCOPED_TRACE(Describe(kChoice, text, type));
      DUNUnicodeString proposal;
      ASSERT_EQ(S_OK, limit->GetValidValue(proposal));
      EXPECT_EQ(S_OK, limit->IsInLimit(proposal));
    }
}

TEST_F(LimitTest, ProposalsWrittenWithAPointInACommaLocale)
{
  DUNSysSetLocalDecimalChar(",");
  VORIWflCMMLimit_var limit = NewLimit(kRange, "LB 0,5 Y UB 1,5 N");
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  DUNUnicodeString proposal;
  ASSERT_EQ(S_OK, limit->GetValidValue(proposal));
  // The middle of 0.5 and 1.5 is whole and shows no decimal character, hence the second range
  // below.
  EXPECT_STREQ("1", proposal.c_str());
  limit->SetLimitString("LB 0,25 Y UB 0,5 Y");
  // The new text dropped the preparation, so it has to be made again before asking.
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  ASSERT_EQ(S_OK, limit->GetValidValue(proposal));
  // (0.25 + 0.5) / 2 = 0.375. The bounds were read with a comma, but the proposal is written with
  // a point, so a caller that shows it to the user has to convert it.
  EXPECT_STREQ("0.375", proposal.c_str());
  // The form with a point is accepted back while the comma is set, so a proposal can be passed on
  // to the check as it is.
  EXPECT_EQ(S_OK, limit->IsInLimit(proposal));
}

// ---- edits and events ------------------------------------------------------------

using Recorder = VORTestEventRecorder<VORWflCMMLimitChangeEvent>;

TEST_F(LimitTest, SetLimitTypeFiresKindOneAlsoWhenUnchanged)
{
  VORIWflCMMLimit_var limit = NewLimit();
  Recorder* recorder = nullptr;
  // The recorder is reached through a plain pointer, so this handle has to stay in scope for as
  // long as the pointer is used.
  DUNBaseUnknown_var keep = Recorder::Listen(limit, recorder);

  EXPECT_EQ(S_OK, limit->SetLimitType(kRange));
  EXPECT_EQ(S_OK, limit->SetLimitType(kRange));
  ASSERT_EQ(2u, recorder->seen.size());
  // The second event goes from range to range. A listener that cares about real changes has to
  // compare the two states itself.
  const LimitType olds[] = {kChoice, kRange};
  for (size_t i = 0; i < 2; ++i)
  {
    const Recorder::Seen& seen = recorder->seen[i];
    EXPECT_EQ(VORWflCMMLimitChangeEvent::KindLimitType, seen.kind);
    EXPECT_EQ(limit->GetImpl(0), seen.source);
    EXPECT_EQ(limit->GetImpl(0), seen.subject);
    // The type is a plain value of the limit, so no member object is named.
    EXPECT_EQ(nullptr, seen.member);
    EXPECT_EQ(olds[i], seen.oldState.limitType);
    EXPECT_EQ(kRange, seen.newState.limitType);
  }
}

TEST_F(LimitTest, SetLimitStringFiresKindTwoOnlyForANewText)
{
  VORIWflCMMLimit_var limit = NewLimit();
  Recorder* recorder = nullptr;
  DUNBaseUnknown_var keep = Recorder::Listen(limit, recorder);

  EXPECT_EQ(S_FALSE, limit->SetLimitString(""));  // empty stays empty: GetLimitString's answer
  EXPECT_TRUE(recorder->seen.empty());
  EXPECT_EQ(S_OK, limit->SetLimitString("a"));
  // The same text again succeeds but sends nothing, so four accepted edits leave three events.
  // This differs from the type, which is announced each time.
  EXPECT_EQ(S_OK, limit->SetLimitString("a"));
  EXPECT_EQ(S_OK, limit->SetLimitString("A"));  // case counts
  // Clearing a text that was there gives S_OK and an event, unlike setting "" on a limit that is
  // already empty.
  EXPECT_EQ(S_OK, limit->SetLimitString(""));
  ASSERT_EQ(3u, recorder->seen.size());
  const char* const olds[] = {"", "a", "A"};
  const char* const news[] = {"a", "A", ""};
  for (size_t i = 0; i < 3; ++i)
  {
    const Recorder::Seen& seen = recorder->seen[i];
    EXPECT_EQ(VORWflCMMLimitChangeEvent::KindLimitString, seen.kind);
    EXPECT_EQ(limit->GetImpl(0), seen.source);
    EXPECT_STREQ(olds[i], seen.oldState.limitString.c_str());
    EXPECT_STREQ(news[i], seen.newState.limitString.c_str());
  }
  DUNUnicodeString text("x");
  // The getter tells an empty text by S_FALSE and still writes its output.
  EXPECT_EQ(S_FALSE, limit->GetLimitString(text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(LimitTest, PreparationAndChecksFireNothing)
{
  VORIWflCMMLimit_var limit = NewLimit(kRange, "LB 0 Y");
  Recorder* recorder = nullptr;
  // Attached after NewLimit has set type and text, so those edits are not recorded.
  DUNBaseUnknown_var keep = Recorder::Listen(limit, recorder);
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  EXPECT_EQ(S_OK, limit->IsInLimit(1.0));
  DUNUnicodeString proposal;
  EXPECT_EQ(S_OK, limit->GetValidValue(proposal));
  // Preparing changes what the limit can answer, but neither its type nor its text, and those are
  // what its events report.
  EXPECT_TRUE(recorder->seen.empty());
}

TEST_F(LimitTest, ParentIsHeldWeakly)
{
  VORIWflCMMLimit_var limit = NewLimit();
  {
    // The owner lives in this inner block only, so that its end can be observed from outside.
    VORIWflCMMScalarVariable_var owner = VORTestLimitScalarOwner::Make(kReal);
    const ULONG before = owner->GetRefCount();
    DUNBaseUnknown_var parent = owner.get();
    ASSERT_EQ(S_OK, limit->SetParent(parent));
    // This handle counts as a reference too. It is let go before the counts are compared, so that
    // a difference could only come from the limit.
    parent = nullptr;
    EXPECT_EQ(before, owner->GetRefCount());
    DUNBaseUnknown_var got;
    ASSERT_EQ(S_OK, limit->GetParent(got));
    EXPECT_TRUE(got == owner);
  }
  // The owner is gone by now. The limit must answer with a null handle and not with a dangling
  // pointer, and still with S_OK.
  DUNBaseUnknown_var got;
  EXPECT_EQ(S_OK, limit->GetParent(got));
  EXPECT_FALSE(got);
}

TEST_F(LimitTest, SetParentNullDetaches)
{
  VORIWflCMMLimit_var limit = NewLimit();
  VORIWflCMMScalarVariable_var owner = VORTestLimitScalarOwner::Make(kReal);
  DUNBaseUnknown_var parent = owner.get();
  ASSERT_EQ(S_OK, limit->SetParent(parent));
  // Detaching is done while the owner is still alive, so the empty answer below comes from the
  // call and not from the owner's end.
  DUNBaseUnknown_var none;
  ASSERT_EQ(S_OK, limit->SetParent(none));
  DUNBaseUnknown_var got;
  EXPECT_EQ(S_OK, limit->GetParent(got));
  EXPECT_FALSE(got);
}
}  // namespace
