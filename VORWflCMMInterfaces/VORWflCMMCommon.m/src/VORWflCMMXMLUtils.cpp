#include "DUNGuard.h"
#include "VORWflCMMXMLUtils.h"

#include "DUNEnv.h"
#include "DUNFile.h"
#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUuid.h"
#include "DUNXMLService.h"

#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace
{
constexpr const char* kSlowParser = "ORVANTA_TESSEL_SLOW_PARSER";

bool UseChildWalk() { return DUNGetEnv(kSlowParser) != nullptr; }

// The names the document service gives elements (and accepts in child paths):
// a letter, "_" or ":" first, then also digits, "." and "-"; every non-ASCII
// byte counts as a letter. A tag outside this rule names no element, so both
// lookup strategies answer "none" for it without looking.
bool IsElementName(std::string_view name)
{
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i)
  {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!letter && (i == 0 || !other)) return false;
  }
  return true;
}

// "./" + tag in one allocation at most (none for short tags).
DUNUnicodeString ChildPath(const DUNUnicodeString& tag)
{
  std::string path;
  path.reserve(2 + tag.str().size());
  path += "./";
  path += tag.str();
  return DUNUnicodeString(std::move(path));
}

// The snapshot of the direct child elements named `tag` (a valid name).
// E_UNEXPECTED without path evaluation, E_FAIL when it fails or gives no
// result; S_OK with a null list when the result holds none.
HRESULT EvaluateChildPath(const DUNIDOMNode_var& node, const DUNUnicodeString& tag, DUNIDOMNodeList_var& list)
{
  list = nullptr;
  DUNIXMLXPathFactory_var paths(node);
  if (!paths) return E_UNEXPECTED;
  DUNIXMLXPathResult_var result;
  if (FAILED(paths->Evaluate(ChildPath(tag), result)) || !result) return E_FAIL;
  result->GetNodeList(list);
  return S_OK;
}

// Walks the direct children of `node` and hands every element named `tag` to
// `take` (which keeps a copy), until it answers false. A failing read is
// returned.
template <class Take>
HRESULT WalkChildElements(const DUNIDOMNode_var& node, const DUNUnicodeString& tag, Take&& take)
{
  DUNIDOMNode_var child;
  HRESULT hr = node->GetFirstChild(child);
  DUNUnicodeString name;  // reused: its buffer serves every child
  while (SUCCEEDED(hr) && child)
  {
    // The name first: "#text" and the other names of non-elements are no
    // element names, so the type is read only to confirm a match.
    hr = child->GetNodeName(name);
    if (FAILED(hr)) return hr;
    bool match = false;
    if (name == tag)
    {
      int type = 0;
      hr = child->GetNodeType(type);
      if (FAILED(hr)) return hr;
      match = type == DUNDOM_ELEMENT_NODE;
    }
    if (match && !take(child)) return S_OK;
    DUNIDOMNode_var next;
    hr = child->GetNextSibling(next);
    child = std::move(next);
  }
  return FAILED(hr) ? hr : S_OK;
}

// A text node's data as its content counts it: blanks, then tabs, then line
// feeds, then carriage returns taken off both ends, in that order (so "\t x"
// keeps its blank). ASCII bytes are characters of their own in any text.
std::string_view TrimmedText(std::string_view s)
{
  for (const char c : {' ', '\t', '\n', '\r'})
  {
    const size_t b = s.find_first_not_of(c);
    if (b == std::string_view::npos) return {};
    s = s.substr(b, s.find_last_not_of(c) - b + 1);
  }
  return s;
}

HRESULT OwnerDocument(const DUNIDOMElement_var& element, DUNIDOMDocument_var& document)
{
  HRESULT hr = element->GetOwnerDocument(document);
  if (FAILED(hr)) return hr;
  return document ? S_OK : E_FAIL;
}

HRESULT AppendSection(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element, std::string_view data)
{
  DUNIDOMCDATASection_var section;
  HRESULT hr = document->CreateCDATASection(DUNUnicodeString(data), section);
  if (FAILED(hr)) return hr;
  if (!section) return E_FAIL;
  return element->AppendChild(section);
}

HRESULT AppendText(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element,
                   const DUNUnicodeString& data)
{
  DUNIDOMText_var text;
  HRESULT hr = document->CreateTextNode(data, text);
  if (FAILED(hr)) return hr;
  if (!text) return E_FAIL;
  return element->AppendChild(text);
}

const DUNListValDUNUnicodeString& ParseOptionNames()
{
  static const DUNListValDUNUnicodeString names = [] {
    DUNListValDUNUnicodeString l;
    l.Append(DUNUnicodeString("DUNDoValidation"));
    return l;
  }();
  return names;
}

const DUNListValDUNUnicodeString& ParseOptionValues()
{
  static const DUNListValDUNUnicodeString values = [] {
    DUNListValDUNUnicodeString l;
    l.Append(DUNUnicodeString("false"));
    return l;
  }();
  return values;
}

HRESULT Parse(bool fromText, const DUNUnicodeString& content, DUNIDOMDocument_var& document,
              DUNBaseUnknown* errorHandler)
{
  document = nullptr;
  DUNIXMLDOMDocumentBuilder_var builder;
  DUNIXMLSAX2Factory_var sources;
  if (FAILED(CreateDUNIXMLDOMDocumentBuilder(builder)) || !builder) return E_FAIL;
  if (FAILED(CreateDUNIXMLSAX2Factory(sources)) || !sources) return E_FAIL;
  // No encoding of ours: the document's declaration decides.
  const DUNUnicodeString encoding;
  DUNISAXInputSource_var source;
  const HRESULT hr = fromText ? sources->CreateInputSourceFromBuffer(content, encoding, source)
                              : sources->CreateInputSourceFromFile(content, encoding, source);
  if (FAILED(hr) || !source) return E_FAIL;
  DUNIDOMDocument_var parsed;
  if (FAILED(builder->Parse(source, parsed, ParseOptionNames(), ParseOptionValues(), nullptr, errorHandler)) ||
      !parsed)
    return E_FAIL;
  document = std::move(parsed);
  return S_OK;
}

const DUNListValDUNUnicodeString& WriteOptionNames()
{
  static const DUNListValDUNUnicodeString names = [] {
    DUNListValDUNUnicodeString l;
    for (const char* n : {"DUNEncoding", "DUNSortAttributes", "DUNIndentation", "DUNIndentationCharacter"})
      l.Append(DUNUnicodeString(n));
    return l;
  }();
  return names;
}

const DUNListValDUNUnicodeString& WriteOptionValues()
{
  static const DUNListValDUNUnicodeString values = [] {
    DUNListValDUNUnicodeString l;
    for (const char* v : {"UTF-8", "true", "4", " "}) l.Append(DUNUnicodeString(v));
    return l;
  }();
  return values;
}

// The text goes straight into the replacement file.
class ReplacementOutput final : public DUNXMLOutput
{
public:
  explicit ReplacementOutput(DUNFileReplacement file) : _file(file) {}
  HRESULT Write(const char* data, size_t size) override { return DUNFReplaceWrite(_file, data, size); }

private:
  DUNFileReplacement _file;
};

// What GetNodesByTagName answers for a tag that names no element.
class VORWflCMMXMLEmptyNodeList final : public DUNIDOMNodeList
{
  DUNDeclareClass
public:
  HRESULT GetLength(int& length) const override
  {
    length = 0;
    return S_OK;
  }
  HRESULT Item(int, DUNIDOMNode_var& node) const override
  {
    node = nullptr;
    return S_FALSE;
  }
};
}  // namespace

DUNImplementClass(VORWflCMMXMLEmptyNodeList, 1, DUNIDOMNodeList::MetaObject(), "DUNNull")

// ---- documents ---------------------------------------------------------------

HRESULT VORWflCMMXMLUtils::CreateDOMDocument(DUNIDOMDocument_var& document)
{
  document = nullptr;
  return DUNGuarded([&] {
    DUNIXMLDOMDocumentBuilder_var builder;
    if (FAILED(CreateDUNIXMLDOMDocumentBuilder(builder)) || !builder) return E_FAIL;
    DUNIDOMDocument_var created;
    if (FAILED(builder->NewDocument(created)) || !created) return E_FAIL;
    document = std::move(created);
    return S_OK;
  });
}

HRESULT VORWflCMMXMLUtils::CreateDOMDocument(const DUNUnicodeString& path, DUNIDOMDocument_var& document)
{
  return CreateDOMDocument(path, document, nullptr);
}

HRESULT VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(const DUNUnicodeString& text,
                                                            DUNIDOMDocument_var& document)
{
  return CreateDOMDocumentFromStringBuffer(text, document, nullptr);
}

HRESULT VORWflCMMXMLUtils::CreateDOMDocument(const DUNUnicodeString& path, DUNIDOMDocument_var& document,
                                             DUNBaseUnknown* errorHandler)
{
  if (path.IsEmpty()) return S_OK;
  return DUNGuarded([&] { return Parse(false, path, document, errorHandler); });
}

HRESULT VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(const DUNUnicodeString& text,
                                                            DUNIDOMDocument_var& document,
                                                            DUNBaseUnknown* errorHandler)
{
  if (text.IsEmpty()) return S_OK;
  return DUNGuarded([&] { return Parse(true, text, document, errorHandler); });
}

HRESULT VORWflCMMXMLUtils::CreateXMLText(const DUNIDOMDocument_var& document, DUNUnicodeString& text)
{
  if (!document) return E_INVALIDARG;
  return DUNGuarded([&] {
    DUNIXMLDOMDocumentBuilder_var builder;
    if (FAILED(CreateDUNIXMLDOMDocumentBuilder(builder)) || !builder) return E_FAIL;
    DUNUnicodeString written;
    const HRESULT hr = builder->WriteToString(document, written, WriteOptionNames(), WriteOptionValues());
    if (FAILED(hr)) return hr;
    text = std::move(written);
    return S_OK;
  });
}

HRESULT VORWflCMMXMLUtils::WriteXMLText(const DUNIDOMDocument_var& document, DUNXMLOutput& output)
{
  if (!document) return E_INVALIDARG;
  return DUNGuarded([&] {
    DUNIXMLDOMDocumentBuilder_var builder;
    if (FAILED(CreateDUNIXMLDOMDocumentBuilder(builder)) || !builder) return E_FAIL;
    return builder->WriteToOutput(document, output, WriteOptionNames(), WriteOptionValues());
  });
}

HRESULT VORWflCMMXMLUtils::CreateXMLFile(const DUNIDOMDocument_var& document, const DUNUnicodeString& path)
{
  if (!document || path.IsEmpty()) return S_OK;
  return DUNGuarded([&] {
    DUNFileReplacement file;
    HRESULT hr = DUNFReplaceBegin(path, file);
    if (FAILED(hr)) return hr;
    ReplacementOutput output(file);
    hr = WriteXMLText(document, output);
    if (FAILED(hr))
    {
      DUNFReplaceAbort(file);
      return hr;
    }
    return DUNFReplaceCommit(file);
  });
}

// ---- child lookup --------------------------------------------------------------

DUNIDOMNode_var VORWflCMMXMLUtils::FindChildWithTagName(const DUNIDOMNode_var& node, const DUNUnicodeString& tag)
{
  if (!node || !IsElementName(tag.view())) return nullptr;
  DUNIDOMNode_var found;
  DUNGuarded([&] {
    // Only the first match is asked for: stop at it rather than collect every
    // match of the child path. The first child element with the tag is what
    // the path's first node would be; a node without child paths finds nothing.
    // The document service's nodes all evaluate paths: the environment is
    // read only for others.
    if (!DUNIXMLXPathFactory_var(node) && !UseChildWalk()) return E_UNEXPECTED;
    return WalkChildElements(node, tag, [&](const DUNIDOMNode_var& child) {
      found = child;
      return false;
    });
  });
  return found;
}

DUNIDOMNode_var VORWflCMMXMLUtils::GetChildWithTagName(const DUNIDOMElement_var& element,
                                                       const DUNUnicodeString& tag)
{
  if (!element) return nullptr;
  return FindChildWithTagName(element, tag);
}

HRESULT VORWflCMMXMLUtils::GetChildNodesByTagName(const DUNIDOMNode_var& node, const DUNUnicodeString& tag,
                                                  DUNListValDUNBaseUnknown_var& nodes)
{
  nodes.RemoveAll();
  if (!node) return E_FAIL;
  if (!IsElementName(tag.view())) return S_OK;
  return DUNGuarded([&] {
    DUNListValDUNBaseUnknown_var found;
    if (UseChildWalk())
    {
      const HRESULT hr = WalkChildElements(node, tag, [&](const DUNIDOMNode_var& child) {
        found.Append(DUNBaseUnknown_var(child));
        return true;
      });
      if (SUCCEEDED(hr)) nodes = std::move(found);
      return S_OK;
    }
    DUNIDOMNodeList_var list;
    HRESULT hr = EvaluateChildPath(node, tag, list);
    if (FAILED(hr) || !list) return hr;
    int length = 0;
    hr = list->GetLength(length);
    if (FAILED(hr)) return hr;
    found = DUNListValDUNBaseUnknown_var(length);
    for (int i = 0; i < length; ++i)
    {
      DUNIDOMNode_var item;
      hr = list->Item(i, item);
      if (FAILED(hr)) return hr;
      if (item) found.Append(DUNBaseUnknown_var(std::move(item)));
    }
    nodes = std::move(found);
    return S_OK;
  });
}

HRESULT VORWflCMMXMLUtils::GetNodesByTagName(const DUNIDOMElement_var& element, const DUNUnicodeString& tag,
                                             DUNIDOMNodeList_var& nodes)
{
  nodes = nullptr;
  if (!element) return E_FAIL;
  if (!IsElementName(tag.view()))
  {
    nodes = DUNIDOMNodeList_var::Adopt(new (std::nothrow) VORWflCMMXMLEmptyNodeList);
    return nodes ? S_OK : E_OUTOFMEMORY;
  }
  return DUNGuarded([&] {
    DUNIXMLXPathFactory_var paths(element);
    if (!paths) return E_UNEXPECTED;
    DUNIXMLXPathResult_var result;
    if (FAILED(paths->Evaluate(ChildPath(tag), result)) || !result) return E_FAIL;
    return result->GetNodeList(nodes);
  });
}

// ---- text content ----------------------------------------------------------------

HRESULT VORWflCMMXMLUtils::GetTextContent(const DUNIDOMElement_var& element, DUNUnicodeString& text)
{
  boolean markup = 0;
  return GetTextContent(element, text, markup);
}

HRESULT VORWflCMMXMLUtils::GetTextContent(const DUNIDOMElement_var& element, DUNUnicodeString& text,
                                          boolean& markup)
{
  text = DUNUnicodeString();
  markup = 0;
  if (!element) return E_INVALIDARG;
  return DUNGuarded([&] {
    // Read for nearly every element of a model: pieces are trimmed as views
    // and gathered once.
    DUNUnicodeString data;
    std::string content;
    boolean sections = 0;
    DUNIDOMNode_var child;
    HRESULT hr = element->GetFirstChild(child);
    while (SUCCEEDED(hr) && child)
    {
      int type = 0;
      hr = child->GetNodeType(type);
      if (FAILED(hr)) return hr;
      if (type == DUNDOM_CDATA_SECTION_NODE || type == DUNDOM_TEXT_NODE)
      {
        hr = child->GetNodeValue(data);
        if (FAILED(hr)) return hr;
        std::string_view piece = data.view();
        if (type == DUNDOM_CDATA_SECTION_NODE)
          sections = 1;
        else
          piece = TrimmedText(piece);
        content.append(piece);
      }
      DUNIDOMNode_var next;
      hr = child->GetNextSibling(next);
      child = std::move(next);
    }
    if (FAILED(hr)) return hr;
    text = DUNUnicodeString(std::move(content));
    markup = sections;
    return S_OK;
  });
}

HRESULT VORWflCMMXMLUtils::SetTextContent(const DUNIDOMElement_var& element, const DUNUnicodeString& text,
                                          boolean markup)
{
  if (!element) return E_INVALIDARG;
  return DUNGuarded([&] {
    DUNIDOMDocument_var document;
    HRESULT hr = OwnerDocument(element, document);
    if (FAILED(hr)) return hr;
    if (markup) return CreateCDATAContent(element, text);

    // Only text beyond ASCII can change: the rest is written as it is.
    DUNUnicodeString cleaned;
    if (!text.IsAscii()) cleaned = CleanString(text);
    const DUNUnicodeString& clean = text.IsAscii() ? text : cleaned;
    DUNIDOMNode_var child;
    hr = element->GetFirstChild(child);
    while (SUCCEEDED(hr) && child)
    {
      int type = 0;
      hr = child->GetNodeType(type);
      if (FAILED(hr)) return hr;
      if (type == DUNDOM_TEXT_NODE)
      {
        DUNIDOMCharacterData_var data(child);
        return data ? data->SetData(clean) : E_FAIL;
      }
      DUNIDOMNode_var next;
      hr = child->GetNextSibling(next);
      child = std::move(next);
    }
    if (FAILED(hr)) return hr;
    return AppendText(document, element, clean);
  });
}

HRESULT VORWflCMMXMLUtils::CreateCDATAContent(const DUNIDOMElement_var& element, const DUNUnicodeString& text)
{
  if (!element || text.IsEmpty()) return E_INVALIDARG;
  return DUNGuarded([&] {
    DUNIDOMDocument_var document;
    HRESULT hr = OwnerDocument(element, document);
    if (FAILED(hr)) return hr;
    // "]]>" would end a section, so it cannot stand inside one: the text is
    // cut after its "]]", which goes in a text node, and the ">" opens the
    // next section. All three are ASCII, so the cuts fall between characters.
    static const DUNUnicodeString brackets("]]");
    const std::string_view all = text.view();
    size_t start = 0;
    for (size_t at = all.find("]]>"); at != std::string_view::npos; at = all.find("]]>", start))
    {
      if (at > start)
      {
        hr = AppendSection(document, element, all.substr(start, at - start));
        if (FAILED(hr)) return hr;
      }
      hr = AppendText(document, element, brackets);
      if (FAILED(hr)) return hr;
      start = at + 2;
    }
    return AppendSection(document, element, all.substr(start));
  });
}

// ---- attributes and values -------------------------------------------------------

HRESULT VORWflCMMXMLUtils::ReadAttributes(const DUNIDOMElement_var& element, DUNListValDUNUnicodeString& names,
                                          DUNListValDUNUnicodeString& values, const DUNListValDUNUnicodeString& skip)
{
  names.RemoveAll();
  values.RemoveAll();
  if (!element) return E_INVALIDARG;
  return DUNGuarded([&] {
    DUNIDOMNamedNodeMap_var map;
    HRESULT hr = element->GetAttributes(map);
    if (FAILED(hr)) return hr;
    if (!map) return E_FAIL;
    int length = 0;
    hr = map->GetLength(length);
    if (FAILED(hr)) return hr;
    DUNListValDUNUnicodeString readNames(length);
    DUNListValDUNUnicodeString readValues(length);
    for (int i = 0; i < length; ++i)
    {
      DUNIDOMNode_var attribute;
      hr = map->Item(i, attribute);
      if (FAILED(hr)) return hr;
      if (!attribute) continue;
      DUNUnicodeString name;
      hr = attribute->GetNodeName(name);
      if (FAILED(hr)) return hr;
      if (skip.Locate(name)) continue;
      DUNUnicodeString value;
      hr = attribute->GetNodeValue(value);
      if (FAILED(hr)) return hr;
      readNames.Append(std::move(name));
      readValues.Append(std::move(value));
    }
    if (readNames.Size() != readValues.Size()) return E_FAIL;
    // Callers keep the lists with their object, and most attributes are
    // skipped: no room reserved for them is kept when none is left.
    if (readNames.IsEmpty()) return S_OK;
    names = std::move(readNames);
    values = std::move(readValues);
    return S_OK;
  });
}

boolean VORWflCMMXMLUtils::BooleanFromString(const DUNUnicodeString& text, boolean defaultValue)
{
  if (text.IsEmpty()) return defaultValue;
  static const DUNUnicodeString yes[] = {DUNUnicodeString("true"), DUNUnicodeString("yes"), DUNUnicodeString("1")};
  for (const DUNUnicodeString& word : yes)
    if (text.Compare(word) >= 1) return 1;
  return 0;
}

DUNUnicodeString VORWflCMMXMLUtils::StringFromBoolean(boolean value)
{
  // Both texts fit the string's inline buffer: nothing to allocate, nothing to fail.
  return DUNUnicodeString(value == 1 ? "true" : "false");
}

DUNUnicodeString VORWflCMMXMLUtils::CleanString(const DUNUnicodeString& text)
{
  try
  {
    DUNUnicodeString clean(text);
    if (clean.IsAscii()) return clean;
    static const DUNUnicodeString enDash("\xE2\x80\x93");
    // A lone byte: the platform matches it only where it is not part of a
    // well-formed UTF-8 character.
    static const DUNUnicodeString narrowEnDash("\x96");
    static const DUNUnicodeString hyphen("-");
    clean.ReplaceAll(enDash, hyphen);
    clean.ReplaceAll(narrowEnDash, hyphen);
    return clean;
  }
  catch (...)
  {
    // Out of memory: nothing better can be handed back.
    return DUNUnicodeString();
  }
}
