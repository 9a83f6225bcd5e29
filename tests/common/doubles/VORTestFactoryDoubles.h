#ifndef VORTestFactoryDoubles_H
#define VORTestFactoryDoubles_H

// Stand-ins for the classes the factory base creates, registered under the
// library's class names while a VORTestFactoryScope lives:
//
//   "VORWflCMMPropertySet"                          VORTestCreatedPropertySet
//   "VORWflCMMFunctionStep", "VORWflCMMProcessStep",
//   "VORWflCMMRunSubFlowStep"                       VORTestCreatedStep
//   "VORWflCMMGateway"                              VORTestCreatedGateway
//   "VORWflCMMWorkflowLogical", "VORWflCMMWorkflowPhysical"
//                                                   VORTestCreatedWorkflow
//   "VORWflCMMExtensionServices"                    VORTestCreatedServices
//
// Each remembers the class name it was created under. The results they give
// and what they saw are in VORTestFactoryKnobs (reset when a scope begins);
// VORTestConcreteFactory completes the factory base.

#include <new>
#include <string>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMFactoryBase.h"
#include "VORTestFactoryStubs.h"

struct VORTestFactoryKnobs
{
  // Results of the operations the factory calls.
  static inline HRESULT stepInitialize = S_OK;
  static inline HRESULT gatewayInitialize = S_OK;
  static inline HRESULT gatewaySetConfig = S_OK;
  static inline HRESULT workflowInitialize = S_OK;
  static inline HRESULT workflowSetConfig = S_OK;
  static inline HRESULT servicesInitAllDescriptors = S_OK;
  // How many Initialize calls of the extension services fail (E_FAIL) before
  // one succeeds.
  static inline int servicesFailingInitializes = 0;

  // What the doubles saw.
  static inline int servicesMade = 0;
  static inline int servicesInitializeCalls = 0;
  static inline int servicesInitAllDescriptorsCalls = 0;

  static void Reset()
  {
    stepInitialize = gatewayInitialize = gatewaySetConfig = S_OK;
    workflowInitialize = workflowSetConfig = servicesInitAllDescriptors = S_OK;
    servicesFailingInitializes = servicesMade = servicesInitializeCalls = servicesInitAllDescriptorsCalls = 0;
  }
};

// The class name a double was created under.
class VORTestCreatedAs
{
public:
  const std::string& CreatedAs() const { return _createdAs; }
  void SetCreatedAs(const char* name) { _createdAs = name ? name : ""; }

private:
  std::string _createdAs;
};

// The members TIE_VORIWflCMMEditObject forwards to. The id is kept only when
// Initialize succeeds.
class VORTestCreatedIdentity
{
public:
  HRESULT GetId(DUNUnicodeString& id)
  {
    id = _id;
    return _id.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT GetName(DUNUnicodeString& name)
  {
    name = _name;
    return _name.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT SetName(const DUNUnicodeString& name)
  {
    _name = name;
    return S_OK;
  }
  HRESULT GetDescription(DUNUnicodeString& description)
  {
    description = _description;
    return _description.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT SetDescription(const DUNUnicodeString& description)
  {
    _description = description;
    return S_OK;
  }

  const DUNUnicodeString& Id() const { return _id; }

protected:
  HRESULT InitializeWith(const DUNUnicodeString& id, HRESULT result)
  {
    if (SUCCEEDED(result)) _id = id;
    return result;
  }

private:
  DUNUnicodeString _id;
  DUNUnicodeString _name;
  DUNUnicodeString _description;
};

// ---- the model doubles --------------------------------------------------------------

class VORTestCreatedPropertySet final : public VORTestChainStubs<VORIWflCMMPropertySet>, public VORTestCreatedAs
{
  VOR_TEST_CLASS(VORTestCreatedPropertySet, VORIWflCMMPropertySet::MetaObject())
public:
  HRESULT GetProperties(DUNListValVORIWflCMMProperty& properties) override
  {
    properties = _properties;
    return _properties.Size() == 0 ? S_FALSE : S_OK;
  }

private:
  DUNListValVORIWflCMMProperty _properties;
};

// Answers VORIWflCMMEditStep itself and VORIWflCMMEditObject through its
// adapter (offered by the scope).
class VORTestCreatedStep final : public VORTestChainStubs<VORIWflCMMEditStep>,
                                 public VORTestCreatedIdentity,
                                 public VORTestCreatedAs
{
  VOR_TEST_CLASS(VORTestCreatedStep, VORIWflCMMEditStep::MetaObject())
public:
  HRESULT Initialize(const DUNUnicodeString& id) { return InitializeWith(id, VORTestFactoryKnobs::stepInitialize); }
};

class VORTestCreatedGateway final : public VORTestChainStubs<VORIWflCMMEditGateway>,
                                    public VORTestCreatedIdentity,
                                    public VORTestCreatedAs
{
  VOR_TEST_CLASS(VORTestCreatedGateway, VORIWflCMMEditGateway::MetaObject())
public:
  HRESULT Initialize(const DUNUnicodeString& id)
  {
    return InitializeWith(id, VORTestFactoryKnobs::gatewayInitialize);
  }
  HRESULT GetGatewayConfig(VORIWflCMMPropertySet_var& config) override
  {
    config = _config;
    return _config ? S_OK : S_FALSE;
  }
  HRESULT SetGatewayConfig(VORIWflCMMPropertySet_var& config) override
  {
    if (SUCCEEDED(VORTestFactoryKnobs::gatewaySetConfig)) _config = config;
    return VORTestFactoryKnobs::gatewaySetConfig;
  }

private:
  VORIWflCMMPropertySet_var _config;
};

class VORTestCreatedWorkflow final : public VORTestChainStubs<VORIWflCMMEditWorkflow>, public VORTestCreatedAs
{
  VOR_TEST_CLASS(VORTestCreatedWorkflow, VORIWflCMMEditWorkflow::MetaObject())
public:
  HRESULT Initialize(const DUNUnicodeString& id) override
  {
    if (SUCCEEDED(VORTestFactoryKnobs::workflowInitialize)) _id = id;
    return VORTestFactoryKnobs::workflowInitialize;
  }
  HRESULT GetWorkflowConfig(VORIWflCMMPropertySet_var& config) override
  {
    config = _config;
    return _config ? S_OK : S_FALSE;
  }
  HRESULT SetWorkflowConfig(VORIWflCMMPropertySet* config) override
  {
    if (SUCCEEDED(VORTestFactoryKnobs::workflowSetConfig)) _config = config;
    return VORTestFactoryKnobs::workflowSetConfig;
  }

  const DUNUnicodeString& Id() const { return _id; }

private:
  DUNUnicodeString _id;
  VORIWflCMMPropertySet_var _config;
};

class VORTestCreatedServices final : public VORTestChainStubs<VORIWflCMMExtensionServices>
{
  VOR_TEST_CLASS(VORTestCreatedServices, VORIWflCMMExtensionServices::MetaObject())
public:
  VORTestCreatedServices() { ++VORTestFactoryKnobs::servicesMade; }
  HRESULT Initialize() override
  {
    ++VORTestFactoryKnobs::servicesInitializeCalls;
    if (VORTestFactoryKnobs::servicesFailingInitializes > 0)
    {
      --VORTestFactoryKnobs::servicesFailingInitializes;
      return E_FAIL;
    }
    return S_OK;
  }
  HRESULT InitAllDescriptors() override
  {
    ++VORTestFactoryKnobs::servicesInitAllDescriptorsCalls;
    return VORTestFactoryKnobs::servicesInitAllDescriptors;
  }
};

// ---- a concrete factory on the base ------------------------------------------------------

// The host's operations answer E_NOTIMPL. With `overrideConfigs`, the workflow
// and gateway configuration operations answer `configsResult` and hand out
// `configs` (on success) instead of a new property set.
class VORTestConcreteFactory final : public VORWflCMMFactoryBase
{
public:
  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }

  HRESULT CreateWorkflowConfig(DUNBaseUnknown_var& object) override
  {
    return overrideConfigs ? Configs(object) : VORWflCMMFactoryBase::CreateWorkflowConfig(object);
  }
  HRESULT CreateGatewayConfig(DUNBaseUnknown_var& object) override
  {
    return overrideConfigs ? Configs(object) : VORWflCMMFactoryBase::CreateGatewayConfig(object);
  }

  bool overrideConfigs = false;
  DUNBaseUnknown_var configs;
  HRESULT configsResult = S_OK;

private:
  HRESULT Configs(DUNBaseUnknown_var& object)
  {
    if (SUCCEEDED(configsResult)) object = configs;
    return configsResult;
  }
};

// ---- registration for a scope ------------------------------------------------------------

// Makes a D that records the class name it was created under.
template <class D>
DUNBaseUnknown* VORTestMakeAs(const char* className)
{
  D* made = new (std::nothrow) D();
  if (made) made->SetCreatedAs(className);
  return made;
}

// Registers the creation of Double under ClassName (a literal).
#define VOR_TEST_CREATE_AS(Double, ClassName) \
  DUNFillDictionary::RegisterFunctionCreation(ClassName, [] { return VORTestMakeAs<Double>(ClassName); })

// Registers the doubles under the library's class names and, when it ends,
// undoes that and whatever was registered or withdrawn meanwhile.
class VORTestFactoryScope
{
public:
  VORTestFactoryScope()
  {
    VORTestFactoryKnobs::Reset();
    DUNFillDictionary(VORTestCreatedStep::MetaObject(), VORIWflCMMEditObject::MetaObject(),
                      &DUNCreateTie<VORTestCreatedStep, TIE_VORIWflCMMEditObject>, nullptr, 1);
    DUNFillDictionary(VORTestCreatedGateway::MetaObject(), VORIWflCMMEditObject::MetaObject(),
                      &DUNCreateTie<VORTestCreatedGateway, TIE_VORIWflCMMEditObject>, nullptr, 1);
    VOR_TEST_CREATE_AS(VORTestCreatedPropertySet, "VORWflCMMPropertySet");
    VOR_TEST_CREATE_AS(VORTestCreatedStep, "VORWflCMMFunctionStep");
    VOR_TEST_CREATE_AS(VORTestCreatedStep, "VORWflCMMProcessStep");
    VOR_TEST_CREATE_AS(VORTestCreatedStep, "VORWflCMMRunSubFlowStep");
    VOR_TEST_CREATE_AS(VORTestCreatedGateway, "VORWflCMMGateway");
    VOR_TEST_CREATE_AS(VORTestCreatedWorkflow, "VORWflCMMWorkflowLogical");
    VOR_TEST_CREATE_AS(VORTestCreatedWorkflow, "VORWflCMMWorkflowPhysical");
    DUNFillDictionary::RegisterFunctionCreation("VORWflCMMExtensionServices",
                                                &DUNCreateInstance<VORTestCreatedServices>);
  }
  VORTestFactoryScope(const VORTestFactoryScope&) = delete;
  VORTestFactoryScope& operator=(const VORTestFactoryScope&) = delete;

private:
  DUNRegistrationScope _scope;
};

// The double behind an object the factory handed out, or null.
template <class D>
D* VORTestDoubleOf(DUNBaseUnknown* object)
{
  if (!object) return nullptr;
  DUNBaseUnknown* impl = object->GetImpl(0);
  if (!impl || impl->GetMetaObject() != D::MetaObject()) return nullptr;
  return static_cast<D*>(impl);
}

// The id the factory gave a workflow, step or gateway double.
inline std::string VORTestIdOf(DUNBaseUnknown* object)
{
  if (VORTestCreatedWorkflow* workflow = VORTestDoubleOf<VORTestCreatedWorkflow>(object)) return workflow->Id().str();
  DUNUnicodeString id;
  VORIWflCMMObject_var identity = object;
  if (identity) identity->GetId(id);
  return id.str();
}

#endif
