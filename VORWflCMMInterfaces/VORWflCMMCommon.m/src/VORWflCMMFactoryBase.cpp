/*
 * Creates the objects of the workflow model by class name and hands them out as base references.
 * Most operations run through Instantiate, which takes a creation function from a per-thread
 * cache, calls it and asks the new object for the wanted interface. Steps, gateways and workflows
 * also get a generated identifier, and the last two a configuration property set, before the
 * caller sees them. The extension services are a single kept object, while operations that the
 * base has nothing to create for answer E_NOTIMPL. The caches depend on the registry generation:
 * when it changes, the creation functions are looked up again.
 */
#include "VORWflCMMFactoryBase.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "DUNMetaClass.h"
#include "VORIWflCMMAggregateVariable.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMExtensionStreamReference.h"
#include "VORIWflCMMGateway.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMStep.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMViewData.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMArrayValueAsVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMModelHelpers.h"

namespace
{
// Hashes through string_view and is marked transparent, which together with equal_to<> lets find()
// take the view as it is. A std::string is then built only when a name is first stored.
struct NameHash
{
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// The creation function of each class name asked for (null: not registered),
// found in one registry generation; per thread, so no lock. Saves the
// registry's locked lookup by name on every creation.
DUNCreateFn CreationOf(const char* className)
{
  // Both are thread_local and belong together: every function in the map was found while the
  // registry was at this generation.
  thread_local unsigned long long generation = 0;
  thread_local std::unordered_map<std::string, DUNCreateFn, NameHash, std::equal_to<>> known;
  if (!className) return nullptr;
  // Read before the lookup: a change in between leaves the entry stale for
  // the old generation only.
  const unsigned long long now = DUNRegistry::Generation();
  // Any change in the registry drops the whole map, including the null entries, so a class
  // registered after a failed request is found on the next one.
  if (now != generation)
  {
    known.clear();
    generation = now;
  }
  const std::string_view name(className);
  auto it = known.find(name);
  // A null result is stored as well, so repeated requests for an unregistered class cost no
  // further registry lookup within the same generation.
  if (it == known.end()) it = known.emplace(std::string(name), DUNRegistry::FindCreation(className)).first;
  return it->second;
}

// The creation function one operation of the factory found, kept with the
// registry generation it was found in: the operation's class name is fixed,
// so a repeated creation neither hashes nor compares it.
struct CreationSite
{
  // The site does not record the class name, so each one must serve a single name. Shared by two
  // operations, it would hand the second the creation function of the first.
  unsigned long long generation = 0;
  DUNCreateFn create = nullptr;
};

// Answers from the site while the generation stands, and goes through the map by name only after a
// change. The site needs no lock because its users declare it thread_local.
DUNCreateFn CreationOf(const char* className, CreationSite& site)
{
  const unsigned long long now = DUNRegistry::Generation();
  if (site.generation != now)
  {
    site.create = CreationOf(className);
    // Stamped with the number read before the lookup. If the registry moved from 5 to 6 in
    // between, the site says 5 and the next call looks up again.
    site.generation = now;
  }
  return site.create;
}

// An object of the class, seen through I, with the reference the platform
// handed over.
template <class I>
HRESULT Instantiate(const char* className, DUNVar<I>& created, CreationSite* site = nullptr)
{
  // As DUNInstantiateComponent, with the creation function from the cache.
  DUNCreateFn create = site ? CreationOf(className, *site) : CreationOf(className);
  if (!create) return REGDB_E_CLASSNOTREG;
  // The new object arrives with one reference, which belongs to this function until the Release
  // below.
  DUNBaseUnknown* object = create();
  if (!object) return E_OUTOFMEMORY;
  void* raw = nullptr;
  const HRESULT hr = object->QueryInterface(I::ClassId(), &raw);
  // Gives back the creation reference whether or not the query succeeded. After success the
  // reference from QueryInterface keeps the object alive; after failure nothing holds it and it
  // goes away here.
  object->Release();
  if (FAILED(hr)) return hr;
  if (!raw) return E_OUTOFMEMORY;
  // Adopt takes over the reference QueryInterface added without adding another. An ordinary
  // assignment from the raw pointer would leave one reference too many.
  created = DUNVar<I>::Adopt(static_cast<I*>(raw));
  return S_OK;
}

// Creates an object that needs no further setup. The caller's reference is assigned only on
// success, so after a failure it still holds what it held before.
template <class I>
HRESULT CreateSimple(const char* className, CreationSite& site, DUNBaseUnknown_var& object)
{
  DUNVar<I> created;
  const HRESULT hr = Instantiate(className, created, &site);
  if (SUCCEEDED(hr)) object = created;
  return hr;
}

// Creates a step and gives it an identifier generated from idPrefix. The step stays in a local
// until Initialize has succeeded, so a step without its identifier is released here and not handed
// out.
HRESULT CreateStep(const char* className, const char* idPrefix, CreationSite& site, DUNBaseUnknown_var& object)
{
  VORIWflCMMStep_var step;
  HRESULT hr = Instantiate(className, step, &site);
  if (FAILED(hr)) return hr;
  // Initialize belongs to the object interface, so the step is asked for that interface first; a
  // class lacking it cannot get an identifier and is refused.
  VORIWflCMMObject_var identity = step;
  if (!identity) return E_NOINTERFACE;
  hr = identity->Initialize(VORWflCMMCommonUtils::GenUniqueIdentifier(idPrefix));
  if (SUCCEEDED(hr)) object = step;
  return hr;
}

// Never destroyed: the services must outlive every static of the host.
DUNBaseUnknown_var& KeptExtensionServices()
{
  // Only the pointer is static. The reference it points to is allocated once and not deleted, so
  // no destructor releases the services at process exit.
  static DUNBaseUnknown_var* const services = new DUNBaseUnknown_var;
  return *services;
}
}  // namespace

// ---- workflow, gateway and steps -------------------------------------------------

HRESULT VORWflCMMFactoryBase::CreateWorkflow(VORIWflCMMWorkflow::Domain domain, DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateWorkflow");
  // The undefined domain is refused before any text is asked for, so it can't lead to a class
  // name.
  if (domain == VORIWflCMMWorkflow::DomainUndefined) return E_INVALIDARG;
  DUNUnicodeString domainText;
  // An unknown domain has no text and would name the abstract base.
  if (EnumToString(domain, domainText) != S_OK || domainText.IsEmpty()) return E_INVALIDARG;
  // The domain selects the concrete class: its text is appended to the stem, so a text "T" would
  // give "VORWflCMMWorkflowT". A new domain therefore needs both a text in the enum conversion and
  // a class registered under the joined name.
  DUNUnicodeString className("VORWflCMMWorkflow");
  className.Append(domainText);

  VORIWflCMMWorkflow_var workflow;
  // No CreationSite is passed because the class name varies with the domain; the lookup goes
  // through the map by name.
  HRESULT hr = Instantiate(className.c_str(), workflow);
  if (FAILED(hr)) return hr;
  (void)workflow->Initialize(VORWflCMMCommonUtils::GenUniqueIdentifier("Workflow"));

  // The configuration is created and attached before the workflow is handed out. If that fails,
  // the local reference drops the new workflow and the caller's reference stays as it was.
  DUNBaseUnknown_var config;
  hr = CreateWorkflowConfig(config);
  if (FAILED(hr)) return hr;
  // The configuration comes back as a base reference, while SetWorkflowConfig takes the property
  // set interface, so it is converted and checked here.
  VORIWflCMMPropertySet_var propertySet = config;
  if (!propertySet) return E_NOINTERFACE;
  hr = workflow->SetWorkflowConfig(propertySet);
  if (SUCCEEDED(hr)) object = workflow;
  return hr;
}

// Follows the same path as CreateWorkflow with a fixed class name: create, identify, attach a
// configuration, and only then assign the caller's reference.
HRESULT VORWflCMMFactoryBase::CreateGateway(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateGateway");
  VORIWflCMMGateway_var gateway;
  HRESULT hr = Instantiate("VORWflCMMGateway", gateway);
  if (FAILED(hr)) return hr;
  // The gateway interface is exchanged for the object interface, which carries Initialize; without
  // it there is no way to set the identifier.
  VORIWflCMMObject_var identity = gateway;
  if (!identity) return E_NOINTERFACE;
  (void)identity->Initialize(VORWflCMMCommonUtils::GenUniqueIdentifier("Gateway"));

  DUNBaseUnknown_var config;
  hr = CreateGatewayConfig(config);
  if (FAILED(hr)) return hr;
  VORIWflCMMPropertySet_var propertySet = config;
  if (!propertySet) return E_NOINTERFACE;
  hr = gateway->SetGatewayConfig(propertySet);
  if (SUCCEEDED(hr)) object = gateway;
  return hr;
}

HRESULT VORWflCMMFactoryBase::CreateFunctionStep(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateFunctionStep");
  // One site for this operation and thread. It has to stay inside the method, since its cached
  // function is valid for this class name alone.
  thread_local CreationSite site;
  return CreateStep("VORWflCMMFunctionStep", "FunctionStep", site, object);
}

HRESULT VORWflCMMFactoryBase::CreateProcessStep(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateProcessStep");
  thread_local CreationSite site;
  return CreateStep("VORWflCMMProcessStep", "ProcessStep", site, object);
}

HRESULT VORWflCMMFactoryBase::CreateRunSubFlowStep(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateRunSubFlowStep");
  thread_local CreationSite site;
  return CreateStep("VORWflCMMRunSubFlowStep", "RunSubFlowStep", site, object);
}

// ---- configurations ------------------------------------------------------------------

HRESULT VORWflCMMFactoryBase::CreateWorkflowConfig(DUNBaseUnknown_var& object)
{
  // The four configuration operations share one class: each returns a plain property set, so their
  // results differ in use and not in type. A change to CreatePropertySet reaches all of them, and
  // through them new workflows and gateways.
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateWorkflowConfig");
  return CreatePropertySet(object);
}

HRESULT VORWflCMMFactoryBase::CreateActivityConfig(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateActivityConfig");
  return CreatePropertySet(object);
}

HRESULT VORWflCMMFactoryBase::CreateExecutionConfig(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateExecutionConfig");
  return CreatePropertySet(object);
}

HRESULT VORWflCMMFactoryBase::CreateGatewayConfig(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateGatewayConfig");
  return CreatePropertySet(object);
}

// ---- creation by class name ----------------------------------------------------------

#define VOR_FACTORY_SIMPLE_CREATION(Operation, ClassName, Interface)      \
  HRESULT VORWflCMMFactoryBase::Operation(DUNBaseUnknown_var& object)     \
  {                                                                       \
    VORWflCMMTraceCall("VORWflCMMFactoryBase::" #Operation);              \
    thread_local CreationSite site;                                       \
    return CreateSimple<Interface>(ClassName, site, object);              \
  }

// Every line below expands to a whole method with its own thread-local site. The class name must
// be the one the class is registered under, otherwise the method returns REGDB_E_CLASSNOTREG, and
// the class must answer for the given interface, otherwise the query's error is returned. The two
// extension definitions share an interface and differ only in the class name.
VOR_FACTORY_SIMPLE_CREATION(CreatePropertySet, "VORWflCMMPropertySet", VORIWflCMMPropertySet)
VOR_FACTORY_SIMPLE_CREATION(CreateSequenceFlow, "VORWflCMMSequenceFlow", VORIWflCMMSequenceFlow)
VOR_FACTORY_SIMPLE_CREATION(CreateDataFlow, "VORWflCMMDataFlow", VORIWflCMMDataFlow)
VOR_FACTORY_SIMPLE_CREATION(CreateParameter, "VORWflCMMParameter", VORIWflCMMParameter)
VOR_FACTORY_SIMPLE_CREATION(CreateProperty, "VORWflCMMProperty", VORIWflCMMProperty)
VOR_FACTORY_SIMPLE_CREATION(CreateScalarVariable, "VORWflCMMScalarVariable", VORIWflCMMScalarVariable)
VOR_FACTORY_SIMPLE_CREATION(CreateArrayVariable, "VORWflCMMArrayVariable", VORIWflCMMArrayVariable)
VOR_FACTORY_SIMPLE_CREATION(CreateAggregateVariable, "VORWflCMMAggregateVariable", VORIWflCMMAggregateVariable)
VOR_FACTORY_SIMPLE_CREATION(CreateLimit, "VORWflCMMLimit", VORIWflCMMLimit)
VOR_FACTORY_SIMPLE_CREATION(CreateExpression, "VORWflCMMExpression", VORIWflCMMExpression)
VOR_FACTORY_SIMPLE_CREATION(CreateAppData, "VORWflCMMAppData", VORIWflCMMAppData)
VOR_FACTORY_SIMPLE_CREATION(CreateViewData, "VORWflCMMViewData", VORIWflCMMViewData)
VOR_FACTORY_SIMPLE_CREATION(CreateValue, "VORWflCMMValue", VORIWflCMMValue)
VOR_FACTORY_SIMPLE_CREATION(CreateIString, "VORWflCMMIString", VORIWflCMMIString)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionConfig, "VORWflCMMExtensionConfig", VORIWflCMMExtensionConfig)
VOR_FACTORY_SIMPLE_CREATION(CreateContentReference, "VORWflCMMContentReference", VORIWflCMMContentReference)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionLibrary, "VORWflCMMExtensionLibrary", VORIWflCMMExtensionLibrary)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionLibraryObject, "VORWflCMMExtensionLibraryObject",
                            VORIWflCMMExtensionLibraryObject)
VOR_FACTORY_SIMPLE_CREATION(CreateNativeExtensionDefinition, "VORWflCMMNativeExtensionDefinition",
                            VORIWflCMMExtensionDefinition)
VOR_FACTORY_SIMPLE_CREATION(CreateCustomExtensionDefinition, "VORWflCMMCustomExtensionDefinition",
                            VORIWflCMMExtensionDefinition)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionDescriptor, "VORWflCMMExtensionDescriptor", VORIWflCMMExtensionDescriptor)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionInterface, "VORWflCMMExtensionInterface", VORIWflCMMExtensionInterface)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionImplementation, "VORWflCMMExtensionImplementation",
                            VORIWflCMMExtensionImplementation)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionStream, "VORWflCMMExtensionStream", VORIWflCMMExtensionStream)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionStreamReference, "VORWflCMMExtensionStreamReference",
                            VORIWflCMMExtensionStreamReference)
VOR_FACTORY_SIMPLE_CREATION(CreateExtensionAttribute, "VORWflCMMExtensionAttribute", VORIWflCMMExtensionAttribute)

#undef VOR_FACTORY_SIMPLE_CREATION

// ---- extension services ------------------------------------------------------------------

HRESULT VORWflCMMFactoryBase::CreateExtensionServices(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateExtensionServices");
  // A reference to the kept variable itself, so the assignment further down fills it for later
  // calls.
  DUNBaseUnknown_var& kept = KeptExtensionServices();
  if (kept)
  {
    // Later calls share the first object and run neither Initialize nor InitAllDescriptors again.
    object = kept;
    return S_OK;
  }
  VORIWflCMMExtensionServices_var services;
  HRESULT hr = Instantiate("VORWflCMMExtensionServices", services);
  if (FAILED(hr)) return hr;
  // Initialize must succeed before the object is kept, because whatever is kept is returned to
  // later callers without another attempt.
  hr = services->Initialize();
  if (FAILED(hr))
  {
    object = kept;  // still empty: the next call tries again
    return hr;
  }
  // Kept before the descriptors are set up, so a request for the services made while
  // InitAllDescriptors runs gets this object and does not start a second one.
  kept = services;
  hr = services->InitAllDescriptors();
  // Set whatever InitAllDescriptors returned: the caller receives the services together with that
  // result.
  object = kept;
  return hr;
}

// ---- operations of the concrete factory ----------------------------------------------------

HRESULT VORWflCMMFactoryBase::CreateCategory(VORIWflCMMFactory::CategoryType, DUNBaseUnknown_var&)
{
  // This operation and those down to WriteParametersToXML have no work to do in the base. They
  // leave their output arguments untouched, so a caller must test the result before it uses them.
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateCategory");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::CreateFolder(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateFolder");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::CreateImageHolder(const DUNUnicodeString&, DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateImageHolder");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::CreateJob(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateJob");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::CreateJobContainer(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateJobContainer");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::CreateOwnedDocument(boolean, DUNBaseUnknown*, DUNBaseUnknown*, DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateOwnedDocument");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::CreateSimulationDocument(boolean, DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateSimulationDocument");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::ReadParameters(const DUNUnicodeString&, DUNListValVORIWflCMMParameter&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::ReadParameters");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::ReadParametersFromXML(const DUNUnicodeString&, DUNListValVORIWflCMMParameter&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::ReadParametersFromXML");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::WriteParameters(const DUNListValVORIWflCMMParameter&, DUNUnicodeString&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::WriteParameters");
  return E_NOTIMPL;
}

HRESULT VORWflCMMFactoryBase::WriteParametersToXML(const DUNListValVORIWflCMMParameter&, DUNUnicodeString&)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::WriteParametersToXML");
  return E_NOTIMPL;
}

// ---- model reference and array elements --------------------------------------------------------

HRESULT VORWflCMMFactoryBase::CreateModelReference(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateModelReference");
  // Starts as null, so that a creation that fails without setting it makes the reference below
  // empty.
  void* raw = nullptr;
  const HRESULT hr = DUNInstantiateComponent("VORWflCMMReferenceModel", IID_DUNBaseUnknown, &raw);
  // Assigned before the result is looked at, unlike in the operations above: a failure here can
  // replace what the caller's reference held.
  object = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
  return hr;
}

// Wraps one value of an array in a view that can be used as a variable. The value has to offer the
// value interface; null or any other object gives E_INVALIDARG.
HRESULT VORWflCMMFactoryBase::CreateArrayValueAsVariable(DUNBaseUnknown* value, DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMFactoryBase::CreateArrayValueAsVariable");
  VORIWflCMMValue_var element = value;
  if (!element) return E_INVALIDARG;
  // Built here directly: the view has no creation by name.
  const DUNVar<VORWflCMMArrayValueAsVariable> view = VORWflCMMNew<VORWflCMMArrayValueAsVariable>(element.get());
  if (!view) return E_OUTOFMEMORY;
  object = view;
  return S_OK;
}
