// What the XML service accepts it writes back meaning the same, what it
// writes it reads back to the same text, and what it refuses it explains
// with a position.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "DUNXMLService.h"

namespace
{
DUNIXMLDOMDocumentBuilder_var Builder()
{
  DUNIXMLDOMDocumentBuilder_var b;
  EXPECT_EQ(S_OK, CreateDUNIXMLDOMDocumentBuilder(b));
  return b;
}

// Parses with an error handler; `report` says why it failed.
HRESULT ParseText(const std::string& text, DUNIDOMDocument_var& doc, DUNXMLParseReport& report)
{
  DUNIXMLSAX2Factory_var factory;
  EXPECT_EQ(S_OK, CreateDUNIXMLSAX2Factory(factory));
  DUNISAXInputSource_var source;
  EXPECT_EQ(S_OK, factory->CreateInputSourceFromBuffer(DUNUnicodeString(text), "", source));
  DUNIXMLErrorHandler_var handler;
  EXPECT_EQ(S_OK, DUNXMLCreateErrorHandler(report, handler));
  return Builder()->Parse(source, doc, {}, {}, nullptr, handler);
}

HRESULT ParseFile(const std::string& path, DUNIDOMDocument_var& doc, DUNXMLParseReport& report)
{
  DUNIXMLSAX2Factory_var factory;
  EXPECT_EQ(S_OK, CreateDUNIXMLSAX2Factory(factory));
  DUNISAXInputSource_var source;
  EXPECT_EQ(S_OK, factory->CreateInputSourceFromFile(DUNUnicodeString(path), "", source));
  DUNIXMLErrorHandler_var handler;
  EXPECT_EQ(S_OK, DUNXMLCreateErrorHandler(report, handler));
  return Builder()->Parse(source, doc, {}, {}, nullptr, handler);
}

const char* const kNames[] = {"DUNEncoding", "DUNSortAttributes", "DUNIndentation", "DUNIndentationCharacter"};
const char* const kValues[] = {"UTF-8", "true", "4", " "};

DUNListValDUNUnicodeString List(const char* const (&items)[4])
{
  DUNListValDUNUnicodeString l;
  for (const char* i : items) l.Append(DUNUnicodeString(i));
  return l;
}

std::string Canonical(DUNIDOMDocument* doc)
{
  DUNUnicodeString text;
  EXPECT_EQ(S_OK, Builder()->WriteToString(doc, text, List(kNames), List(kValues)));
  return text.str();
}

// The canonical text without its declaration line.
std::string Body(const std::string& text) { return text.substr(text.find('\n') + 1); }

std::string Where(const DUNXMLParseReport& r)
{
  return std::to_string(r.error.line) + ":" + std::to_string(r.error.column) + ": " + r.error.reason;
}

// --- accepted: written text and its second pass --------------------------------

struct Kept
{
  const char* what;
  std::string input;
  std::string written;  // the canonical text, without the declaration
};

TEST(XMLFaithful, AcceptedTextsComeBackAndAreAFixedPoint)
{
  const Kept cases[] = {
      {"a value of one space", "<Value> </Value>", "<Value> </Value>\n"},
      {"blank by reference", "<a>&#32;</a>", "<a> </a>\n"},
      {"blank by reference beside an element", "<a>&#32;<b/></a>", "<a>&#32;<b/></a>\n"},
      {"blank by reference beside a section", "<a>&#9;<![CDATA[x]]></a>", "<a>&#9;<![CDATA[x]]></a>\n"},
      {"line end only", "<a>\n</a>", "<a>\n</a>\n"},
      {"blanks between elements dropped", "<a>\n  <b/>\n  <c> </c>\n</a>",
       "<a>\n    <b/>\n    <c> </c>\n</a>\n"},
      {"blank after a comment", "<a><!-- c --> </a>", "<a> </a>\n"},
      {"texts either side of a comment are one text", "<a>&#10;<!-- c -->b</a>", "<a>\nb</a>\n"},
      {"texts either side of instructions are one text", "<a>x<?p y?>y<?q?>z</a>", "<a>xyz</a>\n"},
      {"tab, line feed and carriage return in attributes", "<a v=\"&#9;&#10;&#13;\"/>",
       "<a v=\"&#9;&#10;&#13;\"/>\n"},
      {"raw white space in attributes becomes spaces", "<a v=\"x\ty\nz\"/>", "<a v=\"x y z\"/>\n"},
      {"carriage return in text", "<a>x&#13;y</a>", "<a>x&#13;y</a>\n"},
      {"crlf in text", "<a>x\r\ny</a>", "<a>x\ny</a>\n"},
      {"allowed characters by reference", "<a b=\"&#x1F600;\">&#xE9;&#x10FFFF;&#xFFFD;</a>",
       "<a b=\"\xF0\x9F\x98\x80\">\xC3\xA9\xF4\x8F\xBF\xBF\xEF\xBF\xBD</a>\n"},
      {"repairs kept as text", "<a x=\"1<2\">&unknown; & ]]></a>", "<a x=\"1&lt;2\">&amp;unknown; &amp; ]]&gt;</a>\n"},
      {"forbidden reference in a comment or section", "<a><!-- &#0; --><![CDATA[&#0;]]></a>",
       "<a><![CDATA[&#0;]]></a>\n"},
      {"cancelled references stay text", "<a>&#; &#x; &#X41; &#12a;</a>", "<a>&amp;#; &amp;#x; &amp;#X41; &amp;#12a;</a>\n"},
  };
  for (const Kept& c : cases)
  {
    SCOPED_TRACE(c.what);
    DUNXMLParseReport report;
    DUNIDOMDocument_var doc;
    ASSERT_EQ(S_OK, ParseText(c.input, doc, report)) << Where(report);
    const std::string once = Canonical(doc);
    EXPECT_EQ(c.written, Body(once));
    DUNIDOMDocument_var again;
    ASSERT_EQ(S_OK, ParseText(once, again, report)) << Where(report);
    EXPECT_EQ(once, Canonical(again));
  }
}

// --- refused: the position and the reason ---------------------------------------

struct Refused
{
  const char* what;
  std::string input;
  std::string message;  // "LINE:COLUMN: REASON"
};

TEST(XMLFaithful, RefusedTextsSayWhereAndWhy)
{
  std::string deep;
  for (int i = 0; i <= DUNXMLMaxDepth; ++i) deep += "<e>\n";
  for (int i = 0; i <= DUNXMLMaxDepth; ++i) deep += "</e>";
  const Refused cases[] = {
      {"NUL by reference", "<a id=\"Step&#0;Hidden\">keep&#0; lost</a>",
       "1:12: reference \"&#0;\" to a NUL character (not allowed in XML)"},
      {"control by reference", "<a>&#1;</a>", "1:4: reference \"&#1;\" to a character U+0001 (not allowed in XML)"},
      {"surrogate by reference", "<a>&#xD800;</a>",
       "1:4: reference \"&#xD800;\" to a surrogate U+D800 (not allowed in XML)"},
      {"beyond U+10FFFF by reference", "<a b='&#x110000;'/>",
       "1:7: reference \"&#x110000;\" to a character beyond U+10FFFF"},
      {"overflowing reference", "<a>&#x100000041;</a>",
       "1:4: reference \"&#x100000041;\" to a character beyond U+10FFFF"},
      {"U+FFFE by reference", "<a>&#xFFFE;</a>",
       "1:4: reference \"&#xFFFE;\" to a character U+FFFE (not allowed in XML)"},
      {"raw control", "<a>x\x01</a>", "1:5: character U+0001 (not allowed in XML)"},
      {"raw NUL", std::string("<a>\0</a>", 8), "1:4: NUL character (not allowed in XML)"},
      {"raw U+FFFE", "<a>\xEF\xBF\xBE</a>", "1:4: character U+FFFE (not allowed in XML)"},
      {"raw U+FFFF in a name", "<a\xEF\xBF\xBF/>", "1:3: character U+FFFF (not allowed in XML)"},
      {"byte FF", "<a>\n\xFF</a>", "2:1: bytes that are not UTF-8 (0xFF)"},
      {"overlong slash", "<a>\xC0\xAF</a>", "1:4: bytes that are not UTF-8 (0xC0)"},
      {"encoded surrogate", "<a>\xED\xA0\x80</a>", "1:4: bytes that are not UTF-8 (0xED)"},
      {"cut sequence", "<a>\xC3</a>", "1:4: bytes that are not UTF-8 (0xC3)"},
      {"columns count characters", "<a>\xC3\xA9\xC3\xA9&#0;</a>",
       "1:6: reference \"&#0;\" to a NUL character (not allowed in XML)"},
      {"DOCTYPE", "<!DOCTYPE a><a/>", "1:1: DOCTYPE is not accepted"},
      {"DOCTYPE with entities", "\n  <!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "2:3: DOCTYPE is not accepted"},
      {"duplicate attribute", "<r>\n<m\n      id=\"1\" id=\"2\"/></r>", "3:14: duplicate attribute \"id\""},
      {"nesting", deep, "1001:1: nesting deeper than 1000 levels"},
      {"mismatched end tag", "<a><b></a>", "1:9: end tag does not match the open element"},
      {"unclosed", "<a>\n<b>", "2:3: the text ends inside an element"},
      {"two top elements", "<a/>\n<b/>", "2:1: more than one top-level element"},
      {"text after", "<a/>junk", "1:5: text outside the top-level element"},
      {"no element", "<!-- only -->", "0:0: no element"},
  };
  for (const Refused& c : cases)
  {
    SCOPED_TRACE(c.what);
    DUNXMLParseReport report;
    DUNIDOMDocument_var doc;
    EXPECT_EQ(E_FAIL, ParseText(c.input, doc, report));
    EXPECT_FALSE(doc);
    EXPECT_TRUE(report.failed);
    EXPECT_EQ(c.message, Where(report));
  }
}

// Long plain runs are checked many bytes at a time: a forbidden byte is
// found at every place in and around such a run, and allowed ones pass.
TEST(XMLFaithful, ForbiddenBytesAreFoundAnywhereInALongRun)
{
  for (const char* bad : {"\x01", "\x7F\x80", "\xFF", "\xC3"})
  {
    for (size_t at : {size_t{0}, size_t{15}, size_t{16}, size_t{63}, size_t{64}, size_t{65}, size_t{127}, size_t{200}})
    {
      SCOPED_TRACE(std::to_string(at) + " " + std::to_string(static_cast<unsigned char>(bad[0])));
      std::string run(260, 'x');
      run.replace(at, 0, bad);
      DUNXMLParseReport report;
      DUNIDOMDocument_var doc;
      EXPECT_EQ(E_FAIL, ParseText("<a>" + run + "</a>", doc, report));
      const size_t column = 4 + at + (bad[0] == '\x7F' ? 1 : 0);
      EXPECT_EQ("1:" + std::to_string(column), Where(report).substr(0, Where(report).find(':', 2)));
      run.replace(at, std::strlen(bad), "\t\xC3\xA9\r\n");
      EXPECT_EQ(S_OK, ParseText("<a>" + run + "</a>", doc, report)) << Where(report);
    }
  }
}

// Refusals found after the parse, in texts long enough that their positions
// are not kept as a copy of the text: the parse has since rewritten line
// ends, references, attribute blanks and multi-byte characters before them.
TEST(XMLFaithful, RefusedLongTextsSayWhereAfterTheParseRewroteThem)
{
  const std::string pad(600, 'x');
  const std::string top = "<r pad=\"" + pad + "\">\r\n<b v=\"a\nb\">\xC3\xA9&amp;\xC3\xA9</b>\r\n";
  const Refused cases[] = {
      {"mismatched end tag", top + "  <c>\xC3\xA9\xC3\xA9</d></r>", "4:10: end tag does not match the open element"},
      {"duplicate attribute", top + "  <c>\xC3\xA9</c><m a=\"1&#10;\"\r\n   a=\"2\"/></r>",
       "5:4: duplicate attribute \"a\""},
      {"lone carriage return ends a line", top + "\r<c>\xE2\x82\xAC</d></r>",
       "5:7: end tag does not match the open element"},
      {"unclosed", top + "<c>\xC3\xA9", "4:5: the text ends inside an element"},
      {"two top elements", top + "</r>\r\n<s/>", "5:1: more than one top-level element"},
      {"text after", top + "</r>\xC3\xA9\r\n\xC3\xA9", "4:5: text outside the top-level element"},
      {"DOCTYPE", "<!-- " + pad + " \xC3\xA9 -->\r\n  <!DOCTYPE r><r/>", "2:3: DOCTYPE is not accepted"},
  };
  for (const Refused& c : cases)
  {
    SCOPED_TRACE(c.what);
    DUNXMLParseReport report;
    DUNIDOMDocument_var doc;
    EXPECT_EQ(E_FAIL, ParseText(c.input, doc, report));
    EXPECT_EQ(c.message, Where(report));
  }
}

// --- files ----------------------------------------------------------------------

class Folder
{
public:
  Folder()
  {
    std::string pattern = ::testing::TempDir() + "xmlfaithfulXXXXXX";
    _path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() { std::system(("rm -rf '" + _path + "'").c_str()); }
  std::string Write(const std::string& name, const std::string& bytes)
  {
    std::ofstream(_path + "/" + name, std::ios::binary) << bytes;
    return _path + "/" + name;
  }
  const std::string& Path() const { return _path; }

private:
  std::string _path;
};

std::string Utf16LE(const std::u16string& text)
{
  std::string out = "\xFF\xFE";
  for (char16_t c : text) out += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return out;
}

TEST(XMLFaithful, RefusedFilesSayWhy)
{
  Folder dir;
  const std::string big = dir.Path() + "/big.xml";
  {
    std::ofstream(big, std::ios::binary) << "<a/>";
  }
  ASSERT_EQ(0, truncate(big.c_str(), static_cast<off_t>(DUNXMLMaxFileBytes + 1)));  // sparse
  const Refused cases[] = {
      {"lone surrogate in UTF-16", dir.Write("u16.xml", Utf16LE(u"<a>\n x\xD800</a>")),
       "2:3: unpaired surrogate U+D800 in UTF-16"},
      {"control character in Latin-1", dir.Write("l1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9\x02</a>"),
       "1:48: character U+0002 (not allowed in XML)"},
      {"unknown encoding", dir.Write("koi.xml", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><a/>"),
       "1:1: encoding \"KOI8-R\" is not supported"},
      {"too large", big, "0:0: larger than 1 GiB"},
      {"missing", dir.Path() + "/absent.xml", "0:0: no such file"},
      {"folder", dir.Path(), "0:0: is a folder, not a file"},
  };
  for (const Refused& c : cases)
  {
    SCOPED_TRACE(c.what);
    DUNXMLParseReport report;
    DUNIDOMDocument_var doc;
    EXPECT_EQ(E_FAIL, ParseFile(c.input, doc, report));
    EXPECT_EQ(c.message, Where(report));
  }
}

TEST(XMLFaithful, FolderThatCannotBeSearchedIsPermissionDenied)
{
  if (geteuid() == 0) GTEST_SKIP() << "root searches every folder";
  Folder dir;
  dir.Write("m.xml", "<a/>");
  ASSERT_EQ(0, chmod(dir.Path().c_str(), 0));
  DUNXMLParseReport report;
  DUNIDOMDocument_var doc;
  EXPECT_EQ(E_FAIL, ParseFile(dir.Path() + "/m.xml", doc, report));
  chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ("0:0: permission denied", Where(report));
}

// --- repairs, when asked ------------------------------------------------------------

TEST(XMLFaithful, RepairsAreReportedWhenAsked)
{
  const std::string text = "<a x=\"1<2\" y='&amp;&bogus;'>\n & ]]> <!-- a -- b --><![CDATA[&x; <]]></a>";
  DUNXMLParseReport report;
  report.wantRepairs = true;
  DUNIDOMDocument_var doc;
  ASSERT_EQ(S_OK, ParseText(text, doc, report));
  std::vector<std::string> seen;
  for (const DUNXMLProblem& p : report.repairs)
    seen.push_back(std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.reason);
  const std::vector<std::string> expected = {
      "1:20: unknown entity \"&bogus;\" kept as text",
      "1:8: raw \"<\" in an attribute value",
      "2:2: bare \"&\" kept as text",
      "2:4: \"]]>\" in text",
      "2:15: \"--\" inside a comment",
  };
  EXPECT_EQ(expected, seen);

  // Not asked: nothing is looked for, and the document is the same.
  DUNXMLParseReport plain;
  DUNIDOMDocument_var same;
  ASSERT_EQ(S_OK, ParseText(text, same, plain));
  EXPECT_TRUE(plain.repairs.empty());
  EXPECT_EQ(Canonical(doc), Canonical(same));
}

// --- writing --------------------------------------------------------------------

TEST(XMLFaithful, TextXMLCannotCarryIsNotWritten)
{
  const std::string bad[] = {"x\x01y", "\xFF", "\xEF\xBF\xBE", "\xED\xA0\x80"};
  for (const std::string& value : bad)
  {
    DUNIDOMDocument_var doc;
    ASSERT_EQ(S_OK, Builder()->NewDocument(doc));
    DUNIDOMElement_var root;
    ASSERT_EQ(S_OK, doc->CreateElement("r", root));
    ASSERT_EQ(S_OK, doc->AppendChild(root));
    ASSERT_EQ(S_OK, root->SetAttribute("v", DUNUnicodeString(value)));
    DUNUnicodeString text("unchanged");
    EXPECT_EQ(DUNXML_E_INVALID_TEXT, Builder()->WriteToString(doc, text, {}, {}));
    EXPECT_EQ("unchanged", text.str());
  }
}

// Hands each piece on, keeping only its size.
class Measure final : public DUNXMLOutput
{
public:
  HRESULT Write(const char* data, size_t size) override
  {
    total += size;
    largest = std::max(largest, size);
    last = size ? data[size - 1] : last;
    return S_OK;
  }
  size_t total = 0;
  size_t largest = 0;
  char last = 0;
};

// Deep empty elements, 1 MB of them: chains 999 deep under one root.
std::string Amplifying()
{
  std::string chain;
  for (int i = 0; i < DUNXMLMaxDepth - 1; ++i) chain += "<a>";
  for (int i = 0; i < DUNXMLMaxDepth - 1; ++i) chain += "</a>";
  std::string text = "<r>";
  while (text.size() < (1u << 20)) text += chain;
  return text + "</r>";
}

TEST(XMLFaithful, DeepInputIsWrittenInPiecesOfBoundedSize)
{
  DUNXMLParseReport report;
  DUNIDOMDocument_var doc;
  ASSERT_EQ(S_OK, ParseText(Amplifying(), doc, report)) << Where(report);
  Measure m;
  ASSERT_EQ(S_OK, Builder()->WriteToOutput(doc, m, List(kNames), List(kValues)));
  // About 75 bytes out per byte in, however deep: the indentation is capped.
  EXPECT_LT(m.total, 100u << 20);
  EXPECT_LE(m.largest, 96u << 10);
  EXPECT_EQ('\n', m.last);
}

// --- the fast path ------------------------------------------------------------------

// A dependency change that turns direct reads off costs about 40 % of every
// model load: it must fail here, not pass unnoticed.
TEST(XMLFastPath, DirectReadsAreOn)
{
  if (std::getenv("DUNXML_ACCESSORS_ONLY"))
  {
    EXPECT_FALSE(DUNXMLUsesDirectReads());
    return;
  }
  EXPECT_TRUE(DUNXMLUsesDirectReads()) << "the pugixml layout check failed: the service reads through accessors";
}
}  // namespace
