#ifndef TestExtensionConfigDoubles_H
#define TestExtensionConfigDoubles_H

// Stand-ins for the parameter, property and scalar variable classes, which a
// configuration creates through the factory by class name. Registered under
// the library's class names for the life of a VORTestConfigClasses scope
// (which restores whatever was registered before), so the tests hold once
// the real classes are registered too.
//
// A list member reads and writes its "name" (and a parameter its "id"); an
// element with a "fail" attribute makes Read answer that code.

#include <string>
#include <vector>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionHandler.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMPresentationCopy.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "../common/doubles/VORTestStubs.h"

VOR_TEST_BOA_STUB(VORIWflCMMScalarVariable)
VOR_TEST_TIE_STUB(VORIWflCMMVariable)

// What list members share: parent, name, XML, labels and flags taken.
template <class Base>
class VORTestMember : public Base
{
public:
  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    parent = p.get();
    return S_OK;
  }
  HRESULT GetName(DUNUnicodeString& out) override
  {
    out = name;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT SetName(const DUNUnicodeString& value) override
  {
    name = value;
    return S_OK;
  }
  HRESULT GetVariable(VORIWflCMMVariable_var& out) override
  {
    out = variable;
    return out ? S_OK : S_FALSE;
  }
  HRESULT SetVariable(VORIWflCMMVariable_var& value) override
  {
    variable = value;
    return S_OK;
  }
  HRESULT GetDisplayName(VORIWflCMMIString_var& out) override { return Label(out, displayName); }
  HRESULT GetShortDescription(VORIWflCMMIString_var& out) override { return Label(out, shortDescription); }
  HRESULT GetLongDescription(VORIWflCMMIString_var& out) override { return Label(out, longDescription); }

  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
  {
    if (!factory || !element) return E_INVALIDARG;
    element->GetAttribute("name", name);
    DUNUnicodeString fail;
    element->GetAttribute("fail", fail);
    return fail.IsEmpty() ? S_OK : static_cast<HRESULT>(std::stol(fail.str()));
  }
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var& element)
  {
    if (writeResult < 0) return writeResult;
    return element->SetAttribute("name", name);
  }
  HRESULT TakeLabels(VORIWflCMMIString* display, VORIWflCMMIString* shortText, VORIWflCMMIString* longText)
  {
    displayName = display;
    shortDescription = shortText;
    longDescription = longText;
    return S_OK;
  }

  DUNWeakVar<DUNBaseUnknown> parent;
  DUNUnicodeString name;
  VORIWflCMMVariable_var variable;
  VORIWflCMMIString_var displayName, shortDescription, longDescription;
  HRESULT writeResult = S_OK;

private:
  static HRESULT Label(VORIWflCMMIString_var& out, const VORIWflCMMIString_var& label)
  {
    out = label;
    return out ? S_OK : S_FALSE;
  }
};

class VORTestConfigProperty : public VORTestMember<VORTestBoa_VORIWflCMMProperty>
{
  VOR_TEST_CLASS(VORTestConfigProperty, VORIWflCMMProperty::MetaObject())
public:
  HRESULT IsReadOnly(boolean& out) override
  {
    out = readOnly;
    return S_OK;
  }
  HRESULT IsRequired(boolean& out) override
  {
    out = required;
    return S_OK;
  }
  HRESULT IsVisible(boolean& out) override
  {
    out = visible;
    return S_OK;
  }
  HRESULT TakeFlags(boolean isRequired, boolean isReadOnly, boolean isVisible)
  {
    required = isRequired;
    readOnly = isReadOnly;
    visible = isVisible;
    return S_OK;
  }

  boolean required = 0, readOnly = 0, visible = 1;
};
using VORTestConfigProperty_var = DUNVar<VORTestConfigProperty>;

class VORTestConfigParameter : public VORTestMember<VORTestBoa_VORIWflCMMParameter>
{
  VOR_TEST_CLASS(VORTestConfigParameter, VORIWflCMMParameter::MetaObject())
public:
  HRESULT GetId(DUNUnicodeString& out) override
  {
    out = id;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT SetId(const DUNUnicodeString& value) override
  {
    id = value;
    return S_OK;
  }

  DUNUnicodeString id;
};
using VORTestConfigParameter_var = DUNVar<VORTestConfigParameter>;

// A text variable holding a value; its variable face is a TIE adapter.
class VORTestConfigScalar : public VORTestBoa_VORIWflCMMScalarVariable, public VORTestTie_VORIWflCMMVariable
{
  VOR_TEST_CLASS(VORTestConfigScalar, VORIWflCMMScalarVariable::MetaObject())
public:
  HRESULT GetParent(DUNBaseUnknown_var& out)
  {
    out = parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& p)
  {
    parent = p.get();
    return S_OK;
  }
  HRESULT GetDataType(VORIWflCMMValue::DataType& type) override
  {
    type = VORIWflCMMValue::DataTypeString;
    return S_OK;
  }
  HRESULT GetDataType(DUNUnicodeString& type) override
  {
    type = "String";
    return S_OK;
  }
  HRESULT GetLimit(VORIWflCMMLimit_var& out) override
  {
    out = nullptr;
    return S_FALSE;
  }
  HRESULT GetValue(VORIWflCMMValue_var& out) override
  {
    out = value;
    return out ? S_OK : S_FALSE;
  }
  HRESULT SetValue(VORIWflCMMValue_var& v) override
  {
    ++setValueCalls;
    value = v;
    DUNBaseUnknown_var self = static_cast<DUNBaseUnknown*>(this);
    if (value) value->SetParent(self);
    return S_OK;
  }

  DUNWeakVar<DUNBaseUnknown> parent;
  VORIWflCMMValue_var value;
  int setValueCalls = 0;
};
using VORTestConfigScalar_var = DUNVar<VORTestConfigScalar>;

// A handler that keeps the events it was notified of (kinds, class names).
class VORTestNotifiedHandler : public VORIWflCMMExtensionHandler
{
  VOR_TEST_CLASS(VORTestNotifiedHandler, VORIWflCMMExtensionHandler::MetaObject())
public:
  HRESULT Notify(VORWflCMMEvent* event) override
  {
    notified.push_back(event->GetClassName());
    return S_OK;
  }
  std::vector<std::string> notified;
};
using VORTestNotifiedHandler_var = DUNVar<VORTestNotifiedHandler>;

inline const bool g_vorTestConfigDoublesRegistered = [] {
  VORTestOfferTie<VORTestConfigProperty, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORTestOfferTie<VORTestConfigProperty, TIE_VORIWflCMMPresentationTarget, VORIWflCMMPresentationTarget>();
  VORTestOfferTie<VORTestConfigParameter, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORTestOfferTie<VORTestConfigScalar, TIE_VORIWflCMMVariable, VORIWflCMMVariable>();
  VORTestOfferTie<VORTestConfigParameter, TIE_VORIWflCMMPresentationTarget, VORIWflCMMPresentationTarget>();
  return true;
}();

// The doubles under the library's class names while it lives.
class VORTestConfigClasses
{
public:
  VORTestConfigClasses()
  {
    DUNRegistry::RegisterCreation("VORWflCMMProperty", &DUNCreateInstance<VORTestConfigProperty>);
    DUNRegistry::RegisterCreation("VORWflCMMParameter", &DUNCreateInstance<VORTestConfigParameter>);
    DUNRegistry::RegisterCreation("VORWflCMMScalarVariable", &DUNCreateInstance<VORTestConfigScalar>);
  }

private:
  DUNRegistrationScope _scope;  // made first, ends last
};


// ---- XML helpers ------------------------------------------------------------------------

#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"

// The host's factory, as a host keeps it.
inline VORIWflCMMFactory_var VORTestHostFactory()
{
  return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
}

// A parsed document and its root element.
struct VORTestParsed
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root;

  explicit VORTestParsed(const std::string& text)
  {
    VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text), document);
    if (document) document->GetDocumentElement(root);
  }
};

// The canonical text of a document (without the declaration line).
inline std::string VORTestCanonical(const DUNIDOMDocument_var& document)
{
  DUNUnicodeString text;
  if (VORWflCMMXMLUtils::CreateXMLText(document, text) < 0) return "<unwritable>";
  std::string s = text.str();
  const size_t start = s.find("?>\n");
  return start == std::string::npos ? s : s.substr(start + 3);
}

// What `object` writes into a fresh root element `tag`; `result` gets Write's code.
inline std::string VORTestWritten(DUNBaseUnknown* object, const char* tag, HRESULT* result = nullptr)
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  if (!document) return "<no document>";
  document->CreateElement(tag, root);
  VORIWflCMMParser_var parser = object;
  if (!parser || !root) return "<no parser>";
  const HRESULT hr = parser->Write(document, root);
  if (result) *result = hr;
  document->AppendChild(root);
  return VORTestCanonical(document);
}

// The canonical form of a text.
inline std::string VORTestCanonicalText(const std::string& text)
{
  return VORTestCanonical(VORTestParsed(text).document);
}

// Counts the events of one class that reach the object it subscribed on.
class VORTestEventCounter : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestEventCounter, nullptr)
public:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*) { kinds.push_back(event->GetKind()); }
  std::vector<int> kinds;
};
using VORTestEventCounter_var = DUNVar<VORTestEventCounter>;

#endif
