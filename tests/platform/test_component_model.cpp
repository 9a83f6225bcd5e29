// The component model: interface query, adapters, extensions, weak references,
// registration scopes, creation by name and smart pointers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DUNInterface.h"
#include "DUNRegistration.h"
#include "DUNWeakRef.h"

// --- test interfaces ---------------------------------------------------------

#define DUN_OPS_ITestRead(OP)                                    \
  OP(VIRTUAL, HRESULT, GetValue, (int& value), (value), const)   \
  OP(VIRTUAL, int, Add, (int a, int b), (a, b), )                \
  OP(VIRTUAL, int, Add, (double a), (a), )
// The two Add overloads differ in parameter count and type, so a call through an adapter shows
// whether each one is forwarded to its own counterpart.
DUN_DECLARE_INTERFACE(ITestRead, DUNBaseUnknown)

#define DUN_OPS_ITestEdit(OP)                            \
  OP(VIRTUAL, HRESULT, SetValue, (int value), (value), ) \
  OP(DELETED, HRESULT, SetValue, (bool value), (value), )
DUN_DECLARE_INTERFACE(ITestEdit, ITestRead)

#define DUN_OPS_ITestOther(OP) OP(VIRTUAL, int, Other, (), (), )
DUN_DECLARE_INTERFACE(ITestOther, DUNBaseUnknown)

#define DUN_OPS_ITestExt(OP) OP(VIRTUAL, int, ExtValue, (), (), const)
DUN_DECLARE_INTERFACE(ITestExt, DUNBaseUnknown)

#define DUN_OPS_ITestNever(OP) OP(VIRTUAL, int, Never, (), (), )
DUN_DECLARE_INTERFACE(ITestNever, DUNBaseUnknown)

// --- test classes --------------------------------------------------------------

namespace
{
// Counts live TestThing objects, including those of derived classes, which run the same
// constructor. Tests compare against exact values such as 0 and 1, so each test has to release
// what it makes.
int g_things = 0;
int g_extensions = 0;
}  // namespace

// Does not derive from the test interfaces. Its methods are plain members that TIE adapters
// forward to, so their names and parameters have to fit the interface operations.
class TestThing : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  TestThing() { ++g_things; }
  ~TestThing() override { --g_things; }
  HRESULT GetValue(int& v) const
  {
    v = _v;
    return S_OK;
  }
  // The overloads compute different things so that a mix-up shows. With _v at 5, Add(1, 2) gives
  // 8, while Add(1.5) ignores _v and gives 3.
  int Add(int a, int b) { return a + b + _v; }
  int Add(double a) { return static_cast<int>(a * 2); }
  HRESULT SetValue(int v)
  {
    _v = v;
    return S_OK;
  }
  // Not reachable through an interface at load: ITestOther is tied to this class just inside the
  // scope of one registration test.
  int Other() { return 7; }

private:
  int _v = 0;
};
DUNImplementClass(TestThing, 1, nullptr, "DUNNull")

class TestDerived : public TestThing
{
  DUNDeclareClass
};
// Naming TestThing's record as the base is what lets a query on a TestDerived find the interface
// entries and extensions registered for TestThing.
DUNImplementClass(TestDerived, 1, TestThing::MetaObject(), "DUNNull")

// The object itself is its interface.
class TestBoa : public ITestOther
{
  DUNDeclareClass
public:
  int Other() override { return 9; }
};
// The base record is the interface itself. No adapter is registered for this class at load, as the
// object can answer for ITestOther directly.
DUNImplementClass(TestBoa, 1, ITestOther::MetaObject(), "DUNNull")

class TestExtension : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  TestExtension() { ++g_extensions; }
  ~TestExtension() override { --g_extensions; }
  int ExtValue() const { return 42; }
};
// The 2 makes this record an extension, as RecordsAndKinds confirms, and the last argument names
// the class it extends.
DUNImplementClass(TestExtension, 2, nullptr, "TestThing")

namespace
{
// Registered the way the library registers its classes at load.
const bool g_registered = [] {
  // There is no separate entry for ITestRead. A query for it is served by this one, because
  // ITestEdit derives from ITestRead.
  DUNFillDictionary(TestThing::MetaObject(), ITestEdit::MetaObject(), &DUNCreateTie<TestThing, TIE_ITestEdit>,
                    nullptr, 1);
  DUNFillDictionary::RegisterFunctionCreation("TestThing", &DUNCreateInstance<TestThing>);
  // TestDerived gets a creation function but no interface entry, so whatever it answers must come
  // from its base record.
  DUNFillDictionary::RegisterFunctionCreation("TestDerived", &DUNCreateInstance<TestDerived>);
  DUNFillDictionary::RegisterFunctionCreation("TestBoa", &DUNCreateInstance<TestBoa>);
  DUNFillDictionary(TestExtension::MetaObject(), ITestExt::MetaObject(), "TestThing",
                    &DUNCreateTie<TestExtension, TIE_ITestExt>, &DUNCreateExtensionInstance<TestExtension>);
  // Registers the same extension under a name that has no class behind it, for the late type test.
  DUNFillDictionary(TestExtension::MetaObject(), ITestExt::MetaObject(), "ALateTypeOfNoClass",
                    &DUNCreateTie<TestExtension, TIE_ITestExt>, &DUNCreateExtensionInstance<TestExtension>);
  return true;
}();

template <class I>
DUNVar<I> Query(DUNBaseUnknown* o)
{
  void* p = nullptr;
  if (!o || o->QueryInterface(I::ClassId(), &p) < 0) return nullptr;
  return DUNVar<I>::Adopt(static_cast<I*>(p));
}

template <class I>
DUNVar<I> Make(const char* className)
{
  void* p = nullptr;
  if (DUNInstantiateComponent(className, I::ClassId(), &p) < 0) return nullptr;
  return DUNVar<I>::Adopt(static_cast<I*>(p));
}
}  // namespace

// --- query rule ----------------------------------------------------------------

TEST(ComponentQuery, ReadInterfaceIsServedThroughTheEditEntry)
{
  ASSERT_TRUE(g_registered);
  ITestEdit_var edit = Make<ITestEdit>("TestThing");
  ASSERT_TRUE(edit);
  ITestRead_var read = edit;  // assignment queries
  ASSERT_TRUE(read);
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(read.get()), static_cast<DUNBaseUnknown*>(edit.get()))
      << "both queries answer the same adapter";
  EXPECT_EQ(S_OK, edit->SetValue(5));
  int v = 0;
  EXPECT_EQ(S_OK, read->GetValue(v));
  EXPECT_EQ(5, v);
  EXPECT_EQ(8, read->Add(1, 2)) << "the overload with two ints forwards";
  EXPECT_EQ(3, read->Add(1.5)) << "the overload with a double forwards";
}

TEST(ComponentQuery, DerivedClassInheritsEntriesAndExtensions)
{
  ITestRead_var read = Make<ITestRead>("TestDerived");
  ASSERT_TRUE(read);
  // IsA compares the exact class, so the base name is refused here, while IsAKindOf also accepts
  // base classes.
  EXPECT_TRUE(read->IsA("TestDerived"));
  EXPECT_FALSE(read->IsA("TestThing"));
  EXPECT_TRUE(read->IsAKindOf("TestThing"));
  ITestExt_var ext = read;
  ASSERT_TRUE(ext) << "an extension of the base class name applies to the derived class";
  EXPECT_EQ(42, ext->ExtValue());
}

TEST(ComponentQuery, ObjectMadeWithNewAnswersItsAdapters)
{
  TestThing* raw = new TestThing;
  // Adopt takes the reference that new created, so obj becomes the owner and raw stays valid as
  // long as obj or a pointer derived from it lives.
  DUNBaseUnknown_var obj = DUNBaseUnknown_var::Adopt(raw);
  ITestEdit_var edit = Query<ITestEdit>(obj);
  ASSERT_TRUE(edit);
  EXPECT_EQ(raw, edit->GetImpl(0));
  // Asking an adapter for the base interface leads back to the implementation object, which gives
  // every route to the object one common identity.
  EXPECT_EQ(raw, static_cast<DUNBaseUnknown*>(Query<DUNBaseUnknown>(edit).get()));
}

TEST(ComponentQuery, BoaAnswersItselfForItsInterfaceAndBases)
{
  DUNBaseUnknown_var obj = Make<DUNBaseUnknown>("TestBoa");
  ASSERT_TRUE(obj);
  ITestOther_var other = obj;
  ASSERT_TRUE(other);
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(other.get()), obj.get()) << "no adapter: the object itself";
  EXPECT_EQ(9, other->Other());
  EXPECT_FALSE(ITestRead_var(obj));
}

TEST(ComponentQuery, UnofferedInterfaceAnswersNoInterfaceAndNull)
{
  DUNBaseUnknown_var obj = Make<DUNBaseUnknown>("TestThing");
  // Starts from a non-null value so that the check below can tell that a refused query clears the
  // output pointer instead of leaving it alone.
  void* p = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, obj->QueryInterface(IID_ITestNever, &p));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(E_INVALIDARG, obj->QueryInterface(IID_ITestNever, nullptr));
  EXPECT_EQ(1u, obj->GetRefCount()) << "a failed query adds no reference";
}

TEST(ComponentQuery, BaseOperationsThatAreNotImplemented)
{
  DUNBaseUnknown_var obj = Make<DUNBaseUnknown>("TestThing");
  ITestRead_var read = obj;
  void* p = nullptr;
  unsigned int count = 0;
  // Runs the same checks on the object and on its adapter, which have to agree. IsEqual(obj) must
  // hold for the adapter too, although its address differs.
  for (DUNBaseUnknown* o : {obj.get(), static_cast<DUNBaseUnknown*>(read.get())})
  {
    EXPECT_EQ(E_NOTIMPL, o->GetTypeInfoCount(&count));
    EXPECT_EQ(E_NOTIMPL, o->GetTypeInfo(0, 0, &p));
    EXPECT_EQ(E_NOTIMPL, o->GetIDsOfNames(IID_ITestRead, nullptr, 0, 0, nullptr));
    EXPECT_EQ(E_NOTIMPL, o->Invoke(0, IID_ITestRead, 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_NOTIMPL, o->QueryInterface("ITestRead", &p));
    EXPECT_EQ(E_NOTIMPL, o->ChangeComponentState(0, nullptr, 0));
    EXPECT_TRUE(o->IsEqual(obj));
    EXPECT_FALSE(o->IsNull());
  }
}

// --- creation by name --------------------------------------------------------

namespace
{
DUNBaseUnknown* CreateNothing() { return nullptr; }
}  // namespace

TEST(ComponentCreation, ResultCodes)
{
  void* p = nullptr;
  EXPECT_EQ(static_cast<HRESULT>(0x80040154), DUNInstantiateComponent("NoSuchClass", IID_ITestRead, &p));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(E_NOINTERFACE, DUNInstantiateComponent("TestThing", IID_ITestNever, &p));
  EXPECT_EQ(nullptr, p);
  // The class was found and an object was made before the interface was refused, so the failing
  // path has to destroy that object again.
  EXPECT_EQ(0, g_things) << "the refused object is gone";
  DUNRegistrationScope scope;
  // The name is registered but its function yields null. That is reported as E_OUTOFMEMORY,
  // distinct from the code for an unknown name. The scope takes the entry away when the test ends.
  DUNFillDictionary::RegisterFunctionCreation("Nothing", &CreateNothing);
  EXPECT_EQ(E_OUTOFMEMORY, DUNInstantiateComponent("Nothing", IID_ITestRead, &p));
  EXPECT_EQ(S_OK, DUNInstantiateComponent("TestThing", IID_ITestRead, &p));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(1u, static_cast<ITestRead*>(p)->GetRefCount()) << "one reference, owned by the caller";
  static_cast<ITestRead*>(p)->Release();
  EXPECT_EQ(0, g_things);
}

// --- adapters ---------------------------------------------------------------------

TEST(ComponentAdapters, AdaptersShareTheCountAndDieWithTheObject)
{
  {
    ITestEdit_var edit = Make<ITestEdit>("TestThing");
    ASSERT_EQ(1, g_things);
    // A plain pointer without a reference of its own, usable while edit holds the object.
    DUNBaseUnknown* impl = edit->GetImpl(0);
    EXPECT_NE(impl, static_cast<DUNBaseUnknown*>(edit.get())) << "a TIE adapter is a separate object";
    EXPECT_EQ(1u, impl->GetRefCount());
    {
      // A second query returns the existing adapter and adds its reference to the implementation,
      // raising the count from 1 to 2. Leaving the block brings it back to 1.
      ITestEdit_var again = Query<ITestEdit>(impl);
      EXPECT_EQ(edit.get(), again.get());
      EXPECT_EQ(2u, impl->GetRefCount()) << "adapter references count on the implementation";
    }
    EXPECT_EQ(1u, impl->GetRefCount());
    EXPECT_TRUE(edit->IsA("TestThing"));
    // IsA speaks for the implementation, while GetMetaObject returns the adapter's own record. Its
    // name joins TIE, the interface name and the class name.
    DUNMetaClass* tie = edit->GetMetaObject();
    ASSERT_NE(nullptr, tie);
    EXPECT_STREQ("TIEITestEditTestThing", tie->GetName());
    EXPECT_EQ(DUNMetaClass::Adapter, tie->GetKind());
    EXPECT_EQ(tie, fct_FindMetaObject("TIEITestEditTestThing"));
  }
  EXPECT_EQ(0, g_things) << "releasing the adapter released the object: no cycle";
}

// --- extensions ---------------------------------------------------------------------

TEST(ComponentExtensions, ExtensionSharesIdentityAndKeepsTheObjectAlive)
{
  // Declared outside the block so that it outlives obj and becomes the sole holder of the object.
  ITestExt_var ext;
  DUNBaseUnknown* impl = nullptr;
  {
    DUNBaseUnknown_var obj = Make<DUNBaseUnknown>("TestThing");
    // Taken without a reference, so the count of 1 checked after the block belongs to ext alone.
    impl = obj;
    EXPECT_EQ(0, g_extensions) << "made on first query only";
    ext = obj;
    ASSERT_TRUE(ext);
    EXPECT_EQ(1, g_extensions);
    EXPECT_EQ(impl, ext->GetImpl(0));
    EXPECT_TRUE(ext->IsA("TestThing")) << "an extension answers as the extended object";
    ITestExt_var again = obj;
    EXPECT_EQ(ext.get(), again.get());
    EXPECT_EQ(1, g_extensions);
  }
  EXPECT_EQ(1, g_things) << "the extension pointer alone keeps the object";
  EXPECT_EQ(1u, impl->GetRefCount());
  // At this point ext is the sole way to the object, so the query must pass from the extension to
  // the class's own entries.
  ITestEdit_var edit = ext;
  ASSERT_TRUE(edit) << "an extension's query answers as the extended object";
  EXPECT_EQ(impl, edit->GetImpl(0));
  edit = nullptr;
  // Drops the last reference. Object and extension must go together; if they held counted
  // references to each other, neither counter would return to 0.
  ext = nullptr;
  EXPECT_EQ(0, g_things);
  EXPECT_EQ(0, g_extensions);
}

TEST(ComponentExtensions, PendingExtensionNamesWhatAQueryWouldMakeAndMakesNothing)
{
  DUNBaseUnknown_var obj = Make<DUNBaseUnknown>("TestThing");
  // Returns the record of the extension that a query would create. The instance count on the next
  // line shows that asking did not create it.
  EXPECT_EQ(TestExtension::MetaObject(), DUNPendingExtension(obj, ITestExt::ClassId()));
  EXPECT_EQ(0, g_extensions);
  EXPECT_EQ(nullptr, DUNPendingExtension(obj, ITestEdit::ClassId())) << "served by the class, not an extension";
  EXPECT_EQ(nullptr, DUNPendingExtension(obj, IID_DUNBaseUnknown));
  EXPECT_EQ(nullptr, DUNPendingExtension(nullptr, ITestExt::ClassId()));
  ITestExt_var ext = obj;
  ASSERT_TRUE(ext);
  EXPECT_EQ(nullptr, DUNPendingExtension(obj, ITestExt::ClassId())) << "made: a query finds it";
  EXPECT_EQ(nullptr, DUNPendingExtension(ext, ITestExt::ClassId())) << "through the extension too";
  {
    DUNRegistrationScope scope;
    DUNRegistry::WithdrawExtension(TestExtension::MetaObject(), "TestThing");
    // Needs a fresh object, because obj already holds its extension and could not show the effect
    // of the withdrawal.
    DUNBaseUnknown_var other = Make<DUNBaseUnknown>("TestThing");
    EXPECT_EQ(nullptr, DUNPendingExtension(other, ITestExt::ClassId())) << "withdrawn";
  }
  // The one left is the extension held by ext; asking about the other object made none.
  EXPECT_EQ(1, g_extensions);
}

TEST(ComponentExtensions, LateTypeAnswersBaseAndItsExtensions)
{
  // The object takes its type name at run time. The extension applies because it was registered at
  // load under this very name.
  DUNBaseUnknown_var late = DUNBaseUnknown_var::Adopt(new DUNObject("ALateTypeOfNoClass", nullptr));
  EXPECT_TRUE(late->IsA("ALateTypeOfNoClass"));
  ITestExt_var ext = late;
  ASSERT_TRUE(ext);
  EXPECT_EQ(42, ext->ExtValue());
  EXPECT_EQ(late.get(), ext->GetImpl(0));
  EXPECT_FALSE(ITestRead_var(late));

  // An object under a name nobody registered still answers the base interface, but has no
  // extension to offer.
  DUNBaseUnknown_var other = DUNBaseUnknown_var::Adopt(new DUNObject("AnyOtherName", nullptr));
  EXPECT_TRUE(Query<DUNBaseUnknown>(other));
  EXPECT_FALSE(ITestExt_var(other));
  // A late type named like a class answers none of the class's adapters.
  DUNBaseUnknown_var named = DUNBaseUnknown_var::Adopt(new DUNObject("TestThing", nullptr));
  EXPECT_FALSE(ITestRead_var(named));
}

TEST(ComponentExtensions, SetExtensionOfExtendsAnotherClass)
{
  DUNRegistrationScope scope;
  // Shows the starting state: TestBoa has no such extension until the next line adds it.
  EXPECT_FALSE(ITestExt_var(Make<DUNBaseUnknown>("TestBoa")));
  TestExtension::MetaObject()->SetExtensionOf(TestBoa::MetaObject());
  // The temporary from Make is gone after this line, so ext alone keeps the TestBoa object alive.
  ITestExt_var ext = Make<DUNBaseUnknown>("TestBoa");
  ASSERT_TRUE(ext);
  EXPECT_EQ(42, ext->ExtValue());
}

// --- weak references ---------------------------------------------------------------

namespace
{
// Set by the test and read by the destructor of WatchingThing, which has no other way to reach the
// weak reference while the object goes down.
DUNSysWeakRef* g_selfRef = nullptr;
bool g_sawNullInDestructor = false;

class WatchingThing : public TestThing
{
  DUNDeclareClass
public:
  ~WatchingThing() override
  {
    // If the test never set the weak reference, the address 1 stands in for a non-null answer. The
    // flag then becomes false and the test fails instead of passing by accident. The address is
    // compared, never dereferenced.
    DUNBaseUnknown* p = g_selfRef ? g_selfRef->GetComponent() : reinterpret_cast<DUNBaseUnknown*>(1);
    g_sawNullInDestructor = p == nullptr;
  }
};
}  // namespace
DUNImplementClass(WatchingThing, 1, TestThing::MetaObject(), "DUNNull")

TEST(ComponentWeakRefs, NullFromLastReleaseOnAndThroughAdapters)
{
  WatchingThing* raw = new WatchingThing;
  ITestEdit_var edit = Query<ITestEdit>(raw);
  // Gives up the reference from new, so edit now keeps the object alive and raw is valid just as
  // long as the smart pointers are.
  raw->Release();
  ITestExt_var ext = edit;
  DUNSysWeakRef* viaAdapter = edit->GetComponentWeakRef();
  DUNSysWeakRef* viaExtension = ext->GetComponentWeakRef();
  g_selfRef = raw->GetComponentWeakRef();
  EXPECT_EQ(viaAdapter, g_selfRef) << "refers to the implementation whichever way it was taken";
  EXPECT_EQ(viaExtension, g_selfRef);
  // GetComponent returns a counted reference. Without the Release below, clearing ext and edit
  // would not destroy the object and the destructor would never report.
  DUNBaseUnknown* got = viaAdapter->GetComponent();
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(raw), got);
  got->Release();
  // The extension pointer goes first, and clearing edit then drops the last reference. The
  // destructor runs inside that second assignment, with g_selfRef still set.
  ext = nullptr;
  edit = nullptr;
  EXPECT_TRUE(g_sawNullInDestructor) << "already null while the destructor runs";
  EXPECT_EQ(nullptr, viaAdapter->GetComponent());
  EXPECT_EQ(nullptr, g_selfRef->GetComponent()) << "never resurrected";
  // The three pointers are equal, but each came from its own GetComponentWeakRef call and needs
  // its own Release. They are also still needed after the object's death, for the null checks
  // above.
  viaAdapter->Release();
  viaExtension->Release();
  g_selfRef->Release();
  g_selfRef = nullptr;
}

TEST(ComponentWeakRefs, TypedHolder)
{
  // Lives outside the block so that it can be asked again after edit and read have released the
  // object.
  DUNWeakVar<ITestRead> weak;
  {
    ITestEdit_var edit = Make<ITestEdit>("TestThing");
    weak = edit.get();
    ITestRead_var read = weak.Get();
    ASSERT_TRUE(read);
    EXPECT_TRUE(weak.IsAlive());
    // Being alive and offering an interface are separate: Get gives null here although the object
    // exists.
    DUNWeakVar<ITestNever> never(edit);
    EXPECT_FALSE(never.Get()) << "alive but the interface is not offered";
  }
  EXPECT_FALSE(weak.IsAlive());
  EXPECT_FALSE(weak.Get());
}

// --- registration scopes -------------------------------------------------------------

namespace
{
// Adds nothing but a class name of its own, by which IsA tells which creation function was used.
class Replacement : public TestThing
{
  DUNDeclareClass
};
}  // namespace
DUNImplementClass(Replacement, 1, TestThing::MetaObject(), "DUNNull")

TEST(ComponentRegistration, ScopeReplacesThenRestores)
{
  {
    DUNRegistrationScope outer;
    DUNFillDictionary::RegisterFunctionCreation("TestThing", &DUNCreateInstance<Replacement>);
    EXPECT_TRUE(Make<DUNBaseUnknown>("TestThing")->IsA("Replacement"));
    {
      // Scopes nest. Ending this one restores what the outer scope had set up, so TestThing is
      // again made as Replacement, not as the original class.
      DUNRegistrationScope inner;
      DUNRegistry::WithdrawCreation("TestThing");
      EXPECT_FALSE(Make<DUNBaseUnknown>("TestThing"));
      // The checks switch to TestDerived because the creation of TestThing has just been
      // withdrawn. TestDerived inherits both the adapter entry and the extension, so withdrawing
      // them at TestThing must affect it as well.
      DUNRegistry::WithdrawInterface(TestThing::MetaObject(), IID_ITestEdit);
      EXPECT_FALSE(ITestEdit_var(Make<DUNBaseUnknown>("TestDerived")));
      DUNRegistry::WithdrawExtension(TestExtension::MetaObject(), "TestThing");
      EXPECT_FALSE(ITestExt_var(Make<DUNBaseUnknown>("TestDerived")));
    }
    EXPECT_TRUE(Make<DUNBaseUnknown>("TestThing")->IsA("Replacement"));
    EXPECT_TRUE(ITestEdit_var(Make<DUNBaseUnknown>("TestDerived")));
    EXPECT_TRUE(ITestExt_var(Make<DUNBaseUnknown>("TestDerived")));
  }
  EXPECT_TRUE(Make<DUNBaseUnknown>("TestThing")->IsA("TestThing"));
}

TEST(ComponentRegistration, ScopedInterfaceAndExternalObject)
{
  // The same call is made before, inside and after the scope, and must give null, an object and
  // null.
  EXPECT_EQ(nullptr, DUNCreateExternalObject("TestCommand", nullptr, "AnyLibrary", nullptr));
  {
    DUNRegistrationScope scope;
    DUNFillDictionary(TestThing::MetaObject(), ITestOther::MetaObject(), &DUNCreateTie<TestThing, TIE_ITestOther>,
                      nullptr, 1);
    ITestOther_var other = Make<DUNBaseUnknown>("TestThing");
    ASSERT_TRUE(other);
    EXPECT_EQ(7, other->Other());
    DUNRegistry::RegisterExternalObject("TestCommand", &DUNCreateInstance<TestThing>);
    // The result carries a reference that belongs to the caller, hence the Release below.
    DUNBaseUnknown* cmd = DUNCreateExternalObject("TestCommand", nullptr, "AnyLibrary", nullptr);
    ASSERT_NE(nullptr, cmd);
    cmd->Release();
  }
  EXPECT_FALSE(ITestOther_var(Make<DUNBaseUnknown>("TestThing")));
  EXPECT_EQ(nullptr, DUNCreateExternalObject("TestCommand", nullptr, "AnyLibrary", nullptr));
}

TEST(ComponentRegistration, RecordsAndKinds)
{
  DUNMetaClass* thing = fct_FindMetaObject("TestThing");
  ASSERT_EQ(TestThing::MetaObject(), thing);
  EXPECT_EQ(DUNMetaClass::Implementation, thing->GetKind());
  // An existing record wins over the arguments. Passing 2 here must not turn TestThing into an
  // extension.
  EXPECT_EQ(thing, fct_RetrieveMetaObject("TestThing", 2, nullptr, "X", "Y", 1)) << "found unchanged";
  EXPECT_EQ(DUNMetaClass::Implementation, thing->GetKind());
  EXPECT_TRUE(TestDerived::MetaObject()->IsAKindOf("TestThing"));
  EXPECT_FALSE(thing->IsAKindOf("TestDerived"));
  EXPECT_TRUE(TestBoa::MetaObject()->IsAKindOf("ITestOther"));
  DUNMetaClass* edit = ITestEdit::MetaObject();
  EXPECT_EQ(DUNMetaClass::Interface, edit->GetKind());
  EXPECT_EQ(ITestRead::MetaObject(), edit->GetBaseMeta()) << "an interface record names its base interface";
  // Compares addresses: the record points at the id object itself and holds no copy.
  EXPECT_EQ(&IID_ITestEdit, edit->GetIID());
  DUNMetaClass* ext = TestExtension::MetaObject();
  EXPECT_EQ(DUNMetaClass::Extension, ext->GetKind());
  // One extension can serve several names, so the test looks for TestThing in the list instead of
  // expecting it to be the sole entry.
  std::vector<std::string> names = ext->GetExtendedNames();
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "TestThing"));
  EXPECT_EQ(nullptr, fct_FindMetaObject("NoSuchClass"));
  EXPECT_EQ(nullptr, fct_FindMetaObject(nullptr));
}

// --- smart pointers ---------------------------------------------------------------------

TEST(ComponentVar, NullDereferenceRaisesTheNullPointerError)
{
  // Holds nothing, so the arrow operator itself throws and GetValue is never entered.
  ITestRead_var none;
  int v = 0;
  EXPECT_THROW(none->GetValue(v), DUNNullPointerError);
  EXPECT_THROW((void)*none, DUNNullPointerError);
}

TEST(ComponentVar, ComparisonAndQueryingAssignment)
{
  ITestEdit_var edit = Make<ITestEdit>("TestThing");
  // Converting queries for the base interface and yields the implementation object, whose address
  // differs from the adapter in edit. The comparisons below hold because they look at the
  // implementation behind both sides.
  DUNBaseUnknown_var base = edit;
  ITestExt_var ext = edit;
  EXPECT_TRUE(base == edit) << "an adapter and the object compare equal";
  EXPECT_TRUE(ext == edit) << "an extension and the object compare equal";
  EXPECT_TRUE(edit == base->GetImpl(0));
  ITestEdit_var other = Make<ITestEdit>("TestThing");
  EXPECT_FALSE(other == edit);
  // A refused query during assignment leaves a null pointer and raises nothing, so callers have to
  // test the result.
  ITestNever_var never = edit;
  EXPECT_TRUE(never == nullptr);
  // Moves between two interface types. The source must end up null, and the object must remain the
  // one base refers to.
  ITestRead_var moved = std::move(edit);
  EXPECT_TRUE(edit == nullptr);
  EXPECT_TRUE(moved == base);
}

// --- lists ---------------------------------------------------------------------------------

TEST(ComponentLists, OneBasedCopyOnWriteAndSafeOutOfRange)
{
  DUNListVal<int> a;
  a.Append(10);
  a.Append(20);
  a.Append(30);
  DUNListVal<int> b = a;
  EXPECT_EQ(a.begin(), b.begin()) << "a copy shares until written";
  // The write gives b its own storage first: position 2 becomes 99 in b and stays 20 in a.
  b.Replace(2, 99);
  EXPECT_EQ(20, a[2]);
  EXPECT_EQ(99, b[2]);
  // Valid positions run from 1 to 3 here. Reading 0 or 4 gives the type's zero value, and changing
  // such a position returns 0 without effect.
  EXPECT_EQ(0, a[0]);
  EXPECT_EQ(0, a[4]);
  EXPECT_EQ(0, a.RemovePosition(4));
  EXPECT_EQ(0, a.Replace(0, 1));
  EXPECT_EQ(2, a.Locate(20));
  // The second argument is the position to start from. The value 20 is at position 2, so a search
  // from 3 misses it.
  EXPECT_EQ(0, a.Locate(20, 3));
  EXPECT_EQ(1, a.RemovePosition(1));
  EXPECT_EQ(20, a[1]);
  // The list is 20, 30 after the removal, so position 3 is one past its end and appends 40. With
  // three items the last position allowed is 4, which is why 5 is refused.
  EXPECT_EQ(1, a.InsertAt(3, 40));
  EXPECT_EQ(0, a.InsertAt(5, 50));
  // Source and target are the same list. It must add the three items it started with and stop,
  // giving 6, without following its own growing end.
  a.Append(a);
  EXPECT_EQ(6, a.Size());
  a.RemoveAll();
  EXPECT_EQ(0, a.Size());
  EXPECT_EQ(3, b.Size());
}

TEST(ComponentLists, LocateComparesImplementationObjects)
{
  ITestEdit_var edit = Make<ITestEdit>("TestThing");
  ITestExt_var ext = edit;
  DUNListValDUNBaseUnknown_var list;
  // A different object of the same class goes in first, so finding position 2 shows that identity
  // is compared and not the class.
  list.Append(Make<DUNBaseUnknown>("TestThing"));
  list.Append(DUNBaseUnknown_var(edit));
  // The list holds the object reached from edit, while the search key comes from the extension.
  // Both lead to the same implementation.
  EXPECT_EQ(2, list.Locate(DUNBaseUnknown_var(ext)));
  EXPECT_TRUE(list[3] == nullptr);
  DUNListValITestRead typed;
  typed.Append(ITestRead_var(edit));
  EXPECT_EQ(1, typed.Locate(ITestRead_var(ext)));
}

// --- declaration forms -------------------------------------------------------------------

#define VORTestTypes_ITestHost \
  enum Mode : int              \
  {                            \
    ModeNone = 0,              \
    ModeSome = 3               \
  };
// The DEFAULT operations have a body, so an implementer may leave them out and the caller gets
// E_NOTIMPL. A VIRTUAL one such as Used has to be provided.
#define DUN_OPS_ITestHost(OP)                                    \
  OP(DEFAULT, HRESULT, Filler1, (), (), )                        \
  OP(VIRTUAL, HRESULT, Used, (int& out), (out), )                \
  OP(DEFAULT, HRESULT, Filler3, (const DUNUnicodeString& s), (s), )
// The type macro places the enum inside the interface, so implementers write ModeSome directly and
// others write ITestHost::ModeSome.
DUN_DECLARE_INTERFACE_WITH_TYPES(ITestHost, DUNBaseUnknown, VORTestTypes_ITestHost)

namespace
{
// A stand-in overrides only what it uses; fillers answer E_NOTIMPL.
class HostDouble : public ITestHost
{
public:
  HRESULT Used(int& out) override
  {
    out = ModeSome;
    return S_OK;
  }
};
}  // namespace

TEST(ComponentDeclaration, DefaultFillersAndNestedTypes)
{
  DUNVar<ITestHost> host = DUNVar<ITestHost>::Adopt(new HostDouble);
  int v = 0;
  EXPECT_EQ(S_OK, host->Used(v));
  EXPECT_EQ(ITestHost::ModeSome, v);
  EXPECT_EQ(E_NOTIMPL, host->Filler1());
  EXPECT_EQ(E_NOTIMPL, host->Filler3("x"));
  EXPECT_STREQ("ITestHost", ITestHost::ClassName());
  // The interface id points to the id of its base interface, and this link is checked by address.
  EXPECT_EQ(&IID_DUNBaseUnknown, IID_ITestHost.base);
}

namespace
{
// Has Used and Filler3 but no Filler1, so one adapter shows both outcomes for DEFAULT operations.
// It compiles without Filler1 because the adapter falls back to the interface's own body.
class HostByTie : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  HRESULT Used(int& out)
  {
    out = 5;
    return S_OK;
  }
  // S_FALSE differs from both S_OK and the E_NOTIMPL default, so the test can tell that this very
  // method was reached.
  HRESULT Filler3(const DUNUnicodeString&) { return S_FALSE; }
};
}  // namespace
DUNImplementClass(HostByTie, 1, nullptr, "DUNNull")

TEST(ComponentDeclaration, TieForwardsDefaultOperationsTheImplementationHas)
{
  DUNRegistrationScope scope;
  // Registered inside the test's scope and before the first query, which needs this entry to find
  // the adapter.
  DUNFillDictionary(HostByTie::MetaObject(), ITestHost::MetaObject(), &DUNCreateTie<HostByTie, TIE_ITestHost>,
                    nullptr, 1);
  DUNBaseUnknown_var obj = DUNBaseUnknown_var::Adopt(new HostByTie);
  DUNVar<ITestHost> host = obj;
  ASSERT_TRUE(host);
  EXPECT_EQ(S_FALSE, host->Filler3("x")) << "forwarded: the implementation has it";
  EXPECT_EQ(E_NOTIMPL, host->Filler1()) << "the implementation lacks it";
  int v = 0;
  EXPECT_EQ(S_OK, host->Used(v));
  EXPECT_EQ(5, v);
}
