// The members of an extension descriptor: streams, stream references,
// attributes, implementations and interfaces, read from and written to their
// elements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMExtensionStreamReference.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

// Being in an unnamed namespace, this helper may share its name with helpers of other test files
// in the same program.
template <class I>
DUNVar<I> Make(HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&))
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, (Factory().get()->*create)(object));
  return DUNVar<I>(object);
}

// The document goes back to the caller, which keeps it alive beside the element and needs it again
// for writing. Text that does not parse is reported and gives an empty root.
DUNIDOMElement_var Root(const std::string& xml, DUNIDOMDocument_var& document)
{
  EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(xml.c_str()), document));
  DUNIDOMElement_var root;
  if (document) document->GetDocumentElement(root);
  return root;
}

// The document is local and released on return, so a member has to keep for itself whatever the
// tests ask of it later.
HRESULT ReadFrom(DUNBaseUnknown* member, const std::string& xml)
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = Root(xml, document);
  VORIWflCMMParser_var parser = member;
  return parser->Read(Factory(), root);
}

// The member written into a fresh element `tag`, as canonical text of the
// element alone.
std::string Written(DUNBaseUnknown* member, const char* tag, HRESULT expected = S_OK)
{
  DUNIDOMDocument_var document;
  // Members fill an element that exists already, so the caller chooses the tag and the member
  // supplies only attributes and children.
  DUNIDOMElement_var root = Root(std::string("<") + tag + "/>", document);
  VORIWflCMMParser_var parser = member;
  EXPECT_EQ(expected, parser->Write(document, root));
  DUNUnicodeString text;
  VORWflCMMXMLUtils::CreateXMLText(document, text);
  std::string s = text.str();
  // The text is that of the whole document, so the XML declaration is cut off after its "?>", and
  // then the line ends around the element.
  const size_t declaration = s.find("?>");
  if (declaration != std::string::npos) s = s.substr(declaration + 2);
  while (!s.empty() && (s.front() == '\n')) s.erase(0, 1);
  while (!s.empty() && (s.back() == '\n')) s.pop_back();
  return s;
}

// The getter's result is dropped. One that sets nothing shows up as an empty text.
std::string Text(HRESULT (VORIWflCMMExtensionStream::*get)(DUNUnicodeString&), VORIWflCMMExtensionStream* stream)
{
  DUNUnicodeString text;
  (stream->*get)(text);
  return text.str();
}

// The text without line ends and indentation.
std::string Flat(const std::string& text)
{
  // Drops each line end together with the spaces right after it and keeps all other spaces, so an
  // indented child closes up to its parent while "in side" stays whole. It would also alter a
  // value that itself contains a line end.
  std::string flat;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] != '\n') flat += text[i];
    else
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return flat;
}

std::vector<std::string> Texts(const DUNListValDUNUnicodeString& list)
{
  std::vector<std::string> out;
  for (const DUNUnicodeString& s : list) out.push_back(s.str());
  return out;
}
}  // namespace

TEST(ExtensionStream, FileNamesDefaultToTheNameAndAreWrittenExplicitly)
{
  auto stream = Make<VORIWflCMMExtensionStream>(&VORIWflCMMFactory::CreateExtensionStream);
  ASSERT_TRUE(stream);
  // Only a name and a kind are given, so both file names must be derived from the name.
  EXPECT_EQ(S_OK, ReadFrom(stream, R"(<Stream name="icon.png" streamKind="icon16"/>)"));
  EXPECT_EQ("icon.png", Text(&VORIWflCMMExtensionStream::GetSourceFilename, stream));
  EXPECT_EQ("icon.png", Text(&VORIWflCMMExtensionStream::GetTargetFilename, stream));
  DUNUnicodeString locale;
  EXPECT_EQ(S_FALSE, stream->GetLocale(locale));
  // Preset to 1, so that the 0 has to come from the call. A missing attribute reads as false and
  // still counts as S_OK, unlike the missing locale.
  boolean shared = 1;
  EXPECT_EQ(S_OK, stream->IsSharedLoader(shared));
  EXPECT_EQ(0, shared);
  // Defaults are spelled out when written, whereas the locale and platform that were absent stay
  // absent. Attributes come out in alphabetical order.
  EXPECT_EQ(R"(<Stream name="icon.png" sharedLoader="false" sourceFilename="icon.png" streamKind="icon16" )"
            R"(targetFilename="icon.png"/>)",
            Written(stream, "Stream"));

  auto full = Make<VORIWflCMMExtensionStream>(&VORIWflCMMFactory::CreateExtensionStream);
  // Each attribute is set and they are listed in alphabetical order, so the written text can be
  // compared with the input as it is.
  const std::string all = R"(<Stream locale="de" name="lib" platform="win_b64" sharedLoader="true" )"
                          R"(sourceFilename="a.so" streamKind="library" targetFilename="b.so"/>)";
  EXPECT_EQ(S_OK, ReadFrom(full, all));
  EXPECT_EQ("b.so", Text(&VORIWflCMMExtensionStream::GetTargetFilename, full));
  EXPECT_EQ(all, Written(full, "Stream"));
}

TEST(ExtensionStreamReference, WritesWhatItRead)
{
  auto reference = Make<VORIWflCMMExtensionStreamReference>(&VORIWflCMMFactory::CreateExtensionStreamReference);
  ASSERT_TRUE(reference);
  EXPECT_EQ(S_OK, ReadFrom(reference, R"(<StreamRef refStreamName="lib"/>)"));
  DUNUnicodeString extension;
  EXPECT_EQ(S_FALSE, reference->GetRefExtensionName(extension)) << "a stream of its own extension";
  EXPECT_EQ(R"(<StreamRef refStreamName="lib"/>)", Written(reference, "StreamRef"));
  // The same object is read a second time, and the new stream name must replace the old one.
  EXPECT_EQ(S_OK, ReadFrom(reference, R"(<StreamRef refExtensionName="x.y" refStreamName="s"/>)"));
  EXPECT_EQ(R"(<StreamRef refExtensionName="x.y" refStreamName="s"/>)", Written(reference, "StreamRef"));
}

TEST(ExtensionAttribute, ValuesAtAnyDepthMarkupAsCDataEmptyOnesLeftOut)
{
  auto attribute = Make<VORIWflCMMExtensionAttribute>(&VORIWflCMMFactory::CreateExtensionAttribute);
  ASSERT_TRUE(attribute);
  // Covers a direct value, one nested in a group, an empty one and one holding markup.
  EXPECT_EQ(S_OK, ReadFrom(attribute, R"(<Attribute name="Category"><Value>a</Value><Group><Value>b</Value></Group>)"
                                      R"(<Value/><Value><![CDATA[<x>]]></Value></Attribute>)"));
  DUNListValDUNUnicodeString values;
  EXPECT_EQ(S_OK, attribute->GetValues(values));
  // Reading keeps document order and flattens the group, and the empty value counts as a value
  // here.
  EXPECT_EQ((std::vector<std::string>{"a", "b", "", "<x>"}), Texts(values));
  // Writing is not an exact mirror: the group is gone, the empty value is left out, and only the
  // text with markup gets a section. Reading this back would give three values, not four.
  EXPECT_EQ(R"(<Attribute name="Category"><Value>a</Value><Value>b</Value><Value><![CDATA[<x>]]></Value></Attribute>)",
            Flat(Written(attribute, "Attribute")));
}

// Plain text is cleaned when written and trimmed when read: texts it would
// change are written as character data, so that a saved descriptor reads
// back the same.
TEST(ExtensionMembers, TextsThatPlainTextWouldChangeReadBackTheSame)
{
  struct Case
  {
    const char* text;
    // Whether the text has to be written as a CDATA section to survive.
    bool section;
  };
  // A single space inside a text is harmless. Markup, white space at either end and the dash
  // outside ASCII are what plain text would not preserve.
  const Case cases[] = {{"plain", false}, {"in side", false}, {"<x>", true},   {"trailing ", true},
                        {" leading", true}, {"\ttab", true},    {"line\n", true}, {"en \xE2\x80\x93 dash", true}};
  for (const Case& c : cases)
  {
    // The input is always a section, so the member starts from the exact text and only its own
    // writing is being tested.
    const std::string section = std::string("<![CDATA[") + c.text + "]]>";
    auto attribute = Make<VORIWflCMMExtensionAttribute>(&VORIWflCMMFactory::CreateExtensionAttribute);
    ASSERT_EQ(S_OK, ReadFrom(attribute, "<Attribute><Value>" + section + "</Value></Attribute>")) << c.text;
    const std::string written = Written(attribute, "Attribute");
    // Checked both ways: a section where it is needed and none where plain text will do.
    EXPECT_EQ(c.section, written.find("CDATA") != std::string::npos) << c.text;
    auto again = Make<VORIWflCMMExtensionAttribute>(&VORIWflCMMFactory::CreateExtensionAttribute);
    ASSERT_EQ(S_OK, ReadFrom(again, written)) << c.text;
    DUNListValDUNUnicodeString values;
    again->GetValues(values);
    // The text must return byte for byte. For "trailing " that includes its last space.
    EXPECT_EQ((std::vector<std::string>{c.text}), Texts(values)) << written;

    auto implementation = Make<VORIWflCMMExtensionImplementation>(&VORIWflCMMFactory::CreateExtensionImplementation);
    // The same round trip for a class name, since it is kept as element text by a different
    // member.
    ASSERT_EQ(S_OK, ReadFrom(implementation, "<Implementation language=\"cpp\"><LateType>" + section +
                                                 "</LateType></Implementation>"))
        << c.text;
    const std::string implementationText = Written(implementation, "Implementation");
    auto back = Make<VORIWflCMMExtensionImplementation>(&VORIWflCMMFactory::CreateExtensionImplementation);
    ASSERT_EQ(S_OK, ReadFrom(back, implementationText)) << c.text;
    DUNUnicodeString className;
    back->GetClassName(className);
    EXPECT_EQ(c.text, className.str()) << implementationText;
  }
}

TEST(ExtensionImplementation, ClassNameLateTypeFirstAtAnyDepth)
{
  struct Case
  {
    const char* xml;
    const char* className;
  };
  // In the first case Class comes first in the document and LateType still wins, so the choice
  // goes by tag and not by position. The third finds its tag below another element, and the last
  // has neither and yields an empty name.
  const Case cases[] = {
      {R"(<Implementation language="cpp"><Class>J</Class><LateType>L</LateType></Implementation>)", "L"},
      {R"(<Implementation language="java"><Class>J</Class></Implementation>)", "J"},
      {R"(<Implementation><Deep><LateType>Nested</LateType></Deep></Implementation>)", "Nested"},
      {R"(<Implementation name="ignored" language="cpp"/>)", ""},
  };
  for (const Case& c : cases)
  {
    auto implementation = Make<VORIWflCMMExtensionImplementation>(&VORIWflCMMFactory::CreateExtensionImplementation);
    ASSERT_TRUE(implementation);
    EXPECT_EQ(S_OK, ReadFrom(implementation, c.xml)) << c.xml;
    DUNUnicodeString className, name;
    implementation->GetClassName(className);
    EXPECT_EQ(c.className, className.str()) << c.xml;
    // Holds even for the last case, whose element does carry a name attribute.
    EXPECT_EQ(S_FALSE, implementation->GetName(name)) << "the name is never read";
  }
}

TEST(ExtensionImplementation, EveryLanguageWritesAndReadsBack)
{
  struct Case
  {
    const char* language;
    const char* tag;
  };
  // "Class" is java's form; every other language, "web" included, a late type.
  const Case cases[] = {{"cpp", "LateType"}, {"java", "Class"}, {"web", "LateType"}, {"python", "LateType"}};
  for (const Case& c : cases)
  {
    // For java this places K in a Class element, for the others in LateType, each with one stream
    // reference beside it.
    const std::string xml = std::string(R"(<Implementation language=")") + c.language +
                            R"(" locale="en" platform="win_b64"><)" + c.tag + ">K</" + c.tag +
                            R"(><StreamRefs><StreamRef refStreamName="s"/></StreamRefs></Implementation>)";
    auto implementation = Make<VORIWflCMMExtensionImplementation>(&VORIWflCMMFactory::CreateExtensionImplementation);
    ASSERT_EQ(S_OK, ReadFrom(implementation, xml)) << c.language;
    const std::string written = Flat(Written(implementation, "Implementation"));
    // The tag is chosen again when writing, so it must fit the language that was read.
    EXPECT_NE(std::string::npos, written.find(std::string("<") + c.tag + ">K</" + c.tag + ">")) << written;
    auto again = Make<VORIWflCMMExtensionImplementation>(&VORIWflCMMFactory::CreateExtensionImplementation);
    ASSERT_EQ(S_OK, ReadFrom(again, written));
    // Writing what was just read back has to give the same text, so saving repeatedly does not let
    // a descriptor drift.
    EXPECT_EQ(written, Flat(Written(again, "Implementation")));
    DUNListValVORIWflCMMExtensionStreamReference references;
    EXPECT_EQ(S_OK, again->GetStreamReferences(references));
    // The reference has passed through one write and one read by now.
    EXPECT_EQ(1, references.Size());
  }
}

TEST(ExtensionInterface, ImplementationsAtAnyDepthBelowTheirContainer)
{
  auto face = Make<VORIWflCMMExtensionInterface>(&VORIWflCMMFactory::CreateExtensionInterface);
  ASSERT_TRUE(face);
  EXPECT_EQ(S_OK, ReadFrom(face, R"(<Interface interfaceKind="Handler"/>)"));
  DUNListValVORIWflCMMExtensionImplementation implementations;
  // No implementations is S_FALSE, and the write below must not add an empty container for them.
  EXPECT_EQ(S_FALSE, face->GetImplementations(implementations));
  EXPECT_EQ(R"(<Interface interfaceKind="Handler"/>)", Written(face, "Interface"));

  // One implementation sits directly in the container and one inside a group. The object is the
  // one used above, so this read also has to replace its empty state.
  EXPECT_EQ(S_OK, ReadFrom(face, R"(<Interface interfaceKind="Handler"><Implementations>)"
                                 R"(<Implementation language="cpp"><LateType>A</LateType></Implementation>)"
                                 R"(<Group><Implementation language="java"><Class>B</Class></Implementation></Group>)"
                                 R"(</Implementations></Interface>)"));
  EXPECT_EQ(S_OK, face->GetImplementations(implementations));
  // Ends the test on a wrong count, before the list is indexed.
  ASSERT_EQ(2, implementations.Size());
  DUNUnicodeString className;
  // These lists count from 1, so index 2 is the last of two and here the one from the group.
  implementations[2]->GetClassName(className);
  EXPECT_EQ("B", className.str());

  auto again = Make<VORIWflCMMExtensionInterface>(&VORIWflCMMFactory::CreateExtensionInterface);
  const std::string written = Flat(Written(face, "Interface"));
  ASSERT_EQ(S_OK, ReadFrom(again, written));
  // Compares the first and second writing, not the original input, whose group need not come back.
  EXPECT_EQ(written, Flat(Written(again, "Interface")));
}

TEST(ExtensionMembers, NullArgumentsAreRefused)
{
  // All five kinds are reached through the one parser interface, so a new member is covered by
  // adding it here.
  const std::vector<DUNBaseUnknown_var> members = {
      DUNBaseUnknown_var(Make<VORIWflCMMExtensionStream>(&VORIWflCMMFactory::CreateExtensionStream)),
      DUNBaseUnknown_var(Make<VORIWflCMMExtensionStreamReference>(&VORIWflCMMFactory::CreateExtensionStreamReference)),
      DUNBaseUnknown_var(Make<VORIWflCMMExtensionAttribute>(&VORIWflCMMFactory::CreateExtensionAttribute)),
      DUNBaseUnknown_var(Make<VORIWflCMMExtensionImplementation>(&VORIWflCMMFactory::CreateExtensionImplementation)),
      DUNBaseUnknown_var(Make<VORIWflCMMExtensionInterface>(&VORIWflCMMFactory::CreateExtensionInterface)),
  };
  DUNIDOMDocument_var document;
  // The tag does not matter, because each call must be refused before the element is used.
  DUNIDOMElement_var root = Root("<x/>", document);
  // Never assigned, so it stands for a null element.
  DUNIDOMElement_var none;
  for (const DUNBaseUnknown_var& member : members)
  {
    VORIWflCMMParser_var parser = member;
    ASSERT_TRUE(parser);
    // Each call has exactly one null among otherwise good arguments, so a refusal can be put down
    // to that one.
    EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, root));
    EXPECT_EQ(E_INVALIDARG, parser->Read(Factory(), nullptr));
    EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, root));
    EXPECT_EQ(E_INVALIDARG, parser->Write(document, none));
  }
}
