/*
 * Holds a name and a list of text values, taken from an element's attribute and its value
 * elements. Read is the only method here that fills them; the getters copy them out, and Write
 * puts them back into an element that the caller supplies. The round trip is not exact, because
 * empty values are read but not written.
 */
#include "VORWflCMMExtensionAttribute.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMMemberList.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExtensionAttribute, 1, VORIWflCMMExtensionAttribute::MetaObject(),
                       TIE(VORIWflCMMParser), BOA(VORIWflCMMExtensionAttribute), CREATE)

using Defs = VORWflCMMXMLDefs;

HRESULT VORWflCMMExtensionAttribute::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionAttribute::GetName", [&] { return VORWflCMMCopyOut(name, _name); });
}

HRESULT VORWflCMMExtensionAttribute::GetValues(DUNListValDUNUnicodeString& values)
{
  return VORWflCMMOperation("VORWflCMMExtensionAttribute::GetValues",
                            [&] { return VORWflCMMCopyOut(values, _values); });
}

HRESULT VORWflCMMExtensionAttribute::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionAttribute::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // Goes straight into the field, so a later failure leaves the new name beside the old values.
    HRESULT hr = element->GetAttribute(Defs::ATTRNAME_NAME, _name);
    if (FAILED(hr)) return hr;
    DUNIDOMNodeList_var nodes;
    // By the DOM standard this finds value elements at any depth below the element, not just
    // direct children.
    if (FAILED(hr = element->GetElementsByTagName(Defs::ELEMNAME_VALUE, nodes))) return hr;
    // Stays 0 when there is no node list, so the loop is skipped and the values end up empty.
    int length = 0;
    if (nodes && FAILED(hr = nodes->GetLength(length))) return hr;
    DUNListValDUNUnicodeString values;
    for (int i = 0; i < length; ++i)
    {
      DUNIDOMNode_var node;
      if (FAILED(hr = nodes->Item(i, node))) return hr;
      DUNIDOMElement_var value = node;
      if (!value) return E_FAIL;
      DUNUnicodeString text;
      if (FAILED(hr = VORWflCMMXMLUtils::GetTextContent(value, text))) return hr;
      values.Append(text);
    }
    // Replaced only when every value has been read; a failure in the loop keeps the old list.
    _values = values;
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionAttribute::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionAttribute::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = S_OK;
    if (!_name.IsEmpty() && FAILED(hr = element->SetAttribute(Defs::ATTRNAME_NAME, _name))) return hr;
    // Keeps the success code of the last text written, which becomes the result; with no value
    // written it is S_OK.
    HRESULT written = S_OK;
    for (const DUNUnicodeString& value : _values)
    {
      // Dropping empty values shifts later positions: "a", "", "b" are read back as two values.
      if (value.IsEmpty()) continue;
      DUNIDOMElement_var child;
      if (FAILED(hr = document->CreateElement(Defs::ELEMNAME_VALUE, child))) return hr;
      if (!child) return E_FAIL;
      written = VORWflCMMXMLUtils::SetTextContent(child, value, VORWflCMMTextNeedsSection(value) ? 1 : 0);
      if (FAILED(written)) return written;
      if (FAILED(hr = element->AppendChild(child))) return hr;
    }
    return written;
  });
}
