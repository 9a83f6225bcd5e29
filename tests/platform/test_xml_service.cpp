#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "DUNXMLService.h"

namespace
{
using Options = std::vector<std::pair<std::string, std::string>>;

// What the library's helpers pass when they write a file.
const Options kFileOptions = {
    {"DUNEncoding", "UTF-8"}, {"DUNSortAttributes", "true"}, {"DUNIndentation", "4"}, {"DUNIndentationCharacter", " "}};

DUNIXMLDOMDocumentBuilder_var Builder()
{
  DUNIXMLDOMDocumentBuilder_var b;
  EXPECT_EQ(S_OK, CreateDUNIXMLDOMDocumentBuilder(b, CLSID_XML4C_DOM));
  return b;
}

DUNIXMLSAX2Factory_var Factory()
{
  DUNIXMLSAX2Factory_var f;
  EXPECT_EQ(S_OK, CreateDUNIXMLSAX2Factory(f, CLSID_XML4C_SAX));
  return f;
}

HRESULT ParseSource(DUNISAXInputSource* source, DUNIDOMDocument_var& doc)
{
  DUNListValDUNUnicodeString names, values;
  names.Append("DUNDoValidation");
  values.Append("false");
  return Builder()->Parse(source, doc, names, values, nullptr, nullptr);
}

HRESULT ParseText(const std::string& text, DUNIDOMDocument_var& doc)
{
  DUNISAXInputSource_var source;
  HRESULT hr = Factory()->CreateInputSourceFromBuffer(DUNUnicodeString(text), "", source);
  if (hr < 0) return hr;
  return ParseSource(source, doc);
}

HRESULT ParseFile(const std::string& path, DUNIDOMDocument_var& doc)
{
  DUNISAXInputSource_var source;
  HRESULT hr = Factory()->CreateInputSourceFromFile(DUNUnicodeString(path), "", source);
  if (hr < 0) return hr;
  return ParseSource(source, doc);
}

DUNIDOMDocument_var Parsed(const std::string& text)
{
  DUNIDOMDocument_var doc;
  EXPECT_EQ(S_OK, ParseText(text, doc)) << text;
  return doc;
}

HRESULT WriteWith(DUNIDOMDocument* doc, const Options& options, std::string& text)
{
  DUNListValDUNUnicodeString names, values;
  for (const auto& [n, v] : options)
  {
    names.Append(DUNUnicodeString(n));
    values.Append(DUNUnicodeString(v));
  }
  DUNUnicodeString out;
  HRESULT hr = Builder()->WriteToString(doc, out, names, values);
  text = out.str();
  return hr;
}

std::string Written(DUNIDOMDocument* doc, const Options& options = {})
{
  std::string text;
  EXPECT_EQ(S_OK, WriteWith(doc, options, text));
  return text;
}

DUNIDOMElement_var Root(const DUNIDOMDocument_var& doc)
{
  DUNIDOMElement_var root;
  EXPECT_EQ(S_OK, doc->GetDocumentElement(root));
  return root;
}

std::string NameOf(DUNIDOMNode* node)
{
  DUNUnicodeString name;
  node->GetNodeName(name);
  return name.str();
}

std::string ValueOf(DUNIDOMNode* node)
{
  DUNUnicodeString value;
  node->GetNodeValue(value);
  return value.str();
}

int TypeOf(DUNIDOMNode* node)
{
  int type = -1;
  EXPECT_EQ(S_OK, node->GetNodeType(type));
  return type;
}

std::string Attribute(DUNIDOMElement* e, const char* name)
{
  DUNUnicodeString value;
  e->GetAttribute(name, value);
  return value.str();
}

std::vector<DUNIDOMNode_var> Items(DUNIDOMNodeList* list)
{
  std::vector<DUNIDOMNode_var> out;
  int n = -1;
  EXPECT_EQ(S_OK, list->GetLength(n));
  for (int i = 0; i < n; ++i)
  {
    DUNIDOMNode_var node;
    EXPECT_EQ(S_OK, list->Item(i, node));
    out.push_back(node);
  }
  return out;
}

std::vector<DUNIDOMNode_var> ChildList(DUNIDOMNode* node)
{
  DUNIDOMNodeList_var list;
  EXPECT_EQ(S_OK, node->GetChildNodes(list));
  return Items(list);
}

// Children by first child and next sibling.
std::vector<DUNIDOMNode_var> ChildWalk(DUNIDOMNode* node)
{
  std::vector<DUNIDOMNode_var> out;
  DUNIDOMNode_var c;
  node->GetFirstChild(c);
  while (c)
  {
    out.push_back(c);
    DUNIDOMNode_var next;
    c->GetNextSibling(next);
    c = next;
  }
  return out;
}

// The "i" attributes of a list of elements, joined.
std::string Ids(DUNIDOMNodeList* list)
{
  std::string out;
  for (const DUNIDOMNode_var& n : Items(list))
  {
    DUNIDOMElement_var e = n;
    if (!out.empty()) out += ',';
    out += e ? Attribute(e, "i") : std::string("?");
  }
  return out;
}

std::string Nested(int levels)
{
  std::string s;
  for (int i = 0; i < levels; ++i) s += "<e>";
  for (int i = 0; i < levels; ++i) s += "</e>";
  return s;
}

std::string Utf16(const std::u16string& text, bool littleEndian, bool bom)
{
  std::string out;
  auto put = [&](char16_t c) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
  };
  if (bom) put(0xFEFF);
  for (char16_t c : text) put(c);
  return out;
}

class TempDir
{
public:
  TempDir()
  {
    std::string pattern = ::testing::TempDir() + "xmlsvcXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    EXPECT_NE(nullptr, made);
    _path = made ? made : "";
  }
  ~TempDir()
  {
    for (const std::string& f : _files) unlink(f.c_str());
    rmdir(_path.c_str());
  }
  std::string Write(const std::string& name, const std::string& bytes)
  {
    std::string path = _path + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    _files.push_back(path);
    return path;
  }
  const std::string& Path() const { return _path; }

private:
  std::string _path;
  std::vector<std::string> _files;
};

const char* const kModel =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<wfcmm:Process xmlns:wfcmm=\"urn:m\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "  <Workflow id=\"w1\" name=\"Main\">\n"
    "    <Children>\n"
    "      <FlowItem id=\"f1\" xsi:type=\"wfcmm:activityType\" name=\"A &amp; B\">\n"
    "        <Description><![CDATA[<b>bold</b>]]></Description>\n"
    "        <Value>3.5</Value>\n"
    "      </FlowItem>\n"
    "      <FlowItem id=\"f2\" xsi:type=\"wfcmm:gatewayType\"/>\n"
    "    </Children>\n"
    "  </Workflow>\n"
    "</wfcmm:Process>\n";
}  // namespace

// --- good documents ---------------------------------------------------------

TEST(XMLParse, ModelDocumentReadsAsWritten)
{
  DUNIDOMDocument_var doc = Parsed(kModel);
  ASSERT_TRUE(doc);
  EXPECT_EQ(DUNDOM_DOCUMENT_NODE, TypeOf(doc));
  DUNIDOMElement_var root = Root(doc);
  ASSERT_TRUE(root);
  EXPECT_EQ("wfcmm:Process", NameOf(root));
  EXPECT_EQ("http://www.w3.org/2001/XMLSchema-instance", Attribute(root, "xmlns:xsi"));

  DUNIDOMNodeList_var items;
  ASSERT_EQ(S_OK, doc->GetElementsByTagName("FlowItem", items));
  std::vector<DUNIDOMNode_var> flowItems = Items(items);
  ASSERT_EQ(2u, flowItems.size());
  DUNIDOMElement_var first = flowItems[0];
  ASSERT_TRUE(first);
  EXPECT_EQ("wfcmm:activityType", Attribute(first, "xsi:type"));
  EXPECT_EQ("A & B", Attribute(first, "name"));

  DUNUnicodeString absent("unchanged");
  EXPECT_EQ(S_FALSE, first->GetAttribute("missing", absent));
  EXPECT_TRUE(absent.IsEmpty());

  // Attributes in document order, by position and by name.
  DUNIDOMNamedNodeMap_var attrs;
  ASSERT_EQ(S_OK, first->GetAttributes(attrs));
  int n = 0;
  attrs->GetLength(n);
  ASSERT_EQ(3, n);
  std::vector<std::string> seen;
  for (int i = 0; i < n; ++i)
  {
    DUNIDOMNode_var a;
    ASSERT_EQ(S_OK, attrs->Item(i, a));
    EXPECT_EQ(DUNDOM_ATTRIBUTE_NODE, TypeOf(a));
    DUNIDOMAttr_var attr = a;
    ASSERT_TRUE(attr);
    DUNUnicodeString name, value;
    attr->GetName(name);
    attr->GetValue(value);
    seen.push_back(name.str() + "=" + value.str());
  }
  EXPECT_EQ((std::vector<std::string>{"id=f1", "xsi:type=wfcmm:activityType", "name=A & B"}), seen);
  DUNIDOMNode_var byName, outside;
  ASSERT_EQ(S_OK, attrs->GetNamedItem("id", byName));
  EXPECT_EQ("f1", ValueOf(byName));
  EXPECT_EQ(S_FALSE, attrs->Item(3, outside));
  EXPECT_FALSE(outside);

  // White space between elements is not kept; CDATA and text are.
  std::vector<DUNIDOMNode_var> children = ChildList(first);
  ASSERT_EQ(2u, children.size());
  EXPECT_EQ("Description", NameOf(children[0]));
  std::vector<DUNIDOMNode_var> section = ChildList(children[0]);
  ASSERT_EQ(1u, section.size());
  EXPECT_EQ(DUNDOM_CDATA_SECTION_NODE, TypeOf(section[0]));
  EXPECT_EQ("#cdata-section", NameOf(section[0]));
  DUNIDOMCharacterData_var data = section[0];
  ASSERT_TRUE(data);
  DUNUnicodeString text;
  data->GetData(text);
  EXPECT_EQ("<b>bold</b>", text.str());
  std::vector<DUNIDOMNode_var> value = ChildList(children[1]);
  ASSERT_EQ(1u, value.size());
  EXPECT_EQ(DUNDOM_TEXT_NODE, TypeOf(value[0]));
  EXPECT_EQ("3.5", ValueOf(value[0]));
}

TEST(XMLParse, SiblingWalkAndChildListAgree)
{
  DUNIDOMDocument_var doc = Parsed(kModel);
  DUNIDOMNodeList_var all;
  ASSERT_EQ(S_OK, doc->GetElementsByTagName("*", all));
  std::vector<DUNIDOMNode_var> elements = Items(all);
  ASSERT_EQ(7u, elements.size());
  for (const DUNIDOMNode_var& e : elements)
  {
    std::vector<DUNIDOMNode_var> a = ChildList(e), b = ChildWalk(e);
    ASSERT_EQ(a.size(), b.size()) << NameOf(e);
    for (size_t i = 0; i < a.size(); ++i)
    {
      boolean same = 0;
      a[i]->IsSameNode(b[i], same);
      EXPECT_TRUE(same);
      DUNIDOMNode_var parent;
      ASSERT_EQ(S_OK, a[i]->GetParentNode(parent));
      parent->IsSameNode(e, same);
      EXPECT_TRUE(same);
    }
  }
  DUNIDOMNode_var top;
  DUNIDOMElement_var root = Root(doc);
  ASSERT_EQ(S_OK, root->GetParentNode(top));
  EXPECT_EQ(DUNDOM_DOCUMENT_NODE, TypeOf(top));
  DUNIDOMNode_var none;
  EXPECT_EQ(S_FALSE, top->GetParentNode(none));
  EXPECT_EQ(S_FALSE, root->GetNextSibling(none));
}

TEST(XMLParse, OwnerDocumentIsTheDocument)
{
  DUNIDOMDocument_var doc = Parsed("<r><a/></r>");
  DUNIDOMElement_var root = Root(doc);
  DUNIDOMDocument_var owner;
  ASSERT_EQ(S_OK, root->GetOwnerDocument(owner));
  EXPECT_TRUE(owner == doc);
  DUNIDOMDocument_var none;
  EXPECT_EQ(S_FALSE, doc->GetOwnerDocument(none));
  EXPECT_FALSE(none);
}

TEST(XMLParse, RoundTripIsStable)
{
  DUNIDOMDocument_var doc = Parsed(kModel);
  for (const Options& options : {Options{}, kFileOptions})
  {
    const std::string once = Written(doc, options);
    DUNIDOMDocument_var again = Parsed(once);
    ASSERT_TRUE(again);
    EXPECT_EQ(once, Written(again, options));
  }
}

TEST(XMLParse, TextBufferIsUtf8WhateverItDeclares)
{
  DUNIDOMDocument_var doc = Parsed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xC3\xA9\"/>");
  ASSERT_TRUE(doc);
  EXPECT_EQ("\xC3\xA9", Attribute(Root(doc), "b"));
  EXPECT_TRUE(Parsed("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><a/>"));
}

TEST(XMLParse, FilesInEveryAcceptedEncoding)
{
  const std::u16string utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a b=\"\u00e9\">\u20ac</a>";
  const std::u16string undeclared = u"<?xml version=\"1.0\"?><a b=\"\u00e9\">\u20ac</a>";
  struct Case
  {
    const char* what;
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"utf-8 undeclared", "<a b=\"\xC3\xA9\">\xE2\x82\xAC</a>", "\xE2\x82\xAC"},
      {"utf-8 with mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a b=\"\xC3\xA9\">x</a>", "x"},
      {"utf-16 le with mark", Utf16(utf16, true, true), "\xE2\x82\xAC"},
      {"utf-16 be with mark", Utf16(utf16, false, true), "\xE2\x82\xAC"},
      {"utf-16 le undeclared", Utf16(undeclared, true, true), "\xE2\x82\xAC"},
      {"utf-16 le without mark", Utf16(utf16, true, false), "\xE2\x82\xAC"},
      {"iso-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE9\">\xE9</a>", "\xC3\xA9"},
      {"latin1", "<?xml version='1.0' encoding='Latin1'?><a b='\xE9'>x</a>", "x"},
  };
  TempDir dir;
  for (const Case& c : cases)
  {
    DUNIDOMDocument_var doc;
    ASSERT_EQ(S_OK, ParseFile(dir.Write("in.xml", c.bytes), doc)) << c.what;
    DUNIDOMElement_var root = Root(doc);
    EXPECT_EQ("\xC3\xA9", Attribute(root, "b")) << c.what;
    std::vector<DUNIDOMNode_var> text = ChildList(root);
    ASSERT_EQ(1u, text.size()) << c.what;
    EXPECT_EQ(c.text, ValueOf(text[0])) << c.what;
  }
}

TEST(XMLParse, PathsTakeEitherSeparator)
{
  TempDir dir;
  std::string path = dir.Write("in.xml", "<a/>");
  std::string backslashed = path;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  DUNIDOMDocument_var doc;
  EXPECT_EQ(S_OK, ParseFile(backslashed, doc));
  EXPECT_TRUE(doc);
}

// --- refused input ----------------------------------------------------------

TEST(XMLParseRefused, MalformedAndHostileTexts)
{
  std::string manyAttributes = "<a";
  for (int i = 0; i < 40; ++i) manyAttributes += " x" + std::to_string(i) + "=\"1\"";
  const std::string duplicateAmongMany = manyAttributes + " x17=\"2\"/>";
  struct Case
  {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"blanks", "  \n\t "},
      {"declaration only", "<?xml version=\"1.0\"?>"},
      {"comment only", "<!-- x -->"},
      {"unclosed", "<a>"},
      {"cut tag", "<a><b"},
      {"mismatched", "<a></b>"},
      {"two roots", "<a/><b/>"},
      {"text before", "junk<a/>"},
      {"text after", "<a/>junk"},
      {"section after", "<a/><![CDATA[x]]>"},
      {"doctype", "<!DOCTYPE a><a/>"},
      {"internal entity", "<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>"},
      {"entity expansion", "<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;&x;\">]><a>&y;</a>"},
      {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"},
      {"doctype after", "<a/><!DOCTYPE a>"},
      {"duplicate attribute", "<a x=\"1\" x=\"2\"/>"},
      {"duplicate deep down", "<a><b><c y=\"1\" z=\"2\" y=\"3\"/></b></a>"},
      {"duplicate among many", duplicateAmongMany},
      {"nul inside", std::string("<a>x\0y</a>", 10)},
      {"nul after", std::string("<a/>\0<b>", 8)},
      {"bad name", "<1a/>"},
      {"unquoted", "<a x=1/>"},
  };
  for (const Case& c : cases)
  {
    DUNIDOMDocument_var doc;
    EXPECT_EQ(E_FAIL, ParseText(c.text, doc)) << c.what;
    EXPECT_FALSE(doc) << c.what;
  }
  EXPECT_TRUE(Parsed(manyAttributes + "/>"));
}

TEST(XMLParseRefused, NestingLimit)
{
  EXPECT_TRUE(Parsed(Nested(DUNXMLMaxDepth)));
  DUNIDOMDocument_var doc;
  EXPECT_EQ(E_FAIL, ParseText(Nested(DUNXMLMaxDepth + 1), doc));
  EXPECT_FALSE(doc);
  // Text inside the deepest element is not a level of its own.
  std::string withText = Nested(DUNXMLMaxDepth);
  withText.insert(withText.size() / 2, "t");
  EXPECT_TRUE(Parsed(withText));
  // Far deeper than any stack could take by recursion.
  EXPECT_EQ(E_FAIL, ParseText(Nested(200000), doc));
}

TEST(XMLParseRefused, EveryTruncationOfADocument)
{
  const std::string full = "<?xml version=\"1.0\"?><r a=\"1\"><b>t&amp;</b><![CDATA[c]]><d/></r>";
  ASSERT_TRUE(Parsed(full));
  for (size_t n = 0; n < full.size(); ++n)
  {
    DUNIDOMDocument_var doc;
    EXPECT_EQ(E_FAIL, ParseText(full.substr(0, n), doc)) << full.substr(0, n);
    EXPECT_FALSE(doc);
  }
}

TEST(XMLParseRefused, GarbageNeverBreaksTheParser)
{
  // Garbage and damaged documents: either a document or E_FAIL, nothing else.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  std::vector<std::string> inputs;
  for (int i = 0; i < 300; ++i)
  {
    std::string s(static_cast<size_t>(next() % 64), '\0');
    for (char& c : s) c = static_cast<char>(next());
    inputs.push_back(s);
  }
  const std::string model = kModel;
  for (size_t i = 0; i < model.size(); i += 3)
  {
    std::string damaged = model;
    static const char kBreakers[] = "<>&\"'/=![]?\xFF\x01";
    damaged[i] = kBreakers[next() % (sizeof kBreakers - 1)];
    inputs.push_back(damaged);
  }
  for (const std::string& input : inputs)
  {
    DUNIDOMDocument_var doc;
    const HRESULT hr = ParseText(input, doc);
    EXPECT_TRUE(hr == S_OK || hr == E_FAIL);
    EXPECT_EQ(hr == S_OK, static_cast<bool>(doc));
    if (doc) Written(doc, kFileOptions);
  }
}

TEST(XMLParseRefused, Files)
{
  TempDir dir;
  const std::string good = dir.Write("good.xml", "<a/>");
  struct Case
  {
    const char* what;
    std::string path;
  };
  const std::u16string utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>";
  const Case cases[] = {
      {"truncated", dir.Write("cut.xml", "<?xml version=\"1.0\"?><a><b>text</b")},
      {"unknown encoding", dir.Write("koi.xml", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><a/>")},
      {"empty encoding", dir.Write("empty-enc.xml", "<?xml version=\"1.0\" encoding=\"\"?><a/>")},
      {"utf-32 mark", dir.Write("u32.xml", std::string("\xFF\xFE\x00\x00<\x00\x00\x00", 8))},
      {"utf-8 mark, latin-1 declared",
       dir.Write("bom-latin.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>")},
      {"utf-16 mark, utf-8 declared",
       dir.Write("u16-u8.xml", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", true, true))},
      {"utf-16 declared in bytes", dir.Write("u16-bytes.xml", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>")},
      {"utf-16 cut in a code unit", dir.Write("u16-odd.xml", Utf16(utf16, true, true) + "<")},
      {"binary", dir.Write("bin.xml", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10))},
      {"missing", dir.Path() + "/absent.xml"},
      {"folder", dir.Path()},
      {"empty path", ""},
      {"file url", "file://" + good},
      {"http url", "http://127.0.0.1:9/a.xml"},
  };
  for (const Case& c : cases)
  {
    DUNIDOMDocument_var doc;
    EXPECT_EQ(E_FAIL, ParseFile(c.path, doc)) << c.what;
    EXPECT_FALSE(doc) << c.what;
  }
}

TEST(XMLParseRefused, ServiceArguments)
{
  DUNIXMLDOMDocumentBuilder_var builder;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateDUNIXMLDOMDocumentBuilder(builder, CLSID_XML4C_SAX));
  EXPECT_FALSE(builder);
  DUNIXMLSAX2Factory_var factory;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateDUNIXMLSAX2Factory(factory, CLSID_XML4C_DOM));
  EXPECT_FALSE(factory);

  DUNISAXInputSource_var source;
  ASSERT_EQ(S_OK, Factory()->CreateInputSourceFromBuffer("<a/>", "", source));
  DUNListValDUNUnicodeString names, values;
  names.Append("DUNDoValidation");
  values.Append("true");
  DUNIDOMDocument_var doc;
  EXPECT_EQ(E_NOTIMPL, Builder()->Parse(source, doc, names, values, nullptr, nullptr));
  EXPECT_FALSE(doc);
  names.Append("extra");
  EXPECT_EQ(E_INVALIDARG, Builder()->Parse(source, doc, names, values, nullptr, nullptr));
  EXPECT_EQ(E_INVALIDARG, Builder()->Parse(nullptr, doc, {}, {}, nullptr, nullptr));
}

TEST(XMLParse, TextSourcesAreUsedUpFileSourcesAreNot)
{
  DUNISAXInputSource_var text;
  ASSERT_EQ(S_OK, Factory()->CreateInputSourceFromBuffer("<a/>", "", text));
  DUNUnicodeString content;
  EXPECT_EQ(S_OK, text->GetText(content));
  EXPECT_EQ("<a/>", content.str());
  DUNIDOMDocument_var doc;
  EXPECT_EQ(S_OK, ParseSource(text, doc));
  EXPECT_EQ(E_FAIL, ParseSource(text, doc));
  EXPECT_FALSE(doc);
  EXPECT_EQ(S_FALSE, text->GetText(content));

  TempDir dir;
  DUNISAXInputSource_var file;
  ASSERT_EQ(S_OK, Factory()->CreateInputSourceFromFile(DUNUnicodeString(dir.Write("a.xml", "<a/>")), "", file));
  EXPECT_EQ(S_FALSE, file->GetText(content));
  EXPECT_EQ(S_OK, ParseSource(file, doc));
  EXPECT_EQ(S_OK, ParseSource(file, doc));
  EXPECT_TRUE(doc);
}

// --- nodes that stand in no tree ----------------------------------------------

TEST(XMLUnattached, CreatedNodesStayOutUntilAppended)
{
  DUNIDOMDocument_var doc;
  ASSERT_EQ(S_OK, Builder()->NewDocument(doc));
  DUNIDOMElement_var none;
  EXPECT_EQ(S_FALSE, doc->GetDocumentElement(none));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", Written(doc, kFileOptions));

  DUNIDOMElement_var root, item;
  ASSERT_EQ(S_OK, doc->CreateElement("Root", root));
  ASSERT_EQ(S_OK, doc->CreateElement("Item", item));
  ASSERT_EQ(S_OK, item->SetAttribute("id", "1"));
  DUNIDOMText_var text;
  ASSERT_EQ(S_OK, doc->CreateTextNode("hello", text));
  ASSERT_EQ(S_OK, item->AppendChild(text));
  ASSERT_EQ(S_OK, root->AppendChild(item));

  // Filled, but nowhere to be found from the document.
  DUNIDOMNode_var parent, sibling;
  EXPECT_EQ(S_FALSE, root->GetParentNode(parent));
  EXPECT_EQ(S_FALSE, root->GetNextSibling(sibling));
  EXPECT_TRUE(ChildList(doc).empty());
  EXPECT_TRUE(ChildWalk(doc).empty());
  DUNIDOMNodeList_var found;
  ASSERT_EQ(S_OK, doc->GetElementsByTagName("*", found));
  EXPECT_TRUE(Items(found).empty());
  EXPECT_EQ(S_FALSE, doc->GetDocumentElement(none));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", Written(doc, kFileOptions));
  // Below the created element, the tree is whole.
  ASSERT_EQ(S_OK, root->GetElementsByTagName("Item", found));
  EXPECT_EQ(1u, Items(found).size());

  DUNIDOMNode_var appended;
  ASSERT_EQ(S_OK, doc->AppendChild(root, appended));
  EXPECT_TRUE(appended == root);
  ASSERT_EQ(S_OK, doc->GetElementsByTagName("Item", found));
  EXPECT_EQ(1u, Items(found).size());
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n    <Item id=\"1\">hello</Item>\n</Root>\n",
            Written(doc, kFileOptions));
  ASSERT_EQ(S_OK, root->GetParentNode(parent));
  EXPECT_EQ(DUNDOM_DOCUMENT_NODE, TypeOf(parent));
}

TEST(XMLUnattached, CreatedNodesOfAParsedDocument)
{
  DUNIDOMDocument_var doc = Parsed("<r><a/></r>");
  DUNIDOMElement_var loose;
  ASSERT_EQ(S_OK, doc->CreateElement("a", loose));
  DUNIDOMCDATASection_var section;
  ASSERT_EQ(S_OK, doc->CreateCDATASection("x", section));
  ASSERT_EQ(S_OK, loose->AppendChild(section));
  DUNIDOMNodeList_var found;
  ASSERT_EQ(S_OK, doc->GetElementsByTagName("a", found));
  EXPECT_EQ(1u, Items(found).size());
  EXPECT_EQ(1u, ChildList(doc).size());
  DUNIDOMNode_var next;
  EXPECT_EQ(S_FALSE, Root(doc)->GetNextSibling(next));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><a/></r>\n", Written(doc));
  ASSERT_EQ(S_OK, Root(doc)->AppendChild(loose));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><a/><a><![CDATA[x]]></a></r>\n", Written(doc));
}

TEST(XMLUnattached, AppendMovesAndRefusesWhatCannotBe)
{
  DUNIDOMDocument_var doc = Parsed("<r><a><b/></a><c/></r>");
  DUNIDOMDocument_var other = Parsed("<o/>");
  DUNIDOMElement_var r = Root(doc), o = Root(other);
  std::vector<DUNIDOMNode_var> kids = ChildList(r);
  DUNIDOMElement_var a = kids[0], c = kids[1];
  DUNIDOMElement_var b = ChildList(a)[0];
  DUNIDOMText_var text;
  ASSERT_EQ(S_OK, doc->CreateTextNode("t", text));
  DUNIDOMElement_var loose;
  ASSERT_EQ(S_OK, doc->CreateElement("x", loose));
  DUNIDOMNamedNodeMap_var attrs;
  DUNIDOMNode_var attr;
  ASSERT_EQ(S_OK, Root(Parsed("<p q=\"1\"/>"))->GetAttributes(attrs));
  ASSERT_EQ(S_OK, attrs->Item(0, attr));

  struct Case
  {
    const char* what;
    DUNIDOMNode* parent;
    DUNIDOMNode* child;
    HRESULT expected;
  };
  const Case cases[] = {
      {"null", r, nullptr, E_INVALIDARG},
      {"other document", r, o, E_INVALIDARG},
      {"into other document", o, loose, E_INVALIDARG},
      {"itself", a, a, E_FAIL},
      {"under its descendant", b, a, E_FAIL},
      {"under its grandchild", b, r, E_FAIL},
      {"into text", text, loose, E_FAIL},
      {"document", loose, doc, E_FAIL},
      {"attribute", loose, attr, E_INVALIDARG},
      {"second element at the top", doc, loose, E_FAIL},
      {"text at the top", doc, text, E_FAIL},
  };
  const std::string before = Written(doc);
  for (const Case& k : cases)
  {
    DUNIDOMNode_var appended;
    EXPECT_EQ(k.expected, k.parent->AppendChild(k.child, appended)) << k.what;
    EXPECT_FALSE(appended) << k.what;
  }
  EXPECT_EQ(before, Written(doc));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<o/>\n", Written(other));

  // An attached node moves; a list taken before sees the move.
  DUNIDOMNodeList_var rKids;
  ASSERT_EQ(S_OK, r->GetChildNodes(rKids));
  ASSERT_EQ(S_OK, c->AppendChild(b));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><a/><c><b/></c></r>\n", Written(doc));
  ASSERT_EQ(S_OK, r->AppendChild(a));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><c><b/></c><a/></r>\n", Written(doc));
  std::vector<DUNIDOMNode_var> now = Items(rKids);
  ASSERT_EQ(2u, now.size());
  EXPECT_EQ("c", NameOf(now[0]));

  // Moves from the created nodes, from the middle, of the last child, and
  // appends after them, each leaving both ends of every list right.
  DUNIDOMElement_var y, z;
  ASSERT_EQ(S_OK, doc->CreateElement("y", y));
  ASSERT_EQ(S_OK, doc->CreateElement("z", z));
  ASSERT_EQ(S_OK, r->AppendChild(loose));
  ASSERT_EQ(S_OK, r->AppendChild(a));
  ASSERT_EQ(S_OK, r->AppendChild(a));
  ASSERT_EQ(S_OK, r->AppendChild(z));
  ASSERT_EQ(S_OK, r->AppendChild(y));
  ASSERT_EQ(S_OK, c->AppendChild(text));
  DUNIDOMElement_var w;
  ASSERT_EQ(S_OK, doc->CreateElement("w", w));
  ASSERT_EQ(S_OK, r->AppendChild(w));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><c><b/>t</c><x/><a/><z/><y/><w/></r>\n", Written(doc));
}

TEST(XMLUnattached, HandlesKeepTheirDocumentAlive)
{
  DUNIDOMElement_var item;
  DUNIDOMAttr_var attr;
  DUNIDOMNodeList_var list;
  {
    DUNIDOMDocument_var doc = Parsed("<r><item k=\"v\">text</item></r>");
    ASSERT_EQ(S_OK, doc->GetElementsByTagName("item", list));
    item = Items(list)[0];
    DUNIDOMNamedNodeMap_var attrs;
    item->GetAttributes(attrs);
    DUNIDOMNode_var a;
    attrs->Item(0, a);
    attr = a;
  }
  ASSERT_TRUE(item && attr);
  EXPECT_EQ("item", NameOf(item));
  EXPECT_EQ("text", ValueOf(ChildList(item)[0]));
  DUNUnicodeString value;
  attr->GetValue(value);
  EXPECT_EQ("v", value.str());
  EXPECT_EQ(1u, Items(list).size());

  // The document comes back through any node, the same while it is held.
  DUNIDOMDocument_var doc, again;
  ASSERT_EQ(S_OK, item->GetOwnerDocument(doc));
  ASSERT_EQ(S_OK, attr->GetOwnerDocument(again));
  EXPECT_TRUE(doc == again);
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><item k=\"v\">text</item></r>\n", Written(doc));
  doc = nullptr;
  again = nullptr;
  list = nullptr;
  item = nullptr;
  EXPECT_EQ("k", NameOf(attr));
}

TEST(XMLUnattached, RemovedAttributeKeepsItsHandle)
{
  DUNIDOMDocument_var doc = Parsed("<r a=\"1\" b=\"2\"/>");
  DUNIDOMElement_var r = Root(doc);
  DUNIDOMNamedNodeMap_var attrs;
  ASSERT_EQ(S_OK, r->GetAttributes(attrs));
  DUNIDOMNode_var a;
  ASSERT_EQ(S_OK, attrs->GetNamedItem("a", a));
  ASSERT_EQ(S_OK, r->RemoveAttribute("a"));
  EXPECT_EQ(S_FALSE, r->RemoveAttribute("a"));
  EXPECT_EQ("a", NameOf(a));
  EXPECT_EQ("1", ValueOf(a));
  DUNIDOMAttr_var attr = a;
  DUNIDOMElement_var owner;
  EXPECT_EQ(S_FALSE, attr->GetOwnerElement(owner));
  // The live map follows.
  int n = 0;
  attrs->GetLength(n);
  EXPECT_EQ(1, n);
  ASSERT_EQ(S_OK, r->SetAttribute("c", "3"));
  attrs->GetLength(n);
  EXPECT_EQ(2, n);
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r b=\"2\" c=\"3\"/>\n", Written(doc));
}

TEST(XMLUnattached, NamesMustBeXMLNames)
{
  DUNIDOMDocument_var doc;
  ASSERT_EQ(S_OK, Builder()->NewDocument(doc));
  DUNIDOMElement_var e;
  ASSERT_EQ(S_OK, doc->CreateElement("wfcmm:Process", e));
  for (const char* bad : {"", "1a", "-a", "a b", "a<", "a\"", "a=b", "a/b", "a&"})
  {
    DUNIDOMElement_var x;
    EXPECT_EQ(E_INVALIDARG, doc->CreateElement(bad, x)) << bad;
    EXPECT_FALSE(x);
    EXPECT_EQ(E_INVALIDARG, e->SetAttribute(bad, "v")) << bad;
  }
  ASSERT_EQ(S_OK, e->SetAttribute("xsi:type", "1"));
  ASSERT_EQ(S_OK, e->SetAttribute("xsi:type", "2"));
  DUNIDOMNamedNodeMap_var attrs;
  e->GetAttributes(attrs);
  int n = 0;
  attrs->GetLength(n);
  EXPECT_EQ(1, n);
  EXPECT_EQ("2", Attribute(e, "xsi:type"));
}

// --- writing ------------------------------------------------------------------

TEST(XMLWrite, SortedAttributesFourSpaceIndent)
{
  DUNIDOMDocument_var doc =
      Parsed("<root z=\"1\" b=\"2\" a=\"3\" B=\"4\" \xC3\xA9=\"5\"><child y=\"x\" xsi:type=\"t\" id=\"7\"><leaf/></child>"
             "<empty/></root>");
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<root B=\"4\" a=\"3\" b=\"2\" z=\"1\" \xC3\xA9=\"5\">\n"
            "    <child id=\"7\" xsi:type=\"t\" y=\"x\">\n"
            "        <leaf/>\n"
            "    </child>\n"
            "    <empty/>\n"
            "</root>\n",
            Written(doc, kFileOptions));
  // The document itself keeps its order.
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<root z=\"1\" b=\"2\" a=\"3\" B=\"4\" \xC3\xA9=\"5\"><child y=\"x\" xsi:type=\"t\" id=\"7\"><leaf/></child>"
            "<empty/></root>\n",
            Written(doc));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root z=\"1\" b=\"2\" a=\"3\" B=\"4\" \xC3\xA9=\"5\">\n"
            "\t<child y=\"x\" xsi:type=\"t\" id=\"7\">\n\t\t<leaf/>\n\t</child>\n\t<empty/>\n</root>\n",
            Written(doc, {{"DUNIndentation", "1"}, {"DUNIndentationCharacter", "\t"}}));
}

TEST(XMLWrite, NothingAddedInsideMixedContent)
{
  struct Case
  {
    const char* in;
    const char* indented;
  };
  const Case cases[] = {
      {"<a>x<b/>y</a>", "<a>x<b/>y</a>\n"},
      {"<a><b/>y</a>", "<a><b/>y</a>\n"},
      {"<a><b/><![CDATA[k]]></a>", "<a><b/><![CDATA[k]]></a>\n"},
      {"<r><a>x<b/>y</a><c><d/><![CDATA[k]]></c><e><f><g/></f>t</e><h><i/></h></r>",
       "<r>\n"
       "    <a>x<b/>y</a>\n"
       "    <c><d/><![CDATA[k]]></c>\n"
       "    <e><f><g/></f>t</e>\n"
       "    <h>\n"
       "        <i/>\n"
       "    </h>\n"
       "</r>\n"},
  };
  for (const Case& c : cases)
  {
    DUNIDOMDocument_var doc = Parsed(c.in);
    EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.indented, Written(doc, kFileOptions))
        << c.in;
    EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.in + "\n", Written(doc)) << c.in;
  }
}

TEST(XMLWrite, SpecialCharactersComeBackUnchanged)
{
  const std::string value = "q\"a'b<c>&d\te\nf\rg";
  const std::string text = "x]]>y\r\nz<&\t";
  const std::string section = "p]]>q]]>";
  DUNIDOMDocument_var doc;
  ASSERT_EQ(S_OK, Builder()->NewDocument(doc));
  DUNIDOMElement_var root;
  ASSERT_EQ(S_OK, doc->CreateElement("r", root));
  ASSERT_EQ(S_OK, root->SetAttribute("v", DUNUnicodeString(value)));
  DUNIDOMText_var t;
  ASSERT_EQ(S_OK, doc->CreateTextNode(DUNUnicodeString(text), t));
  DUNIDOMCDATASection_var s;
  ASSERT_EQ(S_OK, doc->CreateCDATASection(DUNUnicodeString(section), s));
  DUNIDOMElement_var holder;
  ASSERT_EQ(S_OK, doc->CreateElement("s", holder));
  ASSERT_EQ(S_OK, root->AppendChild(t));
  ASSERT_EQ(S_OK, holder->AppendChild(s));
  ASSERT_EQ(S_OK, root->AppendChild(holder));
  ASSERT_EQ(S_OK, doc->AppendChild(root));

  DUNIDOMDocument_var back = Parsed(Written(doc, kFileOptions));
  ASSERT_TRUE(back);
  DUNIDOMElement_var r = Root(back);
  EXPECT_EQ(value, Attribute(r, "v"));
  std::vector<DUNIDOMNode_var> kids = ChildList(r);
  ASSERT_EQ(2u, kids.size());
  EXPECT_EQ(text, ValueOf(kids[0]));
  std::string joined;
  for (const DUNIDOMNode_var& piece : ChildList(kids[1]))
  {
    EXPECT_EQ(DUNDOM_CDATA_SECTION_NODE, TypeOf(piece));
    joined += ValueOf(piece);
  }
  EXPECT_EQ(section, joined);
}

TEST(XMLWrite, BadOptions)
{
  DUNIDOMDocument_var doc = Parsed("<a/>");
  const Options bad[] = {
      {{"DUNEncoding", "ISO-8859-1"}},        {{"DUNSortAttributes", "yes"}},
      {{"DUNIndentation", "-1"}},             {{"DUNIndentation", "65"}},
      {{"DUNIndentation", "4x"}},             {{"DUNIndentation", ""}},
      {{"DUNIndentationCharacter", "x"}},     {{"DUNIndentationCharacter", "  "}},
  };
  for (const Options& o : bad)
  {
    std::string text;
    EXPECT_EQ(E_INVALIDARG, WriteWith(doc, o, text)) << o[0].first << "=" << o[0].second;
  }
  DUNListValDUNUnicodeString names, values;
  names.Append("DUNEncoding");
  DUNUnicodeString text;
  EXPECT_EQ(E_INVALIDARG, Builder()->WriteToString(doc, text, names, values));
  EXPECT_EQ(E_INVALIDARG, Builder()->WriteToString(nullptr, text, {}, {}));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n",
            Written(doc, {{"DUNEncoding", "utf-8"}, {"DUNSortAttributes", "FALSE"}, {"Unknown", "x"}}));
}

TEST(XMLWrite, DeepDocumentIndented)
{
  DUNIDOMDocument_var doc = Parsed(Nested(DUNXMLMaxDepth));
  const std::string text = Written(doc, kFileOptions);
  const std::string lastLine = "</e>\n";
  EXPECT_EQ(lastLine, text.substr(text.size() - lastLine.size()));
  // Indentation stops growing at 64 levels.
  EXPECT_NE(std::string::npos, text.find("\n" + std::string(4 * DUNXMLMaxIndentLevels, ' ') + "<e/>\n"));
  EXPECT_EQ(std::string::npos, text.find(std::string(4 * DUNXMLMaxIndentLevels + 1, ' ')));
  EXPECT_TRUE(Parsed(text));
}

// --- child paths and searches -----------------------------------------------------

TEST(XMLPaths, ChildPathSelectsDirectChildrenInOrder)
{
  DUNIDOMDocument_var doc = Parsed(
      "<r i=\"0\"><a i=\"1\"><a i=\"2\"/></a><b i=\"b\"/><a i=\"3\"/><x i=\"x\"><a i=\"4\"/></x>text</r>");
  DUNIDOMElement_var r = Root(doc);
  DUNIXMLXPathFactory_var paths = r;
  ASSERT_TRUE(paths);
  struct Case
  {
    DUNIXMLXPathFactory* from;
    const char* path;
    const char* ids;
  };
  DUNIXMLXPathFactory_var fromDoc = doc;
  ASSERT_TRUE(fromDoc);
  const Case cases[] = {
      {paths, "./a", "1,3"}, {paths, "./*", "1,b,3,x"}, {paths, "./none", ""}, {fromDoc, "./r", "0"},
      {fromDoc, "./a", ""},
  };
  for (const Case& c : cases)
  {
    DUNIXMLXPathResult_var result;
    ASSERT_EQ(S_OK, c.from->Evaluate(c.path, result)) << c.path;
    DUNIDOMNodeList_var list;
    ASSERT_EQ(S_OK, result->GetNodeList(list));
    EXPECT_EQ(c.ids, Ids(list)) << c.path;
  }
  for (const char* other : {"a", ".//a", "./a[1]", "./a/b", "../a", "./@i", "./.", "./", "//a", "./text()", "./child::a"})
  {
    DUNIXMLXPathResult_var result;
    EXPECT_EQ(E_NOTIMPL, paths->Evaluate(other, result)) << other;
    EXPECT_FALSE(result);
  }
  DUNIXMLXPathResult_var result;
  EXPECT_EQ(E_INVALIDARG, paths->Evaluate("", result));
}

TEST(XMLPaths, ElementsByTagNameInDocumentOrder)
{
  DUNIDOMDocument_var doc =
      Parsed("<a i=\"0\"><a i=\"1\"><a i=\"2\"/></a><b i=\"b\"><a i=\"3\"/></b><a i=\"4\"/></a>");
  DUNIDOMNodeList_var list;
  ASSERT_EQ(S_OK, doc->GetElementsByTagName("a", list));
  EXPECT_EQ("0,1,2,3,4", Ids(list));
  ASSERT_EQ(S_OK, Root(doc)->GetElementsByTagName("a", list));
  EXPECT_EQ("1,2,3,4", Ids(list));
  ASSERT_EQ(S_OK, Root(doc)->GetElementsByTagName("*", list));
  EXPECT_EQ("1,2,b,3,4", Ids(list));
  // Live: an element appended later is found in its place.
  DUNIDOMElement_var added;
  ASSERT_EQ(S_OK, doc->CreateElement("a", added));
  added->SetAttribute("i", "5");
  DUNIDOMElement_var b = Items(list)[2];
  ASSERT_EQ(S_OK, b->AppendChild(added));
  ASSERT_EQ(S_OK, Root(doc)->GetElementsByTagName("a", list));
  EXPECT_EQ("1,2,3,5,4", Ids(list));
}

TEST(XMLPaths, NodesAreTheirOwnInterfaces)
{
  DUNIDOMDocument_var doc = Parsed("<r a=\"1\">t</r>");
  DUNIDOMElement_var r = Root(doc);
  DUNIDOMNode_var asNode = r;
  DUNBaseUnknown_var asBase = r;
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(r.get()), static_cast<DUNBaseUnknown*>(asNode.get()));
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(r.get()), asBase.get());
  EXPECT_TRUE(r->IsAKindOf("DUNIDOMNode"));

  // The path adapter is made once and leads back to the node.
  DUNIXMLXPathFactory_var p1 = r, p2 = r;
  ASSERT_TRUE(p1);
  EXPECT_EQ(p1.get(), p2.get());
  EXPECT_EQ(r->GetImpl(0), p1->GetImpl(0));
  DUNIDOMElement_var back = p1;
  EXPECT_EQ(r.get(), back.get());

  DUNIDOMText_var text = ChildList(r)[0];
  ASSERT_TRUE(text);
  DUNIDOMElement_var notElement = text;
  EXPECT_FALSE(notElement);
  DUNIXMLXPathFactory_var textPaths = text;
  ASSERT_TRUE(textPaths);
  DUNIXMLXPathResult_var none;
  ASSERT_EQ(S_OK, textPaths->Evaluate("./a", none));

  DUNIDOMNamedNodeMap_var attrs;
  r->GetAttributes(attrs);
  DUNIDOMNode_var attr;
  attrs->Item(0, attr);
  DUNIXMLXPathFactory_var attrPaths = attr;
  EXPECT_FALSE(attrPaths);
  DUNIDOMNamedNodeMap_var noMap;
  EXPECT_EQ(S_FALSE, text->GetAttributes(noMap));
  EXPECT_FALSE(noMap);
}

// Lists and maps reuse a handle once nobody holds it: handles held at the same
// time must stay distinct and keep their nodes.
TEST(XMLPaths, HandlesHeldTogetherKeepTheirNodes)
{
  DUNIDOMDocument_var doc = Parsed("<r a=\"1\" b=\"2\" c=\"3\"><x/>t<y k=\"v\"/><![CDATA[c]]><z/></r>");
  DUNIDOMElement_var r = Root(doc);
  const std::vector<std::string> names = {"x", "#text", "y", "#cdata-section", "z"};
  std::vector<DUNIDOMNode_var> held = ChildList(r);
  ASSERT_EQ(names.size(), held.size());
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(names[i], NameOf(held[i]));

  DUNIDOMNodeList_var list;
  ASSERT_EQ(S_OK, r->GetChildNodes(list));
  DUNIDOMNode_var first, reused;
  ASSERT_EQ(S_OK, list->Item(0, first));
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 5; ++i)
    {
      ASSERT_EQ(S_OK, list->Item(i, reused));
      EXPECT_EQ(names[static_cast<size_t>(i)], NameOf(reused));
      EXPECT_EQ("x", NameOf(first));
    }

  DUNIDOMNamedNodeMap_var attrs;
  ASSERT_EQ(S_OK, r->GetAttributes(attrs));
  std::vector<DUNIDOMNode_var> all;
  for (int i = 0; i < 3; ++i)
  {
    DUNIDOMNode_var a;
    ASSERT_EQ(S_OK, attrs->Item(i, a));
    all.push_back(a);
  }
  attrs = nullptr;
  // Another element's map, item by item, while the first map's handles live.
  DUNIDOMElement_var y = held[2];
  DUNIDOMNamedNodeMap_var other;
  ASSERT_EQ(S_OK, y->GetAttributes(other));
  for (int pass = 0; pass < 3; ++pass)
  {
    DUNIDOMNode_var k;
    ASSERT_EQ(S_OK, other->Item(0, k));
    EXPECT_EQ("k=v", NameOf(k) + "=" + ValueOf(k));
  }
  EXPECT_EQ("a=1 b=2 c=3", NameOf(all[0]) + "=" + ValueOf(all[0]) + " " + NameOf(all[1]) + "=" + ValueOf(all[1]) +
                               " " + NameOf(all[2]) + "=" + ValueOf(all[2]));
  boolean same = 1;
  all[0]->IsSameNode(all[1], same);
  EXPECT_FALSE(same);
}

// Handle memory is kept per thread; a handle may end on another thread than
// the one that made it, also after that thread is gone.
TEST(XMLPaths, HandlesOutliveTheThreadThatMadeThem)
{
  DUNIDOMDocument_var doc;
  std::vector<DUNIDOMNode_var> made;
  std::thread([&] {
    doc = Parsed(kModel);
    DUNIDOMNodeList_var all;
    doc->GetElementsByTagName("*", all);
    made = Items(all);
  }).join();
  ASSERT_EQ(7u, made.size());
  EXPECT_EQ("wfcmm:Process", NameOf(made[0]));
  made.clear();
  std::thread([&] {
    DUNIDOMNodeList_var again;
    doc->GetElementsByTagName("FlowItem", again);
    EXPECT_EQ(2u, Items(again).size());
  }).join();
  EXPECT_EQ(Written(Parsed(kModel), kFileOptions), Written(doc, kFileOptions));
}
