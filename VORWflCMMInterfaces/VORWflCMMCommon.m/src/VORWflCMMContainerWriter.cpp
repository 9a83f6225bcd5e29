/*
 * Writes the child items and sequence flows of a container as DOM elements under the element the
 * caller passes in. Each writer adds nothing for an empty list; otherwise it appends one wrapping
 * element first and then lets the items write themselves through their parser interface. Children
 * stop at the first failure, while flows are all attempted and the first failure is returned at
 * the end.
 */
#include "VORWflCMMContainerWriter.h"

#include "VORIWflCMMParser.h"
#include "VORWflCMMXMLDefs.h"

namespace
{
HRESULT AppendElement(DUNIDOMDocument* document, DUNIDOMElement* parent, const DUNUnicodeString& tag,
                      DUNIDOMElement_var& created)
{
  HRESULT hr = document->CreateElement(tag, created);
  if (FAILED(hr)) return hr;
  if (!created) return E_FAIL;
  return parent->AppendChild(created);
}
}  // namespace

HRESULT VORWflCMMWriteChildren(DUNIDOMDocument* document, DUNIDOMElement* element,
                               const DUNListValVORIWflCMMFlowItem& children)
{
  if (children.IsEmpty()) return S_OK;
  DUNIDOMElement_var childrenElement;
  HRESULT hr = AppendElement(document, element, VORWflCMMXMLDefs::ELEMNAME_CHILDREN, childrenElement);
  if (FAILED(hr)) return hr;
  for (const VORIWflCMMFlowItem_var& child : children)
  {
    // The item element joins the tree before it is filled, so a failure below leaves it there,
    // partly written.
    DUNIDOMElement_var itemElement;
    if (FAILED(hr = AppendElement(document, childrenElement, VORWflCMMXMLDefs::ELEMNAME_FLOWITEM, itemElement)))
      return hr;
    VORIWflCMMParser_var parser = child;
    if (!parser) return E_NOINTERFACE;
    if (FAILED(hr = parser->Write(document, itemElement))) return hr;
  }
  return S_OK;
}

HRESULT VORWflCMMWriteSequenceFlows(DUNIDOMDocument* document, DUNIDOMElement* element,
                                    const DUNListValVORIWflCMMSequenceFlow& flows, VORWflCMMFlowWithoutParser rule)
{
  if (flows.IsEmpty()) return S_OK;
  DUNIDOMElement_var flowsElement;
  HRESULT hr = AppendElement(document, element, VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOWS, flowsElement);
  if (FAILED(hr)) return hr;
  HRESULT first = S_OK;
  for (const VORIWflCMMSequenceFlow_var& flow : flows)
  {
    VORIWflCMMParser_var parser = flow;
    if (!parser && rule == VORWflCMMFlowWithoutParser::Skip) continue;
    // The parser gets the wrapping element itself, unlike a child item, which gets an element of
    // its own.
    hr = parser ? parser->Write(document, flowsElement) : E_FAIL;
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}
