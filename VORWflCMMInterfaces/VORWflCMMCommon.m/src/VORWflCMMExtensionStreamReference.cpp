/*
 * Keeps a reference to an extension stream as two texts, a stream name and an extension name, and
 * moves them between the object and the attributes of an XML element. The registration makes the
 * class creatable by name; a new object gets its names from Read, the getters copy them out, and
 * Write puts them back on an element the caller supplies.
 */
#include "VORWflCMMExtensionStreamReference.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"

VORWflCMMRegisterClass(VORWflCMMExtensionStreamReference, 1, VORIWflCMMExtensionStreamReference::MetaObject(),
                       TIE(VORIWflCMMParser), BOA(VORIWflCMMExtensionStreamReference), CREATE)

using Defs = VORWflCMMXMLDefs;

HRESULT VORWflCMMExtensionStreamReference::GetRefStreamName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionStreamReference::GetRefStreamName",
                            [&] { return VORWflCMMCopyOut(name, _refStreamName); });
}

HRESULT VORWflCMMExtensionStreamReference::GetRefExtensionName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionStreamReference::GetRefExtensionName",
                            [&] { return VORWflCMMCopyOut(name, _refExtensionName); });
}

HRESULT VORWflCMMExtensionStreamReference::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionStreamReference::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    HRESULT hr = element->GetAttribute(Defs::ATTRNAME_REFSTREAMNAME, _refStreamName);
    if (FAILED(hr)) return hr;
    // Read into a local first, so a failed read leaves the extension name held so far unchanged.
    DUNUnicodeString extension;
    hr = element->GetAttribute(Defs::ATTRNAME_REFEXTENSIONNAME, extension);
    if (FAILED(hr)) return hr;
    _refExtensionName = extension;
    // An absent attribute (S_FALSE) is no failure of the read.
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionStreamReference::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionStreamReference::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = S_OK;
    // Empty names are not written, so Read later meets an absent attribute, which it accepts.
    if (!_refStreamName.IsEmpty() && FAILED(hr = element->SetAttribute(Defs::ATTRNAME_REFSTREAMNAME, _refStreamName)))
      return hr;
    // With no extension name, hr still holds the success of the step before.
    if (!_refExtensionName.IsEmpty()) hr = element->SetAttribute(Defs::ATTRNAME_REFEXTENSIONNAME, _refExtensionName);
    return hr;
  });
}
