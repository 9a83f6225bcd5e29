/*
 * Holds the children and sequence flows of a workflow in the physical domain and moves both
 * between memory and XML. Changes to the two lists run through VORWflCMMEdit: a check may settle
 * the call early, then a second step changes the list, its index and the parent links, and fills
 * the before and after states for the event. Reading goes through the same edits, children first
 * and flows next, and notes in Undo what it changed so that a failure can be rolled back. Writing
 * starts with the base class and then adds the first child's id, the flows and the children.
 */
#include "VORWflCMMWorkflowPhysical.h"

#include "VORWflCMMContainerWriter.h"

#include <string>
#include <unordered_set>

#include "DUNGuard.h"
#include "DUNIdentitySet.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

// Besides the interfaces the logical workflow registers, this class also offers
// VORIWflCMMEditFlowItemContainer.
VORWflCMMRegisterClass(VORWflCMMWorkflowPhysical, 1, VORWflCMMWorkflow::MetaObject(), TIE(VORIWflCMMEditObject),
                       TIE(VORIWflCMMParser), TIE(VORIWflCMMEditFlowItemContainer), BOA(VORIWflCMMEditWorkflow),
                       CREATE)

namespace
{
using Event = VORWflCMMFlowItemContainerChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// Gives an empty string when the object has no VORIWflCMMObject interface, and does not pass on a
// failing GetId. Code that must have the id asks the object itself, as Write does.
DUNUnicodeString IdOf(DUNBaseUnknown* object)
{
  DUNUnicodeString id;
  VORIWflCMMObject_var identity = object;
  if (identity) identity->GetId(id);
  return id;
}

// Compares implementations rather than pointers, since one object can be reached through several
// interface pointers. A null parent is no match; self must not be null.
bool ParentIs(DUNBaseUnknown* parent, DUNBaseUnknown* self)
{
  return parent && parent->GetImpl(0) == self->GetImpl(0);
}
}  // namespace

// What a read changed, so that a failure can take it back.
struct VORWflCMMWorkflowPhysical::Undo
{
  // Flow items registered when the read began. With 5 before and 3 created by the read, the
  // rollback goes back to 5.
  int registeredBefore = 0;
  // Set only after SetChildren has succeeded; childrenBefore and firstChildBefore are used only
  // when this is true.
  bool childrenReplaced = false;
  DUNListValVORIWflCMMFlowItem childrenBefore;
  VORIWflCMMFlowItem_var firstChildBefore;
  // Kept in the order of adding, so the rollback can walk it backwards.
  std::vector<VORIWflCMMSequenceFlow_var> flowsAdded;
};

VORWflCMMWorkflowPhysical::VORWflCMMWorkflowPhysical() : VORWflCMMWorkflow(VORIWflCMMWorkflow::DomainPhysical) {}

// Walks from this workflow up through its parents, asking flow items and workflows each by their
// own getter. The child checks use it to refuse an item that would end up inside itself: if this
// workflow sits in step S of workflow P, then the workflow itself, S and P are all refused.
bool VORWflCMMWorkflowPhysical::IsSelfOrAbove(DUNBaseUnknown* object)
{
  const DUNBaseUnknown* target = object->GetImpl(0);
  DUNIdentitySet seen;
  DUNBaseUnknown_var node(static_cast<DUNBaseUnknown*>(this));
  // The set ends the walk should the parent links already form a ring. An object that is neither
  // flow item nor workflow leaves next null, which ends it too.
  while (node && seen.Insert(node->GetImpl(0)))
  {
    if (node->GetImpl(0) == target) return true;
    DUNBaseUnknown_var next;
    if (VORIWflCMMFlowItem_var item = node)
      item->GetParent(next);
    else if (VORIWflCMMWorkflow_var workflow = node)
      workflow->GetParentOfWorkflow(next);
    node = next;
  }
  return false;
}

// ---- children ------------------------------------------------------------------------------

HRESULT VORWflCMMWorkflowPhysical::GetFirstChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMOperation("VORWflCMMWorkflowPhysical::GetFirstChild", [&]() -> HRESULT {
    item = _firstChild.Get();
    return S_OK;
  });
}

// The caller picks the item: ReadChildren takes it from the own children by id, and RemoveChild
// passes null to clear it.
HRESULT VORWflCMMWorkflowPhysical::SetFirstChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<Event>("VORWflCMMWorkflowPhysical::SetFirstChild", this, Event::KindFirstChild,
                              VORWflCMMLock::Check, [&](States& s) -> HRESULT {
                                s.Record(&State::firstChild, _firstChild.Get(), item);
                                _firstChild.Set(item.get());
                                s.SetMember(item.get());
                                return S_OK;
                              });
}

// Appends to the caller's list, so entries already in it stay.
HRESULT VORWflCMMWorkflowPhysical::GetChildren(DUNListValVORIWflCMMFlowItem& children)
{
  return VORWflCMMOperation("VORWflCMMWorkflowPhysical::GetChildren", [&]() -> HRESULT {
    children.Append(_children);
    return S_OK;
  });
}

// Shared by SetChildren and the rollback in Read, which passes false so that a lock cannot keep
// the old list from coming back.
HRESULT VORWflCMMWorkflowPhysical::ReplaceChildren(const DUNListValVORIWflCMMFlowItem& children, bool checkLock)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMWorkflowPhysical::SetChildren", this, Event::KindChildren,
      checkLock ? VORWflCMMLock::Check : VORWflCMMLock::Skip,
      [&]() -> std::optional<HRESULT> {
        // The whole list is tested before anything changes: a null entry, an object listed twice
        // or an ancestor refuses all of it. Two different interface pointers to one item count as
        // a repeat, because implementations are compared.
        std::unordered_set<const DUNBaseUnknown*> seen;
        for (const VORIWflCMMFlowItem_var& child : children)
          if (!child || !seen.insert(child->GetImpl(0)).second || IsSelfOrAbove(child)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        // Before and After can be null; the list is copied for the event only when there is a
        // state to take it.
        if (s.Before()) s.Before()->children = _children;
        _children = children;
        _index.ChildrenReplaced(_children);
        DUNBaseUnknown_var self(static_cast<DUNBaseUnknown*>(this));
        for (const VORIWflCMMFlowItem_var& child : _children) child->SetParent(self);
        if (s.After()) s.After()->children = _children;
        return S_OK;
      });
}

HRESULT VORWflCMMWorkflowPhysical::SetChildren(const DUNListValVORIWflCMMFlowItem& children)
{
  return ReplaceChildren(children, true);
}

HRESULT VORWflCMMWorkflowPhysical::AddChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMWorkflowPhysical::AddChild", this, Event::KindChildAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!item) return E_INVALIDARG;
        // Adding a held item again succeeds and leaves the list with its single entry.
        if (HoldsChild(item)) return S_OK;
        if (IsSelfOrAbove(item)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        DUNBaseUnknown_var self(static_cast<DUNBaseUnknown*>(this));
        // The parent is set first because this step can fail: on a refusal the list and the index
        // are still untouched.
        const HRESULT hr = item->SetParent(self);
        if (FAILED(hr)) return hr;
        if (s.Before()) s.Before()->children = _children;
        _children.Append(item);
        _index.ChildAdded(item);
        if (s.After()) s.After()->children = _children;
        s.SetMember(item.get());
        return S_OK;
      });
}

HRESULT VORWflCMMWorkflowPhysical::RemoveChild(VORIWflCMMFlowItem_var& item)
{
  VORIWflCMMFlowItem_var keep = item;  // alive until the event is out
  return VORWflCMMEdit<Event>(
      "VORWflCMMWorkflowPhysical::RemoveChild", this, Event::KindChildRemoved, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!keep) return E_INVALIDARG;
        // Removing an item that is not held is no error, but S_FALSE lets the caller tell it from
        // a real removal.
        if (!HoldsChild(keep)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        // An item that is no longer a child must not stay the first child. It is cleared before
        // the list changes, so if SetFirstChild is refused the item is still a child. That call is
        // an edit of its own, with its own lock check and event kind.
        VORIWflCMMFlowItem_var first = _firstChild.Get();
        if (first && first->GetImpl(0) == keep->GetImpl(0))
        {
          VORIWflCMMFlowItem_var none;
          const HRESULT hr = SetFirstChild(none);
          if (FAILED(hr)) return hr;
        }
        if (s.Before()) s.Before()->children = _children;
        _children.RemoveValue(keep);
        _index.ChildRemoved(keep);
        DUNBaseUnknown_var parent;
        keep->GetParent(parent);
        // Only a link back to this workflow is cut; an item that has been given another parent
        // meanwhile keeps it.
        if (ParentIs(parent, this))
        {
          DUNBaseUnknown_var none;
          keep->SetParent(none);
        }
        if (s.After()) s.After()->children = _children;
        s.SetMember(keep.get());
        return S_OK;
      });
}

HRESULT VORWflCMMWorkflowPhysical::GetChildCount(int& count)
{
  return VORWflCMMOperation("VORWflCMMWorkflowPhysical::GetChildCount", [&]() -> HRESULT {
    count = _children.Size();
    return S_OK;
  });
}

// ---- sequence flows --------------------------------------------------------------------------

HRESULT VORWflCMMWorkflowPhysical::GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows)
{
  return VORWflCMMOperation("VORWflCMMWorkflowPhysical::GetSequenceFlows", [&]() -> HRESULT {
    flows.Append(_flows);
    return S_OK;
  });
}

// Replaces the list as a whole. One null or repeated flow refuses it before anything changes,
// while an empty list passes the check and leaves the workflow without flows.
HRESULT VORWflCMMWorkflowPhysical::SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMWorkflowPhysical::SetSequenceFlows", this, Event::KindSequenceFlows, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        std::unordered_set<const DUNBaseUnknown*> seen;
        for (const VORIWflCMMSequenceFlow_var& flow : flows)
          if (!flow || !seen.insert(flow->GetImpl(0)).second) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        if (s.Before()) s.Before()->sequenceFlows = _flows;
        _flows = flows;
        DUNBaseUnknown_var self(static_cast<DUNBaseUnknown*>(this));
        for (const VORIWflCMMSequenceFlow_var& flow : _flows) flow->SetParent(self);
        _index.FlowsReplaced(_flows);
        if (s.After()) s.After()->sequenceFlows = _flows;
        return S_OK;
      });
}

HRESULT VORWflCMMWorkflowPhysical::AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMWorkflowPhysical::AddSequenceFlow", this, Event::KindSequenceFlowAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!flow) return E_INVALIDARG;
        if (HoldsFlow(flow)) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        DUNBaseUnknown_var self(static_cast<DUNBaseUnknown*>(this));
        // As in AddChild, a refused parent ends the edit before the list or the index has changed.
        const HRESULT hr = flow->SetParent(self);
        if (FAILED(hr)) return hr;
        if (s.Before()) s.Before()->sequenceFlows = _flows;
        _flows.Append(flow);
        _index.FlowAdded(flow);
        if (s.After()) s.After()->sequenceFlows = _flows;
        s.SetMember(flow.get());
        return S_OK;
      });
}

// Serves RemoveSequenceFlow with the lock check and the reader without it, so that a lock cannot
// stop a half-read flow from being taken out again. Both run as the same edit with the same event
// kind.
HRESULT VORWflCMMWorkflowPhysical::DropFlow(const VORIWflCMMSequenceFlow_var& flow, bool checkLock)
{
  VORIWflCMMSequenceFlow_var keep = flow;  // alive until the event is out
  return VORWflCMMEdit<Event>(
      "VORWflCMMWorkflowPhysical::RemoveSequenceFlow", this, Event::KindSequenceFlowRemoved,
      checkLock ? VORWflCMMLock::Check : VORWflCMMLock::Skip,
      [&]() -> std::optional<HRESULT> {
        if (!keep) return E_INVALIDARG;
        if (!HoldsFlow(keep)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        if (s.Before()) s.Before()->sequenceFlows = _flows;
        _flows.RemoveValue(keep);
        _index.FlowRemoved(keep);
        DUNBaseUnknown_var parent;
        keep->GetParent(parent);
        if (ParentIs(parent, this))
        {
          DUNBaseUnknown_var none;
          keep->SetParent(none);
        }
        if (s.After()) s.After()->sequenceFlows = _flows;
        s.SetMember(keep.get());
        return S_OK;
      });
}

HRESULT VORWflCMMWorkflowPhysical::RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow) { return DropFlow(flow, true); }

HRESULT VORWflCMMWorkflowPhysical::GetSequenceFlowCount(int& count)
{
  return VORWflCMMOperation("VORWflCMMWorkflowPhysical::GetSequenceFlowCount", [&]() -> HRESULT {
    count = _flows.Size();
    return S_OK;
  });
}

// ---- data flows: none in a workflow ------------------------------------------------------------

HRESULT VORWflCMMWorkflowPhysical::GetDataFlows(DUNListValVORIWflCMMDataFlow&) { return S_OK; }
// Edits are refused, while the getters succeed with nothing to show: GetDataFlows leaves the
// caller's list as it is and the count is 0.
HRESULT VORWflCMMWorkflowPhysical::SetDataFlows(const DUNListValVORIWflCMMDataFlow&) { return E_NOTIMPL; }
HRESULT VORWflCMMWorkflowPhysical::AddDataFlow(VORIWflCMMDataFlow_var&) { return E_NOTIMPL; }
HRESULT VORWflCMMWorkflowPhysical::RemoveDataFlow(VORIWflCMMDataFlow_var&) { return E_NOTIMPL; }
HRESULT VORWflCMMWorkflowPhysical::GetDataFlowCount(int& count)
{
  count = 0;
  return S_OK;
}

// ---- reading ---------------------------------------------------------------------------------

HRESULT VORWflCMMWorkflowPhysical::CreateChild(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                               VORIWflCMMFlowItem_var& item)
{
  DUNUnicodeString type;
  element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_XSITYPE, type);
  DUNBaseUnknown_var made;
  HRESULT hr = E_FAIL;
  // The elements all share the name FlowItem, so xsi:type alone picks the factory call. It is
  // compared as whole text, prefix included: "wfcmm:gatewayType" makes a gateway, while a bare
  // "gatewayType" ends in the unknown branch.
  if (type == VORWflCMMXMLDefs::ATTRVAL_GATEWAYTYPE)
    hr = factory->CreateGateway(made);
  else if (type == VORWflCMMXMLDefs::ATTRVAL_FUNCTIONSTEPTYPE)
    hr = factory->CreateFunctionStep(made);
  else if (type == VORWflCMMXMLDefs::ATTRVAL_PROCESSSTEPTYPE)
    hr = factory->CreateProcessStep(made);
  else if (type == VORWflCMMXMLDefs::ATTRVAL_RUNSUBFLOWSTEPTYPE)
    hr = factory->CreateRunSubFlowStep(made);
  else if (type == VORWflCMMXMLDefs::ATTRVAL_ACTIVITYTYPE)
    hr = factory->CreateActivity(made);
  else
  {
    VORWflCMMReadReport::Add(element, E_FAIL, type.IsEmpty() ? "flow item without xsi:type" : "unknown xsi:type");
    return E_FAIL;
  }
  if (FAILED(hr))
  {
    VORWflCMMReadReport::Add(element, hr, "flow item could not be created");
    return hr;
  }
  // The assignment asks the new object for the flow item interface and leaves item null when it
  // has none.
  item = made;
  if (!item)
  {
    VORWflCMMReadReport::Add(element, E_NOINTERFACE, "created object is no flow item");
    return E_NOINTERFACE;
  }
  return S_OK;
}

// Works in two ways. A workflow without children gets a new item for each FlowItem element; one
// that has children reads the elements into them by position, so the counts must agree. With 3
// children held and 2 elements, it stops with E_UNEXPECTED before touching an item.
HRESULT VORWflCMMWorkflowPhysical::ReadChildren(VORIWflCMMFactory* factory, DUNIDOMElement* element, Undo& undo)
{
  DUNIDOMNode_var childrenNode =
      VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), VORWflCMMXMLDefs::ELEMNAME_CHILDREN);
  // Children is optional; without it the method ends here and firstChildID is not looked at.
  if (!childrenNode) return S_OK;
  DUNIDOMElement_var childrenElement = childrenNode;
  if (!childrenElement) return E_FAIL;

  DUNListValDUNBaseUnknown_var nodes;
  HRESULT hr = VORWflCMMXMLUtils::GetChildNodesByTagName(childrenNode, VORWflCMMXMLDefs::ELEMNAME_FLOWITEM, nodes);
  if (FAILED(hr)) return hr;
  if (nodes.IsEmpty())
  {
    VORWflCMMReadReport::Add(childrenElement, E_INVALIDARG, "Children without FlowItem");
    return E_INVALIDARG;
  }
  DUNListValVORIWflCMMFlowItem children = _children;
  const int n = nodes.Size();
  const int m = children.Size();
  // Serves only to report repeated ids; a repeat is noted with S_FALSE and does not stop the read.
  std::unordered_set<std::string> ids;
  if (m != 0 && n != m)
  {
    VORWflCMMReadReport::Add(childrenElement, E_UNEXPECTED, "FlowItem count differs from the children held");
    return E_UNEXPECTED;
  }
  // These lists count from 1, unlike the DOM node list in ReadFlows, which counts from 0.
  for (int i = 1; i <= n; ++i)
  {
    DUNIDOMElement_var itemElement = nodes[i];
    if (!itemElement) continue;
    VORIWflCMMFlowItem_var item;
    // There is at least one element by now, so equal counts mean that children were already held.
    if (n == m)
    {
      item = children[i];
    }
    else
    {
      hr = CreateChild(factory, itemElement, item);
      if (FAILED(hr)) return hr;
      // Registration comes before the item is read and before it becomes a child. If a later
      // element fails, _children is still the old list and the registrations are what has to be
      // taken back.
      hr = AddFlowItem(item);
      if (FAILED(hr))
      {
        VORWflCMMReadReport::Add(itemElement, hr, "flow item could not be registered");
        return hr;
      }
    }
    VORIWflCMMParser_var parser = item;
    if (!parser)
    {
      VORWflCMMReadReport::Add(itemElement, E_NOINTERFACE, "could not be read");
      return E_NOINTERFACE;
    }
    // The item's own reader may report the cause in more detail; the general entry is added only
    // if nothing was reported since this mark.
    const size_t mark = VORWflCMMReadReport::Mark();
    hr = parser->Read(factory, itemElement);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, itemElement, hr);
      return hr;
    }
    if (m == 0) children.Append(item);
    if (!ids.insert(IdOf(item).str()).second)
      VORWflCMMReadReport::Add(itemElement, S_FALSE, "duplicate id in its container; the first is used");
  }
  if (!children.IsEmpty())
  {
    undo.childrenBefore = _children;
    undo.firstChildBefore = _firstChild.Get();
    // Also done when the held items were read again: the list is the same, but the index is
    // rebuilt from it after the items have been read.
    hr = SetChildren(children);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::Add(childrenElement, hr, "children could not be set");
      return hr;
    }
    undo.childrenReplaced = true;
  }

  DUNUnicodeString firstId;
  element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_FIRSTCHILDID, firstId);
  if (!firstId.IsEmpty())
  {
    // Only an own child starts the flow: another container's would let the walk loop.
    VORIWflCMMFlowItem_var first;
    if (_index.FindChild(_children, firstId, first) == S_OK)
      (void)SetFirstChild(first);
    else
      VORWflCMMReadReport::Add(element, S_FALSE, "firstChildID names no child; left unset");
  }
  return S_OK;
}

// Unlike a bad flow item, a bad flow costs only itself: it is reported and dropped, and the others
// are still read. With 3 flows of which the second is unreadable, the first and third stay and the
// result is S_FALSE.
HRESULT VORWflCMMWorkflowPhysical::ReadFlows(VORIWflCMMFactory* factory, DUNIDOMElement* element, Undo& undo)
{
  DUNIDOMNode_var flowsNode =
      VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOWS);
  if (!flowsNode) return S_OK;
  DUNIDOMElement_var flowsElement = flowsNode;
  if (!flowsElement) return E_FAIL;
  DUNIDOMNodeList_var nodes;
  HRESULT hr = flowsElement->GetElementsByTagName(VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOW, nodes);
  if (FAILED(hr)) return hr;
  if (!nodes) return E_FAIL;
  int length = 0;
  nodes->GetLength(length);

  bool dropped = false;
  for (int k = 0; k < length; ++k)
  {
    DUNIDOMNode_var node;
    nodes->Item(k, node);
    DUNIDOMElement_var flowElement = node;
    if (!flowElement) continue;
    const size_t mark = VORWflCMMReadReport::Mark();
    DUNBaseUnknown_var made;
    hr = factory->CreateSequenceFlow(made);
    VORIWflCMMSequenceFlow_var flow = made;
    if (SUCCEEDED(hr) && !flow) hr = E_NOINTERFACE;
    // The flow is attached before it is read, so its parser runs with the parent already set. A
    // failing read therefore has to take it out again with DropFlow.
    if (SUCCEEDED(hr)) hr = AddSequenceFlow(flow);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::Add(flowElement, hr, "sequence flow could not be added");
      dropped = true;
      continue;
    }
    undo.flowsAdded.push_back(flow);
    VORIWflCMMParser_var parser = flow;
    hr = parser ? parser->Read(factory, flowElement) : E_FAIL;
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, flowElement, hr);
      (void)DropFlow(flow, false);
      // The flow just dropped is the last entry, so popping it keeps the rollback from handling it
      // a second time.
      undo.flowsAdded.pop_back();
      dropped = true;
    }
  }
  return dropped ? S_FALSE : S_OK;
}

HRESULT VORWflCMMWorkflowPhysical::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMWorkflowPhysical::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // Lives until the read returns, children included, so workflows read further down count on top
    // of this one.
    VORWflCMMNestingLevel level;
    if (!level.Entered())
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "nested deeper than 256 levels");
      return E_FAIL;
    }
    Undo undo;
    undo.registeredBefore = FlowItemCount();
    // Children come before flows so that the items are in place when the flows are read.
    HRESULT hr = ReadChildren(factory, element, undo);
    HRESULT flows = S_OK;
    // The result is kept apart because the base class read overwrites hr, and the S_FALSE for
    // dropped flows would be lost.
    if (SUCCEEDED(hr)) hr = flows = ReadFlows(factory, element, undo);
    if (SUCCEEDED(hr)) hr = VORWflCMMWorkflow::Read(factory, element);
    if (SUCCEEDED(hr)) return flows == S_FALSE ? S_FALSE : hr;

    // Nothing half attached: take back what this read added, newest first.
    DUNGuarded([&]() -> HRESULT {
      // The results are ignored so that one failing step does not stop the next; hr still holds
      // the original failure, and that is what the caller gets.
      for (auto it = undo.flowsAdded.rbegin(); it != undo.flowsAdded.rend(); ++it) (void)DropFlow(*it, false);
      if (undo.childrenReplaced)
      {
        // The copy keeps the new items alive once the old list is back, and tells which parent
        // links to look at.
        DUNListValVORIWflCMMFlowItem added = _children;
        (void)ReplaceChildren(undo.childrenBefore, false);
        for (const VORIWflCMMFlowItem_var& child : added)
        {
          DUNBaseUnknown_var parent;
          child->GetParent(parent);
          // Tested after the old list is back, so an item that was a child before the read stays
          // attached. The others need this step because ReplaceChildren sets parents only for the
          // list it is given.
          if (!HoldsChild(child) && ParentIs(parent, this))
          {
            DUNBaseUnknown_var none;
            child->SetParent(none);
          }
        }
        VORIWflCMMFlowItem_var first = _firstChild.Get();
        // Set directly instead of through SetFirstChild, so neither a lock check nor an event is
        // involved.
        if (first != undo.firstChildBefore) _firstChild.Set(undo.firstChildBefore.get());
      }
      // Needed even when the children were never replaced: if the third new item fails to read,
      // three items are registered although _children is unchanged.
      UnregisterSince(undo.registeredBefore);
      return S_OK;
    });
    return hr;
  });
}

// ---- writing ---------------------------------------------------------------------------------

HRESULT VORWflCMMWorkflowPhysical::WriteFlows(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  // A flow that offers no parser is left out instead of failing the write.
  return VORWflCMMWriteSequenceFlows(document, element, _flows, VORWflCMMFlowWithoutParser::Skip);
}

HRESULT VORWflCMMWorkflowPhysical::WriteChildren(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMWriteChildren(document, element, _children);
}

HRESULT VORWflCMMWorkflowPhysical::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMWorkflowPhysical::Write", [&]() -> HRESULT {
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    // The base class goes first; the attribute, flows and children below are added to the element
    // it leaves in the reference.
    HRESULT hr = VORWflCMMWorkflow::Write(document, element);
    if (FAILED(hr)) return hr;
    // Traced under the getter's name although the field is read directly.
    VORWflCMMTraceCall("VORWflCMMWorkflowPhysical::GetFirstChild");
    if (VORIWflCMMFlowItem_var first = _firstChild.Get())
    {
      VORIWflCMMObject_var identity = first;
      // A first child that cannot give its id fails the write, since the start of the flow would
      // otherwise be missing from the document. Having no first child is fine and just leaves the
      // attribute out.
      if (!identity) return E_FAIL;
      DUNUnicodeString id;
      hr = identity->GetId(id);
      if (FAILED(hr)) return hr;
      element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_FIRSTCHILDID, id);
    }
    // Flows are written ahead of the children although Read takes the children first; both
    // containers are looked up by name, so their order does not matter.
    hr = WriteFlows(document, element);
    if (FAILED(hr)) return hr;
    return WriteChildren(document, element);
  });
}
