#ifndef VORWflCMMCliMessage_H
#define VORWflCMMCliMessage_H

// The program's messages on standard error, one line each, naming the file
// concerned. Two forms, used by every command:
// - a problem at a place in a document, in the compiler form that editors
//   jump to: "FILE:LINE:COLUMN: REASON" (ParseProblem);
// - anything else: "wflcmm: <what> 'FILE': <reason>" (ReportFile).
// Control characters of a file name are escaped, so no name can break the
// line.

#include <ostream>
#include <string>
#include <string_view>

#include "DUNXMLService.h"

class VORWflCMMCliMessage
{
public:
  VORWflCMMCliMessage() = delete;

  // "wflcmm: <what> '<path>': <reason>"
  static void ReportFile(std::ostream& err, std::string_view what, std::string_view path, std::string_view reason);

  // "wflcmm: <text>"
  static void Report(std::ostream& err, std::string_view text);

  // The line for one problem of a parse: "FILE:LINE:COLUMN: REASON" when it
  // has a position, with "KIND: " before the reason when `kind` is given
  // ("warning"); without a position "wflcmm: cannot read 'FILE': REASON".
  // No line end.
  static std::string ParseProblem(std::string_view path, const DUNXMLProblem& problem, std::string_view kind = {});

  // Writes the line of the parse's refusal (ParseProblem of its error; a
  // parse that failed without a reason says "cannot be read").
  static void ReportParseFailure(std::ostream& err, std::string_view path, const DUNXMLParseReport& report);

  // The path between single quotes; "'", "\" and control characters escaped.
  static std::string Quote(std::string_view path);

  // The path with its control characters escaped, without quotes.
  static std::string Escape(std::string_view path);
};

#endif
