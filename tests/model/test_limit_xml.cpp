// The limit in XML: reading, writing and the decimal character.

#include <gtest/gtest.h>

#include <string>

#include "../common/doubles/VORTestLimitOwners.h"
#include "DUNLocale.h"
#include "DUNMetaClass.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMLimit.h"
#include "VORWflCMMLimitChangeEvent.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
using DataType = VORIWflCMMValue::DataType;
using LimitType = VORIWflCMMLimit::LimitType;
constexpr LimitType kChoice = VORIWflCMMLimit::LimitChoice;
constexpr LimitType kRange = VORIWflCMMLimit::LimitRange;
constexpr DataType kText = VORIWflCMMValue::DataTypeString;
constexpr DataType kInt = VORIWflCMMValue::DataTypeInteger;
constexpr DataType kReal = VORIWflCMMValue::DataTypeReal;
// Also fills the owner type column where the owner is None or Other, since Own ignores the type
// for those. With a Scalar owner it is a case of its own: an owner whose type is unknown.
constexpr DataType kNone = VORIWflCMMValue::DataTypeUnknown;  // not prepared

// Who owns the limit while it reads or writes.
enum class Owner
{
  // Own returns before SetParent, so the limit stays without a parent.
  None,
  Scalar,
  Array,
  Other
};

class LimitXmlTest : public ::testing::Test
{
protected:
  // The decimal character is a setting outside the fixture object. A test that switches it to ","
  // changes it for whatever runs later in the same program, hence the reset in TearDown.
  void SetUp() override { DUNSysSetLocalDecimalChar("."); }
  void TearDown() override { DUNSysSetLocalDecimalChar(nullptr); }

  VORIWflCMMLimit_var NewLimit()
  {
    VORIWflCMMLimit_var limit;
    EXPECT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMLimit", IID_VORIWflCMMLimit, limit.OutPtr()));
    return limit;
  }

  // Gives the limit an owner of that kind and data type (kept by the fixture).
  void Own(VORIWflCMMLimit* limit, Owner owner, DataType type)
  {
    // Each call replaces the owner held in _owner, so the fixture keeps only the latest one alive.
    switch (owner)
    {
      case Owner::None:
        return;
      case Owner::Scalar:
        _owner = VORTestLimitScalarOwner::Make(type);
        break;
      case Owner::Array:
        _owner = VORTestLimitArrayOwner::Make(type);
        break;
      case Owner::Other:
        _owner = VORTestLimitOtherOwner::Make();
        break;
    }
    // A failed ASSERT in this helper leaves only Own, and the calling test goes on.
    ASSERT_EQ(S_OK, limit->SetParent(_owner));
  }

  // The document element of the text.
  DUNIDOMElement_var Parse(const char* xml)
  {
    DUNIDOMElement_var element;
    // The new document replaces the one in _document. An element that a test still needs from an
    // earlier Parse or NewElement call should be used before this one.
    EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(xml, _document));
    if (_document) _document->GetDocumentElement(element);
    EXPECT_TRUE(element);
    return element;
  }

  // A new "Limit" element as the root of a new document.
  DUNIDOMElement_var NewElement()
  {
    DUNIDOMElement_var element;
    // Write hands _document to the parser, so call NewElement before Write and pass the element it
    // returned last. Otherwise element and document would not belong together.
    EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocument(_document));
    EXPECT_EQ(S_OK, _document->CreateElement("Limit", element));
    EXPECT_EQ(S_OK, _document->AppendChild(element));
    return element;
  }

  HRESULT Read(VORIWflCMMLimit* limit, DUNIDOMElement* element)
  {
    // The assignment asks the limit for its parser interface; reading and writing go through that
    // and not through VORIWflCMMLimit.
    VORIWflCMMParser_var parser = limit;
    EXPECT_TRUE(parser);
    return parser->Read(_factory, element);
  }

  HRESULT Write(VORIWflCMMLimit* limit, DUNIDOMElement_var& element)
  {
    VORIWflCMMParser_var parser = limit;
    EXPECT_TRUE(parser);
    return parser->Write(_document, element);
  }

  VORIWflCMMFactory_var _factory = VORTestLimitFactory::Make();
  DUNIDOMDocument_var _document;
  DUNBaseUnknown_var _owner;
};

// Returns a std::string so that EXPECT_EQ against a const char* compares the characters and not
// the pointers.
std::string TextOf(VORIWflCMMLimit* limit)
{
  DUNUnicodeString text;
  limit->GetLimitString(text);
  return text.str();
}

// ---- reading ---------------------------------------------------------------------

struct ReadCase
{
  const char* locale;
  // Owner and ownerType together decide whether the text is treated as numbers: only Scalar and
  // Array owners of type real or integer do that here.
  Owner owner;
  DataType ownerType;
  const char* xml;
  LimitType type;
  // The expected text as GetLimitString gives it after the read, which may differ from the XML in
  // its decimal character.
  const char* text;
};

// A missing or unknown type attribute gives a choice, and upper case "RANGE" still counts as a
// range. With "," as the decimal character and a real owner, "2.5" is one number and becomes
// "2,5", while "2.5\n3,5" holds two, so both stay in the internal form as "2.5\n3.5". A range
// always has words around its numbers, so "LB 2,5 Y" becomes "LB 2.5 Y". With "." as the decimal
// character, "2,5" is left alone.
const ReadCase kReads[] = {
    {".", Owner::None, kNone, "<Limit type=\"range\">LB 1 Y UB 2 N</Limit>", kRange, "LB 1 Y UB 2 N"},
    {".", Owner::None, kNone, "<Limit type=\"RANGE\">LB 1 Y</Limit>", kRange, "LB 1 Y"},
    {".", Owner::None, kNone, "<Limit type=\"choice\">a\nb</Limit>", kChoice, "a\nb"},
    {".", Owner::None, kNone, "<Limit>a</Limit>", kChoice, "a"},
    {".", Owner::None, kNone, "<Limit type=\"bogus\">a</Limit>", kChoice, "a"},
    {".", Owner::None, kNone, "<Limit type=\"range\"/>", kRange, ""},
    {".", Owner::None, kNone, "<Limit>\n  a\nb  \n</Limit>", kChoice, "  a\nb  "},  // line feeds go after blanks
    {".", Owner::None, kNone, "<Limit><![CDATA[<a>\n<b>]]></Limit>", kChoice, "<a>\n<b>"},
    {".", Owner::Scalar, kReal, "<Limit>2,5</Limit>", kChoice, "2,5"},
    // Numeric owners: numbers to the internal form token by token, and a
    // text that is one number to the user's form.
    {",", Owner::Scalar, kReal, "<Limit>2.5</Limit>", kChoice, "2,5"},
    {",", Owner::Scalar, kReal, "<Limit>2,5</Limit>", kChoice, "2,5"},
    {",", Owner::Scalar, kReal, "<Limit>2.5\n3,5</Limit>", kChoice, "2.5\n3.5"},
    {",", Owner::Scalar, kReal, "<Limit type=\"range\">LB 2,5 Y\tUB 3.5 N</Limit>", kRange, "LB 2.5 Y\tUB 3.5 N"},
    {",", Owner::Scalar, kInt, "<Limit>7</Limit>", kChoice, "7"},
    {",", Owner::Array, kReal, "<Limit>2.5</Limit>", kChoice, "2,5"},
    {",", Owner::Array, kInt, "<Limit type=\"range\">LB 1,5 Y</Limit>", kRange, "LB 1.5 Y"},
    // Other owners keep the text as it is.
    {",", Owner::Scalar, kText, "<Limit>2.5\n3,5</Limit>", kChoice, "2.5\n3,5"},
    {",", Owner::Scalar, kNone, "<Limit>2.5</Limit>", kChoice, "2.5"},
    {",", Owner::Other, kNone, "<Limit>2.5\n3,5</Limit>", kChoice, "2.5\n3,5"},
    {",", Owner::None, kNone, "<Limit>2.5\n3,5</Limit>", kChoice, "2.5\n3,5"},
};

TEST_F(LimitXmlTest, ReadTakesTypeAndText)
{
  for (const ReadCase& c : kReads)
  {
    SCOPED_TRACE(std::string(c.xml) + " in locale " + c.locale);
    // Set before the limit is read, because the conversion depends on it. Each case sets its own,
    // so none inherits the character of the case before.
    DUNSysSetLocalDecimalChar(c.locale);
    VORIWflCMMLimit_var limit = NewLimit();
    Own(limit, c.owner, c.ownerType);
    DUNIDOMElement_var element = Parse(c.xml);
    ASSERT_EQ(S_OK, Read(limit, element));
    // Starts at a value no case expects, so a getter that leaves it untouched fails the
    // comparison.
    LimitType type = static_cast<LimitType>(-1);
    EXPECT_EQ(S_OK, limit->GetLimitType(type));
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.text, TextOf(limit));
  }
}

TEST_F(LimitXmlTest, ReadRefusesNullArguments)
{
  VORIWflCMMLimit_var limit = NewLimit();
  VORIWflCMMParser_var parser = limit;
  DUNIDOMElement_var element = Parse("<Limit type=\"range\">LB 1 Y</Limit>");
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, element));
  EXPECT_EQ(E_INVALIDARG, parser->Read(_factory, nullptr));
  // Both refused calls must leave the new limit as it was, with an empty text.
  EXPECT_EQ("", TextOf(limit));
}

TEST_F(LimitXmlTest, ReadDropsThePreparationAndFiresNothing)
{
  VORIWflCMMLimit_var limit = NewLimit();
  limit->SetLimitType(kRange);
  limit->SetLimitString("LB 0 Y");
  // Setting and preparing come before the recorder listens, so that events from these calls cannot
  // be mistaken for events from Read.
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  using Recorder = VORTestEventRecorder<VORWflCMMLimitChangeEvent>;
  Recorder* recorder = nullptr;
  DUNBaseUnknown_var keep = Recorder::Listen(limit, recorder);

  // The XML holds the same type and text as the limit already has: the preparation is dropped even
  // when nothing changes.
  DUNIDOMElement_var element = Parse("<Limit type=\"range\">LB 0 Y</Limit>");
  ASSERT_EQ(S_OK, Read(limit, element));
  EXPECT_TRUE(recorder->seen.empty());
  // E_FAIL stands for a limit that is not prepared, as opposed to S_FALSE for a value outside it.
  // After the second Prepare, 1.0 lies above the lower bound 0 and gives S_OK.
  EXPECT_EQ(E_FAIL, limit->IsInLimit(1.0));
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  EXPECT_EQ(S_OK, limit->IsInLimit(1.0));
}

// A range read in a comma locale, with a numeric owner, judges texts in the
// user's form.
TEST_F(LimitXmlTest, ReadRangeAcceptsTheUsersForm)
{
  DUNSysSetLocalDecimalChar(",");
  VORIWflCMMLimit_var limit = NewLimit();
  Own(limit, Owner::Scalar, kReal);
  DUNIDOMElement_var element = Parse("<Limit type=\"range\">LB 3.2 Y UB 4 N</Limit>");
  // The text holds more than one number, so it keeps the internal "3.2" although the user types
  // "3,2". Prepare and IsInLimit have to bring the two forms together.
  ASSERT_EQ(S_OK, Read(limit, element));
  ASSERT_EQ(S_OK, limit->Prepare(kReal));
  // 3,5 lies between 3.2 and 4; 3,1 is below the lower bound; 4,0 equals the upper bound, which
  // the N excludes. S_FALSE is a success code, so the results are compared exactly.
  EXPECT_EQ(S_OK, limit->IsInLimit(DUNUnicodeString("3,5")));
  EXPECT_EQ(S_FALSE, limit->IsInLimit(DUNUnicodeString("3,1")));
  EXPECT_EQ(S_FALSE, limit->IsInLimit(DUNUnicodeString("4,0")));
}

// ---- writing ---------------------------------------------------------------------

struct WriteCase
{
  const char* locale;
  Owner owner;
  DataType ownerType;
  LimitType type;
  const char* text;
  // kNone means that Prepare is not called at all, not that it is called with an unknown type.
  DataType prepareFor;
  const char* typeAttribute;
  const char* written;
  bool cdata;
};

// A numeric owner or a numeric preparation is enough for the conversion: "2,5\n3,5" without an
// owner is written as "2.5\n3.5" once prepared for real, but unchanged when not prepared. Only the
// decimal character changes: "1,0" prepared for integer becomes "1.0", not "1". Text with tags
// such as "<a>\n<b>" goes into CDATA, while the single "<" in "a<b" does not.
const WriteCase kWrites[] = {
    {".", Owner::None, kNone, kRange, "LB 1 Y UB 2 N", kNone, "range", "LB 1 Y UB 2 N", false},
    {".", Owner::None, kNone, kChoice, "a\nb", kNone, "choice", "a\nb", false},
    {".", Owner::None, kNone, kChoice, "", kNone, "choice", "", false},
    {".", Owner::None, kNone, kChoice, "<a>\n<b>", kNone, "choice", "<a>\n<b>", true},
    {".", Owner::None, kNone, kChoice, "a<b", kNone, "choice", "a<b", false},
    // Numbers go to XML with ".": for a numeric owner, prepared or not, ...
    {",", Owner::Scalar, kReal, kChoice, "2,5", kNone, "choice", "2.5", false},
    {",", Owner::Array, kInt, kRange, "LB 1,5 Y UB 9 N", kNone, "range", "LB 1.5 Y UB 9 N", false},
    {",", Owner::Scalar, kReal, kChoice, "2,5\n3,5", kReal, "choice", "2.5\n3.5", false},
    // ... and for a limit prepared for a number, owned or not.
    {",", Owner::None, kNone, kChoice, "2,5\n3,5", kReal, "choice", "2.5\n3.5", false},
    {",", Owner::None, kNone, kRange, "LB 2,5 Y", kReal, "range", "LB 2.5 Y", false},
    {",", Owner::Other, kNone, kChoice, "1,0\n2", kInt, "choice", "1.0\n2", false},
    // Texts stay as they are.
    {",", Owner::None, kNone, kChoice, "2,5\n3,5", kNone, "choice", "2,5\n3,5", false},
    {",", Owner::Scalar, kText, kChoice, "2,5\n3,5", kText, "choice", "2,5\n3,5", false},
    {",", Owner::Other, kNone, kChoice, "2,5", kNone, "choice", "2,5", false},
};

TEST_F(LimitXmlTest, WriteGivesTypeAndTextWithPointNumbers)
{
  for (const WriteCase& c : kWrites)
  {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in locale " + c.locale);
    DUNSysSetLocalDecimalChar(c.locale);
    VORIWflCMMLimit_var limit = NewLimit();
    Own(limit, c.owner, c.ownerType);
    limit->SetLimitType(c.type);
    // The setter takes the text as given, so the user's "2,5" is still in the limit when Write
    // runs.
    limit->SetLimitString(c.text);
    if (c.prepareFor != kNone)
    {
      ASSERT_EQ(S_OK, limit->Prepare(c.prepareFor));
    }
    DUNIDOMElement_var element = NewElement();
    ASSERT_EQ(S_OK, Write(limit, element));

    DUNUnicodeString type;
    EXPECT_EQ(S_OK, element->GetAttribute("type", type));
    EXPECT_STREQ(c.typeAttribute, type.c_str());
    DUNUnicodeString written;
    // If the call left this at 2, it would count as CDATA and fail the rows that expect none.
    boolean markup = 2;
    ASSERT_EQ(S_OK, VORWflCMMXMLUtils::GetTextContent(element, written, markup));
    EXPECT_STREQ(c.written, written.c_str());
    EXPECT_EQ(c.cdata, markup != 0);
    // Writing never changes the limit itself.
    EXPECT_EQ(c.text, TextOf(limit));
  }
}

TEST_F(LimitXmlTest, WriteOfAnEmptyTextAddsNoText)
{
  VORIWflCMMLimit_var limit = NewLimit();
  DUNIDOMElement_var element = NewElement();
  ASSERT_EQ(S_OK, Write(limit, element));
  // Starts at 1, so the test passes only if the call really reports that there are no children: an
  // empty limit must not leave even an empty text node.
  boolean has = 1;
  EXPECT_EQ(S_OK, element->HasChildNodes(has));
  EXPECT_EQ(0, has);
}

TEST_F(LimitXmlTest, WriteRefusesNullArguments)
{
  VORIWflCMMLimit_var limit = NewLimit();
  VORIWflCMMParser_var parser = limit;
  DUNIDOMElement_var element = NewElement();
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, element));
  EXPECT_EQ(E_INVALIDARG, parser->Write(_document, none));
  // The element was passed to the first refused call, which must not have added anything to it
  // before failing.
  boolean has = 1;
  element->HasChildNodes(has);
  EXPECT_EQ(0, has);
}

// Read 2.5 as 2,5 in a comma locale, write 2.5, read back 2,5.
TEST_F(LimitXmlTest, CommaRoundTripWithARealOwner)
{
  DUNSysSetLocalDecimalChar(",");
  VORIWflCMMLimit_var limit = NewLimit();
  Own(limit, Owner::Scalar, kReal);
  ASSERT_EQ(S_OK, Read(limit, Parse("<Limit type=\"choice\">2.5</Limit>")));
  EXPECT_EQ("2,5", TextOf(limit));

  // Puts a new document in _document; the one read above is no longer needed.
  DUNIDOMElement_var element = NewElement();
  ASSERT_EQ(S_OK, Write(limit, element));
  DUNUnicodeString written;
  ASSERT_EQ(S_OK, VORWflCMMXMLUtils::GetTextContent(element, written));
  EXPECT_STREQ("2.5", written.c_str());

  VORIWflCMMLimit_var again = NewLimit();
  // Replaces the first limit's owner in the fixture, which is fine here because the first limit is
  // not used again.
  Own(again, Owner::Scalar, kReal);
  ASSERT_EQ(S_OK, Read(again, element));
  EXPECT_EQ("2,5", TextOf(again));
}

// Whatever the limit holds, what it writes reads back to the same limit.
TEST_F(LimitXmlTest, WriteThenReadKeepsTheLimit)
{
  // The texts are chosen for escaping: "<x/>" looks like markup, "a]]>b" contains the end mark of
  // a CDATA section, and "x &amp; y" must come back with its entity spelled out, not as "x & y".
  // There is no owner and no preparation, so "1.5\n2" is plain text too.
  const char* const texts[] = {"LB 1 Y UB 2 N", "a\nb\nc", "<x/>", "a]]>b", " padded ", "x &amp; y", "1.5\n2"};
  // Each text is tried with both types, so "a\nb\nc" is also stored as a range: neither setting,
  // writing nor reading demands valid bounds.
  for (LimitType type : {kChoice, kRange})
    for (const char* text : texts)
    {
      SCOPED_TRACE(text);
      VORIWflCMMLimit_var limit = NewLimit();
      limit->SetLimitType(type);
      limit->SetLimitString(text);
      DUNIDOMElement_var element = NewElement();
      ASSERT_EQ(S_OK, Write(limit, element));
      DUNUnicodeString xml;
      // Going through the XML text tests the escaping as well, which reading the same element
      // again would not. It must happen before Parse, which replaces _document.
      ASSERT_EQ(S_OK, VORWflCMMXMLUtils::CreateXMLText(_document, xml));

      VORIWflCMMLimit_var again = NewLimit();
      ASSERT_EQ(S_OK, Read(again, Parse(xml.c_str())));
      LimitType readType = static_cast<LimitType>(-1);
      again->GetLimitType(readType);
      EXPECT_EQ(type, readType);
      // For " padded " the expected text is "padded"; the other texts have no outer blanks and
      // must come back unchanged.
      DUNUnicodeString expected(text);
      expected.Strip(3);  // plain text is read without its outer blanks
      EXPECT_EQ(expected.str(), TextOf(again));
    }
}
}  // namespace
