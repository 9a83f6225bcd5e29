#ifndef DUNTrace_H
#define DUNTrace_H

// A named trace. An inactive trace (the default) writes nothing and does no
// work, so callers may trace on hot paths.
//
// `output` names where lines go: "STDOUT" standard output; null, "" or
// "STDERR" standard error; anything else is a file path (either separator),
// opened for appending at the first line. A path that cannot be opened as a
// regular file (or a URL) sends the lines to standard error instead.
//
// The first line written names the trace and its title; every line is
// "<name>: <text>", cut after `lineLength` characters (0 or less: no limit).
// Writes are serialised, so lines from several threads never interleave.

#include "DUNFile.h"
#include "DUNUnicodeString.h"

#include <cstdio>
#include <mutex>
#include <string>

class DUNTrace
{
public:
  DUNTrace();
  DUNTrace(const char* name, const char* title, int active, const char* output, int lineLength);
  ~DUNTrace();
  DUNTrace(const DUNTrace&) = delete;
  DUNTrace& operator=(const DUNTrace&) = delete;

  bool IsActive() const { return _active; }
  const DUNUnicodeString& GetName() const { return _name; }
  const DUNUnicodeString& GetTitle() const { return _title; }

  // Writes one line; a null text writes an empty line.
  void TraPutLN(const char* text);
  void TraPutLN(const DUNUnicodeString& text);

private:
  void Write(std::string_view text);
  void Emit(const std::string& text);

  DUNUnicodeString _name;
  DUNUnicodeString _title;
  std::string _output;
  int _lineLength = 0;
  bool _active = false;

  std::mutex _lock;
  bool _started = false;  // output chosen and header written
  FILE* _stream = nullptr;
  DUNFileHandle _file;
};

#endif
