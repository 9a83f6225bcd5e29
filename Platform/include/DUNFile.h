#ifndef DUNFile_H
#define DUNFile_H

// Files and folders.
//
// Every function that takes a path accepts "\" and "/" as separators: the
// library joins folders with backslashes, so a backslash is always read as a
// separator, never as part of a name. A URL (a scheme such as "http://" or
// "file://", that is `^[A-Za-z][A-Za-z0-9+.-]*://`) is never fetched or
// opened: every function below fails for it and the access test says "absent".
// Null or empty paths, and paths holding a NUL character, fail the same way.
// Paths handed back keep the separators the caller used.

#include "DUNResult.h"
#include "DUNUnicodeString.h"

#include <cstdint>
#include <string>

// Opaque handles; a default-constructed handle is invalid. A handle that was
// closed (or never opened) gives E_INVALIDARG, never undefined behaviour.
struct DUNFileHandle
{
  uint64_t _id = 0;
  bool IsValid() const { return _id != 0; }
  bool operator==(const DUNFileHandle&) const = default;
};
struct DUNDirectoryHandle
{
  uint64_t _id = 0;
  bool IsValid() const { return _id != 0; }
  bool operator==(const DUNDirectoryHandle&) const = default;
};

struct DUNFileInfo
{
  boolean exists = 0;
  boolean isFolder = 0;
  uint64_t size = 0;              // bytes; 0 for a folder
  int64_t modificationTime = 0;   // nanoseconds since 1970-01-01 UTC
};

struct DUNDirectoryEntry
{
  DUNUnicodeString name;          // the entry's own name, without its folder
  boolean isFolder = 0;           // follows symbolic links
};

// Whether `path` names a URL rather than a file.
bool DUNIsUrlPath(const DUNUnicodeString& path);

// Whether `name` may be joined to a folder without leaving it: a relative
// file name whose segments (split at "/" and "\") hold no ".." segment, and
// with no ":" (drive letters, URLs) nor NUL anywhere. Refused: the empty
// name, a leading separator ("/etc/x", "\\host\share"), "a/../../x",
// "C:x", "http://h/x". A pure text check: nothing is looked at on disk.
bool DUNIsSafeRelativeFileName(const DUNUnicodeString& name);

// The path as the operating system wants it ("\" turned into "/").
// E_INVALIDARG for a null, empty or NUL-holding path or a URL.
HRESULT DUNToNativePath(const DUNUnicodeString& path, std::string& native);

// Like access(): 0 when the path exists and `mode` (0 existence, else the
// bits 4 read, 2 write, 1 execute) is granted, -1 otherwise. `flags` is
// reserved and ignored.
int _DUNFileAccess(const DUNUnicodeString& path, int mode, int flags);

// S_OK with the file's facts; E_FAIL when the path does not exist or cannot
// be examined (info then reads exists = 0); E_INVALIDARG for a bad path.
HRESULT DUNGetFileInfo(const DUNUnicodeString& path, DUNFileInfo& info);

// Splits after the last separator ("\" or "/"): folder keeps its trailing
// separator, so folder + fileName == path. The extension is the part of the
// file name after its last ".", empty when there is none or the name only
// starts with it (".profile"). E_INVALIDARG (outputs emptied) for an empty
// path. A pure text operation: it also splits URLs.
HRESULT DUNSplitPathEx(const DUNUnicodeString& path, DUNUnicodeString& folder,
                       DUNUnicodeString& fileName);
HRESULT DUNSplitPathEx(const DUNUnicodeString& path, DUNUnicodeString& folder,
                       DUNUnicodeString& fileName, DUNUnicodeString& extension);

// The folder for temporary files: $TMPDIR when set and not empty, else
// "/tmp"; without a trailing separator. Always S_OK.
HRESULT DUNGetTempDirectory(DUNUnicodeString& path);

// Opens a regular file. Modes: "r", "w", "a", each optionally followed by
// "b" and/or "+" as for fopen. Anything that is not a regular file (a folder,
// a pipe, a device) is refused, so opening never blocks.
HRESULT DUNFOpen(const DUNUnicodeString& path, const char* mode, DUNFileHandle& handle);
HRESULT DUNFPuts(const char* text, DUNFileHandle handle);
HRESULT DUNFPuts(const DUNUnicodeString& text, DUNFileHandle handle);
HRESULT DUNFFlush(DUNFileHandle handle);
// Flushes and closes; E_FAIL when the data could not be written. The handle
// is invalid afterwards in any case.
HRESULT DUNFClose(DUNFileHandle handle);

// Reads a whole regular file (at most `maxBytes`; a larger file gives E_FAIL).
HRESULT DUNFReadAll(const DUNUnicodeString& path, std::string& content,
                    uint64_t maxBytes = 64u << 20);

// Failure codes that carry the system's error number, so that a caller can
// name the reason ("no space left on device") instead of a bare E_FAIL.
inline constexpr HRESULT DUNFileErrorCode(int error)
{
  return static_cast<HRESULT>(0x87D00000u | (static_cast<uint32_t>(error) & 0xFFFFu));
}
// The error number such a code carries; 0 for every other code.
inline constexpr int DUNFileErrorNumber(HRESULT hr)
{
  return (static_cast<uint32_t>(hr) & 0xFFFF0000u) == 0x87D00000u ? static_cast<int>(hr & 0xFFFF) : 0;
}
// The system's reason for such a code, in lower case ("permission denied");
// "" for a code that carries none.
std::string DUNFileErrorText(HRESULT hr);

// DUNFReadAll whose failures say why: DUNFileErrorCode of the system's error
// (ENOENT, EACCES, ...), of EISDIR for a folder, EINVAL for anything else
// that is not a regular file, EFBIG for a file over `maxBytes`.
// E_INVALIDARG for a bad path.
HRESULT DUNFReadWhole(const DUNUnicodeString& path, std::string& content, uint64_t maxBytes);

// Replacing a file safely: the new content goes to a temporary file in the
// target's folder that takes the target's name only once it is complete and
// flushed to disk (file, then folder). Where the system offers it, the
// temporary has no name at all until then (O_TMPFILE), so an interrupted
// process (even by SIGKILL) leaves nothing behind; otherwise it is a hidden
// file that is removed on SIGINT and SIGTERM (not on SIGKILL or a crash).
// A replaced file keeps its mode and, where the process may set them, its
// owner and group. A symbolic link to a file is followed (its target is
// replaced, the link kept); a dangling link is replaced by the file. Hard
// links to the old file keep the old content.
//
// Begin: E_INVALIDARG for a bad path or one that names a folder ("dir/"),
// E_FAIL when the target exists but is not a regular file, else
// DUNFileErrorCode of the system's error. Write and Commit answer
// DUNFileErrorCode of the first system error; Commit and Abort end the
// handle in any case, and after a failure the target is as it was.
struct DUNFileReplacement
{
  uint64_t _id = 0;
  bool IsValid() const { return _id != 0; }
};
// Flag of Begin: use a named temporary even where an unnamed one is offered.
inline constexpr int DUNFReplaceNamedTemporary = 1;
HRESULT DUNFReplaceBegin(const DUNUnicodeString& path, DUNFileReplacement& replacement, int flags = 0);
HRESULT DUNFReplaceWrite(DUNFileReplacement replacement, const char* data, size_t size);
HRESULT DUNFReplaceCommit(DUNFileReplacement replacement);
HRESULT DUNFReplaceAbort(DUNFileReplacement replacement);

// Copies a regular file. The data goes to a temporary file next to the target
// that is renamed over it at the end, so a failed copy never leaves a
// half-written target. flags 0 replaces an existing target,
// DUNFCopyNoReplace fails (E_FAIL) when the target exists; other bits give
// E_INVALIDARG. E_FAIL for a missing or non-regular source.
inline constexpr int DUNFCopyNoReplace = 1;
HRESULT DUNFCopy(const DUNUnicodeString& source, const DUNUnicodeString& target, int flags);

// A folder of this process's own below the temporary directory, made on the
// first call (owner-only access) and kept.
HRESULT DUNGetPrivateTempDirectory(DUNUnicodeString& path);

// Removes a file (not a folder); E_FAIL when it cannot be removed.
HRESULT DUNRemoveFile(const DUNUnicodeString& path);

// Copies a regular file into `folder` under a fresh name, created
// exclusively, that ends with "-" and `nameEnd` (no separators); `created`
// receives its path. On failure nothing is left behind and `created` is empty.
HRESULT DUNFCopyToNewFile(const DUNUnicodeString& source, const DUNUnicodeString& folder,
                          const DUNUnicodeString& nameEnd, DUNUnicodeString& created);

// Directory enumeration. Open reads the whole folder at once; entries come
// sorted by name (code point order), without "." and "..".
HRESULT DUNOpenDirectory(const DUNUnicodeString& path, DUNDirectoryHandle& handle);
// S_OK with the next entry; S_FALSE at the end (and on every later call).
HRESULT DUNReadDirectory(DUNDirectoryHandle handle, DUNDirectoryEntry& entry);
HRESULT DUNCloseDirectory(DUNDirectoryHandle handle);

#endif
