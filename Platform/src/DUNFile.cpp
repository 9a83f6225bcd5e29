/*
 * Wraps POSIX file work behind result codes: open files, directory listings, copies, temporary
 * folders and the replacement of a file in one step. Paths pass through ToNative before they reach
 * the system. Open files and listings live in shared tables under a lock, and callers hold only
 * numbers that are looked up on each call. A replacement runs from DUNFReplaceBegin through any
 * number of DUNFReplaceWrite calls to one commit or abort; the new content is built beside the
 * target and renamed over it at commit, so a failure before that leaves the target as it was.
 */
#include "DUNGuard.h"
#include "DUNFile.h"

#include "DUNEnv.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsAsciiAlpha(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsUrlText(std::string_view s)
{
  if (s.empty() || !IsAsciiAlpha(s[0]))
    return false;
  size_t i = 1;
  while (i < s.size() && (IsAsciiAlpha(s[i]) || (s[i] >= '0' && s[i] <= '9') || s[i] == '+' ||
                          s[i] == '.' || s[i] == '-'))
    ++i;
  return s.substr(i, 3) == "://";
}

bool ToNative(std::string_view path, std::string& native)
{
  // A zero byte would end the C string early and name another file than the caller gave. Since
  // empty paths are refused too, callers may use back() on the result.
  if (path.empty() || path.find('\0') != std::string_view::npos || IsUrlText(path))
    return false;
  native.assign(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return true;
}

// Opens without blocking on pipes or devices; answers -1 unless the path is a
// regular file. The descriptor is left in blocking mode.
int OpenRegular(const std::string& native, int flags, struct stat* st)
{
  struct stat local;
  if (!st)
    st = &local;
  // Zeroed first, so that the mode is never read unset after a failed open or fstat; DUNFReadWhole
  // looks at it after an error.
  st->st_mode = 0;
  int fd = ::open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0)
    return -1;
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
  {
    const int error = S_ISREG(st->st_mode) ? errno : 0;
    ::close(fd);
    errno = error;  // 0: not a regular file
    return -1;
  }
  // Non-blocking mode was wanted only for the open, where a pipe without a partner would otherwise
  // hang the caller.
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0)
    ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// write may take only part of the data, so the loop advances by what was taken: 10 bytes of which
// 4 are written leave 6 for the next round. On false, errno is that of the failed write.
bool WriteAll(int fd, const char* data, size_t size)
{
  while (size > 0)
  {
    ssize_t n = ::write(fd, data, size);
    if (n < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A listing read completely when the directory was opened, and the index of the entry to hand out
// next.
struct DirectoryState
{
  std::vector<DUNDirectoryEntry> entries;
  size_t next = 0;
};

// Handles are numbers into these tables, so a stale handle is a result code,
// not a use after free. Built on first use and never destroyed.
struct HandleTables
{
  std::mutex lock;
  // Files and directories draw from the same counter, so no number is used for both. It starts at
  // 1, which leaves 0 as a number that matches nothing.
  uint64_t nextId = 1;
  std::unordered_map<uint64_t, FILE*> files;
  std::unordered_map<uint64_t, DirectoryState> directories;
};

// Copies everything `in` holds to `out`.
bool CopyData(int in, int out)
{
  char buffer[65536];
  for (;;)
  {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    // Zero is the end of the input and means success; a negative count is a read error.
    if (n <= 0)
      return n == 0;
    if (!WriteAll(out, buffer, static_cast<size_t>(n)))
      return false;
  }
}

HandleTables& Tables()
{
  static auto* tables = new HandleTables;
  return *tables;
}

// fopen's mode grammar, restricted to what we support.
bool ParseMode(const char* mode, int& flags)
{
  if (!mode)
    return false;
  bool plus = false, binary = false;
  // The first character is left to the switch below; an empty mode skips the loop and fails there.
  // "rb+" and "r+b" are both accepted, a repeated or unknown letter is not.
  for (const char* p = mode + (*mode ? 1 : 0); *p; ++p)
  {
    if (*p == '+' && !plus)
      plus = true;
    else if (*p == 'b' && !binary)
      binary = true;
    else
      return false;
  }
  switch (*mode)
  {
  case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
  case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
  case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
  default: return false;
  }
  return true;
}
}

bool DUNIsUrlPath(const DUNUnicodeString& path)
{
  return IsUrlText(path.view());
}

// Accepts a relative name, subfolders included, that has no ".." piece. "a/b..c" passes because
// only a whole piece counts, "a/../b" does not. The colon test turns away drive letters and URLs.
bool DUNIsSafeRelativeFileName(const DUNUnicodeString& name)
{
  std::string_view text = name.view();
  if (text.empty() || text[0] == '/' || text[0] == '\\' ||
      text.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos)
    return false;
  size_t start = 0;
  // With "<=" the piece after a trailing separator is looked at as well; it is empty and passes.
  while (start <= text.size())
  {
    size_t end = text.find_first_of("/\\", start);
    if (end == std::string_view::npos)
      end = text.size();
    if (text.substr(start, end - start) == "..")
      return false;
    start = end + 1;
  }
  return true;
}

HRESULT DUNToNativePath(const DUNUnicodeString& path, std::string& native)
{
  return DUNGuarded([&] { return ToNative(path.view(), native) ? S_OK : E_INVALIDARG; });
}

int _DUNFileAccess(const DUNUnicodeString& path, int mode, int /*flags*/)
{
  // Only the read, write and execute bits are accepted. A mode of 0 passes and asks just whether
  // the path exists.
  if (mode & ~(R_OK | W_OK | X_OK))
    return -1;
  HRESULT hr = DUNGuarded([&] {
    std::string native;
    if (!ToNative(path.view(), native))
      return E_INVALIDARG;
    return ::access(native.c_str(), mode) == 0 ? S_OK : E_FAIL;
  });
  return hr == S_OK ? 0 : -1;
}

// Follows links. The result is reset first, so after a failure it holds default values and nothing
// from an earlier call.
HRESULT DUNGetFileInfo(const DUNUnicodeString& path, DUNFileInfo& info)
{
  info = DUNFileInfo();
  return DUNGuarded([&] {
    std::string native;
    if (!ToNative(path.view(), native))
      return E_INVALIDARG;
    struct stat st;
    if (::stat(native.c_str(), &st) != 0)
      return E_FAIL;
    info.exists = 1;
    info.isFolder = S_ISDIR(st.st_mode) ? 1 : 0;
    info.size = info.isFolder ? 0 : static_cast<uint64_t>(st.st_size);
    // Clamped so that a file stamped far in the future cannot overflow.
    constexpr int64_t maxSeconds = INT64_MAX / 1000000000 - 1;
    // The bounds are one second inside the range: 9223372035 seconds times 1000000000, plus a
    // nanosecond part below one second, still fits in 64 bits.
    constexpr int64_t minSeconds = INT64_MIN / 1000000000 + 1;
    int64_t seconds = std::clamp<int64_t>(st.st_mtim.tv_sec, minSeconds, maxSeconds);
    info.modificationTime = seconds * 1000000000 + st.st_mtim.tv_nsec;
    return S_OK;
  });
}

// The folder keeps its trailing separator, so folder and file name joined give the path again:
// "/a/b.tar.gz" gives "/a/", "b.tar.gz" and "gz".
HRESULT DUNSplitPathEx(const DUNUnicodeString& path, DUNUnicodeString& folder,
                       DUNUnicodeString& fileName, DUNUnicodeString& extension)
{
  return DUNGuarded([&] {
    // The outputs are emptied before the path is read, so the path must not be the same object as
    // one of them.
    folder = DUNUnicodeString();
    fileName = DUNUnicodeString();
    extension = DUNUnicodeString();
    std::string_view text = path.view();
    if (text.empty())
      return E_INVALIDARG;
    size_t cut = text.find_last_of("\\/");
    size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
    std::string_view name = text.substr(nameStart);
    size_t dot = name.rfind('.');
    folder = DUNUnicodeString(text.substr(0, nameStart));
    fileName = DUNUnicodeString(name);
    // A dot at the start marks a hidden name, not an extension: ".profile" has none.
    if (dot != std::string_view::npos && dot > 0)
      extension = DUNUnicodeString(name.substr(dot + 1));
    return S_OK;
  });
}

HRESULT DUNSplitPathEx(const DUNUnicodeString& path, DUNUnicodeString& folder,
                       DUNUnicodeString& fileName)
{
  DUNUnicodeString extension;
  return DUNSplitPathEx(path, folder, fileName, extension);
}

HRESULT DUNGetTempDirectory(DUNUnicodeString& path)
{
  return DUNGuarded([&] {
    DUNUnicodeString value;
    std::string text;
    if (DUNGetEnvValue("TMPDIR", &value) == 0)
      text = value.str();
    if (text.empty())
      text = "/tmp";
    // Callers append "/name" to the result, so "/var/tmp//" becomes "/var/tmp". A lone "/" is
    // kept, as stripping it would leave an empty path.
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
      text.pop_back();
    path = DUNUnicodeString(std::move(text));
    return S_OK;
  });
}

HRESULT DUNFOpen(const DUNUnicodeString& path, const char* mode, DUNFileHandle& handle)
{
  handle = DUNFileHandle();
  return DUNGuarded([&] {
    int flags = 0;
    std::string native;
    if (!ParseMode(mode, flags) || !ToNative(path.view(), native))
      return E_INVALIDARG;
    int fd = OpenRegular(native, flags, nullptr);
    if (fd < 0)
      return E_FAIL;
    // From here on the stream owns the descriptor, and fclose closes both. fdopen does not
    // truncate; O_TRUNC in ParseMode's flags has done that for the "w" modes.
    FILE* fp = ::fdopen(fd, mode);
    if (!fp)
    {
      ::close(fd);
      return E_FAIL;
    }
    HandleTables& tables = Tables();
    std::lock_guard lock(tables.lock);
    try
    {
      uint64_t id = tables.nextId++;
      tables.files.emplace(id, fp);
      handle._id = id;
    }
    catch (...)
    {
      // Without a table entry nobody could close the stream later.
      std::fclose(fp);
      throw;
    }
    return S_OK;
  });
}

namespace
{
// The lock is held during the write, so DUNFClose cannot close the stream in the middle of it.
// Success means the stream took the data; an error in writing out its buffer may show only at
// DUNFFlush or DUNFClose.
HRESULT Write(const char* data, size_t size, DUNFileHandle handle)
{
  HandleTables& tables = Tables();
  std::lock_guard lock(tables.lock);
  auto it = tables.files.find(handle._id);
  if (it == tables.files.end())
    return E_INVALIDARG;
  if (size > 0 && std::fwrite(data, 1, size, it->second) != size)
    return E_FAIL;
  return S_OK;
}
}

HRESULT DUNFPuts(const char* text, DUNFileHandle handle)
{
  if (!text)
    return E_INVALIDARG;
  return Write(text, std::strlen(text), handle);
}

HRESULT DUNFPuts(const DUNUnicodeString& text, DUNFileHandle handle)
{
  return Write(text.view().data(), text.view().size(), handle);
}

HRESULT DUNFFlush(DUNFileHandle handle)
{
  HandleTables& tables = Tables();
  std::lock_guard lock(tables.lock);
  auto it = tables.files.find(handle._id);
  if (it == tables.files.end())
    return E_INVALIDARG;
  return std::fflush(it->second) == 0 ? S_OK : E_FAIL;
}

// The entry leaves the table under the lock, so a second close of the same handle finds nothing
// and gets E_INVALIDARG. The stream is closed after the lock is released, and other files need not
// wait for its last flush.
HRESULT DUNFClose(DUNFileHandle handle)
{
  FILE* fp = nullptr;
  {
    HandleTables& tables = Tables();
    std::lock_guard lock(tables.lock);
    auto it = tables.files.find(handle._id);
    if (it == tables.files.end())
      return E_INVALIDARG;
    fp = it->second;
    tables.files.erase(it);
  }
  return std::fclose(fp) == 0 ? S_OK : E_FAIL;
}

// Reads a regular file of at most maxBytes; a file of exactly that size is accepted. The content
// is assigned only on success, so after a failure the caller's string is unchanged. Errors carry
// the system's error number, which DUNFileErrorText can turn into words.
HRESULT DUNFReadWhole(const DUNUnicodeString& path, std::string& content, uint64_t maxBytes)
{
  return DUNGuarded([&] {
    std::string native;
    if (!ToNative(path.view(), native))
      return E_INVALIDARG;
    struct stat st;
    int fd = OpenRegular(native, O_RDONLY, &st);
    if (fd < 0)
    {
      // OpenRegular opened it but found no regular file: say which.
      if (errno == 0)
        return DUNFileErrorCode(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
      return DUNFileErrorCode(errno);
    }
    std::string data;
    HRESULT hr = S_OK;
    try
    {
      // Checked before reserving, so an oversized file costs neither the memory nor the reading.
      if (static_cast<uint64_t>(st.st_size) > maxBytes)
        hr = DUNFileErrorCode(EFBIG);
      else
        data.reserve(static_cast<size_t>(st.st_size));
      char buffer[65536];
      while (hr == S_OK)
      {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
          continue;
        if (n < 0)
          hr = DUNFileErrorCode(errno);
        else if (n == 0)
          break;
        // The file may grow while we read it.
        else if (data.size() + static_cast<size_t>(n) > maxBytes)
          hr = DUNFileErrorCode(EFBIG);
        else
          data.append(buffer, static_cast<size_t>(n));
      }
    }
    catch (...)
    {
      ::close(fd);
      throw;
    }
    ::close(fd);
    if (hr == S_OK)
      content = std::move(data);
    return hr;
  });
}

// For callers that need no cause: file errors become plain E_FAIL, while E_INVALIDARG still marks
// an unusable path.
HRESULT DUNFReadAll(const DUNUnicodeString& path, std::string& content, uint64_t maxBytes)
{
  const HRESULT hr = DUNFReadWhole(path, content, maxBytes);
  return hr == E_INVALIDARG || SUCCEEDED(hr) ? hr : E_FAIL;
}

std::string DUNFileErrorText(HRESULT hr)
{
  const int error = DUNFileErrorNumber(hr);
  if (error == 0)
    return std::string();
  char buffer[256];
  // The GNU strerror_r answers a pointer that need not be the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  std::string reason = text ? text : "unknown error";
  // Lowered so that the reason can follow other words in a sentence: "No such file or directory"
  // becomes "no such file or directory".
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

// Copies into a temporary in the target's folder and gives it the target's name only when it is
// complete, so readers never see a half-written target. The permission bits come from the source,
// without its set-id bits.
HRESULT DUNFCopy(const DUNUnicodeString& source, const DUNUnicodeString& target, int flags)
{
  if (flags & ~DUNFCopyNoReplace)
    return E_INVALIDARG;
  return DUNGuarded([&] {
    std::string from, to;
    if (!ToNative(source.view(), from) || !ToNative(target.view(), to) || to.back() == '/')
      return E_INVALIDARG;
    struct stat st;
    int in = OpenRegular(from, O_RDONLY, &st);
    if (in < 0)
      return E_FAIL;

    // The temporary must lie in the same file system as the target, or rename and link would fail.
    // "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
    size_t cut = to.rfind('/');
    std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : to.substr(0, cut);
    std::string temp = folder + "/.DUNFCopy-XXXXXX";
    int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0)
    {
      ::close(in);
      return E_FAIL;
    }

    bool ok = CopyData(in, out);
    ::close(in);
    if (ok)
      ::fchmod(out, st.st_mode & 0777);
    // close stands first so that it runs even after a failed copy; its own error counts, since it
    // can report a late write failure.
    ok = ::close(out) == 0 && ok;
    if (ok)
    {
      // link() refuses an existing target atomically; rename() replaces it.
      if (flags & DUNFCopyNoReplace)
        ok = ::link(temp.c_str(), to.c_str()) == 0;
      else
        ok = ::rename(temp.c_str(), to.c_str()) == 0;
    }
    ::unlink(temp.c_str());
    return ok ? S_OK : E_FAIL;
  });
}

// Reads and sorts the whole listing now, so the handle refers to a snapshot: files added or
// removed later do not change what DUNReadDirectory returns.
HRESULT DUNOpenDirectory(const DUNUnicodeString& path, DUNDirectoryHandle& handle)
{
  handle = DUNDirectoryHandle();
  return DUNGuarded([&] {
    std::string native;
    if (!ToNative(path.view(), native))
      return E_INVALIDARG;
    DIR* dir = ::opendir(native.c_str());
    if (!dir)
      return E_FAIL;
    DirectoryState state;
    try
    {
      // A read error ends the listing: what was read so far is what we have.
      while (struct dirent* e = ::readdir(dir))
      {
        std::string_view name = e->d_name;
        if (name == "." || name == "..")
          continue;
        DUNDirectoryEntry entry;
        entry.name = DUNUnicodeString(name);
        bool folder = e->d_type == DT_DIR;
        // Some file systems report no type, and a link says nothing about what it leads to.
        // fstatat follows the link, so a link to a folder counts as a folder and a dangling one
        // does not.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK)
        {
          struct stat st;
          folder = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entry.isFolder = folder ? 1 : 0;
        state.entries.push_back(std::move(entry));
      }
    }
    catch (...)
    {
      ::closedir(dir);
      throw;
    }
    ::closedir(dir);
    // UTF-8 byte order is code point order.
    std::sort(state.entries.begin(), state.entries.end(),
              [](const DUNDirectoryEntry& a, const DUNDirectoryEntry& b) {
                return a.name.str() < b.name.str();
              });
    HandleTables& tables = Tables();
    std::lock_guard lock(tables.lock);
    uint64_t id = tables.nextId++;
    tables.directories.emplace(id, std::move(state));
    handle._id = id;
    return S_OK;
  });
}

// Returns S_OK for each entry, then S_FALSE with an empty entry at the end and on each call after
// it. S_FALSE passes SUCCEEDED, so a reading loop has to compare with S_OK.
HRESULT DUNReadDirectory(DUNDirectoryHandle handle, DUNDirectoryEntry& entry)
{
  return DUNGuarded([&] {
    HandleTables& tables = Tables();
    std::lock_guard lock(tables.lock);
    auto it = tables.directories.find(handle._id);
    if (it == tables.directories.end())
      return E_INVALIDARG;
    DirectoryState& state = it->second;
    if (state.next >= state.entries.size())
    {
      entry = DUNDirectoryEntry();
      return S_FALSE;
    }
    entry = state.entries[state.next++];
    return S_OK;
  });
}

HRESULT DUNCloseDirectory(DUNDirectoryHandle handle)
{
  HandleTables& tables = Tables();
  std::lock_guard lock(tables.lock);
  return tables.directories.erase(handle._id) ? S_OK : E_INVALIDARG;
}

// --- safe replacement ----------------------------------------------------------

namespace
{
// Named temporaries that a SIGINT or SIGTERM must remove. The handler only
// reads the slots and calls unlink, both safe in a signal handler.
constexpr int kPendingSlots = 16;
// A null slot is free. A path in a slot belongs to a Replacement, and its memory must stay valid
// until the slot is cleared.
std::atomic<char*> gPending[kPendingSlots];
struct sigaction gPreviousInt, gPreviousTerm;

void RemovePendingOnSignal(int sig)
{
  for (std::atomic<char*>& slot : gPending)
    if (char* path = slot.load())
      ::unlink(path);
  const struct sigaction& previous = sig == SIGINT ? gPreviousInt : gPreviousTerm;
  if (previous.sa_handler == SIG_IGN)
    return;
  // An earlier plain handler is called directly and this one stays installed. Otherwise the
  // earlier action is put back and the signal raised again; it arrives once this handler returns,
  // because a signal is blocked while its own handler runs.
  if (previous.sa_handler != SIG_DFL && !(previous.sa_flags & SA_SIGINFO))
  {
    previous.sa_handler(sig);
    return;
  }
  // Ends the process as the signal would have.
  ::sigaction(sig, &previous, nullptr);
  ::raise(sig);
}

// Runs at the first named temporary, so a process that uses only unnamed ones keeps its signal
// handlers untouched.
void InstallRemovalHandler()
{
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action{};
    action.sa_handler = RemovePendingOnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &gPreviousInt);
    ::sigaction(SIGTERM, &action, &gPreviousTerm);
  });
}

// A slot for `path` (a heap copy the caller keeps until it is released), or -1.
int HoldPending(char* path)
{
  InstallRemovalHandler();
  for (int i = 0; i < kPendingSlots; ++i)
  {
    char* expected = nullptr;
    // The exchange succeeds only on a null slot, so two threads cannot claim the same one. When
    // all are taken the caller gets -1 and goes on without removal by signal.
    if (gPending[i].compare_exchange_strong(expected, path))
      return i;
  }
  return -1;
}

void ReleasePending(int slot)
{
  if (slot >= 0)
    gPending[slot].store(nullptr);
}

// SIGINT and SIGTERM wait while a temporary takes its final name, so that no
// interrupt can leave it under the temporary name.
class SignalsHeld
{
public:
  SignalsHeld()
  {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &set, &_saved);
  }
  // Puts the saved mask back instead of unblocking both signals, so one that the thread had
  // already blocked stays blocked. A signal that came in meanwhile is delivered now.
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &_saved, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
  sigset_t _saved;
};

// The state of one replacement between begin and commit or abort. It doesn't release its
// descriptors by itself; Discard does that, and must run before the object goes.
struct Replacement
{
  // Kept open so that creating, renaming and removing all refer to the same folder, even if its
  // path changes meanwhile.
  int folder = -1;          // the target's folder
  int fd = -1;              // the new content
  std::string name;         // the target's name in its folder
  std::string temporary;    // the temporary's name in the folder; empty while unnamed
  // The full path that the signal handler reads through the slot; it may be freed only after
  // ReleasePending.
  std::unique_ptr<char[]> pendingPath;
  int pendingSlot = -1;
  // Set when the target existed at the start; only then does the commit carry over owner and mode
  // from the old status.
  bool replacing = false;
  struct stat old{};
  HRESULT failure = S_OK;   // the first failed write
};

std::mutex gReplacementsLock;
std::unordered_map<uint64_t, std::unique_ptr<Replacement>>& Replacements()
{
  static auto* map = new std::unordered_map<uint64_t, std::unique_ptr<Replacement>>;
  return *map;
}
uint64_t gNextReplacement = 1;

// Takes the replacement out of the map and hands over ownership. Of two calls with the same handle
// only one gets it; the other gets null.
std::unique_ptr<Replacement> TakeReplacement(DUNFileReplacement handle)
{
  std::lock_guard lock(gReplacementsLock);
  auto it = Replacements().find(handle._id);
  if (it == Replacements().end())
    return nullptr;
  std::unique_ptr<Replacement> r = std::move(it->second);
  Replacements().erase(it);
  return r;
}

// Used after success and failure alike. The temporary is removed before its slot is cleared, so a
// signal in between still finds the path, and the folder is closed last because unlinkat needs it.
// An unnamed temporary vanishes when its descriptor is closed.
void Discard(Replacement& r)
{
  if (r.fd >= 0)
    ::close(r.fd);
  if (!r.temporary.empty())
    ::unlinkat(r.folder, r.temporary.c_str(), 0);
  ReleasePending(r.pendingSlot);
  if (r.folder >= 0)
    ::close(r.folder);
  r.fd = r.folder = -1;
}

// A hidden name next to the target, unique enough to be tried a few times.
std::string TemporaryName(const std::string& target)
{
  static std::atomic<unsigned> counter{0};
  // Cut to 96 bytes so that dot, name and suffix stay well below the usual limit of 255. The first
  // name for "a.txt" in process 1234 is ".a.txt.1234.0.tmp".
  std::string base = target.size() > 96 ? target.substr(0, 96) : target;
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(::getpid()), counter.fetch_add(1));
  return "." + base + suffix;
}

// Gives the unnamed temporary a name in the folder.
int NameUnnamed(Replacement& r)
{
  for (int attempt = 0; attempt < 16; ++attempt)
  {
    std::string name = TemporaryName(r.name);
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", r.fd);
    int rc = ::linkat(AT_FDCWD, proc, r.folder, name.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == ENOENT)  // no /proc: needs the right to read any file
      rc = ::linkat(r.fd, "", r.folder, name.c_str(), AT_EMPTY_PATH);
    if (rc == 0)
    {
      r.temporary = std::move(name);
      return 0;
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}
}  // namespace

// Prepares the new content as an unnamed file in the target's folder, or as a named temporary if
// the flag asks for it or unnamed files are not supported there. The target itself is not touched.
// Success obliges the caller to commit or abort.
HRESULT DUNFReplaceBegin(const DUNUnicodeString& path, DUNFileReplacement& replacement, int flags)
{
  replacement = DUNFileReplacement();
  if (flags & ~DUNFReplaceNamedTemporary)
    return E_INVALIDARG;
  return DUNGuarded([&]() -> HRESULT {
    std::string target;
    if (!ToNative(path.view(), target) || target.back() == '/')
      return E_INVALIDARG;
    // Saving through a link replaces what it points to and keeps the link.
    struct stat link;
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    {
      if (char* resolved = ::realpath(target.c_str(), nullptr))
      {
        target = resolved;
        std::free(resolved);
      }
    }
    auto r = std::make_unique<Replacement>();
    if (::stat(target.c_str(), &r->old) == 0)
    {
      // A folder, pipe or device cannot be replaced by a file here.
      if (!S_ISREG(r->old.st_mode))
        return E_FAIL;
      r->replacing = true;
    }
    else if (errno != ENOENT)
      return DUNFileErrorCode(errno);

    const size_t cut = target.rfind('/');
    const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : target.substr(0, cut);
    r->name = cut == std::string::npos ? target : target.substr(cut + 1);
    r->folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r->folder < 0)
      return DUNFileErrorCode(errno);
    // A replaced file's text is never readable by others before its mode
    // is set; a new file gets the usual mode under the umask.
    const mode_t mode = r->replacing ? 0600 : 0666;
    if (!(flags & DUNFReplaceNamedTemporary))
      r->fd = ::openat(r->folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (r->fd < 0)
    {
      // If the flag asked for a named file, no open was tried and this number means nothing, which
      // is why the flag is tested first. The three errors let through are those of a system or
      // file system without unnamed files.
      const int error = errno;
      // Any other failure would hit a named file as well.
      if (!(flags & DUNFReplaceNamedTemporary) && error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
      {
        Discard(*r);
        return DUNFileErrorCode(error);
      }
      for (int attempt = 0; attempt < 16 && r->fd < 0; ++attempt)
      {
        std::string name = TemporaryName(r->name);
        std::string full = folder + "/" + name;
        // Frees the buffer of the previous attempt, which is allowed because its slot was released
        // when that attempt failed.
        r->pendingPath.reset(new char[full.size() + 1]);
        std::memcpy(r->pendingPath.get(), full.c_str(), full.size() + 1);
        // Held before the file exists, so no signal can come between.
        r->pendingSlot = HoldPending(r->pendingPath.get());
        r->fd = ::openat(r->folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Recorded only once the file is ours; otherwise Discard would remove a file that someone
        // else created under this name.
        if (r->fd >= 0)
          r->temporary = std::move(name);
        else
        {
          const int openError = errno;
          ReleasePending(r->pendingSlot);
          r->pendingSlot = -1;
          if (openError != EEXIST)
          {
            Discard(*r);
            return DUNFileErrorCode(openError);
          }
        }
      }
      if (r->fd < 0)
      {
        Discard(*r);
        return DUNFileErrorCode(EEXIST);
      }
    }
    std::lock_guard lock(gReplacementsLock);
    const uint64_t id = gNextReplacement++;
    Replacements().emplace(id, std::move(r));
    replacement._id = id;
    return S_OK;
  });
}

// The first failure is remembered: later writes return it without writing, and the commit refuses
// the replacement. A caller may therefore check the commit alone.
HRESULT DUNFReplaceWrite(DUNFileReplacement replacement, const char* data, size_t size)
{
  if (!data && size)
    return E_INVALIDARG;
  Replacement* r = nullptr;
  {
    std::lock_guard lock(gReplacementsLock);
    auto it = Replacements().find(replacement._id);
    if (it == Replacements().end())
      return E_INVALIDARG;
    // The pointer stays valid without the lock, as the map holds the object by pointer and
    // rehashing doesn't move it. A commit or abort must not run during the write.
    r = it->second.get();
  }
  // One handle is written by one thread at a time, as any file.
  if (FAILED(r->failure))
    return r->failure;
  if (!WriteAll(r->fd, data, size))
    r->failure = DUNFileErrorCode(errno);
  return r->failure;
}

// Sets owner and mode, syncs the content, names and closes the file, then renames it over the
// target. Each step runs only if the previous ones succeeded. The handle is used up whatever the
// result, so a failed commit cannot be repeated and needs no abort.
HRESULT DUNFReplaceCommit(DUNFileReplacement replacement)
{
  std::unique_ptr<Replacement> r = TakeReplacement(replacement);
  if (!r)
    return E_INVALIDARG;
  HRESULT hr = r->failure;
  // A refused change of owner (EPERM) is tolerated, since ordinary users may not give files away;
  // the new file then keeps the owner it was created with.
  if (SUCCEEDED(hr) && r->replacing)
  {
    // Owner and group first: changing them clears the set-id bits.
    if ((r->old.st_uid != ::geteuid() || r->old.st_gid != ::getegid()) &&
        ::fchown(r->fd, r->old.st_uid, r->old.st_gid) != 0 && errno != EPERM)
      hr = DUNFileErrorCode(errno);
    if (SUCCEEDED(hr) && ::fchmod(r->fd, r->old.st_mode & 07777) != 0)
      hr = DUNFileErrorCode(errno);
  }
  // On disk before it takes the name: a power loss leaves the old or the new text.
  if (SUCCEEDED(hr) && ::fsync(r->fd) != 0 && errno != EINVAL)
    hr = DUNFileErrorCode(errno);
  if (SUCCEEDED(hr))
  {
    SignalsHeld held;
    if (r->temporary.empty())
    {
      if (const int error = NameUnnamed(*r))
        hr = DUNFileErrorCode(error);
    }
    if (SUCCEEDED(hr))
    {
      const int fd = r->fd;
      // Cleared before closing, so that Discard cannot close the same number again after another
      // thread has received it for a new file.
      r->fd = -1;
      if (::close(fd) != 0 && errno != EINTR)
        hr = DUNFileErrorCode(errno);
    }
    if (SUCCEEDED(hr))
    {
      // Both names are in one folder, so the rename is atomic: others open either the old file or
      // the new one. The temporary's name is cleared afterwards, which leaves Discard nothing to
      // remove.
      if (::renameat(r->folder, r->temporary.c_str(), r->folder, r->name.c_str()) != 0)
        hr = DUNFileErrorCode(errno);
      else
        r->temporary.clear();
    }
  }
  // The new name on disk too. The file is replaced by now, so a failure
  // here is no failure of the replacement.
  if (SUCCEEDED(hr))
    ::fsync(r->folder);
  Discard(*r);
  return hr;
}

HRESULT DUNFReplaceAbort(DUNFileReplacement replacement)
{
  std::unique_ptr<Replacement> r = TakeReplacement(replacement);
  if (!r)
    return E_INVALIDARG;
  Discard(*r);
  return S_OK;
}

HRESULT DUNGetPrivateTempDirectory(DUNUnicodeString& path)
{
  return DUNGuarded([&] {
    // Made once per process, owner only; kept for the process's life.
    static const std::string made = [] {
      DUNUnicodeString base;
      DUNGetTempDirectory(base);
      std::string pattern = base.str() + "/DUNPrivate-XXXXXX";
      // mkdtemp replaces the six X and creates the folder with mode 0700. A failure is kept as an
      // empty string, so later calls return E_FAIL without trying again.
      if (!::mkdtemp(pattern.data()))
        return std::string();
      // Gone with the process when nothing was left in it.
      static std::string removeAtExit;
      removeAtExit = pattern;
      // The callback cannot capture, hence the static string. It is constructed before the
      // callback is registered, so at exit it is destroyed only after the callback has run. rmdir
      // leaves a folder that still holds files.
      std::atexit([] { ::rmdir(removeAtExit.c_str()); });
      return pattern;
    }();
    if (made.empty())
      return E_FAIL;
    path = DUNUnicodeString(made);
    return S_OK;
  });
}

// Removes a link itself, not the file it points to.
HRESULT DUNRemoveFile(const DUNUnicodeString& path)
{
  return DUNGuarded([&] {
    std::string native;
    if (!ToNative(path.view(), native))
      return E_INVALIDARG;
    return ::unlink(native.c_str()) == 0 ? S_OK : E_FAIL;
  });
}

// Copies the source into a new file with a unique name ending in nameEnd, and reports that name
// only on success. The source's mode isn't carried over, so the copy stays readable and writable
// by its owner alone.
HRESULT DUNFCopyToNewFile(const DUNUnicodeString& source, const DUNUnicodeString& folder,
                          const DUNUnicodeString& nameEnd, DUNUnicodeString& created)
{
  created = DUNUnicodeString();
  return DUNGuarded([&] {
    std::string from, dir;
    // The ending must be a plain piece of a name; a separator in it would move the file to another
    // folder.
    const std::string end = nameEnd.str();
    if (!ToNative(source.view(), from) || !ToNative(folder.view(), dir) ||
        end.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
      return E_INVALIDARG;
    int in = OpenRegular(from, O_RDONLY, nullptr);
    if (in < 0)
      return E_FAIL;
    // A fresh name, created exclusively: nothing planted beforehand is ever
    // written to or taken for the copy.
    std::string name = dir + "/XXXXXX-" + end;
    // The suffix length counts the dash: the ending "a.txt" has 5 characters, so 6 are kept and
    // the X before them are replaced.
    int out = ::mkostemps(name.data(), static_cast<int>(end.size() + 1), O_CLOEXEC);
    if (out < 0)
    {
      ::close(in);
      return E_FAIL;
    }
    bool ok = CopyData(in, out);
    ::close(in);
    ok = ::close(out) == 0 && ok;
    // A partial copy is removed, so a failure leaves no file behind.
    if (!ok)
    {
      ::unlink(name.c_str());
      return E_FAIL;
    }
    created = DUNUnicodeString(name);
    return S_OK;
  });
}
