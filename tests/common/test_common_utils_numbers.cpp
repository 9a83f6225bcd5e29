// Number checks, locale conversions, dimension texts, tokenising and URLs.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DUNLocale.h"
#include "VORWflCMMCommonUtils.h"
#include "doubles/VORTestPrint.h"

namespace
{
using Utils = VORWflCMMCommonUtils;

// Copies the list into plain strings, so that one EXPECT_EQ compares content, order and length
// with a braced vector.
std::vector<std::string> Texts(const DUNListValDUNUnicodeString& list)
{
  std::vector<std::string> out;
  for (const DUNUnicodeString& s : list) out.push_back(s.str());
  return out;
}

std::vector<int> Ints(const DUNRawCollint& list)
{
  std::vector<int> out;
  for (int i : list) out.push_back(i);
  return out;
}

// Sets the user's decimal character for one test.
class DecimalChar
{
public:
  // The destructor makes the second call when the object's scope ends, also on an early return.
  // The object must therefore be a named local: a temporary would be gone before the checks run.
  explicit DecimalChar(const char* c) { DUNSysSetLocalDecimalChar(c); }
  ~DecimalChar() { DUNSysSetLocalDecimalChar(nullptr); }
};
}  // namespace

// --- CheckNumeric -------------------------------------------------------------

struct NumericCase
{
  const char* text;
  bool numeric;
  bool integer;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// NumericCase. Without it a failing case would be printed as raw bytes, pointer values included.
void PrintTo(const NumericCase& c, std::ostream* os) { *os << VORTestSafeText(c.text); }

class CommonUtilsCheckNumeric : public testing::TestWithParam<NumericCase>
{
};

TEST_P(CommonUtilsCheckNumeric, ClassifiesTheFixedForm)
{
  const NumericCase& c = GetParam();
  bool integer = !c.integer;  // the flag must be written either way
  EXPECT_EQ(c.numeric, Utils::CheckNumeric(c.text, integer)) << c.text;
  EXPECT_EQ(c.integer, integer) << c.text;
  // The form without the flag must give the same verdict as the form with it.
  EXPECT_EQ(c.numeric, Utils::CheckNumeric(c.text)) << c.text;
}

// One leading zero may stand before another digit, so "01" passes while "00" and "-007" do not. A
// point or an exponent clears the integer flag even where the value is whole, as in "5." and
// "1E5". Digits may be absent on one side of the point but not on both. A bare exponent such as
// "e5" counts as numeric, yet ".e5" does not, and an exponent needs at least one digit after its
// sign.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonUtilsCheckNumeric,
    testing::Values(NumericCase{"12", true, true}, NumericCase{"0", true, true}, NumericCase{"-0", true, true},
                    NumericCase{"100", true, true}, NumericCase{"-42", true, true}, NumericCase{"01", true, true},
                    NumericCase{"-0.5", true, false}, NumericCase{"0.5", true, false}, NumericCase{".5", true, false},
                    NumericCase{"5.", true, false}, NumericCase{"-.5", true, false}, NumericCase{"1e-3", true, false},
                    NumericCase{"1E5", true, false}, NumericCase{"1e+5", true, false}, NumericCase{"e5", true, false},
                    NumericCase{"1.5e3", true, false}, NumericCase{"2.5E-7", true, false},
                    NumericCase{"1.0000000000000001e-05", true, false}, NumericCase{"5.e2", true, false},
                    // refused
                    NumericCase{"", false, false}, NumericCase{"-", false, false}, NumericCase{"00", false, false},
                    NumericCase{"-007", false, false}, NumericCase{"00.5", false, false},
                    NumericCase{"1e", false, false}, NumericCase{"1e+", false, false}, NumericCase{"1e-", false, false},
                    NumericCase{".", false, false}, NumericCase{"-.", false, false}, NumericCase{".e5", false, false},
                    NumericCase{"+5", false, false}, NumericCase{"1.5.5", false, false},
                    NumericCase{"1e5.5", false, false}, NumericCase{"1e5e5", false, false},
                    NumericCase{"1,5", false, false}, NumericCase{" 1", false, false}, NumericCase{"1 ", false, false},
                    NumericCase{"--1", false, false}, NumericCase{"1-", false, false}, NumericCase{"abc", false, false},
                    NumericCase{"0x1A", false, false}, NumericCase{"inf", false, false},
                    NumericCase{"nan", false, false}, NumericCase{"\xd9\xa3", false, false}));

// --- locale-aware checks and conversions --------------------------------------

struct LocaleCase
{
  const char* decimalChar;
  const char* text;
  // With a comma as decimal character both "3,25" and "3.25" count as numeric, but "1.5,3", which
  // mixes the two, does not.
  bool numericWithLocale;
  const char* display;   // ConvertToDisplayNumber(text)
  const char* internal;  // ConvertToInternalNumber(text)
};
void PrintTo(const LocaleCase& c, std::ostream* os)
{
  *os << VORTestSafeText(c.decimalChar) << " " << VORTestSafeText(c.text);
}

class CommonUtilsLocaleNumbers : public testing::TestWithParam<LocaleCase>
{
};

TEST_P(CommonUtilsLocaleNumbers, ChecksAndConverts)
{
  const LocaleCase& c = GetParam();
  DecimalChar locale(c.decimalChar);
  EXPECT_EQ(c.numericWithLocale, Utils::CheckNumericWithLocale(c.text));
  // The old content shows that the result is replaced, which matters most for the empty text,
  // where an untouched output would otherwise look right.
  DUNUnicodeString display("stale");
  // S_OK is expected for each row, numeric or not: "abc" is no error and comes back as it is.
  EXPECT_EQ(S_OK, Utils::ConvertToDisplayNumber(c.text, display));
  EXPECT_EQ(c.display, display.str());
  DUNUnicodeString internal("stale");
  EXPECT_EQ(S_OK, Utils::ConvertToInternalNumber(c.text, internal));
  EXPECT_EQ(c.internal, internal.str());
}

TEST_P(CommonUtilsLocaleNumbers, ConvertsInPlace)
{
  const LocaleCase& c = GetParam();
  DecimalChar locale(c.decimalChar);
  DUNUnicodeString text(c.text);
  // Source and target are the same object, so a conversion that emptied its output before reading
  // the input would lose the text.
  Utils::ConvertToDisplayNumber(text, text);
  EXPECT_EQ(c.display, text.str());
  // The text is set again because the first conversion may have changed it: with a comma, ",25"
  // has become "0,25" by now, and the second check would start from the wrong input.
  text = c.text;
  Utils::ConvertToInternalNumber(text, text);
  EXPECT_EQ(c.internal, text.str());
}

// With a point as decimal character both conversions leave the text as it is, and a comma makes it
// non-numeric.
INSTANTIATE_TEST_SUITE_P(
    PointLocale, CommonUtilsLocaleNumbers,
    testing::Values(LocaleCase{".", "3.25", true, "3.25", "3.25"}, LocaleCase{".", "3,25", false, "3,25", "3,25"},
                    LocaleCase{".", ",25", false, ",25", ",25"}, LocaleCase{".", ".5", true, ".5", ".5"},
                    LocaleCase{".", "abc", false, "abc", "abc"}, LocaleCase{".", "", false, "", ""}));

// The display form turns the point into a comma and puts a zero before a leading separator: ".5"
// becomes "0,5". The internal form adds no zero and leaves ".5" alone. Text that fails the check
// passes through both unchanged, as "1,5,3" does.
INSTANTIATE_TEST_SUITE_P(
    CommaLocale, CommonUtilsLocaleNumbers,
    testing::Values(LocaleCase{",", "3,25", true, "3,25", "3.25"}, LocaleCase{",", "3.25", true, "3,25", "3.25"},
                    LocaleCase{",", ",25", true, "0,25", ",25"}, LocaleCase{",", ".5", true, "0,5", ".5"},
                    LocaleCase{",", "-0,5", true, "-0,5", "-0.5"}, LocaleCase{",", "1,5e3", true, "1,5e3", "1.5e3"},
                    LocaleCase{",", "12", true, "12", "12"}, LocaleCase{",", "1,5,3", false, "1,5,3", "1,5,3"},
                    LocaleCase{",", "1.5,3", false, "1.5,3", "1.5,3"}, LocaleCase{",", "a,b", false, "a,b", "a,b"},
                    LocaleCase{",", "00,5", false, "00,5", "00,5"}, LocaleCase{",", "", false, "", ""}));

// A decimal character of more than one byte is a character, not a byte.
INSTANTIATE_TEST_SUITE_P(ArabicLocale, CommonUtilsLocaleNumbers,
                         testing::Values(LocaleCase{"\xd9\xab", "3\xd9\xab" "25", true, "3\xd9\xab" "25", "3.25"},
                                         LocaleCase{"\xd9\xab", "2.5", true, "2\xd9\xab" "5", "2.5"}));

// --- integer range -------------------------------------------------------------

struct RangeCase
{
  const char* text;
  // When set, a negative value is refused whatever its size: "-0.5" fails with it, and "-1" passes
  // only without it.
  bool nonNegative;
  bool inRange;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << VORTestSafeText(c.text) << (c.nonNegative ? " non-negative" : ""); }

class CommonUtilsIntegerRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P(CommonUtilsIntegerRange, BoundsTheMagnitude)
{
  const RangeCase& c = GetParam();
  EXPECT_EQ(c.inRange, Utils::CheckForIntegerRange(c.text, c.nonNegative)) << c.text;
}

// The bounds are symmetric, so -2147483648 is refused although a 32-bit int can hold it. The
// fraction counts before any rounding: 2147483646.5 is inside, 2147483647.5 is outside. A number
// at the front is enough, so "12abc" passes as 12, while "abc" and the empty text have none and
// fail.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonUtilsIntegerRange,
    testing::Values(RangeCase{"0", true, true}, RangeCase{"2147483647", false, true},
                    RangeCase{"2147483647", true, true}, RangeCase{"2147483647.5", false, false},
                    RangeCase{"2147483646.5", false, true}, RangeCase{"-2147483647", false, true},
                    RangeCase{"-2147483648", false, false}, RangeCase{"-1", true, false}, RangeCase{"-1", false, true},
                    RangeCase{"-0.5", true, false}, RangeCase{"1e9", false, true}, RangeCase{"1e10", false, false},
                    RangeCase{"inf", false, false}, RangeCase{"nan", false, false}, RangeCase{"", false, false},
                    RangeCase{"abc", false, false}, RangeCase{"12abc", true, true}));

// --- dimension texts and tokens -------------------------------------------------

struct DimensionCase
{
  const char* text;
  HRESULT result;
  std::vector<int> sizes;
};
void PrintTo(const DimensionCase& c, std::ostream* os) { *os << VORTestSafeText(c.text); }

class CommonUtilsDimensions : public testing::TestWithParam<DimensionCase>
{
};

TEST_P(CommonUtilsDimensions, ReadsTheSizes)
{
  const DimensionCase& c = GetParam();
  DUNRawCollint sizes;
  sizes.Append(99);  // emptied first
  EXPECT_EQ(c.result, Utils::ConvertArrayDimensionStringToInt(c.text, sizes)) << c.text;
  EXPECT_EQ(c.sizes, Ints(sizes)) << c.text;
}

// Pieces that are not numbers are skipped, so "[2, x, 4]" gives 2 and 4. Only the first pair of
// brackets counts: "[2]x[3]" gives 2 alone. The brackets are optional, and the call fails only
// when no size was found, leaving the list empty.
INSTANTIATE_TEST_SUITE_P(Table, CommonUtilsDimensions,
                         testing::Values(DimensionCase{"[2,3]", S_OK, {2, 3}}, DimensionCase{"[2, x, 4]", S_OK, {2, 4}},
                                         DimensionCase{"[ 7 ]", S_OK, {7}}, DimensionCase{"5", S_OK, {5}},
                                         DimensionCase{"[1,,2]", S_OK, {1, 2}}, DimensionCase{"[2]x[3]", S_OK, {2}},
                                         DimensionCase{"[]", E_FAIL, {}}, DimensionCase{"", E_FAIL, {}},
                                         DimensionCase{"[x,y]", E_FAIL, {}}));

struct TokenCase
{
  const char* text;
  // A set of characters, not one string: ",;" splits "a,b;c" at both. The empty set splits at
  // white space.
  const char* separators;
  HRESULT result;
  std::vector<std::string> tokens;
};
void PrintTo(const TokenCase& c, std::ostream* os)
{
  *os << VORTestSafeText(c.text) << " by " << VORTestSafeText(c.separators);
}

class CommonUtilsTokenize : public testing::TestWithParam<TokenCase>
{
};

TEST_P(CommonUtilsTokenize, SplitsAndStrips)
{
  const TokenCase& c = GetParam();
  DUNListValDUNUnicodeString tokens;
  tokens.Append("stale");
  EXPECT_EQ(c.result, Utils::TokenizeString(c.text, c.separators, tokens));
  EXPECT_EQ(c.tokens, Texts(tokens));
}

// Separators in a row produce no token and do not stop the walk, so "a;;b" gives two tokens.
// E_FAIL means that no token was found, and the list is then empty, without the entry it held
// before the call.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonUtilsTokenize,
    testing::Values(TokenCase{"a; b;c", ";", S_OK, {"a", "b", "c"}}, TokenCase{"a;;b", ";", S_OK, {"a", "b"}},
                    TokenCase{"a b\tc\nd", "", S_OK, {"a", "b", "c", "d"}},
                    TokenCase{" x , y ", ",", S_OK, {"x", "y"}},
                    // a blank token ends the walk
                    TokenCase{"a; ;b", ";", S_OK, {"a"}}, TokenCase{" ;b", ";", E_FAIL, {}},
                    TokenCase{"a,b;c", ",;", S_OK, {"a", "b", "c"}}, TokenCase{"", ";", E_FAIL, {}},
                    TokenCase{";;;", ";", E_FAIL, {}}, TokenCase{"abc", ";", S_OK, {"abc"}}));

// --- URLs -----------------------------------------------------------------------

struct UrlCase
{
  const char* text;
  bool url;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << VORTestSafeText(c.text); }

class CommonUtilsIsUrl : public testing::TestWithParam<UrlCase>
{
};

TEST_P(CommonUtilsIsUrl, NeedsASchemeAndASlash)
{
  EXPECT_EQ(GetParam().url, Utils::IsUrl(GetParam().text)) << GetParam().text;
}

// The scheme starts with a letter and may go on with a plus, a point or a hyphen, but not with an
// underscore, a blank or a non-ASCII letter. The slash may come anywhere after the colon, so
// "abc:x/y" passes, while in "x/y:z" it comes too early. A drive letter passes as a scheme when a
// forward slash follows, as in "C:/tmp".
INSTANTIATE_TEST_SUITE_P(Table, CommonUtilsIsUrl,
                         testing::Values(UrlCase{"abc:x/y", true}, UrlCase{"http://host/path", true},
                                         UrlCase{"svn+ssh://h", true}, UrlCase{"a.b-c:/", true},
                                         UrlCase{"C:/tmp", true}, UrlCase{"C:\\tmp", false},
                                         UrlCase{"1abc://x", false}, UrlCase{"abc:someone", false},
                                         UrlCase{":/x", false}, UrlCase{"a_b://x", false}, UrlCase{"ab c://x", false},
                                         UrlCase{"/usr/local", false}, UrlCase{"", false}, UrlCase{"abc", false},
                                         UrlCase{"\xc3\xa9t\xc3\xa9://x", false}, UrlCase{"x/y:z", false}));
