#include "VORWflCMMFormatCommand.h"

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMXMLUtils.h"

#include "DUNFile.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
// Why a document could not be read, for the message; parsing itself only
// says that it failed.
const char* ReadFailure(const DUNUnicodeString& path)
{
  DUNFileInfo info;
  if (DUNGetFileInfo(path, info) == E_INVALIDARG) return "not a local file path";
  if (!info.exists) return "no such file";
  if (info.isFolder) return "is a folder, not a file";
  std::string native;
  std::error_code ec;
  if (SUCCEEDED(DUNToNativePath(path, native)) && !std::filesystem::is_regular_file(native, ec))
    return "not a regular file";
  if (_DUNFileAccess(path, 4, 0) != 0) return "permission denied";
  return "not a well-formed XML document (or in an unsupported encoding)";
}

const char* WriteFailure(const DUNUnicodeString& path)
{
  DUNFileInfo info;
  if (DUNGetFileInfo(path, info) == E_INVALIDARG) return "not a local file path";
  if (info.isFolder) return "is a folder, not a file";
  DUNUnicodeString folder, name;
  DUNSplitPathEx(path, folder, name);
  if (name.IsEmpty()) return "names a folder, not a file";
  if (!folder.IsEmpty())
  {
    DUNFileInfo folderInfo;
    DUNGetFileInfo(folder, folderInfo);
    if (!folderInfo.exists || !folderInfo.isFolder) return "its folder does not exist";
  }
  if (info.exists) return "cannot be replaced (the file is unchanged)";
  return "cannot be written";
}
}  // namespace

VORWflCMMFormatCommand::VORWflCMMFormatCommand(CLI::App& program)
  : _command(program.add_subcommand("format", "Write the canonical text of a model document"))
{
  _command->footer(
      "The canonical text is UTF-8 with the XML declaration, every element's attributes sorted by name, "
      "nested elements indented by four spaces, LF line ends and one final newline.");
  _command->add_option("FILE", _input, "The model document to read")->required();
  _outputOption = _command->add_option("-o,--output", _output,
                                       "Write the text to OUT instead of standard output (OUT may be FILE; it is "
                                       "replaced only once the new text is completely written)");
  _outputOption->type_name("OUT");
}

int VORWflCMMFormatCommand::Run(std::FILE* out, std::ostream& err) const
{
  const DUNUnicodeString input(_input);
  if (input.IsEmpty())
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot read", _input, "empty file path");
    return 1;
  }
  const bool toFile = _outputOption->count() > 0;
  const DUNUnicodeString output(_output);
  // Checked before reading, so that a mistyped option costs no parse.
  if (toFile && output.IsEmpty())
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot write", _output, "empty file path");
    return 1;
  }

  DUNIDOMDocument_var document;
  if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(input, document)) || !document)
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot read", _input, ReadFailure(input));
    return 1;
  }

  if (toFile)
  {
    if (FAILED(VORWflCMMXMLUtils::CreateXMLFile(document, output)))
    {
      VORWflCMMCliMessage::ReportFile(err, "cannot write", _output, WriteFailure(output));
      return 1;
    }
    return 0;
  }

  DUNUnicodeString text;
  if (FAILED(VORWflCMMXMLUtils::CreateXMLText(document, text)))
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot format", _input, "the document could not be written as text");
    return 1;
  }
  const std::string& bytes = text.str();
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0)
  {
    VORWflCMMCliMessage::Report(err, "cannot write to standard output");
    return 1;
  }
  return 0;
}
