// The number engine: ConvertToNum reads as sscanf in the "C" locale (plus the
// user's decimal character for reals), BuildFromNum writes printf's "C" text,
// whatever the process locale. The comma locale de_DE.UTF-8 is required: when
// it cannot be set the tests FAIL (scripts/setup.sh generates it).

#include "DUNLocale.h"
#include "DUNNumber.h"
#include "DUNUnicodeString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace
{
using S = DUNUnicodeString;
constexpr double kInf = std::numeric_limits<double>::infinity();
// The sentinels are put into the target before a read. No row expects them as a result, so finding
// one afterwards proves that a failed read wrote nothing.
constexpr int kIntSentinel = -777;
constexpr double kRealSentinel = -777.25;

// Restores the process locale and clears the decimal-character override at the
// end of each test, whatever happened in it.
class NumberTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const char* cur = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the text behind the returned pointer, so the name is
    // copied before the test changes the locale.
    _saved = cur ? cur : "C";
    DUNSysSetLocalDecimalChar(nullptr);
  }
  void TearDown() override
  {
    std::setlocale(LC_ALL, _saved.c_str());
    DUNSysSetLocalDecimalChar(nullptr);
  }
  // The comma locale must exist: failing to set it fails the test.
  static void UseCommaLocale()
  {
    // A failed ASSERT returns from this function only. The calling test carries on with the
    // failure recorded.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the locale de_DE.UTF-8 is required (run scripts/setup.sh as root)";
    // Setting the locale is not enough: the tests depend on its decimal point really being a
    // comma.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  // Asks for the decimal character in force at this moment, from the override or the locale, as
  // UTF-8 bytes.
  static std::string DecimalChar()
  {
    S d;
    EXPECT_EQ(DUNSysGetLocalDecimalChar(d), S_OK);
    return d.str();
  }

private:
  std::string _saved;
};

// ok says whether the read must succeed. When it is 0, value is ignored and the sentinel is
// expected instead.
struct IntRow { const char* text; int ok; int value; };
// The rows follow one rule: skip white space, take one optional sign, take decimal digits, ignore
// the rest. So "12abc" gives 12, while "- 1" fails because a digit has to follow the sign
// directly. The smallest int is written as a subtraction because 2147483648 does not fit an int.
const IntRow kIntRows[] = {
  {"42", 1, 42},
  {"  42", 1, 42},
  {"\t\n\v\f\r 42", 1, 42},
  {"+42", 1, 42},
  {"-42", 1, -42},
  {"  -42  ", 1, -42},
  {"12abc", 1, 12},
  {"4 2", 1, 4},
  {"007", 1, 7},
  {"010", 1, 10},          // "%i" is decimal too
  {"-0", 1, 0},
  {"3,5", 1, 3},
  {"3.9", 1, 3},
  {"1e3", 1, 1},
  {"0x1A", 1, 0},          // no hexadecimal: the "0" prefix
  {"2147483647", 1, 2147483647},
  {"-2147483648", 1, -2147483647 - 1},
  {"2147483648", 0, 0},    // outside 32 bits: fails
  {"-2147483649", 0, 0},
  {"99999999999999999999", 0, 0},
  {"", 0, 0},
  {"   ", 0, 0},
  {"abc", 0, 0},
  {"-", 0, 0},
  {"+", 0, 0},
  {"+-1", 0, 0},
  {"- 1", 0, 0},
  {"x1", 0, 0},
  {"\xC2\xA0" "1", 0, 0},  // no-break space is not C white space
};

// Only zero or non-zero matters in the result of ConvertToNum, so both sides are reduced to a bool
// before they are compared.
void CheckIntRows(const char* format)
{
  for (const IntRow& r : kIntRows) {
    int v = kIntSentinel;
    EXPECT_EQ(S(r.text).ConvertToNum(&v, format) != 0, r.ok != 0) << format << " '" << r.text << "'";
    EXPECT_EQ(v, r.ok ? r.value : kIntSentinel) << format << " '" << r.text << "'";
  }
}

// Unlike the int rows, a number out of range still counts as read: "1e999" gives infinity and
// "1e-999" gives 0.
struct RealRow { const char* text; int ok; double value; };
// Rows that read the same whatever the user's decimal character.
const RealRow kRealRows[] = {
  {"3.5", 1, 3.5},
  {"  -2.25", 1, -2.25},
  {"\t+1", 1, 1.0},
  {".5", 1, 0.5},
  {"5.", 1, 5.0},
  {"-.5", 1, -0.5},
  {"12abc", 1, 12.0},
  {"1.5e3", 1, 1500.0},
  {"2.5E-7", 1, 2.5e-7},
  {"1e+2", 1, 100.0},
  {"1e", 1, 1.0},          // dangling exponent is not read
  {"1e+", 1, 1.0},
  {"1E-", 1, 1.0},
  {"1e-5x", 1, 1e-5},
  {"1.e2", 1, 100.0},
  {"0.1", 1, 0.1},
  {"0.30000000000000004", 1, 0.30000000000000004},
  {"123456789012345678901234567890", 1, 123456789012345678901234567890.0},
  {"1e999", 1, kInf},
  {"-1e999", 1, -kInf},
  {"1e-999", 1, 0.0},
  {"4.9e-324", 1, 4.9e-324},
  {"0x1A", 1, 0.0},        // no hexadecimal
  {"inf", 1, kInf},
  {"INF", 1, kInf},
  {"-Infinity", 1, -kInf},
  {"+infinity", 1, kInf},
  {"infinit", 1, kInf},    // "inf" then ignored text
  {"infx", 1, kInf},
  {"", 0, 0},
  {"  ", 0, 0},
  {"abc", 0, 0},
  {".", 0, 0},
  {"-.", 0, 0},
  {"+", 0, 0},
  {"e5", 0, 0},
  {".e5", 0, 0},
  {"in", 0, 0},
  {"na", 0, 0},
  {"-x", 0, 0},
};

void CheckRealRows(const char* format)
{
  for (const RealRow& r : kRealRows) {
    double v = kRealSentinel;
    EXPECT_EQ(S(r.text).ConvertToNum(&v, format) != 0, r.ok != 0) << format << " '" << r.text << "'";
    if (r.ok) EXPECT_EQ(v, r.value) << format << " '" << r.text << "'";
    else EXPECT_EQ(v, kRealSentinel) << format << " '" << r.text << "'";
  }
  // NaN is unequal even to itself, so these texts cannot be table rows and need isnan. "nanx"
  // shows that text after the word does not fail the read.
  for (const char* t : {"NaN", "nan", "-nan", "+NAN", "nan(123)", "nanx"}) {
    double v = kRealSentinel;
    EXPECT_NE(S(t).ConvertToNum(&v, format), 0) << t;
    EXPECT_TRUE(std::isnan(v)) << t;
  }
  // -0.0 == 0.0 holds, so a comparison of values cannot show a lost sign; signbit can.
  double negZero = kRealSentinel;
  EXPECT_NE(S("-0").ConvertToNum(&negZero, format), 0);
  EXPECT_TRUE(negZero == 0.0 && std::signbit(negZero));
}

// Rows whose reading depends on the user's decimal character: {text, with ".", with ","}.
struct CommaRow { const char* text; double dot; double comma; };
// Reading stops at the first character that cannot continue the number, and a number has one
// decimal character: "1,2.3" gives 1.2 with ',' and 1 with '.'. The row "3.5" shows that '.' is
// still accepted when the user's character is ','.
const CommaRow kCommaRows[] = {
  {"3,5", 3.0, 3.5},
  {"3.5", 3.5, 3.5},
  {"-0,25", -0.0, -0.25},
  {",5", 0, 0.5},          // ",5" does not read with "." (see CheckDecimalChar)
  {"1,5e3", 1.0, 1500.0},
  {"1,2,3", 1.0, 1.2},
  {"1.2,3", 1.2, 1.2},
  {"1,2.3", 1.0, 1.2},
};

// Reads every comma row; `comma` says which column applies.
void CheckDecimalChar(bool comma)
{
  for (const CommaRow& r : kCommaRows) {
    double v = kRealSentinel;
    const int ok = S(r.text).ConvertToNum(&v, "%lf");
    // With '.' a leading comma cannot start a number, so the read must fail and the dot column of
    // this row is not used.
    if (!comma && r.text[0] == ',') {
      EXPECT_EQ(ok, 0) << r.text;
      EXPECT_EQ(v, kRealSentinel);
      continue;
    }
    EXPECT_NE(ok, 0) << r.text;
    EXPECT_EQ(v, comma ? r.comma : r.dot) << r.text << (comma ? " with ','" : " with '.'");
  }
  // Integers never read the decimal character.
  int i = kIntSentinel;
  EXPECT_NE(S("3,5").ConvertToNum(&i, "%d"), 0);
  EXPECT_EQ(i, 3);
  // BuildFromNum always writes ".".
  EXPECT_EQ(S().BuildFromNum(3.5).str(), "3.5");
  EXPECT_EQ(S().BuildFromNum(0.1, "%.17g").str(), "0.10000000000000001");
  EXPECT_EQ(S().BuildFromNum(3.14159, "%5.2f").str(), " 3.14");
  EXPECT_EQ(S().BuildFromNum(1.5, "%e").str(), "1.500000e+00");
}

// Reference text from the C library, which follows the current locale, so the caller has to set
// "C" first. The longest use, "%.300f" of 1e300, needs 301 digits, a point and 300 decimals: 602
// characters, which fit the buffer.
std::string CPrintfReal(const char* fmt, double v)
{
  char buf[2048];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}
}  // namespace

// ---- reading -------------------------------------------------------------------------

TEST_F(NumberTest, ReadIntTable)
{
  CheckIntRows("%d");
  CheckIntRows("%i");
  // White space around the conversion does not make the format invalid.
  CheckIntRows(" %d ");
}

TEST_F(NumberTest, ReadRealTable)
{
  // With scanf "%f" would store a float. Here the overload fixes the target as a double, so the
  // forms with and without l must read alike.
  for (const char* f : {"%lf", "%le", "%lg", "%f", "%e", "%g", "%lE", "%G"}) CheckRealRows(f);
}

TEST_F(NumberTest, ReadRealIsCorrectlyRounded)
{
  // Round trip of "%.17g" through the reader is exact.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    double x;
    // Random bits, rather than random values, reach the whole range of exponents, both signs and
    // the subnormal numbers.
    const uint64_t bits = rng();
    std::memcpy(&x, &bits, sizeof x);
    // Infinities and NaNs are left out: the bits of a NaN do not survive as text.
    if (!std::isfinite(x)) continue;
    S s;
    s.BuildFromNum(x, "%.17g");
    double back = 0;
    ASSERT_NE(s.ConvertToNum(&back, "%lg"), 0) << s.str();
    // Seventeen significant digits identify a double, so any different bit is an error in writing
    // or reading. Comparing bytes also tells -0 from 0, which == would not.
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << s.str();
  }
}

TEST_F(NumberTest, ShortDecimalsReadAsStrtodDoes)
{
  // Digits around 2^53, powers of ten around 1e±22 and both decimal points:
  // the short path and the general one must agree bit for bit.
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  ASSERT_NE(c, static_cast<locale_t>(nullptr));
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    // The shift by 0 to 63 bits varies the length, so mantissas run from a single digit up to 20
    // digits and fall on both sides of 2^53.
    const uint64_t mantissa = rng() >> (rng() % 64);
    std::string digits = std::to_string(mantissa);
    // The point may land before the first digit, between two digits or after the last: 123 can
    // become ".123", "12.3" or "123.". The first form then gets a leading 0.
    const size_t point = rng() % (digits.size() + 1);
    std::string text = digits.substr(0, point) + "." + digits.substr(point);
    if (text.front() == '.') text.insert(0, "0");
    // Half of the texts, on average, get an exponent, from -30 to 30.
    if (rng() % 2) text += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
    // strtod_l takes the locale as an argument, so the reference value does not depend on the
    // process locale.
    const double expected = strtod_l(text.c_str(), nullptr, c);
    double got = 0;
    ASSERT_NE(DUNScanReal(text, U'.', &got), 0) << text;
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    std::string comma = text;
    comma[comma.find('.')] = ',';
    // Cleared so that the result of the first read cannot pass for that of the second.
    got = 0;
    ASSERT_NE(DUNScanReal(comma, U',', &got), 0) << comma;
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << comma;
  }
  // 9007199254740992 is 2^53, and the number after it has no double of its own and must be
  // rounded. 1e22 is the largest power of ten that a double holds exactly; 1e23 already needs
  // rounding.
  for (const char* text : {"9007199254740992", "9007199254740993", "1e22", "1e23", "-0", "0.0000000000000000000000001"}) {
    double got = 0;
    ASSERT_NE(DUNScanReal(text, U'.', &got), 0) << text;
    const double expected = strtod_l(text, nullptr, c);
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
  freelocale(c);
}

TEST_F(NumberTest, UnknownOrMismatchedReadFormats)
{
  // A width, a length modifier, a second conversion or a real format makes the int overload fail,
  // although "12" itself is readable.
  for (const char* f : {"%s", "%x", "%5d", "%u", "%ld", "%lf", "%g", "", "d", "%", "%%d", "%d%d", "%a"}) {
    int v = kIntSentinel;
    EXPECT_EQ(S("12").ConvertToNum(&v, f), 0) << f;
    EXPECT_EQ(v, kIntSentinel);
  }
  // "%a" and "%Lf" are refused for reading, while the writing side accepts both.
  for (const char* f : {"%d", "%i", "%s", "%la", "%a", "%5lf", "%Lf", "", "%llf", "lf"}) {
    double v = kRealSentinel;
    EXPECT_EQ(S("12").ConvertToNum(&v, f), 0) << f;
    EXPECT_EQ(v, kRealSentinel);
  }
  int i = kIntSentinel;
  double d = kRealSentinel;
  EXPECT_EQ(S("12").ConvertToNum(&i, nullptr), 0);
  EXPECT_EQ(S("12").ConvertToNum(&d, nullptr), 0);
  // The casts choose the overload: a bare nullptr would fit int* and double* equally well and not
  // compile.
  EXPECT_EQ(S("12").ConvertToNum(static_cast<int*>(nullptr), "%d"), 0);
  EXPECT_EQ(S("12").ConvertToNum(static_cast<double*>(nullptr), "%lf"), 0);
  // Reference overloads.
  EXPECT_NE(S("12").ConvertToNum(i), 0);
  EXPECT_EQ(i, 12);
  EXPECT_NE(S("1.25").ConvertToNum(d), 0);
  EXPECT_EQ(d, 1.25);
}

TEST_F(NumberTest, StringViewEngine)
{
  int i = 0;
  // The digits 456 lie right behind the view, so a reader that ran on to the terminating zero
  // would give 123456.
  EXPECT_NE(DUNReadInt(std::string_view("123456", 3), "%d", &i), 0);  // not terminated
  EXPECT_EQ(i, 123);
  double d = 0;
  // The view ends after the e. Reading past it would find the 10 and give 2.5e10.
  EXPECT_NE(DUNReadReal(std::string_view("2.5e10", 4), "%lf", &d), 0);  // "2.5e" -> 2.5
  EXPECT_EQ(d, 2.5);
  size_t used = 0;
  EXPECT_NE(DUNScanReal("  7;5rest", U';', &d, &used), 0);
  EXPECT_EQ(d, 7.5);
  // used counts from the start of the text, skipped spaces included: two spaces and "7;5" make 5,
  // and below one space and "-12" make 4.
  EXPECT_EQ(used, 5u);
  EXPECT_NE(DUNScanInt(" -12x", &i, &used), 0);
  EXPECT_EQ(i, -12);
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(DUNClassifyReadFormat("%le"), DUNReadFormatKind::Real);
  EXPECT_EQ(DUNClassifyReadFormat("%d"), DUNReadFormatKind::Int);
  EXPECT_EQ(DUNClassifyReadFormat("%q"), DUNReadFormatKind::Unknown);
  // A long number with the user's decimal character goes through the heap copy.
  std::string longText = "1," + std::string(300, '0') + "1";
  // The last 1 stands in the 301st decimal place, far too small to change a double near 1, so the
  // result is exactly 1.0.
  EXPECT_NE(DUNScanReal(longText, U',', &d), 0);
  EXPECT_EQ(d, 1.0);
  // A non-ASCII decimal character (U+066B ARABIC DECIMAL SEPARATOR).
  EXPECT_NE(DUNScanReal("3\xD9\xAB" "25", 0x066B, &d), 0);
  // The literal above is split before "25" because a \x escape takes in all hexadecimal digits
  // that follow it.
  EXPECT_EQ(d, 3.25);
  // A letter or digit as decimal character is ignored.
  EXPECT_NE(DUNScanReal("1e5", U'e', &d), 0);
  EXPECT_EQ(d, 1e5);
}

// ---- the decimal character -----------------------------------------------------------

TEST_F(NumberTest, DecimalCharOverrideAndProcessLocale)
{
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_EQ(DecimalChar(), ".");
  EXPECT_EQ(DUNLocalDecimalCharFast(), U'.');
  DUNSysSetLocalDecimalChar(",");
  EXPECT_EQ(DecimalChar(), ",");
  EXPECT_EQ(DUNLocalDecimalCharFast(), U',');
  DUNSysSetLocalDecimalChar("\xD9\xAB");  // first character, UTF-8
  EXPECT_EQ(DecimalChar(), "\xD9\xAB");
  DUNSysSetLocalDecimalChar("");
  EXPECT_EQ(DecimalChar(), ".");
  DUNSysSetLocalDecimalChar(",");
  // The comma is set first so that a null that had no effect would leave a ',' for the next check
  // to find.
  DUNSysSetLocalDecimalChar(nullptr);
  EXPECT_EQ(DecimalChar(), ".");
  UseCommaLocale();
  EXPECT_EQ(DecimalChar(), ",");  // read anew from LC_NUMERIC
  DUNSysSetLocalDecimalChar(".");
  EXPECT_EQ(DecimalChar(), ".");  // the override wins
  DUNSysSetLocalDecimalChar(nullptr);
  EXPECT_EQ(DecimalChar(), ",");
  // The other categories keep the comma locale, so this shows that LC_NUMERIC alone decides.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  EXPECT_EQ(DecimalChar(), ".");
}

TEST_F(NumberTest, CLocaleUserDot)
{
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  CheckDecimalChar(false);
  // The second pass sets '.' explicitly where the first took it from the locale. Both must read
  // alike.
  DUNSysSetLocalDecimalChar(".");
  CheckDecimalChar(false);
}

TEST_F(NumberTest, CLocaleUserCommaByOverride)
{
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  DUNSysSetLocalDecimalChar(",");
  CheckDecimalChar(true);
}

TEST_F(NumberTest, CommaLocaleUserCommaFromProcessLocale)
{
  UseCommaLocale();
  // The process locale itself would read "3.5" as 3 and write "3,5": the
  // engine must not follow it.
  double probe = 0;
  // If these two checks failed, the C functions would not be using the comma, and the checks below
  // would prove nothing about independence from the locale.
  ASSERT_EQ(std::sscanf("3.5", "%lf", &probe), 1);
  ASSERT_EQ(probe, 3.0);
  EXPECT_EQ(DecimalChar(), ",");
  CheckDecimalChar(true);
  CheckIntRows("%d");
  CheckRealRows("%lf");
  CheckRealRows("%le");
}

TEST_F(NumberTest, CommaLocaleUserCommaByOverride)
{
  UseCommaLocale();
  DUNSysSetLocalDecimalChar(",");
  CheckDecimalChar(true);
}

TEST_F(NumberTest, CommaLocaleUserDotByOverride)
{
  UseCommaLocale();
  // Here the locale and the user disagree: "3,5" must read as 3, although sscanf would give 3.5 in
  // this locale.
  DUNSysSetLocalDecimalChar(".");
  EXPECT_EQ(DecimalChar(), ".");
  CheckDecimalChar(false);
  CheckRealRows("%lg");
}

// ---- writing -------------------------------------------------------------------------

namespace
{
struct RealFmtRow { double value; const char* format; const char* expected; };
// With "%g" a precision of 0 counts as one digit, and 2.5 lies halfway, so rounding to even gives
// "2". Non-finite values drop width, sign flag and upper case, unlike printf: "%10.3f" of NaN
// gives plain "nan", and "%E" of infinity gives "inf".
const RealFmtRow kRealFmtRows[] = {
  {0.1, "%.17g", "0.10000000000000001"},
  {1e21, "%.17g", "1e+21"},
  {0.5, "%.17g", "0.5"},
  {123456789012345678.0, "%.17g", "1.2345678901234568e+17"},
  {-0.0, "%.17g", "-0"},
  {-0.0, "%g", "-0"},
  {3.0, "%.17g", "3"},
  {1234567.0, "%g", "1.23457e+06"},
  {1234567.0, "%lg", "1.23457e+06"},
  {0.0001, "%g", "0.0001"},
  {0.00001, "%g", "1e-05"},
  {100000.0, "%g", "100000"},
  {2.5, "%.0g", "2"},
  {3.14159, "%5.2f", " 3.14"},
  {3.14159, "%-8.3f|", "3.142   |"},
  {1.5, "%e", "1.500000e+00"},
  {1.5, "%le", "1.500000e+00"},
  {1.5, "%E", "1.500000E+00"},
  {1.5, "%lf", "1.500000"},
  {1.5, "%Lf", "1.500000"},
  {1.5, "%+g", "+1.5"},
  {1.5, "% g", " 1.5"},
  {1.0, "%#g", "1.00000"},
  {1.5, "%08.3f", "0001.500"},
  {1.5, "x=%g", "x=1.5"},
  {1.5, "%%%g%%", "%1.5%"},
  {1.0, "%a", "0x1p+0"},
  {1234567.891, "%'.2f", "1234567.89"},  // grouping flag: no grouping in the "C" locale
  // Non-finite: inf, -inf, nan whatever the format; literal text kept.
  {kInf, "%.17g", "inf"},
  {-kInf, "%.17g", "-inf"},
  {std::numeric_limits<double>::quiet_NaN(), "%.17g", "nan"},
  {-std::numeric_limits<double>::quiet_NaN(), "%g", "nan"},
  {kInf, "%E", "inf"},
  {kInf, "%+g", "inf"},
  {std::numeric_limits<double>::quiet_NaN(), "%10.3f", "nan"},
  {-kInf, "v=%e;", "v=-inf;"},
};

// value is a long long so that one table serves all lengths; the format decides how many bits of
// it are printed.
struct IntFmtRow { long long value; const char* format; const char* expected; };
// Short lengths keep the low bits: 70000 - 65536 gives 4464 for "%hd", 300 - 256 gives 44 for
// "%hhu", and -1 as "%u" gives 2^32 - 1.
const IntFmtRow kIntFmtRows[] = {
  {42, "%d", "42"},
  {-42, "%d", "-42"},
  {0, "%d", "0"},
  {2147483647, "%d", "2147483647"},
  {-2147483647 - 1, "%d", "-2147483648"},
  {42, "%5d", "   42"},
  {42, "%-5d|", "42   |"},
  {42, "%05d", "00042"},
  {42, "%+d", "+42"},
  {42, "%i", "42"},
  {255, "%x", "ff"},
  {255, "%#X", "0XFF"},
  {8, "%o", "10"},
  {-1, "%u", "4294967295"},
  {42, "%ld", "42"},
  {42, "%lld", "42"},
  {70000, "%hd", "4464"},
  {300, "%hhu", "44"},
  {7, "id%d", "id7"},
  {1234567, "%'d", "1234567"},
};
}  // namespace

TEST_F(NumberTest, BuildFromNumTables)
{
  // Each call starts from an empty string, so a format refused by mistake shows as an empty
  // result.
  for (const RealFmtRow& r : kRealFmtRows)
    EXPECT_EQ(S().BuildFromNum(r.value, r.format).str(), std::string(r.expected)) << r.format;
  for (const IntFmtRow& r : kIntFmtRows)
    EXPECT_EQ(DUNFormatInt(r.value, r.format), std::string(r.expected)) << r.format;
  EXPECT_EQ(S().BuildFromNum(42).str(), "42");
  // This value does not fit an int, so a detour through int would show as "-1".
  EXPECT_EQ(S().BuildFromNum(4294967295u).str(), "4294967295");
  EXPECT_EQ(S().BuildFromNum(-5L).str(), "-5");
  EXPECT_EQ(S().BuildFromNum(1234567.0, "%g").str(), "1.23457e+06");
  EXPECT_EQ(S().BuildFromNum(0.1).str(), "0.10000000000000001");  // default "%.17g"
}

TEST_F(NumberTest, BuildFromNumUnderCommaLocale)
{
  UseCommaLocale();
  // The expected texts are those of the test before, so a single ',' taken from the locale fails a
  // row.
  for (const RealFmtRow& r : kRealFmtRows)
    EXPECT_EQ(S().BuildFromNum(r.value, r.format).str(), std::string(r.expected)) << r.format;
  for (const IntFmtRow& r : kIntFmtRows)
    EXPECT_EQ(DUNFormatInt(r.value, r.format), std::string(r.expected)) << r.format;
  // The thread's locale is given back after formatting.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 2.5);
  EXPECT_STREQ(buf, "2,5");
}

TEST_F(NumberTest, BuildFromNumRefusesBadFormats)
{
  // An accepted format has exactly one conversion, and it fits the kind of number. A '*' or a "1$"
  // would make printf look for other arguments, and "%s" or "%n" would take the number for a
  // pointer. Huge widths and precisions are refused too, while the "%300d" used further down is
  // accepted.
  for (const char* f : {"%s", "%n", "%c", "%p", "", "abc", "%d %d", "%g%g", "%*d", "%.*f", "%1$d",
                        "%", "abc%", "%y", "%lc", "%Ld", "%100001d", "%.100001f", "%f", "%g", "%e"}) {
    S s("unchanged");
    s.BuildFromNum(5, f);
    EXPECT_EQ(s.str(), "unchanged") << f;
    // This form returns new text and has no old text to keep, so a refusal gives an empty string.
    EXPECT_EQ(DUNFormatInt(5, f), "") << f;
  }
  // "%%" is refused because it prints text without using the value; "%hg", "%llg" and "%zf" join
  // an integer length to a real conversion.
  for (const char* f : {"%s", "%n", "%d", "%i", "%x", "%u", "", "%g %g", "%*g", "%.*g", "%hg", "%llg",
                        "%zf", "%", "%lld", "%c", "%%"}) {
    S s("unchanged");
    s.BuildFromNum(1.5, f);
    EXPECT_EQ(s.str(), "unchanged") << f;
    EXPECT_EQ(DUNFormatReal(1.5, f), "") << f;
  }
  S s("unchanged");
  s.BuildFromNum(1.5, nullptr);
  s.BuildFromNum(1, nullptr);
  EXPECT_EQ(s.str(), "unchanged");
  std::string out = "keep";
  // The form with an output argument reports a refusal by its result and leaves out alone.
  EXPECT_FALSE(DUNFormatReal(1.0, "%d", out));
  EXPECT_EQ(out, "keep");
}

TEST_F(NumberTest, FormatMatchesCPrintf)
{
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  std::mt19937_64 rng(99);
  // Drawing the exponent spreads the values evenly over the magnitudes. Below about 2.2e-308 they
  // are subnormal, which the lower end reaches.
  std::uniform_real_distribution<double> expo(-320.0, 308.0);
  const char* formats[] = {"%.17g", "%g", "%lg", "%.0g", "%.1g", "%.3g", "%.15g", "%.40g",
                           "%e", "%.3e", "%f", "%.2f", "%10.4g", "%a"};
  for (int i = 0; i < 5000; ++i) {
    double x = std::pow(10.0, expo(rng)) * ((rng() & 1) ? -1 : 1);
    if (i % 7 == 0) x = std::round(x);
    // Multiples of 1/8 from -125000 up to just under 125000 are exact in binary, so they can lie
    // exactly halfway between two shorter decimals: 0.125 with "%.2f" must give 0.12, by rounding
    // to even.
    if (i % 11 == 0) x = static_cast<double>(static_cast<int>(rng() % 2000000) - 1000000) / 8.0;
    for (const char* f : formats) {
      // Only plain "%f" skips large values. "%.2f" still gets them, so outputs of up to 309 digits
      // before the point remain possible.
      if (std::strcmp(f, "%f") == 0 && std::fabs(x) > 1e30) continue;
      ASSERT_EQ(DUNFormatReal(x, f), CPrintfReal(f, x)) << f << " " << CPrintfReal("%.17g", x);
    }
  }
  // Long output (beyond the stack buffer).
  EXPECT_EQ(DUNFormatReal(1e300, "%.300f"), CPrintfReal("%.300f", 1e300));
  // Here the padding alone makes the text long: 299 spaces and the 7.
  EXPECT_EQ(DUNFormatInt(7, "%300d").size(), 300u);
}
