// The command-line program, run as users run it: "wflcmm format" and the
// model commands (check, walk, dot, info, save) on good and bad input, their
// output, messages and exit codes, and the help.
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

// POSIX leaves it to the program to declare this variable. It has to stay at global scope, outside
// the unnamed namespace, to name the C library's own environment pointer.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

// Two parent_path steps take the test's own path from <build>/tests/name to <build>, so with
// /b/tests/t the result is /b/Host/wflcmm. The test program must therefore sit exactly one folder
// below the build root unless WFLCMM_BIN is set.
fs::path ProgramPath()
{
  // A variable that is set but empty counts as not set; otherwise the path to start would be
  // empty.
  if (const char* bin = std::getenv("WFLCMM_BIN"); bin && *bin) return bin;
  // The error_code overload does not throw. If the link cannot be read, self is empty and the
  // result is the relative path Host/wflcmm, so the failure shows up when RunProgram tries to
  // start it.
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "Host" / "wflcmm";
}

// The source tree, from the test data folder (which need not exist).
fs::path ExampleModel(const char* name = "simple-model.xml")
{
  // Goes two levels up from the data folder by text alone, without touching the disk:
  // /s/tests/data gives /s/examples/simple-model.xml. The macro must have no slash at its end,
  // because parent_path would spend one of the two steps on removing it.
  return fs::path(VOR_TEST_DATA_DIR).parent_path().parent_path() / "examples" / name;
}

using TempDir = VORTestTempDir;

// What one run left behind. RunProgram fills it in only after the process has ended, so the texts
// are complete.
struct Outcome
{
  // Stays -1 only when the program could not be started. A finished run gives 0 to 255, or 128
  // plus the signal number, so no expected code can match a failed start by accident.
  int exitCode = -1;
  // Stays empty when the caller sent standard output to a path of its own.
  std::string out;
  std::string err;
};

// Runs the program with `args` (no shell, so any argument, "" included, gets
// through as it is); standard output goes to `stdoutPath` when given.
Outcome RunProgram(const std::vector<std::string>& args, const std::optional<fs::path>& stdoutPath = std::nullopt)
{
  // Holds the two capture files and is separate from the folders the tests make, so that their
  // checks of folder entries do not see these files. It must live until both files have been read.
  TempDir capture;
  const fs::path outFile = stdoutPath.value_or(capture / "out");
  const fs::path errFile = capture / "err";
  const std::string program = ProgramPath().string();
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  // posix_spawn wants writable, null-terminated strings and a null pointer at the end of the list.
  // The pointers lead into the strings of all, so that vector must not change or go away before
  // the spawn.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are opened in the child before the program starts. Files are used rather
  // than pipes, so a long output cannot fill a pipe and block the child while the parent waits.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  // Unlike posix_spawnp, this does not search PATH, so program must be a usable path. Errors come
  // back as the return value and not through errno. The child gets the test's own environment.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
  {
    // ADD_FAILURE marks the running test as failed but does not leave the function, so the default
    // outcome is still returned to a caller that goes on to check it.
    ADD_FAILURE() << "cannot start " << program << " (set WFLCMM_BIN to the built program)";
    return outcome;
  }
  int status = 0;
  // Blocks until the child has ended. Reading the capture files before this point could see only
  // part of the output.
  waitpid(pid, &status, 0);
  // Follows the shell's custom for a process ended by a signal: signal 11 gives 139. A crash
  // therefore never looks like exit code 0, 1 or 2.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // A path given by the caller is not read back. For /dev/full that matters, since reading that
  // device yields zero bytes without end.
  if (!stdoutPath) outcome.out = VORTestReadFile(outFile);
  outcome.err = VORTestReadFile(errFile);
  return outcome;
}

// Gets the canonical text inside the test process, by parsing and writing with the XML utilities
// directly, so that the program's output can be compared with the library's. The checks are EXPECT
// and not ASSERT because an ASSERT can only be used in a function that returns void.
std::string Canonical(const fs::path& file)
{
  DUNIDOMDocument_var doc;
  EXPECT_EQ(VORWflCMMXMLUtils::CreateDOMDocument(DUNUnicodeString(file.string()), doc), S_OK) << file;
  DUNUnicodeString text;
  EXPECT_EQ(VORWflCMMXMLUtils::CreateXMLText(doc, text), S_OK);
  return text.str();
}

// Each oddity has its counterpart in kUntidyFormatted: single quotes, CRLF line ends, a comment,
// extra spaces, attributes out of order and everything on one line. The CDATA text has spaces at
// its start and in its middle that must survive as they are.
const char kUntidy[] =
    "<?xml version='1.0'?>\r\n<!-- dropped -->\r\n<wfcmm:Process xmlns:wfcmm='u'   b='2' a='1'>"
    "<Workflow name='W' id='w1'><Children><FlowItem xsi:type='wfcmm:processStepType' id='p'>"
    "<Description><![CDATA[ keep  this ]]></Description></FlowItem></Children></Workflow></wfcmm:Process>";

// Attributes come in name order, so a and b go before xmlns:wfcmm and id before name, and each
// level is indented by four spaces. The element with CDATA stays on one line, because added white
// space would become part of its content.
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
  // Without an output option the input file must keep its bytes, CRLF included.
  EXPECT_EQ(VORTestReadFile(dir / "model.xml"), kUntidy);
}

// The example file must be stored in canonical form byte for byte. After an edit to it, this test
// fails until the file again equals the output of format. The second comparison ties the program
// to the library through Canonical.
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
  // The output file exists beforehand, which shows that its old content is replaced as a whole and
  // not appended to or refused.
  VORTestWriteFile(dir / "out.xml", "previous");
  const Outcome o = RunProgram({"format", (dir / "model.xml").string(), "-o", (dir / "out.xml").string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(VORTestReadFile(dir / "out.xml"), kUntidyFormatted);
  // The exact set of names also proves that no temporary file stays behind after the write.
  EXPECT_EQ(VORTestEntries(dir.path()), (std::set<std::string>{"model.xml", "out.xml"}));
}

TEST(WflcmmFormat, OutputOverTheInputFile)
{
  TempDir dir("wflcmm");
  VORTestWriteFile(dir / "model.xml", kUntidy);
  // Here the option is in its long form and stands before the input, while OutputFile has the
  // short form after it, so both orders and both spellings are covered. Input and output are the
  // same path, so the whole input must be read before it is replaced.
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
  // Also selects the form of message to expect. A text ending in a colon means the line starts
  // with the path and position; any other text is a quoted path somewhere after the program's
  // prefix.
  const char* named;  // the file the message must name
};

// GoogleTest prints the parameter with this when a case fails; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

// An empty path is an error both as input and as output, and does not mean a standard stream. In
// NameWithNewLine the file does not exist and its name holds a real line break, which the message
// must show as the four characters \x0A, or it would no longer fit on one line.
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

// Replaces every {dir}: with the folder /t/x, "'{dir}/absent.xml'" becomes "'/t/x/absent.xml'".
// Each search starts again at the front, so the folder's own path must not contain the placeholder
// or the loop would not end.
std::string Expand(std::string text, const fs::path& dir)
{
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
    text.replace(at, 5, dir.string());
  return text;
}

class WflcmmFormatBadInput : public ::testing::TestWithParam<BadCase>
{
};

// Builds the same folder anew for each row of kBad, runs the program once, and then checks both
// the message and that the folder is as it was.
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
  // Must be an ASSERT: the calls to back below are undefined on an empty string.
  ASSERT_FALSE(o.err.empty());
  // Exactly one line break, together with the next check that the last character is one, means a
  // single complete line.
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_EQ(o.err.back(), '\n');
  // Never empty, since each row names at least a pair of quotes, so back is allowed on it. In the
  // branches, rfind with position 0 can match only at the start, which makes it a test for a
  // prefix.
  const std::string named = Expand(c.named, dir.path());
  if (named.back() == ':')
    EXPECT_EQ(o.err.rfind(named, 0), 0u) << o.err;
  else
    EXPECT_EQ(o.err.rfind("wflcmm: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find(named), std::string::npos) << o.err;

  EXPECT_EQ(VORTestReadFile(dir / "model.xml"), kUntidy);
  EXPECT_EQ(VORTestReadFile(dir / "file"), "a file");
  // Neither an output file nor a temporary file may appear, even when the failure comes at the
  // writing stage. The folder given as output must also stay empty.
  EXPECT_EQ(VORTestEntries(dir.path()), (std::set<std::string>{"bad.xml", "file", "folder", "model.xml"}));
  EXPECT_TRUE(VORTestEntries(dir / "folder").empty());
}

// The third argument turns each row's name into the end of the test's name. GoogleTest accepts
// only letters, digits and underscores there, and the names must differ from each other.
INSTANTIATE_TEST_SUITE_P(Cases, WflcmmFormatBadInput, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// On Linux every write to /dev/full fails for lack of space. The model's text may fit in a stream
// buffer, so the program has to notice a failure that appears only on flushing and still report
// it.
TEST(WflcmmFormat, FullStandardOutputIsAnError)
{
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Outcome o = RunProgram({"format", ExampleModel().string()}, fs::path("/dev/full"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err, "wflcmm: cannot write to standard output\n");
}

// ---- the model commands: good input -------------------------------------------------

const char kGatewayWalk[] =
    "workflow Workflow7 \"Bracket design loop\"\n"
    "  function Mesh \"Mesh the bracket\"\n"
    "  gateway Decide \"Stress too high?\"\n"
    "  process Solve \"Refine and solve\"\n"
    "    function Refine \"Refine the mesh\"\n"
    "    subflow Run \"Run the solver\"\n"
    "  function Report \"Write the report\"\n"
    "  gateway Join \"Join\"\n"
    "  function Archive \"Archive the \\\"results\\\"\"\n";

// Nodes are numbered in walk order, from n1 for Mesh to n8 for Archive. DOT edges join nodes and
// not clusters, so process step Solve is a cluster holding the invisible point n3. Edges to and
// from Solve use that point, and lhead or ltail cuts them at the cluster's border, which works
// only with compound=true.
const char kGatewayDot[] =
    "digraph \"Workflow7\" {\n"
    "  graph [label=\"Bracket design loop\", compound=true];\n"
    "  node [shape=box];\n"
    "  n1 [label=\"Mesh the bracket\", shape=ellipse];\n"
    "  n2 [label=\"Stress too high?\", shape=diamond];\n"
    "  subgraph \"cluster_n3\" {\n"
    "    label=\"Refine and solve\";\n"
    "    n3 [shape=point, style=invis];\n"
    "    n4 [label=\"Refine the mesh\", shape=ellipse];\n"
    "    n5 [label=\"Run the solver\", peripheries=2];\n"
    "    n4 -> n5;\n"
    "  }\n"
    "  n6 [label=\"Write the report\", shape=ellipse];\n"
    "  n7 [label=\"Join\", shape=diamond];\n"
    "  n8 [label=\"Archive the \\\"results\\\"\", shape=ellipse];\n"
    "  n1 -> n2;\n"
    "  n2 -> n3 [label=\"Conditional: stress > 250\", lhead=\"cluster_n3\"];\n"
    "  n2 -> n6 [label=\"Otherwise\"];\n"
    "  n3 -> n7 [ltail=\"cluster_n3\"];\n"
    "  n6 -> n7;\n"
    "  n7 -> n8;\n"
    "}\n";

// The size is taken from the real file, but the counts are fixed and must follow changes to the
// example. They agree with each other: 4 functions, 1 process, 1 subflow and 2 gateways make 8
// flow items. The 7 sequence flows are the 6 between the workflow's own children and the one
// inside Solve.
std::string GatewayInfo(const fs::path& file)
{
  return "file: " + file.string() + "\nbytes: " + std::to_string(fs::file_size(file)) +
         "\nelements: 28\nworkflow: Workflow7\ndomain: Physical\nflow items: 8\nfunction steps: 4\n"
         "process steps: 1\nrun-subflow steps: 1\ngateways: 2\nactivities: 0\nother flow items: 0\n"
         "sequence flows: 7\ncontainers: 2\ndeepest nesting: 1\nlargest container: 6 children (Workflow7)\n"
         "not reached: 0\n";
}

// Checks four commands on one model, so the walk, the graph and the figures must agree about the
// same items. The check command prints nothing and returns 0 when it has no findings.
TEST(WflcmmModel, CommandsOnTheGatewayExample)
{
  const fs::path model = ExampleModel("gateway-model.xml");
  const struct
  {
    const char* command;
    std::string out;
  } rows[] = {
      {"check", ""}, {"walk", kGatewayWalk}, {"dot", kGatewayDot}, {"info", GatewayInfo(model)}};
  for (const auto& row : rows)
  {
    const Outcome o = RunProgram({row.command, model.string()});
    EXPECT_EQ(o.exitCode, 0) << row.command << o.err;
    EXPECT_EQ(o.out, row.out) << row.command;
    EXPECT_EQ(o.err, "") << row.command;
  }
}

TEST(WflcmmModel, SimpleExampleChecksAndWalks)
{
  EXPECT_EQ(RunProgram({"check", ExampleModel().string()}).exitCode, 0);
  const Outcome walk = RunProgram({"walk", ExampleModel().string()});
  EXPECT_EQ(walk.exitCode, 0);
  EXPECT_EQ(walk.out,
            "workflow Workflow1 \"Bracket study\"\n  process ProcessStep2 \"Prepare\"\n  process ProcessStep3 \"Analyse\"\n");
}

// Without what save adds to a model the reader took in full: the empty
// configurations the factory gives, the attributes steps always write, and
// the namespace of the extension vocabulary.
std::string WithoutSaveAdditions(std::string text)
{
  // The strings are matched to the byte, with the leading space or the eight-space indent and line
  // end, so a change of layout in the writer needs a change here. The caller cleans both texts it
  // compares, since an input that already had an empty name would otherwise lose it on one side
  // only.
  for (const char* added : {"        <WorkflowConfig/>\n", " extensionLoadVersion=\"\"", " description=\"\"", " name=\"\"",
                            " xmlns:wfext=\"http://www.nortavel.com/VORExeExtensionsNoTypesUQ\""})
    for (size_t at = text.find(added); at != std::string::npos; at = text.find(added))
      text.erase(at, std::string(added).size());
  return text;
}

// Three steps for each example: save and format agree apart from the additions, save to a file
// equals save to standard output, and saving the saved file over itself leaves it the same. The
// last step shows that the additions are made once and do not pile up.
TEST(WflcmmModel, SaveEqualsFormatAndSavingTheSaveChangesNothing)
{
  TempDir dir("wflcmm");
  for (const char* example : {"simple-model.xml", "gateway-model.xml", "untidy-model.xml"})
  {
    const fs::path model = ExampleModel(example);
    const Outcome saved = RunProgram({"save", model.string()});
    ASSERT_EQ(saved.exitCode, 0) << example << saved.err;
    const Outcome formatted = RunProgram({"format", model.string()});
    EXPECT_EQ(WithoutSaveAdditions(saved.out), WithoutSaveAdditions(formatted.out)) << example;

    const fs::path first = dir / "first.xml";
    EXPECT_EQ(RunProgram({"save", model.string(), "-o", first.string()}).exitCode, 0);
    EXPECT_EQ(VORTestReadFile(first), saved.out) << example;
    // Reads and writes the same path, so this also covers replacing the input while it is the
    // source.
    EXPECT_EQ(RunProgram({"save", first.string(), "-o", first.string()}).exitCode, 0);
    EXPECT_EQ(VORTestReadFile(first), saved.out) << example;
  }
}

// Gone from the result are the comment, Header, Unknown, the version and extra attributes, the
// text of Description and the second Workflow. The function step keeps its unknown attribute
// custom, while the gateway loses other. The domain physical comes back as Physical, and the
// prefix wfcmm, bound to u in the input, gets its fixed namespace.
TEST(WflcmmModel, SaveDropsWhatTheModelDoesNotKeep)
{
  TempDir dir("wflcmm");
  VORTestWriteFile(dir / "m.xml",
                   "<wfcmm:Process xmlns:wfcmm='u' version='3'><!-- c --><Header/>"
                   "<Workflow domain='physical' id='W' description='d' extra='1' firstChildID='A'><Unknown/>"
                   "<Children><FlowItem id='A' custom='k' xsi:type='wfcmm:functionStepType'>"
                   "<Description>long</Description></FlowItem><FlowItem id='G' other='z' xsi:type='wfcmm:gatewayType'/>"
                   "</Children></Workflow><Workflow domain='Logical' id='W2'/></wfcmm:Process>");
  const Outcome o = RunProgram({"save", (dir / "m.xml").string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<wfcmm:Process xmlns:wfcmm=\"http://www.nortavel.com/VORWflXMLModelNoTypesUQ\" "
            "xmlns:wfext=\"http://www.nortavel.com/VORExeExtensionsNoTypesUQ\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "    <Workflow domain=\"Physical\" firstChildID=\"A\" id=\"W\" mainFlowItemID=\"\" name=\"\">\n"
            "        <WorkflowConfig/>\n"
            "        <Children>\n"
            "            <FlowItem custom=\"k\" description=\"\" id=\"A\" name=\"\" xsi:type=\"wfcmm:functionStepType\"/>\n"
            "            <FlowItem description=\"\" id=\"G\" name=\"\" xsi:type=\"wfcmm:gatewayType\">\n"
            "                <GatewayConfig/>\n"
            "            </FlowItem>\n"
            "        </Children>\n"
            "    </Workflow>\n"
            "</wfcmm:Process>\n");
}

// ---- the model commands: each command on one document --------------------------------

// {file} stands for the document's path in the expected texts.
struct ModelCase
{
  const char* name;
  const char* command;
  // Written to the file exactly as given, so the columns in the expected messages count characters
  // of this text.
  const char* document;
  // For check, a warning alone already gives 1. The other commands go on after warnings and return
  // 0; an error makes them return 1.
  int exitCode;
  // The check command prints its findings here, since they are its result. For the other commands
  // this must be empty after an error, so no half-written result appears.
  const char* out;
  // Compared in full when it ends with a line break, and as a prefix when it ends otherwise. Both
  // an empty text and one that is only {file} demand an empty standard error.
  const char* err;
};

std::ostream& operator<<(std::ostream& os, const ModelCase& c) { return os << c.name; }

// The length of this text and of VOR_W is part of the expected results. They are 45 and 35
// characters, so the name attribute in CheckRepairsInDocumentOrder starts at column 81 and its
// stray "<" is at column 88. A change to either macro moves the columns 88, 91 and 98.
#define VOR_P "<wfcmm:Process xmlns:wfcmm='u' xmlns:xsi='x'>"
// Leaves the start tag open, so each use must add its own attributes, if any, and the closing
// bracket.
#define VOR_W "<Workflow domain='Physical' id='W' "
#define VOR_STEP(id) "<FlowItem id='" id "' xsi:type='wfcmm:functionStepType'/>"
#define VOR_FLOW(from, to) "<SequenceFlow fromFlowItemID='" from "' toFlowItemID='" to "'/>"
#define VOR_E "</wfcmm:Process>"
#define VOR_WPATH "/wfcmm:Process/Workflow"

// Paths carry an index only among siblings of the same name: FlowItem[2] of two, but plain
// FlowItem for one alone. In CheckCyclesAndSelfLoop, A to B is fine, while B to A and B to B each
// close a cycle, hence entries 2 and 3. In CheckReaderErrorNoLint, B is not reached either, but
// lint is left out after a reader error. In DotLabelsAndClusters, items without a name are
// labelled by id, and P to X has no ltail because it stays inside P's cluster.
const ModelCase kModelCases[] = {
    // check: the reader's entries, then the lint warnings, then the parser's repairs.
    {"CheckClean", "check", VOR_P VOR_W "firstChildID='A'><Children>" VOR_STEP("A") "</Children></Workflow>" VOR_E, 0,
     "", ""},
    {"CheckNotReached", "check",
     VOR_P VOR_W "firstChildID='A'><Children>" VOR_STEP("A") VOR_STEP("B") "</Children></Workflow>" VOR_E, 1,
     VOR_WPATH "/Children/FlowItem[2]: warning 0x00000001 flow item not reached by the walk\n", ""},
    {"CheckCyclesAndSelfLoop", "check",
     VOR_P VOR_W "firstChildID='A'><SequenceFlows>" VOR_FLOW("A", "B") VOR_FLOW("B", "A") VOR_FLOW("B", "B")
         "</SequenceFlows><Children>" VOR_STEP("A") VOR_STEP("B") "</Children></Workflow>" VOR_E,
     1,
     VOR_WPATH "/SequenceFlows/SequenceFlow[2]: warning 0x00000001 sequence flow closes a cycle\n" VOR_WPATH
               "/SequenceFlows/SequenceFlow[3]: warning 0x00000001 sequence flow closes a cycle\n",
     ""},
    {"CheckConditionAndGateway", "check",
     VOR_P VOR_W "firstChildID='A'><SequenceFlows>" VOR_FLOW("A", "G")
         "<SequenceFlow executionMode='Conditional' fromFlowItemID='G' toFlowItemID='B'/></SequenceFlows><Children>"
         VOR_STEP("A") "<FlowItem id='G' xsi:type='wfcmm:gatewayType'/>" VOR_STEP("B") "</Children></Workflow>" VOR_E,
     1,
     VOR_WPATH "/SequenceFlows/SequenceFlow[2]: warning 0x00000001 conditional sequence flow without a condition\n"
     VOR_WPATH "/Children/FlowItem[2]: warning 0x00000001 gateway neither splits nor joins\n",
     ""},
    {"CheckNestedStepNotEntered", "check",
     VOR_P VOR_W "firstChildID='P'><Children><FlowItem id='P' xsi:type='wfcmm:processStepType'><Children>"
         VOR_STEP("X") "</Children></FlowItem></Children></Workflow>" VOR_E,
     1, VOR_WPATH "/Children/FlowItem/Children/FlowItem: warning 0x00000001 flow item not reached by the walk\n", ""},
    {"CheckRepairsInDocumentOrder", "check", VOR_P VOR_W "name='a<b &amp c &foo;'/>" VOR_E, 1,
     "{file}:1:88: warning 0x00000001 raw \"<\" in an attribute value\n"
     "{file}:1:91: warning 0x00000001 bare \"&\" kept as text\n"
     "{file}:1:98: warning 0x00000001 unknown entity \"&foo;\" kept as text\n",
     ""},
    {"CheckReaderWarnings", "check",
     VOR_P VOR_W "firstChildID='Z'><Children>" VOR_STEP("A") "</Children></Workflow>" VOR_E, 1,
     VOR_WPATH ": warning 0x00000001 firstChildID names no child; left unset\n" VOR_WPATH
               "/Children/FlowItem: warning 0x00000001 flow item not reached by the walk\n",
     ""},
    {"CheckReaderErrorNoLint", "check",
     VOR_P VOR_W "><Children><FlowItem id='A' xsi:type='wfcmm:bogusType'/>" VOR_STEP("B") "</Children></Workflow>" VOR_E,
     1, VOR_WPATH "/Children/FlowItem[1]: error 0x80004005 unknown xsi:type\n", ""},
    {"CheckNoWorkflow", "check", VOR_P "<Other/>" VOR_E, 1,
     "/wfcmm:Process: error 0x80004005 no Workflow element (neither the root nor its child)\n", ""},
    {"CheckUnknownDomain", "check", VOR_P "<Workflow domain='Virtual' id='W'/>" VOR_E, 1,
     VOR_WPATH ": error 0x80004005 domain is neither Physical nor Logical\n", ""},
    {"CheckMissingDomain", "check", VOR_P "<Workflow id='W'/>" VOR_E, 1,
     VOR_WPATH ": error 0x80004005 domain is neither Physical nor Logical\n", ""},
    {"CheckWorkflowAsRootAnyCase", "check", "<Workflow domain='LOGICAL' id='L'/>", 0, "", ""},
    {"CheckMalformed", "check", "<a><b></a>", 1, "", "{file}:1:9: end tag does not match the open element\n"},

    // The other commands: entries on standard error; after an error nothing else.
    {"WalkEscapesNames", "walk",
     VOR_P VOR_W "name='q\"\\&#9;x' firstChildID='A'><Children><FlowItem id='A' name='&#x7F;' "
                 "xsi:type='wfcmm:gatewayType'/></Children></Workflow>" VOR_E,
     0, "workflow W \"q\\\"\\\\\\x09x\"\n  gateway A \"\\x7F\"\n", ""},
    {"WalkWarningsGoOn", "walk",
     VOR_P VOR_W "firstChildID='Z' name='N'><Children>" VOR_STEP("A") "</Children></Workflow>" VOR_E, 0,
     "workflow W \"N\"\n", VOR_WPATH ": warning 0x00000001 firstChildID names no child; left unset\n"},
    {"WalkLogical", "walk", VOR_P "<Workflow domain='logical' id='L' name='Log'/>" VOR_E, 0, "workflow L \"Log\"\n",
     ""},
    {"WalkError", "walk", VOR_P "<Workflow domain='Virtual' id='W'/>" VOR_E, 1, "",
     VOR_WPATH ": error 0x80004005 domain is neither Physical nor Logical\n"},
    {"WalkMalformed", "walk", "<a", 1, "", "{file}:1:2: malformed markup\n"},
    {"DotLabelsAndClusters", "dot",
     VOR_P VOR_W "name='G\"' firstChildID='P'><SequenceFlows>" VOR_FLOW("P", "S")
         "</SequenceFlows><Children><FlowItem id='P' firstChildID='X' xsi:type='wfcmm:processStepType'><SequenceFlows>"
         VOR_FLOW("P", "X") "</SequenceFlows><Children>" VOR_STEP("X") "</Children></FlowItem>"
         "<FlowItem id='S' name='Sub' xsi:type='wfcmm:runSubFlowStepType'/></Children></Workflow>" VOR_E,
     0,
     "digraph \"W\" {\n  graph [label=\"G\\\"\", compound=true];\n  node [shape=box];\n"
     "  subgraph \"cluster_n1\" {\n    label=\"P\";\n    n1 [shape=point, style=invis];\n"
     "    n2 [label=\"X\", shape=ellipse];\n    n1 -> n2;\n  }\n"
     "  n3 [label=\"Sub\", peripheries=2];\n  n1 -> n3 [ltail=\"cluster_n1\"];\n}\n",
     "{file}"},
    {"DotError", "dot", VOR_P "<Other/>" VOR_E, 1, "",
     "/wfcmm:Process: error 0x80004005 no Workflow element (neither the root nor its child)\n"},
    {"InfoFlatWithUnreached", "info",
     VOR_P VOR_W "firstChildID='A'><SequenceFlows>" VOR_FLOW("A", "G")
         "</SequenceFlows><Children>" VOR_STEP("A") "<FlowItem id='G' xsi:type='wfcmm:gatewayType'/>" VOR_STEP("B")
         "</Children></Workflow>" VOR_E,
     0,
     "file: {file}\nbytes: {bytes}\nelements: 8\nworkflow: W\ndomain: Physical\nflow items: 3\nfunction steps: 2\n"
     "process steps: 0\nrun-subflow steps: 0\ngateways: 1\nactivities: 0\nother flow items: 0\nsequence flows: 1\n"
     "containers: 1\ndeepest nesting: 0\nlargest container: 3 children (W)\nnot reached: 1\n",
     ""},
    {"InfoError", "info", VOR_P VOR_W "><Children/></Workflow>" VOR_E, 1, "",
     VOR_WPATH "/Children: error 0x80070057 Children without FlowItem\n"},
    {"SaveError", "save", VOR_P "<Workflow domain='' id='W'/>" VOR_E, 1, "",
     VOR_WPATH ": error 0x80004005 domain is neither Physical nor Logical\n"},
    {"SaveMalformed", "save", "", 1, "", "wflcmm: cannot read '{file}': "},
};

#undef VOR_P
#undef VOR_W
#undef VOR_STEP
#undef VOR_FLOW
#undef VOR_E
#undef VOR_WPATH

// Puts the real path and size into an expected text. The file must already be written when {bytes}
// occurs, because its size is read from the disk. {file} may occur many times, {bytes} is replaced
// once.
std::string Fill(std::string text, const fs::path& file)
{
  for (size_t at = text.find("{file}"); at != std::string::npos; at = text.find("{file}", at))
    text.replace(at, 6, file.string());
  if (const size_t at = text.find("{bytes}"); at != std::string::npos)
    text.replace(at, 7, std::to_string(fs::file_size(file)));
  return text;
}

class WflcmmModelCommand : public ::testing::TestWithParam<ModelCase>
{
};

TEST_P(WflcmmModelCommand, OutputMessagesAndExitCode)
{
  const ModelCase& c = GetParam();
  TempDir dir("wflcmm");
  const fs::path file = dir / "m.xml";
  VORTestWriteFile(file, c.document);
  // No output option is given, so save writes to standard output here too and the input must stay
  // unchanged, as the last check verifies.
  const Outcome o = RunProgram({c.command, file.string()});
  EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
  EXPECT_EQ(o.out, Fill(c.out, file));
  // For SaveMalformed the text ends in a colon and a space, so only the part before the reason is
  // compared. A text ending in a line break must match the whole of standard error, which also
  // rules out extra lines.
  const std::string err = Fill(c.err, file);
  // A message whose reason belongs to the XML layer is checked up to it.
  if (err == file.string()) EXPECT_EQ(o.err, "");
  else if (!err.empty() && err.back() != '\n') EXPECT_EQ(o.err.rfind(err, 0), 0u) << o.err;
  else EXPECT_EQ(o.err, err);
  EXPECT_EQ(VORTestReadFile(file), c.document);
}

INSTANTIATE_TEST_SUITE_P(Cases, WflcmmModelCommand, ::testing::ValuesIn(kModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Separates the two failing exit codes for each command: 1 when the command line is right but the
// file is missing or malformed, 2 when the FILE argument itself is left out.
TEST(WflcmmModel, EveryCommandOnMissingAndMalformedFiles)
{
  TempDir dir("wflcmm");
  VORTestWriteFile(dir / "bad.xml", "<wfcmm:Process><Workflow></wfcmm:Process>");
  for (const char* command : {"check", "walk", "dot", "info", "save"})
  {
    const Outcome missing = RunProgram({command, (dir / "absent.xml").string()});
    EXPECT_EQ(missing.exitCode, 1) << command;
    EXPECT_EQ(missing.out, "") << command;
    // Only the start is compared, as the reason after the colon is left open. The count of line
    // breaks still holds the message to one line.
    EXPECT_EQ(missing.err.rfind("wflcmm: cannot read '" + (dir / "absent.xml").string() + "': ", 0), 0u) << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;

    const Outcome bad = RunProgram({command, (dir / "bad.xml").string()});
    EXPECT_EQ(bad.exitCode, 1) << command;
    EXPECT_EQ(bad.out, "") << command;
    EXPECT_EQ(bad.err.rfind((dir / "bad.xml").string() + ":1:", 0), 0u) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;

    const Outcome usage = RunProgram({command});
    EXPECT_EQ(usage.exitCode, 2) << command;
    EXPECT_EQ(usage.err.rfind("wflcmm: ", 0), 0u) << usage.err;
  }
}

// Here the whole message is compared, reason included. The program must not create the absent
// folder, so the temporary folder has to be empty at the end.
TEST(WflcmmModel, SaveToAFileThatCannotBeWritten)
{
  TempDir dir("wflcmm");
  const Outcome o = RunProgram({"save", ExampleModel().string(), "-o", (dir / "none" / "out.xml").string()});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err, "wflcmm: cannot write '" + (dir / "none" / "out.xml").string() + "': its folder does not exist\n");
  // An empty output path gives 1 like other write failures, and not 2 as for a wrong command line.
  EXPECT_EQ(RunProgram({"save", ExampleModel().string(), "-o", ""}).exitCode, 1);
  EXPECT_TRUE(VORTestEntries(dir.path()).empty());
}

// Each command must report the failed write. For check the exit code alone would prove little,
// since its findings also give 1, so the message is what tells the two apart.
TEST(WflcmmModel, FullStandardOutputIsAnError)
{
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* command : {"check", "walk", "dot", "info", "save"})
  {
    TempDir dir("wflcmm");
    // The workflow has no firstChildID, so A is not reached and check has a warning to print. With
    // a model without findings it would write nothing, and the full device could not make it fail.
    VORTestWriteFile(dir / "m.xml", "<Workflow domain='Physical' id='W'><Children><FlowItem id='A' "
                                    "xsi:type='wfcmm:functionStepType'/></Children></Workflow>");
    const Outcome o = RunProgram({command, (dir / "m.xml").string()}, fs::path("/dev/full"));
    EXPECT_EQ(o.exitCode, 1) << command;
    EXPECT_EQ(o.err, "wflcmm: cannot write to standard output\n") << command;
  }
}

// ---- the command line --------------------------------------------------------------

TEST(WflcmmCommandLine, Help)
{
  // Asking for help is a success: the text goes to standard output with code 0. Only key parts are
  // looked for, so wording and layout can change freely.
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

// None of the named files exists, yet the code is 2 and not 1: the arguments are judged before a
// file is opened. The cases are no command, no file, two files, an unknown command, an unknown
// option and an option without its value.
TEST(WflcmmCommandLine, UsageErrors)
{
  const std::vector<std::vector<std::string>> cases = {
      {}, {"format"}, {"format", "a.xml", "b.xml"}, {"unknown"}, {"format", "a.xml", "--bogus"}, {"format", "-o"}};
  for (const std::vector<std::string>& args : cases)
  {
    const Outcome o = RunProgram(args);
    // Brackets make the failing case readable in the report: {"format", "-o"} is shown as
    // [format][-o], and the case without arguments as nothing.
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "]";
    EXPECT_EQ(o.exitCode, 2) << shown;
    EXPECT_EQ(o.out, "") << shown;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << shown << o.err;
    EXPECT_EQ(o.err.rfind("wflcmm: ", 0), 0u) << shown << o.err;
  }
}
}  // namespace
