/*
 * Writes trace lines, each prefixed with the trace's name, to stdout, stderr or a file opened for
 * appending. The destination is chosen when the first line is written, and a header with the title
 * goes out before it. _lock covers both that setup and the output, so lines from several threads
 * do not mix.
 */
#include "DUNTrace.h"

#include <cstring>

DUNTrace::DUNTrace() = default;

DUNTrace::DUNTrace(const char* name, const char* title, int active, const char* output,
                   int lineLength)
  : _name(name), _title(title), _output(output ? output : ""), _lineLength(lineLength),
    _active(active != 0)
{
}

DUNTrace::~DUNTrace()
{
  if (_file.IsValid())
    DUNFClose(_file);
}

void DUNTrace::TraPutLN(const char* text)
{
  if (!_active)
    return;
  Write(text ? std::string_view(text) : std::string_view());
}

void DUNTrace::TraPutLN(const DUNUnicodeString& text)
{
  if (!_active)
    return;
  Write(text.view());
}

namespace
{
// Byte length of the first `chars` characters of UTF-8 text.
size_t PrefixBytes(std::string_view text, int chars)
{
  // Counts the bytes that begin a character, skipping continuation bytes (10xxxxxx). For "aéb" and
  // 2 characters the loop stops at 'b' and returns 3, so a cut never splits a character.
  size_t i = 0;
  for (int seen = 0; i < text.size(); ++i)
  {
    bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && seen++ == chars)
      break;
  }
  return i;
}
}

void DUNTrace::Emit(const std::string& text)
{
  // Flushed per line so that the trace survives a crash of the process.
  if (_file.IsValid())
  {
    DUNFPuts(text.c_str(), _file);
    DUNFFlush(_file);
  }
  else
  {
    std::fwrite(text.data(), 1, text.size(), _stream);
    std::fflush(_stream);
  }
}

void DUNTrace::Write(std::string_view text)
{
  try
  {
    if (_lineLength > 0)
      text = text.substr(0, PrefixBytes(text, _lineLength));
    std::string line;
    line.reserve(_name.view().size() + text.size() + 3);
    line.append(_name.view()).append(": ").append(text).push_back('\n');

    std::lock_guard lock(_lock);
    if (!_started)
    {
      // Set before the open, so a file that cannot be opened is tried once and stderr is used from
      // then on.
      _started = true;
      if (_output == "STDOUT")
        _stream = stdout;
      else if (_output.empty() || _output == "STDERR" ||
               FAILED(DUNFOpen(DUNUnicodeString(_output), "a", _file)))
        _stream = stderr;
      std::string header;
      header.append(_name.view()).append(": ").append(_title.view()).push_back('\n');
      Emit(header);
    }
    Emit(line);
  }
  catch (...)
  {
    // A trace line that cannot be built is dropped; tracing never fails the caller.
  }
}
