// The process-wide factory and the helpers reached through it: extension
// services, user-interface services, the web extension handler, the
// extension helpers and the subscription to all workflow events. The kept
// factory and web handler are process-wide: tests that make them rely on a
// fresh process, as ctest runs every test case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUNCallback.h"
#include "DUNEnv.h"
#include "DUNSettings.h"
#include "VORWflCMMCommonUtils.h"
#include "doubles/VORTestExtensionDoubles.h"
#include "doubles/VORTestFreshProcess.h"
#include "doubles/VORTestModelDoubles.h"
#include "doubles/VORTestProcessDoubles.h"

namespace
{
using Utils = VORWflCMMCommonUtils;
using Model = VORTestModel<VORTestProcess>;

// A new process on each call, so a test can cut links or swap objects in its model without
// touching another's.
Model MakeModel() { return Model(VORTestMake<VORTestProcess>()); }

// Only the first successful call in a process makes the factory; later calls get the kept one,
// whatever type they name. Tests of a missing factory must therefore make their checks before
// calling this.
VORIWflCMMFactory_var MakeFactory() { return Utils::GetFactoryCreate(VORTestFactory::kHostType); }

// The text a definition double records when asked for a handler: kind, platform, language, an
// empty field and the interface. HandlerRequest("web") gives
// "Handler/win_b64/web//VORIWflCMMExtensionHandler"; the double slash is the empty field and has
// to stay.
std::string HandlerRequest(const char* language)
{
  return std::string("Handler/win_b64/") + language + "//VORIWflCMMExtensionHandler";
}
}  // namespace

// For tests that make the factory or depend on there being none. The factory double reads its
// behaviour from the shared VORTestFactory::Settings(), which a test may change even after the
// factory exists.
class CommonUtilsFactory : public VORTestFreshProcess
{
protected:
  void SetUp() override
  {
    VORTestFreshProcess::SetUp();
    // Back to defaults, so that counters such as factoriesMade start afresh and no scripted
    // services or failures are left over.
    VORTestFactory::Settings() = VORTestFactory::Config();
  }
};

// --- factory and services ---------------------------------------------------------

TEST_F(CommonUtilsFactory, MadeOnceFromTheFirstTypeThatHasOne)
{
  // Asking without creating has to come first: once a factory is kept, this can no longer be
  // observed in the same process.
  EXPECT_FALSE(Utils::GetFactory());
  EXPECT_FALSE(Utils::GetFactoryCreate("VORTestNoFactoryHere"));
  // A failed creation must not be remembered, or the request for the host type below could not
  // succeed.
  EXPECT_FALSE(Utils::GetFactory()) << "a type without factory keeps nothing";

  VORIWflCMMFactory_var factory = MakeFactory();
  ASSERT_TRUE(factory);
  EXPECT_EQ(1, VORTestFactory::Settings().factoriesMade);
  EXPECT_TRUE(Utils::GetFactory() == factory.get());
  // The type name counts only while nothing is kept. The same name that gave null above now gives
  // the existing factory.
  EXPECT_TRUE(Utils::GetFactoryCreate("VORTestNoFactoryHere") == factory.get()) << "the kept one";
  EXPECT_TRUE(MakeFactory() == factory.get());
  // Still 1 after the three further lookups, so none of them made a second factory and dropped it.
  EXPECT_EQ(1, VORTestFactory::Settings().factoriesMade);
}

TEST_F(CommonUtilsFactory, ExtensionServicesComeFromTheFactory)
{
  EXPECT_FALSE(Utils::GetExtensionServices()) << "no factory yet";
  ASSERT_TRUE(MakeFactory());
  // A factory alone is not enough: its empty answer is passed on as null.
  EXPECT_FALSE(Utils::GetExtensionServices()) << "the factory has none";

  VORTestExtensionServices_var services = VORTestMake<VORTestExtensionServices>();
  // Set after the factory was made, yet the next call sees it. The services are asked of the
  // factory each time, not cached, and the changes below rely on that too.
  VORTestFactory::Settings().services = services;
  EXPECT_TRUE(Utils::GetExtensionServices() == services.get());

  // The services object is still set here, so the null answer comes from the failing result code
  // alone.
  VORTestFactory::Settings().servicesResult = E_FAIL;
  EXPECT_FALSE(Utils::GetExtensionServices());
  VORTestFactory::Settings().servicesResult = S_OK;
  // A successful answer holding an object of the wrong kind, a step, has to end as null too and
  // not as a miscast pointer.
  VORTestFactory::Settings().services = VORTestMake<VORTestStep>("not services");
  EXPECT_FALSE(Utils::GetExtensionServices());
}

TEST(CommonUtilsUIServices, LookedUpOnEveryCall)
{
  EXPECT_FALSE(Utils::GetUICommonServices()) << "the host offers none";
  {
    // The services are on offer only while this object lives; the inner block ends it so that the
    // lookup after the block finds none again.
    VORTestHostScope host;
    VORIWflUICommonServices_var first = Utils::GetUICommonServices();
    VORIWflUICommonServices_var second = Utils::GetUICommonServices();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Two live objects at once: the second lookup made its own instead of returning the first.
    EXPECT_FALSE(first == second.get());
    // A count of 2 would mean the lookup kept or leaked a reference of its own.
    EXPECT_EQ(1u, first->GetRefCount()) << "one reference, the caller's";
  }
  EXPECT_FALSE(Utils::GetUICommonServices());
}

TEST_F(CommonUtilsFactory, WebHandlerIsMadeOnceAndKept)
{
  // Emptying with nothing kept is a success, not an error, so callers need not check first.
  EXPECT_EQ(S_OK, Utils::EmptyFactoryWebExtensionHandler()) << "nothing kept yet";
  EXPECT_FALSE(Utils::GetFactoryWebExtensionHandler(nullptr));

  VORTestExtensionDefinition_var none = VORTestMake<VORTestExtensionDefinition>("a", "1");
  // This failed attempt must keep nothing, since the next definition is still expected to supply
  // the handler.
  EXPECT_FALSE(Utils::GetFactoryWebExtensionHandler(none)) << "a definition without web handler";

  VORTestExtensionHandler_var handler = VORTestMake<VORTestExtensionHandler>();
  VORTestExtensionDefinition_var first = VORTestMake<VORTestExtensionDefinition>("b", "1");
  first->webImplementation = handler;
  VORTestExtensionDefinition_var second = VORTestMake<VORTestExtensionDefinition>("c", "1");
  // A different handler, so that wrongly consulting the second definition would show as another
  // pointer.
  second->webImplementation = VORTestMake<VORTestExtensionHandler>();

  EXPECT_TRUE(Utils::GetFactoryWebExtensionHandler(first) == handler.get());
  // Exactly one request, in the web language: the handler is fetched from the first definition
  // that has one.
  EXPECT_EQ(std::vector<std::string>{HandlerRequest("web")}, first->requests);
  EXPECT_TRUE(Utils::GetFactoryWebExtensionHandler(second) == handler.get());
  EXPECT_TRUE(Utils::GetFactoryWebExtensionHandler(nullptr) == handler.get());
  // Once a handler is kept the definition is not even asked, which is also why null is accepted as
  // definition above.
  EXPECT_TRUE(second->requests.empty());

  EXPECT_EQ(S_OK, Utils::EmptyFactoryWebExtensionHandler());
  EXPECT_EQ(1, handler->emptyCalls);
  // Emptying clears the handler's content through its own call but does not release it. Nothing
  // here resets the kept pointer, so other tests need a new process.
  EXPECT_TRUE(Utils::GetFactoryWebExtensionHandler(nullptr) == handler.get()) << "emptied, still kept";
}

// --- extension configuration of an object ------------------------------------------

struct ConfigCase
{
  const char* name;
  // Picks the object to ask about from the test's own model. It is a function because the table is
  // built before any model exists; the lambdas capture nothing and so convert to this pointer
  // type.
  DUNBaseUnknown* (*pick)(const Model& m);
  // Decides both the expected result code and whether the returned configuration is the model's.
  bool found;
};
// Makes googletest show the case name instead of the raw bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class CommonUtilsGetExtensionConfig : public testing::TestWithParam<ConfigCase>
{
};

TEST_P(CommonUtilsGetExtensionConfig, FromTheConfigurationActivityWorkflowOrStep)
{
  Model model = MakeModel();
  // The workflow that owns the activity leads to another configuration: only
  // the activity's own workflow may be followed.
  VORTestStep_var decoy = VORTestMake<VORTestStep>("D");
  // The decoy has a configuration of its own, so following the wrong workflow would still succeed;
  // only the comparison with model.config at the end exposes it.
  decoy->config = VORIWflCMMExtensionConfig_var(VORTestMake<VORTestExtensionConfig>());
  model.workflow->mainFlowItem = VORIWflCMMFlowItem_var(decoy);

  VORIWflCMMExtensionConfig_var config;
  EXPECT_EQ(GetParam().found ? S_OK : E_FAIL, Utils::GetExtensionConfig(GetParam().pick(model), config));
  // For the cases not found this also checks that the model's configuration does not slip out
  // along with E_FAIL.
  EXPECT_EQ(GetParam().found, config == model.config.get());
}

// Configuration, step, inner workflow and activity lead down to the configuration; a parameter, a
// process and null do not. The explicit return types turn each derived pointer into the base
// pointer that `pick` returns.
INSTANTIATE_TEST_SUITE_P(
    Objects, CommonUtilsGetExtensionConfig,
    testing::Values(ConfigCase{"configuration", [](const Model& m) -> DUNBaseUnknown* { return m.config.get(); }, true},
                    ConfigCase{"step", [](const Model& m) -> DUNBaseUnknown* { return m.step.get(); }, true},
                    ConfigCase{"innerWorkflow",
                               [](const Model& m) -> DUNBaseUnknown* { return m.innerWorkflow.get(); }, true},
                    ConfigCase{"activity", [](const Model& m) -> DUNBaseUnknown* { return m.activity.get(); }, true},
                    ConfigCase{"parameter", [](const Model& m) -> DUNBaseUnknown* { return m.parameter.get(); },
                               false},
                    ConfigCase{"process", [](const Model& m) -> DUNBaseUnknown* { return m.process.get(); }, false},
                    ConfigCase{"null", [](const Model&) -> DUNBaseUnknown* { return nullptr; }, false}));

TEST(CommonUtilsGetExtensionConfig, MissingLinks)
{
  Model model = MakeModel();
  VORIWflCMMExtensionConfig_var config;
  // Each object loses its own next link just before it is asked: the step its configuration, the
  // inner workflow its main flow item, the activity its inner workflow.
  model.step->config = nullptr;
  EXPECT_EQ(E_FAIL, Utils::GetExtensionConfig(model.step, config));
  model.innerWorkflow->mainFlowItem = nullptr;
  EXPECT_EQ(E_FAIL, Utils::GetExtensionConfig(model.innerWorkflow, config));
  model.activity->innerWorkflow = nullptr;
  EXPECT_EQ(E_FAIL, Utils::GetExtensionConfig(model.activity, config));
  EXPECT_FALSE(config);
}

TEST_F(CommonUtilsFactory, ExtensionDefinitionOfAnObject)
{
  Model model = MakeModel();
  // Name and version together identify the definition; the services double records them as
  // "com.example.Ext/2.1".
  model.config->extensionName = "com.example.Ext";
  model.config->loadVersion = "2.1";
  VORIWflCMMExtensionDefinition_var definition;
  // Fails before any services are reached, so this call adds nothing to services->asked.
  EXPECT_EQ(E_FAIL, Utils::GetExtensionDef(model.step, definition)) << "no factory, no services";

  ASSERT_TRUE(MakeFactory());
  VORTestExtensionServices_var services = VORTestMake<VORTestExtensionServices>();
  VORTestFactory::Settings().services = services;
  EXPECT_EQ(E_FAIL, Utils::GetExtensionDef(model.step, definition)) << "unknown to the services";
  VORTestExtensionDefinition_var known = VORTestMake<VORTestExtensionDefinition>("com.example.Ext", "2.1");
  services->definition = VORIWflCMMExtensionDefinition_var(known);
  EXPECT_EQ(S_OK, Utils::GetExtensionDef(model.step, definition));
  EXPECT_TRUE(definition == known.get());
  // Two entries: the call that found nothing and the one that succeeded.
  EXPECT_EQ((std::vector<std::string>{"com.example.Ext/2.1", "com.example.Ext/2.1"}), services->asked);
  EXPECT_EQ(E_FAIL, Utils::GetExtensionDef(model.parameter, definition)) << "no configuration";
  // The previous success had filled `definition`, so a failing call has to clear it and not leave
  // the old answer behind.
  EXPECT_FALSE(definition);
}

TEST(CommonUtilsGetExtensionInterface, CppImplementationForThePlatform)
{
  // Starts filled on purpose: a failure must empty the output, not merely leave it alone.
  DUNBaseUnknown_var object = VORTestMake<VORTestStep>("stale");
  EXPECT_EQ(E_FAIL, Utils::GetExtensionInterface(nullptr, "Handler", IID_VORIWflCMMExtensionHandler, object));
  EXPECT_FALSE(object);

  VORTestExtensionDefinition_var definition = VORTestMake<VORTestExtensionDefinition>("e", "1");
  EXPECT_EQ(E_FAIL, Utils::GetExtensionInterface(definition, "Handler", IID_VORIWflCMMExtensionHandler, object));
  VORTestExtensionHandler_var handler = VORTestMake<VORTestExtensionHandler>();
  definition->cppImplementation = handler;
  // "Checker" instead of "Handler" shows that the kind is passed through as given, not fixed.
  EXPECT_EQ(S_OK, Utils::GetExtensionInterface(definition, "Checker", IID_VORIWflCMMExtensionHandler, object));
  EXPECT_TRUE(object == handler.get());
  // Looks at the last request only, so it does not matter what the failing call before it
  // recorded.
  EXPECT_EQ("Checker/win_b64/cpp//VORIWflCMMExtensionHandler", definition->requests.back());
}

// --- a new configuration from a definition -------------------------------------------

namespace
{
// A definition with something of everything a new configuration copies: properties, parameters, a
// reference model and a C++ handler. Tests change single parts before calling
// CreateExtensionConfig; no web handler is set here.
struct DefinitionFixture
{
  VORTestExtensionDefinition_var definition = VORTestMake<VORTestExtensionDefinition>("com.example.Ext", "3.0");
  VORTestExtensionHandler_var handler = VORTestMake<VORTestExtensionHandler>();

  DefinitionFixture()
  {
    VORTestProperty_var kept = VORTestMake<VORTestProperty>("kept");
    VORTestProperty_var broken = VORTestMake<VORTestProperty>("broken");
    // Makes the copy of this property fail, so of the two properties only "kept" can reach a new
    // configuration.
    broken->writeResult = E_FAIL;
    definition->properties.Append(VORIWflCMMProperty_var(kept));
    definition->properties.Append(VORIWflCMMProperty_var(broken));
    for (const char* name : {"in", "out"})
    {
      VORTestParameter_var parameter = VORTestMake<VORTestParameter>(name);
      // A known id, "def_in" or "def_out", that the copies must not take over.
      parameter->id = std::string("def_") + name;
      parameter->description = std::string("about ") + name;
      definition->parameters.Append(VORIWflCMMParameter_var(parameter));
    }
    VORTestReferenceModel_var model = VORTestMake<VORTestReferenceModel>();
    // Four different values, so that two fields swapped while copying would be noticed.
    model->name = "M";
    model->version = "7";
    model->type = "T";
    model->fetchMode = "lazy";
    definition->referenceModel = VORIWflCMMReferenceModel_var(model);
    definition->cppImplementation = handler;
  }
};

// Reaches the double behind the interface to read its recorded fields; null for an empty
// configuration. The cast holds only for configurations made by the test factory. The result is a
// plain pointer, so `config` must outlive its use.
VORTestExtensionConfig* AsTestConfig(const VORIWflCMMExtensionConfig_var& config)
{
  return config ? static_cast<VORTestExtensionConfig*>(config->GetImpl(0)) : nullptr;
}
}  // namespace

TEST_F(CommonUtilsFactory, NewConfigurationCopiesTheDefinition)
{
  ASSERT_TRUE(MakeFactory());
  DefinitionFixture f;
  VORIWflCMMExtensionConfig_var config;
  ASSERT_EQ(S_OK, Utils::CreateExtensionConfig(f.definition, config));
  VORTestExtensionConfig* made = AsTestConfig(config);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ("com.example.Ext", made->extensionName.str());
  EXPECT_EQ("3.0", made->writtenVersion.str());

  // Two properties went in and one comes out: a failing property is skipped and does not fail the
  // whole creation.
  ASSERT_EQ(1, made->properties.Size()) << "a property that cannot be written is left out";
  VORTestProperty* property = static_cast<VORTestProperty*>(made->properties[1]->GetImpl(0));
  EXPECT_EQ("kept", property->name.str());
  EXPECT_FALSE(made->properties[1] == f.definition->properties[1].get()) << "a copy";

  ASSERT_EQ(2, made->parameters.Size());
  // These lists count from 1, so the loop runs over 1 and 2.
  for (int i = 1; i <= 2; ++i)
  {
    auto* copy = static_cast<VORTestParameter*>(made->parameters[i]->GetImpl(0));
    auto* source = static_cast<VORTestParameter*>(f.definition->parameters[i]->GetImpl(0));
    EXPECT_EQ(source->name, copy->name);
    EXPECT_EQ(source->description, copy->description);
    EXPECT_FALSE(copy->id.IsEmpty());
    EXPECT_NE(source->id, copy->id) << "a fresh id";
  }

  ASSERT_TRUE(made->referenceModel);
  auto* model = static_cast<VORTestReferenceModel*>(made->referenceModel->GetImpl(0));
  EXPECT_FALSE(model == f.definition->referenceModel.get()->GetImpl(0)) << "a new model";
  EXPECT_EQ("M", model->name.str());
  EXPECT_EQ("7", model->version.str());
  EXPECT_EQ("T", model->type.str());
  EXPECT_EQ("lazy", model->fetchMode.str());

  // One request, for the C++ handler: without the web settings made in a later test, the web
  // language is not asked for.
  EXPECT_EQ(std::vector<std::string>{HandlerRequest("cpp")}, f.definition->requests);
  EXPECT_EQ(1, f.handler->initializeCalls);
  // The handler is initialized with the very configuration handed to the caller, not with an
  // intermediate copy.
  EXPECT_TRUE(f.handler->initializedWith.Get() == made);
  EXPECT_TRUE(made->handler == f.handler.get());
}

TEST_F(CommonUtilsFactory, TwoConfigurationsNeverShareParameterIds)
{
  ASSERT_TRUE(MakeFactory());
  // Has to be set before the first configuration is made. With it the ids come out as plain
  // running numbers, which makes the exact comparison below possible.
  ASSERT_EQ(S_OK, DUNSetEnv("VORWFL_ODT_ID", "1"));
  DefinitionFixture f;
  VORIWflCMMExtensionConfig_var first;
  VORIWflCMMExtensionConfig_var second;
  ASSERT_EQ(S_OK, Utils::CreateExtensionConfig(f.definition, first));
  ASSERT_EQ(S_OK, Utils::CreateExtensionConfig(f.definition, second));
  std::vector<std::string> ids;
  for (const auto& config : {first, second})
    for (const VORIWflCMMParameter_var& parameter : AsTestConfig(config)->parameters)
      ids.push_back(static_cast<VORTestParameter*>(parameter->GetImpl(0))->id.str());
  // Two parameters in each of two configurations. A counter restarting per configuration would
  // give 1, 2, 1, 2 and let ids collide.
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), ids);
}

TEST_F(CommonUtilsFactory, NewConfigurationWithTheWebHandler)
{
  ASSERT_TRUE(MakeFactory());
  // The environment variable, the setting and the definition name together bring about the web
  // handler here; all three are in place before the configuration is made.
  ASSERT_EQ(S_OK, DUNSetEnv("ORVANTA_TESSEL_WEB_VALIDATION", "1"));
  DUNSysSettingRepository::CreateRepository("VORWflUISettings")->WriteAttr("CalculatorEditorView", 1);
  DefinitionFixture f;
  f.definition->name = "com.nortavel.vor.adapter.Calculator";
  VORTestExtensionHandler_var web = VORTestMake<VORTestExtensionHandler>();
  f.definition->webImplementation = web;

  VORIWflCMMExtensionConfig_var config;
  ASSERT_EQ(S_OK, Utils::CreateExtensionConfig(f.definition, config));
  EXPECT_EQ(std::vector<std::string>{HandlerRequest("web")}, f.definition->requests);
  EXPECT_TRUE(AsTestConfig(config)->handler == web.get());
  // The fixture's C++ handler is available but stays unused: the web handler replaces it and is
  // not added to it.
  EXPECT_EQ(0, f.handler->initializeCalls);

  // This definition has no web handler of its own, so the one its configuration gets can only be
  // the kept one.
  DefinitionFixture other;
  other.definition->name = "com.nortavel.vor.adapter.Calculator";
  ASSERT_EQ(S_OK, Utils::CreateExtensionConfig(other.definition, config));
  EXPECT_TRUE(other.definition->requests.empty()) << "the kept web handler serves every configuration";
  EXPECT_TRUE(AsTestConfig(config)->handler == web.get());
  // Made once but initialized per configuration: one call for each of the two.
  EXPECT_EQ(2, web->initializeCalls);
}

struct CreateConfigFailureCase
{
  const char* name;
  // Runs once the factory and the fixture exist, just before creation, and may change either the
  // fixture or the shared factory settings.
  void (*arrange)(DefinitionFixture& f);
  HRESULT result;
};
void PrintTo(const CreateConfigFailureCase& c, std::ostream* os) { *os << c.name; }

// Each case makes the process-wide factory, hence the fresh process. The settings are not reset by
// this base, so the test body does that first.
class CommonUtilsCreateExtensionConfigFailure : public VORTestFreshProcessWithParam<CreateConfigFailureCase>
{
};

TEST_P(CommonUtilsCreateExtensionConfigFailure, GivesNoConfiguration)
{
  VORTestFactory::Settings() = VORTestFactory::Config();
  ASSERT_TRUE(MakeFactory());
  DefinitionFixture f;
  GetParam().arrange(f);
  // Starts with a configuration so that the final check proves a failure clears it.
  VORIWflCMMExtensionConfig_var config = VORIWflCMMExtensionConfig_var(VORTestMake<VORTestExtensionConfig>());
  EXPECT_EQ(GetParam().result, Utils::CreateExtensionConfig(f.definition, config));
  EXPECT_FALSE(config);
}

// The failures keep their own codes: a handler's E_UNEXPECTED comes back unchanged, and a model
// reference that cannot be made gives REGDB_E_CLASSNOTREG, not a general E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonUtilsCreateExtensionConfigFailure,
    testing::Values(
        CreateConfigFailureCase{"noConfigurationMade",
                                [](DefinitionFixture&) { VORTestFactory::Settings().makesConfigurations = false; },
                                E_FAIL},
        CreateConfigFailureCase{"noModelReferenceMade",
                                [](DefinitionFixture&) { VORTestFactory::Settings().makesModelReferences = false; },
                                REGDB_E_CLASSNOTREG},
        CreateConfigFailureCase{"handlerRefuses",
                                [](DefinitionFixture& f) { f.handler->initializeResult = E_UNEXPECTED; },
                                E_UNEXPECTED}));

TEST_F(CommonUtilsFactory, NewConfigurationNeedsADefinitionAndAFactory)
{
  DefinitionFixture f;
  VORIWflCMMExtensionConfig_var config;
  EXPECT_EQ(E_FAIL, Utils::CreateExtensionConfig(f.definition, config)) << "no factory yet";
  ASSERT_TRUE(MakeFactory());
  EXPECT_EQ(E_FAIL, Utils::CreateExtensionConfig(nullptr, config));

  // Without reference model or handler the configuration is still made.
  f.definition->referenceModel = nullptr;
  // No handler at all is acceptable, unlike a handler that refuses to initialize, which makes the
  // creation fail.
  f.definition->cppImplementation = nullptr;
  ASSERT_EQ(S_OK, Utils::CreateExtensionConfig(f.definition, config));
  EXPECT_FALSE(AsTestConfig(config)->referenceModel);
  EXPECT_FALSE(AsTestConfig(config)->handler);
}

// --- all workflow events --------------------------------------------------------------

namespace
{
class VORTestSubscriber : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestSubscriber, nullptr)

public:
  // Only counts and ignores its arguments: the tests dispatch with a null event, so reading it
  // here would crash. Public because the tests take its address.
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent*, void*) { ++calls; }
  int calls = 0;
};

// The expected classes in their expected order, 17 in all; the test compares element by element,
// so a reordering fails as well as a missing name.
const std::vector<std::string> kAllWorkflowEvents = {
    "VORWflCMMWorkflowChangeEvent",         "VORWflCMMFlowItemChangeEvent",
    "VORWflCMMFlowItemContainerChangeEvent", "VORWflCMMActivityChangeEvent",
    "VORWflCMMGatewayChangeEvent",          "VORWflCMMStepChangeEvent",
    "VORWflCMMExtensionConfigChangeEvent",  "VORWflCMMParameterChangeEvent",
    "VORWflCMMPropertySetChangeEvent",      "VORWflCMMPropertyChangeEvent",
    "VORWflCMMContentReferenceChangeEvent", "VORWflCMMVariableChangeEvent",
    "VORWflCMMScalarVariableChangeEvent",   "VORWflCMMArrayVariableChangeEvent",
    "VORWflCMMAggregateVariableChangeEvent", "VORWflCMMValueChangeEvent",
    "VORWflCMMDigestEvent"};
}  // namespace

TEST(CommonUtilsWorkflowEvents, SubscribesToEveryWorkflowEventClassInOrder)
{
  size_t count = 0;
  const char* const* names = Utils::WorkflowEventClassNames(count);
  EXPECT_EQ(kAllWorkflowEvents, std::vector<std::string>(names, names + count));

  VORTestStep_var publisher = VORTestMake<VORTestStep>("pub");
  DUNVar<VORTestSubscriber> subscriber = VORTestMake<VORTestSubscriber>();
  ASSERT_EQ(S_OK, Utils::RegisterForAllWorkflowEvents(publisher.get(), subscriber.get(), &VORTestSubscriber::OnEvent));
  for (const std::string& name : kAllWorkflowEvents)
  {
    // Compared per class so that a failure names the event. Exactly one call is expected: a class
    // subscribed twice, or a scalar variable event also arriving through the general variable
    // subscription, would give two.
    const int before = subscriber->calls;
    DUNDispatchCallbacks(publisher, name.c_str(), nullptr);
    EXPECT_EQ(before + 1, subscriber->calls) << name;
  }
  DUNDispatchCallbacks(publisher, "VORWflCMMLimitChangeEvent", nullptr);
  DUNDispatchCallbacks(publisher, "VORWflCMMExpressionChangeEvent", nullptr);
  // The total stays at 17 after the limit and expression events, which shows that neither was
  // subscribed to.
  EXPECT_EQ(static_cast<int>(kAllWorkflowEvents.size()), subscriber->calls) << "not a workflow event";
  // The number removed equals the number of classes, so there was one subscription for each and
  // none besides.
  EXPECT_EQ(static_cast<int>(kAllWorkflowEvents.size()), RemoveSubscriberCallbacks(publisher, subscriber));
}

TEST(CommonUtilsWorkflowEvents, NullArguments)
{
  VORTestStep_var publisher = VORTestMake<VORTestStep>("pub");
  DUNVar<VORTestSubscriber> subscriber = VORTestMake<VORTestSubscriber>();
  EXPECT_EQ(E_INVALIDARG, Utils::RegisterForAllWorkflowEvents(nullptr, subscriber.get(), &VORTestSubscriber::OnEvent));
  // The template argument is written out because it cannot be deduced from a null subscriber.
  EXPECT_EQ(E_INVALIDARG, Utils::RegisterForAllWorkflowEvents<VORTestSubscriber>(publisher.get(), nullptr,
                                                                                 &VORTestSubscriber::OnEvent));
  EXPECT_EQ(E_INVALIDARG, Utils::RegisterForAllWorkflowEvents<VORTestSubscriber>(publisher.get(), subscriber.get(),
                                                                                 nullptr));
  // Refused calls must leave nothing behind: arguments are checked before the first subscription,
  // not partway through the list.
  EXPECT_EQ(0, RemoveSubscriberCallbacks(publisher, subscriber));
}
