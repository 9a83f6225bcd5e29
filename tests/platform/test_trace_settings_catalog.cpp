// Trace objects, setting repositories, message and resource catalogues, fatal error.

#include "doubles/VORTestEnv.h"
#include "doubles/VORTestFiles.h"
#include "DUNCatalog.h"
#include "DUNEnv.h"
#include "DUNFatalError.h"
#include "DUNSettings.h"
#include "DUNTrace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using ScopedEnv = VORTestScopedEnv;

// A temporary folder whose entries are named by text paths.
class TempFolder : public VORTestTempDir
{
public:
  TempFolder() : VORTestTempDir("duncat") {}
  const fs::path& Path() const { return path(); }
  // Returns text, not a path, so that results can be joined with ":" into search paths or passed
  // on by c_str().
  std::string operator/(const std::string& name) const { return (path() / name).string(); }
};

// Creates missing parent folders first. Binary mode keeps line ends such as \r\n exactly as the
// test wrote them.
void WriteFile(const std::string& path, const std::string& content)
{
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A file that cannot be opened gives an empty list, and a last line without a line end is still
// returned.
std::vector<std::string> ReadLines(const std::string& path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}
}

// --- Trace -------------------------------------------------------------------

TEST(Trace, InactiveTraceWritesNothing)
{
  TempFolder tmp;
  std::string file = tmp / "trace.log";
  // The third argument switches the trace on or off. With 0 the file must not be created either,
  // not even for the title line.
  DUNTrace trace("T", "Title", 0, file.c_str(), 80);
  EXPECT_FALSE(trace.IsActive());
  trace.TraPutLN("line");
  trace.TraPutLN(DUNUnicodeString("line"));
  EXPECT_FALSE(fs::exists(file)) << "not even opened";

  DUNTrace silent;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  silent.TraPutLN("line");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Trace, FileOutputAppendsNamedLinesCutAtLineLength)
{
  TempFolder tmp;
  std::string file = tmp / "trace.log";
  {
    // The limit of 5 applies to the text of each line, not to the name in front of it, and the
    // title line is not cut: "CMM Trace" is longer and appears whole.
    DUNTrace trace("VORWflCMMTrace", "CMM Trace", 1, file.c_str(), 5);
    trace.TraPutLN("short");
    trace.TraPutLN("longer than five");
    // Counted in characters, not bytes: five of the six remain, which is 10 bytes. Cutting after 5
    // bytes would split the third character.
    trace.TraPutLN("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");  // six two-byte characters
    // A null text still writes a line, holding just the name. With the title that makes the 5
    // lines expected next.
    trace.TraPutLN(static_cast<const char*>(nullptr));
    // Lines are on disk before the trace goes away.
    EXPECT_EQ(ReadLines(file).size(), 5u);
  }
  std::vector<std::string> expected = {
    "VORWflCMMTrace: CMM Trace",
    "VORWflCMMTrace: short",
    "VORWflCMMTrace: longe",
    "VORWflCMMTrace: \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
    "VORWflCMMTrace: ",
  };
  EXPECT_EQ(ReadLines(file), expected);

  // A limit of 0 means that lines are not cut. The new trace adds its title and one line to the 5
  // already there, hence 7.
  DUNTrace again("Second", "Again", 1, file.c_str(), 0);
  again.TraPutLN("appended");
  EXPECT_EQ(ReadLines(file).size(), 7u) << "an existing file is appended to";
}

TEST(Trace, StandardStreamsByName)
{
  // Just "STDOUT" selects standard output. A null or empty name and one that looks like a web
  // address end up on standard error.
  struct Case
  {
    const char* output;
    bool toStdout;
  } cases[] = {{"STDOUT", true}, {"STDERR", false}, {nullptr, false}, {"", false},
               {"http://host/trace", false}};
  for (const auto& c : cases)
  {
    // Capturing starts before the trace is built, because the title line belongs to the expected
    // output. The inner block ends the trace before the captured text is read.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      DUNTrace trace("N", "T", 1, c.output, 1024);
      trace.TraPutLN(DUNUnicodeString("VORWflCMMWorkflow::AddFlowItem"));
    }
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = "N: T\nN: VORWflCMMWorkflow::AddFlowItem\n";
    EXPECT_EQ(c.toStdout ? out : err, expected) << (c.output ? c.output : "(null)");
    EXPECT_EQ(c.toStdout ? err : out, "") << (c.output ? c.output : "(null)");
  }
}

TEST(Trace, LinesFromManyThreadsStayWhole)
{
  TempFolder tmp;
  std::string file = tmp / "trace.log";
  // 8 times 200 makes 1600 lines, and the title brings the file to 1601. The 200 trailing
  // characters make each line long, so that writes running into each other would be noticed.
  constexpr int threads = 8, perThread = 200;
  {
    DUNTrace trace("T", "Title", 1, file.c_str(), 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&trace, t] {
        for (int i = 0; i < perThread; ++i)
          trace.TraPutLN(("thread " + std::to_string(t) + " line " + std::to_string(i) +
                          std::string(200, 'x'))
                           .c_str());
      });
    for (auto& w : workers)
      w.join();
  }
  std::vector<std::string> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 1u + threads * perThread);
  // Leaves out the title. Each line carries its thread and number, so a lost, doubled or mixed
  // line makes the count or the comparison below fail.
  std::set<std::string> distinct(lines.begin() + 1, lines.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(threads * perThread));
  // Looks up every fiftieth line in full, 4 for each thread, to show that the distinct lines are
  // also the right ones.
  for (int t = 0; t < threads; ++t)
    for (int i = 0; i < perThread; i += 50)
      EXPECT_TRUE(distinct.count("T: thread " + std::to_string(t) + " line " + std::to_string(i) +
                                 std::string(200, 'x')));
}

// --- Setting repositories ----------------------------------------------------

TEST(Settings, HostRepositoryReadsIntegersAndTexts)
{
  DUNSysSettingRepository* repo = DUNSysSettingRepository::CreateRepository("VORWflUISettings");
  ASSERT_NE(repo, nullptr);
  EXPECT_EQ(DUNSysSettingRepository::GetRepository("VORWflUISettings", 0), repo);
  EXPECT_EQ(DUNSysSettingRepository::CreateRepository("VORWflUISettings"), repo);

  repo->WriteAttr("CalculatorEditorView", 1);
  repo->WriteAttr("Text", "hello world");
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot be
  // written as a plain negative literal.
  repo->WriteAttr("Negative", -2147483647 - 1);

  // An empty value marks a text that must not be read as an integer. The whole text has to be one
  // number within the range of int: blanks around it are accepted, but not a blank after the sign,
  // trailing letters, a fraction or a hexadecimal form.
  struct Case
  {
    const char* text;
    std::optional<int> value;
  } cases[] = {
    {"42", 42},       {" 7 ", 7},          {"+3", 3},          {"-0", 0},
    {"2147483647", 2147483647},            {"2147483648", {}}, {"-2147483649", {}},
    {"12x", {}},      {"", {}},            {"x", {}},          {"- 1", {}},
    {"1.5", {}},      {"0x10", {}},
  };
  for (const auto& c : cases)
  {
    repo->WriteAttr("N", c.text);
    // A marker value: after a failed read it must still be there, so callers can put their default
    // in the variable beforehand.
    int value = -99;
    EXPECT_EQ(repo->ReadAttr("N", value, 1), c.value ? 1 : 0) << c.text;
    EXPECT_EQ(value, c.value.value_or(-99)) << c.text;
  }

  int value = 0;
  EXPECT_EQ(repo->ReadAttr("CalculatorEditorView", value, 1), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(repo->ReadAttr("Negative", value, 1), 1);
  EXPECT_EQ(value, -2147483647 - 1);
  EXPECT_EQ(repo->ReadAttr("Missing", value, 1), 0);
  EXPECT_EQ(repo->ReadAttr("Text", value, 1), 0);

  DUNUnicodeString text;
  EXPECT_EQ(repo->ReadAttr("Text", text, 1), 1);
  EXPECT_EQ(text.str(), "hello world");
  // Values are readable as text however they were written, so the integer 1 comes back as "1".
  EXPECT_EQ(repo->ReadAttr("CalculatorEditorView", text), 1);
  EXPECT_EQ(text.str(), "1");
  EXPECT_EQ(repo->ReadAttr("Missing", text), 0);
  EXPECT_EQ(text.str(), "1") << "untouched";

  EXPECT_EQ(repo->RemoveAttr("Text"), S_OK);
  // Removing what is no longer there gives S_FALSE, which is a success code, while an empty
  // attribute name is an error.
  EXPECT_EQ(repo->RemoveAttr("Text"), S_FALSE);
  EXPECT_EQ(repo->WriteAttr("", "x"), E_INVALIDARG);

  EXPECT_EQ(DUNSysSettingRepository::RemoveRepository("VORWflUISettings"), S_OK);
  EXPECT_EQ(DUNSysSettingRepository::GetRepository("VORWflUISettings", 0), nullptr);
  // Callers may still hold the pointer after RemoveRepository, so the object has to stay usable
  // and merely read as empty.
  EXPECT_EQ(repo->ReadAttr("CalculatorEditorView", value, 1), 0) << "a kept pointer reads nothing";
  EXPECT_EQ(DUNSysSettingRepository::RemoveRepository("VORWflUISettings"), S_FALSE);
}

TEST(Settings, IntegerListsReadUpToCount)
{
  DUNSysSettingRepository* repo = DUNSysSettingRepository::CreateRepository("Lists");
  ASSERT_NE(repo, nullptr);
  repo->WriteAttr("L", "1, 2,3");
  // The -1 in the last slot shows that slots beyond the end of the stored list are left alone.
  int values[4] = {0, 0, 0, -1};
  EXPECT_EQ(repo->ReadAttr("L", values, 4), 3);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(values[3], -1);
  // The count limits what is written, and the result is the number of values stored: 2 here
  // although the list holds 3.
  EXPECT_EQ(repo->ReadAttr("L", values, 2), 2);
  repo->WriteAttr("L", "5,x,6");
  // Reads 5, meets x and stops, so the 6 behind it is not reached and the result is 1.
  EXPECT_EQ(repo->ReadAttr("L", values, 3), 1) << "stops at the first non-integer";
  EXPECT_EQ(repo->ReadAttr("L", static_cast<int*>(nullptr), 1), 0);
  EXPECT_EQ(repo->ReadAttr("L", values, 0), 0);
  DUNSysSettingRepository::RemoveRepository("Lists");
}

TEST(Settings, UnknownRepositoryIsNull)
{
  // With the variable unset there is no search path, so a file on the machine running the test
  // cannot answer.
  ScopedEnv env("DUNSETTINGS_PATH", std::nullopt);
  EXPECT_EQ(DUNSysSettingRepository::GetRepository("NoSuchRepository", 0), nullptr);
  EXPECT_EQ(DUNSysSettingRepository::GetRepository("", 0), nullptr);
}

TEST(Settings, FileRepositoryFromSearchPath)
{
  TempFolder tmp;
  WriteFile(tmp / "first/Other.settings", "A = first\n");
  // Mixes the awkward cases: both kinds of line end, blanks around names and values, an indented
  // comment that contains an equals sign, a doubled name and a last line without a line end.
  WriteFile(tmp / "second/Prefs.settings",
            "# comment line\r\n"
            "\n"
            "  CalculatorEditorView = 1 \r\n"
            "Name=value with = sign\n"
            "no equals sign\n"
            "  # indented comment = ignored\n"
            "Dup=1\n"
            "Dup=2");
  // The two leading colons make empty entries, which must do no harm. The first folder has no
  // Prefs file, so the search has to go on to the second.
  ScopedEnv env("DUNSETTINGS_PATH", "::" + (tmp / "first") + ":" + (tmp / "second"));
  DUNSysSettingRepository* repo = DUNSysSettingRepository::GetRepository("Prefs", 0);
  ASSERT_NE(repo, nullptr);
  int value = 0;
  EXPECT_EQ(repo->ReadAttr("CalculatorEditorView", value, 1), 1);
  EXPECT_EQ(value, 1);
  DUNUnicodeString text;
  EXPECT_EQ(repo->ReadAttr("Name", text), 1);
  // The line is split at its first equals sign; later ones belong to the value.
  EXPECT_EQ(text.str(), "value with = sign");
  EXPECT_EQ(repo->ReadAttr("Dup", value, 1), 1);
  // When a name appears twice the later line wins.
  EXPECT_EQ(value, 2);
  EXPECT_EQ(repo->ReadAttr("no equals sign", text), 0);
  EXPECT_EQ(repo->ReadAttr("# indented comment", text), 0);
  // A second call returns the same object, so pointers from earlier calls and this one agree.
  EXPECT_EQ(DUNSysSettingRepository::GetRepository("Prefs", 0), repo);
  EXPECT_NE(DUNSysSettingRepository::GetRepository("Other", 0), nullptr);
}

TEST(Settings, HostRepositoryHidesTheFile)
{
  TempFolder tmp;
  WriteFile(tmp / "Prefs.settings", "A=file\n");
  ScopedEnv env("DUNSETTINGS_PATH", tmp.Path().string());
  DUNSysSettingRepository* repo = DUNSysSettingRepository::CreateRepository("Prefs");
  ASSERT_NE(repo, nullptr);
  repo->WriteAttr("A", "host");
  DUNUnicodeString text;
  // Both the file and the host's repository exist under this name at this point, and the host's is
  // the one returned.
  EXPECT_EQ(DUNSysSettingRepository::GetRepository("Prefs", 0)->ReadAttr("A", text), 1);
  EXPECT_EQ(text.str(), "host");
  DUNSysSettingRepository::RemoveRepository("Prefs");
  // Once the host's is gone the file is found again.
  DUNSysSettingRepository* fromFile = DUNSysSettingRepository::GetRepository("Prefs", 0);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->ReadAttr("A", text), 1);
  EXPECT_EQ(text.str(), "file");
}

// Names are names: nothing outside the search folders can be reached.
TEST(Settings, NamesThatLookLikePathsFindNothing)
{
  // The files exist so that a name wrongly taken as a path would find one: "../outside" leads out
  // of the search folder, "sub/inner" leads below it, and "." with the ending added is
  // "..settings".
  TempFolder tmp;
  WriteFile(tmp / "outside.settings", "A=1\n");
  WriteFile(tmp / "search/sub/inner.settings", "A=1\n");
  WriteFile(tmp / "search/..settings", "A=1\n");
  ScopedEnv env("DUNSETTINGS_PATH", tmp / "search");
  for (const char* name : {"../outside", "..\\outside", "sub/inner", "sub\\inner", ".", "..",
                           "/etc/passwd"})
  {
    EXPECT_EQ(DUNSysSettingRepository::GetRepository(name, 0), nullptr) << name;
    // Creating is refused for the same names, so a host cannot set up a repository that a lookup
    // would reject.
    EXPECT_EQ(DUNSysSettingRepository::CreateRepository(name), nullptr) << name;
  }
}

TEST(Settings, ConcurrentReadersAndWriters)
{
  DUNSysSettingRepository* repo = DUNSysSettingRepository::CreateRepository("Busy");
  ASSERT_NE(repo, nullptr);
  // Written before the threads start, so each read finds a value. The writers store 0 to 499,
  // which means a negative value can only be the marker set before the read.
  repo->WriteAttr("K", 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([repo, t] {
      for (int i = 0; i < 500; ++i)
      {
        // Threads 1 and 3 write as well as read, threads 0 and 2 just read.
        if (t % 2)
          repo->WriteAttr("K", i);
        int value = -1;
        EXPECT_EQ(repo->ReadAttr("K", value, 1), 1);
        EXPECT_GE(value, 0);
        EXPECT_NE(DUNSysSettingRepository::GetRepository("Busy", 0), nullptr);
      }
    });
  for (auto& w : workers)
    w.join();
  DUNSysSettingRepository::RemoveRepository("Busy");
}

// --- Message and resource catalogues -------------------------------------------

TEST(Catalog, MessagesFromFilesOnTheSearchPath)
{
  TempFolder tmp;
  // Opens with a UTF-8 byte order mark, which must not spoil the first line. The Escapes entry
  // holds the three sequences that are replaced (line end, tab, backslash) and an unknown one that
  // stays as written.
  WriteFile(tmp / "a/Labels.CATNls",
            "\xEF\xBB\xBF# comment\n"
            "Greeting = Hello {1}, meet {2}. \r\n"
            "Escapes=line\\nnext\\ttab\\\\end\\x\n"
            "Empty =\n"
            "Dup = first\n"
            "Dup = second\n");
  WriteFile(tmp / "b/Labels.CATNls", "Greeting = from b\nOnlyB = b\n");
  WriteFile(tmp / "b/Labels.CATRsc", "Icon = res.png\n");
  ScopedEnv env("DUNCATALOG_PATH", (tmp / "a") + ":" + (tmp / "b"));

  // Numbers in the text count from 1, so {1} takes params[0] and {2} takes params[1].
  DUNUnicodeString params[] = {"Ann", "Bob"};
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "Greeting", params, 2, "", nullptr).str(),
            "Hello Ann, meet Bob.");
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "Escapes", nullptr, 0, "", nullptr).str(),
            "line\nnext\ttab\\end\\x");
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "Empty", nullptr, 0, "default", nullptr).str(), "")
    << "a key with an empty text is found";
  // As in the settings files, the later of two equal keys wins.
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "Dup").str(), "second");
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "OnlyB").str(), "")
    << "the first folder holding the catalogue wins";
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "Missing", nullptr, 0, "", nullptr).str(), "");
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "Missing", nullptr, 0, "fallback", nullptr).str(),
            "fallback");
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("NoSuchCatalog", "Greeting").str(), "");
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Labels", "Icon").str(), "") << "resources are apart";

  DUNUnicodeString value("CustomAdapter");
  // Folder a has no resource file of this name, so the search goes on to b. Messages and resources
  // are looked up separately, even under one catalogue name.
  EXPECT_EQ(DUNRscCatalog::BuildResource("Labels", "Icon", value, nullptr, 0, "dflt"), S_OK);
  EXPECT_EQ(value.str(), "res.png");
}

TEST(Catalog, ResourceMissingGivesTheDefaultText)
{
  ScopedEnv env("DUNCATALOG_PATH", std::nullopt);
  DUNUnicodeString key = DUNUnicodeString("CustomAdapter") + ".Icon";
  DUNUnicodeString value("CustomAdapter");
  // S_FALSE tells the caller that the key was not found, yet value is overwritten with the default
  // text. Its former content does not survive.
  EXPECT_EQ(DUNRscCatalog::BuildResource("VORWflCMMInterfaces", key, value, nullptr, 0, key), S_FALSE);
  EXPECT_EQ(value.str(), "CustomAdapter.Icon");
  // The default text may be the output itself.
  EXPECT_EQ(DUNRscCatalog::BuildResource("VORWflCMMInterfaces", key, value, nullptr, 0, value), S_FALSE);
  EXPECT_EQ(value.str(), "CustomAdapter.Icon");
}

TEST(Catalog, ParametersAreFilledInOnePass)
{
  // Filled with p1 to p12, so the name shows the number used in the text: {3} becomes p3 from
  // p[2].
  DUNUnicodeString p[12];
  for (int i = 0; i < 12; ++i)
    p[i] = DUNUnicodeString(std::string(1, 'p').append(std::to_string(i + 1)));
  // If the result were scanned again, {2} would turn into {1} and then into p1. The table expects
  // it to stop at {1}.
  p[1] = "{1}";  // not expanded again
  // A number is replaced when it lies between 1 and count; anything else in braces stays as it is.
  // So {4} with 3 parameters is kept, {{1}} becomes {p1}, and a number too long for an integer is
  // left alone.
  struct Case
  {
    const char* text;
    int count;
    const char* expected;
  } cases[] = {
    {"{1} and {3}", 3, "p1 and p3"},
    {"{1}{1}", 1, "p1p1"},
    {"{2}", 2, "{1}"},
    {"{4}", 3, "{4}"},
    {"{0}", 3, "{0}"},
    {"{12}", 12, "p12"},
    {"{-1} {x} {} {", 3, "{-1} {x} {} {"},
    {"{{1}}", 1, "{p1}"},
    {"{1", 1, "{1"},
    {"{99999999999999999999}", 12, "{99999999999999999999}"},
    {"no braces", 0, "no braces"},
    {"{1}", 0, "{1}"},
  };
  for (const auto& c : cases)
  {
    // Each text runs twice, first stored under a key and then as the default for a missing key,
    // and both must come out alike.
    DUNMsgCatalog::SetMessage("Params", "K", c.text);
    EXPECT_EQ(DUNMsgCatalog::BuildMessage("Params", "K", p, c.count, "", nullptr).str(), c.expected)
      << c.text;
    // The default text gets the same treatment.
    EXPECT_EQ(DUNMsgCatalog::BuildMessage("Params", "Missing", p, c.count, c.text, nullptr).str(),
              c.expected)
      << c.text;
  }
  // Host texts stay until they are removed, so the catalogue is taken away to keep it from other
  // tests.
  DUNMsgCatalog::RemoveCatalog("Params");
}

TEST(Catalog, HostTextsHideFileTextsKeyByKey)
{
  TempFolder tmp;
  WriteFile(tmp / "Cat.CATNls", "A = file A\nB = file B\n");
  ScopedEnv env("DUNCATALOG_PATH", tmp.Path().string());
  ASSERT_EQ(DUNMsgCatalog::SetMessage("Cat", "A", "host A"), S_OK);
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Cat", "A").str(), "host A");
  // Hiding works key by key: B was not set by the host, so the text still comes from the file.
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Cat", "B").str(), "file B");
  // Removes the host's texts and leaves the file's. The second call finds nothing left to remove,
  // and A then reads from the file again.
  EXPECT_EQ(DUNMsgCatalog::RemoveCatalog("Cat"), S_OK);
  EXPECT_EQ(DUNMsgCatalog::RemoveCatalog("Cat"), S_FALSE);
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Cat", "A").str(), "file A");

  ASSERT_EQ(DUNRscCatalog::SetResource("Cat", "R", "host R"), S_OK);
  DUNUnicodeString value;
  EXPECT_EQ(DUNRscCatalog::BuildResource("Cat", "R", value), S_OK);
  EXPECT_EQ(value.str(), "host R");
  // The resource R set above must not show up as a message, even though the catalogue name is the
  // same.
  EXPECT_EQ(DUNMsgCatalog::BuildMessage("Cat", "R").str(), "");
  DUNRscCatalog::RemoveCatalog("Cat");
  EXPECT_EQ(DUNRscCatalog::BuildResource("Cat", "R", value), S_FALSE);
}

TEST(Catalog, ChangingTheSearchPathFindsOtherFiles)
{
  TempFolder tmp;
  WriteFile(tmp / "one/Cat.CATNls", "K = one\n");
  WriteFile(tmp / "two/Cat.CATNls", "K = two\n");
  {
    ScopedEnv env("DUNCATALOG_PATH", tmp / "one");
    EXPECT_EQ(DUNMsgCatalog::BuildMessage("Cat", "K").str(), "one");
  }
  {
    // The same catalogue was read from folder one a moment ago. Its remembered content must not
    // answer once the search path has changed.
    ScopedEnv env("DUNCATALOG_PATH", tmp / "two");
    EXPECT_EQ(DUNMsgCatalog::BuildMessage("Cat", "K").str(), "two");
  }
}

TEST(Catalog, NamesThatLookLikePathsFindNothing)
{
  TempFolder tmp;
  WriteFile(tmp / "outside.CATNls", "K = outside\n");
  WriteFile(tmp / "search/sub/inner.CATNls", "K = inner\n");
  // With the ending added, the name ".." gives exactly this file name, so the file would be found
  // if such names were let through.
  WriteFile(tmp / "search/...CATNls", "K = dots\n");
  ScopedEnv env("DUNCATALOG_PATH", tmp / "search");
  for (const char* name : {"../outside", "..\\outside", "sub/inner", "sub\\inner", "..", ".", "",
                           ".hidden", "/tmp/outside"})
  {
    EXPECT_EQ(DUNMsgCatalog::BuildMessage(name, "K", nullptr, 0, "", nullptr).str(), "") << name;
    // Setting a text under such a name is an error, while looking one up simply behaves like a
    // missing catalogue and gives the default.
    EXPECT_EQ(DUNMsgCatalog::SetMessage(name, "K", "x"), E_INVALIDARG) << name;
    DUNUnicodeString value;
    EXPECT_EQ(DUNRscCatalog::BuildResource(name, "K", value, nullptr, 0, "d"), S_FALSE) << name;
    EXPECT_EQ(value.str(), "d");
  }
}

TEST(Catalog, ConcurrentLookups)
{
  TempFolder tmp;
  WriteFile(tmp / "Cat.CATNls", "K = v\n");
  ScopedEnv env("DUNCATALOG_PATH", tmp.Path().string());
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([t] {
      // Each thread reads the shared file catalogue and writes to a host catalogue of its own, so
      // lookups run while the set of host catalogues is changing.
      for (int i = 0; i < 200; ++i)
      {
        EXPECT_EQ(DUNMsgCatalog::BuildMessage("Cat", "K").str(), "v");
        DUNMsgCatalog::SetMessage("Host" + std::to_string(t), "K", "h");
      }
    });
  for (auto& w : workers)
    w.join();
  // Runs after the threads are joined and clears away the four host catalogues they made.
  for (int t = 0; t < 4; ++t)
    DUNMsgCatalog::RemoveCatalog("Host" + std::to_string(t));
}

// --- Fatal error ---------------------------------------------------------------

TEST(FatalErrorDeathTest, WritesMessageFileAndLineThenAborts)
{
  // The call ends the process, so the test framework runs it in a child and matches the child's
  // error output against the pattern. The pattern also fixes the order: message, then file, then
  // line.
  EXPECT_DEATH(DUNFatalError("AssertionFailed:NULL != this->_IDToParamMap", nullptr, nullptr,
                             nullptr, "VORWflCMMActivityBase", 217),
               "AssertionFailed:NULL != this->_IDToParamMap.*VORWflCMMActivityBase.*217");
  // Null texts must not crash the report itself: the output has to show (null). The parentheses
  // are escaped because the expected text is a regular expression.
  EXPECT_DEATH(DUNFatalError(nullptr, nullptr, nullptr, nullptr, nullptr, 0), "\\(null\\)");
}
