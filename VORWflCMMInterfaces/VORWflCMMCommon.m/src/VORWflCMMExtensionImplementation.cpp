/*
 * Models one implementation of an extension interface: a few attributes, the name of the
 * implementing class and a list of stream references. Read fills the members from an XML element
 * and Write puts them back, choosing the class element's tag by language. The class name is
 * searched for at any depth, while the container of the stream references must be a direct child.
 * Missing optional parts are no error in either direction.
 */
#include "VORWflCMMExtensionImplementation.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMMemberList.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExtensionImplementation, 1, VORIWflCMMExtensionImplementation::MetaObject(),
                       TIE(VORIWflCMMParser), BOA(VORIWflCMMExtensionImplementation), CREATE)

using Defs = VORWflCMMXMLDefs;

namespace
{
// The first element named `tag` at any depth below `element`, or null.
DUNIDOMElement_var FirstDescendant(DUNIDOMElement* element, const DUNUnicodeString& tag, HRESULT& hr)
{
  DUNIDOMNodeList_var nodes;
  // A null result has two meanings that callers separate by hr: a failure code means the search
  // broke down, success means there is no such element.
  hr = element->GetElementsByTagName(tag, nodes);
  if (FAILED(hr) || !nodes) return nullptr;
  DUNIDOMNode_var first;
  hr = nodes->Item(0, first);
  if (FAILED(hr)) return nullptr;
  // Turns any other success code into S_OK, so absence shows only in the null element.
  hr = S_OK;
  return DUNIDOMElement_var(first);
}
}  // namespace

HRESULT VORWflCMMExtensionImplementation::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::GetName", [&] { return VORWflCMMCopyOut(name, _name); });
}

HRESULT VORWflCMMExtensionImplementation::GetLanguage(DUNUnicodeString& language)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::GetLanguage",
                            [&] { return VORWflCMMCopyOut(language, _language); });
}

HRESULT VORWflCMMExtensionImplementation::GetPlatform(DUNUnicodeString& platform)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::GetPlatform",
                            [&] { return VORWflCMMCopyOut(platform, _platform); });
}

HRESULT VORWflCMMExtensionImplementation::GetLocale(DUNUnicodeString& locale)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::GetLocale",
                            [&] { return VORWflCMMCopyOut(locale, _locale); });
}

HRESULT VORWflCMMExtensionImplementation::GetClassName(DUNUnicodeString& className)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::GetClassName",
                            [&] { return VORWflCMMCopyOut(className, _className); });
}

HRESULT VORWflCMMExtensionImplementation::GetStreamReferences(DUNListValVORIWflCMMExtensionStreamReference& references)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::GetStreamReferences",
                            [&] { return VORWflCMMCopyOut(references, _streamReferences); });
}

HRESULT VORWflCMMExtensionImplementation::ReadClassName(DUNIDOMElement* element)
{
  HRESULT hr = S_OK;
  // A late type wins over a Java class wherever the two stand in the document, and the language
  // attribute plays no part in the choice.
  DUNIDOMElement_var named = FirstDescendant(element, Defs::ELEMNAME_LATETYPE, hr);
  if (FAILED(hr)) return hr;
  if (!named) named = FirstDescendant(element, Defs::ELEMNAME_JAVACLASS, hr);
  if (FAILED(hr)) return hr;
  // Having neither element is allowed; _className then keeps its value.
  if (!named) return S_OK;
  // Read into a local first, so a failing call leaves _className as it was.
  DUNUnicodeString text;
  if (FAILED(hr = VORWflCMMXMLUtils::GetTextContent(named, text))) return hr;
  _className = text;
  return S_OK;
}

HRESULT VORWflCMMExtensionImplementation::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    HRESULT hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_PLATFORM, _platform))) return hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_LANGUAGE, _language))) return hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_LOCALE, _locale))) return hr;
    if (FAILED(hr = ReadClassName(element))) return hr;
    DUNIDOMNode_var found = VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), Defs::ELEMNAME_STREAMREFS);
    // No container means no stream references, which is a valid implementation. A node that is
    // found but is not an element ends in E_FAIL below.
    if (!found) return S_OK;
    DUNIDOMElement_var container = found;
    if (!container) return E_FAIL;
    // Only elements inside the container are considered, at any depth below it.
    return VORWflCMMReadMembers(factory, container, Defs::ELEMNAME_STREAMREF, VORWflCMMItems::Descendants,
                                &VORIWflCMMFactory::CreateExtensionStreamReference, _streamReferences);
  });
}

HRESULT VORWflCMMExtensionImplementation::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionImplementation::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    const std::pair<const DUNUnicodeString*, const DUNUnicodeString*> texts[] = {
        {&Defs::ATTRNAME_NAME, &_name},
        {&Defs::ATTRNAME_LANGUAGE, &_language},
        {&Defs::ATTRNAME_PLATFORM, &_platform},
        {&Defs::ATTRNAME_LOCALE, &_locale}};
    HRESULT hr;
    // Empty values are skipped, so an attribute that was missing or empty is not written as an
    // empty one.
    for (const auto& [name, value] : texts)
      if (!value->IsEmpty() && FAILED(hr = element->SetAttribute(*name, *value))) return hr;
    // Without a class name no class element is created, which ReadClassName accepts.
    if (!_className.IsEmpty())
    {
      // "Class" is the java form; every other language names a late type,
      // which the reader takes as well, so a "web" implementation saves too.
      const DUNUnicodeString& tag =
          _language == DUNUnicodeString("java") ? Defs::ELEMNAME_JAVACLASS : Defs::ELEMNAME_LATETYPE;
      // An implementation with an empty language also gets the late-type tag, since only "java"
      // selects the other one. ReadClassName tries both tags, so either form is found again.
      DUNIDOMElement_var named;
      if (FAILED(hr = document->CreateElement(tag, named))) return hr;
      if (!named) return E_FAIL;
      if (FAILED(hr = element->AppendChild(named))) return hr;
      // The last argument is 1 only when VORWflCMMTextNeedsSection picks out this class name,
      // otherwise 0.
      if (FAILED(hr = VORWflCMMXMLUtils::SetTextContent(named, _className, VORWflCMMTextNeedsSection(_className) ? 1 : 0))) return hr;
    }
    return VORWflCMMWriteMembers(document, element, Defs::ELEMNAME_STREAMREFS, Defs::ELEMNAME_STREAMREF,
                                 _streamReferences);
  });
}
