// The expression: edits, events and XML.

#include <gtest/gtest.h>

#include <string>

#include "../common/doubles/VORTestLimitOwners.h"
#include "DUNMetaClass.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEventPublisher.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMExpression.h"
#include "VORWflCMMExpressionChangeEvent.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
using Syntax = VORIWflCMMExpression::Syntax;
constexpr Syntax kPlain = VORIWflCMMExpression::SyntaxPlain;
constexpr Syntax kJavaScript = VORIWflCMMExpression::SyntaxJavaScript;
constexpr Syntax kPython = VORIWflCMMExpression::SyntaxPython;
using Event = VORWflCMMExpressionChangeEvent;
using Recorder = VORTestEventRecorder<Event>;

// Creates the component by class name and interface id, the way a client gets it, instead of
// constructing a class directly. A failed creation is reported with EXPECT only, so the caller
// still runs and has to check the pointer where null matters.
VORIWflCMMExpression_var NewExpression()
{
  VORIWflCMMExpression_var expression;
  EXPECT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMExpression", IID_VORIWflCMMExpression, expression.OutPtr()));
  return expression;
}

// The result code is dropped, so an unset index and an empty one both come back as "". Returning
// std::string makes EXPECT_EQ compare contents instead of pointers.
std::string IndexOf(VORIWflCMMExpression* expression)
{
  DUNUnicodeString index;
  expression->GetIndex(index);
  return index.str();
}

std::string TextOf(VORIWflCMMExpression* expression)
{
  DUNUnicodeString text;
  expression->GetExpression(text);
  return text.str();
}

// ---- creation and edits ----------------------------------------------------------

TEST(ExpressionEdit, CreatedByNameAnswersItsInterfacesWithOneIdentity)
{
  VORIWflCMMExpression_var expression = NewExpression();
  ASSERT_TRUE(expression);
  VORIWflCMMParser_var parser = expression;
  VORIWflCMMEventPublisher_var publisher = expression;
  ASSERT_TRUE(parser);
  ASSERT_TRUE(publisher);
  // GetImpl(0) has to give the same pointer through each interface. The event checks further down
  // rely on this when they compare source and subject with the expression.
  EXPECT_EQ(expression->GetImpl(0), parser->GetImpl(0));
  EXPECT_EQ(expression->GetImpl(0), publisher->GetImpl(0));

  VORIWflCMMFactory_var factory = VORTestLimitFactory::Make();
  DUNBaseUnknown_var object;
  ASSERT_EQ(S_OK, factory->CreateExpression(object));
  VORIWflCMMExpression_var made = object;
  EXPECT_TRUE(made);
}

TEST(ExpressionEdit, StartsEmpty)
{
  VORIWflCMMExpression_var expression = NewExpression();
  // Starts at a value other than the expected one, as does the text "x" below, so a getter that
  // returns without writing its output fails the test.
  Syntax syntax = kPython;
  DUNUnicodeString text("x");
  DUNBaseUnknown_var parent;
  EXPECT_EQ(S_OK, expression->GetSyntax(syntax));
  EXPECT_EQ(kPlain, syntax);
  EXPECT_EQ(S_FALSE, expression->GetIndex(text));
  EXPECT_TRUE(text.IsEmpty());
  // Filled again because GetIndex has just emptied it; otherwise the next check would pass without
  // GetExpression doing anything.
  text = "x";
  EXPECT_EQ(S_FALSE, expression->GetExpression(text));
  EXPECT_TRUE(text.IsEmpty());
  // A missing parent is S_OK with a null result, unlike the empty texts above, which answer
  // S_FALSE.
  EXPECT_EQ(S_OK, expression->GetParent(parent));
  EXPECT_FALSE(parent);
}

TEST(ExpressionEdit, SettersStoreAndGettersAnswer)
{
  VORIWflCMMExpression_var expression = NewExpression();
  EXPECT_EQ(S_OK, expression->SetSyntax(kJavaScript));
  EXPECT_EQ(S_OK, expression->SetIndex("[1,2]"));
  EXPECT_EQ(S_OK, expression->SetExpression("a > b"));
  Syntax syntax = kPlain;
  DUNUnicodeString text;
  EXPECT_EQ(S_OK, expression->GetSyntax(syntax));
  EXPECT_EQ(kJavaScript, syntax);
  EXPECT_EQ(S_OK, expression->GetIndex(text));
  EXPECT_STREQ("[1,2]", text.c_str());
  EXPECT_EQ(S_OK, expression->GetExpression(text));
  EXPECT_STREQ("a > b", text.c_str());
}

// One edit after another on the same expression, with the event each fires.
struct EditStep
{
  const char* what;  // "syntax", "index" or "text"
  // Read by the "syntax" steps only; the others leave it 0.
  int syntax;
  // Null in the "syntax" steps, which is how the trace label decides between the text and the
  // number.
  const char* text;
  int kind;  // 0: no event
  int oldSyntax;
  const char* oldText;
};

// The steps share one expression, so their order matters: each old value is what the previous step
// of the same sort left behind. The third syntax step expects Python as the old value because the
// second one set it. Syntax and index fire on each call, the text only when it differs.
const EditStep kEdits[] = {
    {"syntax", kPython, nullptr, Event::KindSyntax, kPlain, nullptr},
    {"syntax", kPython, nullptr, Event::KindSyntax, kPython, nullptr},  // also when unchanged
    {"syntax", kPlain, nullptr, Event::KindSyntax, kPython, nullptr},
    {"index", 0, "[0]", Event::KindIndex, 0, ""},
    {"index", 0, "[0]", Event::KindIndex, 0, "[0]"},  // also when unchanged
    {"index", 0, "", Event::KindIndex, 0, "[0]"},
    {"text", 0, "x > 1", Event::KindExpression, 0, ""},
    {"text", 0, "x > 1", 0, 0, nullptr},  // the current text: nothing happens
    {"text", 0, "X > 1", Event::KindExpression, 0, "x > 1"},  // case counts
    {"text", 0, "", Event::KindExpression, 0, "X > 1"},
    {"text", 0, "", 0, 0, nullptr},
};

TEST(ExpressionEdit, EachChangeFiresItsKind)
{
  VORIWflCMMExpression_var expression = NewExpression();
  Recorder* recorder = nullptr;
  // The recorder is a plain pointer, so this reference stays in scope for as long as the recorder
  // is read.
  DUNBaseUnknown_var keep = Recorder::Listen(expression, recorder);
  for (const EditStep& step : kEdits)
  {
    SCOPED_TRACE(std::string(step.what) + " " + (step.text ? step.text : std::to_string(step.syntax)));
    recorder->seen.clear();
    const std::string what = step.what;
    // A step whose name matches none of the three branches keeps this value and fails the S_OK
    // check instead of passing unnoticed.
    HRESULT hr = E_UNEXPECTED;
    if (what == "syntax") hr = expression->SetSyntax(static_cast<Syntax>(step.syntax));
    if (what == "index") hr = expression->SetIndex(step.text);
    if (what == "text") hr = expression->SetExpression(step.text);
    EXPECT_EQ(S_OK, hr);
    // A step without an event must still have returned S_OK; there is no entry to look at, so the
    // rest is skipped.
    if (step.kind == 0)
    {
      EXPECT_TRUE(recorder->seen.empty());
      continue;
    }
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(1u, recorder->seen.size());
    const Recorder::Seen& seen = recorder->seen[0];
    EXPECT_EQ(step.kind, seen.kind);
    EXPECT_EQ(expression->GetImpl(0), seen.source);
    EXPECT_EQ(expression->GetImpl(0), seen.subject);
    EXPECT_EQ(nullptr, seen.member);
    // Only the part of the state that belongs to the edited attribute is compared.
    if (what == "syntax")
    {
      EXPECT_EQ(step.oldSyntax, seen.oldState.syntax);
      EXPECT_EQ(step.syntax, seen.newState.syntax);
    }
    if (what == "index")
    {
      EXPECT_STREQ(step.oldText, seen.oldState.index.c_str());
      EXPECT_STREQ(step.text, seen.newState.index.c_str());
    }
    if (what == "text")
    {
      EXPECT_STREQ(step.oldText, seen.oldState.expression.c_str());
      EXPECT_STREQ(step.text, seen.newState.expression.c_str());
    }
  }
}

TEST(ExpressionEdit, ParentIsHeldWeakly)
{
  VORIWflCMMExpression_var expression = NewExpression();
  {
    // Both owner and the inner got release the object at the closing brace. If the expression held
    // a counted reference, the object would survive and the second GetParent would still return
    // it.
    DUNBaseUnknown_var owner = VORTestLimitOtherOwner::Make();
    ASSERT_EQ(S_OK, expression->SetParent(owner));
    DUNBaseUnknown_var got;
    ASSERT_EQ(S_OK, expression->GetParent(got));
    EXPECT_TRUE(got == owner);
  }
  DUNBaseUnknown_var got;
  EXPECT_EQ(S_OK, expression->GetParent(got));
  EXPECT_FALSE(got);
}

// ---- XML -------------------------------------------------------------------------

class ExpressionXml : public ::testing::Test
{
protected:
  // Puts a new document with a single root into _document, so a later Xml() shows just what was
  // written to this element. The document of an earlier call is dropped.
  DUNIDOMElement_var NewElement()
  {
    DUNIDOMElement_var element;
    EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocument(_document));
    EXPECT_EQ(S_OK, _document->CreateElement("Expression", element));
    EXPECT_EQ(S_OK, _document->AppendChild(element));
    return element;
  }

  // Also replaces _document. Whoever still needs the text of the previous document must call Xml()
  // first.
  DUNIDOMElement_var Parse(const char* xml)
  {
    DUNIDOMElement_var element;
    EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(xml, _document));
    if (_document) _document->GetDocumentElement(element);
    EXPECT_TRUE(element);
    return element;
  }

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
  int syntax;
  const char* index;
  const char* text;
  const char* xml;  // the element as written
};

// Plain syntax and an empty index leave their attributes out, and index comes before syntax
// although the test sets syntax first. Text starting with "<" becomes character data, while "a >
// b" is escaped. In the last row the three bytes of the en dash turn into one hyphen.
const WriteCase kWrites[] = {
    {kPlain, "", "", "<Expression/>"},
    {kPlain, "", "a > b", "<Expression>a &gt; b</Expression>"},
    {kJavaScript, "", "", "<Expression syntax=\"JavaScript\"/>"},
    {kPython, "[2]", "x", "<Expression index=\"[2]\" syntax=\"Python\">x</Expression>"},
    {kPlain, "[0,1]", "", "<Expression index=\"[0,1]\"/>"},
    {kPlain, "", "<b>x</b>", "<Expression><![CDATA[<b>x</b>]]></Expression>"},
    {kPlain, "", "a \xE2\x80\x93 b", "<Expression>a - b</Expression>"},  // plain text is cleaned
};

TEST_F(ExpressionXml, WriteGivesAttributesAndText)
{
  for (const WriteCase& c : kWrites)
  {
    SCOPED_TRACE(c.xml);
    VORIWflCMMExpression_var expression = NewExpression();
    expression->SetSyntax(static_cast<Syntax>(c.syntax));
    expression->SetIndex(c.index);
    expression->SetExpression(c.text);
    DUNIDOMElement_var element = NewElement();
    VORIWflCMMParser_var parser = expression;
    ASSERT_EQ(S_OK, parser->Write(_document, element));
    // Compares the whole document with its declaration and final newline, so a stray attribute or
    // space fails too.
    EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.xml + "\n", Xml());
  }
}

TEST_F(ExpressionXml, NullArgumentsAreRefused)
{
  VORIWflCMMExpression_var expression = NewExpression();
  expression->SetExpression("x");
  VORIWflCMMParser_var parser = expression;
  DUNIDOMElement_var element = NewElement();
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, element));
  EXPECT_EQ(E_INVALIDARG, parser->Write(_document, none));
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, element));
  EXPECT_EQ(E_INVALIDARG, parser->Read(_factory, nullptr));
  // The refused reads must not have cleared the text first.
  EXPECT_EQ("x", TextOf(expression));
}

struct ReadCase
{
  const char* xml;
  int syntax;
  const char* index;
  const char* text;
};

// The syntax name is matched without regard to case, and an unknown one falls back to plain
// without failing the read. In the fifth row the pieces "<a>", "]]" and ">b" join to "<a>]]>b". In
// the last one the text of the child element is skipped, leaving "a" and "b".
const ReadCase kReads[] = {
    {"<Expression/>", kPlain, "", ""},
    {"<Expression syntax=\"python\" index=\"[3]\">a == 1</Expression>", kPython, "[3]", "a == 1"},
    {"<Expression syntax=\"Fortran\">x</Expression>", kPlain, "", "x"},
    {"<Expression>  x\t</Expression>", kPlain, "", "x"},
    {"<Expression><![CDATA[<a>]]>]]<![CDATA[>b]]></Expression>", kPlain, "", "<a>]]>b"},
    {"<Expression>a<Other>ignored</Other>b</Expression>", kPlain, "", "ab"},
};

TEST_F(ExpressionXml, ReadTakesAttributesAndTextAndFiresNothing)
{
  for (const ReadCase& c : kReads)
  {
    SCOPED_TRACE(c.xml);
    VORIWflCMMExpression_var expression = NewExpression();
    // What was there before is replaced, absent attributes included.
    expression->SetSyntax(kJavaScript);
    expression->SetIndex("old");
    expression->SetExpression("old");
    Recorder* recorder = nullptr;
    // Listening starts after the preparing edits, so anything recorded comes from Read.
    DUNBaseUnknown_var keep = Recorder::Listen(expression, recorder);
    VORIWflCMMParser_var parser = expression;
    ASSERT_EQ(S_OK, parser->Read(_factory, Parse(c.xml)));
    // No row expects JavaScript, so a value that was never fetched cannot match.
    Syntax syntax = kJavaScript;
    expression->GetSyntax(syntax);
    EXPECT_EQ(c.syntax, syntax);
    EXPECT_EQ(c.index, IndexOf(expression));
    EXPECT_EQ(c.text, TextOf(expression));
    EXPECT_TRUE(recorder->seen.empty());
  }
}

// What is written reads back unchanged: texts beginning with "<" go as
// character data, "]]>" inside them included.
TEST_F(ExpressionXml, WriteThenReadKeepsTheExpression)
{
  // The set has no en dash, since plain syntax would rewrite it and the text would not come back
  // equal. "<]]>]]>" has two terminators in a row, and the last entry is made of two-byte and
  // three-byte UTF-8 characters.
  const char* const texts[] = {"x", "a < b && c > d", "<script>if (a < b) {}</script>", "<a]]>b", "<]]>]]>",
                               "x & y", "\xC3\xA4\xE2\x82\xAC"};
  for (Syntax syntax : {kPlain, kJavaScript, kPython})
    for (const char* text : texts)
    {
      SCOPED_TRACE(text);
      VORIWflCMMExpression_var expression = NewExpression();
      expression->SetSyntax(syntax);
      expression->SetIndex("[1]");
      expression->SetExpression(text);
      DUNIDOMElement_var element = NewElement();
      VORIWflCMMParser_var parser = expression;
      ASSERT_EQ(S_OK, parser->Write(_document, element));
      // Taken as a copy before Parse below replaces _document.
      const std::string xml = Xml();

      // A second, empty expression, so nothing can match merely because it was left over from the
      // first.
      VORIWflCMMExpression_var again = NewExpression();
      VORIWflCMMParser_var againParser = again;
      ASSERT_EQ(S_OK, againParser->Read(_factory, Parse(xml.c_str())));
      Syntax readSyntax = kPlain;
      again->GetSyntax(readSyntax);
      EXPECT_EQ(syntax, readSyntax);
      EXPECT_EQ("[1]", IndexOf(again));
      EXPECT_EQ(text, TextOf(again));
    }
}
}  // namespace
