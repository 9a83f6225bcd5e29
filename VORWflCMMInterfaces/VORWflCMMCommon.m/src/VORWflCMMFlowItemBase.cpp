/*
 * Supplies what the flow items built on this class share: links to parent and workflow, guarded
 * identity initialisation, neighbour queries, and the adding and removing of sequence flows. The
 * flows belong to the container that is the item's parent, so queries and edits start from the
 * parent link. A neighbour query asks the flow index of the container first and scans the
 * container's flows only when the index gives no answer. Parameter and data flow methods answer
 * E_NOTIMPL here, which leaves them to derived classes that have something to offer.
 */
#include "VORWflCMMFlowItemBase.h"

#include "DUNMetaClass.h"
#include "VORIWflCMMObject.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMOwnClass.h"

namespace
{
// Both sides of a comparison go through GetImpl(0), so that pointers to one object are compared in
// the same form. Null is passed through as null.
DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

// The flows of a container, as a copy.
HRESULT FlowsOf(VORIWflCMMFlowItemContainer* container, DUNListValVORIWflCMMSequenceFlow& flows)
{
  return container->GetSequenceFlows(flows);
}

// Appends, for each flow of `flows` whose `self` end is `self` and whose other
// end is set, the other end.
void Scan(const DUNListValVORIWflCMMSequenceFlow& flows, DUNBaseUnknown* self, bool outgoing,
          DUNListValVORIWflCMMFlowItem& items)
{
  for (const VORIWflCMMSequenceFlow_var& flow : flows)
  {
    if (!flow) continue;
    VORIWflCMMFlowItem_var from, to;
    // A flow that cannot deliver both ends is passed over and not reported, so one incomplete flow
    // does not hide the other neighbours.
    if (flow->GetFromFlowItem(from) < 0 || flow->GetToFlowItem(to) < 0) continue;
    if (!from || !to) continue;
    // For outgoing flows `self` must be the from end and the to end is collected; for incoming
    // flows it is the reverse. Two flows between the same items give two entries.
    if (Identity(outgoing ? from.get() : to.get()) != self) continue;
    items.Append(outgoing ? to : from);
  }
}

// The neighbours of `self` along the flows `container` holds.
HRESULT NeighboursIn(DUNBaseUnknown* containerObject, DUNBaseUnknown* self, bool outgoing,
                     DUNListValVORIWflCMMFlowItem& items)
{
  if (const VORWflCMMFlowIndex* index = VORWflCMMFlowIndex::Of(containerObject))
  {
    // The index may decline by answering false; the scan below then does the work.
    if (outgoing ? index->Outgoing(self, items) : index->Incoming(self, items)) return S_OK;
  }
  VORIWflCMMFlowItemContainer_var container = containerObject;
  // Not being a container is no error. Neighbours also passes the item itself as container, and a
  // plain item simply adds nothing here.
  if (!container) return S_OK;
  DUNListValVORIWflCMMSequenceFlow flows;
  const HRESULT hr = FlowsOf(container, flows);
  if (FAILED(hr)) return hr;
  Scan(flows, self, outgoing, items);
  return S_OK;
}
}  // namespace

HRESULT VORWflCMMFlowItemBase::GetParent(VORIWflCMMFlowItemContainer_var& parent) const
{
  DUNBaseUnknown_var object;
  const HRESULT hr = GetParent(object);
  // The assignment asks the object for the container interface. A parent without it leaves
  // `parent` null although `hr` reports success, so callers have to test the pointer as well.
  parent = object;
  return hr;
}

HRESULT VORWflCMMFlowItemBase::GetParent(DUNBaseUnknown_var& parent) const
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMFlowItemBase::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::SetParent", [&]() -> HRESULT {
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    _parent.Set(parent.get());
    // The caller receives the success code of the lock check itself, not a fixed S_OK.
    return allowed;
  });
}

HRESULT VORWflCMMFlowItemBase::GetWorkflow(VORIWflCMMWorkflow_var& workflow) const
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::GetWorkflow", [&]() -> HRESULT {
    workflow = _workflow.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMFlowItemBase::SetWorkflow(VORIWflCMMWorkflow_var& workflow)
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::SetWorkflow", [&]() -> HRESULT {
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    _workflow.Set(workflow.get());
    return allowed;
  });
}

HRESULT VORWflCMMFlowItemBase::Initialize(const DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::Initialize", [&]() -> HRESULT {
    if (id.IsEmpty()) return E_FAIL;
    // A class whose identity initialisation comes back here would recurse.
    if (_initializing) return E_NOTIMPL;
    VORIWflCMMObject_var object = static_cast<DUNBaseUnknown*>(this);
    if (!object) return E_FAIL;
    _initializing = true;
    const HRESULT hr = object->Initialize(id);
    // Cleared on failure too, so that a later call can try again.
    _initializing = false;
    return hr;
  });
}

// Defines one method that only answers E_NOTIMPL inside the usual operation wrapper. `cv` is const
// or left empty. Overloads share one operation name, since only the method name is turned into
// text.
#define VOR_FLOWITEM_NOT_IMPLEMENTED(name, params, cv)                                            \
  HRESULT VORWflCMMFlowItemBase::name params cv                                                  \
  {                                                                                             \
    return VORWflCMMOperation("VORWflCMMFlowItemBase::" #name, []() -> HRESULT { return E_NOTIMPL; }); \
  }

VOR_FLOWITEM_NOT_IMPLEMENTED(GetParameters, (DUNListValVORIWflCMMParameter&), const)
VOR_FLOWITEM_NOT_IMPLEMENTED(SetParameters, (const DUNListValVORIWflCMMParameter&), )
VOR_FLOWITEM_NOT_IMPLEMENTED(AddParameter, (VORIWflCMMParameter_var&), )
VOR_FLOWITEM_NOT_IMPLEMENTED(RemoveParameter, (VORIWflCMMParameter_var&), )
VOR_FLOWITEM_NOT_IMPLEMENTED(FindParameter, (const DUNUnicodeString&, VORIWflCMMParameter::Mode, VORIWflCMMParameter_var&),
                             const)
VOR_FLOWITEM_NOT_IMPLEMENTED(FindParameter, (const DUNUnicodeString&, VORIWflCMMParameter_var&), const)
VOR_FLOWITEM_NOT_IMPLEMENTED(FindParameterByName, (const DUNUnicodeString&, bool, VORIWflCMMParameter_var&), const)
VOR_FLOWITEM_NOT_IMPLEMENTED(ParameterIsRenamed, (const DUNUnicodeString&, const DUNUnicodeString&), const)
VOR_FLOWITEM_NOT_IMPLEMENTED(FindDataFlows, (const DUNUnicodeString&, DUNListValVORIWflCMMDataFlow&), const)
VOR_FLOWITEM_NOT_IMPLEMENTED(FindDataFlows, (DUNListValVORIWflCMMDataFlow&), const)
VOR_FLOWITEM_NOT_IMPLEMENTED(FindDataFlow, (const DUNUnicodeString&, const DUNUnicodeString&, VORIWflCMMDataFlow_var&),
                             const)

HRESULT VORWflCMMFlowItemBase::Neighbours(bool outgoing, DUNListValVORIWflCMMFlowItem& items) const
{
  // Both lookups below append to this list, so it is emptied once here and must not be emptied
  // between them.
  items = DUNListValVORIWflCMMFlowItem();
  DUNBaseUnknown* self = const_cast<VORWflCMMFlowItemBase*>(this)->GetImpl(0);
  DUNBaseUnknown_var container;
  GetParent(container);
  // An item without a parent is valid and merely has no neighbours outside itself.
  if (container)
  {
    const HRESULT hr = NeighboursIn(container, self, outgoing, items);
    if (FAILED(hr)) return hr;
  }
  // Inner flows leading back to a container item count as its incoming flows.
  if (!outgoing)
  {
    // The item stands for both container and end here. If container C holds a flow from its child
    // A to C, A is reported as a source of C.
    const HRESULT hr = NeighboursIn(self, self, false, items);
    if (FAILED(hr)) return hr;
  }
  // S_FALSE is a success code meaning no neighbours, so callers test with FAILED and not against
  // S_OK.
  return items.IsEmpty() ? S_FALSE : S_OK;
}

HRESULT VORWflCMMFlowItemBase::GetOutgoingSequenceFlows(DUNListValVORIWflCMMFlowItem& targets) const
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::GetOutgoingSequenceFlows",
                            [&]() -> HRESULT { return Neighbours(true, targets); });
}

HRESULT VORWflCMMFlowItemBase::GetIncomingSequenceFlows(DUNListValVORIWflCMMFlowItem& sources) const
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::GetIncomingSequenceFlows",
                            [&]() -> HRESULT { return Neighbours(false, sources); });
}

HRESULT VORWflCMMFlowItemBase::AddSequenceFlow(VORIWflCMMFlowItem_var& target)
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::AddSequenceFlow", [&]() -> HRESULT {
    if (!target) return E_INVALIDARG;
    VORIWflCMMFlowItemContainer_var container;
    GetParent(container);
    if (!container) return E_FAIL;
    VORIWflCMMFlowItem_var self = static_cast<VORIWflCMMFlowItem*>(this);
    DUNListValVORIWflCMMFlowItem targets;
    // S_FALSE from this call means that there are no targets yet, and the method goes on.
    const HRESULT hr = GetOutgoingSequenceFlows(targets);
    if (FAILED(hr)) return hr;
    // At most one flow is made for a pair of items by this method; an existing link is answered
    // with S_FALSE and nothing is created.
    if (targets.Locate(target)) return S_FALSE;
    void* raw = nullptr;
    const HRESULT made = DUNInstantiateComponent("VORWflCMMSequenceFlow", IID_VORIWflCMMSequenceFlow, &raw);
    if (FAILED(made)) return made;
    if (!raw) return E_OUTOFMEMORY;
    // From here on the smart pointer holds the new object, so no return below has to release it by
    // hand.
    VORIWflCMMSequenceFlow_var flow = VORIWflCMMSequenceFlow_var::Adopt(static_cast<VORIWflCMMSequenceFlow*>(raw));
    // Both ends and the mode are set before the container sees the flow, so it is complete when it
    // is added.
    flow->SetFromFlowItem(self);
    flow->SetToFlowItem(target);
    flow->SetExecutionMode(static_cast<VORIWflCMMSequenceFlow::ExecutionMode>(0));
    return container->AddSequenceFlow(flow);
  });
}

HRESULT VORWflCMMFlowItemBase::RemoveSequenceFlow(VORIWflCMMFlowItem_var& target)
{
  return VORWflCMMOperation("VORWflCMMFlowItemBase::RemoveSequenceFlow", [&]() -> HRESULT {
    VORIWflCMMFlowItemContainer_var container;
    GetParent(container);
    if (!container) return E_FAIL;
    DUNBaseUnknown* self = GetImpl(0);
    DUNListValVORIWflCMMSequenceFlow flows;
    const HRESULT hr = FlowsOf(container, flows);
    if (FAILED(hr)) return hr;
    // The list is a copy, so removing flows from the container does not disturb this loop.
    for (const VORIWflCMMSequenceFlow_var& flow : flows)
    {
      if (!flow) continue;
      VORIWflCMMFlowItem_var from, to;
      if (flow->GetFromFlowItem(from) < 0 || flow->GetToFlowItem(to) < 0) continue;
      // The loop does not stop at the first match: each flow from this item to `target` is
      // removed.
      if (Identity(from.get()) != self || !(to == target)) continue;
      // The loop variable is const; the local copy can be passed on and holds the flow while the
      // container lets go of it.
      VORIWflCMMSequenceFlow_var held = flow;
      container->RemoveSequenceFlow(held);
    }
    // Also the answer when no flow matched, so S_OK does not prove that something was removed.
    return S_OK;
  });
}

const DUNUnicodeString* VORWflCMMFlowItemBase::IdTextOf(DUNBaseUnknown* item)
{
  // The result is null for an object that is not recognised as one of this class, so callers must
  // test it before use.
  const VORWflCMMFlowItemBase* own = VORWflCMMOwnClass<VORWflCMMFlowItemBase>(Identity(item));
  return own ? own->IdText() : nullptr;
}

HRESULT VORWflCMMFlowItemBase::GetAutoMapping(bool& autoMapping)
{
  autoMapping = _autoMapping;
  return S_OK;
}

HRESULT VORWflCMMFlowItemBase::SetAutoMapping(const bool& autoMapping)
{
  _autoMapping = autoMapping;
  return S_OK;
}
