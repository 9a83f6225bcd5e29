#ifndef VORTestAppDataHolders_H
#define VORTestAppDataHolders_H

// Holders of application data for the tests of entries, containers, view
// data and formulations:
//
//   VORTestDataScalar        a scalar variable whose application-data
//   VORTestDataArray         (an array variable: also per element) operations
//                            go to the library's container extension
//   VORTestDataHolderScope   offers their adapters and attaches the library's
//                            container and variable view object to them
//   VORTestEventLog<E>       records the events of one class
//
// The variables answer a data type a test chooses, and keep their parent
// weakly, so that they can stand below a test model's parameter.

#include <vector>

#include "DUNCallback.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMAppDataContainer.h"
#include "VORIWflCMMViewObject.h"
#include "VORWflCMMEvent.h"
#include "VORTestValueOwners.h"

// The operations of VORIWflCMMVariable that reach the container.
class VORTestDataVariableBase : public VORTestValueOwnerBase, public VORTestOwnerState
{
public:
  VORIWflCMMAppDataContainer_var Container() { return VORIWflCMMAppDataContainer_var(this); }

  HRESULT GetParent(DUNBaseUnknown_var& parent) override
  {
    parent = _parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& parent) override
  {
    _parent.Set(parent.get());
    return S_OK;
  }
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          DUNUnicodeString& value) override
  {
    return Container()->GetValue(key, subKey, value, DUNUnicodeString());
  }
  HRESULT GetAppData(DUNListValVORIWflCMMAppData& list) override
  {
    return Container()->GetAppData(list, DUNUnicodeString());
  }
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          const DUNUnicodeString& value) override
  {
    return Container()->SetValue(key, subKey, value, DUNUnicodeString());
  }
  HRESULT SetAppData(const DUNListValVORIWflCMMAppData& list) override { return Container()->SetAppData(list); }
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey) override
  {
    return Container()->RemoveAppData(key, subKey, DUNUnicodeString());
  }
};

class VORTestDataScalar final : public VORTestDataVariableBase, public VORTestScalarOwnerOps
{
  VOR_TEST_CLASS(VORTestDataScalar, VORIWflCMMEditVariable::MetaObject())
public:
  HRESULT GetDataType(VORIWflCMMValue::DataType& type) override { return AnswerDataType(type); }
  HRESULT GetDataType(DUNUnicodeString& type) override { return AnswerDataType(type); }
};
using VORTestDataScalar_var = DUNVar<VORTestDataScalar>;

class VORTestDataArray final : public VORTestDataVariableBase, public VORTestArrayOwnerOps
{
  VOR_TEST_CLASS(VORTestDataArray, VORIWflCMMEditVariable::MetaObject())
  using Base = VORTestDataVariableBase;

public:
  using Base::GetAppData;
  using Base::GetAppDataValue;
  using Base::GetFormulation;
  using Base::RemoveAppDataValue;
  using Base::SetAppDataValue;
  using VORTestArrayOwnerOps::GetAppData;
  using VORTestArrayOwnerOps::GetAppDataValue;
  using VORTestArrayOwnerOps::GetFormulation;
  using VORTestArrayOwnerOps::RemoveAppDataValue;
  using VORTestArrayOwnerOps::SetAppDataValue;
  HRESULT GetDataType(VORIWflCMMValue::DataType& type) override { return AnswerDataType(type); }
  HRESULT GetDataType(DUNUnicodeString& type) override { return AnswerDataType(type); }
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,
                          DUNUnicodeString& value) override
  {
    return Container()->GetValue(key, subKey, value, index);
  }
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,
                          const DUNUnicodeString& value) override
  {
    return Container()->SetValue(key, subKey, value, index);
  }
  HRESULT GetAppData(const DUNUnicodeString& index, DUNListValVORIWflCMMAppData& list) override
  {
    return Container()->GetAppData(list, index);
  }
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                             const DUNUnicodeString& index) override
  {
    return Container()->RemoveAppData(key, subKey, index);
  }
};
using VORTestDataArray_var = DUNVar<VORTestDataArray>;

class VORTestDataHolderScope
{
public:
  VORTestDataHolderScope()
  {
    Offer<VORTestDataScalar, VORIWflCMMEditScalarVariable, TIE_VORIWflCMMEditScalarVariable>();
    Offer<VORTestDataScalar, VORIWflCMMEditVariable, TIE_VORIWflCMMEditVariable>();
    Offer<VORTestDataArray, VORIWflCMMEditArrayVariable, TIE_VORIWflCMMEditArrayVariable>();
    Offer<VORTestDataArray, VORIWflCMMEditVariable, TIE_VORIWflCMMEditVariable>();
    for (const char* extension : {"VORWflCMMAppDataContainer", "VORWflCMMViewObjectVariable"})
    {
      DUNMetaClass* meta = fct_FindMetaObject(extension);
      if (!meta) continue;
      meta->SetExtensionOf(VORTestDataScalar::MetaObject());
      meta->SetExtensionOf(VORTestDataArray::MetaObject());
    }
  }
  VORTestDataHolderScope(const VORTestDataHolderScope&) = delete;
  VORTestDataHolderScope& operator=(const VORTestDataHolderScope&) = delete;

private:
  template <class Double, class I, template <class> class Tie>
  static void Offer()
  {
    (void)Tie<Double>::MetaObject();
    DUNFillDictionary(Double::MetaObject(), I::MetaObject(), &DUNCreateTie<Double, Tie>, nullptr, 1);
  }

  DUNRegistrationScope _scope;
};

// Records the events of class E delivered to it. Events and their states
// live only during delivery, so the record keeps copies.
template <class E>
class VORTestEventLog final : public DUNBaseUnknown
{
public:
  struct Seen
  {
    int kind;
    DUNBaseUnknown* source;
    DUNBaseUnknown* subject;
    typename E::State before;
    typename E::State after;
  };

  unsigned long Listen(DUNBaseUnknown* publisher)
  {
    return AddCallback(publisher, this, E::ClassName(), &VORTestEventLog::OnEvent, nullptr);
  }
  std::vector<int> Kinds() const
  {
    std::vector<int> kinds;
    for (const Seen& s : seen) kinds.push_back(s.kind);
    return kinds;
  }

  std::vector<Seen> seen;

private:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    const E* typed = E::Cast(event);
    if (!typed) return;
    seen.push_back({typed->GetKind(), typed->GetSource(), typed->GetSubject(), typed->GetOldState(),
                    typed->GetNewState()});
  }
};

// A new object of a registered class, as interface I; null when unknown.
template <class I>
DUNVar<I> VORTestCreate(const char* className)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, I::ClassId(), &raw) < 0 || !raw) return nullptr;
  return DUNVar<I>::Adopt(static_cast<I*>(raw));
}

#endif
