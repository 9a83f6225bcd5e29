// The label: its text from the message catalogue or its default, and its
// element (attributes only when set, a character-data section for markup).

#include <gtest/gtest.h>

#include <string>

#include "DUNCatalog.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMParser.h"
#include "test_extension_config_doubles.h"

namespace
{
// Makes a label through the host factory and fills the three fields its text depends on. If
// creation fails it records that and returns a null handle, so callers assert on the result before
// using it.
VORIWflCMMIString_var NewLabel(const char* text, const char* file, const char* key)
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, VORTestHostFactory()->CreateIString(object));
  VORIWflCMMIString_var label = object;
  // A fatal assertion can't be used in a function that returns a value, hence the plain check.
  if (!label) return label;
  label->SetDefaultText(text);
  label->SetNlsFile(file);
  label->SetNlsID(key);
  return label;
}

// A label's three fields with the result code and text that GetText should give.
struct TextRow
{
  const char* name;
  const char* defaultText;
  const char* file;
  const char* key;
  HRESULT expected;
  const char* text;
};

// GoogleTest finds this overload through the namespace of the row type and prints the name in
// place of the raw bytes of the struct.
void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

class LabelText : public testing::TestWithParam<TextRow>
{
protected:
  // The catalogue is registered for each test and removed again, so no other test finds the
  // message by accident.
  void SetUp() override { DUNMsgCatalog::SetMessage("VORTestLabels", "Greeting", "Hello"); }
  void TearDown() override { DUNMsgCatalog::RemoveCatalog("VORTestLabels"); }
};

// The message wins only when both catalogue and key lead to one; every other row falls back to the
// default text. S_FALSE means that the resulting text is empty, so a message without a default
// still gives S_OK.
const TextRow kTextRows[] = {
    {"default only", "Plain", "", "", S_OK, "Plain"},
    {"catalogue message", "Plain", "VORTestLabels", "Greeting", S_OK, "Hello"},
    {"no such key", "Plain", "VORTestLabels", "Missing", S_OK, "Plain"},
    {"no such catalogue", "Plain", "VORTestNoLabels", "Greeting", S_OK, "Plain"},
    {"key without catalogue", "Plain", "", "Greeting", S_OK, "Plain"},
    {"catalogue name a path", "Plain", "../VORTestLabels", "Greeting", S_OK, "Plain"},
    {"message without default", "", "VORTestLabels", "Greeting", S_OK, "Hello"},
    {"all empty", "", "", "", S_FALSE, ""},
};

TEST_P(LabelText, ByCatalogueNameOrDefault)
{
  const TextRow& row = GetParam();
  VORIWflCMMIString_var label = NewLabel(row.defaultText, row.file, row.key);
  ASSERT_TRUE(label);
  // The last row must overwrite this with an empty text even though its code is S_FALSE.
  DUNUnicodeString text = "stale";
  EXPECT_EQ(row.expected, label->GetText(text));
  EXPECT_EQ(row.text, text.str());

  // The two-list form gives the same for lists of one length, whatever they hold.
  DUNListValDUNUnicodeString names, values;
  text = "stale";
  EXPECT_EQ(row.expected, label->GetText(names, values, text));
  EXPECT_EQ(row.text, text.str());
  names.Append("n");
  values.Append("v");
  EXPECT_EQ(row.expected, label->GetText(names, values, text));
  // Now there are two names for one value, and the call is refused before any text is looked up.
  names.Append("m");
  EXPECT_EQ(E_INVALIDARG, label->GetText(names, values, text));
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelText, testing::ValuesIn(kTextRows));

TEST(Label, FieldsAndTheReservedSlot)
{
  VORIWflCMMIString_var label = NewLabel("", "", "");
  ASSERT_TRUE(label);
  DUNUnicodeString text;
  // A field that was never set gives S_FALSE, and S_OK once it has a text.
  EXPECT_EQ(S_FALSE, label->GetExtensionName(text));
  EXPECT_EQ(S_OK, label->SetExtensionName("ext"));
  EXPECT_EQ(S_OK, label->GetExtensionName(text));
  EXPECT_EQ("ext", text.str());
  EXPECT_EQ(S_OK, label->SetExtensionVersion("1.0"));
  EXPECT_EQ(S_OK, label->GetExtensionVersion(text));
  EXPECT_EQ("1.0", text.str());
  EXPECT_EQ(E_NOTIMPL, label->Reserved());

  DUNBaseUnknown_var parent;
  // Unlike the text fields, a missing parent still gives S_OK with a null handle.
  EXPECT_EQ(S_OK, label->GetParent(parent));
  EXPECT_FALSE(parent);
  VORTestEventCounter_var owner = VORTestMake<VORTestEventCounter>();
  DUNBaseUnknown_var ownerObject = owner.get();
  EXPECT_EQ(S_OK, label->SetParent(ownerObject));
  EXPECT_EQ(S_OK, label->GetParent(parent));
  EXPECT_EQ(owner->GetImpl(0), parent->GetImpl(0));
  // All three handles refer to the owner and must be let go before it can disappear. A single one
  // left would keep it alive and hide whether the label holds it too.
  owner = nullptr;
  ownerObject = nullptr;
  parent = nullptr;
  EXPECT_EQ(S_OK, label->GetParent(parent));
  EXPECT_FALSE(parent) << "the link is weak";
}

// A label's fields with the element they are written as. The same fields are expected again after
// reading that element.
struct XmlRow
{
  const char* name;
  const char* defaultText;
  const char* file;
  const char* key;
  const char* written;
};

void PrintTo(const XmlRow& row, std::ostream* os) { *os << row.name; }

class LabelXml : public testing::TestWithParam<XmlRow>
{
};

// A character-data section is used for markup and for blanks at either end of the text. Such a
// section can't contain "]]>", so "<a>]]>b" is split into "<a>]]" and ">b", which join again on
// reading. A catalogue name that is a path is kept as it stands here, although GetText finds no
// message through it.
const XmlRow kXmlRows[] = {
    {"text only", "Name", "", "", "<DisplayName>Name</DisplayName>"},
    {"catalogue and key", "Name", "Cat", "Key", R"(<DisplayName nlsFile="Cat" nlsID="Key">Name</DisplayName>)"},
    {"markup", "<b>x</b>", "", "", "<DisplayName><![CDATA[<b>x</b>]]></DisplayName>"},
    {"markup with a section end", "<a>]]>b", "", "",
     "<DisplayName><![CDATA[<a>]]>]]<![CDATA[>b]]></DisplayName>"},
    {"blanks at its ends", "  Name ", "", "", "<DisplayName><![CDATA[  Name ]]></DisplayName>"},
    {"nothing", "", "", "", "<DisplayName/>"},
    {"catalogue name a path", "", "../x", "k", R"(<DisplayName nlsFile="../x" nlsID="k"/>)"},
};

TEST_P(LabelXml, WritesAndReadsBack)
{
  const XmlRow& row = GetParam();
  VORIWflCMMIString_var label = NewLabel(row.defaultText, row.file, row.key);
  ASSERT_TRUE(label);
  // These two fields have values, yet the expected elements have no trace of them.
  label->SetExtensionName("never written");
  label->SetExtensionVersion("never written");
  const std::string written = VORTestWritten(label, "DisplayName");
  // The expected text goes through the same normal form as the written one, so only the content is
  // compared.
  EXPECT_EQ(VORTestCanonicalText(row.written), written);

  // Starts with empty fields, so whatever is found in it afterwards came from the element.
  VORIWflCMMIString_var back = NewLabel("", "", "");
  VORTestParsed xml(written);
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(back)->Read(VORTestHostFactory(), xml.root));
  DUNUnicodeString text;
  back->GetDefaultText(text);
  EXPECT_EQ(row.defaultText, text.str());
  back->GetNlsFile(text);
  EXPECT_EQ(row.file, text.str());
  back->GetNlsID(text);
  EXPECT_EQ(row.key, text.str());
  // Writing what was read gives the same element, so repeated saving does not change it.
  EXPECT_EQ(written, VORTestWritten(back, "DisplayName"));
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelXml, testing::ValuesIn(kXmlRows));

TEST(Label, NullArgumentsAreRefused)
{
  VORIWflCMMParser_var parser = NewLabel("", "", "");
  // A valid element, so that in each call below just one argument is null.
  VORTestParsed xml("<L/>");
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, xml.root));
  EXPECT_EQ(E_INVALIDARG, parser->Read(VORTestHostFactory(), nullptr));
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Write(xml.document, none));
}
}  // namespace
