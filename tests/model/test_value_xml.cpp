// Reading and writing a value: the attributes, the text in the internal
// form whatever the user's decimal character, character-data sections for
// markup, and what reading leaves alone (events, the process lock).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUNXMLInterfaces.h"
#include "DUNXMLService.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMXMLUtils.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"

namespace
{
using XML = VORWflCMMXMLUtils;

// A document holding one empty element "Value", as an owner creates it.
struct Target
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element;

  // The checks are EXPECT because ASSERT returns from its function, which a constructor does not
  // allow. Each step therefore tests its pointer first, and a failed set-up leaves document or
  // element null.
  Target()
  {
    EXPECT_EQ(S_OK, XML::CreateDOMDocument(document));
    if (!document) return;
    EXPECT_EQ(S_OK, document->CreateElement("Value", element));
    if (element)
    {
      // The element has to hang in the document because Text() writes the document; a loose
      // element would not show up in its output.
      EXPECT_GE(document->AppendChild(element), 0);
    }
  }

  // The element as written, attributes sorted, without the declaration.
  std::string Text() const
  {
    DUNIXMLDOMDocumentBuilder_var builder;
    if (FAILED(CreateDUNIXMLDOMDocumentBuilder(builder)) || !builder) return "<no builder>";
    DUNListValDUNUnicodeString names;
    DUNListValDUNUnicodeString values;
    // names and values are parallel lists: a value belongs to the name at the same position.
    // Sorting fixes the attribute order, so expected texts can be spelled out with error first,
    // then index, then units.
    names.Append("DUNSortAttributes");
    values.Append("true");
    DUNUnicodeString text;
    if (FAILED(builder->WriteToString(document, text, names, values))) return "<unwritable>";
    std::string s = text.str();
    // Everything through the first "?>" is cut, hence the 2; a text without a declaration stays
    // whole. After that only line breaks at the outer ends go, so blanks inside the element are
    // still compared.
    const size_t start = s.find("?>");
    s = start == std::string::npos ? s : s.substr(start + 2);
    while (!s.empty() && (s.front() == '\n')) s.erase(0, 1);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }

  // The first child node's type (0 without children).
  int FirstChildType() const
  {
    DUNIDOMNode_var child;
    int type = 0;
    if (element && element->GetFirstChild(child) == S_OK && child) child->GetNodeType(type);
    return type;
  }
};

// The root element of a parsed text.
struct Source
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element;

  explicit Source(const char* text)
  {
    // A text that does not parse is reported here but does not end the test. element then stays
    // null, so whoever uses it has to check it or the result of Read.
    EXPECT_EQ(S_OK, XML::CreateDOMDocumentFromStringBuffer(text, document));
    if (document) document->GetDocumentElement(element);
    EXPECT_TRUE(element) << text;
  }
};

class ValueXml : public testing::Test
{
protected:
  HRESULT Write(VORIWflCMMValue* value, Target& target)
  {
    VORIWflCMMParser_var parser = value;
    if (!parser) return E_NOINTERFACE;
    return parser->Write(target.document, target.element);
  }
  HRESULT Read(VORIWflCMMValue* value, const Source& source)
  {
    VORIWflCMMParser_var parser = value;
    if (!parser) return E_NOINTERFACE;
    return parser->Read(_factory.get(), source.element);
  }
  static std::string TextOf(VORIWflCMMValue* value)
  {
    DUNUnicodeString text;
    value->GetValue(text);
    return text.str();
  }
  static boolean MarkupOf(VORIWflCMMValue* value)
  {
    // 7 is neither 0 nor 1, so a getter that leaves its output untouched is noticed.
    boolean markup = 7;
    value->IsMarkup(markup);
    return markup;
  }

  VORTestValueOwnerScope _owners;
  DUNVar<VORTestConcreteFactory> _factory = VORTestMake<VORTestConcreteFactory>();
};

using OwnerKind = VORTestOwnerKind;

}  // namespace

// ---- numbers: the internal form in XML, the user's form in memory ---------------------

TEST_F(ValueXml, CommaRoundTripWithRealOwner)
{
  VORTestDecimalChar comma(",");
  DUNBaseUnknown_var owner = VORTestMakeOwner(OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal);
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  // The owner is attached before the text goes in, because its data type decides how the text is
  // treated: in kFormCases the XML text 3.5 reads back as 3,5 under a Real owner but as 3.5
  // without an owner.
  ASSERT_EQ(S_OK, VORTestSetOwner(value, owner));

  ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString("3.5")));
  EXPECT_EQ("3,5", TextOf(value));
  Target target;
  ASSERT_EQ(S_OK, Write(value, target));
  EXPECT_EQ("<Value>3.5</Value>", target.Text());

  VORIWflCMMEditValue_var back = VORTestNewValue();
  ASSERT_TRUE(back);
  ASSERT_EQ(S_OK, VORTestSetOwner(back, owner));
  ASSERT_EQ(S_OK, Read(back, Source("<Value>3.5</Value>")));
  EXPECT_EQ("3,5", TextOf(back));
  double real = 0.0;
  EXPECT_EQ(S_OK, back->GetValue(real));
  EXPECT_EQ(3.5, real);
}

struct FormCase
{
  const char* name;
  const char* decimal;
  OwnerKind owner;
  VORIWflCMMValue::DataType type;
  const char* set;      // given to SetValue(text)
  const char* written;  // the element's text
  const char* readBack; // GetValue(text) of a value (same owner) reading it
};

// Writing and reading decide differently. Writing turns the comma into a point unless the owner is
// known to be text; reading gives the comma back only where the owner is known to be numeric. So
// "3,5" without an owner is written as "3.5" and stays "3.5" when read, while a Real owner yields
// "3,5" again. Texts that are no single number, such as "a,b" or "1,5,2", pass unchanged both
// ways.
const FormCase kFormCases[] = {
    // An owner that cannot tell counts as numeric: no comma ever reaches XML.
    {"commaUnowned", ",", OwnerKind::None, VORIWflCMMValue::DataTypeString, "3,5", "3.5", "3.5"},
    {"commaAggregate", ",", OwnerKind::Aggregate, VORIWflCMMValue::DataTypeString, "3,5", "3.5", "3.5"},
    {"commaReal", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal, "3,5", "3.5", "3,5"},
    {"commaInteger", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeInteger, "3,5", "3.5", "3,5"},
    {"commaArray", ",", OwnerKind::Array, VORIWflCMMValue::DataTypeReal, "-0.25", "-0.25", "-0,25"},
    {"commaUnknownType", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeUnknown, "3,5", "3.5", "3.5"},
    // Texts are written as they are.
    {"commaText", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeString, "3,5", "3,5", "3,5"},
    {"commaWords", ",", OwnerKind::None, VORIWflCMMValue::DataTypeString, "a,b", "a,b", "a,b"},
    {"commaTwoCommas", ",", OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal, "1,5,2", "1,5,2", "1,5,2"},
    {"pointUnowned", ".", OwnerKind::None, VORIWflCMMValue::DataTypeString, "3.5", "3.5", "3.5"},
    {"pointReal", ".", OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal, "3.5", "3.5", "3.5"},
};

TEST_F(ValueXml, WritesTheInternalFormAndReadsTheUsersForm)
{
  for (const FormCase& c : kFormCases)
  {
    SCOPED_TRACE(c.name);
    VORTestDecimalChar decimal(c.decimal);
    DUNBaseUnknown_var owner = VORTestMakeOwner(c.owner, c.type);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    VORIWflCMMEditValue_var back = VORTestNewValue();
    ASSERT_TRUE(value && back);
    // Without an owner object both values stay unowned, which is a case of its own; otherwise they
    // share one owner and so judge the text by the same type.
    if (owner)
    {
      ASSERT_EQ(S_OK, VORTestSetOwner(value, owner));
      ASSERT_EQ(S_OK, VORTestSetOwner(back, owner));
    }
    ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString(c.set)));
    Target target;
    ASSERT_EQ(S_OK, Write(value, target));
    EXPECT_EQ(std::string("<Value>") + c.written + "</Value>", target.Text());

    // The input comes from the table and not from target.Text(), so a wrong write, which does not
    // stop the test, cannot carry over into the reading half.
    const std::string text = std::string("<Value>") + c.written + "</Value>";
    ASSERT_EQ(S_OK, Read(back, Source(text.c_str())));
    EXPECT_EQ(c.readBack, TextOf(back));
  }
}

// Reals set as numbers are held with "." and written so.
TEST_F(ValueXml, RealsSetAsNumbersKeepThePoint)
{
  VORTestDecimalChar comma(",");
  DUNBaseUnknown_var owner = VORTestMakeOwner(OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal);
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, VORTestSetOwner(value, owner));
  // The overload for double does not apply the decimal character: 2.5 is held as "2.5" under a
  // comma setting, whereas the text "3.5" with the same kind of owner is held as "3,5". Code that
  // looks at the held text meets both forms.
  ASSERT_EQ(S_OK, value->SetValue(2.5));
  EXPECT_EQ("2.5", TextOf(value));
  Target target;
  ASSERT_EQ(S_OK, Write(value, target));
  EXPECT_EQ("<Value>2.5</Value>", target.Text());
}

// ---- markup -----------------------------------------------------------------------------

struct MarkupCase
{
  const char* text;
  boolean markupBefore;  // set with SetMarkup before writing
  bool cdata;            // written as character data (and flag set afterwards)
  const char* written;
};

// With flag 0 the rows starting with "<" become character data, while "a<b" is escaped as plain
// text; flag 1 forces a section even for "plain". A section cannot contain "]]>", so "<a>]]></a>"
// is split into a section with "<a>", the plain characters "]]" and a section with "></a>", which
// join to the original on reading.
const MarkupCase kMarkupCases[] = {
    {"<a/>", 0, true, "<Value><![CDATA[<a/>]]></Value>"},
    {"<p>x & y</p>", 0, true, "<Value><![CDATA[<p>x & y</p>]]></Value>"},
    {"< 5", 0, true, "<Value><![CDATA[< 5]]></Value>"},
    {"<a>]]></a>", 0, true, "<Value><![CDATA[<a>]]>]]<![CDATA[></a>]]></Value>"},
    {"a<b", 0, false, "<Value>a&lt;b</Value>"},
    {"plain", 1, true, "<Value><![CDATA[plain]]></Value>"},
};

TEST_F(ValueXml, MarkupRoundTripsAsCharacterData)
{
  for (const MarkupCase& c : kMarkupCases)
  {
    SCOPED_TRACE(c.text);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString(c.text)));
    ASSERT_EQ(S_OK, value->SetMarkup(c.markupBefore));
    Target target;
    ASSERT_EQ(S_OK, Write(value, target));
    EXPECT_EQ(c.written, target.Text());
    // Writing changes the value too: "<a/>" goes in with flag 0 and has flag 1 afterwards, so that
    // flag and written form agree.
    EXPECT_EQ(c.cdata ? 1 : 0, MarkupOf(value));
    EXPECT_EQ(c.cdata ? DUNDOM_CDATA_SECTION_NODE : DUNDOM_TEXT_NODE, target.FirstChildType());

    // Read back: the same text, the same flag, written the same way again.
    VORIWflCMMEditValue_var back = VORTestNewValue();
    ASSERT_TRUE(back);
    ASSERT_EQ(S_OK, Read(back, Source(target.Text().c_str())));
    EXPECT_EQ(c.text, TextOf(back));
    EXPECT_EQ(c.cdata ? 1 : 0, MarkupOf(back));
    Target again;
    ASSERT_EQ(S_OK, Write(back, again));
    EXPECT_EQ(c.written, again.Text());
  }
}

// Texts that plain text would change (reading trims it, writing cleans it)
// go as character data; every other text is written as plain text.
struct BlankEndsCase
{
  const char* text;
  const char* written;
};

// Blanks, tabs and line breaks count only at the ends, so "in between" stays plain. The row with
// escaped bytes has no blank at either end and still needs a section, so looking at the ends alone
// is not enough to decide.
const BlankEndsCase kBlankEndsCases[] = {
    {"  lead", "<Value><![CDATA[  lead]]></Value>"},
    {"trail ", "<Value><![CDATA[trail ]]></Value>"},
    {" both ", "<Value><![CDATA[ both ]]></Value>"},
    {"\ttab\n", "<Value><![CDATA[\ttab\n]]></Value>"},
    {" ", "<Value><![CDATA[ ]]></Value>"},
    {"a \xE2\x80\x93 b", "<Value><![CDATA[a \xE2\x80\x93 b]]></Value>"},
    {"in between", "<Value>in between</Value>"},
    {"x", "<Value>x</Value>"},
};

TEST_F(ValueXml, TextsPlainTextWouldChangeRoundTripUnchanged)
{
  for (const BlankEndsCase& c : kBlankEndsCases)
  {
    SCOPED_TRACE(c.text);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString(c.text)));
    Target target;
    ASSERT_EQ(S_OK, Write(value, target));
    EXPECT_EQ(c.written, target.Text());
    // Unlike in the markup rows, the section here only protects the characters and the flag stays
    // 0. A section in the output is therefore no proof that the written value was flagged as
    // markup.
    EXPECT_EQ(0, MarkupOf(value));

    VORIWflCMMEditValue_var back = VORTestNewValue();
    ASSERT_TRUE(back);
    ASSERT_EQ(S_OK, Read(back, Source(target.Text().c_str())));
    EXPECT_EQ(c.text, TextOf(back));
    Target again;
    ASSERT_EQ(S_OK, Write(back, again));
    EXPECT_EQ(c.written, again.Text());
  }
}

TEST_F(ValueXml, ReadingPlainTextClearsMarkup)
{
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, value->SetMarkup(1));
  // Read has to reset the flag and not merely set it. A leftover 1 would make the next Write put
  // "x" into a section, as the "plain" row of kMarkupCases shows.
  ASSERT_EQ(S_OK, Read(value, Source("<Value>x</Value>")));
  EXPECT_EQ(0, MarkupOf(value));
}

// ---- attributes ---------------------------------------------------------------------------

struct AttributeCase
{
  const char* index;
  const char* units;
  boolean error;
  const char* text;
  const char* written;
};

// An empty member or a 0 flag leaves its attribute out. The flag counts as set when it is nonzero:
// 2 is written as "true" just like 1.
const AttributeCase kAttributeCases[] = {
    {"", "", 0, "", "<Value/>"},
    {"[0,1]", "", 0, "", "<Value index=\"[0,1]\"/>"},
    {"", "mm", 0, "2", "<Value units=\"mm\">2</Value>"},
    {"", "", 1, "", "<Value error=\"true\"/>"},
    {"", "", 2, "", "<Value error=\"true\"/>"},
    {"[3]", "kg", 1, "2.5", "<Value error=\"true\" index=\"[3]\" units=\"kg\">2.5</Value>"},
};

TEST_F(ValueXml, AttributesOnlyWhenSet)
{
  for (const AttributeCase& c : kAttributeCases)
  {
    SCOPED_TRACE(c.written);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    ASSERT_EQ(S_OK, value->SetIndex(c.index));
    ASSERT_EQ(S_OK, value->SetUnits(c.units));
    ASSERT_EQ(S_OK, value->SetError(c.error));
    ASSERT_GE(value->SetValue(DUNUnicodeString(c.text)), 0);
    Target target;
    ASSERT_EQ(S_OK, Write(value, target));
    EXPECT_EQ(c.written, target.Text());
    // An empty text must create no child node. The written form might not tell an empty text node
    // from none, so the node type is checked as well.
    if (!*c.text)
    {
      EXPECT_EQ(0, target.FirstChildType());
    }
  }
}

struct ReadCase
{
  const char* xml;
  const char* index;
  const char* units;
  boolean error;
  const char* text;
  boolean markup;
};

// Plain text is trimmed, while blanks inside a section stay and those around it are dropped.
// Direct text is joined across comments and child elements, and the child's own text is skipped:
// 1, a Child with 2, then 3 gives "13". The markup flag follows the kind of node and not the
// characters, so the escaped "<&" has flag 0. For error, "YES" counts as true, "no" and "" as
// false.
const ReadCase kReadCases[] = {
    {"<Value index=\"[3]\" units=\"kg\" error=\"true\">  4.5  </Value>", "[3]", "kg", 1, "4.5", 0},
    {"<Value/>", "", "", 0, "", 0},
    {"<Value error=\"YES\"/>", "", "", 1, "", 0},
    {"<Value error=\"no\">x</Value>", "", "", 0, "x", 0},
    {"<Value error=\"\">x</Value>", "", "", 0, "x", 0},
    {"<Value><![CDATA[<x/>]]></Value>", "", "", 0, "<x/>", 1},
    {"<Value>  <![CDATA[ <x> ]]>  </Value>", "", "", 0, " <x> ", 1},
    {"<Value>a<!-- c -->b</Value>", "", "", 0, "ab", 0},
    {"<Value>1<Child>2</Child>3</Value>", "", "", 0, "13", 0},
    {"<Value other=\"1\">&lt;&amp;</Value>", "", "", 0, "<&", 0},
};

TEST_F(ValueXml, ReadReplacesAttributesAndText)
{
  for (const ReadCase& c : kReadCases)
  {
    SCOPED_TRACE(c.xml);
    VORIWflCMMEditValue_var value = VORTestNewValue();
    ASSERT_TRUE(value);
    // What was there before reading does not survive it.
    ASSERT_EQ(S_OK, value->SetIndex("[9]"));
    ASSERT_EQ(S_OK, value->SetUnits("m"));
    ASSERT_EQ(S_OK, value->SetError(1));
    // With every member filled beforehand, a row such as <Value/> shows that an absent attribute
    // or text clears its member instead of keeping the earlier content.
    ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString("old")));

    ASSERT_EQ(S_OK, Read(value, Source(c.xml)));
    DUNUnicodeString text;
    value->GetIndex(text);
    EXPECT_EQ(c.index, text.str());
    value->GetUnits(text);
    EXPECT_EQ(c.units, text.str());
    boolean error = 7;
    value->IsError(error);
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(c.text, TextOf(value));
    EXPECT_EQ(c.markup, MarkupOf(value));
  }
}

TEST_F(ValueXml, NullArgumentsAreRefused)
{
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, value->SetValue(DUNUnicodeString("keep")));
  VORIWflCMMParser_var parser = value;
  ASSERT_TRUE(parser);
  Source source("<Value>other</Value>");
  Target target;
  DUNIDOMElement_var none;

  // Each call has exactly one null argument, so a refusal can only come from that one. The source
  // says "other" and the value "keep", so a read that began before refusing would show up below.
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, source.element));
  EXPECT_EQ(E_INVALIDARG, parser->Read(_factory.get(), nullptr));
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, target.element));
  EXPECT_EQ(E_INVALIDARG, parser->Write(target.document, none));
  EXPECT_EQ("keep", TextOf(value));
  EXPECT_EQ("<Value/>", target.Text());
}

// Reading is no edit: no event, and a locked process does not stop it.
TEST_F(ValueXml, ReadingFiresNothingAndIgnoresTheLock)
{
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(4));
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  ASSERT_EQ(S_OK, VORTestSetOwner(value, model.variable.get()));
  // The refused edit proves that the lock is in force; without it the successful Read further down
  // would show nothing.
  ASSERT_EQ(E_ABORT, value->SetValue(DUNUnicodeString("edit")));
  auto log = VORTestMake<VORTestValueEventLog>();
  // Listening starts after the refused edit, so the log can hold only what Read sends.
  log->Listen(value);

  EXPECT_EQ(S_OK, Read(value, Source("<Value index=\"[1]\" units=\"s\">read</Value>")));
  EXPECT_EQ("read", TextOf(value));
  EXPECT_TRUE(log->seen.empty());
  EXPECT_TRUE(host.Script().asked.empty());
}

// Whatever an element holds, reading it and using the value give result
// codes: long texts, bytes that are no UTF-8, numbers out of every range.
TEST_F(ValueXml, HostileElementsGiveResultCodes)
{
  // A number of 200000 nines lies far outside int and also outside double, which ends near
  // 1.8e308.
  const std::string longDigits(200000, '9');
  const std::vector<std::string> texts = {
      "<Value>" + longDigits + "</Value>",
      "<Value>-" + longDigits + "." + longDigits + "e-99999999999</Value>",
      "<Value>1e99999999999999999999</Value>",
      // Bytes that are not UTF-8 never reach a reader: parsing refuses them.
      "<Value>\xC3\xA9\xEF\xBF\xBD</Value>",
      "<Value index=\"\xE2\x82\xAC\" units=\"\xF0\x9F\x98\x80\">\xEF\xBF\xBD</Value>",
      "<Value><![CDATA[]]></Value>",
      "<Value><![CDATA[" + std::string(100000, '<') + "]]></Value>",
      "<Value>-</Value>",
      "<Value>.</Value>",
      "<Value>,</Value>",
      "<Value>1,5,</Value>",
      "<Value>&#x1F600;-inf-1.#INF</Value>",
  };
  // The texts "," and "1,5," hold the decimal character in one pass and an ordinary comma in the
  // other, so both conversions are tried on them.
  for (const char* decimal : {".", ","})
  {
    VORTestDecimalChar chosen(decimal);
    DUNBaseUnknown_var owner = VORTestMakeOwner(OwnerKind::Scalar, VORIWflCMMValue::DataTypeReal);
    for (const std::string& xml : texts)
    {
      SCOPED_TRACE(xml.substr(0, 60));
      VORIWflCMMEditValue_var value = VORTestNewValue();
      ASSERT_TRUE(value);
      ASSERT_EQ(S_OK, VORTestSetOwner(value, owner));
      Source source(xml.c_str());
      ASSERT_TRUE(source.element);
      EXPECT_EQ(S_OK, Read(value, source));
      DUNUnicodeString text;
      boolean b = 0;
      double r = 0.0;
      int i = 0;
      EXPECT_GE(value->GetValue(text), 0);
      EXPECT_GE(value->GetValue(b), 0);
      const HRESULT real = value->GetValue(r);
      // A conversion may succeed, answer S_FALSE or fail with E_FAIL; which one depends on the
      // text, so the test fixes only this set.
      EXPECT_TRUE(real == S_OK || real == S_FALSE || real == E_FAIL);
      const HRESULT integer = value->GetValue(i);
      EXPECT_TRUE(integer == S_OK || integer == S_FALSE || integer == E_FAIL);
      Target target;
      EXPECT_EQ(S_OK, Write(value, target));
      // r and i hold what the getters left, or their initial 0. They are set back only after
      // Write, so that the element is written from the text as it was read.
      EXPECT_GE(value->SetValue(r), 0);
      EXPECT_GE(value->SetValue(i), 0);
    }
  }
}
