// Configuration values: a value holding an extension configuration, kept in
// the model as an "ExtensionConfig" child or as the text of the extension's
// transformer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DUNRegistration.h"
#include "VORIExeXMLTransformer.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"
#include "doubles/VORTestFiles.h"
#include "doubles/VORTestStubs.h"

namespace fs = std::filesystem;

// Exercises a value that holds an extension configuration through its typed interface, its plain
// value interface and its XML parser. Read and Write pass a value through a Value element, so one
// value's output can be fed to a fresh one. Without a transformer the configuration is stored as a
// child element. With one, found through a library added to the extension services, it is stored
// as CDATA text, and reading finds the extension again by the handler type in that text.
VOR_TEST_BOA_STUB(VORIExeXMLTransformer)

namespace
{
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

VORIWflCMMEditExtensionConfigValue_var NewValue()
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, Factory()->CreateExtensionConfigValue(object));
  return VORIWflCMMEditExtensionConfigValue_var(object);
}

VORIWflCMMExtensionConfig_var NewConfig(const char* extension)
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, Factory()->CreateExtensionConfig(object));
  VORIWflCMMExtensionConfig_var config = object;
  config->SetExtensionName(DUNUnicodeString(extension));
  return config;
}

HRESULT Read(DUNBaseUnknown* value, const std::string& xml)
{
  DUNIDOMDocument_var document;
  EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(xml.c_str()), document));
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  return VORIWflCMMParser_var(value)->Read(Factory(), root);
}

// Starts from a parsed "<Value/>", so the parser fills a root that already belongs to the
// document. The result is the text of the whole document, which is why callers cut it from
// "<Value" before reading it back. The parser's return code is checked here against the expected
// one.
std::string Write(DUNBaseUnknown* value, HRESULT expected = S_OK)
{
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString("<Value/>"), document);
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  EXPECT_EQ(expected, VORIWflCMMParser_var(value)->Write(document, root));
  DUNUnicodeString text;
  VORWflCMMXMLUtils::CreateXMLText(document, text);
  return text.str();
}

std::string ExtensionOf(VORIWflCMMEditExtensionConfigValue* value)
{
  VORIWflCMMExtensionConfig_var config;
  // "none" means that no configuration is held; a configuration without a name gives "" instead.
  if (value->GetValue(config) != S_OK) return "none";
  DUNUnicodeString name;
  config->GetExtensionName(name);
  return name.str();
}

// The transformer of the test extension: the configuration's extension
// name is the whole text.
class Transformer : public VORTestBoa_VORIExeXMLTransformer
{
  VOR_TEST_CLASS(Transformer, VORIExeXMLTransformer::MetaObject())
public:
  HRESULT ConfigToText(VORIWflCMMExtensionConfig* config, DUNUnicodeString& text) override
  {
    DUNUnicodeString name;
    config->GetExtensionName(name);
    text = DUNUnicodeString(("<handlerType>" + name.str() + "</handlerType>").c_str());
    // The text is filled in even when failing is set, so only the return code tells the caller of
    // the failure.
    return failing ? E_FAIL : S_OK;
  }
  HRESULT TextToConfig(const DUNUnicodeString& text, VORIWflCMMExtensionConfig* config) override
  {
    // Keeps the text as the plugin name and leaves the extension name alone, so a name seen after
    // a read was not set by this method.
    config->SetPluginName(text);
    return S_OK;
  }
  // Static because the instances are made through the registered creation function, out of the
  // test's reach. The setting outlasts each instance and must be put back after use.
  static inline bool failing = false;
};
}  // namespace

TEST(ExtensionConfigValue, AConfigurationWithoutTransformerIsWrittenAsAnElementAndReadBack)
{
  auto value = NewValue();
  ASSERT_TRUE(value);
  DUNUnicodeString text("untouched");
  // Asking an empty value for its text succeeds but leaves the caller's string as it was.
  EXPECT_EQ(S_OK, VORIWflCMMValue_var(value)->GetValue(text));
  EXPECT_EQ("untouched", text.str()) << "nothing to show without a configuration";
  EXPECT_EQ(std::string::npos, Write(value).find("ExtensionConfig"));

  // No extension of this name is installed, so there is no transformer and the element form is
  // used.
  ASSERT_EQ(S_OK, value->SetValue(NewConfig("x.NoSuchExtension")));
  const std::string written = Write(value);
  EXPECT_NE(std::string::npos, written.find("<ExtensionConfig")) << written;
  EXPECT_EQ(S_OK, VORIWflCMMValue_var(value)->GetValue(text));
  EXPECT_NE(std::string::npos, text.str().find("x.NoSuchExtension"));

  auto again = NewValue();
  const size_t start = written.find("<Value");
  ASSERT_EQ(S_OK, Read(again, written.substr(start)));
  EXPECT_EQ("x.NoSuchExtension", ExtensionOf(again)) << "read without any extension look-up";
  EXPECT_EQ(written, Write(again));
}

TEST(ExtensionConfigValue, TextFormsAndBadContent)
{
  auto value = NewValue();
  VORIWflCMMValue_var plain = value;
  EXPECT_EQ(E_NOTIMPL, plain->SetValue(DUNUnicodeString("x")));
  double number = 0;
  EXPECT_EQ(E_NOTIMPL, plain->GetValue(number));

  EXPECT_EQ(S_OK, Read(value, "<Value/>"));
  // Reading "<Value/>" leaves a configuration with an empty name, not the "none" of a value that
  // holds nothing.
  EXPECT_EQ("", ExtensionOf(value)) << "an empty text is an empty configuration";

  // A failing read keeps the configuration held before.
  ASSERT_EQ(S_OK, value->SetValue(NewConfig("x.Kept")));
  // The first text has no handler type and the second names one that no extension has. Both reads
  // fail before the held configuration is replaced.
  EXPECT_EQ(E_FAIL, Read(value, "<Value><![CDATA[<noHandler/>]]></Value>"));
  EXPECT_EQ(E_FAIL, Read(value, "<Value><![CDATA[<handlerType>unknown</handlerType>]]></Value>"));
  EXPECT_EQ("x.Kept", ExtensionOf(value));
}

TEST(ExtensionConfigValue, AConfigurationAboveTheValueIsRefused)
{
  auto value = NewValue();
  VORIWflCMMExtensionConfig_var outer = NewConfig("x.Outer");
  DUNBaseUnknown_var parent = outer;
  // With outer set as the value's parent, accepting outer as its content would close a loop: outer
  // above the value and the value above outer.
  VORIWflCMMValue_var(value)->SetParent(parent);
  EXPECT_EQ(E_INVALIDARG, value->SetValue(outer));
  EXPECT_EQ("none", ExtensionOf(value));
}

TEST(ExtensionConfigValue, TheExtensionsTransformerMakesAndReadsTheText)
{
  VORTestTempDir dir;
  const fs::path folder = dir / "lib" / "VORWflExtensions" / "handler";
  fs::create_directories(folder);
  // Three entries matter below: HandlerType is what a read looks up, DataHandlerKind decides which
  // toOption fits, and LateType names the class to create as the transformer.
  VORTestWriteFile(folder / "descriptor.xml",
                   R"(<Extension extensionKind="DataHandler" name="x.Handler" version="1">)"
                   R"(<Attributes><Attribute name="HandlerType"><Value>x.Handler</Value></Attribute>)"
                   R"(<Attribute name="DataHandlerKind"><Value>Output</Value></Attribute></Attributes>)"
                   R"(<Interfaces><Interface interfaceKind="XMLTransformer"><Implementations>)"
                   R"(<Implementation language="cpp"><LateType>TestTransformer</LateType></Implementation>)"
                   R"(</Implementations></Interface></Interfaces></Extension>)");
  // The process's services, whenever they were made, search this library too.
  DUNBaseUnknown_var made;
  ASSERT_EQ(S_OK, Factory()->CreateExtensionServices(made));
  DUNBaseUnknown_var libraryObject;
  ASSERT_EQ(S_OK, Factory()->CreateExtensionLibrary(libraryObject));
  VORIWflCMMExtensionLibrary_var library = libraryObject;
  ASSERT_EQ(S_OK, library->Initialize(DUNUnicodeString((dir / "lib" / "VORWflExtensions").string().c_str()), 0));
  ASSERT_EQ(S_OK, VORIWflCMMExtensionServices_var(made)->AddLibrary(library));
  DUNRegistrationScope scope;
  // The name must equal the descriptor's LateType, or the transformer cannot be created. The scope
  // above drops the registration when the test ends.
  DUNFillDictionary::RegisterFunctionCreation("TestTransformer", &DUNCreateInstance<Transformer>);

  auto value = NewValue();
  ASSERT_EQ(S_OK, value->SetValue(NewConfig("x.Handler")));
  const std::string written = Write(value);
  // The CDATA section keeps the transformer's markup as plain text, so it does not turn into child
  // elements of the value.
  EXPECT_NE(std::string::npos, written.find("<![CDATA[<handlerType>x.Handler</handlerType>]]>")) << written;

  auto again = NewValue();
  ASSERT_EQ(S_OK, Read(again, written.substr(written.find("<Value"))));
  EXPECT_EQ("x.Handler", ExtensionOf(again)) << "found by its handler type";
  // toOption 12 asks for an output handler, 5 for an input one, which none is.
  EXPECT_EQ(S_OK, Read(again, "<Value><![CDATA[<handlerType>x.Handler</handlerType><toOption>12</toOption>]]></Value>"));
  EXPECT_EQ(E_FAIL, Read(again, "<Value><![CDATA[<handlerType>x.Handler</handlerType><toOption>5</toOption>]]></Value>"));
  // Unlike 5, a toOption of 7 does not rule out the output handler.
  EXPECT_EQ(S_OK, Read(again, "<Value><![CDATA[<handlerType>x.Handler</handlerType><toOption>7</toOption>]]></Value>"));

  Transformer::failing = true;
  // Write checks the code with EXPECT, which does not leave the test, so the reset below runs even
  // if the check fails.
  Write(value, E_FAIL);
  Transformer::failing = false;
}
