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

// Calls take(key, value) for each "key = value" line of the text, in order:
// blanks around key and value stripped, "\r\n" endings accepted; empty lines,
// "#" comments, lines without "=" and empty keys skipped.
template <class Take>
void DUNForEachKeyValue(std::string_view text, Take&& take)
{
  while (!text.empty())
  {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = DUNStripBlanks(line);
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string_view::npos) continue;
    const std::string_view key = DUNStripBlanks(line.substr(0, eq));
    if (!key.empty()) take(key, DUNStripBlanks(line.substr(eq + 1)));
  }
}

#endif
