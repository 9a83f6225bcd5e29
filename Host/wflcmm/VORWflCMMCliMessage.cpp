#include "VORWflCMMCliMessage.h"

#include <cstdio>

void VORWflCMMCliMessage::ReportFile(std::ostream& err, std::string_view what, std::string_view path,
                                     std::string_view reason)
{
  err << "wflcmm: " << what << ' ' << Quote(path) << ": " << reason << '\n' << std::flush;
}

void VORWflCMMCliMessage::Report(std::ostream& err, std::string_view text)
{
  std::string line(text);
  // Messages from the command-line parser may span lines; ours never do.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  err << "wflcmm: " << line << '\n' << std::flush;
}

std::string VORWflCMMCliMessage::Quote(std::string_view path)
{
  std::string quoted = "'";
  for (const char c : path)
  {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\')
    {
      quoted += '\\';
      quoted += c;
    }
    else if (u < 0x20 || u == 0x7F)
    {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      quoted += escaped;
    }
    else
      quoted += c;
  }
  return quoted + "'";
}
