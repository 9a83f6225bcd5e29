// The writer walks the pugixml tree itself: pugixml's own printer can neither
// sort attributes without reordering the document, nor skip the holder of
// unattached nodes, and its indentation adds white space inside elements with
// mixed content (for <a><b/>y</a> it puts a line break before <b/>).

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DUNXMLDocument.h"

namespace
{
namespace Links = DUNXMLLinks;

// Text and attribute values written so that our parser reads back the same
// characters: line ends and tabs in attributes, and carriage returns anywhere,
// as references (the parser normalises them otherwise); ">" always, which
// also keeps "]]>" out of text.
void AppendEscaped(std::string& out, const char* s, bool attribute)
{
  const char* run = s;
  const char* p = s;
  for (; *p; ++p)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    const char* rep = nullptr;
    char buf[8];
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
        if (c < 0x20)
        {
          std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned int>(c));
          rep = buf;
        }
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
}

// A section cannot hold "]]>": it is split between two sections.
void AppendCData(std::string& out, const char* s)
{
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
}

bool HasCharData(DUNXMLNodePtr e)
{
  for (DUNXMLNodePtr c = Links::FirstChild(e); c; c = Links::NextSibling(c))
  {
    const pugi::xml_node_type t = Links::Type(c);
    if (t == pugi::node_pcdata || t == pugi::node_cdata) return true;
  }
  return false;
}

class Writer
{
public:
  Writer(const DUNXMLWriteOptions& options, std::string& out) : _o(options), _out(out) {}

  void Tree(DUNXMLNodePtr top)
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
      const bool raw = depth > rawFrom;
      switch (Links::Type(n))
      {
        case pugi::node_element:
          if (!raw) Indent(depth);
          StartTag(n);
          if (DUNXMLNodePtr first = Links::FirstChild(n))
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
          AppendEscaped(_out, Links::Value(n), false);
          break;
        case pugi::node_cdata:
          AppendCData(_out, Links::Value(n));
          break;
        default:
          break;
      }
      for (;;)
      {
        if (n == top) return;
        if (DUNXMLNodePtr s = Links::NextSibling(n))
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
      }
    }
  }

private:
  void Indent(int depth)
  {
    if (_o.indentation > 0 && depth > 0)
      _out.append(static_cast<size_t>(depth) * static_cast<size_t>(_o.indentation), _o.indentationChar);
  }

  void Attribute(DUNXMLAttrPtr a)
  {
    _out.push_back(' ');
    _out.append(Links::Name(a));
    _out.append("=\"");
    AppendEscaped(_out, Links::Value(a), true);
    _out.push_back('"');
  }

  void StartTag(DUNXMLNodePtr e)
  {
    _out.push_back('<');
    _out.append(Links::Name(e));
    DUNXMLAttrPtr first = Links::FirstAttribute(e);
    if (!_o.sortAttributes || !first || !Links::NextAttribute(first))
    {
      for (DUNXMLAttrPtr a = first; a; a = Links::NextAttribute(a)) Attribute(a);
      return;
    }
    _sorted.clear();
    for (DUNXMLAttrPtr a = first; a; a = Links::NextAttribute(a)) _sorted.push_back(a);
    // Byte order of UTF-8 is code-point order; strcmp compares unsigned bytes.
    std::sort(_sorted.begin(), _sorted.end(), [](DUNXMLAttrPtr x, DUNXMLAttrPtr y) {
      return std::strcmp(Links::Name(x), Links::Name(y)) < 0;
    });
    for (DUNXMLAttrPtr a : _sorted) Attribute(a);
  }

  const DUNXMLWriteOptions& _o;
  std::string& _out;
  std::vector<DUNXMLAttrPtr> _sorted;
};
}  // namespace

HRESULT DUNXMLWrite(const DUNXMLDocCore& core, const DUNXMLWriteOptions& options, std::string& out)
{
  return DUNGuarded([&] {
    out.clear();
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (DUNXMLNodePtr top = core.DocumentElement())
    {
      Writer w(options, out);
      w.Tree(top);
    }
    if (out.back() != '\n') out.push_back('\n');
    return S_OK;
  });
}
