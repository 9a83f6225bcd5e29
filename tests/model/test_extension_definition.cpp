// Extension definitions: the descriptor read on first use, the forwarding
// getters, the choice of an implementation and the creation of its object,
// and the stream paths.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DUNRegistration.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMIString.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMDescriptorFile.h"
#include "VORWflCMMExtensionDefinitionBase.h"
#include "VORWflCMMHostFactory.h"
#include "doubles/VORTestFiles.h"
#include "doubles/VORTestStubs.h"

// The macro supplies the VORTestBoa_ base class that FolderObject derives from, so FolderObject
// only has to override the three calls these tests need answered.
VOR_TEST_BOA_STUB(VORIWflCMMExtensionLibraryObject)

namespace
{
// A folder on disk: paths are the folder joined with the stream name, for
// the names it knows.
class FolderObject : public VORTestBoa_VORIWflCMMExtensionLibraryObject
{
  VOR_TEST_CLASS(FolderObject, VORIWflCMMExtensionLibraryObject::MetaObject())
public:
  // Joins folder and name without looking at the disk, so a missing file still gets a path and
  // S_OK. The definition then meets the missing file itself when it tries to read it.
  HRESULT GetStreamPath(const DUNUnicodeString& name, DUNUnicodeString& path) override
  {
    ++pathRequests;
    path = DUNUnicodeString((folder / name.str()).string().c_str());
    return S_OK;
  }
  // The middle argument is ignored. The name "unknown" fails before the count goes up, and other
  // names go through the two-argument overload, so they are counted in pathRequests as well.
  HRESULT GetStreamPath(const DUNUnicodeString& name, const DUNUnicodeString&, DUNUnicodeString& path) override
  {
    if (name.str() == "unknown") return E_FAIL;
    return GetStreamPath(name, path);
  }
  // The list is emptied before the name is checked, so a caller that gets S_FALSE is left with no
  // values from an earlier call.
  HRESULT GetAttributeValues(const DUNUnicodeString& name, DUNListValDUNUnicodeString& values) override
  {
    values.RemoveAll();
    if (name.str() != "Category") return S_FALSE;
    values.Append(DUNUnicodeString("math"));
    return S_OK;
  }

  std::filesystem::path folder;
  // Counts the paths handed out. Since the definition has to ask for a path to find its
  // descriptor, this shows how often it went looking for one.
  int pathRequests = 0;
};

VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

// Members are destroyed in reverse order: the definition goes first, then this fixture's hold on
// the library object, and the temporary folder last. Keep dir at the top so that the folder
// outlives whatever may still use it.
struct Extension
{
  VORTestTempDir dir;
  DUNVar<FolderObject> object = VORTestMake<FolderObject>();
  VORIWflCMMExtensionDefinition_var definition;

  // Puts the descriptor on disk and links a new definition to the folder, but calls no getter. A
  // test can therefore still replace or delete descriptor.xml before the first read.
  explicit Extension(const std::string& descriptor, const char* className = "VORWflCMMNativeExtensionDefinition")
  {
    object->folder = dir.path();
    EXPECT_TRUE(Factory()) << "definitions read through the process factory";
    VORTestWriteFile(dir / "descriptor.xml", descriptor);
    void* raw = nullptr;
    EXPECT_EQ(S_OK, DUNInstantiateComponent(className, IID_VORIWflCMMExtensionDefinition, &raw));
    // The cast from void* is valid only because the instance was requested with the IID of this
    // same interface. Adopt hands the pointer to the var, which looks after it from here on.
    definition = VORIWflCMMExtensionDefinition_var::Adopt(static_cast<VORIWflCMMExtensionDefinition*>(raw));
    definition->SetLibraryObject(object.get());
  }
};

// Builds a descriptor with one "Handler" interface and one implementation per language, in the
// given order. Platform and locale are the same for the whole list, and an empty list gives an
// empty Implementations element.
std::string Implementations(const std::vector<std::string>& languages, const char* platform = "",
                            const char* locale = "")
{
  std::string xml = R"(<Extension name="x.Calc" version="1"><Interfaces><Interface interfaceKind="Handler"><Implementations>)";
  // The counter goes up before it is used, so late types are numbered from 1: {"java", "cpp"}
  // gives C1 for java and C2 for cpp. The expected names in the tests are positions in the list.
  int i = 0;
  for (const std::string& language : languages)
    xml += R"(<Implementation language=")" + language + R"(" platform=")" + platform + R"(" locale=")" + locale +
           R"("><LateType>C)" + std::to_string(++i) + "</LateType></Implementation>";
  return xml + "</Implementations></Interface></Interfaces></Extension>";
}

// Reduces a choice to the class name of the chosen implementation, or "none" for a result other
// than S_OK, so that the tests can compare plain strings.
std::string Chosen(VORIWflCMMExtensionDefinition* definition, const char* language, const char* platform = "win_b64",
                   const char* locale = "")
{
  VORIWflCMMExtensionImplementation_var chosen;
  // ChooseImplementation is called on the base class, not through the interface, so the
  // implementation pointer is needed. The cast is unchecked and holds only for definitions derived
  // from VORWflCMMExtensionDefinitionBase.
  auto* base = static_cast<VORWflCMMExtensionDefinitionBase*>(definition->GetImpl(0));
  if (base->ChooseImplementation(DUNUnicodeString("Handler"), DUNUnicodeString(platform), DUNUnicodeString(language),
                                 DUNUnicodeString(locale), chosen) != S_OK)
    return "none";
  DUNUnicodeString className;
  chosen->GetClassName(className);
  return className.str();
}
}  // namespace

TEST(ExtensionDefinition, ReadsItsDescriptorOnceOnFirstUse)
{
  Extension extension(R"(<Extension extensionKind="Adapter" name="x.Calc" version="3"/>)");
  EXPECT_EQ(0, extension.object->pathRequests) << "nothing read before it is needed";
  DUNUnicodeString kind, name;
  EXPECT_EQ(S_OK, extension.definition->GetKind(kind));
  EXPECT_EQ("Adapter", kind.str());
  // Overwriting the file makes a second read visible: GetName would then return "changed" instead
  // of "x.Calc".
  VORTestWriteFile(extension.dir / "descriptor.xml", R"(<Extension name="changed"/>)");
  EXPECT_EQ(S_OK, extension.definition->GetName(name));
  EXPECT_EQ("x.Calc", name.str()) << "the descriptor is never read again";
  EXPECT_EQ(1, extension.object->pathRequests);
  // Starts at the opposite of the expected value, so the 0 checked below must have been written by
  // the call.
  boolean custom = 1;
  EXPECT_EQ(S_OK, extension.definition->IsCustom(custom));
  EXPECT_EQ(0, custom);
  DUNListValDUNUnicodeString values;
  // The descriptor has no Attributes element, so the single value can only be the "math" that
  // FolderObject answers for "Category".
  EXPECT_EQ(S_OK, extension.definition->GetAttributeValues(DUNUnicodeString("Category"), values));
  EXPECT_EQ(1, values.Size()) << "asked of the library object";
}

TEST(ExtensionDefinition, AFailedReadIsTriedAgain)
{
  // The tag is never closed, so parsing fails although the file exists and can be opened.
  Extension extension("<Extension");
  DUNUnicodeString name;
  VORIWflCMMIString_var label;
  // Two getters fail in a row, so the first failure is not mistaken for a finished read. Once the
  // file is repaired, the same definition object recovers without being recreated.
  EXPECT_EQ(E_FAIL, extension.definition->GetName(name));
  EXPECT_EQ(E_FAIL, extension.definition->GetDisplayName(label));
  VORTestWriteFile(extension.dir / "descriptor.xml", R"(<Extension name="x.Fixed"/>)");
  EXPECT_EQ(S_OK, extension.definition->GetName(name));
  EXPECT_EQ("x.Fixed", name.str());
  // The repaired descriptor has no display name. That is S_FALSE, a success code, and so differs
  // from the E_FAIL of an unreadable descriptor.
  EXPECT_EQ(S_FALSE, extension.definition->GetDisplayName(label));
}

TEST(ExtensionDefinition, BadDescriptorFilesGiveFailures)
{
  // One byte above the limit even before the surrounding tags are added. The document is otherwise
  // well formed, so its size is what makes it fail.
  const std::string big(VORWflCMMMaxDescriptorBytes + 1, ' ');
  // Covers an empty file, text without markup, a document type declaration, a repeated attribute
  // and an oversized file. The DOCTYPE case is well-formed XML, so it is refused for the
  // declaration itself.
  const std::string cases[] = {"", "not xml", "<!DOCTYPE x><x/>", R"(<x a="1" a="2"/>)", "<x>" + big + "</x>"};
  for (const std::string& content : cases)
  {
    Extension extension(content);
    DUNUnicodeString kind;
    VORIWflCMMExtensionDescriptor_var descriptor;
    // Only the first 20 characters go into the message, which keeps the oversized case from
    // flooding the test output.
    EXPECT_EQ(E_FAIL, extension.definition->GetKind(kind)) << content.substr(0, 20);
    EXPECT_EQ(E_FAIL, extension.definition->GetDescriptor(descriptor));
    EXPECT_FALSE(descriptor);
  }
  Extension missing("<x/>");
  // Deleting the file after construction works because nothing has been read yet. The getter then
  // meets a path that leads nowhere.
  std::filesystem::remove(missing.dir / "descriptor.xml");
  DUNUnicodeString kind;
  EXPECT_EQ(E_FAIL, missing.definition->GetKind(kind));

  void* raw = nullptr;
  // This definition never gets SetLibraryObject, so it has nobody to ask for a path or for
  // attribute values. The assertion stops the test here because the calls below use the pointer.
  ASSERT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMCustomExtensionDefinition", IID_VORIWflCMMExtensionDefinition, &raw));
  auto lone = VORIWflCMMExtensionDefinition_var::Adopt(static_cast<VORIWflCMMExtensionDefinition*>(raw));
  DUNListValDUNUnicodeString values;
  EXPECT_EQ(E_FAIL, lone->GetKind(kind)) << "no library object";
  EXPECT_EQ(E_FAIL, lone->GetAttributeValues(DUNUnicodeString("Category"), values));
  boolean custom = 0;
  // Whether a definition is custom depends on its class, so the answer comes even without a
  // library object. The value starts at 0 to show that the call sets it.
  lone->IsCustom(custom);
  EXPECT_EQ(1, custom);
}

TEST(ExtensionDefinition, ImplementationChoice)
{
  struct Case
  {
    std::vector<std::string> languages;
    const char* requested;
    const char* chosen;
  };
  // For "web", the first cpp or web entry wins: {"cpp", "web"} gives C1 although web itself comes
  // second. A java entry gives way to a later cpp, web or java, so {"java", "java"} gives C2. With
  // only unrelated languages the first stays, so {"x", "y"} gives C1.
  const Case cases[] = {
      {{"java", "cpp"}, "web", "C2"},   {{"java", "java"}, "web", "C2"}, {{"x", "y"}, "web", "C1"},
      {{"cpp", "web"}, "web", "C1"},    {{"java", "web"}, "web", "C2"},  {{}, "cpp", "none"},
  };
  for (const Case& c : cases)
  {
    Extension extension(Implementations(c.languages));
    EXPECT_EQ(c.chosen, Chosen(extension.definition, c.requested)) << c.requested << " of " << c.languages.size();
  }
  // The cases above leave the platform empty and still match "win_b64", so an empty platform fits
  // the request. A named one must agree: "linux" does not.
  Extension platformed(Implementations({"cpp"}, "linux"));
  EXPECT_EQ("none", Chosen(platformed.definition, "cpp")) << "another platform";
  // Locale is stricter than platform. An implementation for "de" is not offered to a request with
  // an empty locale, and is found only when "de" is asked for.
  Extension localised(Implementations({"cpp"}, "", "de"));
  EXPECT_EQ("none", Chosen(localised.definition, "cpp")) << "a locale matches only itself";
  EXPECT_EQ("C1", Chosen(localised.definition, "cpp", "win_b64", "de"));
}

TEST(ExtensionDefinition, CreatesRegisteredClassesOrLateTypesNothingElse)
{
  Extension extension(Implementations({"cpp"}));
  DUNBaseUnknown_var object;
  // The variable none is an empty locale. It matches the generated implementations, which have an
  // empty locale too.
  const DUNUnicodeString handler("Handler"), platform("win_b64"), cpp("cpp"), none;
  // An empty interface kind or platform is refused as a bad argument, while a well-formed request
  // for a kind the descriptor does not have, such as "Editor", is E_FAIL.
  EXPECT_EQ(E_INVALIDARG, extension.definition->CreateImplementation(DUNUnicodeString(), platform, cpp, none,
                                                                      IID_DUNBaseUnknown, object));
  EXPECT_EQ(E_INVALIDARG,
            extension.definition->CreateImplementation(handler, DUNUnicodeString(), cpp, none, IID_DUNBaseUnknown, object));
  EXPECT_EQ(E_FAIL, extension.definition->CreateImplementation(DUNUnicodeString("Editor"), platform, cpp, none,
                                                                IID_DUNBaseUnknown, object));
  // "C1" is no registered class: a late type of that name.
  ASSERT_EQ(S_OK, extension.definition->CreateImplementation(handler, platform, cpp, none, IID_DUNBaseUnknown, object));
  ASSERT_TRUE(object);
  // A late type is identified by its name alone, so IsA("C1") shows that the object was made from
  // the LateType text of the descriptor.
  EXPECT_TRUE(object->IsA("C1"));

  // A registered class is made for the interface.
  Extension registered(R"(<x name="x.R"><Interfaces><Interface interfaceKind="Handler"><Implementations>)"
                       R"(<Implementation language="web"><LateType>VORWflCMMExtensionStream</LateType>)"
                       R"(</Implementation></Implementations></Interface></Interfaces></x>)");
  // The same variable is filled again, now through a different interface id. The implementation
  // names no platform or locale and still fits the request for "win_b64".
  ASSERT_EQ(S_OK, registered.definition->CreateImplementation(handler, platform, DUNUnicodeString("web"), none,
                                                               IID_VORIWflCMMExtensionStream, object));
  EXPECT_TRUE(VORIWflCMMExtensionStream_var(object));

  // Another language creates nothing.
  Extension other(Implementations({"python"}));
  DUNBaseUnknown_var nothing;
  // S_OK does not promise an object here, so callers must test the pointer as well. A fresh
  // variable is used because an object left from the calls above would hide the empty result.
  EXPECT_EQ(S_OK, other.definition->CreateImplementation(handler, platform, cpp, none, IID_DUNBaseUnknown, nothing));
  EXPECT_FALSE(nothing);
}

TEST(ExtensionDefinition, StreamPathsByKindAndImplementation)
{
  // "b.png" and "unknown" share a kind, and the implementation refers to "b.png" twice, once under
  // another extension's name. This lets the tests tell a filtered entry from one that was never
  // found.
  Extension extension(
      R"(<Extension name="x.Calc"><Streams><Stream name="a.png" streamKind="icon16"/><Stream name="b.png" streamKind="icon32"/>)"
      R"(<Stream name="unknown" streamKind="icon32"/></Streams><Interfaces><Interface interfaceKind="Handler"><Implementations>)"
      R"(<Implementation language="cpp"><LateType>K</LateType><StreamRefs><StreamRef refStreamName="a.png"/>)"
      R"(<StreamRef refExtensionName="x.Other" refStreamName="b.png"/><StreamRef refExtensionName="x.Calc" refStreamName="b.png"/>)"
      R"(</StreamRefs></Implementation></Implementations></Interface></Interfaces></Extension>)");
  // The temporary folder differs from run to run, so only the file names are compared.
  auto names = [&](const DUNListValDUNUnicodeString& paths) {
    std::vector<std::string> out;
    for (const DUNUnicodeString& p : paths) out.push_back(std::filesystem::path(p.str()).filename().string());
    return out;
  };
  DUNListValDUNUnicodeString paths;
  // Two streams have the kind icon32. FolderObject fails for "unknown", yet the call still returns
  // S_OK with the one path it could get.
  EXPECT_EQ(S_OK, extension.definition->GetStreamPaths(DUNUnicodeString("icon32"), paths));
  EXPECT_EQ((std::vector<std::string>{"b.png"}), names(paths)) << "a stream the folder does not know adds nothing";
  // An empty kind selects streams of every kind, in descriptor order. The list still held "b.png"
  // from the previous call, so the exact match also shows that it is replaced, not extended.
  EXPECT_EQ(S_OK, extension.definition->GetStreamPaths(DUNUnicodeString(), paths));
  EXPECT_EQ((std::vector<std::string>{"a.png", "b.png"}), names(paths));
  // A reference without an extension name means the extension itself, and so does one naming
  // "x.Calc". The reference to "x.Other" is dropped; if it were not, "b.png" would be listed
  // twice.
  EXPECT_EQ(S_OK, extension.definition->GetImplementationStreamPaths(DUNUnicodeString("Handler"),
                                                                      DUNUnicodeString("win_b64"), DUNUnicodeString("cpp"),
                                                                      DUNUnicodeString(), paths));
  EXPECT_EQ((std::vector<std::string>{"a.png", "b.png"}), names(paths)) << "streams of other extensions are skipped";
  DUNUnicodeString path;
  EXPECT_EQ(E_INVALIDARG, extension.definition->GetStreamPath(DUNUnicodeString(), path));
}
