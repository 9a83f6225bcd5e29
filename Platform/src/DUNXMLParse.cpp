#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "DUNFile.h"
#include "DUNXMLDocument.h"
#include "DUNXMLService.h"

namespace
{
namespace Links = DUNXMLLinks;

// Comments, processing instructions and the declaration are dropped. DOCTYPE
// nodes are kept only so that they can be refused. Fragment mode keeps text
// outside the element, which is refused too (the parser would drop it).
constexpr unsigned int kParseFlags = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;

// How the bytes of a file are laid out, from its first bytes.
enum class Form
{
  Bytes,    // no byte-order mark: the declaration decides
  Utf8Bom,
  Utf16LE,  // with or without a byte-order mark
  Utf16BE,
  Refused,  // UTF-32
};

enum class Named
{
  None,     // no declaration, or one without an encoding
  Utf8,
  Utf16,
  Utf16LE,
  Utf16BE,
  Latin1,
  Unknown,
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

Form DetectForm(std::string_view d, size_t& bom)
{
  bom = 0;
  using namespace std::string_view_literals;
  if (StartsWith(d, "\x00\x00\xFE\xFF"sv) || StartsWith(d, "\xFF\xFE\x00\x00"sv) ||
      StartsWith(d, "\x3C\x00\x00\x00"sv) || StartsWith(d, "\x00\x00\x00\x3C"sv))
    return Form::Refused;
  if (StartsWith(d, "\xEF\xBB\xBF"sv))
  {
    bom = 3;
    return Form::Utf8Bom;
  }
  if (StartsWith(d, "\xFF\xFE"sv))
  {
    bom = 2;
    return Form::Utf16LE;
  }
  if (StartsWith(d, "\xFE\xFF"sv))
  {
    bom = 2;
    return Form::Utf16BE;
  }
  // "<?" in UTF-16 without a mark.
  if (StartsWith(d, "\x3C\x00\x3F\x00"sv)) return Form::Utf16LE;
  if (StartsWith(d, "\x00\x3C\x00\x3F"sv)) return Form::Utf16BE;
  return Form::Bytes;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
  {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

Named Classify(std::string_view name)
{
  if (EqualNoCase(name, "UTF-8")) return Named::Utf8;
  if (EqualNoCase(name, "UTF-16")) return Named::Utf16;
  if (EqualNoCase(name, "UTF-16LE")) return Named::Utf16LE;
  if (EqualNoCase(name, "UTF-16BE")) return Named::Utf16BE;
  for (std::string_view latin1 : {"ISO-8859-1", "ISO_8859-1", "ISO8859-1", "LATIN1"})
    if (EqualNoCase(name, latin1)) return Named::Latin1;
  return Named::Unknown;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The ASCII characters at the start of the data (after the mark), enough to
// read the declaration; stops at the first character that is not ASCII.
std::string Head(std::string_view d, Form form)
{
  constexpr size_t kMax = 512;
  std::string head;
  const size_t step = (form == Form::Utf16LE || form == Form::Utf16BE) ? 2 : 1;
  for (size_t i = 0; i + step <= d.size() && head.size() < kMax; i += step)
  {
    unsigned int c = static_cast<unsigned char>(d[i]);
    if (step == 2)
    {
      const unsigned int lo = form == Form::Utf16LE ? c : static_cast<unsigned char>(d[i + 1]);
      const unsigned int hi = form == Form::Utf16LE ? static_cast<unsigned char>(d[i + 1]) : c;
      c = hi ? 0x80 : lo;
    }
    if (c == 0 || c >= 0x80) break;
    head.push_back(static_cast<char>(c));
  }
  return head;
}

// The encoding named by a declaration at the very start, if any.
Named Declared(std::string_view head)
{
  if (!StartsWith(head, "<?xml") || head.size() < 6 || !IsBlank(head[5])) return Named::None;
  const size_t end = head.find("?>");
  if (end == std::string_view::npos) return Named::None;  // the parser refuses it
  std::string_view rest = head.substr(5, end - 5);
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < rest.size() && IsBlank(rest[i])) ++i;
  };
  for (;;)
  {
    skipBlanks();
    const size_t nameStart = i;
    while (i < rest.size() && !IsBlank(rest[i]) && rest[i] != '=') ++i;
    if (i == nameStart) return Named::None;
    const std::string_view name = rest.substr(nameStart, i - nameStart);
    skipBlanks();
    if (i >= rest.size() || rest[i] != '=') return Named::None;
    ++i;
    skipBlanks();
    if (i >= rest.size() || (rest[i] != '"' && rest[i] != '\'')) return Named::None;
    const char quote = rest[i++];
    const size_t close = rest.find(quote, i);
    if (close == std::string_view::npos) return Named::None;
    const std::string_view value = rest.substr(i, close - i);
    i = close + 1;
    if (name == "encoding") return Classify(value);
  }
}

// The parser's encoding for the file's form and the name that applies, or
// false when the two cannot go together.
bool Choose(Form form, Named named, pugi::xml_encoding& encoding)
{
  switch (form)
  {
    case Form::Bytes:
      if (named == Named::None || named == Named::Utf8)
        encoding = pugi::encoding_utf8;
      else if (named == Named::Latin1)
        encoding = pugi::encoding_latin1;
      else
        return false;
      return true;
    case Form::Utf8Bom:
      encoding = pugi::encoding_utf8;
      return named == Named::None || named == Named::Utf8;
    case Form::Utf16LE:
      encoding = pugi::encoding_utf16_le;
      return named == Named::None || named == Named::Utf16 || named == Named::Utf16LE;
    case Form::Utf16BE:
      encoding = pugi::encoding_utf16_be;
      return named == Named::None || named == Named::Utf16 || named == Named::Utf16BE;
    case Form::Refused:
      break;
  }
  return false;
}

bool HasNulUnit(std::string_view d, pugi::xml_encoding encoding)
{
  if (encoding != pugi::encoding_utf16_le && encoding != pugi::encoding_utf16_be)
    return std::memchr(d.data(), 0, d.size()) != nullptr;
  if (d.size() % 2) return true;  // a cut code unit
  for (size_t i = 0; i < d.size(); i += 2)
    if (d[i] == 0 && d[i + 1] == 0) return true;
  return false;
}

// No two attributes of one element share a name: pairwise for the usual
// handful, a hash set past that, so a hostile element stays linear.
bool UniqueAttributes(DUNXMLNodePtr e, std::unordered_set<std::string_view>& seen)
{
  DUNXMLAttrPtr a = Links::FirstAttribute(e);
  if (!a || !Links::NextAttribute(a)) return true;
  constexpr size_t kFew = 8;
  const char* few[kFew];
  size_t count = 0;
  for (; a; a = Links::NextAttribute(a), ++count)
  {
    const char* name = Links::Name(a);
    if (count < kFew)
    {
      // The first byte tells most names apart without a call.
      for (size_t i = 0; i < count; ++i)
        if (few[i][0] == name[0] && std::strcmp(few[i], name) == 0) return false;
      few[count] = name;
      continue;
    }
    if (count == kFew)
    {
      seen.clear();
      seen.insert(few, few + kFew);
    }
    if (!seen.insert(name).second) return false;
  }
  return true;
}

// The first element among n and its following siblings, or null. Only
// elements have children or attributes.
DUNXMLNodePtr ElementFrom(DUNXMLNodePtr n)
{
  while (n && Links::Type(n) != pugi::node_element) n = Links::NextSibling(n);
  return n;
}

// One element at the top and nothing else (no DOCTYPE, no text); no element
// deeper than the limit and no duplicate attribute. One iterative pass over
// the elements, the top one at level 1.
bool Acceptable(pugi::xml_document& doc)
{
  DUNXMLNodePtr top = nullptr;
  for (DUNXMLNodePtr c = Links::FirstChild(DUNXMLPtr(static_cast<pugi::xml_node&>(doc))); c;
       c = Links::NextSibling(c))
  {
    if (Links::Type(c) != pugi::node_element || top) return false;
    top = c;
  }
  if (!top) return false;
  std::unordered_set<std::string_view> seen;
  DUNXMLNodePtr n = top;
  int level = 1;
  for (;;)
  {
    if (level > DUNXMLMaxDepth || !UniqueAttributes(n, seen)) return false;
    if (DUNXMLNodePtr c = ElementFrom(Links::FirstChild(n)))
    {
      n = c;
      ++level;
      continue;
    }
    for (;;)
    {
      if (n == top) return true;
      if (DUNXMLNodePtr s = ElementFrom(Links::NextSibling(n)))
      {
        n = s;
        break;
      }
      n = Links::Parent(n);
      --level;
    }
  }
}

// Parses text[skip...] in place; the document keeps the text.
HRESULT Parse(std::string&& text, size_t skip, pugi::xml_encoding encoding, DUNIDOMDocument_var& document,
              bool knownNoNul = false)
{
  document = nullptr;
  return DUNGuarded([&]() -> HRESULT {
    if (!knownNoNul && HasNulUnit(std::string_view(text).substr(skip), encoding)) return E_FAIL;
    DUNXMLDocCore* core = new (std::nothrow) DUNXMLDocCore;
    if (!core) return E_OUTOFMEMORY;
    struct Drop
    {
      DUNXMLDocCore* core;
      ~Drop() { core->Release(); }
    } drop{core};
    core->text = std::move(text);
    const pugi::xml_parse_result r = core->doc.load_buffer_inplace(
        core->text.data() + skip, core->text.size() - skip, kParseFlags, encoding);
    if (r.status == pugi::status_out_of_memory) return E_OUTOFMEMORY;
    if (r.status != pugi::status_ok || !Acceptable(core->doc)) return E_FAIL;
    DUNXMLDocumentImpl* doc = new (std::nothrow) DUNXMLDocumentImpl(core);
    if (!doc) return E_OUTOFMEMORY;
    document = DUNIDOMDocument_var::Adopt(doc);
    return S_OK;
  });
}
}  // namespace

HRESULT DUNXMLParseText(std::string&& text, DUNIDOMDocument_var& document, bool knownNoNul)
{
  return Parse(std::move(text), 0, pugi::encoding_utf8, document, knownNoNul);
}

HRESULT DUNXMLParseFile(const DUNUnicodeString& path, const DUNUnicodeString& encoding,
                        DUNIDOMDocument_var& document)
{
  document = nullptr;
  if (path.IsEmpty() || DUNIsUrlPath(path)) return E_FAIL;
  return DUNGuarded([&]() -> HRESULT {
    std::string content;
    if (DUNFReadAll(path, content, DUNXMLMaxFileBytes) < 0) return E_FAIL;
    size_t bom = 0;
    const Form form = DetectForm(content, bom);
    const std::string_view body = std::string_view(content).substr(bom);
    const Named named = encoding.IsEmpty() ? Declared(Head(body, form)) : Classify(encoding.view());
    pugi::xml_encoding parserEncoding = pugi::encoding_utf8;
    if (!Choose(form, named, parserEncoding)) return E_FAIL;
    return Parse(std::move(content), bom, parserEncoding, document);
  });
}
