// The factory base: creation by class name, the set-up of workflows,
// gateways and steps, the model reference, array elements and the operations
// left to a concrete factory. The model classes are stand-ins registered
// under the library's class names for each test.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "VORWflCMMFactoryBase.h"
#include "doubles/VORTestFactoryDoubles.h"

namespace
{
using Domain = VORIWflCMMWorkflow::Domain;
using Operation = std::function<HRESULT(VORIWflCMMFactory&, DUNBaseUnknown_var&)>;
using Setup = std::function<void(VORTestConcreteFactory&)>;

DUNBaseUnknown* MakeNothing() { return nullptr; }

class FactoryFixture
{
protected:
  VORTestFactoryScope doubles;
  VORTestConcreteFactory* concrete = new VORTestConcreteFactory;
  VORIWflCMMFactory_var factory = VORIWflCMMFactory_var::Adopt(concrete);
  // The old content of an out-argument that a failing creation must leave alone.
  DUNBaseUnknown_var sentinel = DUNBaseUnknown_var::Adopt(new VORTestPlainObject);
};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

Operation Workflow(Domain domain)
{
  return [domain](VORIWflCMMFactory& f, DUNBaseUnknown_var& o) { return f.CreateWorkflow(domain, o); };
}
Operation Op(HRESULT (VORIWflCMMFactory::*op)(DUNBaseUnknown_var&))
{
  return [op](VORIWflCMMFactory& f, DUNBaseUnknown_var& o) { return (f.*op)(o); };
}
}  // namespace

// ---- workflows, gateways and steps as the factory sets them up ----------------------

namespace
{
struct MadeRow
{
  const char* label;
  Operation create;
  const char* className;  // the class name the double was created under
  const char* idPrefix;
  const DUNIID* answers;  // the interface the object comes back with
  bool hasConfig;         // workflow and gateway get a property set
};

std::vector<MadeRow> MadeRows()
{
  return {
      {"WorkflowLogical", Workflow(VORIWflCMMWorkflow::DomainLogical), "VORWflCMMWorkflowLogical", "Workflow",
       &IID_VORIWflCMMWorkflow, true},
      {"WorkflowPhysical", Workflow(VORIWflCMMWorkflow::DomainPhysical), "VORWflCMMWorkflowPhysical", "Workflow",
       &IID_VORIWflCMMWorkflow, true},
      {"Gateway", Op(&VORIWflCMMFactory::CreateGateway), "VORWflCMMGateway", "Gateway", &IID_VORIWflCMMGateway,
       true},
      {"FunctionStep", Op(&VORIWflCMMFactory::CreateFunctionStep), "VORWflCMMFunctionStep", "FunctionStep",
       &IID_VORIWflCMMStep, false},
      {"ProcessStep", Op(&VORIWflCMMFactory::CreateProcessStep), "VORWflCMMProcessStep", "ProcessStep",
       &IID_VORIWflCMMStep, false},
      {"RunSubFlowStep", Op(&VORIWflCMMFactory::CreateRunSubFlowStep), "VORWflCMMRunSubFlowStep", "RunSubFlowStep",
       &IID_VORIWflCMMStep, false},
  };
}

VORIWflCMMPropertySet_var ConfigOf(DUNBaseUnknown* object)
{
  VORIWflCMMPropertySet_var config;
  if (VORIWflCMMWorkflow_var workflow = object) workflow->GetWorkflowConfig(config);
  if (VORIWflCMMGateway_var gateway = object) gateway->GetGatewayConfig(config);
  return config;
}

void PrintTo(const MadeRow& row, std::ostream* os) { *os << row.label; }

class FactoryMade : public FactoryFixture, public ::testing::TestWithParam<MadeRow>
{
};
}  // namespace

TEST_P(FactoryMade, ClassIdAndConfiguration)
{
  const MadeRow& row = GetParam();
  DUNBaseUnknown_var made;
  ASSERT_EQ(S_OK, row.create(*factory, made));
  ASSERT_TRUE(made);
  auto* created = dynamic_cast<VORTestCreatedAs*>(made->GetImpl(0));
  ASSERT_NE(nullptr, created);
  EXPECT_EQ(row.className, created->CreatedAs());

  const std::string id = VORTestIdOf(made);
  EXPECT_TRUE(StartsWith(id, row.idPrefix)) << id;
  EXPECT_GT(id.size(), std::string(row.idPrefix).size()) << "a prefix alone is no identifier";
  DUNBaseUnknown_var another;
  ASSERT_EQ(S_OK, row.create(*factory, another));
  EXPECT_NE(id, VORTestIdOf(another));

  void* raw = nullptr;
  EXPECT_EQ(S_OK, made->QueryInterface(*row.answers, &raw));
  if (raw) static_cast<DUNBaseUnknown*>(raw)->Release();

  VORIWflCMMPropertySet_var config = ConfigOf(made);
  if (!row.hasConfig)
  {
    EXPECT_FALSE(config);
    return;
  }
  VORTestCreatedPropertySet* set = VORTestDoubleOf<VORTestCreatedPropertySet>(config);
  ASSERT_NE(nullptr, set) << "the configuration is a new property set";
  EXPECT_EQ("VORWflCMMPropertySet", set->CreatedAs());
  DUNListValVORIWflCMMProperty properties;
  set->GetProperties(properties);
  EXPECT_EQ(0, properties.Size());
  EXPECT_FALSE(ConfigOf(another) == config) << "each object gets its own configuration";
}

INSTANTIATE_TEST_SUITE_P(Factory, FactoryMade, ::testing::ValuesIn(MadeRows()),
                         [](const ::testing::TestParamInfo<MadeRow>& info) { return std::string(info.param.label); });

namespace
{
struct FailureRow
{
  const char* label;
  Operation create;
  Setup setup;
  HRESULT expected;
  bool outSet;  // whether the out-argument receives the object
};

void Withdraw(const char* className) { DUNRegistry::WithdrawCreation(className); }
void RegisterBare(const char* className)
{
  DUNFillDictionary::RegisterFunctionCreation(className, &DUNCreateInstance<VORTestPlainObject>);
}
void RegisterNothing(const char* className) { DUNFillDictionary::RegisterFunctionCreation(className, &MakeNothing); }

Setup NoClass(const char* className)
{
  return [className](VORTestConcreteFactory&) { Withdraw(className); };
}
Setup BareClass(const char* className)
{
  return [className](VORTestConcreteFactory&) { RegisterBare(className); };
}
Setup ClassMakesNothing(const char* className)
{
  return [className](VORTestConcreteFactory&) { RegisterNothing(className); };
}
Setup NoIdentity(DUNMetaClass* meta)
{
  return [meta](VORTestConcreteFactory&) { DUNRegistry::WithdrawInterface(meta, IID_VORIWflCMMEditObject); };
}
Setup Answer(HRESULT& knob, HRESULT result)
{
  return [&knob, result](VORTestConcreteFactory&) { knob = result; };
}
Setup Configs(DUNBaseUnknown_var configs, HRESULT result)
{
  return [configs, result](VORTestConcreteFactory& f) {
    f.overrideConfigs = true;
    f.configs = configs;
    f.configsResult = result;
  };
}

std::vector<FailureRow> FailureRows()
{
  using K = VORTestFactoryKnobs;
  const Operation logical = Workflow(VORIWflCMMWorkflow::DomainLogical);
  const Operation gateway = Op(&VORIWflCMMFactory::CreateGateway);
  const Operation step = Op(&VORIWflCMMFactory::CreateProcessStep);
  const DUNBaseUnknown_var bare = DUNBaseUnknown_var::Adopt(new VORTestPlainObject);
  const DUNBaseUnknown_var none;
  return {
      {"WorkflowClassMissing", logical, NoClass("VORWflCMMWorkflowLogical"), REGDB_E_CLASSNOTREG, false},
      {"WorkflowWithoutInterface", logical, BareClass("VORWflCMMWorkflowLogical"), E_NOINTERFACE, false},
      {"WorkflowCreationMakesNothing", logical, ClassMakesNothing("VORWflCMMWorkflowLogical"), E_OUTOFMEMORY, false},
      {"WorkflowPropertySetClassMissing", logical, NoClass("VORWflCMMPropertySet"), REGDB_E_CLASSNOTREG, false},
      {"WorkflowConfigFails", logical, Configs(none, E_ABORT), E_ABORT, false},
      {"WorkflowConfigIsNoPropertySet", logical, Configs(bare, S_OK), E_NOINTERFACE, false},
      {"WorkflowConfigIsNull", logical, Configs(none, S_FALSE), E_NOINTERFACE, false},
      {"WorkflowSetConfigRefuses", logical, Answer(K::workflowSetConfig, E_ABORT), E_ABORT, false},
      {"WorkflowSetConfigResultIsPassedOn", logical, Answer(K::workflowSetConfig, S_FALSE), S_FALSE, true},
      {"WorkflowInitializeIsNotExamined", logical, Answer(K::workflowInitialize, E_FAIL), S_OK, true},

      {"GatewayClassMissing", gateway, NoClass("VORWflCMMGateway"), REGDB_E_CLASSNOTREG, false},
      {"GatewayWithoutIdentity", gateway, NoIdentity(VORTestCreatedGateway::MetaObject()), E_NOINTERFACE, false},
      {"GatewayConfigFails", gateway, Configs(none, E_FAIL), E_FAIL, false},
      {"GatewayConfigIsNoPropertySet", gateway, Configs(bare, S_OK), E_NOINTERFACE, false},
      {"GatewaySetConfigRefuses", gateway, Answer(K::gatewaySetConfig, E_ABORT), E_ABORT, false},
      {"GatewaySetConfigResultIsPassedOn", gateway, Answer(K::gatewaySetConfig, S_FALSE), S_FALSE, true},
      {"GatewayInitializeIsNotExamined", gateway, Answer(K::gatewayInitialize, E_FAIL), S_OK, true},

      // One step stands for the three: they share the path.
      {"StepClassMissing", step, NoClass("VORWflCMMProcessStep"), REGDB_E_CLASSNOTREG, false},
      {"StepWithoutInterface", step, BareClass("VORWflCMMProcessStep"), E_NOINTERFACE, false},
      {"StepWithoutIdentity", step, NoIdentity(VORTestCreatedStep::MetaObject()), E_NOINTERFACE, false},
      {"StepInitializeFails", step, Answer(K::stepInitialize, E_FAIL), E_FAIL, false},
      {"StepInitializeResultIsPassedOn", step, Answer(K::stepInitialize, S_FALSE), S_FALSE, true},
  };
}

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.label; }

class FactorySetUpFailures : public FactoryFixture, public ::testing::TestWithParam<FailureRow>
{
};
}  // namespace

TEST_P(FactorySetUpFailures, ResultAndOutArgument)
{
  const FailureRow& row = GetParam();
  row.setup(*concrete);
  DUNBaseUnknown_var out = sentinel;
  EXPECT_EQ(row.expected, row.create(*factory, out));
  if (row.outSet)
  {
    ASSERT_TRUE(out);
    EXPECT_FALSE(out == sentinel);
    EXPECT_NE(nullptr, dynamic_cast<VORTestCreatedAs*>(out->GetImpl(0)));
  }
  else
  {
    EXPECT_EQ(sentinel.get(), out.get()) << "left untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(Factory, FactorySetUpFailures, ::testing::ValuesIn(FailureRows()),
                         [](const ::testing::TestParamInfo<FailureRow>& info) {
                           return std::string(info.param.label);
                         });

namespace
{
class FactoryWorkflowDomain : public FactoryFixture, public ::testing::TestWithParam<int>
{
};
}  // namespace

TEST_P(FactoryWorkflowDomain, WithoutClassIsInvalidAndLeavesTheOutArgument)
{
  // Even classes named after the texts of such domains are never asked for.
  VOR_TEST_CREATE_AS(VORTestCreatedWorkflow, "VORWflCMMWorkflowUndefined");
  VOR_TEST_CREATE_AS(VORTestCreatedWorkflow, "VORWflCMMWorkflow");
  DUNBaseUnknown_var out = sentinel;
  EXPECT_EQ(E_INVALIDARG, factory->CreateWorkflow(static_cast<Domain>(GetParam()), out));
  EXPECT_EQ(sentinel.get(), out.get());
}

INSTANTIATE_TEST_SUITE_P(Factory, FactoryWorkflowDomain, ::testing::Values(0, 3, -1));

// ---- creation by class name -------------------------------------------------------------

namespace
{
struct SimpleRow
{
  const char* operation;
  HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&);
  const char* className;
  DUNCreateFn makeStub;      // an object that answers exactly the interface asked for
  DUNMetaClass* (*stubMeta)();
};

template <class I>
SimpleRow Row(const char* operation, HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&),
              const char* className)
{
  return {operation, create, className, &DUNCreateInstance<VORTestOnly<I>>, &VORTestOnly<I>::MetaObject};
}

#define VOR_ROW(Operation, ClassName, Interface) Row<Interface>(#Operation, &VORIWflCMMFactory::Operation, ClassName)

std::vector<SimpleRow> SimpleRows()
{
  return {
      VOR_ROW(CreateWorkflowConfig, "VORWflCMMPropertySet", VORIWflCMMPropertySet),
      VOR_ROW(CreateActivityConfig, "VORWflCMMPropertySet", VORIWflCMMPropertySet),
      VOR_ROW(CreateExecutionConfig, "VORWflCMMPropertySet", VORIWflCMMPropertySet),
      VOR_ROW(CreateGatewayConfig, "VORWflCMMPropertySet", VORIWflCMMPropertySet),
      VOR_ROW(CreatePropertySet, "VORWflCMMPropertySet", VORIWflCMMPropertySet),
      VOR_ROW(CreateSequenceFlow, "VORWflCMMSequenceFlow", VORIWflCMMSequenceFlow),
      VOR_ROW(CreateDataFlow, "VORWflCMMDataFlow", VORIWflCMMDataFlow),
      VOR_ROW(CreateParameter, "VORWflCMMParameter", VORIWflCMMParameter),
      VOR_ROW(CreateProperty, "VORWflCMMProperty", VORIWflCMMProperty),
      VOR_ROW(CreateScalarVariable, "VORWflCMMScalarVariable", VORIWflCMMScalarVariable),
      VOR_ROW(CreateArrayVariable, "VORWflCMMArrayVariable", VORIWflCMMArrayVariable),
      VOR_ROW(CreateAggregateVariable, "VORWflCMMAggregateVariable", VORIWflCMMAggregateVariable),
      VOR_ROW(CreateLimit, "VORWflCMMLimit", VORIWflCMMLimit),
      VOR_ROW(CreateExpression, "VORWflCMMExpression", VORIWflCMMExpression),
      VOR_ROW(CreateAppData, "VORWflCMMAppData", VORIWflCMMAppData),
      VOR_ROW(CreateViewData, "VORWflCMMViewData", VORIWflCMMViewData),
      VOR_ROW(CreateValue, "VORWflCMMValue", VORIWflCMMValue),
      VOR_ROW(CreateIString, "VORWflCMMIString", VORIWflCMMIString),
      VOR_ROW(CreateExtensionConfig, "VORWflCMMExtensionConfig", VORIWflCMMExtensionConfig),
      VOR_ROW(CreateContentReference, "VORWflCMMContentReference", VORIWflCMMContentReference),
      VOR_ROW(CreateExtensionLibrary, "VORWflCMMExtensionLibrary", VORIWflCMMExtensionLibrary),
      VOR_ROW(CreateExtensionLibraryObject, "VORWflCMMExtensionLibraryObject", VORIWflCMMExtensionLibraryObject),
      VOR_ROW(CreateNativeExtensionDefinition, "VORWflCMMNativeExtensionDefinition", VORIWflCMMExtensionDefinition),
      VOR_ROW(CreateCustomExtensionDefinition, "VORWflCMMCustomExtensionDefinition", VORIWflCMMExtensionDefinition),
      VOR_ROW(CreateExtensionDescriptor, "VORWflCMMExtensionDescriptor", VORIWflCMMExtensionDescriptor),
      VOR_ROW(CreateExtensionInterface, "VORWflCMMExtensionInterface", VORIWflCMMExtensionInterface),
      VOR_ROW(CreateExtensionImplementation, "VORWflCMMExtensionImplementation", VORIWflCMMExtensionImplementation),
      VOR_ROW(CreateExtensionStream, "VORWflCMMExtensionStream", VORIWflCMMExtensionStream),
      VOR_ROW(CreateExtensionStreamReference, "VORWflCMMExtensionStreamReference",
              VORIWflCMMExtensionStreamReference),
      VOR_ROW(CreateExtensionAttribute, "VORWflCMMExtensionAttribute", VORIWflCMMExtensionAttribute),
  };
}
#undef VOR_ROW

void PrintTo(const SimpleRow& row, std::ostream* os) { *os << row.operation; }

class FactorySimpleCreation : public FactoryFixture, public ::testing::TestWithParam<SimpleRow>
{
};
}  // namespace

TEST_P(FactorySimpleCreation, ClassNameInterfaceAndResults)
{
  const SimpleRow& row = GetParam();
  DUNRegistrationScope scope;

  DUNFillDictionary::RegisterFunctionCreation(row.className, row.makeStub);
  DUNBaseUnknown_var made;
  ASSERT_EQ(S_OK, (factory->*row.create)(made));
  ASSERT_TRUE(made);
  EXPECT_EQ(row.stubMeta(), made->GetImpl(0)->GetMetaObject()) << "created by that class name";
  EXPECT_EQ(1u, made->GetRefCount()) << "the caller owns the one reference";

  // An object of that name that offers only DUNBaseUnknown is refused, so the
  // interface asked for is the stub's own.
  RegisterBare(row.className);
  DUNBaseUnknown_var out = sentinel;
  EXPECT_EQ(E_NOINTERFACE, (factory->*row.create)(out));
  EXPECT_EQ(sentinel.get(), out.get());

  RegisterNothing(row.className);
  EXPECT_EQ(E_OUTOFMEMORY, (factory->*row.create)(out));
  EXPECT_EQ(sentinel.get(), out.get());

  Withdraw(row.className);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, (factory->*row.create)(out)) << "the platform's result as it is";
  EXPECT_EQ(sentinel.get(), out.get());
}

INSTANTIATE_TEST_SUITE_P(Factory, FactorySimpleCreation, ::testing::ValuesIn(SimpleRows()),
                         [](const ::testing::TestParamInfo<SimpleRow>& info) {
                           return std::string(info.param.operation);
                         });

// ---- model reference --------------------------------------------------------------------

namespace
{
class FactoryModelReference : public FactoryFixture, public ::testing::Test
{
};
}  // namespace

TEST_F(FactoryModelReference, PlatformResultAndObjectAsTheyCome)
{
  DUNRegistrationScope scope;
  Withdraw("VORWflCMMReferenceModel");
  DUNBaseUnknown_var out = sentinel;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, factory->CreateModelReference(out));
  EXPECT_FALSE(out) << "a failure empties the out-argument";

  RegisterNothing("VORWflCMMReferenceModel");
  out = sentinel;
  EXPECT_EQ(E_OUTOFMEMORY, factory->CreateModelReference(out));
  EXPECT_FALSE(out);

  DUNFillDictionary::RegisterFunctionCreation("VORWflCMMReferenceModel",
                                              &DUNCreateInstance<VORTestOnly<VORIWflCMMReferenceModel>>);
  ASSERT_EQ(S_OK, factory->CreateModelReference(out));
  ASSERT_TRUE(out);
  EXPECT_EQ(VORTestOnly<VORIWflCMMReferenceModel>::MetaObject(), out->GetMetaObject());
  EXPECT_EQ(1u, out->GetRefCount());
}

// ---- array elements ------------------------------------------------------------------------

namespace
{
struct ArrayValueRow
{
  const char* label;
  DUNBaseUnknown_var value;
  HRESULT expected;
};

void PrintTo(const ArrayValueRow& row, std::ostream* os) { *os << row.label; }

class FactoryArrayValueAsVariable : public FactoryFixture, public ::testing::TestWithParam<ArrayValueRow>
{
};
}  // namespace

TEST_P(FactoryArrayValueAsVariable, ArgumentChecks)
{
  DUNBaseUnknown_var out = sentinel;
  EXPECT_EQ(GetParam().expected, factory->CreateArrayValueAsVariable(GetParam().value, out));
  EXPECT_EQ(sentinel.get(), out.get());
}

INSTANTIATE_TEST_SUITE_P(
    Factory, FactoryArrayValueAsVariable,
    ::testing::Values(ArrayValueRow{"Null", nullptr, E_INVALIDARG},
                      ArrayValueRow{"NoValue", DUNBaseUnknown_var::Adopt(new VORTestPlainObject), E_INVALIDARG}),
    [](const ::testing::TestParamInfo<ArrayValueRow>& info) { return std::string(info.param.label); });

namespace
{
class FactoryArrayValueView : public FactoryFixture, public ::testing::Test
{
};
}  // namespace

TEST_F(FactoryArrayValueView, BuiltDirectlyForTheValue)
{
  DUNBaseUnknown_var value = DUNBaseUnknown_var::Adopt(new VORTestOnly<VORIWflCMMValue>);
  DUNBaseUnknown_var out;
  ASSERT_EQ(S_OK, factory->CreateArrayValueAsVariable(value, out));
  ASSERT_TRUE(out);
  EXPECT_STREQ("VORWflCMMArrayValueAsVariable", out->GetImpl(0)->GetMetaObject()->GetName());
  EXPECT_EQ(1u, out->GetRefCount()) << "the caller owns the one reference";
  EXPECT_EQ(1u, value->GetRefCount()) << "the view does not keep its value alive";
}

// ---- operations left to a concrete factory --------------------------------------------------

namespace
{
struct NotImplementedRow
{
  const char* operation;
  std::function<HRESULT(VORIWflCMMFactory&, DUNBaseUnknown_var&, DUNListValVORIWflCMMParameter&,
                        DUNUnicodeString&)>
      call;
};

void PrintTo(const NotImplementedRow& row, std::ostream* os) { *os << row.operation; }

class FactoryNotImplemented : public FactoryFixture, public ::testing::TestWithParam<NotImplementedRow>
{
};

#define VOR_NOTIMPL(Operation, ...)                                                                            \
  NotImplementedRow                                                                                            \
  {                                                                                                            \
    #Operation, [](VORIWflCMMFactory& f, DUNBaseUnknown_var& o, DUNListValVORIWflCMMParameter& p,              \
                   DUNUnicodeString& t) {                                                                      \
      DUNIgnore(o, p, t);                                                                                      \
      return f.Operation(__VA_ARGS__);                                                                         \
    }                                                                                                          \
  }
}  // namespace

TEST_P(FactoryNotImplemented, AnswersNotImplementedAndTouchesNothing)
{
  DUNBaseUnknown_var out = sentinel;
  DUNListValVORIWflCMMParameter parameters;
  DUNUnicodeString text("untouched");
  EXPECT_EQ(E_NOTIMPL, GetParam().call(*factory, out, parameters, text));
  EXPECT_EQ(sentinel.get(), out.get());
  EXPECT_EQ(0, parameters.Size());
  EXPECT_EQ("untouched", text.str());
}

INSTANTIATE_TEST_SUITE_P(
    Factory, FactoryNotImplemented,
    ::testing::Values(VOR_NOTIMPL(CreateCategory, static_cast<VORIWflCMMFactory::CategoryType>(1), o),
                      VOR_NOTIMPL(CreateFolder, o), VOR_NOTIMPL(CreateImageHolder, DUNUnicodeString("icon.png"), o),
                      VOR_NOTIMPL(CreateJob, o), VOR_NOTIMPL(CreateJobContainer, o),
                      VOR_NOTIMPL(CreateOwnedDocument, 1, nullptr, nullptr, o),
                      VOR_NOTIMPL(CreateSimulationDocument, 0, o),
                      VOR_NOTIMPL(ReadParameters, DUNUnicodeString("a=1"), p),
                      VOR_NOTIMPL(ReadParametersFromXML, DUNUnicodeString("<Parameters/>"), p),
                      VOR_NOTIMPL(WriteParameters, p, t), VOR_NOTIMPL(WriteParametersToXML, p, t)),
    [](const ::testing::TestParamInfo<NotImplementedRow>& info) { return std::string(info.param.operation); });
