#ifndef DUNInterface_H
#define DUNInterface_H

// One declaration per interface. An interface lists its operations once, in
// slot order, as an operation list macro:
//
//   #define DUN_OPS_IFoo(OP) <backslash>
//     OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString & name), (name), const) <backslash>
//     OP(VIRTUAL, HRESULT, SetValue, (int value), (value), ) <backslash>
//     OP(DELETED, HRESULT, SetValue, (bool value), (value), )
//   DUN_DECLARE_INTERFACE(IFoo, DUNBaseUnknown)
//
// Each entry gives: VIRTUAL, DEFAULT or DELETED, the result type, the name, the
// parameter list, the argument list that forwards it, and the qualifier
// (const or nothing). From that one list the macro generates the abstract
// class, its identifier IID_IFoo, its record (IFoo::MetaObject()), its smart
// pointer IFoo_var, its typed list DUNListValIFoo and its TIE adapter
// TIE_IFoo<Impl>, which forwards every operation, those of the base interfaces
// included, to an implementation of class Impl. The two cannot drift apart.
//
// DEFAULT operations answer E_NOTIMPL unless overridden; they fill positions of
// interfaces that other components implement, so that a stand-in overrides
// only what it uses. A TIE adapter forwards them when the implementation has
// the operation, and answers E_NOTIMPL otherwise. DELETED overloads turn
// a mistaken call (SetValue(true) picking SetValue(int)) into a compile error.
// DUN_DECLARE_INTERFACE_WITH_TYPES adds nested declarations (enumerations)
// given by a macro.

#include "DUNBaseUnknown.h"
#include "DUNList.h"
#include "DUNMetaClass.h"
#include "DUNVar.h"

// --- operation expansions -------------------------------------------------

// Swallows the arguments of operations that do not use them.
template <class... T>
constexpr void DUNIgnore(const T&...) noexcept
{
}

#define DUN_OP_PURE(kind, ret, name, params, args, cv) DUN_OP_PURE_##kind(ret, name, params, args, cv)
#define DUN_OP_PURE_VIRTUAL(ret, name, params, args, cv) virtual ret name params cv = 0;
#define DUN_OP_PURE_DELETED(ret, name, params, args, cv) ret name params cv = delete;
#define DUN_OP_PURE_DEFAULT(ret, name, params, args, cv) \
  virtual ret name params cv                             \
  {                                                      \
    DUNIgnore args;                                      \
    return E_NOTIMPL;                                    \
  }

#define DUN_OP_FORWARD(kind, ret, name, params, args, cv) DUN_OP_FORWARD_##kind(ret, name, params, args, cv)
#define DUN_OP_FORWARD_VIRTUAL(ret, name, params, args, cv) \
  ret name params cv override { return this->Tie_Target()->name args; }
#define DUN_OP_FORWARD_DELETED(ret, name, params, args, cv) ret name params cv = delete;
// A default operation is forwarded when the implementation has it.
#define DUN_OP_FORWARD_DEFAULT(ret, name, params, args, cv)   \
  ret name params cv override                                 \
  {                                                           \
    if constexpr (requires { this->Tie_Target()->name args; }) \
      return this->Tie_Target()->name args;                   \
    else                                                      \
    {                                                         \
      DUNIgnore args;                                         \
      return E_NOTIMPL;                                       \
    }                                                         \
  }

// --- the root of every TIE adapter ----------------------------------------

// A TIE adapter is a separate object, kept by the implementation, that shares
// the implementation's reference count and identity and forwards every
// operation to it.
template <class Impl, class Top>
class DUNTieOps_DUNBaseUnknown : public Top
{
public:
  HRESULT QueryInterface(const DUNIID& iid, void** out) override { return Tie_Query(iid, out); }
  ULONG AddRef() override { return Tie_AddRef(); }
  ULONG Release() override { return Tie_Release(); }
  HRESULT GetTypeInfoCount(unsigned int* count) override { return _tieImpl->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(unsigned int index, unsigned long locale, void** info) override
  {
    return _tieImpl->GetTypeInfo(index, locale, info);
  }
  HRESULT GetIDsOfNames(const DUNIID& iid, char** names, unsigned int count, unsigned long locale,
                        long* ids) override
  {
    return _tieImpl->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT Invoke(long id, const DUNIID& iid, unsigned long locale, unsigned short flags, void* params,
                 void* result, void* exception, unsigned int* argError) override
  {
    return _tieImpl->Invoke(id, iid, locale, flags, params, result, exception, argError);
  }
  HRESULT QueryInterface(const char* name, void** out) override { return _tieImpl->QueryInterface(name, out); }
  int IsA(const char* className) const override { return _tieImpl->IsA(className); }
  int IsAKindOf(const char* className) const override { return _tieImpl->IsAKindOf(className); }
  DUNBaseUnknown* GetImpl(int flag = 0) const override
  {
    if (!_tieImpl) return nullptr;
    return flag == 0 ? _tieImpl->GetImpl(0) : _tieImpl;
  }
  void SetImpl(DUNBaseUnknown* impl) override { Tie_Link(impl); }
  int IsNull() const override { return _tieImpl == nullptr; }
  int IsEqual(const DUNBaseUnknown* other) const override { return DUNSameObject(this, other); }
  HRESULT ChangeComponentState(int state, const DUNBaseUnknown* component, int flag) override
  {
    return _tieImpl->ChangeComponentState(state, component, flag);
  }

  void Tie_Construct(DUNBaseUnknown* impl) { _tieImpl = impl; }
  void Tie_Link(DUNBaseUnknown* impl) { _tieImpl = impl; }
  HRESULT Tie_Query(const DUNIID& iid, void** out)
  {
    if (!_tieImpl)
    {
      if (out) *out = nullptr;
      return E_NOINTERFACE;
    }
    return _tieImpl->QueryInterface(iid, out);
  }
  ULONG Tie_AddRef() { return _tieImpl->AddRef(); }
  ULONG Tie_Release() { return _tieImpl->Release(); }
  void Tie_Destruct() { _tieImpl = nullptr; }

protected:
  Impl* Tie_Target() const { return static_cast<Impl*>(_tieImpl); }

private:
  DUNBaseUnknown* _tieImpl = nullptr;
};

// The record of an adapter class: "TIE" + interface + implementation class.
DUNMetaClass* DUNTieMetaObject(const DUNIID& iid, DUNMetaClass* implMeta);

// --- the declaration ------------------------------------------------------

// Declares an interface whose declaration comes later, so that signatures can
// name it (and its smart pointer and list) before.
#define DUN_FORWARD_INTERFACE(Name) \
  class Name;                       \
  using Name##_var = DUNVar<Name>;  \
  using DUNListVal##Name = DUNListVal<Name##_var>;

#define DUN_NO_TYPES
#define DUN_DECLARE_INTERFACE(Name, Base) DUN_DECLARE_INTERFACE_WITH_TYPES(Name, Base, DUN_NO_TYPES)

#define DUN_DECLARE_INTERFACE_WITH_TYPES(Name, Base, TYPES)                                      \
  class Name;                                                                                    \
  inline constexpr DUNIID IID_##Name{#Name, &IID_##Base};                                        \
  class Name : public Base                                                                       \
  {                                                                                              \
  public:                                                                                        \
    TYPES                                                                                        \
    static const DUNIID& ClassId() { return IID_##Name; }                                        \
    static DUNMetaClass* MetaObject() { return DUNInterfaceMetaObject(IID_##Name); }             \
    static const char* ClassName() { return #Name; }                                             \
    DUN_OPS_##Name(DUN_OP_PURE)                                                                  \
  };                                                                                             \
  using Name##_var = DUNVar<Name>;                                                               \
  using DUNListVal##Name = DUNListVal<Name##_var>;                                               \
  template <class Impl, class Top>                                                               \
  class DUNTieOps_##Name : public DUNTieOps_##Base<Impl, Top>                                    \
  {                                                                                              \
  public:                                                                                        \
    DUN_OPS_##Name(DUN_OP_FORWARD)                                                               \
  };                                                                                             \
  template <class Impl>                                                                          \
  class TIE_##Name final : public DUNTieOps_##Name<Impl, Name>                                   \
  {                                                                                              \
  public:                                                                                        \
    explicit TIE_##Name(DUNBaseUnknown* impl) { this->Tie_Construct(impl); }                     \
    ~TIE_##Name() override { this->Tie_Destruct(); }                                             \
    static DUNMetaClass* MetaObject() { return DUNTieMetaObject(IID_##Name, Impl::MetaObject()); } \
    DUNMetaClass* GetMetaObject() const override { return MetaObject(); }                        \
    static DUNBaseUnknown* Create(DUNBaseUnknown* impl) { return new (std::nothrow) TIE_##Name(impl); } \
  };

// The adapter creation function of interface I for implementation Impl.
template <class Impl, template <class> class Tie>
DUNBaseUnknown* DUNCreateTie(DUNBaseUnknown* impl)
{
  return Tie<Impl>::Create(impl);
}

#endif
