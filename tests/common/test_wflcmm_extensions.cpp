// "wflcmm extensions" and "wflcmm extension", run as users run them, on
// extension folders written here: good, broken and hostile ones, in text
// and JSON, with their exit codes.
//
// The program is found through WFLCMM_BIN when that is set, otherwise next to
// this test in the build tree.

#include "doubles/VORTestFiles.h"
#include "doubles/VORTestPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Runs the wflcmm program as a child process and compares its exit code, standard output and
// standard error with expected texts. WriteExtension lays out a library folder below a temporary
// directory, RunProgram starts the program with a filtered environment and returns an Outcome, and
// the tests check that Outcome. Two parameterized suites take their cases from tables: ListCase
// rows fix the complete listing, FailureCase rows an exit code and a part of standard error. In
// both tables "@" stands for the library folder, whose path is known only once the temporary
// directory exists.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

// An empty WFLCMM_BIN counts as unset. Otherwise two parent_path steps lead from this executable
// to the folder above its own: /b/tests/t gives /b, and so /b/Host/wflcmm. If the link cannot be
// read, the path is empty and the result is the relative Host/wflcmm.
fs::path ProgramPath()
{
  if (const char* bin = std::getenv("WFLCMM_BIN"); bin && *bin) return bin;
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "Host" / "wflcmm";
}

struct Outcome
{
  // Stays -1 when the program could not be started, a value that no finished run gives: those
  // yield 0 to 255.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program without the search variables of the test's own
// environment, plus `env`.
Outcome RunProgram(std::vector<std::string> args, const std::map<std::string, std::string>& env = {})
{
  // Both output streams go to files in this folder and not to pipes, so a child that writes a lot
  // cannot block while the parent is still waiting for it to end.
  VORTestTempDir capture("wflcmm-run");
  const std::string program = ProgramPath().string();
  // Must come before argv is built: inserting at the front moves the strings, and pointers taken
  // earlier would dangle.
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  // The entries point into the strings of args, which must stay unchanged until the program has
  // been started. posix_spawn finds the end of the list by the null pointer added after the loop.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars;
  // The compared lengths, 16 and 14, include the "=", so only these two exact names are dropped; a
  // longer name that merely begins the same way is kept. Dropping them keeps the developer's own
  // folders out of the expected listings.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DUNReffilesPath=", 16) != 0 && std::strncmp(*e, "DUNIMAGE_PATH=", 14) != 0)
      vars.emplace_back(*e);
  // Appends and does not replace, which is enough for the two names dropped above, since no
  // inherited copy of them is left.
  for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only now that vars is complete, because a growing vector would move its
  // strings.
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The files are opened in the child as descriptors 1 and 2, so the test's own output streams are
  // left alone.
  posix_spawn_file_actions_addopen(&actions, 1, (capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome o;
  // Takes the program as a path and does not search PATH. Failure is reported through the return
  // value, not through errno.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  // Done before the result is looked at, so that the early return below releases the actions too.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
  {
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and the caller goes on with an exit code of -1 and empty texts.
    ADD_FAILURE() << "cannot start " << program;
    return o;
  }
  int status = 0;
  // Waiting for the end comes before reading, otherwise the captured files could still be
  // incomplete.
  waitpid(pid, &status, 0);
  // A child ended by a signal gets 128 plus the signal number, as in a shell: SIGSEGV, 11, gives
  // 139. A crash therefore cannot pass for the 0, 1 or 2 that the tests expect.
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = VORTestReadFile(capture / "out");
  o.err = VORTestReadFile(capture / "err");
  return o;
}

// The search resumes behind the inserted text, so a replacement that itself contains `what` is not
// expanded again. `what` must not be empty: the empty text is found at every position and the loop
// would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A square image with four samples for each pixel, all of them 200; Png(16) has 16 * 16 * 4 = 1024
// samples. The sides are widened to size_t before they are multiplied.
std::string Png(int side)
{
  VORTestPngSpec spec;
  spec.width = spec.height = side;
  spec.samples.assign(size_t(side) * size_t(side) * 4, 200);
  return VORTestPngWrite(spec);
}

// A descriptor of name N with `inner` inside the root.
std::string Descriptor(const std::string& name, const std::string& inner)
{
  // Name and inner text are pasted in unescaped, so they must already be valid XML. Kind Step and
  // version 1.2 are fixed here and come back in the expected lines. The prefix is bound to "u", so
  // the full namespace that the --xml test looks for cannot have come from the input.
  return "<wfext:Extension xmlns:wfext=\"u\" extensionKind=\"Step\" name=\"" + name + "\" version=\"1.2\">" + inner +
         "</wfext:Extension>";
}

// The value "two words" is there for its blank, which makes the program quote it in text output,
// while "math" stays bare. Only an icon16 stream is declared, so whatever is reported for icon 32
// has to come from that one as well.
const std::string kGoodInner =
    "<DisplayName>Good step</DisplayName>"
    "<Attributes><Attribute name=\"Category\"><Value>math</Value><Value>two words</Value></Attribute></Attributes>"
    "<Streams><Stream name=\"lib\" streamKind=\"library\" sourceFilename=\"good.so\"/>"
    "<Stream name=\"good16\" streamKind=\"icon16\" sourceFilename=\"good16.png\"/></Streams>"
    "<Interfaces><Interface interfaceKind=\"Handler\"><Implementations>"
    "<Implementation language=\"cpp\" platform=\"linux_b64\"><LateType>GoodHandler</LateType></Implementation>"
    "</Implementations></Interface></Interfaces>";

// One extension folder "ext" in a library folder "lib" of `root`; the
// icons of "lib/ext" are on the image path.
fs::path WriteExtension(const VORTestTempDir& root, const std::string& descriptor,
                        const std::map<std::string, std::string>& files = {})
{
  // The descriptor is written first and the other files are placed beside it. The returned path is
  // the library, one level above the extension, because that is what --path expects.
  const fs::path ext = root / "lib" / "ext";
  fs::create_directories(ext);
  VORTestWriteFile(ext / "descriptor.xml", descriptor);
  for (const auto& [name, content] : files) VORTestWriteFile(ext / name, content);
  return root / "lib";
}

// Icons are found through this variable and not through the descriptor's own folder. Without it,
// the same extension yields warnings that the file is on no folder of DUNIMAGE_PATH.
std::map<std::string, std::string> ImagePath(const fs::path& library)
{
  return {{"DUNIMAGE_PATH", (library / "ext").string()}};
}

// ---- extensions: one folder per case --------------------------------------------

struct ListCase
{
  // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores, and must be unique in the table.
  const char* name;
  std::string descriptor;
  std::map<std::string, std::string> files;
  // After "library @": the extension's lines ("@" is the library folder)
  // and the total line.
  std::string expected;
  // In the cases below this is 1 as soon as one error is listed, and 0 when there are only
  // warnings or no problem.
  int exitCode;
};

class WflcmmExtensionsList : public testing::TestWithParam<ListCase>
{
};

TEST_P(WflcmmExtensionsList, TextAndExitCode)
{
  const ListCase& c = GetParam();
  VORTestTempDir root("wflcmm-ext");
  const fs::path library = WriteExtension(root, c.descriptor, c.files);
  const Outcome o = RunProgram({"extensions", "--path", library.string()}, ImagePath(library));
  // The complete output is compared, so an additional line fails the test as well. A row's "@/ext"
  // turns into the real path of the extension folder.
  EXPECT_EQ(o.out, Replace("library @\n" + c.expected, "@", library.string()));
  EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
  // Problems found in extensions belong to the listing on standard output; standard error stays
  // empty even when the exit code is 1.
  EXPECT_EQ(o.err, "");
}

// "elf" is no real library, yet the Good case expects no problem: the listing asks whether the
// stream's file exists, not whether it could be loaded.
const std::map<std::string, std::string> kGoodFiles{{"good.so", "elf"}, {"good16.png", Png(16)}};

// Extension lines hold name, version, kind and folder; empty fields and those with blanks are
// quoted. A descriptor that does not parse is still listed, with three empty fields. Positions
// count from 1: in DuplicateAttribute the second "name" starts at column 13, hence 1:13.
// IconNotPng has one bad file but two warnings, because icon 16 and icon 32 both fall back on it.
// In RepeatedNamesAndBlanks the name is a q, a quote and a backslash, and the last two are escaped
// when printed.
INSTANTIATE_TEST_SUITE_P(
    Folders, WflcmmExtensionsList,
    testing::Values(
        ListCase{"Good", Descriptor("com.acme.Good", kGoodInner), kGoodFiles,
                 "com.acme.Good 1.2 Step @/ext\n"
                 "  implements Handler cpp linux_b64 \"\" GoodHandler\n"
                 "1 extensions, 0 errors, 0 warnings\n",
                 0},
        ListCase{"MissingStreamFile", Descriptor("com.acme.Good", kGoodInner), {{"good16.png", Png(16)}},
                 "com.acme.Good 1.2 Step @/ext\n"
                 "  implements Handler cpp linux_b64 \"\" GoodHandler\n"
                 "  @/ext/good.so: warning 0x00000001 stream lib: file missing\n"
                 "1 extensions, 0 errors, 1 warnings\n",
                 0},
        ListCase{"Doctype", "<!DOCTYPE x [<!ENTITY e \"boom\">]><x name=\"&e;\"/>", {},
                 "\"\" \"\" \"\" @/ext\n"
                 "  @/ext/descriptor.xml:1:1: error 0x80004005 DOCTYPE is not accepted\n"
                 "1 extensions, 1 errors, 0 warnings\n",
                 1},
        ListCase{"DuplicateAttribute", "<x name=\"a\" name=\"b\"/>", {},
                 "\"\" \"\" \"\" @/ext\n"
                 "  @/ext/descriptor.xml:1:13: error 0x80004005 duplicate attribute \"name\"\n"
                 "1 extensions, 1 errors, 0 warnings\n",
                 1},
        ListCase{"NotXml", "just text", {},
                 "\"\" \"\" \"\" @/ext\n"
                 "  @/ext/descriptor.xml:1:1: error 0x80004005 text outside the top-level element\n"
                 "1 extensions, 1 errors, 0 warnings\n",
                 1},
        ListCase{"StreamLeavingTheFolder",
                 Descriptor("com.acme.Out", "<Streams><Stream name=\"s\" sourceFilename=\"../x\"/></Streams>"), {},
                 "com.acme.Out 1.2 Step @/ext\n"
                 "  @/ext/descriptor.xml: error 0x80070057 stream s: file name ../x refused (it could leave the "
                 "folder)\n"
                 "1 extensions, 1 errors, 0 warnings\n",
                 1},
        ListCase{"PythonWithoutClass",
                 Descriptor("com.acme.Py",
                            "<Interfaces><Interface interfaceKind=\"Handler\"><Implementations>"
                            "<Implementation language=\"python\" platform=\"any\"/>"
                            "</Implementations></Interface></Interfaces>"),
                 {},
                 "com.acme.Py 1.2 Step @/ext\n"
                 "  implements Handler python any \"\" \"\"\n"
                 "  @/ext/descriptor.xml: error 0x80004005 interface Handler implementation 1: no class, nothing can "
                 "be created\n"
                 "  @/ext/descriptor.xml: warning 0x00000001 interface Handler implementation 1: language python is "
                 "none of cpp, java, web\n"
                 "1 extensions, 1 errors, 1 warnings\n",
                 1},
        ListCase{"IconNotPng",
                 Descriptor("com.acme.Icon",
                            "<Streams><Stream name=\"i\" streamKind=\"icon16\" sourceFilename=\"i.png\"/></Streams>"),
                 {{"i.png", "GIF89a not a png"}},
                 "com.acme.Icon 1.2 Step @/ext\n"
                 "  @/ext/i.png: warning 0x00000001 icon 16 from stream i does not load (not a PNG of at most "
                 "4096x4096 pixels)\n"
                 "  @/ext/i.png: warning 0x00000001 icon 32 from stream i does not load (not a PNG of at most "
                 "4096x4096 pixels)\n"
                 "1 extensions, 0 errors, 2 warnings\n",
                 0},
        ListCase{"RepeatedNamesAndBlanks",
                 "<x extensionKind=\"two words\" name=\"q&quot;\\\" version=\"\">"
                 "<Attributes><Attribute name=\"A\"/><Attribute name=\"A\"/></Attributes></x>",
                 {},
                 "\"q\\\"\\\\\" \"\" \"two words\" @/ext\n"
                 "  @/ext/descriptor.xml:/x/Attributes: warning 0x00000001 repeated attribute name; the first "
                 "counts\n"
                 "1 extensions, 0 errors, 1 warnings\n",
                 0}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// ---- extensions: libraries ------------------------------------------------------------

TEST(WflcmmExtensions, FoldersThatAreNoLibraries)
{
  VORTestTempDir root("wflcmm-ext");
  VORTestWriteFile(root / "file", "x");
  // A missing folder and a plain file get the same warning. Neither stops the run, and the exit
  // code stays 0.
  for (const fs::path& folder : {root / "missing", root / "file"})
  {
    const Outcome o = RunProgram({"extensions", "--path", folder.string()});
    EXPECT_EQ(o.out, "library " + folder.string() + "\n  " + folder.string() +
                         ": warning 0x00000001 not a folder, or it does not open; skipped\n"
                         "0 extensions, 0 errors, 1 warnings\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
  }
}

TEST(WflcmmExtensions, SameNameInTwoFoldersIsShadowedAndJson)
{
  VORTestTempDir root("wflcmm-ext");
  const fs::path first = root / "first", second = root / "second";
  for (const fs::path& library : {first, second})
  {
    fs::create_directories(library / "ext");
    VORTestWriteFile(library / "ext" / "descriptor.xml", Descriptor("com.acme.Same", ""));
  }
  // A file directly in a library must be passed over without a warning; otherwise the totals below
  // would change.
  VORTestWriteFile(first / "plain-file", "files are no extensions");
  // The custom folder is searched first here, so its extension wins. The one in the second folder
  // is still listed and counted, and the warning is attached to it, not to the winner.
  const Outcome o = RunProgram({"extensions", "--custom", first.string(), "--path", second.string()});
  const std::string f = first.string(), s = second.string();
  EXPECT_EQ(o.out, "library " + f + " custom\ncom.acme.Same 1.2 Step " + f + "/ext\nlibrary " + s +
                       "\ncom.acme.Same 1.2 Step " + s + "/ext\n  " + s + "/ext: warning 0x00000001 shadowed by " +
                       f + "/ext, which holds the same name earlier in the search\n"
                       "2 extensions, 0 errors, 1 warnings\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;

  const Outcome json = RunProgram({"extensions", "--custom", first.string(), "--path", second.string(), "--json"});
  // JSON carries the same facts without a totals line: "custom" is a boolean for libraries and
  // extensions alike, and the shadow warning sits in the "problems" of the second extension.
  EXPECT_EQ(json.out, "{\"libraries\": [{\"folder\": \"" + f + "\", \"custom\": true, \"problems\": []}, "
                      "{\"folder\": \"" + s + "\", \"custom\": false, \"problems\": []}], "
                      "\"extensions\": [{\"name\": \"com.acme.Same\", \"version\": \"1.2\", \"kind\": \"Step\", "
                      "\"folder\": \"" + f + "/ext\", \"custom\": true, \"implementations\": [], \"problems\": []}, "
                      "{\"name\": \"com.acme.Same\", \"version\": \"1.2\", \"kind\": \"Step\", \"folder\": \"" + s +
                      "/ext\", \"custom\": false, \"implementations\": [], \"problems\": [{\"location\": \"" + s +
                      "/ext\", \"severity\": \"warning\", \"code\": \"0x00000001\", \"reason\": \"shadowed by " + f +
                      "/ext, which holds the same name earlier in the search\"}]}]}\n");
  EXPECT_EQ(json.exitCode, 0);

  // Searching the second folder alone leaves nothing to shadow its extension. The kind filter then
  // removes it from the listing and the count, while the library line remains.
  const Outcome none = RunProgram({"extensions", "--path", second.string(), "--kind", "Other"});
  EXPECT_EQ(none.out, "library " + s + "\n0 extensions, 0 errors, 0 warnings\n");
}

TEST(WflcmmExtensions, SearchesAsAHostWithoutOptions)
{
  VORTestTempDir root("wflcmm-ext");
  fs::create_directories(root / "VORWflExtensions" / "ext");
  VORTestWriteFile(root / "VORWflExtensions" / "ext" / "descriptor.xml", Descriptor("com.acme.Host", ""));
  // Without options the libraries come from this variable: entries are separated by semicolons,
  // and VORWflExtensions is looked for below each absolute one. The relative entry costs a warning
  // but does not keep the next one from being searched.
  const Outcome o = RunProgram({"extensions"}, {{"DUNReffilesPath", "relative;" + root.path().string()}});
  const std::string lib = (root / "VORWflExtensions").string();
  EXPECT_EQ(o.out, "library " + lib +
                       "\n  relative: warning 0x00000001 DUNReffilesPath entry is not an absolute folder; skipped\n"
                       "com.acme.Host 1.2 Step " + lib + "/ext\n1 extensions, 0 errors, 1 warnings\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // With neither option nor variable there is no library line at all. This relies on RunProgram
  // dropping the variable that the test itself may have inherited.
  EXPECT_EQ(RunProgram({"extensions"}).out, "0 extensions, 0 errors, 0 warnings\n");
}

// ---- extension --------------------------------------------------------------------------

TEST(WflcmmExtension, ShowsTheDefinitionInTextAndJson)
{
  VORTestTempDir root("wflcmm-ext");
  std::map<std::string, std::string> files = kGoodFiles;
  const fs::path library = WriteExtension(root, Descriptor("com.acme.Good", kGoodInner), files);
  const std::string ext = (library / "ext").string();
  // With the image path set, both icons load from the single 16x16 file, and icon 32 is reported
  // as 32x32.
  const Outcome o = RunProgram({"extension", "com.acme.Good", "--path", library.string()}, ImagePath(library));
  EXPECT_EQ(o.out, "folder: " + ext +
                       "\ncustom: false\nkind: Step\nname: com.acme.Good\nversion: 1.2\n"
                       "display name: \"Good step\"\ndescription: \"\"\nlong description: \"\"\n"
                       "attribute: Category math \"two words\"\n"
                       "stream: lib library " + ext + "/good.so\n"
                       "stream: good16 icon16 " + ext + "/good16.png\n"
                       "interface: Handler cpp linux_b64 \"\" GoodHandler\n"
                       "icon 16: 16x16\nicon 32: 32x32\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;

  // Run without the image path on purpose: both icons become null and two warnings appear, yet the
  // exit code stays 0 because the definition itself could be read.
  const Outcome json = RunProgram({"extension", "com.acme.Good", "--json", "--path", library.string()});
  EXPECT_EQ(json.out,
            "{\"folder\": \"" + ext + "\", \"custom\": false, \"kind\": \"Step\", \"name\": \"com.acme.Good\", "
            "\"version\": \"1.2\", \"displayName\": \"Good step\", \"description\": \"\", \"longDescription\": \"\", "
            "\"attributes\": [{\"name\": \"Category\", \"values\": [\"math\", \"two words\"]}], "
            "\"streams\": [{\"name\": \"lib\", \"kind\": \"library\", \"path\": \"" + ext + "/good.so\"}, "
            "{\"name\": \"good16\", \"kind\": \"icon16\", \"path\": \"" + ext + "/good16.png\"}], "
            "\"interfaces\": [{\"interface\": \"Handler\", \"language\": \"cpp\", \"platform\": \"linux_b64\", "
            "\"locale\": \"\", \"class\": \"GoodHandler\"}], \"icon16\": null, \"icon32\": null, "
            "\"problems\": [{\"location\": \"" + ext + "/descriptor.xml\", \"severity\": \"warning\", \"code\": "
            "\"0x00000001\", \"reason\": \"icon 16 from stream good16 does not load (good16.png is on no folder of "
            "DUNIMAGE_PATH)\"}, {\"location\": \"" + ext + "/descriptor.xml\", \"severity\": \"warning\", \"code\": "
            "\"0x00000001\", \"reason\": \"icon 32 from stream good16 does not load (good16.png is on no folder of "
            "DUNIMAGE_PATH)\"}]}\n");
  EXPECT_EQ(json.exitCode, 0) << json.err;
}

TEST(WflcmmExtension, XmlReadsBackToTheSameDescriptor)
{
  VORTestTempDir root("wflcmm-ext");
  const fs::path library = WriteExtension(root, Descriptor("com.acme.Good", kGoodInner), kGoodFiles);
  const Outcome first = RunProgram({"extension", "com.acme.Good", "--xml", "--path", library.string()});
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("<wfext:Extension "), std::string::npos);
  EXPECT_NE(first.out.find("xmlns:wfext=\"http://www.nortavel.com/VORExeExtensionsNoTypesUQ\""), std::string::npos);
  // The program's own output replaces the descriptor, so the second run has to parse what the
  // first one wrote.
  VORTestWriteFile(library / "ext" / "descriptor.xml", first.out);
  const Outcome again = RunProgram({"extension", "com.acme.Good", "--xml", "--path", library.string()});
  // Compared with the first output and not with the handwritten descriptor, whose namespace
  // already differs from what is written.
  EXPECT_EQ(again.out, first.out);
}

struct FailureCase
{
  const char* name;
  std::vector<std::string> args;  // "@" is the library folder
  // In the table, 1 means that the command was understood but failed, and 2 that the command line
  // itself was wrong.
  int exitCode;
  std::string err;  // a part of standard error
};

class WflcmmExtensionFailures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(WflcmmExtensionFailures, ExitCodeAndMessage)
{
  VORTestTempDir root("wflcmm-ext");
  // The C++ text holds one backslash, so the stream's file is named ..\x. This covers the other
  // separator, next to the ../x of the listing cases.
  const fs::path library = WriteExtension(
      root, Descriptor("com.acme.Out", "<Streams><Stream name=\"s\" sourceFilename=\"..\\x\"/></Streams>"));
  std::vector<std::string> args;
  // Only an argument that is exactly "@" is replaced, not an "@" inside a longer one.
  for (const std::string& a : GetParam().args) args.push_back(a == "@" ? library.string() : a);
  const Outcome o = RunProgram(args);
  EXPECT_EQ(o.exitCode, GetParam().exitCode) << o.out << o.err;
  EXPECT_NE(o.err.find(GetParam().err), std::string::npos) << o.err;
}

// In RefusedStreamIsAnError the file name is printed in quotes with its backslash doubled, hence
// four backslashes in the C++ text. The cases with exit code 2 name no library folder, since the
// arguments alone decide the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, WflcmmExtensionFailures,
    testing::Values(FailureCase{"UnknownName", {"extension", "com.acme.None", "--path", "@"}, 1,
                                "wflcmm: no extension named 'com.acme.None'"},
                    FailureCase{"RefusedStreamIsAnError", {"extension", "com.acme.Out", "--xml", "--path", "@"}, 1,
                                "descriptor.xml: error 0x80070057 stream s: file name \"..\\\\x\" refused"},
                    FailureCase{"JsonAndXml", {"extension", "com.acme.Out", "--json", "--xml"}, 2, "excludes"},
                    FailureCase{"NoName", {"extension"}, 2, "NAME is required"},
                    FailureCase{"PathWithoutFolder", {"extensions", "--path"}, 2, "wflcmm:"},
                    FailureCase{"UnknownOption", {"extensions", "--colour"}, 2, "--colour"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
}  // namespace
