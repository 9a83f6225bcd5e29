// The application-data entry: identity fields, number conversion by the
// holder's data type, and its "AppData" element.

#include <gtest/gtest.h>

#include <string>

#include "../common/doubles/VORTestAppDataHolders.h"
#include "../common/doubles/VORTestLimitOwners.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
VORIWflCMMAppData_var NewEntry() { return VORTestCreate<VORIWflCMMAppData>("VORWflCMMAppData"); }

// The getter is passed as a member pointer so that the four wrappers below can share this body.
// Its result code is dropped: an empty field answers S_FALSE and simply comes back as an empty
// string.
std::string Field(VORIWflCMMAppData* entry, HRESULT (VORIWflCMMAppData::*get)(DUNUnicodeString&))
{
  DUNUnicodeString text;
  (entry->*get)(text);
  return text.str();
}
std::string KeyOf(VORIWflCMMAppData* e) { return Field(e, &VORIWflCMMAppData::GetKey); }
std::string SubKeyOf(VORIWflCMMAppData* e) { return Field(e, &VORIWflCMMAppData::GetSubKey); }
std::string IndexOf(VORIWflCMMAppData* e) { return Field(e, &VORIWflCMMAppData::GetIndex); }
std::string ValueOf(VORIWflCMMAppData* e) { return Field(e, &VORIWflCMMAppData::GetValue); }

TEST(AppDataEntry, FieldsAndTheirRefusals)
{
  VORIWflCMMAppData_var entry = NewEntry();
  ASSERT_TRUE(entry);
  DUNUnicodeString text = "stale";
  EXPECT_EQ(S_FALSE, entry->GetKey(text));
  EXPECT_TRUE(text.IsEmpty()) << "a getter copies also the empty text";
  EXPECT_EQ(S_FALSE, entry->GetSubKey(text));
  EXPECT_EQ(S_FALSE, entry->GetIndex(text));
  EXPECT_EQ(S_FALSE, entry->GetValue(text));

  // Key and sub-key refuse an empty text, whereas the index accepts one further down and is
  // cleared by it.
  EXPECT_EQ(E_INVALIDARG, entry->SetKey(""));
  EXPECT_EQ(E_INVALIDARG, entry->SetSubKey(""));
  EXPECT_EQ(S_OK, entry->SetKey("k"));
  EXPECT_EQ(S_OK, entry->SetSubKey("s"));
  EXPECT_EQ(S_OK, entry->SetIndex("[1]"));
  EXPECT_EQ(S_OK, entry->SetIndex(""));
  EXPECT_EQ(S_FALSE, entry->SetValue("v")) << "the old value was empty";
  // S_OK because the value replaced is now "v". The result tells about the old value, not about a
  // change: setting the same "w" again also gives S_OK, and "v" was stored although its call
  // returned S_FALSE.
  EXPECT_EQ(S_OK, entry->SetValue("w"));
  EXPECT_EQ(S_OK, entry->SetValue("w"));
  EXPECT_EQ("k", KeyOf(entry));
  EXPECT_EQ("s", SubKeyOf(entry));
  EXPECT_EQ("", IndexOf(entry));
  EXPECT_EQ("w", ValueOf(entry));
}

TEST(AppDataEntry, ParentIsHeldWeakly)
{
  VORIWflCMMAppData_var entry = NewEntry();
  DUNBaseUnknown_var holder = DUNBaseUnknown_var::Adopt(new DUNObject("Holder"));
  EXPECT_EQ(S_OK, entry->SetParent(holder));
  DUNBaseUnknown_var parent;
  EXPECT_EQ(S_OK, entry->GetParent(parent));
  EXPECT_TRUE(parent == holder.get());
  // Both references have to go. The one fetched by GetParent would otherwise keep the holder
  // alive, and the check would prove nothing about the entry's own link.
  parent = nullptr;
  holder = nullptr;
  // A vanished holder is no error: the call still succeeds, with a null parent.
  EXPECT_EQ(S_OK, entry->GetParent(parent));
  EXPECT_FALSE(parent) << "the holder is gone";
}

// ---- number conversion by the holder ----------------------------------------------

enum class Holder
{
  None,
  Scalar,
  Array,
  ParameterOfScalar,
  ParameterOfArray,
  ParameterWithoutVariable,
  Other
};

// "decimal" is the decimal character in force while "given" is set; "stored" is the text that the
// entry must return afterwards.
struct ConversionCase
{
  const char* name;
  Holder holder;
  VORIWflCMMValue::DataType type;
  const char* decimal;
  const char* given;
  const char* stored;
};

constexpr auto kReal = VORIWflCMMValue::DataTypeReal;
constexpr auto kInteger = VORIWflCMMValue::DataTypeInteger;
constexpr auto kText = VORIWflCMMValue::DataTypeString;

// Conversion swaps the decimal character for a point, and only if the whole text is a number:
// "-2,25" becomes "-2.25", but "1,5 mm" stays. With a point as decimal character "1,5" is no
// number and stays too. A string type switches conversion off, directly or through a parameter's
// variable; a holder without a data type counts as numeric.
const ConversionCase kConversions[] = {
    {"no holder counts as numeric", Holder::None, kText, ",", "1,5", "1.5"},
    {"real scalar", Holder::Scalar, kReal, ",", "1,5", "1.5"},
    {"text scalar keeps its text", Holder::Scalar, kText, ",", "1,5", "1,5"},
    {"integer array", Holder::Array, kInteger, ",", "-2,25", "-2.25"},
    {"text array keeps its text", Holder::Array, kText, ",", "1,5", "1,5"},
    {"parameter of a real scalar", Holder::ParameterOfScalar, kReal, ",", "1,5", "1.5"},
    {"parameter of a text scalar", Holder::ParameterOfScalar, kText, ",", "1,5", "1,5"},
    {"parameter of a text array", Holder::ParameterOfArray, kText, ",", "1,5", "1,5"},
    {"parameter without variable", Holder::ParameterWithoutVariable, kText, ",", "1,5", "1.5"},
    {"another holder counts as numeric", Holder::Other, kText, ",", "1,5", "1.5"},
    {"not a number", Holder::Scalar, kReal, ",", "1,5 mm", "1,5 mm"},
    {"decimal point locale converts nothing", Holder::Scalar, kReal, ".", "1,5", "1,5"},
};

TEST(AppDataEntry, SetValueConvertsNumbersByTheHoldersDataType)
{
  VORTestDataHolderScope holders;
  for (const ConversionCase& c : kConversions)
  {
    SCOPED_TRACE(c.name);
    VORTestDecimalChar decimal(c.decimal);
    // All doubles are built for each case, even those it does not use. They must live until
    // SetValue has run, because the entry holds its parent weakly and would otherwise find no
    // holder.
    auto scalar = VORTestMake<VORTestDataScalar>();
    scalar->dataType = c.type;
    auto array = VORTestMake<VORTestDataArray>();
    array->dataType = c.type;
    auto parameter = VORTestMake<VORTestParameter>("p");
    DUNBaseUnknown_var other = DUNBaseUnknown_var::Adopt(new DUNObject("Other"));
    DUNBaseUnknown_var holder;
    switch (c.holder)
    {
      case Holder::None: break;
      case Holder::Scalar: holder = scalar.get(); break;
      case Holder::Array: holder = array.get(); break;
      case Holder::ParameterOfScalar:
        parameter->variable = VORIWflCMMVariable_var(scalar.get());
        holder = parameter.get();
        break;
      case Holder::ParameterOfArray:
        parameter->variable = VORIWflCMMVariable_var(array.get());
        holder = parameter.get();
        break;
      case Holder::ParameterWithoutVariable: holder = parameter.get(); break;
      case Holder::Other: holder = other; break;
    }
    VORIWflCMMAppData_var entry = NewEntry();
    // The parent has to be set first: the conversion happens inside SetValue and asks the holder
    // at that moment.
    ASSERT_EQ(S_OK, entry->SetParent(holder));
    entry->SetValue(c.given);
    EXPECT_EQ(c.stored, ValueOf(entry));
  }
}

// ---- XML ------------------------------------------------------------------------

class AppDataXml : public ::testing::Test
{
protected:
  // Starts a new document on each call, so successive cases in a loop never share a root element.
  // The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  DUNIDOMElement_var NewElement()
  {
    DUNIDOMElement_var element;
    EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocument(_document));
    EXPECT_EQ(S_OK, _document->CreateElement("AppData", element));
    EXPECT_EQ(S_OK, _document->AppendChild(element));
    return element;
  }
  // Replaces the fixture's document. If no document comes out of the text, the element returned is
  // null.
  DUNIDOMElement_var Parse(const std::string& xml)
  {
    DUNIDOMElement_var element;
    EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(xml, _document));
    if (_document) _document->GetDocumentElement(element);
    return element;
  }
  // Serialises the whole document rather than the element, which is why expected texts carry the
  // XML declaration and a final line break.
  std::string Xml()
  {
    DUNUnicodeString text;
    EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateXMLText(_document, text));
    return text.str();
  }

  VORIWflCMMFactory_var _factory = VORTestLimitFactory::Make();
  DUNIDOMDocument_var _document;
};

struct WriteCase
{
  const char* key;
  const char* subKey;  // null: none set
  const char* index;
  const char* value;
  const char* xml;
};

// The index attribute is written even when empty, and the sub-key follows the key after a dot: "k"
// and "s" give "k.s". A value holding a complete tag goes into a CDATA section, while a lone
// less-than sign is escaped.
const WriteCase kWrites[] = {
    {"k", nullptr, "", "", "<AppData index=\"\" key=\"k\"/>"},
    {"k", "s", "[0,1]", "v", "<AppData index=\"[0,1]\" key=\"k.s\">v</AppData>"},
    {"Formulation", "LowerBound", "", "1.5", "<AppData index=\"\" key=\"Formulation.LowerBound\">1.5</AppData>"},
    {"k", nullptr, "", "<b>x</b>", "<AppData index=\"\" key=\"k\"><![CDATA[<b>x</b>]]></AppData>"},
    {"k", nullptr, "", "a < b", "<AppData index=\"\" key=\"k\">a &lt; b</AppData>"},
};

TEST_F(AppDataXml, WriteGivesIndexKeyAndText)
{
  for (const WriteCase& c : kWrites)
  {
    SCOPED_TRACE(c.xml);
    VORIWflCMMAppData_var entry = NewEntry();
    entry->SetKey(c.key);
    // An entry without a sub-key must skip the call, since SetSubKey refuses an empty text.
    if (c.subKey) entry->SetSubKey(c.subKey);
    entry->SetIndex(c.index);
    entry->SetValue(c.value);
    DUNIDOMElement_var element = NewElement();
    VORIWflCMMParser_var parser = entry;
    ASSERT_EQ(S_OK, parser->Write(_document, element));
    EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.xml + "\n", Xml());
  }
}

struct ReadCase
{
  const char* xml;
  HRESULT result;
  const char* key;
  const char* subKey;  // the entry had the sub-key "old" before
  const char* index;
  const char* value;
};

// The search for the dot skips the first character: ".a.b" gives ".a" and "b", "a.b.c" gives "a"
// and "b.c", and "." has no later dot and stays whole. Without a split the old sub-key remains,
// but "a." empties it, which the setter would refuse. A missing index is read as empty. A missing
// or empty key fails and changes no field.
const ReadCase kReads[] = {
    {"<AppData index=\"[2]\" key=\"a.b\">v</AppData>", S_OK, "a", "b", "[2]", "v"},
    {"<AppData key=\".a.b\"/>", S_OK, ".a", "b", "", ""},
    {"<AppData key=\"a.b.c\"/>", S_OK, "a", "b.c", "", ""},
    {"<AppData key=\"whole\">x</AppData>", S_OK, "whole", "old", "", "x"},
    {"<AppData key=\".\"/>", S_OK, ".", "old", "", ""},
    {"<AppData key=\"a.\"/>", S_OK, "a", "", "", ""},
    {"<AppData key=\"\xC3\xA4.x\"/>", S_OK, "\xC3\xA4", "x", "", ""},
    {"<AppData key=\"k\"><![CDATA[<b>]]></AppData>", S_OK, "k", "old", "", "<b>"},
    {"<AppData index=\"[1]\" key=\"\">v</AppData>", E_FAIL, "keep", "old", "keep", "keep"},
    {"<AppData index=\"[1]\">v</AppData>", E_FAIL, "keep", "old", "keep", "keep"},
};

TEST_F(AppDataXml, ReadSplitsTheKeyAtTheFirstDotAfterItsFirstCharacter)
{
  for (const ReadCase& c : kReads)
  {
    SCOPED_TRACE(c.xml);
    VORIWflCMMAppData_var entry = NewEntry();
    // Every field is filled beforehand, so the checks can tell a field that was cleared from one
    // that was left alone.
    entry->SetKey("keep");
    entry->SetSubKey("old");
    entry->SetIndex("keep");
    entry->SetValue("keep");
    VORIWflCMMParser_var parser = entry;
    ASSERT_EQ(c.result, parser->Read(_factory, Parse(c.xml)));
    EXPECT_EQ(c.key, KeyOf(entry));
    EXPECT_EQ(c.subKey, SubKeyOf(entry));
    EXPECT_EQ(c.index, IndexOf(entry));
    EXPECT_EQ(c.value, ValueOf(entry));
  }
}

TEST_F(AppDataXml, NullArgumentsAreRefused)
{
  VORIWflCMMAppData_var entry = NewEntry();
  VORIWflCMMParser_var parser = entry;
  // This element has no key, and reading it with valid arguments would give E_FAIL. Getting
  // E_INVALIDARG for the null factory shows that the arguments are checked before the content.
  DUNIDOMElement_var element = NewElement();
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, element));
  EXPECT_EQ(E_INVALIDARG, parser->Write(_document, none));
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, element));
  EXPECT_EQ(E_INVALIDARG, parser->Read(_factory, nullptr));
}

TEST_F(AppDataXml, WriteThenReadKeepsTheEntry)
{
  // The second value contains the end mark of a CDATA section, so it cannot be put into a single
  // section as it stands. The fourth has characters of two and three UTF-8 bytes.
  const char* const values[] = {"x", "<a]]>b", "a & b", "\xC3\xA4\xE2\x82\xAC", "1.5"};
  for (const char* value : values)
  {
    SCOPED_TRACE(value);
    VORIWflCMMAppData_var entry = NewEntry();
    entry->SetKey("k");
    // Written as "k.s.t" and split at the first dot, this gives back "k" and "s.t". The dot may
    // stand in the sub-key because the key itself has none.
    entry->SetSubKey("s.t");
    entry->SetIndex("[3,4]");
    entry->SetValue(value);
    DUNIDOMElement_var element = NewElement();
    VORIWflCMMParser_var(entry)->Write(_document, element);
    // The text must be taken before Parse is called, which replaces the document that the entry
    // was written into.
    const std::string xml = Xml();
    VORIWflCMMAppData_var again = NewEntry();
    ASSERT_EQ(S_OK, VORIWflCMMParser_var(again)->Read(_factory, Parse(xml)));
    EXPECT_EQ("k", KeyOf(again));
    EXPECT_EQ("s.t", SubKeyOf(again));
    EXPECT_EQ("[3,4]", IndexOf(again));
    EXPECT_EQ(value, ValueOf(again));
  }
}
}  // namespace
