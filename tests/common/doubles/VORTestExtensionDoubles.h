/*
 * Gives tests scripted objects to put on the far side of extension code: a test fills in public
 * fields, the code under test calls through the interfaces, and the test then reads the counters
 * and request lists. Calls run from the factory to the services, from there to a definition, and
 * from the definition to its implementation objects and reference model. The factory takes its
 * answers from one process-wide Config, and a variable at the end of the header registers it as a
 * side effect of being initialised.
 */
#ifndef VORTestExtensionDoubles_H
#define VORTestExtensionDoubles_H

// Stand-ins around extensions: a definition, a handler, a reference model,
// the extension services and a factory. The factory is the extension of the
// late type "VORTestFactoryHost", as a host's concrete factory would be, so
// VORWflCMMCommonUtils::GetFactoryCreate("VORTestFactoryHost") finds it; what
// it hands out is set through VORTestFactory::Settings(), since the library
// keeps the one factory it made.

#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionHandler.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORTestModelDoubles.h"
#include "VORTestStubs.h"

#include <string>
#include <vector>

// The doubles below derive from the VORTestBoa_ classes of these interfaces; the handler derives
// straight from its interface and needs no line here.
VOR_TEST_BOA_STUB(VORIWflCMMExtensionDefinition)
VOR_TEST_BOA_STUB(VORIWflCMMExtensionServices)
VOR_TEST_BOA_STUB(VORIWflCMMReferenceModel)
VOR_TEST_BOA_STUB(VORIWflCMMFactory)

class VORTestExtensionHandler : public VORIWflCMMExtensionHandler
{
  VOR_TEST_CLASS(VORTestExtensionHandler, VORIWflCMMExtensionHandler::MetaObject())

public:
  // The call is counted and the configuration recorded before the scripted result is returned, so
  // a test that sets a failing initializeResult can still see what was passed in.
  HRESULT Initialize(VORIWflCMMExtensionConfig* configuration) override
  {
    ++initializeCalls;
    initializedWith = configuration;
    return initializeResult;
  }
  // Leaves initializedWith alone, so a test can still ask which configuration the handler was
  // given after it has been emptied.
  HRESULT Empty() override
  {
    ++emptyCalls;
    return S_OK;
  }

  int initializeCalls = 0;
  int emptyCalls = 0;
  HRESULT initializeResult = S_OK;
  // A strong reference here would close a cycle in which neither object is ever released.
  DUNWeakVar<DUNBaseUnknown> initializedWith;  // weak: the configuration holds the handler
};
using VORTestExtensionHandler_var = DUNVar<VORTestExtensionHandler>;

class VORTestReferenceModel : public VORTestBoa_VORIWflCMMReferenceModel
{
  VOR_TEST_CLASS(VORTestReferenceModel, VORIWflCMMReferenceModel::MetaObject())

public:
  HRESULT SetName(const DUNUnicodeString& v) override { return Set(name, v); }
  HRESULT GetName(DUNUnicodeString& v) override { return Get(name, v); }
  HRESULT SetVersion(const DUNUnicodeString& v) override { return Set(version, v); }
  HRESULT GetVersion(DUNUnicodeString& v) override { return Get(version, v); }
  HRESULT SetType(const DUNUnicodeString& v) override { return Set(type, v); }
  HRESULT GetType(DUNUnicodeString& v) override { return Get(type, v); }
  HRESULT SetFetchMode(const DUNUnicodeString& v) override { return Set(fetchMode, v); }
  HRESULT GetFetchMode(DUNUnicodeString& v) override { return Get(fetchMode, v); }

  // Public so that a test can preset or inspect a value without going through the interface.
  DUNUnicodeString name, version, type, fetchMode;

private:
  static HRESULT Set(DUNUnicodeString& field, const DUNUnicodeString& v)
  {
    field = v;
    return S_OK;
  }
  // The output is overwritten even when the field is empty, so a caller never keeps an old value.
  // S_FALSE is a success code: a caller that checks only for failure treats an unset version like
  // a set one, while one that compares with S_OK tells them apart.
  static HRESULT Get(const DUNUnicodeString& field, DUNUnicodeString& v)
  {
    v = field;
    return v.IsEmpty() ? S_FALSE : S_OK;
  }
};
using VORTestReferenceModel_var = DUNVar<VORTestReferenceModel>;

// A definition; CreateImplementation hands out the handler for the language
// asked ("cpp" or "web") and records every request.
class VORTestExtensionDefinition : public VORTestBoa_VORIWflCMMExtensionDefinition
{
  VOR_TEST_CLASS(VORTestExtensionDefinition, VORIWflCMMExtensionDefinition::MetaObject())

public:
  // The parameters hide the members of the same name: in name(std::move(name)) the outer name is
  // the member and the inner one the parameter.
  VORTestExtensionDefinition(DUNUnicodeString name, DUNUnicodeString version)
      : name(std::move(name)), version(std::move(version))
  {
  }

  HRESULT GetName(DUNUnicodeString& out) override
  {
    out = name;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT GetVersion(DUNUnicodeString& out) override
  {
    out = version;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT GetProperties(DUNListValVORIWflCMMProperty& out) override
  {
    out = properties;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT GetParameters(DUNListValVORIWflCMMParameter& out) override
  {
    out = parameters;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  // The status is worked out from out, so the assignment has to come first.
  HRESULT GetReferenceModel(VORIWflCMMReferenceModel_var& out) override
  {
    out = referenceModel;
    return VORTestAnswer(out);
  }
  // Picks an implementation by language, then asks it for the interface iid. Only the exact text
  // "web" selects webImplementation; every other language, an empty one included, falls to
  // cppImplementation. A chosen field that is null gives E_FAIL, and a refused interface passes on
  // the error of QueryInterface.
  HRESULT CreateImplementation(const DUNUnicodeString& interfaceName, const DUNUnicodeString& platform,
                               const DUNUnicodeString& language, const DUNUnicodeString& locale, const DUNIID& iid,
                               DUNBaseUnknown_var& object) override
  {
    // Recorded ahead of every failure exit, so refused requests are listed too. Asking for
    // "Handler", "server", "web", "en" adds "Handler/server/web/en/" followed by the name of the
    // iid.
    requests.push_back(interfaceName.str() + "/" + platform.str() + "/" + language.str() + "/" + locale.str() + "/" +
                       iid.name);
    // Cleared first so that the failure exits below leave the caller with null rather than an
    // earlier object.
    object = nullptr;
    const DUNBaseUnknown_var& made = language == "web" ? webImplementation : cppImplementation;
    if (!made) return E_FAIL;
    void* out = nullptr;
    const HRESULT hr = made->QueryInterface(iid, &out);
    if (hr < 0) return hr;
    // By COM convention QueryInterface returns a pointer already counted for the caller, hence
    // Adopt instead of a plain assignment. The cast from void* adjusts nothing, so it relies on
    // the returned address being that of a DUNBaseUnknown.
    object = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(out));
    return S_OK;
  }

  DUNUnicodeString name;
  DUNUnicodeString version;
  DUNListValVORIWflCMMProperty properties;
  DUNListValVORIWflCMMParameter parameters;
  VORIWflCMMReferenceModel_var referenceModel;
  DUNBaseUnknown_var cppImplementation;
  DUNBaseUnknown_var webImplementation;
  std::vector<std::string> requests;  // "interface/platform/language/locale/iid"
};
using VORTestExtensionDefinition_var = DUNVar<VORTestExtensionDefinition>;

class VORTestExtensionServices : public VORTestBoa_VORIWflCMMExtensionServices
{
  VOR_TEST_CLASS(VORTestExtensionServices, VORIWflCMMExtensionServices::MetaObject())

public:
  // Hands out the same definition whatever name and version are asked for; a test checks the
  // lookup through the asked list instead.
  HRESULT GetDefinition(const DUNUnicodeString& name, const DUNUnicodeString& version,
                        VORIWflCMMExtensionDefinition_var& out) override
  {
    asked.push_back(name.str() + "/" + version.str());
    out = definition;
    return VORTestAnswer(out);
  }

  VORIWflCMMExtensionDefinition_var definition;
  std::vector<std::string> asked;  // "name/version"
};
using VORTestExtensionServices_var = DUNVar<VORTestExtensionServices>;

class VORTestFactory : public VORTestBoa_VORIWflCMMFactory
{
  VOR_TEST_CLASS_RECORD(VORTestFactory, 2, VORIWflCMMFactory::MetaObject(), "VORTestFactoryHost")

public:
  // The class record above spells out the same host name as a literal, so a rename has to change
  // both.
  static constexpr const char* kHostType = "VORTestFactoryHost";

  // Shared by all instances of the factory. Nothing here puts the defaults back, so a test that
  // changes a setting restores it when later tests in the process depend on it.
  struct Config
  {
    DUNBaseUnknown_var services;
    bool makesConfigurations = true;
    bool makesModelReferences = true;
    HRESULT servicesResult = S_OK;
    int factoriesMade = 0;
  };
  static Config& Settings()
  {
    // Built on the first call, so it is ready even if a factory is constructed during static
    // initialisation.
    static Config config;
    return config;
  }

  VORTestFactory() { ++Settings().factoriesMade; }

  HRESULT CreateExtensionServices(DUNBaseUnknown_var& out) override
  {
    // Assigned whatever servicesResult says, so a test can pair a failure code with a non-null
    // object, or S_OK with a null one.
    out = Settings().services;
    return Settings().servicesResult;
  }
  HRESULT CreateExtensionConfig(DUNBaseUnknown_var& out) override
  {
    // On this failure out is left as the caller passed it.
    if (!Settings().makesConfigurations) return E_OUTOFMEMORY;
    out = VORTestMake<VORTestExtensionConfig>();
    return S_OK;
  }
  HRESULT CreateProperty(DUNBaseUnknown_var& out) override
  {
    out = VORTestMake<VORTestProperty>();
    return S_OK;
  }
  HRESULT CreateParameter(DUNBaseUnknown_var& out) override
  {
    out = VORTestMake<VORTestParameter>();
    return S_OK;
  }
  HRESULT CreateModelReference(DUNBaseUnknown_var& out) override
  {
    // Imitates COM's answer for a class that is not registered; as with configurations, out is not
    // touched.
    if (!Settings().makesModelReferences) return REGDB_E_CLASSNOTREG;
    out = VORTestMake<VORTestReferenceModel>();
    return S_OK;
  }
};

// The value itself carries nothing; the lambda runs for its registration. Being inline, the
// variable is one object however many source files include the header, so they do not each
// register the factory again.
inline const bool g_vorTestExtensionDoublesRegistered = [] {
  DUNFillDictionary(VORTestFactory::MetaObject(), VORIWflCMMFactory::MetaObject(), VORTestFactory::kHostType,
                    &DUNCreateBoa<VORTestFactory, VORIWflCMMFactory>, &DUNCreateExtensionInstance<VORTestFactory>);
  return true;
}();

#endif
