// The value as a component: its registry row, creation through the
// factory, the interfaces it answers, and the exported value base as
// other value classes use it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMEventPublisher.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMValueBase.h"
#include "VORWflCMMXMLUtils.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"

// The adapter creation functions the registration exports.
DUNBaseUnknown* CreateTIEVORIWflCMMParserVORWflCMMValue(DUNBaseUnknown* impl);
// These functions are declared by hand so that their addresses can be compared with the dictionary
// entries. The declarations must stay outside the unnamed namespace, where they would name other
// functions.
DUNBaseUnknown* CreateTIEVORIWflCMMValueVORWflCMMValue(DUNBaseUnknown* impl);
DUNBaseUnknown* CreateBOAVORIWflCMMEditValueVORWflCMMValue(DUNBaseUnknown* impl);

namespace
{
// Calls QueryInterface directly so that the code and the raw pointer can both be checked. On
// success the caller owns one reference and must release it; on failure the pointer shows what the
// call left in its output.
DUNBaseUnknown* Query(DUNBaseUnknown* object, const DUNIID& iid, HRESULT& hr)
{
  void* out = nullptr;
  hr = object->QueryInterface(iid, &out);
  return static_cast<DUNBaseUnknown*>(out);
}
}  // namespace

// The registry is searched by name, and the record found must agree with the interface ids and
// adapter functions linked into the test. A null record would be dereferenced by the next lines,
// so the search is asserted.
TEST(ValueRegistry, RecordAndDictionaryFollowTheRegistryRow)
{
  DUNMetaClass* meta = fct_FindMetaObject("VORWflCMMValue");
  ASSERT_NE(nullptr, meta);
  EXPECT_EQ(DUNMetaClass::Implementation, meta->GetKind());
  EXPECT_EQ(VORIWflCMMEditValue::MetaObject(), meta->GetBaseMeta());
  EXPECT_STREQ("VORWflCMMInterfaces", meta->GetFrameworkName());

  const std::vector<DUNMetaClass::Entry> dictionary = meta->GetDictionary();
  // The size is asserted before the entries are indexed. Their order is part of the expectation:
  // parser, value, edit value.
  ASSERT_EQ(3u, dictionary.size());
  EXPECT_EQ(&IID_VORIWflCMMParser, dictionary[0].iid);
  EXPECT_EQ(&CreateTIEVORIWflCMMParserVORWflCMMValue, dictionary[0].adapter);
  EXPECT_EQ(&IID_VORIWflCMMValue, dictionary[1].iid);
  EXPECT_EQ(&CreateTIEVORIWflCMMValueVORWflCMMValue, dictionary[1].adapter);
  EXPECT_EQ(&IID_VORIWflCMMEditValue, dictionary[2].iid);
  EXPECT_EQ(&CreateBOAVORIWflCMMEditValueVORWflCMMValue, dictionary[2].adapter);

  // The two TIE adapters have records of their own, under the names that the interface test below
  // expects from the objects that answer.
  EXPECT_NE(nullptr, fct_FindMetaObject("TIEVORIWflCMMParserVORWflCMMValue"));
  EXPECT_NE(nullptr, fct_FindMetaObject("TIEVORIWflCMMValueVORWflCMMValue"));
  EXPECT_NE(nullptr, DUNRegistry::FindCreation("VORWflCMMValue"));
}

// Two values from one factory must be separate objects with separate contents: writing 2.5 to one
// and "b" to the other must leave each with its own.
TEST(ValueRegistry, FactoryCreatesWorkingValues)
{
  auto factory = VORTestMake<VORTestConcreteFactory>();
  DUNBaseUnknown_var first;
  DUNBaseUnknown_var second;
  ASSERT_EQ(S_OK, factory->CreateValue(first));
  ASSERT_EQ(S_OK, factory->CreateValue(second));
  VORIWflCMMValue_var a = first;
  VORIWflCMMValue_var b = second;
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a == b);
  // The pointer holds the read interface, which an adapter serves, yet IsA must know the class of
  // the value behind it.
  EXPECT_TRUE(a->IsA("VORWflCMMValue"));

  EXPECT_EQ(S_OK, a->SetValue(2.5));
  EXPECT_EQ(S_OK, b->SetValue(DUNUnicodeString("b")));
  double real = 0.0;
  EXPECT_EQ(S_OK, a->GetValue(real));
  EXPECT_EQ(2.5, real);
  DUNUnicodeString text;
  EXPECT_EQ(S_OK, b->GetValue(text));
  EXPECT_EQ("b", text.str());
}

// A null served means that the answering record is not compared. This is so for the interfaces the
// value refuses and for the publisher, where the shared identity alone is checked.
struct InterfaceCase
{
  const char* name;
  const DUNIID* iid;
  HRESULT result;
  const char* served;  // the record of what answers: "" for the object itself
};

const InterfaceCase kInterfaceCases[] = {
    {"editValue", &IID_VORIWflCMMEditValue, S_OK, ""},
    {"base", &IID_DUNBaseUnknown, S_OK, ""},
    {"value", &IID_VORIWflCMMValue, S_OK, "TIEVORIWflCMMValueVORWflCMMValue"},
    {"parser", &IID_VORIWflCMMParser, S_OK, "TIEVORIWflCMMParserVORWflCMMValue"},
    {"publisher", &IID_VORIWflCMMEventPublisher, S_OK, nullptr},
    {"limit", &IID_VORIWflCMMLimit, E_NOINTERFACE, nullptr},
    {"scalarVariable", &IID_VORIWflCMMScalarVariable, E_NOINTERFACE, nullptr},
    {"configValue", &IID_VORIWflCMMEditExtensionConfigValue, E_NOINTERFACE, nullptr},
};

// Whatever answers a query, GetImpl(0) must lead back to the same object. An adapter has an
// address of its own, so comparing the plain pointers would not show that two interfaces belong to
// one value.
TEST(ValueRegistry, AnswersItsInterfacesWithOneIdentity)
{
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  DUNBaseUnknown* impl = value->GetImpl(0);
  // The edit interface is served by the object itself, so its pointer and the implementation are
  // equal.
  ASSERT_EQ(value.get(), impl);
  for (const InterfaceCase& c : kInterfaceCases)
  {
    SCOPED_TRACE(c.name);
    HRESULT hr = S_OK;
    DUNBaseUnknown* answered = Query(value, *c.iid, hr);
    EXPECT_EQ(c.result, hr);
    if (FAILED(c.result))
    {
      // A refused query must also leave a null output. There is no reference to give back then,
      // and the row ends here.
      EXPECT_EQ(nullptr, answered);
      continue;
    }
    ASSERT_NE(nullptr, answered);
    EXPECT_EQ(impl, answered->GetImpl(0));
    if (c.served && !*c.served)
    {
      EXPECT_EQ(static_cast<DUNBaseUnknown*>(value.get()), answered);
    }
    else if (c.served)
    {
      EXPECT_STREQ(c.served, answered->GetMetaObject()->GetName());
    }
    // Gives back the reference that Query handed over, once for each interface that answered.
    answered->Release();
  }
}

// The owner doubles are reached as the real variables will be: the read
// interface through the adapter of the edit interface.
TEST(ValueRegistry, OwnerDoublesServeReadInterfacesThroughEditAdapters)
{
  VORTestValueOwnerScope scope;
  auto scalar = VORTestMake<VORTestScalarOwner>();
  auto array = VORTestMake<VORTestArrayOwner>();
  auto other = VORTestMake<VORTestAggregateOwner>();
  VORIWflCMMScalarVariable_var asScalar = scalar.get();
  VORIWflCMMArrayVariable_var asArray = array.get();
  ASSERT_TRUE(asScalar && asArray);
  EXPECT_STREQ("TIEVORIWflCMMEditScalarVariableVORTestScalarOwner", asScalar->GetMetaObject()->GetName());
  EXPECT_STREQ("TIEVORIWflCMMEditArrayVariableVORTestArrayOwner", asArray->GetMetaObject()->GetName());
  // A conversion to an interface the object does not have gives a null pointer. The aggregate is
  // neither scalar nor array, though it is still a variable.
  EXPECT_FALSE(VORIWflCMMScalarVariable_var(other.get()));
  EXPECT_FALSE(VORIWflCMMArrayVariable_var(other.get()));
  EXPECT_FALSE(VORIWflCMMArrayVariable_var(scalar.get()));
  EXPECT_TRUE(VORIWflCMMVariable_var(other.get()));
}

// ---- the exported base, derived as the configuration and product-data values do ------

namespace
{
// The getters and setters for text and numbers answer E_NOTIMPL because the tests reach only what
// the base shares: index, parent, markup flag and the order of the hooks.
class HookValue final : public VORWflCMMValueBase
{
  VOR_TEST_CLASS(HookValue, VORIWflCMMEditValue::MetaObject())

public:
  HookValue() { SetMarkupFlag(true); }

  HRESULT GetValue(DUNUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetValue(boolean&) override { return E_NOTIMPL; }
  HRESULT GetValue(double&) override { return E_NOTIMPL; }
  HRESULT GetValue(int&) override { return E_NOTIMPL; }
  HRESULT SetValue(const DUNUnicodeString&) override { return E_NOTIMPL; }
  HRESULT SetValue(const boolean&) override { return E_NOTIMPL; }
  HRESULT SetValue(double) override { return E_NOTIMPL; }
  HRESULT SetValue(int) override { return E_NOTIMPL; }
  // Without this line a bool argument would be promoted to int and quietly pick SetValue(int).
  // Deleting the overload turns such a call into a compile error.
  HRESULT SetValue(bool) = delete;

  // This and the next two functions let a test read from outside what the base offers to its
  // derived classes.
  bool Owned() const { return HasParent(); }
  DUNBaseUnknown_var Owner() const { return GetParentObject(); }
  bool Markup() const { return GetMarkupFlag(); }

  HRESULT hookResult = S_OK;
  std::vector<std::string> seen;

protected:
  // Reads the index back from the value itself. "read [4]" can appear only if the base had taken
  // over the attributes before it called the hook.
  HRESULT ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* element) override
  {
    DUNUnicodeString index;
    GetIndex(index);
    seen.push_back("read " + index.str() + (factory && element ? "" : " null"));
    return hookResult;
  }
  // Looks for the index attribute on the element, which the test creates without one. Finding it
  // shows that the base wrote the attributes first.
  HRESULT WriteValue(DUNIDOMDocument* document, DUNIDOMElement_var& element) override
  {
    boolean has = 0;
    element->HasAttribute("index", has);
    seen.push_back(std::string("write ") + (has ? "after attributes" : "before attributes") +
                   (document ? "" : " null"));
    return hookResult;
  }
};
}  // namespace

// Read comes before Write for a reason: it gives the value the index "[4]", and that index is what
// Write then puts on the new element for the hook to find.
TEST(ValueBase, HooksRunAfterTheSharedAttributes)
{
  VORTestValueOwnerScope scope;  // withdraws the adapter below when the test ends
  // HookValue gets its parser adapter here, before the conversion below asks for that interface.
  VORTestOfferTie<HookValue, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  auto value = VORTestMake<HookValue>();
  VORIWflCMMParser_var parser = value.get();
  ASSERT_TRUE(parser);
  auto factory = VORTestMake<VORTestConcreteFactory>();

  DUNIDOMDocument_var document;
  ASSERT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer("<Value index=\"[4]\"/>", document));
  DUNIDOMElement_var element;
  ASSERT_EQ(S_OK, document->GetDocumentElement(element));

  // 5 is a success code other than S_OK. Getting 5 back shows that the hook's answer is passed on
  // unchanged rather than reduced to success or failure.
  value->hookResult = 5;
  EXPECT_EQ(5, parser->Read(factory.get(), element));
  DUNIDOMElement_var out;
  ASSERT_EQ(S_OK, document->CreateElement("Value", out));
  EXPECT_EQ(5, parser->Write(document, out));
  EXPECT_EQ((std::vector<std::string>{"read [4]", "write after attributes"}), value->seen);

  // A failing hook is the operation's result.
  value->hookResult = E_OUTOFMEMORY;
  EXPECT_EQ(E_OUTOFMEMORY, parser->Read(factory.get(), element));
  EXPECT_EQ(E_OUTOFMEMORY, parser->Write(document, out));
}

// The markup flag set by the constructor must show through IsMarkup as well as through the base's
// own getter, and SetMarkup(0) must reach that getter. The parent follows the owner's life: it is
// there inside the block and null after it.
TEST(ValueBase, DerivedClassesSeeParentAndMarkupFlag)
{
  VORTestValueOwnerScope scope;
  auto value = VORTestMake<HookValue>();
  boolean markup = 0;
  EXPECT_EQ(S_OK, value->IsMarkup(markup));
  EXPECT_EQ(1, markup);
  EXPECT_TRUE(value->Markup());
  EXPECT_FALSE(value->Owned());
  {
    auto owner = VORTestMake<VORTestScalarOwner>();
    ASSERT_EQ(S_OK, VORTestSetOwner(value.get(), owner.get()));
    EXPECT_TRUE(value->Owned());
    EXPECT_TRUE(value->Owner() == owner.get());
  }
  EXPECT_FALSE(value->Owned());
  EXPECT_TRUE(value->Owner().IsNull());
  EXPECT_EQ(S_OK, value->SetMarkup(0));
  EXPECT_FALSE(value->Markup());
}
