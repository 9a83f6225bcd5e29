// Arbitrary bytes as an extension's "descriptor.xml": a descriptor made by
// the host's factory reads the root element. When it reads, it writes itself
// into a fresh document; that text must read back into a new descriptor
// that writes exactly the same text again. Every call must answer a result
// code.

#include <cstddef>
#include <cstdint>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// A broken promise is a finding: stop so that the fuzzer keeps the input.
void Require(bool condition)
{
  if (!condition) __builtin_trap();
}

VORIWflCMMFactory_var Factory()
{
  static const VORIWflCMMFactory_var factory =
      VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  Require(factory);
  return factory;
}

// A new descriptor that has read `root`, or null when the read fails.
VORIWflCMMExtensionDescriptor_var ReadDescriptor(DUNIDOMElement* root)
{
  DUNBaseUnknown_var created;
  Require(Factory()->CreateExtensionDescriptor(created) == S_OK);
  VORIWflCMMExtensionDescriptor_var descriptor = created;
  VORIWflCMMParser_var parser = created;
  Require(descriptor && parser);
  if (FAILED(parser->Read(Factory(), root))) return nullptr;
  return descriptor;
}

// The descriptor's text as a file of its own would hold it; false when the
// descriptor refuses to write.
bool WriteDescriptor(VORIWflCMMExtensionDescriptor* descriptor, DUNUnicodeString& text)
{
  DUNIDOMDocument_var document;
  Require(VORWflCMMXMLUtils::CreateDOMDocument(document) == S_OK && document);
  DUNIDOMElement_var root;
  Require(document->CreateElement(DUNUnicodeString("wfext:Extension"), root) == S_OK && root);
  Require(root->SetAttribute(DUNUnicodeString("xmlns:wfext"), VORWflCMMXMLDefs::ATTRVAL_EXTENSIONNAMESPACE) == S_OK);
  Require(document->AppendChild(root) == S_OK);
  if (FAILED(VORIWflCMMParser_var(descriptor)->Write(document, root))) return false;
  Require(VORWflCMMXMLUtils::CreateXMLText(document, text) == S_OK);
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const DUNUnicodeString text(reinterpret_cast<const char*>(data), size);
  DUNIDOMDocument_var document;
  if (VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document) != S_OK || !document) return 0;
  DUNIDOMElement_var root;
  if (document->GetDocumentElement(root) != S_OK || !root) return 0;
  VORIWflCMMExtensionDescriptor_var first = ReadDescriptor(root);
  if (!first) return 0;
  DUNUnicodeString written;
  if (!WriteDescriptor(first, written)) return 0;

  // What was written reads back and writes the same.
  DUNIDOMDocument_var again;
  Require(VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(written, again) == S_OK && again);
  DUNIDOMElement_var againRoot;
  Require(again->GetDocumentElement(againRoot) == S_OK && againRoot);
  VORIWflCMMExtensionDescriptor_var second = ReadDescriptor(againRoot);
  Require(second);
  DUNUnicodeString rewritten;
  Require(WriteDescriptor(second, rewritten));
  Require(written == rewritten);
  return 0;
}
