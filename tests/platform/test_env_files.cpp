// Environment, files and folders.

#include "doubles/VORTestEnv.h"
#include "doubles/VORTestFiles.h"
#include "DUNEnv.h"
#include "DUNFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
using ScopedEnv = VORTestScopedEnv;

// A temporary folder whose entries are named by text paths.
class TempFolder : public VORTestTempDir
{
public:
  TempFolder() : VORTestTempDir("dunfiles") {}
  const fs::path& Path() const { return path(); }
  std::string operator/(const std::string& name) const { return (path() / name).string(); }
};

void WriteFile(const std::string& path, const std::string& content)
{
  // The stream closes when the function returns, so the content is on disk before the next call
  // looks at the file. Opening also truncates, so a second write to a path replaces the first.
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string ReadFile(const std::string& path)
{
  // A file that cannot be opened reads as "", the same as an empty one, so comparing with "" does
  // not prove that the file exists.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Edits its own copy, so the caller keeps the forward-slash path for checking the result through
// the standard library.
std::string WithBackslashes(std::string path)
{
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

// Sorted because directory_iterator promises no order and the tests compare with fixed lists.
// Hidden names are included, so a leftover temporary file shows up, but subfolders are not
// entered.
std::vector<std::string> FolderContent(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}

// --- Environment -----------------------------------------------------------

TEST(Environment, GetEnvValueReportsDefinedUndefinedAndEmpty)
{
  ScopedEnv set("DUN_TEST_VAR", "some value");
  // The stale text proves that a successful call replaces the output instead of leaving or
  // extending it.
  DUNUnicodeString value("stale");
  EXPECT_EQ(DUNGetEnvValue("DUN_TEST_VAR", &value), 0);
  EXPECT_EQ(value.str(), "some value");
  // A null output only asks whether the variable is defined.
  EXPECT_EQ(DUNGetEnvValue("DUN_TEST_VAR", nullptr), 0);
  EXPECT_STREQ(DUNGetEnv("DUN_TEST_VAR"), "some value");

  {
    ScopedEnv empty("DUN_TEST_VAR", "");
    EXPECT_EQ(DUNGetEnvValue("DUN_TEST_VAR", &value), 0) << "defined but empty is still defined";
    EXPECT_EQ(value.str(), "");
  }
  {
    ScopedEnv unset("DUN_TEST_VAR", std::nullopt);
    // An undefined variable must also clear the output, otherwise a caller that ignores the -1
    // would go on with the previous value.
    value = "stale";
    EXPECT_EQ(DUNGetEnvValue("DUN_TEST_VAR", &value), -1);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(DUNGetEnv("DUN_TEST_VAR"), nullptr);
  }
}

// A name is refused when it is null, empty or contains '=', which separates name from value in the
// environment. Reading treats such a name as undefined, while setting and unsetting report a bad
// argument.
TEST(Environment, BadNamesAreUndefinedAndCannotBeSet)
{
  // The cast gives the null the same type as the literals; a bare nullptr would leave the loop's
  // list without a single element type.
  for (const char* name : {static_cast<const char*>(nullptr), "", "A=B"})
  {
    EXPECT_EQ(DUNGetEnv(name), nullptr);
    EXPECT_EQ(DUNGetEnvValue(name, nullptr), -1);
    EXPECT_EQ(DUNSetEnv(name, "x"), E_INVALIDARG);
    EXPECT_EQ(DUNUnsetEnv(name), E_INVALIDARG);
  }
  // A null value is an error and not another way to unset the variable.
  EXPECT_EQ(DUNSetEnv("DUN_TEST_VAR", nullptr), E_INVALIDARG);
}

// Callers may keep the pointer from DUNGetEnv across a later DUNSetEnv. The old text has to stay
// readable and unchanged, while a new call sees the new text.
TEST(Environment, EarlierPointerSurvivesAChange)
{
  ScopedEnv set("DUN_TEST_VAR", "first");
  const char* before = DUNGetEnv("DUN_TEST_VAR");
  ASSERT_NE(before, nullptr);
  DUNSetEnv("DUN_TEST_VAR", "second");
  EXPECT_STREQ(before, "first");  // read after the change: must not be freed memory
  EXPECT_STREQ(DUNGetEnv("DUN_TEST_VAR"), "second");
}

// --- Paths -------------------------------------------------------------------

TEST(Paths, UrlsAreRecognisedBySchemeAndDoubleSlash)
{
  struct Case
  {
    const char* text;
    bool url;
  } cases[] = {
    {"http://host/x", true},   {"https://host", true},     {"ftp://h/f", true},
    {"file:///tmp", true},     {"svn+ssh://h", true},      {"a.b-c://x", true},
    {"C://x", true},           {"C:/tmp", false},          {"C:\\tmp", false},
    {"1abc://x", false},       {"://x", false},            {"/tmp/http://x", false},
    {"ab c://x", false},       {"relative/file", false},   {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DUNIsUrlPath(c.text), c.url) << c.text;
}

// Both separators may be mixed in one path and come out as '/'. The loop checks only the result
// code, so nothing here fixes what the output holds after a refusal.
TEST(Paths, NativePathTurnsBackslashesAndRefusesBadPaths)
{
  std::string native;
  EXPECT_EQ(DUNToNativePath("a\\b/c\\d.txt", native), S_OK);
  EXPECT_EQ(native, "a/b/c/d.txt");
  // The last entry is built with an explicit length of 3 to keep its zero byte. Passed on to a C
  // call, such a path would be cut to "a" and name a different file.
  for (const DUNUnicodeString& bad :
       {DUNUnicodeString(), DUNUnicodeString(nullptr), DUNUnicodeString("http://x/y"),
        DUNUnicodeString(std::string("a\0b", 3))})
    EXPECT_EQ(DUNToNativePath(bad, native), E_INVALIDARG) << bad.str();
}

// Every path-taking function refuses URLs, even when the rest of the URL
// names something that exists on this machine.
TEST(Paths, EveryFileFunctionRefusesUrlsNullAndEmpty)
{
  TempFolder tmp;
  std::string file = tmp / "f.txt";
  WriteFile(file, "data");
  std::vector<std::string> bad = {"file://" + file, "file://" + tmp.Path().string(),
                                  "http://localhost" + file, "", std::string("x\0y", 3)};
  for (const std::string& path : bad)
  {
    SCOPED_TRACE(path);
    DUNUnicodeString p(path);
    EXPECT_EQ(_DUNFileAccess(p, 0, 0), -1);
    // Declared anew for each path, so the flag checked below belongs to this call and not to an
    // earlier one.
    DUNFileInfo info;
    EXPECT_TRUE(FAILED(DUNGetFileInfo(p, info)));
    EXPECT_FALSE(info.exists);
    DUNFileHandle fh;
    EXPECT_TRUE(FAILED(DUNFOpen(p, "r", fh)));
    EXPECT_FALSE(fh.IsValid());
    std::string content;
    EXPECT_TRUE(FAILED(DUNFReadAll(p, content)));
    DUNDirectoryHandle dh;
    EXPECT_TRUE(FAILED(DUNOpenDirectory(p, dh)));
    EXPECT_TRUE(FAILED(DUNFCopy(p, tmp / "copy", 0)));
    // The copy is tried with the bad path on either side and a good path on the other, so each
    // failure can only come from the bad one.
    EXPECT_TRUE(FAILED(DUNFCopy(file, p, 0)));
  }
  // Null needs its own line because a std::string in the list above cannot be built from it.
  EXPECT_EQ(_DUNFileAccess(nullptr, 0, 0), -1);
  // Checked after the loop, so a "copy" left behind by any of the bad paths would show.
  EXPECT_EQ(FolderContent(tmp.Path()), std::vector<std::string>{"f.txt"}) << "nothing was written";
}

// Read as relative paths, these URLs would name real files ("http:" is a
// valid folder name); they must still be refused.
TEST(Paths, UrlsAreRefusedEvenWhenTheyWouldNameALocalFile)
{
  TempFolder tmp;
  for (const char* folder : {"http:/host", "file:/host", "svn+ssh:/host"})
  {
    // Creates the chain "http:", "host" and "dir", so the folder exists for the URL with "dir" as
    // well as the file for the one with "f.txt".
    fs::create_directories(tmp.Path() / folder / "dir");
    WriteFile((tmp.Path() / folder / "f.txt").string(), "local");
  }
  // Remembers the working folder before it is changed and restores it on every way out, including
  // the early return of a failed ASSERT. Being declared after the temporary folder, it is
  // destroyed first, so the process has left that folder before its guard is destroyed.
  struct WorkingFolder
  {
    fs::path saved = fs::current_path();
    ~WorkingFolder() { fs::current_path(saved); }
  } restore;
  fs::current_path(tmp.Path());
  for (const char* scheme : {"http", "file", "svn+ssh"})
  {
    std::string url = std::string(scheme) + "://host/";
    SCOPED_TRACE(url);
    ASSERT_TRUE(fs::exists(url + "f.txt")) << "the decoy is reachable as a path";
    EXPECT_EQ(_DUNFileAccess(url + "f.txt", 0, 0), -1);
    DUNFileInfo info;
    EXPECT_EQ(DUNGetFileInfo(url + "f.txt", info), E_INVALIDARG);
    DUNFileHandle fh;
    EXPECT_EQ(DUNFOpen(url + "f.txt", "r", fh), E_INVALIDARG);
    EXPECT_EQ(DUNFOpen(url + "new.txt", "w", fh), E_INVALIDARG);
    std::string content;
    EXPECT_EQ(DUNFReadAll(url + "f.txt", content), E_INVALIDARG);
    DUNDirectoryHandle dh;
    EXPECT_EQ(DUNOpenDirectory(url + "dir", dh), E_INVALIDARG);
    EXPECT_EQ(DUNFCopy(url + "f.txt", "copy.txt", 0), E_INVALIDARG);
    // The source is a real local path with a single slash after "http:", so the refusal must come
    // from the target.
    EXPECT_EQ(DUNFCopy(tmp / "http:/host/f.txt", url + "copy.txt", 0), E_INVALIDARG);
    EXPECT_FALSE(fs::exists(url + "new.txt"));
    EXPECT_FALSE(fs::exists(url + "copy.txt"));
  }
  // The three schemes share this target name, so one check at the end covers them all.
  EXPECT_FALSE(fs::exists("copy.txt"));
}

// The functions get backslash paths and the results are checked through forward-slash ones. A
// backslash is an ordinary name character on this platform, so an unconverted path would name a
// different file.
TEST(Paths, BackslashSeparatorsReachTheSameFiles)
{
  TempFolder tmp;
  fs::create_directory(tmp.Path() / "sub");
  WriteFile(tmp / "sub/a.txt", "abc");
  std::string folder = WithBackslashes(tmp / "sub");
  std::string file = WithBackslashes(tmp / "sub/a.txt");

  EXPECT_EQ(_DUNFileAccess(file, 0, 0), 0);
  DUNFileInfo info;
  ASSERT_EQ(DUNGetFileInfo(file, info), S_OK);
  EXPECT_EQ(info.size, 3u);

  DUNDirectoryHandle dir;
  // A trailing separator is accepted too. The folder holds one file at this point, so a single
  // read is enough to find it.
  ASSERT_EQ(DUNOpenDirectory(folder + "\\", dir), S_OK);
  DUNDirectoryEntry entry;
  EXPECT_EQ(DUNReadDirectory(dir, entry), S_OK);
  EXPECT_EQ(entry.name.str(), "a.txt");
  DUNCloseDirectory(dir);

  ASSERT_EQ(DUNFCopy(file, folder + "\\b.txt", 0), S_OK);
  EXPECT_EQ(ReadFile(tmp / "sub/b.txt"), "abc");

  DUNFileHandle fh;
  ASSERT_EQ(DUNFOpen(folder + "\\c.txt", "w", fh), S_OK);
  EXPECT_EQ(DUNFPuts("x", fh), S_OK);
  EXPECT_EQ(DUNFClose(fh), S_OK);
  EXPECT_EQ(ReadFile(tmp / "sub/c.txt"), "x");
}

// Follows the convention of access(): 0 when the request is granted, -1 otherwise, with no reason
// given.
TEST(Paths, FileAccessAnswersLikeAccess)
{
  TempFolder tmp;
  WriteFile(tmp / "f", "");
  EXPECT_EQ(_DUNFileAccess(tmp / "f", 0, 0), 0);
  EXPECT_EQ(_DUNFileAccess(tmp.Path().string(), 0, 0), 0) << "a folder exists too";
  EXPECT_EQ(_DUNFileAccess(tmp / "missing", 0, 0), -1);
  // Mode 0 asks for existence and 4 for read permission. The modes of access() use the bits 4, 2
  // and 1, so 8 is unknown, and -1 has every bit set. Both are refused instead of being masked
  // down to the known bits.
  EXPECT_EQ(_DUNFileAccess(tmp / "f", 4, 0), 0);
  EXPECT_EQ(_DUNFileAccess(tmp / "f", 8, 0), -1) << "unknown mode bits";
  EXPECT_EQ(_DUNFileAccess(tmp / "f", -1, 0), -1);
}

// The path is cut after its last separator of either kind, which stays with the folder. The
// extension is what follows the last dot of the name, without the dot.
TEST(Paths, SplitPathKeepsTheCallersSeparators)
{
  // In "d.e\.profile" the dot in the folder does not count and a leading dot starts no extension,
  // so the extension is empty. "archive.tar.gz" gives only "gz", and "name." gives nothing after
  // its dot.
  struct Case
  {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  } cases[] = {
    {"a\\b/c.txt", "a\\b/", "c.txt", "txt"},
    {"C:\\ext\\descriptor.xml", "C:\\ext\\", "descriptor.xml", "xml"},
    {"c.txt", "", "c.txt", "txt"},
    {"dir/", "dir/", "", ""},
    {"/x", "/", "x", ""},
    {"d.e\\.profile", "d.e\\", ".profile", ""},
    {"archive.tar.gz", "", "archive.tar.gz", "gz"},
    {"name.", "", "name.", ""},
    {"http://h/p/icon32.png", "http://h/p/", "icon32.png", "png"},
    {"f\xC3\xA9/\xC3\xA9t\xC3\xA9.png", "f\xC3\xA9/", "\xC3\xA9t\xC3\xA9.png", "png"},
  };
  for (const auto& c : cases)
  {
    DUNUnicodeString folder, name, extension;
    ASSERT_EQ(DUNSplitPathEx(c.path, folder, name, extension), S_OK) << c.path;
    EXPECT_EQ(folder.str(), c.folder) << c.path;
    EXPECT_EQ(name.str(), c.name) << c.path;
    EXPECT_EQ(extension.str(), c.extension) << c.path;
    // Folder and name put together must give back the path byte for byte, so no separator is lost,
    // added or turned round.
    EXPECT_EQ(folder.str() + name.str(), c.path);
  }
  // The outputs start filled to show that a refused path clears them. Only the empty path is
  // refused; "dir/" above succeeds with an empty name.
  DUNUnicodeString folder("x"), name("y");
  EXPECT_EQ(DUNSplitPathEx("", folder, name), E_INVALIDARG);
  EXPECT_TRUE(folder.IsEmpty());
  EXPECT_TRUE(name.IsEmpty());
}

TEST(Paths, TempDirectoryComesFromTmpdirWithoutTrailingSeparator)
{
  // An unset and an empty TMPDIR both fall back to "/tmp". "/var/scratch/" loses its last slash,
  // but "/" keeps it, since removing it would leave no path at all.
  struct Case
  {
    std::optional<std::string> tmpdir;
    const char* expected;
  } cases[] = {
    {std::nullopt, "/tmp"}, {"", "/tmp"}, {"/var/scratch/", "/var/scratch"},
    {"/var/scratch", "/var/scratch"}, {"/", "/"},
  };
  for (const auto& c : cases)
  {
    ScopedEnv env("TMPDIR", c.tmpdir);
    DUNUnicodeString path;
    EXPECT_EQ(DUNGetTempDirectory(path), S_OK);
    EXPECT_EQ(path.str(), c.expected);
  }
}

// --- File information --------------------------------------------------------

TEST(FileInfo, ReportsSizeKindAndModificationTime)
{
  TempFolder tmp;
  std::string file = tmp / "f.bin";
  WriteFile(file, std::string(1234, 'x'));
  // The first entry is the access time and the second the modification time. They differ widely,
  // so reading the wrong one would be noticed.
  struct timespec times[2] = {{1000, 0}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

  DUNFileInfo info;
  ASSERT_EQ(DUNGetFileInfo(file, info), S_OK);
  EXPECT_TRUE(info.exists);
  EXPECT_FALSE(info.isFolder);
  EXPECT_EQ(info.size, 1234u);
  // The time is in nanoseconds since the epoch: 1700000000 seconds times 1000000000, plus
  // 123456789.
  EXPECT_EQ(info.modificationTime, 1700000000123456789LL);

  // The same object is used again, so the folder flag has to be written on each call and not just
  // left at its initial value.
  ASSERT_EQ(DUNGetFileInfo(tmp.Path().string(), info), S_OK);
  EXPECT_TRUE(info.exists);
  EXPECT_TRUE(info.isFolder);

  // Set by hand so that the failed call has something to clear.
  info.exists = 1;
  EXPECT_EQ(DUNGetFileInfo(tmp / "missing", info), E_FAIL);
  EXPECT_FALSE(info.exists);
}

// The two times differ by 100 nanoseconds within one second. Anything coarser in DUNGetFileInfo
// would make them equal and fail the comparison. The temporary folder's file system must store
// times that finely too.
TEST(FileInfo, NewerFileHasLaterTimeWithinOneSecond)
{
  TempFolder tmp;
  WriteFile(tmp / "a", "1");
  WriteFile(tmp / "b", "2");
  // UTIME_OMIT leaves the access time alone, so only the modification time is set.
  struct timespec older[2] = {{0, UTIME_OMIT}, {1700000000, 100}};
  struct timespec newer[2] = {{0, UTIME_OMIT}, {1700000000, 200}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "a").c_str(), older, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "b").c_str(), newer, 0), 0);
  DUNFileInfo a, b;
  ASSERT_EQ(DUNGetFileInfo(tmp / "a", a), S_OK);
  ASSERT_EQ(DUNGetFileInfo(tmp / "b", b), S_OK);
  EXPECT_LT(a.modificationTime, b.modificationTime);
}

// --- Directory enumeration -----------------------------------------------------

TEST(Directory, ListsSortedByCodePointWithFolderFlags)
{
  // The names are created out of order. By code point 'C' comes before '_', which comes before
  // 'a'; "a" precedes "a.txt" as its prefix, and the non-ASCII name comes last. A comparison of
  // signed chars would put that one first.
  TempFolder tmp;
  for (const char* name : {"b", "a", "C", "\xC3\xA9", "_x", "a.txt"})
    WriteFile(tmp / name, "");
  fs::create_directory(tmp.Path() / "sub");
  fs::create_directory_symlink(tmp.Path() / "sub", tmp.Path() / "link");

  DUNDirectoryHandle dir;
  ASSERT_EQ(DUNOpenDirectory(tmp.Path().string(), dir), S_OK);
  std::vector<std::pair<std::string, bool>> seen;
  DUNDirectoryEntry entry;
  // The loop ends on any result but S_OK, so a read error would stop it as well; the S_FALSE check
  // below tells the real end from a failure.
  while (DUNReadDirectory(dir, entry) == S_OK)
    seen.emplace_back(entry.name.str(), entry.isFolder != 0);
  // The link counts as a folder because its target is one: links are followed for the flag.
  std::vector<std::pair<std::string, bool>> expected = {
    {"C", false}, {"_x", false}, {"a", false},   {"a.txt", false},
    {"b", false}, {"link", true}, {"sub", true}, {"\xC3\xA9", false},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(DUNReadDirectory(dir, entry), S_FALSE) << "the end stays the end";
  EXPECT_TRUE(entry.name.IsEmpty());
  EXPECT_EQ(DUNCloseDirectory(dir), S_OK);
}

// A closed handle keeps its value in the caller's variable, so later calls have to recognise it as
// stale and answer with a code.
TEST(Directory, StaleAndInvalidHandlesGiveResultCodes)
{
  TempFolder tmp;
  WriteFile(tmp / "f", "");
  DUNDirectoryHandle dir;
  ASSERT_EQ(DUNOpenDirectory(tmp.Path().string(), dir), S_OK);
  ASSERT_EQ(DUNCloseDirectory(dir), S_OK);
  DUNDirectoryEntry entry;
  EXPECT_EQ(DUNReadDirectory(dir, entry), E_INVALIDARG);
  EXPECT_EQ(DUNCloseDirectory(dir), E_INVALIDARG);
  EXPECT_EQ(DUNReadDirectory(DUNDirectoryHandle(), entry), E_INVALIDARG);

  // The variable still holds the closed handle from above; a failed open must leave it invalid.
  EXPECT_EQ(DUNOpenDirectory(tmp / "f", dir), E_FAIL) << "a plain file is not a folder";
  EXPECT_FALSE(dir.IsValid());
  EXPECT_EQ(DUNOpenDirectory(tmp / "missing", dir), E_FAIL);
}

// The system lists "." and ".." even in an empty folder, so they have to be left out for the first
// read to report the end.
TEST(Directory, EmptyFolderEndsAtOnce)
{
  TempFolder tmp;
  DUNDirectoryHandle dir;
  ASSERT_EQ(DUNOpenDirectory(tmp.Path().string(), dir), S_OK);
  DUNDirectoryEntry entry;
  EXPECT_EQ(DUNReadDirectory(dir, entry), S_FALSE);
  DUNCloseDirectory(dir);
}

// --- Open, write, close -----------------------------------------------------

TEST(FileStream, WriteAppendAndRead)
{
  TempFolder tmp;
  std::string path = tmp / "out.txt";
  DUNFileHandle fh;
  ASSERT_EQ(DUNFOpen(path, "w", fh), S_OK);
  EXPECT_EQ(DUNFPuts("one\n", fh), S_OK);
  // The explicit length of 4 carries the zero byte into the string; built from the bare literal it
  // would end after "t".
  EXPECT_EQ(DUNFPuts(DUNUnicodeString(std::string("t\0o\n", 4)), fh), S_OK)
    << "a string's text is written whole";
  EXPECT_EQ(DUNFClose(fh), S_OK);
  // Read only after the close, since written text may still sit in a buffer before that. Two
  // writes of 4 bytes give 8, and appending "three" below gives 13.
  EXPECT_EQ(ReadFile(path), std::string("one\nt\0o\n", 8));

  ASSERT_EQ(DUNFOpen(path, "a", fh), S_OK);
  DUNFPuts("three", fh);
  DUNFClose(fh);
  EXPECT_EQ(ReadFile(path), std::string("one\nt\0o\nthree", 13));

  ASSERT_EQ(DUNFOpen(path, "w", fh), S_OK) << "w truncates";
  DUNFClose(fh);
  EXPECT_EQ(ReadFile(path), "");

  std::string content = "stale";
  WriteFile(path, "abc\ndef");
  // The old content of the output is replaced, not appended to.
  EXPECT_EQ(DUNFReadAll(path, content), S_OK);
  EXPECT_EQ(content, "abc\ndef");
  // The file has 7 bytes and the limit is 3. The output must be neither cleared nor filled with
  // the first 3 bytes.
  EXPECT_EQ(DUNFReadAll(path, content, 3), E_FAIL) << "over the limit";
  EXPECT_EQ(content, "abc\ndef") << "untouched on failure";
}

// A mode is 'r', 'w' or 'a', followed by at most one 'b' and one '+' in either order. Repeated
// letters, capitals and extensions such as 'x' are refused, even where the C library would take
// them.
TEST(FileStream, ModesAreChecked)
{
  TempFolder tmp;
  std::string path = tmp / "f";
  WriteFile(path, "x");
  for (const char* mode : {"r", "rb", "r+", "rb+", "r+b", "w", "wb", "w+", "a", "ab", "a+"})
  {
    DUNFileHandle fh;
    EXPECT_EQ(DUNFOpen(path, mode, fh), S_OK) << mode;
    EXPECT_EQ(DUNFClose(fh), S_OK);
  }
  for (const char* mode : {static_cast<const char*>(nullptr), "", "x", "rw", "r++", "rbb", "wx", "R"})
  {
    DUNFileHandle fh;
    EXPECT_EQ(DUNFOpen(path, mode, fh), E_INVALIDARG) << (mode ? mode : "(null)");
    EXPECT_FALSE(fh.IsValid());
  }
}

// Pipes, folders and missing paths give E_FAIL, not E_INVALIDARG: the argument is well formed, but
// what it names cannot be opened as a file.
TEST(FileStream, RefusesWhatIsNotARegularFile)
{
  TempFolder tmp;
  std::string fifo = tmp / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe without a writer would block; it must fail at once.
  for (const char* mode : {"r", "w", "a"})
  {
    DUNFileHandle fh;
    EXPECT_EQ(DUNFOpen(fifo, mode, fh), E_FAIL) << mode;
  }
  std::string content;
  // Reading a whole file has to apply the same check, or it would wait for a writer that never
  // comes.
  EXPECT_EQ(DUNFReadAll(fifo, content), E_FAIL);
  DUNFileHandle fh;
  // The C library can open a folder for reading and fail only at the first read, so the refusal
  // has to come at the open.
  EXPECT_EQ(DUNFOpen(tmp.Path().string(), "r", fh), E_FAIL);
  EXPECT_EQ(DUNFOpen(tmp / "missing/f", "w", fh), E_FAIL);
  EXPECT_EQ(DUNFOpen(tmp / "missing", "r", fh), E_FAIL);
}

TEST(FileStream, StaleHandlesGiveResultCodes)
{
  TempFolder tmp;
  DUNFileHandle fh;
  ASSERT_EQ(DUNFOpen(tmp / "f", "w", fh), S_OK);
  ASSERT_EQ(DUNFClose(fh), S_OK);
  EXPECT_EQ(DUNFPuts("x", fh), E_INVALIDARG);
  EXPECT_EQ(DUNFFlush(fh), E_INVALIDARG);
  EXPECT_EQ(DUNFClose(fh), E_INVALIDARG);
  EXPECT_EQ(DUNFPuts("x", DUNFileHandle()), E_INVALIDARG);

  ASSERT_EQ(DUNFOpen(tmp / "g", "w", fh), S_OK);
  // The handle is open here, so the refusal can only come from the null text.
  EXPECT_EQ(DUNFPuts(static_cast<const char*>(nullptr), fh), E_INVALIDARG);
  DUNFClose(fh);
}

// --- Copy --------------------------------------------------------------------

TEST(FileCopy, CopiesBinaryContentAndReplacesTarget)
{
  TempFolder tmp;
  std::string data;
  // Multiplying by 7 runs through all 256 byte values before repeating, so zero bytes, line ends
  // and high bytes all occur in the data.
  for (int i = 0; i < 200000; ++i)
    data.push_back(static_cast<char>(i * 7));
  WriteFile(tmp / "src", data);
  WriteFile(tmp / "dst", "old and longer than nothing");
  ::chmod((tmp / "src").c_str(), 0640);

  ASSERT_EQ(DUNFCopy(tmp / "src", tmp / "dst", 0), S_OK);
  EXPECT_EQ(ReadFile(tmp / "dst"), data);
  // The target takes over the source's mode: 0400 + 0200 + 0040 = 0640.
  EXPECT_EQ(fs::status(tmp.Path() / "dst").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temporary file may remain beside the two.
  EXPECT_EQ(FolderContent(tmp.Path()), (std::vector<std::string>{"dst", "src"}));

  // A copy that truncated its target before reading the source would empty the file here.
  ASSERT_EQ(DUNFCopy(tmp / "src", tmp / "src", 0), S_OK) << "onto itself";
  EXPECT_EQ(ReadFile(tmp / "src"), data);
}

TEST(FileCopy, NoReplaceKeepsAnExistingTarget)
{
  TempFolder tmp;
  WriteFile(tmp / "src", "new");
  WriteFile(tmp / "dst", "old");
  EXPECT_EQ(DUNFCopy(tmp / "src", tmp / "dst", DUNFCopyNoReplace), E_FAIL);
  EXPECT_EQ(ReadFile(tmp / "dst"), "old");
  EXPECT_EQ(DUNFCopy(tmp / "src", tmp / "fresh", DUNFCopyNoReplace), S_OK);
  EXPECT_EQ(ReadFile(tmp / "fresh"), "new");
  // A flag the copy does not know is refused before anything is created; the listing below shows
  // no "x".
  EXPECT_EQ(DUNFCopy(tmp / "src", tmp / "x", 2), E_INVALIDARG);
  EXPECT_EQ(FolderContent(tmp.Path()), (std::vector<std::string>{"dst", "fresh", "src"}));
}

TEST(FileCopy, FailuresLeaveNoTargetAndNoDebris)
{
  TempFolder tmp;
  fs::create_directory(tmp.Path() / "folder");
  WriteFile(tmp / "src", "data");
  // In turn: no source, a folder as source, a target whose parent is missing, and a folder as
  // target without and with a final slash. A folder as target is an error and does not mean
  // copying into it.
  struct Case
  {
    std::string source, target;
  } cases[] = {
    {tmp / "missing", tmp / "t1"},
    {tmp / "folder", tmp / "t2"},
    {tmp / "src", tmp / "nowhere/t3"},
    {tmp / "src", tmp / "folder"},
    {tmp / "src", tmp / "folder/"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(FAILED(DUNFCopy(c.source, c.target, 0))) << c.source << " -> " << c.target;
  EXPECT_EQ(FolderContent(tmp.Path()), (std::vector<std::string>{"folder", "src"}));
  // The listing above does not look inside the folder, so a file copied into it would only be
  // found here.
  EXPECT_TRUE(fs::is_empty(tmp.Path() / "folder"));
}

// A write that fails half-way (here: the file size limit) must leave the old
// target as it was.
TEST(FileCopy, WriteFailureKeepsTheOldTarget)
{
  TempFolder tmp;
  // Both files are written before the limit is lowered, as the source itself is far above it.
  WriteFile(tmp / "src", std::string(100000, 'n'));
  WriteFile(tmp / "dst", "old");

  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process. Ignored, it lets the write over the limit fail with
  // an error that the copy can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The copy gets
  // through 4096 of its 100000 bytes.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after limit and handler are restored, so that a failed
  // expectation cannot write its output under the small limit.
  HRESULT hr = DUNFCopy(tmp / "src", tmp / "dst", 0);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(ReadFile(tmp / "dst"), "old");
  EXPECT_EQ(FolderContent(tmp.Path()), (std::vector<std::string>{"dst", "src"}));
}
