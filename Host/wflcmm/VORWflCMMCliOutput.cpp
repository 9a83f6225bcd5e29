/*
 * Moves whole texts between memory and the standard streams, and turns a failed file write into a
 * readable reason. A failed write sets a flag that stays set, so callers may ignore single results
 * as long as they call Finish last.
 */
#include "VORWflCMMCliOutput.h"

#include "VORWflCMMCliMessage.h"

#include "DUNFile.h"

#include <cerrno>

HRESULT VORWflCMMStandardOutput::Write(const char* data, size_t size)
{
  if (std::fwrite(data, 1, size, _out) != size)
  {
    failed = true;
    return E_FAIL;
  }
  return S_OK;
}

bool VORWflCMMStandardOutput::Finish(std::ostream& err)
{
  // fwrite may only fill a buffer, so a full disk can first show up in this flush.
  if (!failed && std::fflush(_out) != 0) failed = true;
  if (failed) VORWflCMMCliMessage::Report(err, "cannot write to standard output");
  return !failed;
}

int VORWflCMMWriteOut(std::FILE* out, std::string_view text, std::ostream& err)
{
  VORWflCMMStandardOutput output(out);
  output.Write(text.data(), text.size());
  return output.Finish(err) ? 0 : 1;
}

std::string VORWflCMMWriteFailure(const DUNUnicodeString& path, HRESULT hr)
{
  if (hr == DUNXML_E_INVALID_TEXT) return "the document holds text that XML cannot carry";
  switch (DUNFileErrorNumber(hr))
  {
    // No system error number: the checks after the switch look for the reason.
    case 0:
      break;
    case ENOENT:
      return "its folder does not exist";
    case ENOTDIR:
      return "a part of its folder is not a folder";
    default:
      return DUNFileErrorText(hr);
  }
  if (hr == E_INVALIDARG)
    return DUNIsUrlPath(path) ? "not a local file path" : "names a folder, not a file";
  DUNFileInfo info;
  DUNGetFileInfo(path, info);
  if (info.isFolder) return "is a folder, not a file";
  if (info.exists) return "not a regular file (it is unchanged)";
  return "cannot be written";
}

bool VORWflCMMReadStandardInput(std::string& text)
{
  char buffer[65536];
  for (;;)
  {
    const size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
    text.append(buffer, n);
    if (text.size() > DUNXMLMaxFileBytes) return false;
    // A short read means end of input or an error; ferror tells them apart.
    if (n < sizeof buffer) return !std::ferror(stdin);
  }
}
