#ifndef DUNRegistration_H
#define DUNRegistration_H

// One statement per class registration, written next to the class:
//
//   DUNRegisterClass(VORWflCMMValue, 1, VORIWflCMMEditValue::MetaObject(), "VORWflCMMInterfaces",
//                    TIE(VORIWflCMMParser), TIE(VORIWflCMMValue), BOA(VORIWflCMMEditValue), CREATE)
//
// The class declares `DUNDeclareClass`. The statement defines its record
// (kind 1 implementation or 2 extension, base record, framework name) and, per
// item, in order:
//   TIE(I)        the exported adapter creation function CreateTIE<I><Class>, the
//                 adapter's record "TIE<I><Class>", and the dictionary entry;
//   BOA(I)        the exported CreateBOA<I><Class> (the object itself is I) and its entry;
//   CREATE        the creation function by class name;
//   EXTENDS(Name) for an extension class: the class it extends (put these first:
//                 the TIE and BOA items after them register on every extended name);
//   EXTENSION(E, I, Fn) the extension class E, offered as I through the adapter
//                 creation function Fn, attached to this class's name.
// Other layers add items by defining DUN_REG_DEFINE_<NAME> and DUN_REG_STEP_<NAME> the same way.
// Registration runs when the library is loaded, through the same public calls
// that tests and hosts use at run time.

#include <string>
#include <vector>

#include "DUNInterface.h"
#include "DUNMetaClass.h"

// --- iteration over the items ---------------------------------------------------

#define DUN_REG_EXPAND(x) x
#define DUN_REG_FE_1(M, C, x) M(C, x)
#define DUN_REG_FE_2(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_1(M, C, __VA_ARGS__))
#define DUN_REG_FE_3(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_2(M, C, __VA_ARGS__))
#define DUN_REG_FE_4(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_3(M, C, __VA_ARGS__))
#define DUN_REG_FE_5(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_4(M, C, __VA_ARGS__))
#define DUN_REG_FE_6(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_5(M, C, __VA_ARGS__))
#define DUN_REG_FE_7(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_6(M, C, __VA_ARGS__))
#define DUN_REG_FE_8(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_7(M, C, __VA_ARGS__))
#define DUN_REG_FE_9(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_8(M, C, __VA_ARGS__))
#define DUN_REG_FE_10(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_9(M, C, __VA_ARGS__))
#define DUN_REG_FE_11(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_10(M, C, __VA_ARGS__))
#define DUN_REG_FE_12(M, C, x, ...) M(C, x) DUN_REG_EXPAND(DUN_REG_FE_11(M, C, __VA_ARGS__))
#define DUN_REG_FE_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, NAME, ...) NAME
#define DUN_REG_FOR_EACH(M, C, ...)                                                                        \
  DUN_REG_EXPAND(DUN_REG_FE_PICK(__VA_ARGS__, DUN_REG_FE_12, DUN_REG_FE_11, DUN_REG_FE_10, DUN_REG_FE_9, \
                                 DUN_REG_FE_8, DUN_REG_FE_7, DUN_REG_FE_6, DUN_REG_FE_5, DUN_REG_FE_4,   \
                                 DUN_REG_FE_3, DUN_REG_FE_2, DUN_REG_FE_1)(M, C, __VA_ARGS__))

// An item `TIE(I)` becomes DUN_REG_ITEM_TIE(I), which opens a call that the
// class name closes: DUN_REG_DEFINE_TIE(I, Class) or DUN_REG_STEP_TIE(I, Class).
// The open parenthesis in the item macros is intended.
#define DUN_REG_DEFINE(C, item) DUN_REG_DEFINE_##item C)
#define DUN_REG_STEP(C, item) DUN_REG_STEP_##item C)

#define DUN_REG_DEFINE_TIE(I) DUN_REG_DEFINE_TIE_(I,
#define DUN_REG_STEP_TIE(I) DUN_REG_STEP_TIE_(I,
#define DUN_REG_DEFINE_BOA(I) DUN_REG_DEFINE_BOA_(I,
#define DUN_REG_STEP_BOA(I) DUN_REG_STEP_BOA_(I,
#define DUN_REG_DEFINE_CREATE DUN_REG_NOTHING_(
#define DUN_REG_STEP_CREATE DUN_REG_STEP_CREATE_(
#define DUN_REG_DEFINE_EXTENDS(Name) DUN_REG_NOTHING_(
#define DUN_REG_STEP_EXTENDS(Name) DUN_REG_STEP_EXTENDS_(Name,
#define DUN_REG_DEFINE_EXTENSION(E, I, Fn) DUN_REG_NOTHING_(
#define DUN_REG_STEP_EXTENSION(E, I, Fn) DUN_REG_STEP_EXTENSION_(E, I, Fn,

#define DUN_REG_NOTHING_(C)

#define DUN_REG_DEFINE_TIE_(I, C) \
  DUNBaseUnknown* CreateTIE##I##C(DUNBaseUnknown* impl) { return TIE_##I<C>::Create(impl); }
#define DUN_REG_STEP_TIE_(I, C)          \
  (void)TIE_##I<C>::MetaObject();        \
  dunReg.Offer(I::MetaObject(), &CreateTIE##I##C);

#define DUN_REG_DEFINE_BOA_(I, C) \
  DUNBaseUnknown* CreateBOA##I##C(DUNBaseUnknown* impl) { return DUNCreateBoa<C, I>(impl); }
#define DUN_REG_STEP_BOA_(I, C) dunReg.Offer(I::MetaObject(), &CreateBOA##I##C);

#define DUN_REG_STEP_CREATE_(C) DUNFillDictionary::RegisterFunctionCreation(#C, &DUNCreateInstance<C>);
#define DUN_REG_STEP_EXTENDS_(Name, C) dunReg.Extends(Name);
#define DUN_REG_STEP_EXTENSION_(E, I, Fn, C) \
  DUNFillDictionary(E::MetaObject(), I::MetaObject(), #C, Fn, &DUNCreateExtensionInstance<E>);

// Collects what one statement registers.
class DUNClassRegistration
{
public:
  DUNClassRegistration(DUNMetaClass* meta, DUNExtensionCreateFn extensionCreate)
      : _meta(meta), _extensionCreate(extensionCreate)
  {
  }
  void Extends(const char* name)
  {
    _extended.emplace_back(name);
    if (_meta) _meta->SetExtensionCreation(_extensionCreate);
  }
  // Offers an interface: on the class itself, or, for an extension, on every
  // class it extends.
  void Offer(DUNMetaClass* iface, DUNAdapterCreateFn fn)
  {
    if (_extended.empty())
    {
      DUNFillDictionary(_meta, iface, fn, nullptr, 1);
      return;
    }
    for (const std::string& name : _extended) DUNFillDictionary(_meta, iface, name.c_str(), fn, _extensionCreate);
  }

private:
  DUNMetaClass* _meta;
  DUNExtensionCreateFn _extensionCreate;
  std::vector<std::string> _extended;
};

template <class C>
DUNExtensionCreateFn DUNExtensionCreatorOf()
{
  if constexpr (std::is_default_constructible_v<C>)
    return &DUNCreateExtensionInstance<C>;
  else
    return nullptr;
}

// The extension class whose instance a query of `object` (an implementation,
// or an extension instance) for `iid` would make now, or null: when the object answered `iid` before, keeps that instance
// already, or is not served by an extension for it. Makes nothing, so that a
// caller can answer as a fresh instance would without paying for one.
DUNMetaClass* DUNPendingExtension(DUNBaseUnknown* object, const DUNIID& iid);

#define DUNRegisterClass(Class, Kind, BaseMeta, Framework, ...)                                          \
  DUNMetaClass* Class::MetaObject()                                                                      \
  {                                                                                                      \
    static DUNMetaClass* const meta =                                                                    \
        fct_RetrieveMetaObject(#Class, Kind, BaseMeta, "DUNNull", Framework, sizeof(Class));             \
    return meta;                                                                                         \
  }                                                                                                      \
  DUN_REG_FOR_EACH(DUN_REG_DEFINE, Class, __VA_ARGS__)                                                   \
  namespace                                                                                              \
  {                                                                                                      \
  [[maybe_unused]] const bool dunRegistered_##Class = [] {                                               \
    DUNClassRegistration dunReg(Class::MetaObject(), DUNExtensionCreatorOf<Class>());                    \
    DUN_REG_FOR_EACH(DUN_REG_STEP, Class, __VA_ARGS__)                                                   \
    return true;                                                                                         \
  }();                                                                                                   \
  }

#endif
