// The command-line program, run as users run it: "wflcmm format" on good and
// bad input, its messages and exit codes, and its help.
//
// The program is found through WFLCMM_BIN when that is set, otherwise next to
// this test in the build tree (<build>/tests/.. /Host/wflcmm).

#include "doubles/VORTestFiles.h"
#include "VORWflCMMXMLUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

fs::path ProgramPath()
{
  if (const char* bin = std::getenv("WFLCMM_BIN"); bin && *bin) return bin;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "Host" / "wflcmm";
}

// The source tree, from the test data folder (which need not exist).
fs::path ExampleModel()
{
  return fs::path(VOR_TEST_DATA_DIR).parent_path().parent_path() / "examples" / "simple-model.xml";
}

using TempDir = VORTestTempDir;

struct Outcome
{
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program with `args` (no shell, so any argument, "" included, gets
// through as it is); standard output goes to `stdoutPath` when given.
Outcome RunProgram(const std::vector<std::string>& args, const std::optional<fs::path>& stdoutPath = std::nullopt)
{
  TempDir capture;
  const fs::path outFile = stdoutPath.value_or(capture / "out");
  const fs::path errFile = capture / "err";
  const std::string program = ProgramPath().string();
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
  {
    ADD_FAILURE() << "cannot start " << program << " (set WFLCMM_BIN to the built program)";
    return outcome;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!stdoutPath) outcome.out = VORTestReadFile(outFile);
  outcome.err = VORTestReadFile(errFile);
  return outcome;
}

std::string Canonical(const fs::path& file)
{
  DUNIDOMDocument_var doc;
  EXPECT_EQ(VORWflCMMXMLUtils::CreateDOMDocument(DUNUnicodeString(file.string()), doc), S_OK) << file;
  DUNUnicodeString text;
  EXPECT_EQ(VORWflCMMXMLUtils::CreateXMLText(doc, text), S_OK);
  return text.str();
}

const char kUntidy[] =
    "<?xml version='1.0'?>\r\n<!-- dropped -->\r\n<wfcmm:Process xmlns:wfcmm='u'   b='2' a='1'>"
    "<Workflow name='W' id='w1'><Children><FlowItem xsi:type='wfcmm:processStepType' id='p'>"
    "<Description><![CDATA[ keep  this ]]></Description></FlowItem></Children></Workflow></wfcmm:Process>";

const char kUntidyFormatted[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<wfcmm:Process a=\"1\" b=\"2\" xmlns:wfcmm=\"u\">\n"
    "    <Workflow id=\"w1\" name=\"W\">\n"
    "        <Children>\n"
    "            <FlowItem id=\"p\" xsi:type=\"wfcmm:processStepType\">\n"
    "                <Description><![CDATA[ keep  this ]]></Description>\n"
    "            </FlowItem>\n"
    "        </Children>\n"
    "    </Workflow>\n"
    "</wfcmm:Process>\n";

// ---- good input ------------------------------------------------------------------

TEST(WflcmmFormat, WritesTheCanonicalTextToStandardOutput)
{
  TempDir dir("wflcmm");
  VORTestWriteFile(dir / "model.xml", kUntidy);
  const Outcome o = RunProgram({"format", (dir / "model.xml").string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, kUntidyFormatted);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(VORTestReadFile(dir / "model.xml"), kUntidy);
}

TEST(WflcmmFormat, ExampleModelIsCanonical)
{
  const Outcome o = RunProgram({"format", ExampleModel().string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, VORTestReadFile(ExampleModel()));
  EXPECT_EQ(o.out, Canonical(ExampleModel()));
}

TEST(WflcmmFormat, OutputFile)
{
  TempDir dir("wflcmm");
  VORTestWriteFile(dir / "model.xml", kUntidy);
  VORTestWriteFile(dir / "out.xml", "previous");
  const Outcome o = RunProgram({"format", (dir / "model.xml").string(), "-o", (dir / "out.xml").string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(VORTestReadFile(dir / "out.xml"), kUntidyFormatted);
  EXPECT_EQ(VORTestEntries(dir.path()), (std::set<std::string>{"model.xml", "out.xml"}));
}

TEST(WflcmmFormat, OutputOverTheInputFile)
{
  TempDir dir("wflcmm");
  VORTestWriteFile(dir / "model.xml", kUntidy);
  const Outcome o = RunProgram({"format", "--output", (dir / "model.xml").string(), (dir / "model.xml").string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(VORTestReadFile(dir / "model.xml"), kUntidyFormatted);
  EXPECT_EQ(VORTestEntries(dir.path()), std::set<std::string>{"model.xml"});
  // Formatting canonical text changes nothing.
  EXPECT_EQ(RunProgram({"format", (dir / "model.xml").string()}).out, kUntidyFormatted);
}

// ---- bad input -------------------------------------------------------------------

// In a folder holding "model.xml" (good), "bad.xml" (malformed), "file" and
// "folder/"; {dir} stands for the folder in arguments and in the named file.
struct BadCase
{
  const char* name;
  std::vector<std::string> args;
  const char* named;  // the file the message must name
};

std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

const BadCase kBad[] = {
    {"MissingFile", {"format", "{dir}/absent.xml"}, "'{dir}/absent.xml'"},
    {"EmptyPath", {"format", ""}, "''"},
    // A problem at a place in the document: the compiler form.
    {"Malformed", {"format", "{dir}/bad.xml"}, "{dir}/bad.xml:1:"},
    {"FolderAsInput", {"format", "{dir}/folder"}, "'{dir}/folder'"},
    {"EmptyOutputPath", {"format", "{dir}/model.xml", "-o", ""}, "''"},
    {"OutputIsAFolder", {"format", "{dir}/model.xml", "-o", "{dir}/folder"}, "'{dir}/folder'"},
    {"OutputFolderIsAFile", {"format", "{dir}/model.xml", "-o", "{dir}/file/out.xml"}, "'{dir}/file/out.xml'"},
    {"OutputFolderMissing", {"format", "{dir}/model.xml", "-o", "{dir}/none/out.xml"}, "'{dir}/none/out.xml'"},
    {"NameWithNewLine", {"format", "{dir}/a\nb.xml"}, "'{dir}/a\\x0Ab.xml'"},
};

std::string Expand(std::string text, const fs::path& dir)
{
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
    text.replace(at, 5, dir.string());
  return text;
}

class WflcmmFormatBadInput : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(WflcmmFormatBadInput, OneLineNamingTheFileAndNothingChanged)
{
  const BadCase& c = GetParam();
  TempDir dir("wflcmm");
  VORTestWriteFile(dir / "model.xml", kUntidy);
  VORTestWriteFile(dir / "bad.xml", "<wfcmm:Process><Workflow></wfcmm:Process>");
  VORTestWriteFile(dir / "file", "a file");
  fs::create_directory(dir / "folder");
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(Expand(a, dir.path()));

  const Outcome o = RunProgram(args);
  EXPECT_NE(o.exitCode, 0);
  EXPECT_EQ(o.out, "");
  ASSERT_FALSE(o.err.empty());
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_EQ(o.err.back(), '\n');
  const std::string named = Expand(c.named, dir.path());
  if (named.back() == ':')
    EXPECT_EQ(o.err.rfind(named, 0), 0u) << o.err;
  else
    EXPECT_EQ(o.err.rfind("wflcmm: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find(named), std::string::npos) << o.err;

  EXPECT_EQ(VORTestReadFile(dir / "model.xml"), kUntidy);
  EXPECT_EQ(VORTestReadFile(dir / "file"), "a file");
  EXPECT_EQ(VORTestEntries(dir.path()), (std::set<std::string>{"bad.xml", "file", "folder", "model.xml"}));
  EXPECT_TRUE(VORTestEntries(dir / "folder").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WflcmmFormatBadInput, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WflcmmFormat, FullStandardOutputIsAnError)
{
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Outcome o = RunProgram({"format", ExampleModel().string()}, fs::path("/dev/full"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err, "wflcmm: cannot write to standard output\n");
}

// ---- the command line --------------------------------------------------------------

TEST(WflcmmCommandLine, Help)
{
  const Outcome program = RunProgram({"--help"});
  EXPECT_EQ(program.exitCode, 0);
  EXPECT_NE(program.out.find("Usage: wflcmm"), std::string::npos) << program.out;
  EXPECT_NE(program.out.find("format"), std::string::npos) << program.out;

  const Outcome format = RunProgram({"format", "--help"});
  EXPECT_EQ(format.exitCode, 0);
  EXPECT_NE(format.out.find("Usage: wflcmm format"), std::string::npos) << format.out;
  EXPECT_NE(format.out.find("-o,--output"), std::string::npos) << format.out;
  EXPECT_NE(format.out.find("FILE"), std::string::npos) << format.out;
}

TEST(WflcmmCommandLine, UsageErrors)
{
  const std::vector<std::vector<std::string>> cases = {
      {}, {"format"}, {"format", "a.xml", "b.xml"}, {"unknown"}, {"format", "a.xml", "--bogus"}, {"format", "-o"}};
  for (const std::vector<std::string>& args : cases)
  {
    const Outcome o = RunProgram(args);
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "]";
    EXPECT_EQ(o.exitCode, 2) << shown;
    EXPECT_EQ(o.out, "") << shown;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << shown << o.err;
    EXPECT_EQ(o.err.rfind("wflcmm: ", 0), 0u) << shown << o.err;
  }
}
}  // namespace
