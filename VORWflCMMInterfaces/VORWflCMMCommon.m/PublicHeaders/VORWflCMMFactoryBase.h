#ifndef VORWflCMMFactoryBase_H
#define VORWflCMMFactoryBase_H

// The base of the concrete factory that a host provides (as the extension of
// a late type, found through VORWflCMMCommonUtils::GetFactoryCreate). It
// creates the library's classes by class name through the platform and holds
// no data of its own; the one process-wide object it keeps is the extension
// services.
//
// Left to the concrete factory: CreateActivity, CreateProcess,
// CreateExtensionConfigValue and CreatePLMObjectValue.
//
// Every creation leaves `object` untouched when it fails, except
// CreateExtensionServices (null after a failed Initialize) and
// CreateModelReference (whatever the platform answered). Creation failures are
// result codes only:
//  - the platform's negative result as it is (0x80040154 for a class name
//    nobody registered, 0x80004002 for an object that does not offer the
//    interface asked for);
//  - 0x8007000E when the creation function made nothing;
//  - 0x80004002 when a created step, gateway or workflow lacks an interface
//    the factory needs to set it up, or its configuration is no property set.
// The object comes back through the interface named at each operation; the
// caller queries the one it needs.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMFactory.h"

class VORWflCMMFactoryBase : public VORIWflCMMFactory
{
public:
  VORWflCMMFactoryBase() = default;
  ~VORWflCMMFactoryBase() override = default;

  // 1 CreateActivity: the concrete factory's.

  // "VORWflCMMWorkflow" + the domain's text ("VORWflCMMWorkflowLogical",
  // "VORWflCMMWorkflowPhysical"), initialised with a "Workflow" id and given a
  // new workflow configuration (CreateWorkflowConfig). 0x80070057 for a domain
  // without a class (0 or unknown); otherwise the result of SetWorkflowConfig.
  HRESULT CreateWorkflow(VORIWflCMMWorkflow::Domain domain, DUNBaseUnknown_var& object) override;

  // 3 CreateProcess: the concrete factory's.

  // "VORWflCMMGateway" initialised with a "Gateway" id and given a new gateway
  // configuration (CreateGatewayConfig); the result of SetGatewayConfig.
  HRESULT CreateGateway(DUNBaseUnknown_var& object) override;

  // Steps initialised with an id of prefix "FunctionStep", "ProcessStep" or
  // "RunSubFlowStep"; the result of Initialize.
  HRESULT CreateFunctionStep(DUNBaseUnknown_var& object) override;
  HRESULT CreateProcessStep(DUNBaseUnknown_var& object) override;
  HRESULT CreateRunSubFlowStep(DUNBaseUnknown_var& object) override;

  // Configurations are property sets (CreatePropertySet).
  HRESULT CreateWorkflowConfig(DUNBaseUnknown_var& object) override;
  HRESULT CreateActivityConfig(DUNBaseUnknown_var& object) override;
  HRESULT CreateExecutionConfig(DUNBaseUnknown_var& object) override;
  HRESULT CreateGatewayConfig(DUNBaseUnknown_var& object) override;

  // 12 CreateExtensionConfigValue: the concrete factory's.

  // Creation by class name "VORWflCMM" + the kind, through the interface of
  // that kind (VORIWflCMMPropertySet, VORIWflCMMSequenceFlow, ...).
  HRESULT CreatePropertySet(DUNBaseUnknown_var& object) override;
  HRESULT CreateSequenceFlow(DUNBaseUnknown_var& object) override;
  HRESULT CreateDataFlow(DUNBaseUnknown_var& object) override;
  HRESULT CreateParameter(DUNBaseUnknown_var& object) override;
  HRESULT CreateProperty(DUNBaseUnknown_var& object) override;
  HRESULT CreateScalarVariable(DUNBaseUnknown_var& object) override;
  HRESULT CreateArrayVariable(DUNBaseUnknown_var& object) override;
  HRESULT CreateAggregateVariable(DUNBaseUnknown_var& object) override;
  HRESULT CreateLimit(DUNBaseUnknown_var& object) override;
  HRESULT CreateExpression(DUNBaseUnknown_var& object) override;
  HRESULT CreateAppData(DUNBaseUnknown_var& object) override;
  HRESULT CreateViewData(DUNBaseUnknown_var& object) override;
  HRESULT CreateValue(DUNBaseUnknown_var& object) override;

  // 26 CreatePLMObjectValue: the concrete factory's.

  HRESULT CreateIString(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionConfig(DUNBaseUnknown_var& object) override;
  HRESULT CreateContentReference(DUNBaseUnknown_var& object) override;

  // The process-wide extension services, made on the first call that can
  // initialise them: a failed Initialize keeps nothing (`object` becomes null,
  // the failure is returned) and the next call tries again. The call that
  // keeps them answers InitAllDescriptors' result, every later one 0.
  HRESULT CreateExtensionServices(DUNBaseUnknown_var& object) override;

  // The two extension definitions come back as VORIWflCMMExtensionDefinition.
  HRESULT CreateExtensionLibrary(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionLibraryObject(DUNBaseUnknown_var& object) override;
  HRESULT CreateNativeExtensionDefinition(DUNBaseUnknown_var& object) override;
  HRESULT CreateCustomExtensionDefinition(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionDescriptor(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionInterface(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionImplementation(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionStream(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionStreamReference(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionAttribute(DUNBaseUnknown_var& object) override;

  // 0x80004001 here; a concrete factory may provide them.
  HRESULT CreateCategory(VORIWflCMMFactory::CategoryType type, DUNBaseUnknown_var& object) override;
  HRESULT CreateFolder(DUNBaseUnknown_var& object) override;
  HRESULT CreateImageHolder(const DUNUnicodeString& source, DUNBaseUnknown_var& object) override;
  HRESULT CreateJob(DUNBaseUnknown_var& object) override;
  HRESULT CreateJobContainer(DUNBaseUnknown_var& object) override;
  HRESULT CreateOwnedDocument(boolean flag, DUNBaseUnknown* first, DUNBaseUnknown* second,
                              DUNBaseUnknown_var& object) override;
  HRESULT CreateSimulationDocument(boolean flag, DUNBaseUnknown_var& object) override;
  HRESULT ReadParameters(const DUNUnicodeString& text, DUNListValVORIWflCMMParameter& parameters) override;
  HRESULT ReadParametersFromXML(const DUNUnicodeString& text, DUNListValVORIWflCMMParameter& parameters) override;
  HRESULT WriteParameters(const DUNListValVORIWflCMMParameter& parameters, DUNUnicodeString& text) override;

  // "VORWflCMMReferenceModel" as DUNBaseUnknown: `object` receives what the
  // platform answered, null included, and the platform's result is returned.
  HRESULT CreateModelReference(DUNBaseUnknown_var& object) override;

  // An array element seen as a scalar variable (VORWflCMMArrayValueAsVariable,
  // built directly). 0x80070057 when `value` is null or offers no
  // VORIWflCMMValue, 0x8007000E when the object cannot be allocated.
  HRESULT CreateArrayValueAsVariable(DUNBaseUnknown* value, DUNBaseUnknown_var& object) override;

  // 0x80004001 here, like the ten above.
  HRESULT WriteParametersToXML(const DUNListValVORIWflCMMParameter& parameters, DUNUnicodeString& text) override;
};

#endif
