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

bool HasCharData(pugi::xml_node e)
{
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return true;
  return false;
}

class Writer
{
public:
  Writer(const DUNXMLWriteOptions& options, std::string& out) : _o(options), _out(out) {}

  void Tree(pugi::xml_node top)
  {
    // Content at a depth above rawFrom is written as it is, without any
    // added white space: everything without indentation, and everything
    // below an element that holds text.
    const bool pretty = _o.indentation >= 0;
    int rawFrom = pretty ? INT_MAX : -1;
    pugi::xml_node n = top;
    int depth = 0;
    for (;;)
    {
      const bool raw = depth > rawFrom;
      switch (n.type())
      {
        case pugi::node_element:
          if (!raw) Indent(depth);
          StartTag(n);
          if (pugi::xml_node first = n.first_child())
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
          AppendEscaped(_out, n.value(), false);
          break;
        case pugi::node_cdata:
          AppendCData(_out, n.value());
          break;
        default:
          break;
      }
      for (;;)
      {
        if (n == top) return;
        if (pugi::xml_node s = n.next_sibling())
        {
          n = s;
          break;
        }
        n = n.parent();
        --depth;
        if (depth < rawFrom && pretty) Indent(depth);
        _out.append("</");
        _out.append(n.name());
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

  void Attribute(pugi::xml_attribute a)
  {
    _out.push_back(' ');
    _out.append(a.name());
    _out.append("=\"");
    AppendEscaped(_out, a.value(), true);
    _out.push_back('"');
  }

  void StartTag(pugi::xml_node e)
  {
    _out.push_back('<');
    _out.append(e.name());
    pugi::xml_attribute first = e.first_attribute();
    if (!_o.sortAttributes || !first || !first.next_attribute())
    {
      for (pugi::xml_attribute a = first; a; a = a.next_attribute()) Attribute(a);
      return;
    }
    _sorted.clear();
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) _sorted.push_back(a);
    // Byte order of UTF-8 is code-point order; strcmp compares unsigned bytes.
    std::sort(_sorted.begin(), _sorted.end(), [](pugi::xml_attribute x, pugi::xml_attribute y) {
      return std::strcmp(x.name(), y.name()) < 0;
    });
    for (pugi::xml_attribute a : _sorted) Attribute(a);
  }

  const DUNXMLWriteOptions& _o;
  std::string& _out;
  std::vector<pugi::xml_attribute> _sorted;
};
}  // namespace

HRESULT DUNXMLWrite(const DUNXMLDocCore& core, const DUNXMLWriteOptions& options, std::string& out)
{
  return DUNXMLGuard([&] {
    out.clear();
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (DUNXMLNodePtr top = core.DocumentElement())
    {
      Writer w(options, out);
      w.Tree(DUNXMLNode(top));
    }
    if (out.back() != '\n') out.push_back('\n');
    return S_OK;
  });
}
