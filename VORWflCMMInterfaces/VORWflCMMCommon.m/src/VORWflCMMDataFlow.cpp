/*
 * Keeps a link between two ends, each made of an item, a parameter and a slice text, and carries
 * it to and from an XML element. ReadElement has the factory make the flow, fills the from end and
 * then the to end with ReadEnd, and adds the flow to the container once both have been read.
 * WriteElement fetches the same six values through the interface getters and writes them as
 * attributes. The slice setters check against the parameter held by the same end, so the parameter
 * has to be set before the slice.
 */
#include "VORWflCMMDataFlow.h"

#include <vector>

#include "DUNGuard.h"
#include "VORIWflCMMEditDataFlow.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMDataFlowSlice.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"

VORWflCMMRegisterClass(VORWflCMMDataFlow, 1, VORIWflCMMDataFlow::MetaObject(), TIE(VORIWflCMMEditDataFlow),
                       BOA(VORIWflCMMDataFlow), CREATE)

namespace
{
DUNUnicodeString IdOf(DUNBaseUnknown* object)
{
  // The id stays empty for a null object or one without the VORIWflCMMObject interface, and
  // WriteElement then leaves the attribute out.
  DUNUnicodeString id;
  VORIWflCMMObject_var identity = object;
  if (identity) identity->GetId(id);
  return id;
}

DUNUnicodeString ParameterIdOf(VORIWflCMMParameter* parameter)
{
  DUNUnicodeString id;
  if (parameter) parameter->GetId(id);
  return id;
}

// The first child of `container` with the id (the container's flow index
// when it keeps one, else a scan): S_OK, S_FALSE and null, or the failure of
// GetChildren.
HRESULT FindChild(VORIWflCMMFlowItemContainer* container, const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item)
{
  item = nullptr;
  // A true result means the index has answered, even when it found nothing; only false leads to
  // the scan of the children.
  if (VORWflCMMFlowIndex::FindChildOf(container->GetImpl(0), id, item)) return item ? S_OK : S_FALSE;
  DUNListValVORIWflCMMFlowItem children;
  const HRESULT hr = container->GetChildren(children);
  if (FAILED(hr)) return hr;
  return VORWflCMMCommonUtils::FindFlowItemById(id, children, item);
}
}  // namespace

HRESULT VORWflCMMDataFlow::GetParent(DUNBaseUnknown_var& parent)
{
  parent = _parent.Get();
  return S_OK;
}

HRESULT VORWflCMMDataFlow::SetParent(DUNBaseUnknown_var& parent)
{
  _parent.Set(parent.get());
  return S_OK;
}

HRESULT VORWflCMMDataFlow::GetFromFlowItem(VORIWflCMMFlowItem_var& item)
{
  item = _fromItem.Get();
  return S_OK;
}

HRESULT VORWflCMMDataFlow::SetFromFlowItem(VORIWflCMMFlowItem_var& item)
{
  _fromItem.Set(item.get());
  return S_OK;
}

HRESULT VORWflCMMDataFlow::GetFromParameter(VORIWflCMMParameter_var& parameter)
{
  parameter = _fromParameter.Get();
  return S_OK;
}

HRESULT VORWflCMMDataFlow::SetFromParameter(VORIWflCMMParameter_var& parameter)
{
  _fromParameter.Set(parameter.get());
  return S_OK;
}

HRESULT VORWflCMMDataFlow::GetFromSlice(DUNUnicodeString& slice)
{
  slice = _fromSlice;
  return S_OK;
}

HRESULT VORWflCMMDataFlow::SetFromSlice(const DUNUnicodeString& slice)
{
  return DUNGuarded([&]() -> HRESULT {
    // The check uses the parameter held at this moment: a non-empty slice without one fails, and a
    // parameter set later does not cause a new check. On failure the old slice stays.
    const HRESULT hr = VORWflCMMDataFlowSlice::CheckRange(slice, VORIWflCMMParameter_var(_fromParameter.Get()));
    if (FAILED(hr)) return hr;
    _fromSlice = slice;
    return S_OK;
  });
}

HRESULT VORWflCMMDataFlow::GetToFlowItem(VORIWflCMMFlowItem_var& item)
{
  item = _toItem.Get();
  return S_OK;
}

HRESULT VORWflCMMDataFlow::SetToFlowItem(VORIWflCMMFlowItem_var& item)
{
  _toItem.Set(item.get());
  return S_OK;
}

HRESULT VORWflCMMDataFlow::GetToParameter(VORIWflCMMParameter_var& parameter)
{
  parameter = _toParameter.Get();
  return S_OK;
}

HRESULT VORWflCMMDataFlow::SetToParameter(VORIWflCMMParameter_var& parameter)
{
  _toParameter.Set(parameter.get());
  return S_OK;
}

HRESULT VORWflCMMDataFlow::GetToSlice(DUNUnicodeString& slice)
{
  slice = _toSlice;
  return S_OK;
}

HRESULT VORWflCMMDataFlow::SetToSlice(const DUNUnicodeString& slice)
{
  return DUNGuarded([&]() -> HRESULT {
    const HRESULT hr = VORWflCMMDataFlowSlice::CheckRange(slice, VORIWflCMMParameter_var(_toParameter.Get()));
    if (FAILED(hr)) return hr;
    _toSlice = slice;
    return S_OK;
  });
}

HRESULT VORWflCMMDataFlow::StoreReadSlice(DUNUnicodeString& field, const DUNUnicodeString& slice)
{
  // Checks only the form of the text, not its range against the array as the setters do, so a
  // slice can be read although its parameter was left unset. Empty text skips Parse, which would
  // refuse it.
  if (!slice.IsEmpty())
  {
    std::vector<int> indices;
    const HRESULT hr = VORWflCMMDataFlowSlice::Parse(slice, indices);
    if (FAILED(hr)) return hr;
  }
  field = slice;
  return S_OK;
}

HRESULT VORWflCMMDataFlow::ReadEnd(VORIWflCMMFlowItemContainer* container, const DUNUnicodeString& containerId,
                                   DUNIDOMElement* element, bool from, VORIWflCMMDataFlow* flow, bool& complete)
{
  // One body serves both ends: from picks the attribute names, the report texts and the setters.
  // The flag complete is only ever lowered here, so ReadElement can pass the same one for both
  // ends.
  const DUNUnicodeString& itemAttribute =
      from ? VORWflCMMXMLDefs::ATTRNAME_FROMFLOWITEMID : VORWflCMMXMLDefs::ATTRNAME_TOFLOWITEMID;
  const DUNUnicodeString& parameterAttribute =
      from ? VORWflCMMXMLDefs::ATTRNAME_FROMPARAMETERID : VORWflCMMXMLDefs::ATTRNAME_TOPARAMETERID;
  const DUNUnicodeString& sliceAttribute = from ? VORWflCMMXMLDefs::ATTRNAME_FROMSLICE : VORWflCMMXMLDefs::ATTRNAME_TOSLICE;

  DUNUnicodeString itemId;
  HRESULT hr = element->GetAttribute(itemAttribute, itemId);
  if (FAILED(hr)) return hr;
  VORIWflCMMFlowItem_var item;
  if (itemId.IsEmpty())
  {
    // A missing item is tolerated: the end is set to null and the read goes on, but ReadElement
    // will answer S_FALSE.
    VORWflCMMReadReport::Add(element, S_FALSE, from ? "no source item; left unset" : "no target item; left unset");
    complete = false;
  }
  else if (itemId == containerId)
  {
    // An end may name the container itself, which FindChild would not find among the children.
    item = VORIWflCMMFlowItem_var(container);
  }
  else
  {
    hr = FindChild(container, itemId, item);
    if (FAILED(hr)) return hr;
    // FindChild answers an unknown id with S_FALSE and null, which FAILED lets through, so the
    // item needs its own test. Unlike a missing id, an unknown one ends the read.
    if (!item)
    {
      VORWflCMMReadReport::Add(element, E_FAIL,
                               from ? "source names no child of the container" : "target names no child of the container");
      return E_FAIL;
    }
  }
  hr = from ? flow->SetFromFlowItem(item) : flow->SetToFlowItem(item);
  if (FAILED(hr)) return hr;

  DUNUnicodeString parameterId;
  hr = element->GetAttribute(parameterAttribute, parameterId);
  if (FAILED(hr)) return hr;
  if (!parameterId.IsEmpty())
  {
    VORIWflCMMParameter_var parameter;
    // With no item there is nothing to search, so the parameter stays null and is reported below
    // as unknown.
    if (item)
    {
      hr = item->FindParameter(parameterId, parameter);
      if (FAILED(hr)) return hr;
    }
    if (parameter)
    {
      hr = from ? flow->SetFromParameter(parameter) : flow->SetToParameter(parameter);
      if (FAILED(hr)) return hr;
    }
    else
    {
      VORWflCMMReadReport::Add(element, S_FALSE, "parameter id unknown to its item; left unset");
      complete = false;
    }
  }

  DUNUnicodeString bare;
  element->GetAttribute(sliceAttribute, bare);
  // The attribute holds the slice without brackets: "1,2" becomes "[1,2]", the form that Parse
  // accepts.
  const DUNUnicodeString slice = VORWflCMMDataFlowSlice::Bracketed(bare);
  // An object of this class gets the form check alone through StoreReadSlice; any other
  // implementation of the interface has to go through its public setter.
  if (auto* own = dynamic_cast<VORWflCMMDataFlow*>(flow->GetImpl(0)))
    hr = own->StoreReadSlice(from ? own->_fromSlice : own->_toSlice, slice);
  else
    hr = from ? flow->SetFromSlice(slice) : flow->SetToSlice(slice);
  if (FAILED(hr)) VORWflCMMReadReport::Add(element, hr, "slice is not [i1,...,ik]");
  return hr;
}

HRESULT VORWflCMMDataFlow::ReadElement(VORIWflCMMFlowItemContainer* container, VORIWflCMMFactory* factory,
                                       DUNIDOMElement* element, VORIWflCMMDataFlow_var& dataFlow)
{
  // Cleared before the argument check, so the caller finds null after every failure.
  dataFlow = nullptr;
  if (!container || !factory || !element) return E_INVALIDARG;
  return DUNGuarded([&]() -> HRESULT {
    VORIWflCMMFlowItem_var self(container);
    if (!self) return E_NOINTERFACE;
    DUNBaseUnknown_var made;
    HRESULT hr = factory->CreateDataFlow(made);
    if (FAILED(hr)) return hr;
    VORIWflCMMDataFlow_var flow = made;
    if (!flow) return E_FAIL;

    // The container may be the workflow itself; if not, it is asked for the one it belongs to. The
    // workflow is needed only as proof that there is one.
    VORIWflCMMWorkflow_var workflow(container);
    if (!workflow) self->GetWorkflow(workflow);
    if (!workflow)
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "data flow outside a workflow");
      return E_FAIL;
    }
    VORIWflCMMObject_var identity(container);
    if (!identity) return E_NOINTERFACE;
    DUNUnicodeString containerId;
    hr = identity->GetId(containerId);
    if (FAILED(hr)) return hr;

    // Remembers across both ends whether something was left unset, since ReadEnd returns success
    // in that case.
    bool complete = true;
    hr = ReadEnd(container, containerId, element, true, flow, complete);
    if (FAILED(hr)) return hr;
    hr = ReadEnd(container, containerId, element, false, flow, complete);
    if (FAILED(hr)) return hr;

    // Added only after both ends were read, so a failure in either leaves the container without a
    // half-filled flow.
    hr = container->AddDataFlow(flow);
    if (FAILED(hr)) return hr;
    dataFlow = flow;
    return complete ? hr : S_FALSE;
  });
}

HRESULT VORWflCMMDataFlow::WriteElement(DUNIDOMDocument* document, DUNIDOMElement* parent, VORIWflCMMDataFlow* dataFlow)
{
  if (!document || !parent || !dataFlow) return E_INVALIDARG;
  return DUNGuarded([&]() -> HRESULT {
    DUNIDOMElement_var element;
    HRESULT hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_DATAFLOW, element);
    if (FAILED(hr)) return hr;
    if (!element) return E_FAIL;

    // Empty values make no attribute, so an unset item, parameter or slice leaves no trace in the
    // element.
    const auto put = [&](const DUNUnicodeString& attribute, const DUNUnicodeString& text) {
      if (!text.IsEmpty()) element->SetAttribute(attribute, text);
    };
    VORIWflCMMFlowItem_var item;
    VORIWflCMMParameter_var parameter;
    DUNUnicodeString slice;
    dataFlow->GetFromFlowItem(item);
    dataFlow->GetFromParameter(parameter);
    dataFlow->GetFromSlice(slice);
    put(VORWflCMMXMLDefs::ATTRNAME_FROMFLOWITEMID, IdOf(item));
    put(VORWflCMMXMLDefs::ATTRNAME_FROMPARAMETERID, ParameterIdOf(parameter));
    // Bare takes the brackets off, "[1,2]" being written as "1,2"; ReadEnd puts them back.
    put(VORWflCMMXMLDefs::ATTRNAME_FROMSLICE, VORWflCMMDataFlowSlice::Bare(slice));
    // Cleared so that a getter which leaves its output untouched cannot carry a value of the from
    // end into the to attributes.
    item = nullptr;
    parameter = nullptr;
    slice = DUNUnicodeString();
    dataFlow->GetToFlowItem(item);
    dataFlow->GetToParameter(parameter);
    dataFlow->GetToSlice(slice);
    put(VORWflCMMXMLDefs::ATTRNAME_TOFLOWITEMID, IdOf(item));
    put(VORWflCMMXMLDefs::ATTRNAME_TOPARAMETERID, ParameterIdOf(parameter));
    put(VORWflCMMXMLDefs::ATTRNAME_TOSLICE, VORWflCMMDataFlowSlice::Bare(slice));

    return parent->AppendChild(element);
  });
}
