// Replacing a file safely: an interrupted replacement leaves the old file and
// nothing else; a replaced file keeps its owner, group and mode.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DUNFile.h"

namespace
{
class Folder
{
public:
  Folder()
  {
    std::string pattern = ::testing::TempDir() + "replaceXXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern itself becomes the folder's path.
    // If it fails, the path is empty.
    _path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() { std::system(("rm -rf '" + _path + "'").c_str()); }
  std::string operator/(const std::string& name) const { return _path + "/" + name; }
  const std::string& Path() const { return _path; }

private:
  std::string _path;
};

// The temporary stream is destroyed at the end of the statement, which closes the file before the
// function returns.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder that cannot be opened gives an empty set, which does not match the expected names in
// the tests, so it cannot pass unnoticed.
std::set<std::string> Entries(const std::string& folder)
{
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str()))
  {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// Support for O_TMPFILE depends on the file system, so the very folder used by the test is probed.
// The file opened here never has a name and vanishes on close.
bool UnnamedTemporariesOffered(const std::string& folder)
{
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

struct Interruption
{
  const char* what;
  int flags;
  int signal;
};

// A child writes megabytes into a replacement of the target, says so, and
// goes on writing; it is stopped halfway by the signal.
TEST(FileReplace, InterruptedHalfwayLeavesTheOldFileAndNothingElse)
{
  // SIGKILL is paired only with the unnamed temporary, which the system discards when the process
  // ends. No process can catch SIGKILL, so a named one could not be removed in time.
  const Interruption cases[] = {
      {"unnamed, SIGKILL", 0, SIGKILL},
      {"unnamed, SIGTERM", 0, SIGTERM},
      {"named, SIGTERM", DUNFReplaceNamedTemporary, SIGTERM},
      {"named, SIGINT", DUNFReplaceNamedTemporary, SIGINT},
  };
  for (const Interruption& c : cases)
  {
    SCOPED_TRACE(c.what);
    Folder dir;
    if (c.flags == 0 && !UnnamedTemporariesOffered(dir.Path())) continue;
    const std::string target = dir / "model.xml";
    WriteFile(target, "<old/>\n");
    // The child sends one byte once 8 blocks of 1048576 bytes are written, so the signal cannot
    // arrive before the replacement is under way.
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      close(ready[0]);
      DUNFileReplacement r;
      // The child leaves through _exit, so it neither runs the parent's exit handlers nor carries
      // on with the remaining tests.
      if (FAILED(DUNFReplaceBegin(DUNUnicodeString(target), r, c.flags))) _exit(3);
      const std::string block(1 << 20, 'x');
      for (int i = 0; i < 8; ++i)
        if (FAILED(DUNFReplaceWrite(r, block.data(), block.size()))) _exit(4);
      if (write(ready[1], "!", 1) != 1) _exit(5);
      // Keeps the replacement open and growing until the signal comes; the pause limits how much
      // is written meanwhile.
      for (;;)
      {
        DUNFReplaceWrite(r, block.data(), 4096);
        usleep(1000);
      }
    }
    // Without this close the parent would itself hold the pipe's write end, and its read would
    // wait forever if the child failed early.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    close(ready[0]);
    kill(child, c.signal);
    int status = 0;
    // The folder may be inspected only once the child is gone, as it may still be cleaning up
    // before.
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status));
    // Any clean-up on the signal must still let the process die from that signal instead of
    // exiting normally.
    EXPECT_EQ(c.signal, WTERMSIG(status));
    EXPECT_EQ("<old/>\n", ReadFile(target));
    EXPECT_EQ(std::set<std::string>{"model.xml"}, Entries(dir.Path()));
  }
}

// Runs the same steps with both kinds of temporary. The object is used again after the abort, so
// an abort must leave it ready for a new begin.
TEST(FileReplace, CommitReplacesAbortLeavesAlone)
{
  for (int flags : {0, DUNFReplaceNamedTemporary})
  {
    Folder dir;
    const std::string target = dir / "m.xml";
    WriteFile(target, "old");
    DUNFileReplacement r;
    ASSERT_EQ(S_OK, DUNFReplaceBegin(DUNUnicodeString(target), r, flags));
    ASSERT_EQ(S_OK, DUNFReplaceWrite(r, "new", 3));
    ASSERT_EQ(S_OK, DUNFReplaceAbort(r));
    EXPECT_EQ("old", ReadFile(target));
    ASSERT_EQ(S_OK, DUNFReplaceBegin(DUNUnicodeString(target), r, flags));
    ASSERT_EQ(S_OK, DUNFReplaceWrite(r, "new", 3));
    ASSERT_EQ(S_OK, DUNFReplaceCommit(r));
    EXPECT_EQ("new", ReadFile(target));
    EXPECT_EQ(std::set<std::string>{"m.xml"}, Entries(dir.Path()));
    // A commit uses the replacement up; a second one is refused.
    EXPECT_EQ(E_INVALIDARG, DUNFReplaceCommit(r));
  }
}

// The result code carries the system's error number, and DUNFileErrorText turns it back into
// words. E_FAIL carries no number, so its text is empty.
TEST(FileReplace, FailuresNameTheSystemsReason)
{
  Folder dir;
  DUNFileReplacement r;
  const HRESULT hr = DUNFReplaceBegin(DUNUnicodeString(dir / "none/m.xml"), r);
  EXPECT_EQ(DUNFileErrorCode(ENOENT), hr);
  EXPECT_EQ("no such file or directory", DUNFileErrorText(hr));
  EXPECT_EQ("no space left on device", DUNFileErrorText(DUNFileErrorCode(ENOSPC)));
  EXPECT_EQ("", DUNFileErrorText(E_FAIL));
  // A path ending in a slash names no file and is a bad argument. The same folder without the
  // slash is well formed but cannot be replaced by a file.
  EXPECT_EQ(E_INVALIDARG, DUNFReplaceBegin(DUNUnicodeString(dir.Path() + "/"), r));
  EXPECT_EQ(E_FAIL, DUNFReplaceBegin(DUNUnicodeString(dir.Path()), r));
}

// As root, replacing another user's private file keeps it theirs.
TEST(FileReplace, OwnerGroupAndModeAreKept)
{
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  for (int flags : {0, DUNFReplaceNamedTemporary})
  {
    Folder dir;
    const std::string target = dir / "theirs.xml";
    WriteFile(target, "old");
    // A new file made by root would belong to root, so the ids found at the end must have been
    // carried over from the old file.
    ASSERT_EQ(0, chown(target.c_str(), 65534, 65534));
    ASSERT_EQ(0, chmod(target.c_str(), 0640));
    DUNFileReplacement r;
    ASSERT_EQ(S_OK, DUNFReplaceBegin(DUNUnicodeString(target), r, flags));
    ASSERT_EQ(S_OK, DUNFReplaceWrite(r, "new", 3));
    ASSERT_EQ(S_OK, DUNFReplaceCommit(r));
    struct stat st;
    ASSERT_EQ(0, stat(target.c_str(), &st));
    EXPECT_EQ(65534u, st.st_uid);
    EXPECT_EQ(65534u, st.st_gid);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ("new", ReadFile(target));
  }
}
}  // namespace
