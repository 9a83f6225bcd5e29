#ifndef DUNConfigText_H
#define DUNConfigText_H

// Pieces shared by the readers of setting and catalogue files.

#include <string_view>

// A name, never a path: no separator, no "..", and no leading "." (which
// could only name hidden files).
inline bool DUNIsPlainName(std::string_view name)
{
  return !name.empty() && name[0] != '.' && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// The text without its leading and trailing blanks and tabs.
inline std::string_view DUNStripBlanks(std::string_view s)
{
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

#endif
