// DUNUnicodeString and DUNUnicodeChar: characters not bytes, the one case
// mapping, Strip, searches, SubString clipping, ReplaceAll, invalid UTF-8.

#include "DUNUnicodeChar.h"
#include "DUNUnicodeString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
using S = DUNUnicodeString;

// Recomputes from the raw bytes what IsAscii reports, so a test can catch an answer that went
// stale after the string was changed in place. An empty string counts as ASCII.
bool AllBytesAscii(const S& s)
{
  // The loop variable must be unsigned: where plain char is signed, bytes from 0x80 up are
  // negative and would never reach the 0x80 limit.
  for (unsigned char c : s.str())
    if (c >= 0x80) return false;
  return true;
}
}  // namespace

// ---- DUNUnicodeChar ----------------------------------------------------------------

TEST(DUNUnicodeCharTest, Classification)
{
  for (char32_t c = U'0'; c <= U'9'; ++c) EXPECT_TRUE(DUNUnicodeChar::IsDigit(c));
  EXPECT_FALSE(DUNUnicodeChar::IsDigit(U'a'));
  // '/' (0x2F) and ':' (0x3A) sit directly on either side of '0' to '9', so they catch a range
  // that is off by one.
  EXPECT_FALSE(DUNUnicodeChar::IsDigit(U'/'));
  EXPECT_FALSE(DUNUnicodeChar::IsDigit(U':'));
  EXPECT_FALSE(DUNUnicodeChar::IsDigit(0x0660));  // ARABIC-INDIC DIGIT ZERO: ASCII digits only

  for (char32_t c : {U'a', U'z', U'A', U'Z', U'é', U'Ä', U'ÿ', U'ß', U'À', U'þ', U'ª', U'µ', U'º'})
    EXPECT_TRUE(DUNUnicodeChar::IsAlpha(c)) << static_cast<unsigned>(c);
  // '@', '[', '`' and '{' border the two ASCII letter ranges. × (0xD7) and ÷ (0xF7) lie among the
  // accented letters, so a plain range test from 0xC0 to 0xFF would wrongly accept them. Ā (0x100)
  // is the first value past Latin-1.
  for (char32_t c : {U'0', U' ', U'_', U'@', U'[', U'`', U'{', U'×', U'÷', char32_t(0xA0), U'Ā', U'日'})
    EXPECT_FALSE(DUNUnicodeChar::IsAlpha(c)) << static_cast<unsigned>(c);

  for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r'}) EXPECT_TRUE(DUNUnicodeChar::IsSpace(c));
  // The no-break space 0xA0 is not a space here although it is in Latin-1, and 0x1F is the value
  // just below the blank.
  for (char32_t c : {U'a', U'\0', char32_t(0xA0), char32_t(0x1F)}) EXPECT_FALSE(DUNUnicodeChar::IsSpace(c));
}

// Upper and lower case lie 0x20 apart in both ranges, so each exception below is a value that a
// bare offset would damage: × (0xD7) plus 0x20 would become ÷ (0xF7), and '@' (0x40) would become
// '`' (0x60).
TEST(DUNUnicodeCharTest, CaseMappingIsAsciiAndLatin1Only)
{
  EXPECT_EQ(DUNUnicodeChar::ToLower(U'A'), U'a');
  EXPECT_EQ(DUNUnicodeChar::ToUpper(U'z'), U'Z');
  EXPECT_EQ(DUNUnicodeChar::ToLower(U'Ä'), U'ä');
  EXPECT_EQ(DUNUnicodeChar::ToUpper(U'ä'), U'Ä');
  EXPECT_EQ(DUNUnicodeChar::ToLower(U'Þ'), U'þ');
  EXPECT_EQ(DUNUnicodeChar::ToLower(U'×'), U'×');  // U+00D7 has no pair
  EXPECT_EQ(DUNUnicodeChar::ToUpper(U'÷'), U'÷');  // U+00F7 has no pair
  // ß and ÿ have no capital within Latin-1, so they stay. Subtracting 0x20 from ÿ (0xFF) would
  // give 0xDF, which is ß.
  EXPECT_EQ(DUNUnicodeChar::ToUpper(U'ß'), U'ß');
  EXPECT_EQ(DUNUnicodeChar::ToUpper(U'ÿ'), U'ÿ');
  EXPECT_EQ(DUNUnicodeChar::ToLower(U'Ā'), U'Ā');  // outside Latin-1
  EXPECT_EQ(DUNUnicodeChar::ToLower(U'@'), U'@');
  EXPECT_EQ(DUNUnicodeChar::ToLower(U'['), U'[');
}

TEST(DUNUnicodeCharTest, DecodeEncodeRoundTrip)
{
  // Four bytes hold the longest UTF-8 sequence but leave no room for a terminator, so the returned
  // length is what marks the end.
  char buf[4] = {};
  // The numeric values stand on both sides of each change in encoded length: 0x7F/0x80,
  // 0x7FF/0x800 and 0xFFFF/0x10000, with 0x10FFFF as the top of the range.
  for (char32_t c : {U'a', U'é', U'€', U'日', U'😀', char32_t(0x10FFFF), char32_t(0x7F), char32_t(0x80),
                     char32_t(0x7FF), char32_t(0x800), char32_t(0xFFFF), char32_t(0x10000)}) {
    const int n = DUNUnicodeChar::EncodeUtf8(c, buf);
    // Stops here on failure, so that the decoder is not handed an empty range.
    ASSERT_GT(n, 0);
    char32_t d = 0;
    EXPECT_EQ(DUNUnicodeChar::DecodeUtf8(buf, buf + n, &d), n);
    EXPECT_EQ(d, c);
  }
  // 0 means nothing can be encoded, as for an ordinary surrogate or a value above U+10FFFF. Values
  // that stand for bad bytes are the exception: 0xDC00 plus the byte, so 0xDCC3 becomes 0xC3.
  EXPECT_EQ(DUNUnicodeChar::EncodeUtf8(0xD800, buf), 0);
  EXPECT_EQ(DUNUnicodeChar::EncodeUtf8(0x110000, buf), 0);
  EXPECT_EQ(DUNUnicodeChar::EncodeUtf8(0xDCC3, buf), 1);  // bad-byte value gives its byte back
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 0xC3u);
}

// ---- lengths and positions -----------------------------------------------------------

TEST(DUNUnicodeStringTest, LengthsCountCharacters)
{
  struct Row { const char* text; int chars; int bytes; };
  // A literal such as "a\x80" "b" is split because a hex escape takes in every hex digit after it,
  // so \x80b would be read as one escape.
  const Row rows[] = {
    {"", 0, 0},
    {"abc", 3, 3},
    {"héllo", 5, 6},
    {"日本語", 3, 9},
    {"a😀b", 3, 6},
    {"ÄBC", 3, 4},
    // Invalid UTF-8: each bad byte is one character.
    {"\xff", 1, 1},
    {"a\x80" "b", 3, 3},
    {"\xC3", 1, 1},                 // truncated 2-byte sequence
    {"\xE2\x82", 2, 2},             // truncated 3-byte sequence
    {"\xE2\x82x", 3, 3},
    {"\xC0\xAF", 2, 2},             // overlong "/"
    {"\xE0\x80\xAF", 3, 3},         // overlong
    {"\xED\xA0\x80", 3, 3},         // encoded surrogate
    {"\xF4\x90\x80\x80", 4, 4},     // above U+10FFFF
    {"\xF0\x9F\x98", 3, 3},         // truncated 4-byte sequence
    {"\xC3\xA9\xA9", 2, 3},         // é then a stray continuation byte
  };
  for (const Row& r : rows) {
    const S s(r.text);
    EXPECT_EQ(s.GetLengthInChar(), r.chars) << r.text;
    EXPECT_EQ(s.GetLengthInByte(), r.bytes) << r.text;
  }
  EXPECT_EQ(S(static_cast<const char*>(nullptr)).GetLengthInChar(), 0);
  // The explicit length keeps the embedded NUL as a character; read as a C string, this text would
  // end after "ab".
  EXPECT_EQ(S("ab\0cd", 5).GetLengthInChar(), 5);
}

TEST(DUNUnicodeStringTest, CharAt)
{
  // The characters take 1, 2, 3 and 4 bytes, so character 3 starts at byte 6 and a byte index
  // would give a wrong result from position 2 on.
  const S s("hé日😀");
  EXPECT_EQ(s.CharAt(0), U'h');
  EXPECT_EQ(s.CharAt(1), U'é');
  EXPECT_EQ(s.CharAt(2), U'日');
  EXPECT_EQ(s.CharAt(3), U'😀');
  // A position at or past the end, or below zero, gives 0 and is not an error.
  EXPECT_EQ(s.CharAt(4), 0u);
  EXPECT_EQ(s.CharAt(-1), 0u);
  EXPECT_EQ(S("abc").CharAt(2), U'c');
  EXPECT_EQ(S("abc").CharAt(3), 0u);
  EXPECT_EQ(S("").CharAt(0), 0u);
  const S bad("a\x80" "b");
  // The bad byte reads as 0xDC00 + 0x80 = 0xDC80, a value that no valid UTF-8 text decodes to.
  EXPECT_EQ(bad.CharAt(1), char32_t(0xDC80));
  EXPECT_EQ(bad.CharAt(2), U'b');
}

TEST(DUNUnicodeStringTest, SubStringClips)
{
  struct Row { const char* text; int start; int length; const char* expected; };
  // The result is the part of [start, start + length) that lies inside the text: start 7 and
  // length 10 on the 11 characters of "héllo wörld" is [7, 17), cut to [7, 11), "örld". INT_MAX +
  // INT_MAX does not fit in an int, so the end can't be computed by plain int addition.
  const Row rows[] = {
    {"abcdef", 0, 3, "abc"},
    {"abcdef", 2, 2, "cd"},
    {"abcdef", 4, 10, "ef"},
    {"abcdef", 6, 1, ""},
    {"abcdef", 10, 2, ""},
    {"abcdef", -2, 4, "ab"},   // intersection of [-2, 2) with the text
    {"abcdef", -5, 2, ""},
    {"abcdef", 2, -1, ""},
    {"abcdef", 2, 0, ""},
    {"abcdef", INT_MAX, INT_MAX, ""},
    {"abcdef", 0, INT_MAX, "abcdef"},
    {"abcdef", -1, INT_MAX, "abcdef"},
    {"abcdef", INT_MIN, INT_MAX, ""},
    {"", 0, 1, ""},
    {"héllo wörld", 1, 3, "éll"},
    {"héllo wörld", 7, 10, "örld"},
    {"héllo wörld", -1, 3, "hé"},
    {"日本語", 2, 1, "語"},
    {"日本語", 3, 1, ""},
    {"a😀b", 1, 1, "😀"},
    {"\xE2\x82x", 1, 2, "\x82x"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(S(r.text).SubString(r.start, r.length).str(), std::string(r.expected))
      << r.text << " " << r.start << " " << r.length;
  }
}

// ---- case ----------------------------------------------------------------------------

TEST(DUNUnicodeStringTest, CompareTwoOneZero)
{
  // Compare is not an ordering: 2 means identical, 1 means equal once case is mapped, 0 means
  // different. "aBc" and "AbC" both map to "abc" and give 1. Use SortCompare for order.
  struct Row { const char* a; const char* b; int expected; };
  const Row rows[] = {
    {"abc", "abc", 2},
    {"", "", 2},
    {"abc", "ABC", 1},
    {"aBc", "AbC", 1},
    {"abc", "abd", 0},
    {"abc", "abcd", 0},
    {"abc", "", 0},
    {"ÄBC", "äbc", 1},
    {"ÄBC", "ÄBC", 2},
    {"Émile Zola", "éMILE zOLA", 1},
    {"ÀÉÎÕÜÞ", "àéîõüþ", 1},
    {"×", "÷", 0},        // no case pair
    {"ß", "SS", 0},
    {"ÿ", "Ÿ", 0},        // U+0178 is outside Latin-1
    {"Ā", "ā", 0},        // outside the mapping
    {"é", "e", 0},
    {"@", "`", 0},        // 0x40 / 0x60 are not letters
    {"[", "{", 0},
    {"a\x80", "A\x80", 1},
    {"\x80", "\x81", 0},
    {"\xC3", "\xC3", 2},
    {"日本", "日本", 2},
    {"idA-1", "IDa-1", 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(S(r.a).Compare(S(r.b)), r.expected) << r.a << " / " << r.b;
    // The result must not depend on which string is the receiver.
    EXPECT_EQ(S(r.b).Compare(S(r.a)), r.expected) << r.b << " / " << r.a;
  }
}

TEST(DUNUnicodeStringTest, ToLowerToUpperShareTheMapping)
{
  S a("ÄBC xyz ß × ÿ Ā 日");
  a.ToLower();
  EXPECT_EQ(a.str(), "äbc xyz ß × ÿ Ā 日");
  a.ToUpper();
  EXPECT_EQ(a.str(), "ÄBC XYZ ß × ÿ Ā 日");
  S b("Hello World");
  b.ToUpper();
  EXPECT_EQ(b.str(), "HELLO WORLD");
  EXPECT_TRUE(b.IsAscii());
  b.ToLower();
  EXPECT_EQ(b.str(), "hello world");
  // Invalid bytes are kept as they are.
  S c("A\xC3" "B\x80\xC3\xA9");
  // The first C3 is followed by 'B', not by a continuation byte, so it is a bad byte and stays,
  // while the last two bytes form é.
  c.ToLower();
  EXPECT_EQ(c.str(), "a\xC3" "b\x80\xC3\xA9");
  c.ToUpper();
  // é (U+00E9) becomes É (U+00C9), which is C3 89 in UTF-8, so only the second byte changes.
  EXPECT_EQ(c.str(), "A\xC3" "B\x80\xC3\x89");
  // Compare agrees with ToLower on every Latin-1 letter.
  for (char32_t ch = 0xC0; ch <= 0xFF; ++ch) {
    char buf[4] = {};
    const int n = DUNUnicodeChar::EncodeUtf8(ch, buf);
    S orig(buf, static_cast<size_t>(n));
    // ToLower and ToUpper change the string in place, so copies keep the original for comparison.
    S low(orig);
    low.ToLower();
    S up(orig);
    up.ToUpper();
    // At least 1 rather than exactly 1, because a character that the mapping leaves alone compares
    // as identical: À against à gives 1, × against × gives 2.
    EXPECT_GE(orig.Compare(low), 1) << static_cast<unsigned>(ch);
    EXPECT_GE(orig.Compare(up), 1) << static_cast<unsigned>(ch);
    EXPECT_EQ(low.CharAt(0), DUNUnicodeChar::ToLower(ch));
    EXPECT_EQ(up.CharAt(0), DUNUnicodeChar::ToUpper(ch));
  }
}

TEST(DUNUnicodeStringTest, SortCompareByCodePoint)
{
  struct Row { const char* a; const char* b; int sign; };
  // Order is by code point without case folding, so "Z" (0x5A) comes before "a" (0x61), and a
  // prefix comes before the longer text. "z" before "é" also fails if bytes are compared as
  // signed, since the lead byte 0xC3 would then be negative.
  const Row rows[] = {
    {"a", "b", -1},   {"b", "a", 1},      {"abc", "abc", 0}, {"ab", "abc", -1},
    {"Z", "a", -1},   {"z", "é", -1},     {"é", "日", -1},    {"日", "😀", -1},
    {"", "a", -1},    {"\x7F", "\xC2\x80", -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(S(r.a).SortCompare(S(r.b)), r.sign) << r.a << " / " << r.b;
    // operator< must agree with SortCompare, or sorted containers and explicit comparisons would
    // disagree.
    EXPECT_EQ(S(r.a) < S(r.b), r.sign < 0);
  }
}

// ---- Strip ---------------------------------------------------------------------------

TEST(DUNUnicodeStringTest, StripModes)
{
  struct Row { const char* text; int mode; char32_t c; const char* expected; };
  // Mode 1 strips the front, 2 the back, 3 both; 4 strips a fixed set of blanks from both ends,
  // and other modes leave the text alone. Stripping stops at the first character that doesn't
  // match, so in mode 4 a leading \v also protects the blank behind it.
  const Row rows[] = {
    {"  ab  ", 1, U' ', "ab  "},
    {"  ab  ", 2, U' ', "  ab"},
    {"  ab  ", 3, U' ', "ab"},
    {"  ab  ", 4, U' ', "ab"},
    {"  ab  ", 0, U' ', "  ab  "},
    {"  ab  ", 5, U' ', "  ab  "},
    {"  ab  ", -1, U' ', "  ab  "},
    {"  a b  ", 3, U' ', "a b"},
    {" \t\n\r ab \r\n\t ", 4, U' ', "ab"},
    {" \t\n\r ab \r\n\t ", 3, U' ', "\t\n\r ab \r\n\t"},
    {"\v ab \f", 4, U' ', "\v ab \f"},   // mode 4: blank, tab, LF, CR only
    {"\tab\t", 3, U' ', "\tab\t"},
    {"\tab\t", 3, U'\t', "ab"},
    {"xxabxx", 1, U'x', "abxx"},
    {"xxabxx", 2, U'x', "xxab"},
    {"xxabxx", 3, U'x', "ab"},
    {"    ", 3, U' ', ""},
    {"    ", 1, U' ', ""},
    {"    ", 2, U' ', ""},
    {" \t ", 4, U' ', ""},
    {"", 3, U' ', ""},
    {"", 4, U' ', ""},
    {"  é  ", 3, U' ', "é"},
    {"ééaéé", 1, U'é', "aéé"},
    {"ééaéé", 2, U'é', "ééa"},
    {"ééaéé", 3, U'é', "a"},
    {"éé", 3, U'é', ""},
    {"日x日", 3, U'日', "x"},
    {"\xC3\xA9", 3, char32_t(0xDCC3), "\xC3\xA9"},  // a bad-byte value never strips part of é
    {"\xC3x\xC3", 3, char32_t(0xDCC3), "x"},
  };
  for (const Row& r : rows) {
    S s(r.text);
    s.Strip(r.mode, r.c);
    EXPECT_EQ(s.str(), std::string(r.expected)) << "'" << r.text << "' mode " << r.mode;
    // Stripping can turn a non-ASCII text into an ASCII one: "ééaéé" in mode 3 becomes "a", and
    // IsAscii must follow.
    EXPECT_EQ(s.IsAscii(), AllBytesAscii(s));
  }
  S d("  ab  ");
  d.Strip();  // default: mode 3, blank
  EXPECT_EQ(d.str(), "ab");
}

// ---- searches ------------------------------------------------------------------------

TEST(DUNUnicodeStringTest, SearchSubStringTable)
{
  struct Row { const char* text; const char* what; int from; int mode; int expected; };
  // Mode 0 searches forward, mode 1 backward. "bc" starts at 1 and 4 in "abcabc", so backward from
  // 3 passes over 4 and gives 1. A byte search for A9 in C3 A9 A9 would hit the second half of é;
  // matching whole characters finds the stray byte, which is character 1.
  const Row rows[] = {
    // forward
    {"abcabc", "bc", 0, 0, 1},
    {"abcabc", "bc", 1, 0, 1},
    {"abcabc", "bc", 2, 0, 4},
    {"abcabc", "bc", 5, 0, -1},
    {"abcabc", "bc", -3, 0, 1},
    {"abcabc", "bc", 100, 0, -1},
    {"abcabc", "x", 0, 0, -1},
    {"abcabc", "abc", 3, 0, 3},
    {"abcabc", "abcabcd", 0, 0, -1},
    {"", "a", 0, 0, -1},
    // empty needle, forward: `from` clamped to [0, length]
    {"abcabc", "", 2, 0, 2},
    {"abcabc", "", 10, 0, 6},
    {"abcabc", "", -1, 0, 0},
    {"", "", 0, 0, 0},
    // backward: the match starts at or before `from`; -1 = the end
    {"abcabc", "bc", -1, 1, 4},
    {"abcabc", "bc", 4, 1, 4},
    {"abcabc", "bc", 3, 1, 1},
    {"abcabc", "bc", 1, 1, 1},
    {"abcabc", "bc", 0, 1, -1},
    {"abcabc", "abc", 0, 1, 0},
    {"abcabc", "abc", 5, 1, 3},
    {"abcabc", "bc", 100, 1, 4},
    {"abcabc", "bc", -7, 1, 4},
    {"abcabc", "x", -1, 1, -1},
    // empty needle, backward
    {"abcabc", "", -1, 1, 6},
    {"abcabc", "", 2, 1, 2},
    {"abcabc", "", 100, 1, 6},
    // unknown mode
    {"abcabc", "bc", 0, 2, -1},
    {"abcabc", "bc", 0, -1, -1},
    // multibyte: positions in characters
    {"héllo héllo", "llo", 0, 0, 2},
    {"héllo héllo", "llo", 3, 0, 8},
    {"héllo héllo", "llo", -1, 1, 8},
    {"héllo héllo", "llo", 7, 1, 2},
    {"héllo héllo", "é", 0, 0, 1},
    {"héllo héllo", "é", 2, 0, 7},
    {"héllo héllo", "é", -1, 1, 7},
    {"héllo héllo", "é", 6, 1, 1},
    {"日本語日本語", "本", 2, 0, 4},
    {"日本語日本語", "本", -1, 1, 4},
    {"日本語日本語", "", 10, 0, 6},
    {"日本語日本語", "", -1, 1, 6},
    {"a😀b😀", "😀b", 0, 0, 1},
    // whole characters only
    {"\xC3\xA9", "\xA9", 0, 0, -1},
    {"\xC3\xA9", "\xC3", 0, 0, -1},
    {"\xC3\xA9", "\xA9", -1, 1, -1},
    {"x\xC3x\xC3\xA9", "\xC3", 0, 0, 1},
    {"x\xC3x\xC3\xA9", "\xC3", -1, 1, 1},
    {"é\xA9", "\xA9", 0, 0, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(S(r.text).SearchSubString(S(r.what), r.from, r.mode), r.expected)
      << "'" << r.text << "' '" << r.what << "' from " << r.from << " mode " << r.mode;
  }
}

TEST(DUNUnicodeStringTest, SearchSubStringNoCase)
{
  const S s("Hello WÖRLD, hello wörld");
  EXPECT_EQ(s.SearchSubStringNoCase(S("wörld")), 6);
  // The first match starts at 6, so starting at 7 must skip it and reach 19.
  EXPECT_EQ(s.SearchSubStringNoCase(S("WÖRLD"), 7), 19);
  EXPECT_EQ(s.SearchSubStringNoCase(S("L"), -1, 1), 22);
  EXPECT_EQ(s.SearchSubStringNoCase(S("HELLO"), -1, 1), 13);
  EXPECT_EQ(s.SearchSubStringNoCase(S("xyz")), -1);
  EXPECT_EQ(s.SearchSubString(S("wörld")), 19);  // case-sensitive differs
  EXPECT_EQ(S("ÄBC").SearchSubStringNoCase(S("äb")), 0);
}

TEST(DUNUnicodeStringTest, ReplaceAll)
{
  struct Row { const char* text; const char* what; const char* with; const char* expected; int count; };
  // Matches don't overlap, and the search resumes behind each one: in "aaa" the pair at 0 becomes
  // "b" and a single "a" is left, giving "ba" and a count of 1. An empty needle changes nothing
  // and counts 0.
  const Row rows[] = {
    {"a-b-c", "-", "_", "a_b_c", 2},
    {"aaa", "aa", "b", "ba", 1},
    {"aaaa", "a", "bb", "bbbbbbbb", 4},
    {"abc", "", "x", "abc", 0},
    {"abc", "x", "y", "abc", 0},
    {"a-b", "-", "", "ab", 1},
    {"", "a", "b", "", 0},
    {"héllo", "é", "e", "hello", 1},
    {"abc", "b", "é", "aéc", 1},
    {"日本日本", "本", "-", "日-日-", 2},
    {"\xC3\xA9\xA9", "\xA9", "x", "\xC3\xA9x", 1},  // only the stray byte
    {"Workflow-1-2", "-", "_", "Workflow_1_2", 2},
  };
  for (const Row& r : rows) {
    S s(r.text);
    EXPECT_EQ(s.ReplaceAll(S(r.what), S(r.with)), r.count) << r.text;
    EXPECT_EQ(s.str(), std::string(r.expected)) << r.text;
    // A replacement can change this either way: "héllo" to "hello" becomes ASCII, "abc" to "aéc"
    // stops being so.
    EXPECT_EQ(s.IsAscii(), AllBytesAscii(s)) << r.text;
  }
}

// ---- building, hashing ----------------------------------------------------------------

TEST(DUNUnicodeStringTest, AppendAndConcatenate)
{
  S a("hé");
  a.Append("llo");
  EXPECT_EQ(a.str(), "héllo");
  EXPECT_EQ(a.GetLengthInChar(), 5);
  EXPECT_FALSE(a.IsAscii());
  S b("ab");
  b += S("cd");
  // Appending a null pointer adds nothing; assigning one, further down, empties the string.
  b += static_cast<const char*>(nullptr);
  EXPECT_EQ(b.str(), "abcd");
  EXPECT_TRUE(b.IsAscii());
  // Source and destination are the same object here, so growing the buffer must not invalidate the
  // text being copied.
  b.Append(b);
  EXPECT_EQ(b.str(), "abcdabcd");
  EXPECT_EQ((S("x") + S("日")).GetLengthInChar(), 2);
  EXPECT_EQ((S("x") + "y").str(), "xy");
  EXPECT_EQ(("é" + S("y")).GetLengthInChar(), 2);
  S c;
  c = "日本";
  EXPECT_EQ(c.GetLengthInChar(), 2);
  c = static_cast<const char*>(nullptr);
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_TRUE(S("x") == "x");
  EXPECT_TRUE(S() == static_cast<const char*>(nullptr));
}

TEST(DUNUnicodeStringTest, HashKey)
{
  EXPECT_EQ(S("abc").ComputeHashKey(), S("abc").ComputeHashKey());
  EXPECT_NE(S("abc").ComputeHashKey(), S("abd").ComputeHashKey());
  // The length argument keeps the NUL in the second string, so the hash must cover the full length
  // and not stop at a NUL.
  EXPECT_NE(S("a").ComputeHashKey(), S(std::string("a\0", 2)).ComputeHashKey());
  // Typical ids that differ in one place spread well.
  std::unordered_set<unsigned> hashes;
  for (int i = 0; i < 20000; ++i) {
    const S id("Workflow_" + std::to_string(i) + "_0000-1111-2222");
    hashes.insert(id.ComputeHashKey());
  }
  // Allows up to ten collisions. The ids are fixed, so the count does not vary between runs of the
  // same build.
  EXPECT_GE(hashes.size(), 19990u);
  // Hash containers use the functor, so it must give the same value as the method.
  EXPECT_EQ(DUNUnicodeStringHash{}(S("x")), S("x").ComputeHashKey());
}

TEST(DUNUnicodeStringTest, AsciiPositionsAreNotQuadratic)
{
  std::string big(400000, 'a');
  // The needle starts at 400000, behind all the start positions used below (399000 to 399999), so
  // each search succeeds after at most 1000 steps if it can jump straight to its start.
  big += "needle";
  const S s(big);
  const auto t0 = std::chrono::steady_clock::now();
  // Summing and then checking the results keeps the loops from being optimised away.
  unsigned long sum = 0;
  for (int i = 0; i < s.GetLengthInChar(); ++i) sum += s.CharAt(i);
  for (int i = 0; i < 1000; ++i) sum += static_cast<unsigned long>(s.SearchSubString(S("needle"), 399000 + i));
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GT(sum, 0u);
  EXPECT_LT(secs, 2.0);  // quadratic would be ~1e11 steps
}

// Random bytes, valid and invalid UTF-8 mixed: nothing crashes or reads out of
// bounds (run under the sanitize preset), and the character view is coherent.
TEST(DUNUnicodeStringTest, RandomBytesStayCoherent)
{
  // The seed is fixed and the generator's sequence is set by the standard, so a failing iteration
  // number can be reproduced.
  std::mt19937 rng(12345);
  // Short rows are padded with zeros, so the real sizes come from lens, which must keep the same
  // order and count, as must the 10 in the draw below. Neighbouring pieces can join up: C3
  // followed by 80 reads as a valid À.
  const unsigned char pieces[][4] = {{'a'}, {' '}, {0xC3, 0xA9}, {0xE6, 0x97, 0xA5}, {0xF0, 0x9F, 0x98, 0x80},
                                     {0x80}, {0xC3}, {0xE2, 0x82}, {0xFF}, {0xED, 0xA0, 0x80}};
  const int lens[] = {1, 1, 2, 3, 4, 1, 1, 2, 1, 3};
  for (int iter = 0; iter < 2000; ++iter) {
    std::string bytes;
    const int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) {
      const int p = static_cast<int>(rng() % 10);
      bytes.append(reinterpret_cast<const char*>(pieces[p]), static_cast<size_t>(lens[p]));
    }
    const S s(bytes);
    ASSERT_EQ(s.IsAscii(), AllBytesAscii(s));
    const int len = s.GetLengthInChar();
    std::string rebuilt;
    for (int i = 0; i < len; ++i) {
      const S one = s.SubString(i, 1);
      ASSERT_EQ(one.GetLengthInChar(), 1) << iter;
      char buf[4] = {};
      const int k = DUNUnicodeChar::EncodeUtf8(s.CharAt(i), buf);
      // The character value and the one-character substring must describe the same bytes. This
      // holds for bad bytes too, since their values encode back to the single byte.
      ASSERT_EQ(one.str(), std::string(buf, static_cast<size_t>(k)));
      rebuilt += one.str();
      // The character at i is found at i, forward and backward.
      ASSERT_EQ(s.SearchSubString(one, i), i) << iter;
      ASSERT_EQ(s.SearchSubString(one, i, 1), i) << iter;
    }
    // The one-character pieces must cover the text with no gap or overlap, even where it is
    // invalid.
    ASSERT_EQ(rebuilt, bytes);
    ASSERT_EQ(s.CharAt(len), 0u);
    S t(s);
    t.ToUpper();
    // A text with no letter to change compares as 2, one with changed letters as 1.
    ASSERT_GE(t.Compare(s), 1);
    ASSERT_EQ(t.GetLengthInChar(), len);
    t.Strip(3, U'a');
    t.Strip(4);
    // Only lone C3 bytes are replaced; the C3 that begins a valid É stays, so the text may still
    // be non-ASCII afterwards.
    t.ReplaceAll(S("\xC3"), S("x"));
    ASSERT_EQ(t.IsAscii(), AllBytesAscii(t));
  }
}
