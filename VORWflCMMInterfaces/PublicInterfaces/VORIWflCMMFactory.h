/*
 * Creates the objects of the workflow model and of the extension system, and converts parameter
 * lists to and from text. Most operations take no input and return a base handle, while a few need
 * something first, such as a workflow's domain, a category type, an image source text or the value
 * to be wrapped as a variable. The parameter operations come in two read and write pairs, one of
 * them for XML, and work on whole lists instead of single objects. Because results are typed as
 * the base interface, a failed query for the wanted interface has to be handled separately from a
 * failed creation.
 */
#ifndef VORIWflCMMFactory_H
#define VORIWflCMMFactory_H

// The process-wide object factory. Callers never construct model objects:
// they ask the factory by kind and query the interface they need from the
// object that comes back.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMEnumerations.h"

// The read and write operations use lists of this type, so a forward declaration is enough. The
// workflow header is included in full instead, because CreateWorkflow names the nested type
// Domain, which a forward declaration of the interface would not supply. CategoryType below has a
// fixed underlying type of int, so a cast such as static_cast of 3 to it is well defined although
// the enumeration has no named values. In the operation list, WriteParametersToXML stands last,
// apart from ReadParametersFromXML; moving it next to its partner would shift the slots of the
// operations in between.
DUN_FORWARD_INTERFACE(VORIWflCMMParameter)

// Kind of category that CreateCategory makes. The kinds belong to the concrete
// factory; any value is passed through unchanged.
// provisional: no kind is named yet.
#ifndef VORWflCMMTypes_VORIWflCMMFactory
#define VORWflCMMTypes_VORIWflCMMFactory \
  enum CategoryType : int                \
  {                                      \
  };
#endif

// Every out-argument receives the new object with one reference.
// CreateActivity, CreateProcess, CreateExtensionConfigValue and
// CreatePLMObjectValue belong to the concrete factory; so do the operations
// from CreateCategory on except CreateModelReference and
// CreateArrayValueAsVariable (the factory base answers them E_NOTIMPL).
// CreateArrayValueAsVariable takes any object that offers the value interface.
// provisional: CreateCategory, CreateImageHolder (an image source text),
// CreateOwnedDocument and CreateSimulationDocument (generic objects).
#define DUN_OPS_VORIWflCMMFactory(OP)                                                                            \
  OP(VIRTUAL, HRESULT, CreateActivity, (DUNBaseUnknown_var & object), (object), )                               \
  OP(VIRTUAL, HRESULT, CreateWorkflow, (VORIWflCMMWorkflow::Domain domain, DUNBaseUnknown_var & object),        \
     (domain, object), )                                                                                         \
  OP(VIRTUAL, HRESULT, CreateProcess, (DUNBaseUnknown_var & object), (object), )                                \
  OP(VIRTUAL, HRESULT, CreateGateway, (DUNBaseUnknown_var & object), (object), )                                \
  OP(VIRTUAL, HRESULT, CreateFunctionStep, (DUNBaseUnknown_var & object), (object), )                           \
  OP(VIRTUAL, HRESULT, CreateProcessStep, (DUNBaseUnknown_var & object), (object), )                            \
  OP(VIRTUAL, HRESULT, CreateRunSubFlowStep, (DUNBaseUnknown_var & object), (object), )                         \
  OP(VIRTUAL, HRESULT, CreateWorkflowConfig, (DUNBaseUnknown_var & object), (object), )                         \
  OP(VIRTUAL, HRESULT, CreateActivityConfig, (DUNBaseUnknown_var & object), (object), )                         \
  OP(VIRTUAL, HRESULT, CreateExecutionConfig, (DUNBaseUnknown_var & object), (object), )                        \
  OP(VIRTUAL, HRESULT, CreateGatewayConfig, (DUNBaseUnknown_var & object), (object), )                          \
  OP(VIRTUAL, HRESULT, CreateExtensionConfigValue, (DUNBaseUnknown_var & object), (object), )                   \
  OP(VIRTUAL, HRESULT, CreatePropertySet, (DUNBaseUnknown_var & object), (object), )                            \
  OP(VIRTUAL, HRESULT, CreateSequenceFlow, (DUNBaseUnknown_var & object), (object), )                           \
  OP(VIRTUAL, HRESULT, CreateDataFlow, (DUNBaseUnknown_var & object), (object), )                               \
  OP(VIRTUAL, HRESULT, CreateParameter, (DUNBaseUnknown_var & object), (object), )                              \
  OP(VIRTUAL, HRESULT, CreateProperty, (DUNBaseUnknown_var & object), (object), )                               \
  OP(VIRTUAL, HRESULT, CreateScalarVariable, (DUNBaseUnknown_var & object), (object), )                         \
  OP(VIRTUAL, HRESULT, CreateArrayVariable, (DUNBaseUnknown_var & object), (object), )                          \
  OP(VIRTUAL, HRESULT, CreateAggregateVariable, (DUNBaseUnknown_var & object), (object), )                      \
  OP(VIRTUAL, HRESULT, CreateLimit, (DUNBaseUnknown_var & object), (object), )                                  \
  OP(VIRTUAL, HRESULT, CreateExpression, (DUNBaseUnknown_var & object), (object), )                             \
  OP(VIRTUAL, HRESULT, CreateAppData, (DUNBaseUnknown_var & object), (object), )                                \
  OP(VIRTUAL, HRESULT, CreateViewData, (DUNBaseUnknown_var & object), (object), )                               \
  OP(VIRTUAL, HRESULT, CreateValue, (DUNBaseUnknown_var & object), (object), )                                  \
  OP(VIRTUAL, HRESULT, CreatePLMObjectValue, (DUNBaseUnknown_var & object), (object), )                         \
  OP(VIRTUAL, HRESULT, CreateIString, (DUNBaseUnknown_var & object), (object), )                                \
  OP(VIRTUAL, HRESULT, CreateExtensionConfig, (DUNBaseUnknown_var & object), (object), )                        \
  OP(VIRTUAL, HRESULT, CreateContentReference, (DUNBaseUnknown_var & object), (object), )                       \
  OP(VIRTUAL, HRESULT, CreateExtensionServices, (DUNBaseUnknown_var & object), (object), )                      \
  OP(VIRTUAL, HRESULT, CreateExtensionLibrary, (DUNBaseUnknown_var & object), (object), )                       \
  OP(VIRTUAL, HRESULT, CreateExtensionLibraryObject, (DUNBaseUnknown_var & object), (object), )                 \
  OP(VIRTUAL, HRESULT, CreateNativeExtensionDefinition, (DUNBaseUnknown_var & object), (object), )              \
  OP(VIRTUAL, HRESULT, CreateCustomExtensionDefinition, (DUNBaseUnknown_var & object), (object), )              \
  OP(VIRTUAL, HRESULT, CreateExtensionDescriptor, (DUNBaseUnknown_var & object), (object), )                    \
  OP(VIRTUAL, HRESULT, CreateExtensionInterface, (DUNBaseUnknown_var & object), (object), )                     \
  OP(VIRTUAL, HRESULT, CreateExtensionImplementation, (DUNBaseUnknown_var & object), (object), )                \
  OP(VIRTUAL, HRESULT, CreateExtensionStream, (DUNBaseUnknown_var & object), (object), )                        \
  OP(VIRTUAL, HRESULT, CreateExtensionStreamReference, (DUNBaseUnknown_var & object), (object), )               \
  OP(VIRTUAL, HRESULT, CreateExtensionAttribute, (DUNBaseUnknown_var & object), (object), )                     \
  OP(VIRTUAL, HRESULT, CreateCategory, (VORIWflCMMFactory::CategoryType type, DUNBaseUnknown_var & object),     \
     (type, object), )                                                                                           \
  OP(VIRTUAL, HRESULT, CreateFolder, (DUNBaseUnknown_var & object), (object), )                                 \
  OP(VIRTUAL, HRESULT, CreateImageHolder, (const DUNUnicodeString& source, DUNBaseUnknown_var& object),         \
     (source, object), )                                                                                         \
  OP(VIRTUAL, HRESULT, CreateJob, (DUNBaseUnknown_var & object), (object), )                                    \
  OP(VIRTUAL, HRESULT, CreateJobContainer, (DUNBaseUnknown_var & object), (object), )                           \
  OP(VIRTUAL, HRESULT, CreateOwnedDocument,                                                                      \
     (boolean flag, DUNBaseUnknown * first, DUNBaseUnknown * second, DUNBaseUnknown_var & object),              \
     (flag, first, second, object), )                                                                            \
  OP(VIRTUAL, HRESULT, CreateSimulationDocument, (boolean flag, DUNBaseUnknown_var & object), (flag, object), ) \
  OP(VIRTUAL, HRESULT, ReadParameters, (const DUNUnicodeString& text, DUNListValVORIWflCMMParameter& parameters), \
     (text, parameters), )                                                                                       \
  OP(VIRTUAL, HRESULT, ReadParametersFromXML,                                                                    \
     (const DUNUnicodeString& text, DUNListValVORIWflCMMParameter& parameters), (text, parameters), )           \
  OP(VIRTUAL, HRESULT, WriteParameters, (const DUNListValVORIWflCMMParameter& parameters, DUNUnicodeString& text), \
     (parameters, text), )                                                                                       \
  OP(VIRTUAL, HRESULT, CreateModelReference, (DUNBaseUnknown_var & object), (object), )                         \
  OP(VIRTUAL, HRESULT, CreateArrayValueAsVariable, (DUNBaseUnknown * value, DUNBaseUnknown_var & object),       \
     (value, object), )                                                                                          \
  OP(VIRTUAL, HRESULT, WriteParametersToXML,                                                                     \
     (const DUNListValVORIWflCMMParameter& parameters, DUNUnicodeString& text), (parameters, text), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMFactory, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMFactory)

#endif
