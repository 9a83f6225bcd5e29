/*
 * Keeps the child items and sequence flows of a flow container, together with its own parent and a
 * separate reference to the first child. Adding an entry makes this object its parent before the
 * entry is stored, and removing one takes it out before its parent is cleared. Calls that change
 * the lists or search them run inside DUNGuarded, while the plain reads and the first-child and
 * parent setters run directly.
 */
#include "VORWflCMMChildFlowBase.h"

#include "DUNGuard.h"
#include "VORIWflCMMObject.h"

namespace
{
// Lets the bulk setters turn down a whole list before the stored one is touched. An empty list
// passes.
template <class List>
bool HasNull(const List& list)
{
  for (const auto& entry : list)
    if (!entry) return true;
  return false;
}
}  // namespace

HRESULT VORWflCMMChildFlowBase::GetParent(DUNBaseUnknown_var& parent)
{
  parent = _parent.Get();
  return S_OK;
}

HRESULT VORWflCMMChildFlowBase::SetParent(DUNBaseUnknown_var& parent)
{
  _parent.Set(parent.get());
  return S_OK;
}

HRESULT VORWflCMMChildFlowBase::GetChildren(DUNListValVORIWflCMMFlowItem& children)
{
  children = _children;
  return S_OK;
}

HRESULT VORWflCMMChildFlowBase::AddChild(VORIWflCMMFlowItem_var& item)
{
  return DUNGuarded([&]() -> HRESULT {
    if (!item) return E_INVALIDARG;
    // A repeated add succeeds without a second entry and without another SetParent call.
    if (_children.Locate(item)) return S_OK;
    DUNBaseUnknown_var self = GetImpl(0);
    // The item must accept its parent before it is stored: when SetParent fails, the list stays as
    // it was and the caller gets that code.
    const HRESULT hr = item->SetParent(self);
    if (SUCCEEDED(hr)) _children.Append(item);
    return hr;
  });
}

HRESULT VORWflCMMChildFlowBase::RemoveChild(VORIWflCMMFlowItem_var& item)
{
  return DUNGuarded([&]() -> HRESULT {
    if (!item) return E_INVALIDARG;
    const int at = _children.Locate(item);
    // Locate answers with a position, and 0 means the item is not in the list.
    if (!at) return E_FAIL;
    // The first child is held apart from the list, so without this line GetFirstChild would still
    // hand out the removed item.
    if (_firstChild == item) _firstChild = nullptr;
    _children.RemovePosition(at);
    DUNBaseUnknown_var none;
    item->SetParent(none);
    return S_OK;
  });
}

HRESULT VORWflCMMChildFlowBase::SetChildren(const DUNListValVORIWflCMMFlowItem& children)
{
  return DUNGuarded([&]() -> HRESULT {
    if (HasNull(children)) return E_INVALIDARG;
    _children = children;
    DUNBaseUnknown_var self = GetImpl(0);
    HRESULT hr = S_OK;
    for (const VORIWflCMMFlowItem_var& child : _children) hr = child->SetParent(self);
    return hr;
  });
}

HRESULT VORWflCMMChildFlowBase::GetFirstChild(VORIWflCMMFlowItem_var& item)
{
  item = _firstChild;
  return S_OK;
}

HRESULT VORWflCMMChildFlowBase::SetFirstChild(VORIWflCMMFlowItem_var& item)
{
  _firstChild = item;
  return S_OK;
}

HRESULT VORWflCMMChildFlowBase::GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows)
{
  flows.Append(_flows);
  return S_OK;
}

HRESULT VORWflCMMChildFlowBase::AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  return DUNGuarded([&]() -> HRESULT {
    if (!flow) return E_INVALIDARG;
    if (_flows.Locate(flow)) return S_OK;
    DUNBaseUnknown_var self = GetImpl(0);
    const HRESULT hr = flow->SetParent(self);
    if (SUCCEEDED(hr)) _flows.Append(flow);
    return hr;
  });
}

HRESULT VORWflCMMChildFlowBase::RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  return DUNGuarded([&]() -> HRESULT {
    if (!flow) return E_INVALIDARG;
    _flows.RemoveValue(flow);
    DUNBaseUnknown_var none;
    flow->SetParent(none);
    return S_OK;
  });
}

HRESULT VORWflCMMChildFlowBase::SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows)
{
  return DUNGuarded([&]() -> HRESULT {
    if (HasNull(flows)) return E_INVALIDARG;
    _flows = flows;
    DUNBaseUnknown_var self = GetImpl(0);
    HRESULT hr = S_OK;
    for (const VORIWflCMMSequenceFlow_var& flow : _flows) hr = flow->SetParent(self);
    return hr;
  });
}

HRESULT VORWflCMMChildFlowBase::FindChild(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item)
{
  return DUNGuarded([&]() -> HRESULT {
    item = nullptr;
    // The first child with the wanted id wins. Children that offer no id are passed over, and no
    // match is S_FALSE with a null item, not an error.
    for (const VORIWflCMMFlowItem_var& child : _children)
    {
      VORIWflCMMObject_var object = child;
      DUNUnicodeString childId;
      if (object && object->GetId(childId) >= 0 && childId == id)
      {
        item = child;
        return S_OK;
      }
    }
    return S_FALSE;
  });
}

HRESULT VORWflCMMChildFlowBase::GetChildCount(int&) { return E_NOTIMPL; }

HRESULT VORWflCMMChildFlowBase::GetSequenceFlowCount(int&) { return E_NOTIMPL; }
