// A host derives the exported extension classes: a custom-adapter library
// with a folder of its own, and a configuration value with the process
// factory. Each is registered for a scope by name, as a host registers it,
// and reached only through the library's interfaces.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DUNRegistration.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMExtensionConfigValue.h"
#include "VORWflCMMExtensionLibrary.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"
#include "doubles/VORTestEnv.h"
#include "doubles/VORTestFiles.h"
#include "doubles/VORTestStubs.h"

namespace fs = std::filesystem;

namespace
{
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

// Gives a null var both for a failing result and for success without an object, so callers need
// one check. The id must belong to I, because the cast from void* is not checked.
template <class I>
DUNVar<I> CreateByName(const char* className, const DUNIID& iid)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, iid, &raw) < 0 || !raw) return nullptr;
  return DUNVar<I>::Adopt(static_cast<I*>(raw));
}

// The custom-adapter library of another component: the library's walk over
// a folder it chooses itself (the services give a custom library none).
class FolderLibrary final : public VORWflCMMExtensionLibrary
{
  VOR_TEST_CLASS(FolderLibrary, VORWflCMMExtensionLibrary::MetaObject())
public:
  // Keeps the folder the services passed, for the test to inspect, then starts the base class with
  // the test's own folder. The custom flag goes through unchanged.
  HRESULT Initialize(const DUNUnicodeString& given, boolean custom) override
  {
    givenFolder() = given.str();
    return VORWflCMMExtensionLibrary::Initialize(DUNUnicodeString(folder().c_str()), custom);
  }
  // The library is created by name inside the services, so the test never holds the instance. The
  // folder has to be static, and must be set before the services are initialised.
  static std::string& folder()
  {
    static std::string f;
    return f;
  }
  static std::string& givenFolder()
  {
    static std::string f;
    return f;
  }
};

// A configuration value of a host: the library's, with a factory. Without
// `factory` it is a host that forgot to supply one.
class HostConfigValue final : public VORWflCMMExtensionConfigValue
{
  VOR_TEST_CLASS(HostConfigValue, VORWflCMMExtensionConfigValue::MetaObject())
public:
  // Static for the same reason as the folder above: the value is created by name and reached only
  // through interfaces. It keeps its content between cases, so each case sets it again.
  static VORIWflCMMFactory_var& factory()
  {
    static VORIWflCMMFactory_var f;
    return f;
  }
  // Counts the calls of GetFactory, which is the only sign that the base class reached the
  // override.
  static int& asked()
  {
    static int n = 0;
    return n;
  }

protected:
  // The count goes up before the outcome is known, so a host without a factory is counted too.
  // With none set, the base class decides, and the test expects its answer to make the write fail.
  HRESULT GetFactory(VORIWflCMMFactory_var& out) override
  {
    ++asked();
    out = factory();
    return out ? S_OK : VORWflCMMExtensionConfigValue::GetFactory(out);
  }
};

// Gives the extension a folder of its own with a descriptor.xml inside. Missing parent folders are
// created on the way, so callers need not prepare them.
void AddExtension(const fs::path& folder, const std::string& extension, const std::string& name)
{
  fs::create_directories(folder / extension);
  VORTestWriteFile(folder / extension / "descriptor.xml",
                   R"(<Extension extensionKind="Adapter" name=")" + name + R"(" version="1"/>)");
}

// Turns backslashes into forward slashes, so one search text fits the paths of Windows and of
// other platforms.
std::string Slashed(std::string text)
{
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}
}  // namespace

TEST(ExtensionDerived, ACustomLibraryOfAHostIsSearchedFirst)
{
  VORTestTempDir dir;
  // "x.Calc" exists in both places, which makes the search order visible, and "x.Own" only in the
  // custom folder. The native copy sits in a VORWflExtensions folder below the path set in the
  // environment.
  AddExtension(dir / "custom", "calc", "x.Calc");
  AddExtension(dir / "custom", "own", "x.Own");
  AddExtension(dir / "native" / "VORWflExtensions", "calc", "x.Calc");
  FolderLibrary::folder() = (dir / "custom").string();
  // Starts with a value that is not empty, so the empty string checked later proves that
  // Initialize ran and was given no folder.
  FolderLibrary::givenFolder() = "unset";
  VORTestScopedEnv reffiles("DUNReffilesPath", (dir / "native").string());
  VORTestScopedEnv custom("ORVANTA_TESSEL_CUSTOMADAPTER", std::nullopt);
  DUNRegistrationScope scope;
  // The derived class takes over the name under which the services create their custom library. It
  // must be registered before the services are initialised, and within the scope opened above.
  DUNFillDictionary::RegisterFunctionCreation("VORWflCMMCustomExtensionLibrary", &DUNCreateInstance<FolderLibrary>);

  // The result is not needed here. The call creates the process factory, through which definitions
  // read their descriptors.
  Factory();
  auto services = CreateByName<VORIWflCMMExtensionServices>("VORWflCMMExtensionServices", IID_VORIWflCMMExtensionServices);
  ASSERT_TRUE(services);
  ASSERT_EQ(S_OK, services->Initialize());
  EXPECT_EQ("", FolderLibrary::givenFolder()) << "a custom library gets no folder";

  DUNListValDUNUnicodeString names;
  ASSERT_EQ(S_OK, services->QueryNames(DUNUnicodeString(), names));
  std::vector<std::string> listed;
  for (const DUNUnicodeString& name : names) listed.push_back(name.str());
  // Two names come from three descriptors: the second "x.Calc" is merged into the first instead of
  // being listed again.
  EXPECT_EQ((std::vector<std::string>{"x.Calc", "x.Own"}), listed) << "merged, the custom library's first";

  VORIWflCMMExtensionDefinition_var definition;
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString(), definition));
  DUNUnicodeString path;
  // A path names the folder that its definition came from. The native copy would give
  // ".../VORWflExtensions/calc/" instead of ".../custom/calc/".
  definition->GetStreamPath(DUNUnicodeString("descriptor.xml"), path);
  EXPECT_NE(std::string::npos, Slashed(path.str()).find("/custom/calc/")) << "first match wins: " << path.str();
}

TEST(ExtensionDerived, AConfigurationValueOfAHostWritesAndReadsWithItsFactory)
{
  DUNRegistrationScope scope;
  DUNFillDictionary::RegisterFunctionCreation("VORTestHostConfigValue", &DUNCreateInstance<HostConfigValue>);
  struct Case
  {
    const char* what;
    bool withFactory;
    HRESULT written;
  };
  const Case cases[] = {
      {"a host supplying the factory", true, S_OK},
      {"a host without factory", false, E_FAIL},
  };
  for (const Case& c : cases)
  {
    // Both statics are reset in each case; otherwise the second case would still have the factory
    // and the count of the first.
    HostConfigValue::factory() = c.withFactory ? Factory() : VORIWflCMMFactory_var();
    HostConfigValue::asked() = 0;
    auto value = CreateByName<VORIWflCMMEditExtensionConfigValue>("VORTestHostConfigValue",
                                                                   IID_VORIWflCMMEditExtensionConfigValue);
    ASSERT_TRUE(value) << c.what << ": the library's adapter serves the derived class";
    DUNBaseUnknown_var made;
    // The configuration comes from the process factory in both cases. Only the value under test
    // may lack a factory, so a failure cannot come from preparing the data.
    ASSERT_EQ(S_OK, Factory()->CreateExtensionConfig(made));
    VORIWflCMMExtensionConfig_var config = made;
    config->SetExtensionName(DUNUnicodeString("x.Settings"));
    ASSERT_EQ(S_OK, value->SetValue(config)) << c.what;

    DUNIDOMDocument_var document;
    VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString("<Value/>"), document);
    DUNIDOMElement_var root;
    document->GetDocumentElement(root);
    // SetValue succeeds even without a factory. The lack shows only when the value is written,
    // which is where GetFactory is called.
    EXPECT_EQ(c.written, VORIWflCMMParser_var(value)->Write(document, root)) << c.what;
    EXPECT_LT(0, HostConfigValue::asked()) << c.what << ": the write asks the derived class";
    // After a failed write the element holds no complete value, so there is nothing to read back.
    if (FAILED(c.written)) continue;

    auto again = CreateByName<VORIWflCMMEditExtensionConfigValue>("VORTestHostConfigValue",
                                                                   IID_VORIWflCMMEditExtensionConfigValue);
    // A second, empty value reads the element just written. "x.Settings" can therefore only have
    // travelled through the XML, not through the first object.
    ASSERT_EQ(S_OK, VORIWflCMMParser_var(again)->Read(Factory(), root)) << c.what;
    VORIWflCMMExtensionConfig_var read;
    ASSERT_EQ(S_OK, again->GetValue(read)) << c.what;
    DUNUnicodeString name;
    read->GetExtensionName(name);
    EXPECT_EQ("x.Settings", name.str()) << c.what;
  }
  // The static would otherwise hold its reference to the factory after the test has ended.
  HostConfigValue::factory() = nullptr;
}
