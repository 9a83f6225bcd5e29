// CreateXMLFile writes as it goes: an input that amplifies (deep empty
// elements) is written in bounded memory, and a write stopped by a signal
// leaves the previous file and nothing else.

#include "doubles/VORTestFiles.h"
#include "VORWflCMMXMLUtils.h"

#include "DUNXMLService.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using U = VORWflCMMXMLUtils;

// 1 MB of deep empty elements: chains 999 deep under one root.
std::string Amplifying()
{
  std::string chain;
  for (int i = 0; i < DUNXMLMaxDepth - 1; ++i) chain += "<a>";
  for (int i = 0; i < DUNXMLMaxDepth - 1; ++i) chain += "</a>";
  std::string text = "<r>";
  while (text.size() < (1u << 20)) text += chain;
  return text + "</r>";
}

long PeakKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// In a child, so that the peak is this write's alone.
TEST(XMLFileBounded, AmplifyingInputIsWrittenInBoundedMemory)
{
  VORTestTempDir dir("xmlbounded");
  const fs::path target = dir / "deep.xml";
  int channel[2];
  ASSERT_EQ(0, pipe(channel));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    DUNIDOMDocument_var doc;
    if (FAILED(U::CreateDOMDocumentFromStringBuffer(Amplifying(), doc))) _exit(2);
    const long before = PeakKilobytes();
    if (FAILED(U::CreateXMLFile(doc, DUNUnicodeString(target.string())))) _exit(3);
    const long grown = PeakKilobytes() - before;
    _exit(write(channel[1], &grown, sizeof grown) == sizeof grown ? 0 : 4);
  }
  close(channel[1]);
  long grown = -1;
  ASSERT_EQ(static_cast<ssize_t>(sizeof grown), read(channel[0], &grown, sizeof grown));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto written = fs::file_size(target);
  EXPECT_GT(written, 50u << 20);  // the text is large ...
  EXPECT_LT(grown, 16 * 1024) << "kB grown while writing " << written << " bytes";  // ... the memory is not
}

// A child replaces the target again and again; whenever the signal comes, the
// target holds one complete text and nothing else is left.
TEST(XMLFileBounded, InterruptedSaveLeavesOneCompleteFile)
{
  for (const int signal : {SIGKILL, SIGTERM})
  {
    SCOPED_TRACE(signal);
    VORTestTempDir dir("xmlkill");
    const int probe = open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0 && signal == SIGKILL) continue;  // a named temporary cannot outlive SIGKILL
    if (probe >= 0) close(probe);
    const fs::path target = dir / "model.xml";
    VORTestWriteFile(target, "<old/>\n");
    DUNIDOMDocument_var doc;
    ASSERT_EQ(S_OK, U::CreateDOMDocumentFromStringBuffer(Amplifying(), doc));
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      close(ready[0]);
      if (write(ready[1], "!", 1) != 1) _exit(5);
      for (;;)
        if (FAILED(U::CreateXMLFile(doc, DUNUnicodeString(target.string())))) _exit(3);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    close(ready[0]);
    usleep(150 * 1000);
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    const std::string text = VORTestReadFile(target);
    if (text != "<old/>\n")
    {
      DUNUnicodeString canonical;
      ASSERT_EQ(S_OK, U::CreateXMLText(doc, canonical));
      EXPECT_TRUE(text == canonical.str()) << "a partial file of " << text.size() << " bytes";
    }
    EXPECT_EQ(VORTestEntries(dir.path()), std::set<std::string>{"model.xml"});
  }
}
}  // namespace
