// DUNToken (tokeniser) and DUNUuid (random unique identifiers).

#include "DUNToken.h"
#include "DUNUnicodeString.h"
#include "DUNUuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using S = DUNUnicodeString;

// Reads to the end and leaves t there. An empty token means the end, which works because runs of
// separators do not produce empty tokens: "a;;b" gives two.
std::vector<std::string> AllTokens(DUNToken& t)
{
  std::vector<std::string> out;
  for (S tok = t.NextToken(); !tok.IsEmpty(); tok = t.NextToken()) {
    out.push_back(tok.str());
    // Stopping with 1001 entries matches no row of the table, so an endless tokeniser makes the
    // test fail, not hang.
    if (out.size() > 1000) break;  // never loop forever
  }
  return out;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Expects groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4 dashes make 36. A failed ASSERT
// leaves this helper but not the calling test.
void ExpectUuidText(const std::string& s)
{
  ASSERT_EQ(s.size(), 36u) << s;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(s[i], '-') << s;
    else EXPECT_TRUE(IsLowerHex(s[i])) << s;
  }
  EXPECT_EQ(s[14], '4') << s;                                   // version 4
  // Position 19 opens the fourth group. Its two top bits are fixed to 10, which leaves 8, 9, a and
  // b.
  EXPECT_NE(std::strchr("89ab", s[19]), nullptr) << s;          // RFC 4122 variant
}
}  // namespace

// ---- DUNToken ------------------------------------------------------------------------

TEST(DUNTokenTest, Table)
{
  // A null seps selects the constructor with the default separators, while an empty one means that
  // nothing separates.
  struct Row { const char* text; const char* seps; std::vector<std::string> tokens; };
  const std::vector<Row> rows = {
    {"LB 0  Y", nullptr, {"LB", "0", "Y"}},
    {"  LB 1.5 N UB 3 Y  ", nullptr, {"LB", "1.5", "N", "UB", "3", "Y"}},
    {"a\tb\nc\rd", nullptr, {"a", "b", "c", "d"}},
    {"a\vb", nullptr, {"a\vb"}},              // default separators: blank, tab, LF, CR
    {"", nullptr, {}},
    {" \t\r\n ", nullptr, {}},
    {"a;;b", ";", {"a", "b"}},
    {"a; ;b", ";", {"a", " ", "b"}},
    {";a;", ";", {"a"}},
    {"2,3", ",", {"2", "3"}},
    {"a,b;c d", ",;", {"a", "b", "c d"}},
    {"*ab**c", "*", {"ab", "c"}},
    {"ab*", "*", {"ab"}},
    {"**", "*", {}},
    {"abc", "", {"abc"}},                     // empty set: the whole text
    {"", "", {}},
    {"x·y··z", "·", {"x", "y", "z"}},         // non-ASCII separator (U+00B7)
    {"日本|語", "|本", {"日", "語"}},
    {"aé b", " ", {"aé", "b"}},
    {"é\xA9x", "\xA9", {"é", "x"}},           // a bad-byte separator splits only at the stray byte
    {"\xC3\xA9", "\xC3", {"\xC3\xA9"}},       // never inside a character
  };
  for (const Row& r : rows) {
    DUNToken t = r.seps ? DUNToken(S(r.text), S(r.seps)) : DUNToken(S(r.text));
    EXPECT_EQ(AllTokens(t), r.tokens) << "'" << r.text << "'";
    EXPECT_TRUE(t.NextToken().IsEmpty());    // stays at the end
    EXPECT_FALSE(t.HasMoreTokens());
  }
}

TEST(DUNTokenTest, GetNextTokenAndReset)
{
  DUNToken t(S("a b;c d"));
  EXPECT_TRUE(t.HasMoreTokens());
  // The separator given here counts for this call alone, so the blank stays inside "a b". The
  // semicolon is consumed, and the next calls split "c d" at the default separators.
  EXPECT_EQ(t.GetNextToken(S(";")).str(), "a b");
  EXPECT_EQ(t.NextToken().str(), "c");
  EXPECT_EQ(t.NextToken().str(), "d");
  EXPECT_TRUE(t.NextToken().IsEmpty());
  t.Reset();
  EXPECT_EQ(t.NextToken().str(), "a");
  EXPECT_EQ(DUNToken::DefaultSeparators().str(), " \t\n\r");
}

// ---- DUNUuid -------------------------------------------------------------------------

TEST(DUNUuidTest, FormatAndUniqueness)
{
  const DUNUuid a;
  const DUNUuid b;
  EXPECT_NE(a, b);
  EXPECT_NE(a.ToString().str(), b.ToString().str());
  ExpectUuidText(a.ToString().str());
  ExpectUuidText(b.ToString().str());

  char buf[40];
  std::memset(buf, 'X', sizeof buf);
  // 37 leaves room for the terminator, which the returned 36 does not include.
  EXPECT_EQ(a.UUID_to_chaine(buf, 37), 36);
  EXPECT_EQ(buf[36], '\0');
  EXPECT_EQ(std::string(buf), a.ToString().str());

  // Refilled before each call so that a byte still holding X shows it was not written.
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(a.UUID_to_chaine(buf, 36), 36);          // exactly 36: no terminator
  EXPECT_EQ(buf[36], 'X');
  EXPECT_EQ(std::string(buf, 36), a.ToString().str());

  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(a.UUID_to_chaine(buf, 10), 0);           // too small: empty text
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], 'X');
  EXPECT_EQ(a.UUID_to_chaine(nullptr, 40), 0);
  EXPECT_EQ(a.UUID_to_chaine(buf, 0), 0);

  std::set<std::string> seen;
  for (int i = 0; i < 20000; ++i) {
    const std::string s = DUNUuid().ToString().str();
    // The format is checked on every thousandth text, 20 in all; uniqueness is checked on the
    // whole 20000.
    if (i % 1000 == 0) ExpectUuidText(s);
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 20000u);
}

TEST(DUNUuidTest, ThreadsAndForkDoNotRepeat)
{
  // Sized in advance with one slot for each thread, so the threads write without a lock and
  // nothing is reallocated under them.
  std::vector<std::string> fromThreads(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&fromThreads, i] { fromThreads[i] = DUNUuid().ToString().str(); });
  for (auto& t : threads) t.join();
  std::set<std::string> all(fromThreads.begin(), fromThreads.end());
  EXPECT_EQ(all.size(), 8u);

  (void)DUNUuid();  // the parent's engine is seeded before the fork
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The child gets a copy of the already seeded engine. Unless it is seeded anew, parent and child
  // would go on to produce the same identifier.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char buf[37];
    DUNUuid().UUID_to_chaine(buf, sizeof buf);
    const ssize_t w = write(fds[1], buf, 36);
    // Leaves at once, so the child neither runs the parent's exit handlers nor goes on with the
    // remaining tests.
    _exit(w == 36 ? 0 : 1);
  }
  // The parent's copy of the write end has to be closed, or the loop below would wait forever if
  // the child ended without writing.
  close(fds[1]);
  const std::string parent = DUNUuid().ToString().str();
  char child[36];
  ssize_t got = 0;
  // A pipe may deliver fewer bytes than asked for, so reading goes on until 36 have arrived, or
  // stops at end of data or an error.
  while (got < 36) {
    const ssize_t r = read(fds[0], child + got, static_cast<size_t>(36 - got));
    if (r <= 0) break;
    got += r;
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(got, 36);
  EXPECT_NE(std::string(child, 36), parent);
  ExpectUuidText(std::string(child, 36));
}
