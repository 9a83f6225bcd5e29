#ifndef VORWflCMMCliOutput_H
#define VORWflCMMCliOutput_H

// What the commands share for their output: standard output as a target of
// the document writer, whole texts written to it, and the reason shown when
// a file cannot be written.

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "DUNUnicodeString.h"
#include "DUNXMLService.h"

// Standard output, as the text is made; remembers a failed write.
class VORWflCMMStandardOutput final : public DUNXMLOutput
{
public:
  explicit VORWflCMMStandardOutput(std::FILE* out) : _out(out) {}
  HRESULT Write(const char* data, size_t size) override;
  // Flushes; false (after "cannot write to standard output" on `err`) when
  // a write failed.
  bool Finish(std::ostream& err);
  bool failed = false;

private:
  std::FILE* _out;
};

// Writes `text` to `out` and flushes: 0, or 1 after the message on `err`.
int VORWflCMMWriteOut(std::FILE* out, std::string_view text, std::ostream& err);

// Why `path` could not be written with result `hr`, for ReportFile.
std::string VORWflCMMWriteFailure(const DUNUnicodeString& path, HRESULT hr);

// All of standard input, at most the document service's file limit; false
// when it is larger or cannot be read.
bool VORWflCMMReadStandardInput(std::string& text);

#endif
