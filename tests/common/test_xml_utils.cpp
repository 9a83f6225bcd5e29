// The XML helpers: documents in and out, child lookup on both strategies,
// text and character-data content, attributes, booleans and the en-dash
// cleaning, and the safe replacement of files.

#include "doubles/VORTestFiles.h"
#include "VORWflCMMXMLUtils.h"

#include "DUNEnv.h"
#include "DUNFile.h"
#include "DUNXMLService.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using U = VORWflCMMXMLUtils;

// The lookups react to this variable being present, not to its value: set to "" or "0" it still
// selects the walk over the children, and unset it selects path evaluation.
constexpr const char* kSlowParser = "ORVANTA_TESSEL_SLOW_PARSER";

// Sets or clears the strategy variable for one scope, restoring what was there.
class ScopedSlowParser
{
public:
  // A null value unsets the variable, while an empty string still sets it. The change is
  // process-wide and lasts until the destructor runs, so nested scopes have to end in reverse
  // order.
  explicit ScopedSlowParser(const char* value)
  {
    DUNUnicodeString old;
    // Presence is kept apart from the text, since an unset variable and one set to "" select
    // different strategies and must be restored differently.
    _had = DUNGetEnvValue(kSlowParser, &old) == 0;
    _old = old.str();
    if (value)
      setenv(kSlowParser, value, 1);
    else
      unsetenv(kSlowParser);
  }
  ~ScopedSlowParser()
  {
    if (_had)
      setenv(kSlowParser, _old.c_str(), 1);
    else
      unsetenv(kSlowParser);
  }
  // A copy would restore the variable a second time, at whatever moment it happened to be
  // destroyed.
  ScopedSlowParser(const ScopedSlowParser&) = delete;
  ScopedSlowParser& operator=(const ScopedSlowParser&) = delete;

private:
  bool _had = false;
  std::string _old;
};

// EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
// that returns one. After a failed parse the caller therefore goes on with a null document, which
// Root tolerates.
DUNIDOMDocument_var ParseText(const std::string& text)
{
  DUNIDOMDocument_var doc;
  EXPECT_EQ(U::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text), doc), S_OK) << text;
  EXPECT_FALSE(doc.IsNull()) << text;
  return doc;
}

// Gives null both for a null document and for one that has no root element yet.
DUNIDOMElement_var Root(const DUNIDOMDocument_var& doc)
{
  DUNIDOMElement_var root;
  if (doc) doc->GetDocumentElement(root);
  return root;
}

// The document handle is a temporary that is gone on return, so tests using this rely on the
// element alone to keep the tree usable.
DUNIDOMElement_var RootOf(const std::string& text) { return Root(ParseText(text)); }

// A node that is not an element leaves `e` null and gives an empty string, the same as an element
// without the attribute. That lets the strategy comparison pass the document node for its trace
// text.
std::string Attr(const DUNIDOMNode_var& node, const char* name)
{
  DUNIDOMElement_var e(node);
  DUNUnicodeString value;
  if (e) e->GetAttribute(name, value);
  return value.str();
}

std::string Id(const DUNBaseUnknown_var& node) { return Attr(DUNIDOMNode_var(node), "id"); }

std::vector<std::string> Ids(const DUNListValDUNBaseUnknown_var& nodes)
{
  std::vector<std::string> ids;
  for (const DUNBaseUnknown_var& n : nodes) ids.push_back(Id(n));
  return ids;
}

// A null list reads as an empty one here, so tests that care about the difference must check the
// list itself first.
std::vector<std::string> Ids(const DUNIDOMNodeList_var& list)
{
  std::vector<std::string> ids;
  int length = 0;
  if (list) list->GetLength(length);
  // Node lists count from 0, unlike the DUNListVal lists, which are indexed from 1 further down.
  for (int i = 0; i < length; ++i)
  {
    DUNIDOMNode_var n;
    list->Item(i, n);
    ids.push_back(Attr(n, "id"));
  }
  return ids;
}

// "text:data", "cdata:data" or "element:tag" for each child, in order.
std::vector<std::string> Layout(const DUNIDOMNode_var& node)
{
  std::vector<std::string> out;
  DUNIDOMNode_var child;
  node->GetFirstChild(child);
  while (child)
  {
    int type = 0;
    child->GetNodeType(type);
    DUNUnicodeString text;
    if (type == DUNDOM_ELEMENT_NODE)
    {
      child->GetNodeName(text);
      out.push_back("element:" + text.str());
    }
    else
    {
      // Whatever is neither an element nor a CDATA section is reported as "text:", so a comment
      // node would show up under that label too.
      child->GetNodeValue(text);
      out.push_back((type == DUNDOM_CDATA_SECTION_NODE ? "cdata:" : "text:") + text.str());
    }
    // The sibling goes into its own variable so that `child` still holds the current node while
    // the call on it is running.
    DUNIDOMNode_var next;
    child->GetNextSibling(next);
    child = next;
  }
  return out;
}

using TempDir = VORTestTempDir;

DUNUnicodeString PathText(const fs::path& p) { return DUNUnicodeString(p.string()); }

// ---- documents -------------------------------------------------------------------

struct ParseCase
{
  const char* name;
  std::string content;  // file bytes, or the text buffer
  HRESULT expected;
  const char* rootTag;  // on success
};

// GoogleTest prints a parameter through this operator, so failures show the case name rather than
// a dump of the struct. The other case types below do the same.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

// The prefix "wfcmm" is not declared in the first case and still parses, so undeclared prefixes
// must stay acceptable. The Doctype case is well-formed XML and is refused all the same, entity
// included.
const ParseCase kParseCases[] = {
    {"Plain", "<wfcmm:Process a='1'><Workflow/></wfcmm:Process>", S_OK, "wfcmm:Process"},
    {"WithDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>", S_OK, "r"},
    {"Truncated", "<r><a></r>", E_FAIL, nullptr},
    {"NoElement", "just text", E_FAIL, nullptr},
    {"TwoRoots", "<a/><b/>", E_FAIL, nullptr},
    {"Doctype", "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", E_FAIL, nullptr},
    {"DuplicateAttribute", "<r a='1' a='2'/>", E_FAIL, nullptr},
};

class XMLUtilsParse : public ::testing::TestWithParam<ParseCase>
{
};

// Both entry points must give the same result for the same bytes. The document variable starts out
// filled, so a failed parse has to reset it to null and a good one has to put the new tree in its
// place.
TEST_P(XMLUtilsParse, FromTextAndFromFile)
{
  const ParseCase& c = GetParam();
  TempDir dir("xmlutils");
  VORTestWriteFile(dir / "doc.xml", c.content);
  for (bool fromFile : {false, true})
  {
    SCOPED_TRACE(fromFile ? "file" : "text");
    DUNIDOMDocument_var doc;
    U::CreateDOMDocument(doc);  // something the call must replace
    const HRESULT hr = fromFile ? U::CreateDOMDocument(PathText(dir / "doc.xml"), doc)
                                : U::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(c.content), doc);
    EXPECT_EQ(hr, c.expected);
    if (c.expected == S_OK)
    {
      DUNUnicodeString tag;
      // ASSERT ends the test here because the next line dereferences the root.
      ASSERT_TRUE(Root(doc));
      Root(doc)->GetTagName(tag);
      EXPECT_EQ(tag.str(), c.rootTag);
    }
    else
      EXPECT_TRUE(doc.IsNull());
  }
}

// The lambda supplies the test name suffix, which GoogleTest requires to be unique and made of
// letters, digits and underscores. New case names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, XMLUtilsParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XMLUtilsDocuments, FileDeclarationDecidesTheEncoding)
{
  TempDir dir("xmlutils");
  // The single byte E9 is "é" in ISO-8859-1 but not valid UTF-8 on its own. The text must come
  // back as the UTF-8 pair C3 A9, which happens only if the declaration is obeyed.
  VORTestWriteFile(dir / "latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>");
  DUNIDOMDocument_var doc;
  ASSERT_EQ(U::CreateDOMDocument(PathText(dir / "latin1.xml"), doc), S_OK);
  DUNUnicodeString text;
  EXPECT_EQ(U::GetTextContent(Root(doc), text), S_OK);
  EXPECT_EQ(text.str(), "caf\xC3\xA9");
}

TEST(XMLUtilsDocuments, MissingFileAndFolderFail)
{
  TempDir dir("xmlutils");
  for (const fs::path& p : {dir / "absent.xml", dir.path()})
  {
    DUNIDOMDocument_var doc;
    EXPECT_EQ(U::CreateDOMDocument(PathText(p), doc), E_FAIL) << p;
    EXPECT_TRUE(doc.IsNull());
  }
}

TEST(XMLUtilsDocuments, EmptyPathOrTextParsesNothingAndKeepsTheDocument)
{
  DUNIDOMDocument_var kept;
  ASSERT_EQ(U::CreateDOMDocument(kept), S_OK);
  // Both variables refer to the same document, so comparing addresses afterwards shows whether the
  // call replaced it. Empty input counts as success and leaves the variable alone, whereas
  // malformed input resets it to null.
  DUNIDOMDocument_var doc = kept;
  EXPECT_EQ(U::CreateDOMDocument(DUNUnicodeString(), doc), S_OK);
  EXPECT_EQ(doc.get(), kept.get());
  EXPECT_EQ(U::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(), doc), S_OK);
  EXPECT_EQ(doc.get(), kept.get());
}

TEST(XMLUtilsDocuments, NewDocumentIsEmpty)
{
  DUNIDOMDocument_var doc;
  ASSERT_EQ(U::CreateDOMDocument(doc), S_OK);
  ASSERT_TRUE(doc);
  // A new document has no root element, so whoever creates one must append the root before writing
  // content.
  EXPECT_TRUE(Root(doc).IsNull());
}

TEST(XMLUtilsDocuments, CanonicalText)
{
  // Attributes come out sorted by name, and the newline and tab between elements give way to four
  // spaces per level. `t` and `m` hold character data and stay on one line, because indentation
  // there would become part of their content.
  DUNIDOMDocument_var doc = ParseText(
      "<r zeta='1' alpha='2'>\n\t<c b='y' a='x'><d/></c><t>text</t><m>a<![CDATA[ x ]]></m></r>");
  DUNUnicodeString text;
  ASSERT_EQ(U::CreateXMLText(doc, text), S_OK);
  EXPECT_EQ(text.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<r alpha=\"2\" zeta=\"1\">\n"
            "    <c a=\"x\" b=\"y\">\n"
            "        <d/>\n"
            "    </c>\n"
            "    <t>text</t>\n"
            "    <m>a<![CDATA[ x ]]></m>\n"
            "</r>\n");
  // A refused call must leave the output string as it was. GetTextContent behaves the other way
  // round and empties its output on a null element.
  DUNUnicodeString untouched("kept");
  EXPECT_EQ(U::CreateXMLText(nullptr, untouched), E_INVALIDARG);
  EXPECT_EQ(untouched.str(), "kept");
}

// ---- child lookup ----------------------------------------------------------------

// Direct children with ids, a nested "a" that must never be found, text and a
// section between them.
const char kChildren[] =
    "<root>"
    "  some text "
    "<a id='1'/>"
    "<b id='2'><a id='nested'/><c id='nested-c'/></b>"
    "<a id='3'>inner<a id='nested-2'/></a>"
    "<![CDATA[<a id='not-an-element'/>]]>"
    "<wfcmm:Process id='4'/>"
    "<A id='5'/>"
    "<a.b-c_1 id='6'/>"
    "</root>";

struct LookupCase
{
  const char* name;
  const char* tag;
  std::vector<std::string> ids;
};

std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.name; }

// Tags are compared as literal, case-sensitive names. If the path strategy put them into its
// expression unchecked, "*" would match all child elements and "./a" would find 1 and 3; here both
// must find nothing and still return S_OK.
const LookupCase kLookups[] = {
    {"Repeated", "a", {"1", "3"}},
    {"Single", "b", {"2"}},
    {"CaseMatters", "A", {"5"}},
    {"PrefixedName", "wfcmm:Process", {"4"}},
    {"NameCharacters", "a.b-c_1", {"6"}},
    {"OnlyNested", "c", {}},
    {"Absent", "z", {}},
    {"StarIsLiteral", "*", {}},
    {"Empty", "", {}},
    {"TextNodeName", "#text", {}},
    {"SectionNodeName", "#cdata-section", {}},
    {"PathSyntax", "./a", {}},
    {"Blank", "a b", {}},
    {"PrefixOnly", "wfcmm:", {}},
};

enum class Strategy
{
  Path,
  Walk
};

// The lookup cases run once per strategy. The scope sits in an optional because it cannot be
// copied and its argument depends on the test parameter, so it is built in place in SetUp.
class XMLUtilsChildLookup : public ::testing::TestWithParam<std::tuple<Strategy, LookupCase>>
{
protected:
  void SetUp() override
  {
    _strategy.emplace(std::get<0>(GetParam()) == Strategy::Walk ? "1" : nullptr);
  }
  // Ending the scope here puts the variable back before the next test starts.
  void TearDown() override { _strategy.reset(); }

private:
  std::optional<ScopedSlowParser> _strategy;
};

TEST_P(XMLUtilsChildLookup, FindsTheDirectChildElementsInOrder)
{
  const LookupCase& c = std::get<1>(GetParam());
  DUNIDOMElement_var root = RootOf(kChildren);
  const DUNUnicodeString tag(c.tag);

  // The root has no id, so if the call failed to empty the list, Ids would begin with an empty
  // string and the comparison would fail.
  DUNListValDUNBaseUnknown_var all;
  all.Append(DUNBaseUnknown_var(root));  // must be emptied
  EXPECT_EQ(U::GetChildNodesByTagName(root, tag, all), S_OK);
  EXPECT_EQ(Ids(all), c.ids);

  const DUNIDOMNode_var first = U::FindChildWithTagName(root, tag);
  EXPECT_EQ(U::GetChildWithTagName(root, tag).get() != nullptr, !c.ids.empty());
  if (c.ids.empty())
    EXPECT_TRUE(first.IsNull());
  else
    EXPECT_EQ(Attr(first, "id"), c.ids.front());

  // No match still has to give a list object of length 0 with S_OK; the assertion on the list
  // guards this, since Ids would hide a null list.
  DUNIDOMNodeList_var list;
  EXPECT_EQ(U::GetNodesByTagName(root, tag, list), S_OK);
  ASSERT_TRUE(list);
  EXPECT_EQ(Ids(list), c.ids);
}

// Two strategies times 14 lookups give 28 tests, with names such as Path_Repeated and
// Walk_Repeated.
INSTANTIATE_TEST_SUITE_P(Cases, XMLUtilsChildLookup,
                         ::testing::Combine(::testing::Values(Strategy::Path, Strategy::Walk),
                                            ::testing::ValuesIn(kLookups)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Strategy::Path ? "Path" : "Walk") + "_" +
                                  std::get<1>(info.param).name;
                         });

// Both strategies over every element of a model-shaped document, for every
// tag in it: the same elements (as nodes, not only by id), in the same order.
TEST(XMLUtilsChildLookupStrategies, AgreeOnEveryElement)
{
  DUNIDOMDocument_var doc = ParseText(
      "<wfcmm:Process><Workflow id='w'><SequenceFlows><SequenceFlow id='s1'/><SequenceFlow id='s2'/></SequenceFlows>"
      "<Children><FlowItem id='f1'><Children><FlowItem id='f1.1'/>x<FlowItem id='f1.2'/></Children></FlowItem>"
      "<FlowItem id='f2'><StepConfig id='c'/><Description><![CDATA[d]]></Description></FlowItem>"
      "</Children></Workflow></wfcmm:Process>");
  DUNIDOMNodeList_var every;
  doc->GetElementsByTagName("*", every);
  int count = 0;
  every->GetLength(count);
  // The document has 13 elements. The check stops the test from passing without comparing anything
  // if the "*" query returned few or none.
  ASSERT_GT(count, 10);
  const char* tags[] = {"Workflow", "SequenceFlows", "SequenceFlow", "Children", "FlowItem",
                        "StepConfig", "Description", "wfcmm:Process", "Absent"};
  // The document node is the first context, because it is the only parent under which
  // "wfcmm:Process" can be found.
  std::vector<DUNIDOMNode_var> contexts{DUNIDOMNode_var(doc)};
  for (int i = 0; i < count; ++i)
  {
    DUNIDOMNode_var n;
    every->Item(i, n);
    contexts.push_back(n);
  }
  size_t found = 0;
  for (const DUNIDOMNode_var& context : contexts)
    for (const char* tag : tags)
    {
      SCOPED_TRACE(std::string(tag) + " under " + Attr(context, "id"));
      DUNListValDUNBaseUnknown_var byPath, byWalk;
      DUNIDOMNode_var firstByPath, firstByWalk;
      {
        // The braces end one strategy's scope before the other begins, so the variable is back at
        // its earlier state in between.
        ScopedSlowParser path(nullptr);
        EXPECT_EQ(U::GetChildNodesByTagName(context, tag, byPath), S_OK);
        firstByPath = U::FindChildWithTagName(context, tag);
      }
      {
        ScopedSlowParser walk("");  // set, even if empty
        EXPECT_EQ(U::GetChildNodesByTagName(context, tag, byWalk), S_OK);
        firstByWalk = U::FindChildWithTagName(context, tag);
      }
      // Equal sizes are asserted, not just expected, because the loop below reads both lists with
      // the same index.
      ASSERT_EQ(byPath.Size(), byWalk.Size());
      for (int k = 1; k <= byPath.Size(); ++k)
      {
        boolean same = 0;
        DUNIDOMNode_var(byPath[k])->IsSameNode(DUNIDOMNode_var(byWalk[k]), same);
        EXPECT_TRUE(same) << k;
      }
      // Two nulls count as agreement. If just one strategy finds a node, the comparison is
      // skipped, `same` stays 0 and the test fails.
      boolean same = firstByPath.IsNull() && firstByWalk.IsNull();
      if (firstByPath && firstByWalk) firstByPath->IsSameNode(firstByWalk, same);
      EXPECT_TRUE(same);
      // Each of the 13 elements is a direct child of exactly one context and its tag is in the
      // list, so the total should reach 13. The check after the loop again rules out agreement on
      // nothing.
      found += static_cast<size_t>(byPath.Size());
    }
  EXPECT_GT(found, 10u);
}

TEST(XMLUtilsChildLookupStrategies, FromTheDocumentNode)
{
  DUNIDOMDocument_var doc = ParseText("<root id='r'><root id='inner'/></root>");
  for (const char* value : {static_cast<const char*>(nullptr), "1"})
  {
    ScopedSlowParser strategy(value);
    // Seen from the document node, the root is itself the direct child; the inner element of the
    // same name lies one level deeper and must not appear.
    EXPECT_EQ(Attr(U::FindChildWithTagName(doc, "root"), "id"), "r");
    DUNListValDUNBaseUnknown_var nodes;
    EXPECT_EQ(U::GetChildNodesByTagName(doc, "root", nodes), S_OK);
    EXPECT_EQ(Ids(nodes), std::vector<std::string>{"r"});
  }
}

// An attribute has no path evaluation, so the two strategies answer it
// differently; that shows which one ran, call by call.
TEST(XMLUtilsChildLookupStrategies, VariableIsReadOnEveryCall)
{
  DUNIDOMElement_var root = RootOf("<r a='1'/>");
  DUNIDOMNamedNodeMap_var attributes;
  root->GetAttributes(attributes);
  DUNIDOMNode_var attribute;
  attributes->Item(0, attribute);
  ASSERT_TRUE(attribute);
  // The list is created anew inside the lambda, so only the returned code matters: E_UNEXPECTED
  // means path evaluation ran, S_OK means the walk did.
  auto lookup = [&] {
    DUNListValDUNBaseUnknown_var nodes;
    return U::GetChildNodesByTagName(attribute, "a", nodes);
  };
  // This scope holds the value from before the test. The plain setenv and unsetenv calls below
  // change the variable within it, and its destructor undoes them all.
  ScopedSlowParser unset(nullptr);
  EXPECT_EQ(lookup(), E_UNEXPECTED);
  setenv(kSlowParser, "", 1);
  EXPECT_EQ(lookup(), S_OK);
  unsetenv(kSlowParser);
  EXPECT_EQ(lookup(), E_UNEXPECTED);
  setenv(kSlowParser, "0", 1);
  EXPECT_EQ(lookup(), S_OK);
  EXPECT_TRUE(U::FindChildWithTagName(attribute, "a").IsNull());
}

TEST(XMLUtilsChildLookupStrategies, NullsAndNodesWithoutChildren)
{
  DUNIDOMElement_var root = RootOf("<r>text</r>");
  DUNIDOMNode_var text;
  root->GetFirstChild(text);
  for (const char* value : {static_cast<const char*>(nullptr), "1"})
  {
    SCOPED_TRACE(value ? "walk" : "path");
    ScopedSlowParser strategy(value);
    DUNListValDUNBaseUnknown_var nodes;
    // The list is filled beforehand to show that it is emptied even when the call fails on a null
    // parent.
    nodes.Append(DUNBaseUnknown_var(root));
    EXPECT_EQ(U::GetChildNodesByTagName(nullptr, "a", nodes), E_FAIL);
    EXPECT_TRUE(nodes.IsEmpty());
    EXPECT_TRUE(U::FindChildWithTagName(nullptr, "a").IsNull());
    EXPECT_TRUE(U::GetChildWithTagName(nullptr, "a").IsNull());

    // Filling it again tests the other path by itself: a text node is a valid parent without
    // children, so the result is S_OK with an empty list, not E_FAIL.
    nodes.Append(DUNBaseUnknown_var(root));
    EXPECT_EQ(U::GetChildNodesByTagName(text, "a", nodes), S_OK);
    EXPECT_TRUE(nodes.IsEmpty());
    EXPECT_TRUE(U::FindChildWithTagName(text, "a").IsNull());
  }
  DUNIDOMNodeList_var list;
  EXPECT_EQ(U::GetNodesByTagName(nullptr, "a", list), E_FAIL);
  EXPECT_TRUE(list.IsNull());
}

// Both lookups must work on the live tree. Anything collected at parse time, such as an index of
// names, would miss the element added here.
TEST(XMLUtilsChildLookupStrategies, SeesElementsAppendedAfterParsing)
{
  DUNIDOMDocument_var doc = ParseText("<r/>");
  DUNIDOMElement_var added;
  ASSERT_EQ(doc->CreateElement("FlowItem", added), S_OK);
  added->SetAttribute("id", "new");
  ASSERT_EQ(Root(doc)->AppendChild(added), S_OK);
  for (const char* value : {static_cast<const char*>(nullptr), "1"})
  {
    ScopedSlowParser strategy(value);
    EXPECT_EQ(Attr(U::FindChildWithTagName(Root(doc), "FlowItem"), "id"), "new");
  }
}

// ---- text content ----------------------------------------------------------------

struct StripCase
{
  const char* name;
  const char* data;
  const char* expected;
};

std::ostream& operator<<(std::ostream& os, const StripCase& c) { return os << c.name; }

// Each kind is stripped from both ends once, spaces, tabs, line feeds, then
// carriage returns.
const StripCase kStrips[] = {
    {"SpacesBeforeTabs", "\t x \t", " x "},
    {"Spaces", "  x  ", "x"},
    {"LineFeedsAfterSpaces", "\n  x\n", "  x"},
    {"EachKindOnce", " \r\nx\r\n ", "\nx"},
    {"TabsThenLineFeeds", "\t\nx\n\t", "x"},
    {"Inner", "a  b\tc", "a  b\tc"},
    {"OnlyBlanks", " \t\n\r", ""},
    {"Empty", "", ""},
};

class XMLUtilsTextStrip : public ::testing::TestWithParam<StripCase>
{
};

// In "EachKindOnce" the spaces go first, leaving "\r\nx\r\n". The line feed pass then takes just
// the last "\n", and the carriage return pass takes one "\r" from each end, leaving "\nx". A
// repeated or combined trim would give "x" and change what callers read.
TEST_P(XMLUtilsTextStrip, TextNodesLoseTheirBlankEnds)
{
  const StripCase& c = GetParam();
  DUNIDOMDocument_var doc = ParseText("<r/>");
  DUNIDOMText_var text;
  // The node is created directly because an XML parser turns carriage returns into line feeds, so
  // the "\r" cases would not survive being written as markup.
  ASSERT_EQ(doc->CreateTextNode(c.data, text), S_OK);
  ASSERT_EQ(Root(doc)->AppendChild(text), S_OK);
  // Both outputs start with wrong values, so a call that leaves either of them unset is caught.
  DUNUnicodeString read("old");
  boolean markup = 1;
  EXPECT_EQ(U::GetTextContent(Root(doc), read, markup), S_OK);
  EXPECT_EQ(read.str(), c.expected);
  EXPECT_EQ(markup, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, XMLUtilsTextStrip, ::testing::ValuesIn(kStrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XMLUtilsText, MixedChildrenInOrder)
{
  // Text nodes are stripped, sections taken as they stand, elements ignored.
  DUNIDOMElement_var root = RootOf("<r>  a <![CDATA[  b ]]><c>ignored</c> d\n</r>");
  DUNUnicodeString text;
  boolean markup = 0;
  EXPECT_EQ(U::GetTextContent(root, text, markup), S_OK);
  // The first text "  a " gives "a", the section keeps "  b " whole, and " d\n" gives "d"; joined,
  // that is "a  b d". One section among the children is enough to set the markup flag.
  EXPECT_EQ(text.str(), "a  b d");
  EXPECT_EQ(markup, 1);
  EXPECT_EQ(U::GetTextContent(root, text), S_OK);
  EXPECT_EQ(text.str(), "a  b d");
}

TEST(XMLUtilsText, NoTextAndNullElement)
{
  DUNUnicodeString text("old");
  boolean markup = 1;
  // Only direct children count, so the "x" inside `c` is not part of the text of `r`.
  EXPECT_EQ(U::GetTextContent(RootOf("<r><c>x</c></r>"), text, markup), S_OK);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(markup, 0);
  text = "old";
  EXPECT_EQ(U::GetTextContent(nullptr, text, markup), E_INVALIDARG);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(U::SetTextContent(nullptr, "x", 0), E_INVALIDARG);
  EXPECT_EQ(U::SetTextContent(nullptr, "x", 1), E_INVALIDARG);
}

struct WriteTextCase
{
  const char* name;
  const char* text;
  // Serves as the input flag when writing and as the expected flag when reading back.
  boolean markup;
  std::vector<std::string> layout;  // the children written
  const char* readBack;
};

std::ostream& operator<<(std::ostream& os, const WriteTextCase& c) { return os << c.name; }

// "]]>" would end a CDATA section, so each occurrence is split: "a]]>b" becomes the section "a", a
// text node "]]" and the section ">b". The text node has no blanks to lose, so joining the parts
// on reading gives the original. Plain text has its dashes cleaned on writing, while section text
// is stored as it stands.
const WriteTextCase kWrites[] = {
    {"Plain", "hello", 0, {"text:hello"}, "hello"},
    {"PlainEnDash", "a\xE2\x80\x93" "b", 0, {"text:a-b"}, "a-b"},
    {"PlainNarrowEnDash", "a\x96" "b", 0, {"text:a-b"}, "a-b"},
    {"PlainMarkupCharacters", "<a> & ]]>", 0, {"text:<a> & ]]>"}, "<a> & ]]>"},
    {"Section", "<x> & y", 1, {"cdata:<x> & y"}, "<x> & y"},
    {"SectionKeepsLeadingBlanks", "  \t indented\n", 1, {"cdata:  \t indented\n"}, "  \t indented\n"},
    {"SectionIsNotCleaned", "a\xE2\x80\x93" "b", 1, {"cdata:a\xE2\x80\x93" "b"}, "a\xE2\x80\x93" "b"},
    {"SplitOnce", "a]]>b", 1, {"cdata:a", "text:]]", "cdata:>b"}, "a]]>b"},
    {"SplitTwice", "a]]>]]>b", 1, {"cdata:a", "text:]]", "cdata:>", "text:]]", "cdata:>b"}, "a]]>]]>b"},
    {"SplitAtStart", "]]>x", 1, {"text:]]", "cdata:>x"}, "]]>x"},
    {"SplitAlone", "]]>", 1, {"text:]]", "cdata:>"}, "]]>"},
    {"SplitAfterBracket", "]]]>", 1, {"cdata:]", "text:]]", "cdata:>"}, "]]]>"},
    {"BracketsAtEnd", "x]]", 1, {"cdata:x]]"}, "x]]"},
    {"SplitWithBlanks", " a ]]> b ", 1, {"cdata: a ", "text:]]", "cdata:> b "}, " a ]]> b "},
};

class XMLUtilsTextWrite : public ::testing::TestWithParam<WriteTextCase>
{
};

// Written, read back, then written to text, parsed again and read back.
TEST_P(XMLUtilsTextWrite, ReadsBackUnchanged)
{
  const WriteTextCase& c = GetParam();
  DUNIDOMDocument_var doc = ParseText("<r><e/></r>");
  DUNIDOMElement_var e(U::FindChildWithTagName(Root(doc), "e"));
  ASSERT_TRUE(e);
  ASSERT_EQ(U::SetTextContent(e, c.text, c.markup), S_OK);
  EXPECT_EQ(Layout(e), c.layout);

  DUNUnicodeString text;
  // The value 2 is neither possible answer, so a flag that is not written shows up.
  boolean markup = 2;
  EXPECT_EQ(U::GetTextContent(e, text, markup), S_OK);
  EXPECT_EQ(text.str(), c.readBack);
  EXPECT_EQ(markup, c.markup);

  DUNUnicodeString written;
  // The second round tests the writer's escaping: plain "<a> & ]]>" reads back only if the output
  // parses again. The flag must match as well, so sections have to be written as sections and not
  // as escaped text.
  ASSERT_EQ(U::CreateXMLText(doc, written), S_OK);
  DUNIDOMElement_var again(U::FindChildWithTagName(Root(ParseText(written.str())), "e"));
  ASSERT_TRUE(again) << written.str();
  EXPECT_EQ(U::GetTextContent(again, text, markup), S_OK);
  EXPECT_EQ(text.str(), c.readBack) << written.str();
  EXPECT_EQ(markup, c.markup);
}

INSTANTIATE_TEST_SUITE_P(Cases, XMLUtilsTextWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// The first text node is replaced in its position between the elements and later ones stay.
// Reading this element afterwards would give "newmore", so a plain write does not replace the
// whole content of an element that has several text nodes.
TEST(XMLUtilsText, PlainTextReplacesTheFirstTextNodeOnly)
{
  DUNIDOMElement_var root = RootOf("<r><c/>old<d/>more</r>");
  ASSERT_EQ(U::SetTextContent(root, "new", 0), S_OK);
  EXPECT_EQ(Layout(root), (std::vector<std::string>{"element:c", "text:new", "element:d", "text:more"}));
}

// A section is not taken for the text node to replace. The new text is added behind it, and
// reading then returns the two joined, with the markup flag set by the section.
TEST(XMLUtilsText, PlainTextSkipsSectionsWhenLookingForATextNode)
{
  DUNIDOMElement_var root = RootOf("<r><![CDATA[kept]]></r>");
  ASSERT_EQ(U::SetTextContent(root, "added", 0), S_OK);
  EXPECT_EQ(Layout(root), (std::vector<std::string>{"cdata:kept", "text:added"}));
}

// A markup write adds to the existing children, so replacing content this way needs an element
// that is empty to begin with.
TEST(XMLUtilsText, SectionsAreAppended)
{
  DUNIDOMElement_var root = RootOf("<r>before</r>");
  ASSERT_EQ(U::SetTextContent(root, "after", 1), S_OK);
  EXPECT_EQ(Layout(root), (std::vector<std::string>{"text:before", "cdata:after"}));
}

TEST(XMLUtilsText, EmptyText)
{
  DUNIDOMElement_var root = RootOf("<r/>");
  // An empty section is refused before anything is added, which the empty layout confirms, while
  // empty plain text is accepted.
  EXPECT_EQ(U::SetTextContent(root, "", 1), E_INVALIDARG);
  EXPECT_TRUE(Layout(root).empty());
  EXPECT_EQ(U::SetTextContent(root, "", 0), S_OK);
  DUNUnicodeString text("x");
  EXPECT_EQ(U::GetTextContent(root, text), S_OK);
  EXPECT_TRUE(text.IsEmpty());
}

// ---- attributes ------------------------------------------------------------------

struct AttributesCase
{
  const char* name;
  std::vector<std::string> skip;
  // Entries in `names` and `values` belong together by position, so an attribute with an empty
  // value still takes up a place in both.
  std::vector<std::string> names;
  std::vector<std::string> values;
};

std::ostream& operator<<(std::ostream& os, const AttributesCase& c) { return os << c.name; }

// Skipping compares whole names with their case: "ID" does not skip `id`, and "xsi" does not skip
// `xsi:type`. Names to skip that do not occur are ignored.
const AttributesCase kAttributes[] = {
    {"All", {}, {"id", "name", "xsi:type", "empty"}, {"1", "n", "t", ""}},
    {"SkipId", {"id"}, {"name", "xsi:type", "empty"}, {"n", "t", ""}},
    {"SkipSeveral", {"xsi:type", "id", "absent"}, {"name", "empty"}, {"n", ""}},
    {"SkipIsExact", {"ID", "Name", "xsi"}, {"id", "name", "xsi:type", "empty"}, {"1", "n", "t", ""}},
    {"SkipEverything", {"empty", "xsi:type", "name", "id"}, {}, {}},
};

class XMLUtilsAttributes : public ::testing::TestWithParam<AttributesCase>
{
};

// Attributes are read in the order they have in the document, unlike the writer, which sorts them.
// The stale entries show that both output lists are emptied before they are filled.
TEST_P(XMLUtilsAttributes, InDocumentOrderPositionByPosition)
{
  const AttributesCase& c = GetParam();
  DUNIDOMElement_var root = RootOf("<r id='1' name='n' xsi:type='t' empty=''/>");
  DUNListValDUNUnicodeString skip, names, values;
  for (const std::string& s : c.skip) skip.Append(DUNUnicodeString(s));
  names.Append(DUNUnicodeString("stale"));
  values.Append(DUNUnicodeString("stale"));
  EXPECT_EQ(U::ReadAttributes(root, names, values, skip), S_OK);
  std::vector<std::string> readNames, readValues;
  for (const DUNUnicodeString& n : names) readNames.push_back(n.str());
  for (const DUNUnicodeString& v : values) readValues.push_back(v.str());
  EXPECT_EQ(readNames, c.names);
  EXPECT_EQ(readValues, c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, XMLUtilsAttributes, ::testing::ValuesIn(kAttributes),
                         [](const auto& info) { return std::string(info.param.name); });

// The lists are emptied even when the element is refused, so a caller that ignores the result
// finds no leftovers.
TEST(XMLUtilsAttributesNull, EmptiesTheLists)
{
  DUNListValDUNUnicodeString names, values;
  names.Append(DUNUnicodeString("stale"));
  values.Append(DUNUnicodeString("stale"));
  EXPECT_EQ(U::ReadAttributes(nullptr, names, values, DUNListValDUNUnicodeString()), E_INVALIDARG);
  EXPECT_TRUE(names.IsEmpty());
  EXPECT_TRUE(values.IsEmpty());
}

// ---- booleans and cleaning -------------------------------------------------------

struct BooleanCase
{
  const char* text;
  // Used for empty text alone, and returned unchanged: a default of 7 gives 7. Other unrecognised
  // text, such as "2" or " true", gives 0 even when the default is 1, because nothing is trimmed.
  boolean defaultValue;
  boolean expected;
};

TEST(XMLUtilsBoolean, FromString)
{
  const BooleanCase cases[] = {
      {"", 0, 0},      {"", 1, 1},        {"", 7, 7},        {"true", 0, 1},   {"TRUE", 0, 1},
      {"True", 0, 1},  {"yes", 0, 1},     {"YES", 0, 1},     {"yEs", 0, 1},    {"1", 0, 1},
      {"false", 1, 0}, {"no", 1, 0},      {"0", 1, 0},       {"2", 1, 0},      {" true", 1, 0},
      {"true ", 1, 0}, {"truex", 1, 0},   {"y", 1, 0},       {"on", 1, 0},     {"01", 1, 0},
  };
  for (const BooleanCase& c : cases)
    EXPECT_EQ(U::BooleanFromString(c.text, c.defaultValue), c.expected)
        << "'" << c.text << "', default " << int(c.defaultValue);
}

TEST(XMLUtilsBoolean, ToString)
{
  // Exactly 1 gives "true"; other values, even nonzero ones, give "false". A value such as the 7
  // that BooleanFromString can pass through from its default would therefore be written as
  // "false".
  const std::pair<boolean, const char*> cases[] = {{0, "false"}, {1, "true"}, {2, "false"}, {255, "false"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(U::StringFromBoolean(value).str(), text) << int(value);
}

TEST(XMLUtilsCleanString, EnDashesBecomeHyphens)
{
  // The byte 96 is replaced only where it stands alone. Replacing it everywhere would turn U+0596,
  // stored as D6 96, into the broken pair D6 2D. Literals such as "a\x96" "b" are split because
  // the hex escape would otherwise swallow the "b".
  const std::pair<std::string, std::string> cases[] = {
      {"plain - text", "plain - text"},
      {"a\xE2\x80\x93" "b", "a-b"},                        // U+2013
      {"\xE2\x80\x93\xE2\x80\x93", "--"},
      {"a\x96" "b", "a-b"},                                // the Windows-1252 byte
      {"x\xE2\x80\x93\x96y", "x--y"},
      {"\xE2\x80\x94", "\xE2\x80\x94"},                    // U+2014, em dash: kept
      {"\xE2\x80\x96", "\xE2\x80\x96"},                    // U+2016 holds 0x96 in a character: kept
      {"\xD6\x96", "\xD6\x96"},                            // U+0596, the same
      {"caf\xC3\xA9 \x96 ok", "caf\xC3\xA9 - ok"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(U::CleanString(DUNUnicodeString(in)).str(), out) << in;
}

// ---- writing files -----------------------------------------------------------------

DUNIDOMDocument_var SampleDocument(int children = 2)
{
  // `b` comes before `a` so that the sorting done by the writer shows in the written file.
  std::string text = "<wfcmm:Process b='2' a='1'><Workflow id='w'>";
  for (int i = 0; i < children; ++i) text += "<FlowItem id='f" + std::to_string(i) + "'/>";
  return ParseText(text + "</Workflow></wfcmm:Process>");
}

// File tests compare against this text, so they check that the file holds exactly what
// CreateXMLText produces; the format itself is checked in the CanonicalText test.
std::string CanonicalText(const DUNIDOMDocument_var& doc)
{
  DUNUnicodeString text;
  EXPECT_EQ(U::CreateXMLText(doc, text), S_OK);
  return text.str();
}

TEST(XMLUtilsFile, WritesTheCanonicalTextAndLeavesNoTemporaryFile)
{
  TempDir dir("xmlutils");
  DUNIDOMDocument_var doc = SampleDocument();
  ASSERT_EQ(U::CreateXMLFile(doc, PathText(dir / "model.xml")), S_OK);
  EXPECT_EQ(VORTestReadFile(dir / "model.xml"), CanonicalText(doc));
  EXPECT_EQ(VORTestEntries(dir.path()), std::set<std::string>{"model.xml"});
}

TEST(XMLUtilsFile, ReplacesAnExistingFileKeepingItsPermissions)
{
  TempDir dir("xmlutils");
  const fs::path target = dir / "model.xml";
  VORTestWriteFile(target, "old");
  // Mode 0640 has to survive. A new file moved over the old one would come with permissions of its
  // own unless they are carried across.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DUNIDOMDocument_var doc = SampleDocument();
  ASSERT_EQ(U::CreateXMLFile(doc, PathText(target)), S_OK);
  EXPECT_EQ(VORTestReadFile(target), CanonicalText(doc));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(VORTestEntries(dir.path()), std::set<std::string>{"model.xml"});
}

TEST(XMLUtilsFile, OverTheFileItWasReadFrom)
{
  TempDir dir("xmlutils");
  const fs::path target = dir / "model.xml";
  // The uneven spacing and unsorted attributes make the rewritten file differ from its source, so
  // an untouched file cannot pass.
  VORTestWriteFile(target, "<r   b='2'  a='1'><c/></r>");
  DUNIDOMDocument_var doc;
  ASSERT_EQ(U::CreateDOMDocument(PathText(target), doc), S_OK);
  ASSERT_EQ(U::CreateXMLFile(doc, PathText(target)), S_OK);
  EXPECT_EQ(VORTestReadFile(target), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\" b=\"2\">\n    <c/>\n</r>\n");
}

TEST(XMLUtilsFile, RelativePathAndBackslashes)
{
  TempDir dir("xmlutils");
  fs::create_directory(dir / "sub");
  const fs::path cwd = fs::current_path();
  // The working directory belongs to the whole process. EXPECT is used until it is restored,
  // because an ASSERT would leave the test early with the process still inside a temporary folder.
  fs::current_path(dir.path());
  DUNIDOMDocument_var doc = SampleDocument();
  EXPECT_EQ(U::CreateXMLFile(doc, "plain.xml"), S_OK);
  EXPECT_EQ(U::CreateXMLFile(doc, "sub\\slashed.xml"), S_OK);
  fs::current_path(cwd);
  EXPECT_EQ(VORTestReadFile(dir / "plain.xml"), CanonicalText(doc));
  EXPECT_EQ(VORTestReadFile(dir / "sub" / "slashed.xml"), CanonicalText(doc));
  EXPECT_EQ(VORTestEntries(dir.path()), (std::set<std::string>{"plain.xml", "sub"}));
  EXPECT_EQ(VORTestEntries(dir / "sub"), std::set<std::string>{"slashed.xml"});
}

TEST(XMLUtilsFile, ThroughASymbolicLinkKeepsTheLink)
{
  TempDir dir("xmlutils");
  fs::create_directory(dir / "real");
  VORTestWriteFile(dir / "real" / "model.xml", "old");
  // A relative link target is resolved from the folder of the link, so this points at
  // real/model.xml in the test folder. Renaming a new file onto the link path would replace the
  // link and leave the real file old, which is what the checks below rule out.
  fs::create_symlink("real/model.xml", dir / "link.xml");
  DUNIDOMDocument_var doc = SampleDocument();
  ASSERT_EQ(U::CreateXMLFile(doc, PathText(dir / "link.xml")), S_OK);
  EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));
  EXPECT_EQ(VORTestReadFile(dir / "real" / "model.xml"), CanonicalText(doc));
  EXPECT_EQ(VORTestEntries(dir / "real"), std::set<std::string>{"model.xml"});
}

TEST(XMLUtilsFile, NothingToWrite)
{
  TempDir dir("xmlutils");
  const fs::path cwd = fs::current_path();
  // Working in an empty folder makes a stray file visible if the null document were written to the
  // relative name "model.xml". Here null counts as nothing to do, although CreateXMLText reports
  // E_INVALIDARG for it.
  fs::current_path(dir.path());
  EXPECT_EQ(U::CreateXMLFile(SampleDocument(), DUNUnicodeString()), S_OK);
  EXPECT_EQ(U::CreateXMLFile(nullptr, "model.xml"), S_OK);
  fs::current_path(cwd);
  EXPECT_TRUE(VORTestEntries(dir.path()).empty());
}

// Targets that cannot be written (as root, too): the call fails, whatever was
// there is unchanged, and no temporary file is left behind.
struct UnwritableCase
{
  const char* name;
  const char* target;  // below the test folder, which holds "file" and "folder/inside"
  HRESULT expected;
};

std::ostream& operator<<(std::ostream& os, const UnwritableCase& c) { return os << c.name; }

// Failures from the file system keep their errno through DUNFileErrorCode, so a missing folder and
// a file used as a folder can be told apart. A folder as target gives E_FAIL, and a path ending in
// a separator is refused as an argument.
const UnwritableCase kUnwritable[] = {
    {"FolderIsAFile", "file/model.xml", DUNFileErrorCode(ENOTDIR)},
    {"FolderMissing", "missing/model.xml", DUNFileErrorCode(ENOENT)},
    {"TargetIsAFolder", "folder", E_FAIL},
    {"TrailingSeparator", "folder/", E_INVALIDARG},
};

class XMLUtilsFileUnwritable : public ::testing::TestWithParam<UnwritableCase>
{
};

TEST_P(XMLUtilsFileUnwritable, FailsAndChangesNothing)
{
  const UnwritableCase& c = GetParam();
  TempDir dir("xmlutils");
  VORTestWriteFile(dir / "file", "old file");
  fs::create_directory(dir / "folder");
  VORTestWriteFile(dir / "folder" / "inside", "old inside");
  EXPECT_EQ(U::CreateXMLFile(SampleDocument(), PathText(dir.path()) + "/" + c.target), c.expected);
  EXPECT_EQ(VORTestReadFile(dir / "file"), "old file");
  EXPECT_EQ(VORTestReadFile(dir / "folder" / "inside"), "old inside");
  // Listing both folders catches a temporary file left next to the target, whichever folder the
  // target was in.
  EXPECT_EQ(VORTestEntries(dir.path()), (std::set<std::string>{"file", "folder"}));
  EXPECT_EQ(VORTestEntries(dir / "folder"), std::set<std::string>{"inside"});
}

INSTANTIATE_TEST_SUITE_P(Cases, XMLUtilsFileUnwritable, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XMLUtilsFile, UrlIsRefused)
{
  // A URL is refused even when it names a local path; it must not be taken for a relative file
  // name.
  EXPECT_EQ(U::CreateXMLFile(SampleDocument(), "file:///tmp/model.xml"), E_INVALIDARG);
}

// A write that fails halfway (the file-size limit stops it) leaves the old
// file complete.
TEST(XMLUtilsFile, FailingWriteKeepsTheOldFile)
{
  TempDir dir("xmlutils");
  const fs::path target = dir / "model.xml";
  const std::string old = "<old/>\n";
  VORTestWriteFile(target, old);
  // Each child takes at least 28 bytes with its indentation, so 2000 of them come to over 56,000
  // bytes. That is well past the 16,384 byte limit set below, so the write must break off partway.
  DUNIDOMDocument_var doc = SampleDocument(2000);
  ASSERT_GT(CanonicalText(doc).size(), 32768u);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process may raise it again up to the hard limit
  // without special rights.
  small.rlim_cur = 16384;
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with EFBIG instead.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is stored and checked only after the limit and the signal handler are restored, so
  // a failure message is not written under the small limit.
  const HRESULT hr = U::CreateXMLFile(doc, PathText(target));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(hr, DUNFileErrorCode(EFBIG));
  EXPECT_EQ(DUNFileErrorText(hr), "file too large");
  // The old content can survive only if the new text goes to another file first and replaces the
  // target after it has been written in full.
  EXPECT_EQ(VORTestReadFile(target), old);
  EXPECT_EQ(VORTestEntries(dir.path()), std::set<std::string>{"model.xml"});
}
}  // namespace
