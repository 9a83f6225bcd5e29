/*
 * Builds the program's diagnostic lines and writes them to the stream the caller passes, flushing
 * after each. Paths go through Quote or Escape before they join a line. ParseProblem only returns
 * its text, without a line end, and ReportParseFailure adds that and writes it.
 */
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

std::string VORWflCMMCliMessage::ParseProblem(std::string_view path, const DUNXMLProblem& problem,
                                              std::string_view kind)
{
  std::string reason = problem.reason.empty() ? std::string("cannot be read") : problem.reason;
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  if (problem.line <= 0) return "wflcmm: cannot read " + Quote(path) + ": " + reason;
  std::string line = Escape(path) + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": ";
  if (!kind.empty()) line.append(kind).append(": ");
  return line + reason;
}

void VORWflCMMCliMessage::ReportParseFailure(std::ostream& err, std::string_view path,
                                             const DUNXMLParseReport& report)
{
  err << ParseProblem(path, report.failed ? report.error : DUNXMLProblem{}) << '\n' << std::flush;
}

std::string VORWflCMMCliMessage::Escape(std::string_view path)
{
  std::string escaped;
  for (const char c : path)
  {
    // Where char is signed, bytes from 0x80 up would compare below 0x20 and UTF-8 names would come
    // out escaped.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
    {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      escaped += code;
    }
    else
      escaped += c;
  }
  return escaped;
}

std::string VORWflCMMCliMessage::Quote(std::string_view path)
{
  std::string quoted = "'";
  for (const char c : path)
  {
    // The backslash is doubled here so that a name containing the text \x09 differs from one
    // holding a tab.
    if (c == '\'' || c == '\\')
    {
      quoted += '\\';
      quoted += c;
    }
    else
      quoted += Escape(std::string_view(&c, 1));
  }
  return quoted + "'";
}
