/*
 * Turns XML input, either a text held in memory or a file path, into documents, and writes
 * documents back out as text. A source made by the factory carries the content and encoding to the
 * builder, which checks the options, picks the text or file route, and hands over to the
 * DUNXMLParse functions. Writing goes the other way: the options fill a DUNXMLWriteOptions, and
 * DUNXMLWrite fills a string or feeds an output. Parsing a text source built here uses up its
 * text, so such a source can be parsed from once.
 */
#include "DUNXMLService.h"

#include <cstring>

#include "DUNXMLDocument.h"

namespace
{
// Holds either a text or a path in the same string, with _isText telling which. A text source that
// has given its text away stays a text source, but GetText then answers S_FALSE.
class DUNXMLInputSourceImpl final : public DUNISAXInputSource
{
  DUNDeclareClass
public:
  DUNXMLInputSourceImpl(bool isText, const DUNUnicodeString& content, const DUNUnicodeString& encoding)
    : _isText(isText),
      _content(isText ? DUNXMLCopyScanning(content.view(), _scan) : content.str()),
      _encoding(encoding)
  {
  }

  HRESULT GetSystemId(DUNUnicodeString& path) const override
  {
    // S_FALSE with an empty path tells the caller there is no file to open; a text source gives
    // this answer even while it holds content.
    return DUNGuarded([&] {
      path = _isText ? DUNUnicodeString() : DUNUnicodeString(_content);
      return path.IsEmpty() ? S_FALSE : S_OK;
    });
  }
  HRESULT GetEncoding(DUNUnicodeString& encoding) const override
  {
    return DUNGuarded([&] {
      encoding = _encoding;
      return encoding.IsEmpty() ? S_FALSE : S_OK;
    });
  }
  HRESULT GetText(DUNUnicodeString& text) const override
  {
    return DUNGuarded([&] {
      const bool has = _isText && !_consumed;
      // The method is const, so the content stays here: reading the text this way does not use the
      // source up, unlike TakeText.
      text = has ? DUNUnicodeString(_content) : DUNUnicodeString();
      return has ? S_OK : S_FALSE;
    });
  }

  bool IsText() const { return _isText; }
  const DUNXMLCharacterScan& Scan() const { return _scan; }
  // Returns _content whatever it holds, so check IsText first: for a text source this would be the
  // XML itself.
  DUNUnicodeString Path() const { return DUNUnicodeString(_content); }
  const DUNUnicodeString& Encoding() const { return _encoding; }
  // The text moves into the document parsed from it; false when it has
  // moved already.
  bool TakeText(std::string& text)
  {
    if (_consumed) return false;
    text = std::move(_content);
    // A moved-from string is valid but its content is unspecified, hence the explicit clear.
    _content.clear();
    _consumed = true;
    return true;
  }

private:
  bool _isText;
  bool _consumed = false;
  DUNXMLCharacterScan _scan;  // set while _content is made: declared before it
  std::string _content;       // the text, or the path
  DUNUnicodeString _encoding;
};

class DUNXMLSAX2FactoryImpl final : public DUNIXMLSAX2Factory
{
  DUNDeclareClass
public:
  HRESULT CreateInputSourceFromFile(const DUNUnicodeString& path, const DUNUnicodeString& encoding,
                                    DUNISAXInputSource_var& source) override
  {
    return Create(false, path, encoding, source);
  }
  HRESULT CreateInputSourceFromBuffer(const DUNUnicodeString& text, const DUNUnicodeString& encoding,
                                      DUNISAXInputSource_var& source) override
  {
    return Create(true, text, encoding, source);
  }

private:
  static HRESULT Create(bool isText, const DUNUnicodeString& content, const DUNUnicodeString& encoding,
                        DUNISAXInputSource_var& source)
  {
    source = nullptr;
    return DUNGuarded([&] {
      // The nothrow form covers only the object's own memory; the string copies in the constructor
      // can still throw, so the creation stays inside DUNGuarded.
      source = DUNISAXInputSource_var::Adopt(new (std::nothrow) DUNXMLInputSourceImpl(isText, content, encoding));
      return source ? S_OK : E_OUTOFMEMORY;
    });
  }
};

bool Is(const DUNUnicodeString& s, const char* text) { return s.Compare(DUNUnicodeString(text)) >= 1; }

// Both lists as pairs; E_INVALIDARG when they differ in length.
template <class F>
HRESULT ForEachOption(const DUNListValDUNUnicodeString& names, const DUNListValDUNUnicodeString& values, F&& f)
{
  // Checked before the first call of f: two names with one value fail without any option being
  // applied.
  if (names.Size() != values.Size()) return E_INVALIDARG;
  for (int i = 1; i <= names.Size(); ++i)
  {
    // Pairs are applied in list order and the first failure ends the walk, so f may already have
    // acted on earlier pairs. A repeated name is handled each time, the last value winning where f
    // stores it.
    HRESULT hr = f(names[i], values[i]);
    if (hr < 0) return hr;
  }
  return S_OK;
}

HRESULT ReadWriteOptions(const DUNListValDUNUnicodeString& names, const DUNListValDUNUnicodeString& values,
                         DUNXMLWriteOptions& o)
{
  return ForEachOption(names, values, [&](const DUNUnicodeString& name, const DUNUnicodeString& value) -> HRESULT {
    // Nothing is stored in o, because DUNXMLWrite puts out a fixed UTF-8 declaration.
    if (name == "DUNEncoding") return Is(value, "UTF-8") ? S_OK : E_INVALIDARG;
    if (name == "DUNSortAttributes")
    {
      if (!Is(value, "true") && !Is(value, "false")) return E_INVALIDARG;
      o.sortAttributes = Is(value, "true");
      return S_OK;
    }
    if (name == "DUNIndentation")
    {
      const std::string_view v = value.view();
      // One or two digits only, which also keeps n from overflowing. "64" gives 6 * 10 + 4 = 64
      // and passes, "65" is refused, and "-1" fails on its sign, so the writer's unindented mode,
      // a negative value, cannot be asked for here. "0" still gives line breaks, without leading
      // characters.
      if (v.empty() || v.size() > 2) return E_INVALIDARG;
      int n = 0;
      for (char c : v)
      {
        if (c < '0' || c > '9') return E_INVALIDARG;
        n = n * 10 + (c - '0');
      }
      if (n > 64) return E_INVALIDARG;
      o.indentation = n;
      return S_OK;
    }
    if (name == "DUNIndentationCharacter")
    {
      if (value != " " && value != "\t") return E_INVALIDARG;
      o.indentationChar = value.view()[0];
      return S_OK;
    }
    // Unknown names are accepted without effect, so a misspelt option goes unreported.
    return S_OK;
  });
}

class DUNXMLDOMDocumentBuilderImpl final : public DUNIXMLDOMDocumentBuilder
{
  DUNDeclareClass
public:
  HRESULT Parse(DUNISAXInputSource* source, DUNIDOMDocument_var& document,
                const DUNListValDUNUnicodeString& optionNames, const DUNListValDUNUnicodeString& optionValues,
                DUNBaseUnknown*, DUNBaseUnknown* errorHandler) override
  {
    document = nullptr;
    if (!source) return E_INVALIDARG;
    return DUNGuarded([&]() -> HRESULT {
      HRESULT hr = ForEachOption(optionNames, optionValues,
                                 [](const DUNUnicodeString& name, const DUNUnicodeString& value) -> HRESULT {
                                   if (name != "DUNDoValidation") return S_OK;
                                   if (Is(value, "false")) return S_OK;
                                   return Is(value, "true") ? E_NOTIMPL : E_INVALIDARG;
                                 });
      // Options are settled before the source is touched: a refused option leaves the text in
      // place for another Parse.
      if (hr < 0) return hr;
      DUNBaseUnknown* impl = source->GetImpl(0);
      if (impl && impl->GetMetaObject() == DUNXMLInputSourceImpl::MetaObject())
      {
        // The cast is unchecked; the matching meta object is what shows that impl is this class.
        auto* own = static_cast<DUNXMLInputSourceImpl*>(impl);
        if (!own->IsText()) return DUNXMLParseFile(own->Path(), own->Encoding(), document, errorHandler);
        // Ours: the text moves into the document, no copy.
        std::string text;
        // Fails on a second Parse of the same text source, even when the first one ended in a
        // parse error, since the text had left by then.
        if (!own->TakeText(text)) return E_FAIL;
        return DUNXMLParseText(std::move(text), document, errorHandler, &own->Scan());
      }
      DUNUnicodeString text;
      hr = source->GetText(text);
      if (hr < 0) return E_FAIL;
      // Only S_OK means there is a text; S_FALSE falls through to the path.
      if (hr == S_OK) return DUNXMLParseText(std::string(text.str()), document, errorHandler);
      DUNUnicodeString path, encoding;
      // Only negative results stop here. S_FALSE passes, so an empty path or encoding reaches
      // DUNXMLParseFile.
      if (source->GetSystemId(path) < 0 || source->GetEncoding(encoding) < 0) return E_FAIL;
      return DUNXMLParseFile(path, encoding, document, errorHandler);
    });
  }

  HRESULT NewDocument(DUNIDOMDocument_var& document) override { return DUNXMLNewDocument(document); }

  HRESULT WriteToString(DUNIDOMDocument* document, DUNUnicodeString& text,
                        const DUNListValDUNUnicodeString& optionNames,
                        const DUNListValDUNUnicodeString& optionValues) override
  {
    const DUNXMLNodeHandle* h = DUNXMLHandleOf(document);
    // Only the handle of the document's root node is accepted; one for an element inside it is
    // refused.
    if (!h || h->node != h->core->Root()) return E_INVALIDARG;
    return DUNGuarded([&]() -> HRESULT {
      DUNXMLWriteOptions options;
      HRESULT hr = ReadWriteOptions(optionNames, optionValues, options);
      if (hr < 0) return hr;
      std::string out;
      hr = DUNXMLWrite(*h->core, options, out);
      if (hr < 0) return hr;
      // Assigned only after a complete write, so a failed one leaves the caller's text as it was.
      text = DUNUnicodeString(std::move(out));
      return S_OK;
    });
  }

  HRESULT WriteToOutput(DUNIDOMDocument* document, DUNXMLOutput& output,
                        const DUNListValDUNUnicodeString& optionNames,
                        const DUNListValDUNUnicodeString& optionValues) override
  {
    const DUNXMLNodeHandle* h = DUNXMLHandleOf(document);
    if (!h || h->node != h->core->Root()) return E_INVALIDARG;
    return DUNGuarded([&]() -> HRESULT {
      DUNXMLWriteOptions options;
      HRESULT hr = ReadWriteOptions(optionNames, optionValues, options);
      if (hr < 0) return hr;
      // Working space for the writer, which passes it to the output whenever it reaches 64 KiB. An
      // error found late can therefore follow chunks already delivered.
      std::string buffer;
      return DUNXMLWrite(*h->core, options, buffer, &output);
    });
  }
};
}  // namespace

DUNImplementClass(DUNXMLInputSourceImpl, 1, DUNISAXInputSource::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLSAX2FactoryImpl, 1, DUNIXMLSAX2Factory::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLDOMDocumentBuilderImpl, 1, DUNIXMLDOMDocumentBuilder::MetaObject(), "DUNNull")

HRESULT CreateDUNIXMLDOMDocumentBuilder(DUNIXMLDOMDocumentBuilder_var& builder, const DUNXMLClassId& classId)
{
  builder = nullptr;
  // The null test must come first, as strcmp needs a real string. Names are compared by content,
  // so a caller's own copy of the identifier works too.
  if (!classId.name || std::strcmp(classId.name, CLSID_XML4C_DOM.name) != 0) return REGDB_E_CLASSNOTREG;
  builder = DUNIXMLDOMDocumentBuilder_var::Adopt(new (std::nothrow) DUNXMLDOMDocumentBuilderImpl);
  return builder ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateDUNIXMLSAX2Factory(DUNIXMLSAX2Factory_var& factory, const DUNXMLClassId& classId)
{
  factory = nullptr;
  if (!classId.name || std::strcmp(classId.name, CLSID_XML4C_SAX.name) != 0) return REGDB_E_CLASSNOTREG;
  factory = DUNIXMLSAX2Factory_var::Adopt(new (std::nothrow) DUNXMLSAX2FactoryImpl);
  return factory ? S_OK : E_OUTOFMEMORY;
}
