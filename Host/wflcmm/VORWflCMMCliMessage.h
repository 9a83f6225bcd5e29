#ifndef VORWflCMMCliMessage_H
#define VORWflCMMCliMessage_H

// The program's messages on standard error: always one line, starting with
// the program's name, naming the file concerned. A file name is quoted and
// its control characters escaped, so no name can break the line.

#include <ostream>
#include <string>
#include <string_view>

class VORWflCMMCliMessage
{
public:
  VORWflCMMCliMessage() = delete;

  // "wflcmm: <what> '<path>': <reason>"
  static void ReportFile(std::ostream& err, std::string_view what, std::string_view path, std::string_view reason);

  // "wflcmm: <text>"
  static void Report(std::ostream& err, std::string_view text);

  // The path between single quotes; "'", "\" and control characters escaped.
  static std::string Quote(std::string_view path);
};

#endif
