/*
 * Parses one XML document from a file or standard input and writes its canonical text to standard
 * output or a file. Run checks both paths first, then builds the whole document in memory, and
 * only then starts on the output. A parse error therefore leaves the target untouched, and reading
 * and writing the same file is possible. The failures lead to exit status 1.
 */
#include "VORWflCMMFormatCommand.h"

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMCliOutput.h"
#include "VORWflCMMXMLUtils.h"

#include "DUNXMLService.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace
{
// The name standard input goes by in messages.
constexpr const char* kStandardInput = "<stdin>";
}  // namespace

VORWflCMMFormatCommand::VORWflCMMFormatCommand(CLI::App& program)
  : _command(program.add_subcommand("format", "Write the canonical text of a model document"))
{
  _command->footer(
      "The canonical text is UTF-8 with the XML declaration, every element's attributes sorted by name, "
      "nested elements indented by four spaces per level (at most 64 levels' worth), LF line ends and one "
      "final newline. Comments, processing instructions and white space between elements are not kept.");
  _command->add_option("FILE", _input, "The model document to read (\"-\": standard input)")->required();
  _outputOption = _command->add_option("-o,--output", _output,
                                       "Write the text to OUT instead of standard output (OUT may be FILE; it is "
                                       "replaced only once the new text is completely written)");
  _outputOption->type_name("OUT");
}

int VORWflCMMFormatCommand::Run(std::FILE* out, std::ostream& err) const
{
  const bool fromStandardInput = _input == "-";
  const DUNUnicodeString input(_input);
  if (input.IsEmpty())
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot read", _input, "empty file path");
    return 1;
  }
  // Counts the option instead of testing its text, so `-o ""` is refused below and does not fall
  // back to standard output.
  const bool toFile = _outputOption->count() > 0;
  const DUNUnicodeString output(_output);
  // Checked before reading, so that a mistyped option costs no parse.
  if (toFile && output.IsEmpty())
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot write", _output, "empty file path");
    return 1;
  }

  // The handler is created on this report, which is therefore declared first and destroyed last.
  DUNXMLParseReport report;
  DUNIXMLErrorHandler_var handler;
  DUNXMLCreateErrorHandler(report, handler);
  DUNIDOMDocument_var document;
  HRESULT hr = S_OK;
  if (fromStandardInput)
  {
    std::string text;
    if (!VORWflCMMReadStandardInput(text))
    {
      VORWflCMMCliMessage::ReportFile(err, "cannot read", kStandardInput, "unreadable or larger than 1 GiB");
      return 1;
    }
    // Empty input never reaches the parser, so the report is filled by hand below;
    // ReportParseFailure would otherwise have no reason to show.
    hr = text.empty() ? E_FAIL : VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document, handler);
    if (text.empty()) report.error.reason = "empty input", report.failed = true;
  }
  else
    hr = VORWflCMMXMLUtils::CreateDOMDocument(input, document, handler);
  const std::string shownInput = fromStandardInput ? kStandardInput : _input;
  // A call that succeeds but yields no document counts as a parse failure too.
  if (FAILED(hr) || !document)
  {
    VORWflCMMCliMessage::ReportParseFailure(err, shownInput, report);
    return 1;
  }

  if (toFile)
  {
    hr = VORWflCMMXMLUtils::CreateXMLFile(document, output);
    if (FAILED(hr))
    {
      VORWflCMMCliMessage::ReportFile(err, "cannot write", _output, VORWflCMMWriteFailure(output, hr));
      return 1;
    }
    return 0;
  }

  VORWflCMMStandardOutput standardOutput(out);
  hr = VORWflCMMXMLUtils::WriteXMLText(document, standardOutput);
  // Finish runs after success, to complete the output, and after a failed write, to report that.
  // If only the formatting failed it is skipped and the message below is the one given.
  if (standardOutput.failed || SUCCEEDED(hr))
    if (!standardOutput.Finish(err)) return 1;
  if (FAILED(hr))
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot format", shownInput, VORWflCMMWriteFailure(DUNUnicodeString(), hr));
    return 1;
  }
  return 0;
}
