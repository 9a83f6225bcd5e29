/*
 * Gives tests scratch space on disk through a guard object that owns a uniquely named folder, with
 * helpers to fill, read back and list files.
 */
#ifndef VORTestFiles_H
#define VORTestFiles_H

// Files and folders for tests: a temporary folder removed with everything in
// it, and whole-file reads and writes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

inline std::string VORTestReadFile(const std::filesystem::path& path)
{
  // Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void VORTestWriteFile(const std::filesystem::path& path, const std::string& content)
{
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// The names in a folder, sorted.
inline std::set<std::string> VORTestEntries(const std::filesystem::path& dir)
{
  std::set<std::string> names;
  // Lists one level only and throws if the folder cannot be opened.
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

class VORTestTempDir
{
public:
  explicit VORTestTempDir(const char* prefix = "vortest")
  {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    if (mkdtemp(pattern.data())) _path = pattern;
  }
  ~VORTestTempDir()
  {
    std::error_code ec;
    // The error_code overload reports failures without throwing, as a destructor requires.
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  VORTestTempDir(const VORTestTempDir&) = delete;
  VORTestTempDir& operator=(const VORTestTempDir&) = delete;
  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
  std::filesystem::path _path;
};

#endif
