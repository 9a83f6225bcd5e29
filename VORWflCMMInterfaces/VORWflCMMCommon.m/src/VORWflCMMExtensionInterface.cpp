/*
 * Models one interface of an extension: its kind and the implementations offered for it. Read
 * takes the kind from an attribute and has the factory create an object for each implementation
 * element, which then handles its own content; Write produces the same layout. An interface
 * without implementations is valid.
 */
#include "VORWflCMMExtensionInterface.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMMemberList.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExtensionInterface, 1, VORIWflCMMExtensionInterface::MetaObject(),
                       TIE(VORIWflCMMParser), BOA(VORIWflCMMExtensionInterface), CREATE)

using Defs = VORWflCMMXMLDefs;

HRESULT VORWflCMMExtensionInterface::GetInterfaceKind(DUNUnicodeString& kind)
{
  return VORWflCMMOperation("VORWflCMMExtensionInterface::GetInterfaceKind",
                            [&] { return VORWflCMMCopyOut(kind, _kind); });
}

HRESULT VORWflCMMExtensionInterface::GetImplementations(DUNListValVORIWflCMMExtensionImplementation& implementations)
{
  return VORWflCMMOperation("VORWflCMMExtensionInterface::GetImplementations",
                            [&] { return VORWflCMMCopyOut(implementations, _implementations); });
}

HRESULT VORWflCMMExtensionInterface::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionInterface::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // The kind is taken first, so it is already stored if reading the implementations fails later.
    HRESULT hr = element->GetAttribute(Defs::ATTRNAME_INTERFACEKIND, _kind);
    if (FAILED(hr)) return hr;
    DUNIDOMNode_var found =
        VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), Defs::ELEMNAME_EXTENSION_IMPLEMENTATIONS);
    // A missing container is a success and leaves _implementations untouched; a node that cannot
    // be used as an element is a failure.
    if (!found) return S_OK;
    DUNIDOMElement_var container = found;
    if (!container) return E_FAIL;
    // Searches below the container at any depth, not only among its direct children.
    return VORWflCMMReadMembers(factory, container, Defs::ELEMNAME_EXTENSION_IMPLEMENTATION, VORWflCMMItems::Descendants,
                                &VORIWflCMMFactory::CreateExtensionImplementation, _implementations);
  });
}

HRESULT VORWflCMMExtensionInterface::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionInterface::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    // An empty kind is left out instead of being written as an empty attribute.
    if (!_kind.IsEmpty())
    {
      const HRESULT hr = element->SetAttribute(Defs::ATTRNAME_INTERFACEKIND, _kind);
      if (FAILED(hr)) return hr;
    }
    return VORWflCMMWriteMembers(document, element, Defs::ELEMNAME_EXTENSION_IMPLEMENTATIONS,
                                 Defs::ELEMNAME_EXTENSION_IMPLEMENTATION, _implementations);
  });
}
