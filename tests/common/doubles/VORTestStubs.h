#ifndef VORTestStubs_H
#define VORTestStubs_H

// Building blocks of the test doubles: class records declared inline (so a
// double can live in a header that several test files include), stand-in
// operations generated from an interface's operation list, and creation.
//
//   VOR_TEST_BOA_STUB(I)  declares VORTestBoa_I, a base deriving from I whose
//                         operations all answer E_NOTIMPL (value 0 for other
//                         result types); a double derives from it and
//                         overrides what it uses.
//   VOR_TEST_TIE_STUB(I)  declares VORTestTie_I, a mixin without base holding
//                         the same operations as plain members, for the
//                         interfaces a double serves through TIE adapters.
// Both, and the chains of VORTestFactoryStubs.h, are VOR_TEST_STUBS classes.
// Where two bases of a double name the same operation, the double defines it
// (or brings the overloads in with using-declarations).

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNRegistration.h"

#include <new>
#include <type_traits>
#include <utility>

template <class R>
constexpr R VORTestStubResult()
{
  if constexpr (std::is_same_v<R, HRESULT>)
    return E_NOTIMPL;
  else
    return R{};
}

// One stand-in operation of an operation list; `lead` and `trail` go around
// its declaration (`override` where the class derives from the interface,
// `virtual` in a mixin a double overrides, nothing in a TIE mixin).
#define VOR_TEST_STUB_OP(lead, trail, kind, ret, name, params, args, cv) \
  VOR_TEST_STUB_OP_##kind(lead, trail, ret, name, params, args, cv)
#define VOR_TEST_STUB_OP_VIRTUAL(lead, trail, ret, name, params, args, cv) \
  lead ret name params cv trail                                           \
  {                                                                       \
    DUNIgnore args;                                                       \
    return VORTestStubResult<ret>();                                      \
  }
#define VOR_TEST_STUB_OP_DEFAULT(lead, trail, ret, name, params, args, cv)
#define VOR_TEST_STUB_OP_DELETED(lead, trail, ret, name, params, args, cv)

// What an operation list is expanded with: DUN_OPS_I(VOR_TEST_STUB_OVERRIDE).
#define VOR_TEST_STUB_OVERRIDE(...) VOR_TEST_STUB_OP(, override, __VA_ARGS__)
#define VOR_TEST_STUB_MEMBER(...) VOR_TEST_STUB_OP(, , __VA_ARGS__)
#define VOR_TEST_STUB_VIRTUAL_MEMBER(...) VOR_TEST_STUB_OP(virtual, , __VA_ARGS__)

// The class `head` (its name and bases) holding the stand-ins of interface
// I's operation list, each expanded by OP.
#define VOR_TEST_STUBS(head, I, OP) \
  head                              \
  {                                 \
  public:                           \
    DUN_OPS_##I(OP)                 \
  };

#define VOR_TEST_BOA_STUB(I) VOR_TEST_STUBS(class VORTestBoa_##I : public I, I, VOR_TEST_STUB_OVERRIDE)
#define VOR_TEST_TIE_STUB(I) VOR_TEST_STUBS(class VORTestTie_##I, I, VOR_TEST_STUB_MEMBER)

// The class record of a double, defined inline: kind 1 (implementation) or 2
// (extension), its base record and, for an extension, the class it extends.
#define VOR_TEST_CLASS_RECORD(Class, Kind, BaseMeta, Extended)                                               \
public:                                                                                                      \
  static DUNMetaClass* MetaObject()                                                                          \
  {                                                                                                          \
    static DUNMetaClass* const meta = fct_RetrieveMetaObject(#Class, Kind, BaseMeta, Extended, "VORTests", \
                                                             sizeof(Class));                                 \
    return meta;                                                                                             \
  }                                                                                                          \
  static const char* ClassName() { return #Class; }                                                          \
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

#define VOR_TEST_CLASS(Class, BaseMeta) VOR_TEST_CLASS_RECORD(Class, 1, BaseMeta, "DUNNull")

// A new double held with the one reference it was born with.
template <class T, class... A>
DUNVar<T> VORTestMake(A&&... args)
{
  return DUNVar<T>::Adopt(new T(std::forward<A>(args)...));
}

// Offers interface I of Impl through a TIE adapter (at load, outside any
// registration scope, so that every test of the file sees it).
template <class Impl, template <class> class Tie, class I>
void VORTestOfferTie()
{
  DUNFillDictionary(Impl::MetaObject(), I::MetaObject(), &DUNCreateTie<Impl, Tie>, nullptr, 1);
}

template <class Impl, class I>
void VORTestOfferBoa()
{
  DUNFillDictionary(Impl::MetaObject(), I::MetaObject(), &DUNCreateBoa<Impl, I>, nullptr, 1);
}

#endif
