// The writer walks the pugixml tree itself: pugixml's own printer can neither
// sort attributes without reordering the document, nor skip the holder of
// unattached nodes, and its indentation adds white space inside elements with
// mixed content (for <a><b/>y</a> it puts a line break before <b/>).

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DUNXMLDocument.h"
#include "DUNXMLService.h"

namespace
{
namespace Links = DUNXMLLinks;

// Handed to the output once the buffer holds this much.
constexpr size_t kChunk = 64 * 1024;

bool IsBlankText(const char* s)
{
  if (!*s) return false;
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\n') return false;
  return true;
}

// Text and attribute values written so that our parser reads back the same
// characters: line ends and tabs in attributes, and carriage returns
// anywhere, as references (the parser normalises them otherwise); ">"
// always, which also keeps "]]>" out of text. `keepBlank`: the first
// character as a reference, so that a blank text beside other nodes, which
// the parser would drop, stays. False when the text holds a character XML
// cannot carry.
bool AppendEscaped(std::string& out, const char* s, bool attribute, bool keepBlank = false)
{
  const size_t start = out.size();
  unsigned char high = 0;  // any byte beyond ASCII: checked as UTF-8 at the end
  const char* run = s;
  const char* p = s;
  if (keepBlank)
  {
    out.append(*p == ' ' ? "&#32;" : *p == '\t' ? "&#9;" : "&#10;");
    run = ++p;
  }
  // Per byte: 0 written as it is, 1 beyond ASCII, 2 to be looked at. Most
  // bytes of ids and numbers are digits and dashes, below ">".
  static constexpr auto kClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
    {
      const bool look = c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"';
      t[static_cast<size_t>(c)] = c >= 0x80 ? 1 : (look ? 2 : 0);
    }
    return t;
  }();
  for (; *p; ++p)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    const unsigned char k = kClass[c];
    if (k == 0) continue;
    if (k == 1)
    {
      high = 0x80;
      continue;
    }
    const char* rep = nullptr;
    switch (c)
    {
      case '&':
        rep = "&amp;";
        break;
      case '<':
        rep = "&lt;";
        break;
      case '>':
        rep = "&gt;";
        break;
      case '"':
        rep = attribute ? "&quot;" : nullptr;
        break;
      case '\r':
        rep = "&#13;";
        break;
      case '\n':
        rep = attribute ? "&#10;" : nullptr;
        break;
      case '\t':
        rep = attribute ? "&#9;" : nullptr;
        break;
      default:
        if (c < 0x20) return false;  // a control character XML forbids
        break;
    }
    if (rep)
    {
      out.append(run, static_cast<size_t>(p - run));
      out.append(rep);
      run = p + 1;
    }
  }
  out.append(run, static_cast<size_t>(p - run));
  if ((high & 0x80) && DUNXMLFindBadCharacter(std::string_view(s, static_cast<size_t>(p - s))) != std::string_view::npos)
  {
    out.resize(start);
    return false;
  }
  return true;
}

// A section cannot hold "]]>": it is split between two sections.
bool AppendCData(std::string& out, const char* s)
{
  if (DUNXMLFindBadCharacter(s) != std::string_view::npos) return false;
  out.append("<![CDATA[");
  const char* p = s;
  while (const char* end = std::strstr(p, "]]>"))
  {
    out.append(p, static_cast<size_t>(end - p));
    out.append("]]]]><![CDATA[>");
    p = end + 3;
  }
  out.append(p);
  out.append("]]>");
  return true;
}

// An empty text writes nothing and would not come back: it is skipped.
bool Written(DUNXMLNodePtr n)
{
  const pugi::xml_node_type t = Links::Type(n);
  if (t == pugi::node_pcdata) return *Links::Value(n) != 0;
  return t == pugi::node_element || t == pugi::node_cdata;
}

DUNXMLNodePtr WrittenFrom(DUNXMLNodePtr n)
{
  while (n && !Written(n)) n = Links::NextSibling(n);
  return n;
}

bool HasCharData(DUNXMLNodePtr e)
{
  for (DUNXMLNodePtr c = WrittenFrom(Links::FirstChild(e)); c; c = WrittenFrom(Links::NextSibling(c)))
  {
    const pugi::xml_node_type t = Links::Type(c);
    if (t == pugi::node_pcdata || t == pugi::node_cdata) return true;
  }
  return false;
}

class Writer
{
public:
  Writer(const DUNXMLWriteOptions& options, std::string& out, DUNXMLOutput* output)
    : _o(options), _out(out), _output(output)
  {
  }

  HRESULT Tree(DUNXMLNodePtr top)
  {
    // Content at a depth above rawFrom is written as it is, without any
    // added white space: everything without indentation, and everything
    // below an element that holds text.
    const bool pretty = _o.indentation >= 0;
    int rawFrom = pretty ? INT_MAX : -1;
    DUNXMLNodePtr n = top;
    int depth = 0;
    for (;;)
    {
      if (_output && _out.size() >= kChunk)
      {
        const HRESULT hr = Flush();
        if (FAILED(hr)) return hr;
      }
      const bool raw = depth > rawFrom;
      switch (Links::Type(n))
      {
        case pugi::node_element:
          if (!raw) Indent(depth);
          if (!StartTag(n)) return DUNXML_E_INVALID_TEXT;
          if (DUNXMLNodePtr first = WrittenFrom(Links::FirstChild(n)))
          {
            _out.push_back('>');
            if (!raw)
            {
              if (HasCharData(n))
                rawFrom = depth;
              else
                _out.push_back('\n');
            }
            n = first;
            ++depth;
            continue;
          }
          _out.append("/>");
          if (!raw) _out.push_back('\n');
          break;
        case pugi::node_pcdata:
        {
          const char* value = Links::Value(n);
          // Blank beside other nodes: the parser would drop it.
          const bool keep = IsBlankText(value) && (WrittenFrom(Links::NextSibling(n)) ||
                                                   WrittenFrom(Links::FirstChild(Links::Parent(n))) != n);
          if (!AppendEscaped(_out, value, false, keep)) return DUNXML_E_INVALID_TEXT;
          break;
        }
        case pugi::node_cdata:
          if (!AppendCData(_out, Links::Value(n))) return DUNXML_E_INVALID_TEXT;
          break;
        default:
          break;
      }
      for (;;)
      {
        if (n == top) return S_OK;
        if (DUNXMLNodePtr s = WrittenFrom(Links::NextSibling(n)))
        {
          n = s;
          break;
        }
        n = Links::Parent(n);
        --depth;
        if (depth < rawFrom && pretty) Indent(depth);
        _out.append("</");
        _out.append(Links::Name(n));
        _out.push_back('>');
        if (depth <= rawFrom && pretty) _out.push_back('\n');
        if (depth == rawFrom) rawFrom = INT_MAX;
        if (_output && _out.size() >= kChunk)
        {
          const HRESULT hr = Flush();
          if (FAILED(hr)) return hr;
        }
      }
    }
  }

  HRESULT Flush()
  {
    if (!_output || _out.empty()) return S_OK;
    _lastFlushed = _out.back();
    const HRESULT hr = _output->Write(_out.data(), _out.size());
    _out.clear();
    return hr;
  }

private:
  void Indent(int depth)
  {
    // Capped, so that deep nesting cannot blow the text up.
    depth = std::min(depth, DUNXMLMaxIndentLevels);
    if (_o.indentation > 0 && depth > 0)
      _out.append(static_cast<size_t>(depth) * static_cast<size_t>(_o.indentation), _o.indentationChar);
  }

  bool Attribute(DUNXMLAttrPtr a)
  {
    _out.push_back(' ');
    _out.append(Links::Name(a));
    _out.append("=\"");
    if (!AppendEscaped(_out, Links::Value(a), true)) return false;
    _out.push_back('"');
    return true;
  }

  bool StartTag(DUNXMLNodePtr e)
  {
    _out.push_back('<');
    _out.append(Links::Name(e));
    DUNXMLAttrPtr first = Links::FirstAttribute(e);
    if (!_o.sortAttributes || !first || !Links::NextAttribute(first))
    {
      for (DUNXMLAttrPtr a = first; a; a = Links::NextAttribute(a))
        if (!Attribute(a)) return false;
      return true;
    }
    _sorted.clear();
    for (DUNXMLAttrPtr a = first; a; a = Links::NextAttribute(a)) _sorted.push_back(a);
    // Byte order of UTF-8 is code-point order; strcmp compares unsigned bytes.
    std::sort(_sorted.begin(), _sorted.end(), [](DUNXMLAttrPtr x, DUNXMLAttrPtr y) {
      return std::strcmp(Links::Name(x), Links::Name(y)) < 0;
    });
    for (DUNXMLAttrPtr a : _sorted)
      if (!Attribute(a)) return false;
    return true;
  }

  const DUNXMLWriteOptions& _o;
  std::string& _out;
  DUNXMLOutput* _output;
  std::vector<DUNXMLAttrPtr> _sorted;
  char _lastFlushed = 0;

public:
  // The last character of the text so far.
  char Last() const { return _out.empty() ? _lastFlushed : _out.back(); }
};
}  // namespace

HRESULT DUNXMLWrite(const DUNXMLDocCore& core, const DUNXMLWriteOptions& options, std::string& out,
                    DUNXMLOutput* output)
{
  return DUNGuarded([&]() -> HRESULT {
    out.clear();
    // A whole text grows by doubling otherwise, copying and touching new
    // memory each time: a parsed document's own text tells the likely size.
    if (output)
      out.reserve(kChunk + kChunk / 4);
    else if (!core.text.empty())
      out.reserve(core.text.size() + core.text.size() / 2 + 64);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    Writer w(options, out, output);
    if (DUNXMLNodePtr top = core.DocumentElement())
    {
      const HRESULT hr = w.Tree(top);
      if (FAILED(hr))
      {
        out.clear();
        return hr;
      }
    }
    if (w.Last() != '\n') out.push_back('\n');
    return w.Flush();
  });
}
