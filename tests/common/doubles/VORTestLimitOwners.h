#ifndef VORTestLimitOwners_H
#define VORTestLimitOwners_H

// Owners of a limit, seen the way a limit asks them: a scalar variable and an
// array variable that answer their data type (both forms), and an owner of
// another kind; a factory without a host's creations, for Read; a recorder
// of the change events of one class.
//
//   auto owner = VORTestLimitOwner<VORIWflCMMScalarVariable>::Make(VORIWflCMMValue::DataTypeReal);
//   DUNBaseUnknown_var parent = owner.get();
//   limit->SetParent(parent);

#include <string>
#include <vector>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMFactoryBase.h"

// Stand-ins for every operation of an interface: E_NOTIMPL.
#define VOR_TEST_LIMIT_OWNER_OP(kind, ret, name, params, args, cv) \
  VOR_TEST_LIMIT_OWNER_OP_##kind(ret, name, params, args, cv)
#define VOR_TEST_LIMIT_OWNER_OP_VIRTUAL(ret, name, params, args, cv) \
  ret name params cv override                                        \
  {                                                                  \
    DUNIgnore args;                                                  \
    return E_NOTIMPL;                                                \
  }
#define VOR_TEST_LIMIT_OWNER_OP_DEFAULT(ret, name, params, args, cv)
#define VOR_TEST_LIMIT_OWNER_OP_DELETED(ret, name, params, args, cv) ret name params cv = delete;

template <class V>
class VORTestLimitOwnerOps;
template <>
class VORTestLimitOwnerOps<VORIWflCMMScalarVariable> : public VORIWflCMMScalarVariable
{
public:
  DUN_OPS_VORIWflCMMScalarVariable(VOR_TEST_LIMIT_OWNER_OP)
};
template <>
class VORTestLimitOwnerOps<VORIWflCMMArrayVariable> : public VORIWflCMMArrayVariable
{
public:
  DUN_OPS_VORIWflCMMArrayVariable(VOR_TEST_LIMIT_OWNER_OP)
};

// A variable of interface V (VORIWflCMMScalarVariable or
// VORIWflCMMArrayVariable) that answers its data type and nothing else.
template <class V>
class VORTestLimitOwner final : public VORTestLimitOwnerOps<V>
{
public:
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject(Name().c_str(), 1, V::MetaObject(), "DUNNull",
                                                             "VORTests", sizeof(VORTestLimitOwner));
    return meta;
  }
  static std::string Name() { return std::string("VORTestLimitOwner") + V::ClassName(); }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

  static DUNVar<V> Make(VORIWflCMMValue::DataType type)
  {
    auto* owner = new VORTestLimitOwner();
    owner->type = type;
    return DUNVar<V>::Adopt(owner);
  }

  HRESULT GetDataType(VORIWflCMMValue::DataType& out) override
  {
    out = type;
    return S_OK;
  }
  HRESULT GetDataType(DUNUnicodeString& out) override
  {
    EnumToString(type, out);
    return S_OK;
  }

  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
};

using VORTestLimitScalarOwner = VORTestLimitOwner<VORIWflCMMScalarVariable>;
using VORTestLimitArrayOwner = VORTestLimitOwner<VORIWflCMMArrayVariable>;

// An owner that is no variable: a limit must not take a data type from it.
class VORTestLimitOtherOwner final : public DUNBaseUnknown
{
public:
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject("VORTestLimitOtherOwner", 1, nullptr, "DUNNull",
                                                             "VORTests", sizeof(VORTestLimitOtherOwner));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }
  static DUNBaseUnknown_var Make() { return DUNBaseUnknown_var::Adopt(new VORTestLimitOtherOwner()); }
};

// Records every event of class E fired on (or below) the object it listens to.
template <class E>
class VORTestEventRecorder final : public DUNBaseUnknown
{
public:
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta =
        fct_RetrieveMetaObject((std::string("VORTestEventRecorder") + E::ClassName()).c_str(), 1, nullptr,
                               "DUNNull", "VORTests", sizeof(VORTestEventRecorder));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

  struct Seen
  {
    int kind;
    DUNBaseUnknown* source;
    DUNBaseUnknown* subject;
    DUNBaseUnknown* member;
    typename E::State oldState;
    typename E::State newState;
  };

  // Listens on `publisher` until the recorder dies.
  static DUNVar<DUNBaseUnknown> Listen(DUNBaseUnknown* publisher, VORTestEventRecorder*& recorder)
  {
    recorder = new VORTestEventRecorder();
    AddCallback(publisher, recorder, E::ClassName(), &VORTestEventRecorder::OnEvent, nullptr);
    return DUNVar<DUNBaseUnknown>::Adopt(recorder);
  }

  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    const E* typed = E::Cast(event);
    if (!typed) return;
    seen.push_back({typed->GetKind(), typed->GetSource(), typed->GetSubject(), typed->GetMember(),
                    typed->GetOldState(), typed->GetNewState()});
  }

  std::vector<Seen> seen;
};

// A factory with the library's creations and nothing of a host's: what a
// model object's Read is handed.
class VORTestLimitFactory final : public VORWflCMMFactoryBase
{
public:
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject("VORTestLimitFactory", 1, VORIWflCMMFactory::MetaObject(),
                                                             "DUNNull", "VORTests", sizeof(VORTestLimitFactory));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }
  static VORIWflCMMFactory_var Make() { return VORIWflCMMFactory_var::Adopt(new VORTestLimitFactory()); }

  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
};

#endif
