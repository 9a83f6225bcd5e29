// One registration statement per class: records, exported adapter creation
// functions, adapter records, creation by name, extensions.

#include <gtest/gtest.h>

#include "DUNRegistration.h"

// Registers three classes with one statement each and checks what those statements set up: records
// found by name, adapters, creation by name and extensions. Make creates an object by class name,
// assigning one smart pointer to another asks for the other interface, and GetImpl(0) shows
// whether two pointers lead to the same object.
#define DUN_OPS_IRegRead(OP) OP(VIRTUAL, int, Read, (), (), )
DUN_DECLARE_INTERFACE(IRegRead, DUNBaseUnknown)
#define DUN_OPS_IRegEdit(OP) OP(VIRTUAL, int, Edit, (), (), )
DUN_DECLARE_INTERFACE(IRegEdit, IRegRead)
#define DUN_OPS_IRegParser(OP) OP(VIRTUAL, int, Parse, (), (), )
DUN_DECLARE_INTERFACE(IRegParser, DUNBaseUnknown)
#define DUN_OPS_IRegExtra(OP) OP(VIRTUAL, int, Extra, (), (), )
DUN_DECLARE_INTERFACE(IRegExtra, DUNBaseUnknown)

class RegThing : public IRegEdit
{
  DUNDeclareClass
public:
  int Read() override { return 1; }
  int Edit() override { return 2; }
  int Parse() { return 3; }
};
// RegThing does not derive from IRegParser, so that interface needs an adapter (TIE). It does
// derive from IRegEdit, so there the object serves itself (BOA). CREATE is what lets Make find the
// class by name.
DUNRegisterClass(RegThing, 1, IRegEdit::MetaObject(), "RegTests", TIE(IRegParser), BOA(IRegEdit), CREATE)

class RegDerived : public RegThing
{
  DUNDeclareClass
};
DUNRegisterClass(RegDerived, 1, RegThing::MetaObject(), "RegTests", CREATE)

class RegExtension : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  int Extra() { return 4; }
};
// One class may extend several names, even one without a class here, such as "SomeLateName". There
// is no CREATE, so creation by name fails.
DUNRegisterClass(RegExtension, 2, nullptr, "RegTests", EXTENDS("RegThing"), EXTENDS("SomeLateName"),
                 TIE(IRegExtra))

DUNBaseUnknown* CreateTIEIRegParserRegThing(DUNBaseUnknown* impl);
// Declared by hand because the registration statement defines these functions. Their names join
// the kind, the interface and the class, so renaming a class means changing them here too.
DUNBaseUnknown* CreateBOAIRegEditRegThing(DUNBaseUnknown* impl);

namespace
{
template <class I>
DUNVar<I> Make(const char* name)
{
  void* p = nullptr;
  if (DUNInstantiateComponent(name, I::ClassId(), &p) < 0) return nullptr;
  return DUNVar<I>::Adopt(static_cast<I*>(p));
}
}  // namespace

TEST(Registration, OneStatementRegistersRecordsAdaptersAndCreation)
{
  DUNMetaClass* meta = fct_FindMetaObject("RegThing");
  ASSERT_NE(nullptr, meta);
  EXPECT_STREQ("RegTests", meta->GetFrameworkName());
  EXPECT_EQ(sizeof(RegThing), meta->GetInstanceSize());
  ASSERT_NE(nullptr, fct_FindMetaObject("TIEIRegParserRegThing")) << "the adapter record exists after load";

  IRegRead_var read = Make<IRegRead>("RegThing");
  ASSERT_TRUE(read);
  EXPECT_EQ(1, read->Read());
  IRegEdit_var edit = read;
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(edit.get()), read->GetImpl(0)) << "BOA: the object itself";
  IRegParser_var parser = read;
  ASSERT_TRUE(parser);
  EXPECT_EQ(3, parser->Parse());

  DUNBaseUnknown* adapter = CreateTIEIRegParserRegThing(read->GetImpl(0));
  ASSERT_NE(nullptr, adapter);
  EXPECT_EQ(read->GetImpl(0), adapter->GetImpl(0));
  delete adapter;  // a loose adapter the object never kept
  // Nothing to delete this time: the function returns the object itself.
  EXPECT_EQ(read->GetImpl(0), CreateBOAIRegEditRegThing(read->GetImpl(0)));
}

TEST(Registration, DerivedClassAndExtensions)
{
  IRegParser_var parser = Make<IRegParser>("RegDerived");
  ASSERT_TRUE(parser) << "what is registered on the base record is offered";
  // Starts from an adapter of a RegDerived. The extension names just "RegThing", so it is found
  // through the base class.
  IRegExtra_var extra = parser;
  ASSERT_TRUE(extra) << "an extension of the base class name";
  EXPECT_EQ(4, extra->Extra());
  EXPECT_EQ(parser->GetImpl(0), extra->GetImpl(0));

  DUNBaseUnknown_var late = DUNBaseUnknown_var::Adopt(new DUNObject("SomeLateName"));
  EXPECT_TRUE(IRegExtra_var(late)) << "every extended name gets the extension";
  EXPECT_FALSE(Make<DUNBaseUnknown>("RegExtension")) << "an extension has no creation by name";
  EXPECT_EQ(DUNMetaClass::Extension, RegExtension::MetaObject()->GetKind());
}
