// The extension descriptor: what it reads from "descriptor.xml", what it
// writes back, and what a reader meets on the way.

#include <gtest/gtest.h>

#include <string>

#include "DUNXMLInterfaces.h"
#include "DUNRegistration.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

VORIWflCMMExtensionDescriptor_var NewDescriptor()
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, Factory()->CreateExtensionDescriptor(object));
  return VORIWflCMMExtensionDescriptor_var(object);
}

// Bad XML is reported as a test failure at once, while the parser's own result is returned, since
// some tests expect the read to fail.
HRESULT Read(VORIWflCMMExtensionDescriptor* descriptor, const std::string& xml)
{
  DUNIDOMDocument_var document;
  EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(xml.c_str()), document));
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  return VORIWflCMMParser_var(descriptor)->Read(Factory(), root);
}

// The descriptor fills a root element that must already exist, so a document with an empty one is
// prepared first. The whole document is returned as text for comparison.
std::string Write(VORIWflCMMExtensionDescriptor* descriptor)
{
  DUNIDOMDocument_var document;
  EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString("<wfext:Extension/>"),
                                                                          document));
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  EXPECT_EQ(S_OK, VORIWflCMMParser_var(descriptor)->Write(document, root));
  DUNUnicodeString text;
  VORWflCMMXMLUtils::CreateXMLText(document, text);
  return text.str();
}

// Calls whichever getter is passed in and ignores its result, so a getter that fails without
// setting the text shows up as an empty string.
std::string Text(HRESULT (VORIWflCMMExtensionDescriptor::*get)(DUNUnicodeString&), VORIWflCMMExtensionDescriptor* d)
{
  DUNUnicodeString text;
  (d->*get)(text);
  return text.str();
}

// One attribute lies directly below Attributes and the other inside a Group, so a reader that
// looked only at direct children would find one instead of two.
const char* const kMembers =
    R"(<Extension extensionKind="Adapter" name="org.example.Calc" version="2.1">)"
    R"(<Attributes><Attribute name="Category"><Value>math</Value></Attribute>)"
    R"(<Group><Attribute name="Vendor"><Value>us</Value></Attribute></Group></Attributes>)"
    R"(<Streams><Stream name="icon16.png" streamKind="icon16"/></Streams>)"
    R"(<Interfaces><Interface interfaceKind="Handler"><Implementations>)"
    R"(<Implementation language="cpp" platform="win_b64"><LateType>CalcHandler</LateType></Implementation>)"
    R"(</Implementations></Interface></Interfaces></Extension>)";
}  // namespace

TEST(ExtensionDescriptor, ReadsItsMembersAndWritesThemBackTheSame)
{
  auto descriptor = NewDescriptor();
  ASSERT_TRUE(descriptor);
  ASSERT_EQ(S_OK, Read(descriptor, kMembers));
  EXPECT_EQ("Adapter", Text(&VORIWflCMMExtensionDescriptor::GetKind, descriptor));
  EXPECT_EQ("2.1", Text(&VORIWflCMMExtensionDescriptor::GetVersion, descriptor));
  DUNListValVORIWflCMMExtensionAttribute attributes;
  EXPECT_EQ(S_OK, descriptor->GetAttributes(attributes));
  EXPECT_EQ(2, attributes.Size()) << "attributes at any depth below their container";
  DUNListValVORIWflCMMProperty properties;
  // The sample has no properties. An absent list is reported as S_FALSE, which is still a success
  // code.
  EXPECT_EQ(S_FALSE, descriptor->GetProperties(properties));

  const std::string written = Write(descriptor);
  auto again = NewDescriptor();
  ASSERT_EQ(S_OK, Read(again, written));
  // Compares the first written text with the second, not with kMembers, because the writer may lay
  // out the same content differently. Equal texts show that nothing it writes is lost or altered
  // by reading it again.
  EXPECT_EQ(written, Write(again));
}

TEST(ExtensionDescriptor, TheProductsOwnExtensionsMatchEveryVersion)
{
  auto descriptor = NewDescriptor();
  ASSERT_EQ(S_OK, Read(descriptor, R"(<x name="com.nortavel.vor.Calc" version="1.0"/>)"));
  // The version in the file is "1.0", but the extension's name decides and the getter returns the
  // wildcard instead.
  EXPECT_EQ("*.*.*", Text(&VORIWflCMMExtensionDescriptor::GetVersion, descriptor));
  // Reads into the same descriptor again, so this also shows that the wildcard does not stick: the
  // new read puts "1.0" in its place.
  ASSERT_EQ(S_OK, Read(descriptor, R"(<x name="Com.Nortavel.Calc" version="1.0"/>)"));
  EXPECT_EQ("1.0", Text(&VORIWflCMMExtensionDescriptor::GetVersion, descriptor)) << "the test is case-sensitive";
}

TEST(ExtensionDescriptor, RepeatedNamesAreKeptAndReported)
{
  auto descriptor = NewDescriptor();
  // The report is never passed to Read. It collects entries simply by existing while the read
  // runs, so it must be declared before it.
  VORWflCMMReadReport report;
  ASSERT_EQ(S_OK, Read(descriptor, R"(<x><Attributes><Attribute name="A"/><Attribute name="A"/></Attributes>)"
                                   R"(<Interfaces><Interface interfaceKind="H"/><Interface interfaceKind="H"/>)"
                                   R"(</Interfaces></x>)"));
  DUNListValVORIWflCMMExtensionAttribute attributes;
  descriptor->GetAttributes(attributes);
  EXPECT_EQ(2, attributes.Size());
  // Each container with a repeated name gives one entry, in document order, and the path names the
  // container, not the repeated element. The code is S_FALSE because the read itself succeeds.
  ASSERT_EQ(2u, report.GetEntries().size());
  EXPECT_EQ("/x/Attributes", report.GetEntries()[0].path.str());
  EXPECT_EQ(S_FALSE, report.GetEntries()[0].code);
  EXPECT_EQ("/x/Interfaces", report.GetEntries()[1].path.str());
}

TEST(ExtensionDescriptor, AFailingMemberEndsTheReadAndKeepsThatList)
{
  auto descriptor = NewDescriptor();
  // This first read must come before the registration below, since kMembers holds an
  // implementation too and would fail in the same way.
  ASSERT_EQ(S_OK, Read(descriptor, kMembers));
  DUNRegistrationScope scope;
  // No implementation can be made: the interface holding one fails.
  DUNFillDictionary::RegisterFunctionCreation("VORWflCMMExtensionImplementation", []() -> DUNBaseUnknown* {
    return nullptr;
  });
  VORWflCMMReadReport report;
  const HRESULT hr = Read(descriptor, R"(<x><Interfaces><Interface interfaceKind="Other"><Implementations>)"
                                      R"(<Implementation/></Implementations></Interface></Interfaces></x>)");
  EXPECT_TRUE(FAILED(hr));
  DUNListValVORIWflCMMExtensionInterface interfaces;
  descriptor->GetInterfaces(interfaces);
  // The list still holds the "Handler" interface of the first read. The failed read neither
  // emptied it nor added "Other", so a list is replaced only once it has been read in full.
  ASSERT_EQ(1, interfaces.Size());
  DUNUnicodeString kind;
  // These lists count from 1, so this is the first and only entry.
  VORIWflCMMExtensionInterface_var(interfaces[1])->GetInterfaceKind(kind);
  EXPECT_EQ("Handler", kind.str());
  // The failure passes up through several levels, from the implementation to the descriptor. One
  // entry shows that the outer levels do not report it again, and its code is the one Read
  // returns.
  ASSERT_EQ(1u, report.GetEntries().size()) << "reported once, where it arose";
  EXPECT_EQ(hr, report.GetEntries()[0].code);
  EXPECT_EQ("/x/Interfaces", report.GetEntries()[0].path.str());
}

TEST(ExtensionDescriptor, NullArgumentsAreRefused)
{
  auto descriptor = NewDescriptor();
  // Converting to the var asks the descriptor for its parser interface, so the calls below reach
  // the same object.
  VORIWflCMMParser_var parser = descriptor;
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString("<x/>"), document);
  DUNIDOMElement_var root, none;
  document->GetDocumentElement(root);
  // Each call has just one null argument and is otherwise valid, so a refusal can be traced to
  // that argument.
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, root));
  EXPECT_EQ(E_INVALIDARG, parser->Read(Factory(), nullptr));
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, root));
  EXPECT_EQ(E_INVALIDARG, parser->Write(document, none));
}
