#ifndef DUNCatalog_H
#define DUNCatalog_H

// Message and resource catalogues: named sets of key = text pairs.
//
// A catalogue's texts come from the host (SetMessage / SetResource, also used
// by tests) and from files found on the search path in the environment
// variable DUNCATALOG_PATH (":"-separated folders; the first folder holding
// the file wins). Message catalogues are "<name>.CATNls", resource catalogues
// "<name>.CATRsc". A text set by the host hides the file's text of the same
// key. File format, one entry per line:
//
//   # a comment (first non-blank character "#")
//   VORWflCMMInterfaces.Greeting = Hello {1}, meet {2}.\n
//
// The key is the text before the first "=", the text follows it; both are
// stripped of blanks and tabs. In the text "\n" stands for a line feed, "\t"
// for a tab and "\\" for a backslash. Lines without "=" are ignored; a later
// line replaces an earlier one with the same key.
//
// Parameters: "{1}", "{2}", ... in the text (or in the default text) are
// replaced by the first, second, ... parameter; other braces stay as they are,
// and replaced texts are not scanned again.
//
// A catalogue name is a name, never a path: an empty name, one holding "/",
// "\" or "..", or one starting with ".", finds nothing. Files are parsed once
// per search path and kept (misses too). All operations are thread-safe.

#include "DUNResult.h"
#include "DUNUnicodeString.h"

class DUNMsgCatalog
{
public:
  // The message `key` of the catalogue, parameters filled in; the default
  // text (parameters filled in too) when there is no such message. `reserved`
  // is unused (pass null).
  static DUNUnicodeString BuildMessage(const DUNUnicodeString& catalog, const DUNUnicodeString& key,
                                       const DUNUnicodeString* parameters = nullptr,
                                       int parameterCount = 0,
                                       const DUNUnicodeString& defaultText = DUNUnicodeString(),
                                       const void* reserved = nullptr);

  // Host side: sets one message of an in-memory catalogue.
  static HRESULT SetMessage(const DUNUnicodeString& catalog, const DUNUnicodeString& key,
                            const DUNUnicodeString& text);
  // Forgets the host's messages of the catalogue (files stay); S_FALSE when
  // there were none.
  static HRESULT RemoveCatalog(const DUNUnicodeString& catalog);
};

class DUNRscCatalog
{
public:
  // value = the resource `key` of the catalogue, parameters filled in: S_OK.
  // No such resource: value = the default text (parameters filled in), S_FALSE.
  static HRESULT BuildResource(const DUNUnicodeString& catalog, const DUNUnicodeString& key,
                               DUNUnicodeString& value,
                               const DUNUnicodeString* parameters = nullptr,
                               int parameterCount = 0,
                               const DUNUnicodeString& defaultText = DUNUnicodeString());

  static HRESULT SetResource(const DUNUnicodeString& catalog, const DUNUnicodeString& key,
                             const DUNUnicodeString& text);
  static HRESULT RemoveCatalog(const DUNUnicodeString& catalog);
};

#endif
