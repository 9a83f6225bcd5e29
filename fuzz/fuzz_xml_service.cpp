// The XML document service alone: every input is either refused, or it
// parses to a document whose canonical text the service reads back (so it
// is well-formed UTF-8 by the service's own checks) and writes again to the
// same text; writing piece by piece gives that text too. The first byte
// chooses whether the parse also reports what it repaired, so that both
// paths are fuzzed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DUNXMLService.h"

namespace
{
void Check(bool ok, const char* what)
{
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

DUNIXMLDOMDocumentBuilder_var Builder()
{
  DUNIXMLDOMDocumentBuilder_var b;
  CreateDUNIXMLDOMDocumentBuilder(b);
  return b;
}

HRESULT Parse(const std::string& text, DUNIDOMDocument_var& doc, DUNBaseUnknown* handler)
{
  DUNIXMLSAX2Factory_var factory;
  CreateDUNIXMLSAX2Factory(factory);
  DUNISAXInputSource_var source;
  if (FAILED(factory->CreateInputSourceFromBuffer(DUNUnicodeString(text), "", source))) return E_FAIL;
  return Builder()->Parse(source, doc, {}, {}, nullptr, handler);
}

const DUNListValDUNUnicodeString& Names()
{
  static const DUNListValDUNUnicodeString* names = [] {
    auto* l = new DUNListValDUNUnicodeString;
    for (const char* n : {"DUNEncoding", "DUNSortAttributes", "DUNIndentation", "DUNIndentationCharacter"})
      l->Append(DUNUnicodeString(n));
    return l;
  }();
  return *names;
}

const DUNListValDUNUnicodeString& Values()
{
  static const DUNListValDUNUnicodeString* values = [] {
    auto* l = new DUNListValDUNUnicodeString;
    for (const char* v : {"UTF-8", "true", "4", " "}) l->Append(DUNUnicodeString(v));
    return l;
  }();
  return *values;
}

std::string Canonical(DUNIDOMDocument* doc)
{
  DUNUnicodeString text;
  Check(SUCCEEDED(Builder()->WriteToString(doc, text, Names(), Values())), "a parsed document writes");
  return text.str();
}

class Collect final : public DUNXMLOutput
{
public:
  HRESULT Write(const char* data, size_t size) override
  {
    text.append(data, size);
    return S_OK;
  }
  std::string text;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0) return 0;
  const bool repairs = data[0] & 1;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

  DUNXMLParseReport report;
  report.wantRepairs = repairs;
  DUNIXMLErrorHandler_var handler;
  DUNXMLCreateErrorHandler(report, handler);

  DUNIDOMDocument_var doc;
  const HRESULT hr = Parse(input, doc, (data[0] & 2) ? handler.get() : nullptr);
  Check(hr == S_OK || hr == E_FAIL, "a parse answers S_OK or E_FAIL");
  Check((hr == S_OK) == static_cast<bool>(doc), "a document exactly on success");
  if (!doc) return 0;
  Check(!report.failed, "no error reported for a parsed document");

  const std::string once = Canonical(doc);
  DUNIDOMDocument_var again;
  Check(Parse(once, again, nullptr) == S_OK, "the canonical text parses again");
  Check(Canonical(again) == once, "the canonical text is a fixed point");

  Collect pieces;
  Check(SUCCEEDED(Builder()->WriteToOutput(doc, pieces, Names(), Values())), "writing piece by piece");
  Check(pieces.text == once, "piece by piece gives the same text");
  return 0;
}
