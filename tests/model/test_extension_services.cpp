// The extension services: the libraries in search order, merged queries,
// definitions made once per name (and per version asked), shadowing, and the
// classes registered for interfaces.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DUNRegistration.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMProperty.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMReadReport.h"
#include "doubles/VORTestEnv.h"
#include "doubles/VORTestFiles.h"
#include "doubles/VORTestStubs.h"

namespace fs = std::filesystem;

// CustomLibrary below derives from VORTestBoa_VORIWflCMMExtensionLibrary, which comes from this
// macro, so the line has to stay ahead of the class.
VOR_TEST_BOA_STUB(VORIWflCMMExtensionLibrary)

namespace
{
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

// A custom-adapter library of another component, reached by class name.
class CustomLibrary : public VORTestBoa_VORIWflCMMExtensionLibrary
{
  VOR_TEST_CLASS(CustomLibrary, VORIWflCMMExtensionLibrary::MetaObject())
public:
  HRESULT Initialize(const DUNUnicodeString& folder, boolean custom) override
  {
    initialized = folder.IsEmpty() && custom;
    return initializeResult;
  }
  HRESULT QueryNames(const DUNUnicodeString&, DUNListValDUNUnicodeString& names) override
  {
    // The list is replaced, not extended, and the kind asked for is ignored. "x.Custom" in a
    // merged answer therefore shows that the services took this library in.
    names.RemoveAll();
    names.Append(DUNUnicodeString("x.Custom"));
    return S_OK;
  }
  HRESULT Fetch(const DUNUnicodeString&, const DUNUnicodeString&, VORIWflCMMExtensionLibraryObject_var& object) override
  {
    // Answers "not here" with a null object, so this library contributes a name to queries but can
    // never supply a definition for it.
    object = nullptr;
    return S_FALSE;
  }
  HRESULT InitAllDescriptors() override { return S_OK; }

  // Static because the services create the library themselves through its registered class name,
  // so a test has no instance to prepare before Initialize runs. The value outlives the object,
  // and each test that changes it must put S_OK back.
  static inline HRESULT initializeResult = S_OK;
  bool initialized = false;
};

VORIWflCMMExtensionServices_var NewServices()
{
  // The returned factory is dropped at once. The call is made for what creating it sets up, before
  // the component is asked for by name.
  Factory();
  void* raw = nullptr;
  // An ASSERT cannot stand in a function that returns a value, so a failure is recorded here and
  // the test goes on with whatever raw holds.
  EXPECT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMExtensionServices", IID_VORIWflCMMExtensionServices, &raw));
  return VORIWflCMMExtensionServices_var::Adopt(static_cast<VORIWflCMMExtensionServices*>(raw));
}

// "<root>/<folder>/VORWflExtensions/<extension>/descriptor.xml"
void AddExtension(const fs::path& root, const std::string& folder, const std::string& extension, const std::string& name,
                  const std::string& kind = "Adapter", const std::string& version = "1")
{
  const fs::path dir = root / folder / "VORWflExtensions" / extension;
  fs::create_directories(dir);
  // The arguments are pasted into the XML unescaped, so they must not hold quotes or markup
  // characters.
  VORTestWriteFile(dir / "descriptor.xml", R"(<Extension extensionKind=")" + kind + R"(" name=")" + name +
                                               R"(" version=")" + version + R"("/>)");
}

std::vector<std::string> Texts(const DUNListValDUNUnicodeString& list)
{
  std::vector<std::string> out;
  for (const DUNUnicodeString& s : list) out.push_back(s.str());
  return out;
}

// Returns the whole path of descriptor.xml, not just its folder. Backslashes become slashes so
// that a search for "/first/" works whatever separator the platform uses.
std::string Folder(VORIWflCMMExtensionDefinition* definition)
{
  DUNUnicodeString path;
  definition->GetStreamPath(DUNUnicodeString("descriptor.xml"), path);
  std::string text = path.str();
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}
}  // namespace

TEST(ExtensionServices, LibrariesInSearchOrder)
{
  VORTestTempDir dir;
  AddExtension(dir.path(), "first", "calc", "x.Calc");
  AddExtension(dir.path(), "second", "calc", "x.Calc");
  AddExtension(dir.path(), "second", "report", "x.Report");
  fs::create_directories(dir / "noextensions");
  // The list mixes entries to use with entries to pass over: empty ones at the start, in the
  // middle and at the end, a folder without VORWflExtensions, a folder with a trailing backslash,
  // and a relative path. Only the relative path may produce a report entry, hence the count of one
  // below.
  const std::string paths = ";" + (dir / "first").string() + ";" + (dir / "noextensions").string() + ";;" +
                            (dir / "second").string() + "\\;relative/dir;";
  VORTestScopedEnv reffiles("DUNReffilesPath", paths);
  VORTestScopedEnv custom("ORVANTA_TESSEL_CUSTOMADAPTER", std::nullopt);
  // The report collects what is added while it exists, so it has to be constructed before
  // Initialize.
  VORWflCMMReadReport report;
  auto services = NewServices();
  ASSERT_EQ(S_OK, services->Initialize());
  ASSERT_EQ(1u, report.GetEntries().size()) << "the relative entry is skipped and reported";
  EXPECT_EQ("relative/dir", report.GetEntries()[0].path.str());

  DUNListValDUNUnicodeString names;
  EXPECT_EQ(S_OK, services->QueryNames(DUNUnicodeString("Adapter"), names));
  EXPECT_EQ((std::vector<std::string>{"x.Calc", "x.Report"}), Texts(names)) << "merged, each name once";

  // A second report, opened after Initialize, so that its count covers the resolving of
  // definitions and not the relative path reported earlier. Its one entry names the copy of x.Calc
  // in "second", which the copy in "first" hides.
  VORWflCMMReadReport shadowing;
  VORIWflCMMExtensionDefinition_var calc;
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString(), calc));
  EXPECT_NE(std::string::npos, Folder(calc).find("/first/")) << "the first library in search order wins";
  ASSERT_EQ(1u, shadowing.GetEntries().size());
  EXPECT_NE(std::string::npos, shadowing.GetEntries()[0].path.str().find("second"));
  VORIWflCMMExtensionDefinition_var again;
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString(), again));
  EXPECT_EQ(calc.get(), again.get()) << "cached";
  EXPECT_EQ(1u, shadowing.GetEntries().size()) << "reported when first resolved only";

  VORIWflCMMExtensionDefinition_var none;
  // S_FALSE is a success code, so a caller that only tests for failure would go on with a null
  // definition. An unknown name is told apart from an empty one, which is an invalid argument.
  EXPECT_EQ(S_FALSE, services->GetDefinition(DUNUnicodeString("x.None"), DUNUnicodeString(), none));
  EXPECT_FALSE(none);
  EXPECT_EQ(E_INVALIDARG, services->GetDefinition(DUNUnicodeString(), DUNUnicodeString(), none));
  EXPECT_EQ(E_INVALIDARG, services->AddLibrary(nullptr));

  DUNListValVORIWflCMMExtensionDefinition definitions;
  EXPECT_EQ(S_FALSE, services->GetDefinitions(DUNUnicodeString("Editor"), definitions));
  EXPECT_TRUE(definitions.IsEmpty());
  EXPECT_EQ(S_OK, services->GetDefinitions(DUNUnicodeString("Adapter"), definitions));
  // Three descriptors lie on disk, but x.Calc is in both libraries and counts once, which leaves
  // x.Calc and x.Report.
  EXPECT_EQ(2, definitions.Size());
}

TEST(ExtensionServices, AVersionMissMakesOneDefinitionForThePair)
{
  VORTestTempDir dir;
  AddExtension(dir.path(), "lib", "calc", "x.Calc", "Adapter", "2.0");
  VORTestScopedEnv reffiles("DUNReffilesPath", (dir / "lib").string());
  auto services = NewServices();
  ASSERT_EQ(S_OK, services->Initialize());
  // Five requests give two objects. The empty version and "2.0", which is what the descriptor
  // says, share the first; both requests for "1.0" share the other.
  VORIWflCMMExtensionDefinition_var first, own, other, otherAgain, empty;
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString(), first));
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString("2.0"), own));
  EXPECT_EQ(first.get(), own.get()) << "its own version";
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString("1.0"), other));
  EXPECT_NE(first.get(), other.get()) << "a second definition of the same folder";
  EXPECT_EQ(Folder(first), Folder(other));
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString("1.0"), otherAgain));
  EXPECT_EQ(other.get(), otherAgain.get()) << "made once for the pair";
  // Asked again after the "1.0" definition was made, to show that a version miss does not replace
  // the definition kept under the plain name.
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString(), empty));
  EXPECT_EQ(first.get(), empty.get()) << "the first still answers the empty version";
}

TEST(ExtensionServices, TheCustomAdapterLibraryComesFirstByItsClassName)
{
  // An empty variable means the environment variable is unset, and a null registeredAs means that
  // no class is registered. The last field tells whether "x.Custom" is expected in the merged
  // names.
  struct Case
  {
    std::optional<std::string> variable;
    const char* registeredAs;
    HRESULT initializeResult;
    bool listed;
  };
  // Without the variable the class looked up is VORWflCMMCustomExtensionLibrary, with it
  // VORWflCMMWebExtensionLibrary. The third case registers the first name while the variable is
  // set, so nothing is found; the fourth finds the class, but its Initialize fails and the library
  // is left out.
  const Case cases[] = {
      {std::nullopt, "VORWflCMMCustomExtensionLibrary", S_OK, true},
      {std::string("1"), "VORWflCMMWebExtensionLibrary", S_OK, true},
      {std::string("1"), "VORWflCMMCustomExtensionLibrary", S_OK, false},
      {std::nullopt, "VORWflCMMCustomExtensionLibrary", E_FAIL, false},
      {std::nullopt, nullptr, S_OK, false},
  };
  for (const Case& c : cases)
  {
    VORTestScopedEnv custom("ORVANTA_TESSEL_CUSTOMADAPTER", c.variable);
    // With no search path there are no folder libraries, so the names are exactly those of the
    // custom library, or none.
    VORTestScopedEnv reffiles("DUNReffilesPath", std::nullopt);
    // One scope per case: a registration ends with its iteration. Otherwise the last case, which
    // registers nothing, would still find the class of the case before it.
    DUNRegistrationScope scope;
    CustomLibrary::initializeResult = c.initializeResult;
    if (c.registeredAs) DUNFillDictionary::RegisterFunctionCreation(c.registeredAs, &DUNCreateInstance<CustomLibrary>);
    auto services = NewServices();
    // Expected in every case: neither an unregistered custom library nor one that fails to
    // initialize makes the services fail.
    EXPECT_EQ(S_OK, services->Initialize());
    DUNListValDUNUnicodeString names;
    services->QueryNames(DUNUnicodeString(), names);
    EXPECT_EQ(c.listed ? std::vector<std::string>{"x.Custom"} : std::vector<std::string>{}, Texts(names))
        << (c.registeredAs ? c.registeredAs : "none") << (c.variable ? " with the variable" : "");
  }
  // The static result would otherwise carry over into later tests.
  CustomLibrary::initializeResult = S_OK;
}

TEST(ExtensionServices, ClassesRegisteredForInterfaces)
{
  // The services are not initialized here; the table of classes works without any library.
  auto services = NewServices();
  // Starts non-empty so that the check below proves a miss clears the output instead of leaving
  // the old text.
  DUNUnicodeString name("stale");
  EXPECT_EQ(S_FALSE, services->GetClassForInterface(IID_VORIWflCMMExtensionLibrary, name));
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(S_OK, services->RegisterClassForInterface(IID_VORIWflCMMExtensionLibrary, DUNUnicodeString("A")));
  EXPECT_EQ(S_OK, services->RegisterClassForInterface(IID_VORIWflCMMExtensionLibrary, DUNUnicodeString("B")));
  EXPECT_EQ(S_OK, services->GetClassForInterface(IID_VORIWflCMMExtensionLibrary, name));
  EXPECT_EQ("B", name.str()) << "a replacement stays allowed";
  EXPECT_EQ(S_FALSE, services->GetClassForInterface(IID_VORIWflCMMExtensionServices, name));
}

// A read-only, hidden, labelled property of a descriptor stays so in every
// configuration made from it, by either way of making one.
TEST(ExtensionServices, ConfigurationsTakeLabelsAndFlagsOfTheDescriptor)
{
  VORTestTempDir dir;
  const fs::path folder = dir / "lib" / "VORWflExtensions" / "calc";
  fs::create_directories(folder);
  VORTestWriteFile(folder / "descriptor.xml",
                   R"(<Extension extensionKind="Adapter" name="x.Calc" version="1"><Properties>)"
                   R"(<Property name="Mode" ReadOnlyFlag="true" VisibleFlag="false" required="true">)"
                   R"(<DisplayName nlsFile="cat" nlsID="mode">Mode label</DisplayName></Property>)"
                   R"(</Properties></Extension>)");
  VORTestScopedEnv reffiles("DUNReffilesPath", (dir / "lib").string());
  auto services = NewServices();
  ASSERT_EQ(S_OK, services->Initialize());
  VORIWflCMMExtensionDefinition_var definition;
  ASSERT_EQ(S_OK, services->GetDefinition(DUNUnicodeString("x.Calc"), DUNUnicodeString(), definition));

  DUNBaseUnknown_var made;
  ASSERT_EQ(S_OK, services->CreateExtensionConfig(definition, made));
  // The assignment asks the object for the configuration interface and gives null if it has none,
  // which the ASSERT_TRUE in the loop catches.
  VORIWflCMMExtensionConfig_var byServices = made;
  VORIWflCMMExtensionConfig_var byUtilities;
  ASSERT_EQ(S_OK, VORWflCMMCommonUtils::CreateExtensionConfig(definition, byUtilities));
  DUNListValVORIWflCMMProperty source;
  definition->GetProperties(source);
  for (const VORIWflCMMExtensionConfig_var& config : {byServices, byUtilities})
  {
    ASSERT_TRUE(config);
    DUNListValVORIWflCMMProperty properties;
    config->GetProperties(properties);
    ASSERT_EQ(1, properties.Size());
    // These lists count from 1, so [1] is the only entry, here and in source.
    VORIWflCMMProperty_var property = properties[1];
    EXPECT_NE(source[1].get(), property.get()) << "a copy, not the descriptor's own";
    // Each flag starts at the opposite of the value expected, so a getter that leaves its argument
    // untouched fails the test.
    boolean readOnly = 0, visible = 1, required = 0;
    property->IsReadOnly(readOnly);
    property->IsVisible(visible);
    property->IsRequired(required);
    EXPECT_EQ(1, readOnly);
    EXPECT_EQ(0, visible);
    EXPECT_EQ(1, required);
    VORIWflCMMIString_var label;
    ASSERT_EQ(S_OK, property->GetDisplayName(label));
    DUNUnicodeString text;
    label->GetDefaultText(text);
    EXPECT_EQ("Mode label", text.str());
  }
}
