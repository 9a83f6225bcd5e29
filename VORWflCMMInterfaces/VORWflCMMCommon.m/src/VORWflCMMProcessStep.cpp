/*
 * Implements a process step, a flow item that contains child flow items and the sequence flows
 * between them. The lists _children and _flows hold the contents, and _index answers look-ups and
 * membership, so each change to a list is followed by the matching call on the index. Changes run
 * as edits: a check that can end the call early, then a body that updates list, index and parent
 * and records the states for the event. Read attaches the children first, resolves the first child
 * among them and then adds the flows; a bad child fails the read, while a bad flow is dropped.
 */
#include "VORWflCMMProcessStep.h"

#include "VORWflCMMContainerWriter.h"

#include "VORWflCMMWorkflow.h"

#include <string>
#include <unordered_set>

#include "DUNIdentitySet.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMProcessStep, 1, VORIWflCMMFlowItem::MetaObject(),
                       TIE(VORIWflCMMEditFlowItemContainer), TIE(VORIWflCMMEditFlowItem), TIE(VORIWflCMMEditObject),
                       TIE(VORIWflCMMEditStep), TIE(VORIWflCMMParser), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMFlowItemContainerChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// Exists for its initializer, which makes the declaration during static initialization. The value
// itself is not read.
[[maybe_unused]] const bool g_reports = [] {
  VORWflCMMFlowIndex::DeclareReportingClass(VORWflCMMProcessStep::MetaObject(), true);
  return true;
}();

// Handles to different interfaces of one object can differ as pointers, so objects are compared by
// their implementation. Null gives null.
DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

// The object above `object`: the container of a flow item, the parent of a workflow.
DUNBaseUnknown_var Above(DUNBaseUnknown* object)
{
  // Stays null for an object that is neither a flow item nor a workflow, which ends the walk in
  // IsContainerOrAncestor.
  DUNBaseUnknown_var above;
  if (VORIWflCMMFlowItem_var item = object)
    item->GetParent(above);
  else if (VORIWflCMMWorkflow_var workflow = object)
    workflow->GetParentOfWorkflow(above);
  return above;
}

// Whether `item` is `container` or stands above it.
bool IsContainerOrAncestor(DUNBaseUnknown* container, DUNBaseUnknown* item)
{
  // Walks upwards from the container. If step A holds step B, adding A to B visits B, then A, and
  // returns true; accepting it would make A its own descendant.
  const DUNBaseUnknown* target = Identity(item);
  DUNIdentitySet seen;
  DUNBaseUnknown_var at = container;
  // Insert fails on an object already visited, so the walk ends even if the parents form a ring.
  while (at && seen.Insert(Identity(at)))
  {
    if (Identity(at) == target) return true;
    at = Above(at);
  }
  return false;
}

// The checks of a bulk setter and of AddChild: no null, no entry twice, not
// the container nor one above it.
template <class List>
bool AcceptableEntries(DUNBaseUnknown* container, const List& list, bool items)
{
  DUNIdentitySet seen;
  for (const auto& entry : list)
  {
    // Compares identities, so the same object given through two handles counts as a duplicate.
    if (!entry || !seen.Insert(Identity(entry.get()))) return false;
    // Sequence flows are passed with items set to false and skip this walk, as they are not flow
    // items.
    if (items && IsContainerOrAncestor(container, entry.get())) return false;
  }
  return true;
}

// A new flow item of the element's type.
HRESULT CreateFlowItem(VORIWflCMMFactory* factory, const DUNUnicodeString& type, DUNBaseUnknown_var& object)
{
  using D = VORWflCMMXMLDefs;
  if (type == D::ATTRVAL_GATEWAYTYPE) return factory->CreateGateway(object);
  if (type == D::ATTRVAL_FUNCTIONSTEPTYPE) return factory->CreateFunctionStep(object);
  if (type == D::ATTRVAL_PROCESSSTEPTYPE) return factory->CreateProcessStep(object);
  if (type == D::ATTRVAL_RUNSUBFLOWSTEPTYPE) return factory->CreateRunSubFlowStep(object);
  if (type == D::ATTRVAL_ACTIVITYTYPE) return factory->CreateActivity(object);
  return E_FAIL;
}

// Has to list the same types as CreateFlowItem. ReadChildren asks here first, so that an unknown
// type is reported as such and not as a failed creation.
bool IsKnownType(const DUNUnicodeString& type)
{
  using D = VORWflCMMXMLDefs;
  return type == D::ATTRVAL_GATEWAYTYPE || type == D::ATTRVAL_FUNCTIONSTEPTYPE || type == D::ATTRVAL_PROCESSSTEPTYPE ||
         type == D::ATTRVAL_RUNSUBFLOWSTEPTYPE || type == D::ATTRVAL_ACTIVITYTYPE;
}


const DUNListValDUNUnicodeString& OwnNames()
{
  // Built on the first call and never deleted, so it stays usable while other static objects are
  // being destroyed.
  static const DUNListValDUNUnicodeString* const names = [] {
    auto* list = new DUNListValDUNUnicodeString();
    // Read and Write both pass this list to the shared attribute code, naming the attributes that
    // are dealt with separately. An attribute that this class starts to handle itself belongs here
    // too.
    list->Append(VORWflCMMXMLDefs::ATTRNAME_ID);
    list->Append(VORWflCMMXMLDefs::ATTRNAME_NAME);
    list->Append(VORWflCMMXMLDefs::ATTRNAME_DESCRIPTION);
    list->Append(VORWflCMMXMLDefs::ATTRNAME_XSITYPE);
    list->Append(VORWflCMMXMLDefs::ATTRNAME_FIRSTCHILDID);
    return list;
  }();
  return *names;
}

// The direct child of that tag; E_FAIL in `hr` when it is there but no element.
DUNIDOMElement_var ChildElement(DUNIDOMElement* element, const DUNUnicodeString& tag, HRESULT& hr)
{
  // Null with S_OK means that the child is absent, which the callers accept; null with E_FAIL
  // means that a node was found but is no element.
  hr = S_OK;
  DUNIDOMNode_var node = VORWflCMMXMLUtils::GetChildWithTagName(element, tag);
  DUNIDOMElement_var child = node;
  if (node && !child) hr = E_FAIL;
  return child;
}
}  // namespace

VORWflCMMProcessStep::VORWflCMMProcessStep() : VORWflCMMStepBase(2) {}

// ---- first child ----------------------------------------------------------------------

HRESULT VORWflCMMProcessStep::GetFirstChild(VORIWflCMMFlowItem_var& item)
{
  item = _firstChild.Get();
  return S_OK;
}

// A null item clears the first child. The item is not looked up among the children here; Read does
// that with FindChild before it calls.
HRESULT VORWflCMMProcessStep::SetFirstChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<Event>(nullptr, this, Event::KindFirstChild, VORWflCMMLock::Check, [&](States& s) -> HRESULT {
    // The guard spares building the handle to the old first child when nobody listens.
    if (s.Listening()) s.Record(&State::firstChild, VORIWflCMMFlowItem_var(_firstChild.Get()), item);
    s.SetMember(item.get());
    _firstChild.Set(item.get());
    return S_OK;
  });
}

// ---- children ---------------------------------------------------------------------------

HRESULT VORWflCMMProcessStep::GetChildren(DUNListValVORIWflCMMFlowItem& children)
{
  // Appends to the caller's list, so entries already in it stay. GetSequenceFlows does the same.
  children.Append(_children);
  return S_OK;
}

HRESULT VORWflCMMProcessStep::GetChildCount(int& count)
{
  count = _children.Size();
  return S_OK;
}

HRESULT VORWflCMMProcessStep::FindChild(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT { return _index.FindChild(_children, id, item); });
}

HRESULT VORWflCMMProcessStep::SetChildren(const DUNListValVORIWflCMMFlowItem& children)
{
  return VORWflCMMEdit<Event>(
      nullptr, this, Event::KindChildren, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // The whole list is checked before anything changes, so one bad entry rejects the call and
        // the current children stay.
        if (!AcceptableEntries(this, children, true)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        s.Record(&State::children, _children, children);
        _children = children;
        // The index is rebuilt before the parents are set, so look-ups already match the new list
        // if a child's SetParent leads back here.
        _index.ChildrenReplaced(_children);
        DUNBaseUnknown_var self = GetImpl(0);
        for (const VORIWflCMMFlowItem_var& child : _children) child->SetParent(self);
        return S_OK;
      });
}

HRESULT VORWflCMMProcessStep::AddChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<Event>(
      nullptr, this, Event::KindChildAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!item) return E_INVALIDARG;
        // Adding a child twice succeeds without a second entry and without a change. RemoveChild
        // answers S_FALSE for an item that is not held.
        if (_index.HoldsChild(item)) return S_OK;
        if (IsContainerOrAncestor(this, item)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        DUNBaseUnknown_var self = GetImpl(0);
        // Done before the list and index change, so a child that refuses its parent leaves both as
        // they were.
        const HRESULT hr = item->SetParent(self);
        if (FAILED(hr)) return hr;
        // The states carry full copies of the list, taken around the change and just when there
        // are listeners. With children a and b, adding c records a, b before and a, b, c after.
        if (s.Listening()) s.Before()->children = _children;
        _children.Append(item);
        _index.ChildAdded(item);
        if (s.Listening()) s.After()->children = _children;
        s.SetMember(item.get());
        return S_OK;
      });
}

HRESULT VORWflCMMProcessStep::RemoveChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<Event>(
      nullptr, this, Event::KindChildRemoved, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!item) return E_INVALIDARG;
        if (!_index.HoldsChild(item)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        // The first child must not go on naming an item that is about to leave the list.
        if (Identity(VORIWflCMMFlowItem_var(_firstChild.Get()).get()) == Identity(item))
        {
          // The first child goes first, with its own event.
          States first(s.Listening());
          // Uses states of its own, because s belongs to the removal event that follows.
          first.Record(&State::firstChild, item, VORIWflCMMFlowItem_var());
          _firstChild.Set(nullptr);
          const HRESULT fired = VORWflCMMFire<Event>(this, Event::KindFirstChild, first);
          // Returns before _children and the index are touched, so the item is still a child after
          // a failed event.
          if (FAILED(fired)) return fired;
        }
        if (s.Listening()) s.Before()->children = _children;
        _children.RemoveValue(item);
        _index.ChildRemoved(item);
        if (s.Listening()) s.After()->children = _children;
        DUNBaseUnknown_var parent;
        item->GetParent(parent);
        // The parent is cleared just when it is still this step. An item that has meanwhile been
        // given another container must keep that one.
        if (Identity(parent) == GetImpl(0))
        {
          DUNBaseUnknown_var none;
          item->SetParent(none);
        }
        s.SetMember(item.get());
        return S_OK;
      });
}

// ---- sequence flows ---------------------------------------------------------------------

HRESULT VORWflCMMProcessStep::GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows)
{
  flows.Append(_flows);
  return S_OK;
}

HRESULT VORWflCMMProcessStep::GetSequenceFlowCount(int& count)
{
  count = _flows.Size();
  return S_OK;
}

HRESULT VORWflCMMProcessStep::SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows)
{
  return VORWflCMMEdit<Event>(
      nullptr, this, Event::KindSequenceFlows, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // With false as the last argument, the check covers null and duplicate entries.
        if (!AcceptableEntries(this, flows, false)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        s.Record(&State::sequenceFlows, _flows, flows);
        _flows = flows;
        DUNBaseUnknown_var self = GetImpl(0);
        for (const VORIWflCMMSequenceFlow_var& flow : _flows) flow->SetParent(self);
        _index.FlowsReplaced(_flows);
        return S_OK;
      });
}

HRESULT VORWflCMMProcessStep::AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  return VORWflCMMEdit<Event>(
      nullptr, this, Event::KindSequenceFlowAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!flow) return E_INVALIDARG;
        // As with children, a flow already held is a success that changes nothing.
        if (_index.HoldsFlow(flow)) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        DUNBaseUnknown_var self = GetImpl(0);
        // The flow has to accept its parent before the list and index are changed.
        const HRESULT hr = flow->SetParent(self);
        if (FAILED(hr)) return hr;
        if (s.Listening()) s.Before()->sequenceFlows = _flows;
        _flows.Append(flow);
        _index.FlowAdded(flow);
        if (s.Listening()) s.After()->sequenceFlows = _flows;
        s.SetMember(flow.get());
        return S_OK;
      });
}

HRESULT VORWflCMMProcessStep::RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  return VORWflCMMEdit<Event>(
      nullptr, this, Event::KindSequenceFlowRemoved, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!flow) return E_INVALIDARG;
        if (!_index.HoldsFlow(flow)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        if (s.Listening()) s.Before()->sequenceFlows = _flows;
        _flows.RemoveValue(flow);
        _index.FlowRemoved(flow);
        if (s.Listening()) s.After()->sequenceFlows = _flows;
        DUNBaseUnknown_var parent;
        flow->GetParent(parent);
        // Same rule as in RemoveChild: a flow that now belongs to another container keeps its
        // parent.
        if (Identity(parent) == GetImpl(0))
        {
          DUNBaseUnknown_var none;
          flow->SetParent(none);
        }
        s.SetMember(flow.get());
        return S_OK;
      });
}

// Takes back a flow that ReadFlows has just added but could not read. The lock check is skipped so
// that it cannot stop this clean-up, and the parent is cleared without a comparison because
// AddSequenceFlow has just set it. A flow that is not held is ignored.
void VORWflCMMProcessStep::DropFlow(VORIWflCMMSequenceFlow_var& flow)
{
  if (!_index.HoldsFlow(flow)) return;
  VORWflCMMEdit<Event>(nullptr, this, Event::KindSequenceFlowRemoved, VORWflCMMLock::Skip, [&](States& s) -> HRESULT {
    if (s.Listening()) s.Before()->sequenceFlows = _flows;
    _flows.RemoveValue(flow);
    _index.FlowRemoved(flow);
    if (s.Listening()) s.After()->sequenceFlows = _flows;
    DUNBaseUnknown_var none;
    flow->SetParent(none);
    s.SetMember(flow.get());
    return S_OK;
  });
}

// ---- data flows: none in a process step ---------------------------------------------------

HRESULT VORWflCMMProcessStep::GetDataFlows(DUNListValVORIWflCMMDataFlow&) { return S_OK; }
// The calls that would change data flows are refused, while the getter and the count succeed with
// nothing. Code that walks the data flows of containers therefore needs no special case for
// process steps.
HRESULT VORWflCMMProcessStep::SetDataFlows(const DUNListValVORIWflCMMDataFlow&) { return E_NOTIMPL; }
HRESULT VORWflCMMProcessStep::AddDataFlow(VORIWflCMMDataFlow_var&) { return E_NOTIMPL; }
HRESULT VORWflCMMProcessStep::RemoveDataFlow(VORIWflCMMDataFlow_var&) { return E_NOTIMPL; }

HRESULT VORWflCMMProcessStep::GetDataFlowCount(int& count)
{
  count = 0;
  return S_OK;
}

// ---- writing --------------------------------------------------------------------------------

HRESULT VORWflCMMProcessStep::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    HRESULT hr = WriteIdentity(element, VORWflCMMXMLDefs::ATTRVAL_PROCESSSTEPTYPE);
    if (FAILED(hr)) return hr;
    // Without a first child the attribute is left out, and Read takes its absence as unset.
    if (VORIWflCMMFlowItem_var first = _firstChild.Get())
    {
      VORIWflCMMObject_var object = first;
      // The id is reached through the object interface; without it the reference could not be
      // written, so the whole write fails.
      if (!object) return E_NOINTERFACE;
      DUNUnicodeString id;
      hr = object->GetId(id);
      if (FAILED(hr)) return hr;
      element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_FIRSTCHILDID, id);
    }
    WriteAttributes(element, OwnNames());
    // Flows are written before the children, although Read takes the children first. Read finds
    // both by tag, so their order in the element does not matter to it.
    hr = WriteFlows(document, element);
    if (FAILED(hr)) return hr;
    hr = WriteStepConfig(document, element);
    if (FAILED(hr)) return hr;
    hr = WriteExecutionConfig(document, element);
    if (FAILED(hr)) return hr;
    return WriteChildren(document, element);
  });
}

HRESULT VORWflCMMProcessStep::WriteFlows(DUNIDOMDocument* document, DUNIDOMElement* element)
{
  return VORWflCMMWriteSequenceFlows(document, element, _flows, VORWflCMMFlowWithoutParser::Fail);
}

HRESULT VORWflCMMProcessStep::WriteChildren(DUNIDOMDocument* document, DUNIDOMElement* element)
{
  return VORWflCMMWriteChildren(document, element, _children);
}

// ---- reading --------------------------------------------------------------------------------

HRESULT VORWflCMMProcessStep::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    VORWflCMMNestingLevel level;
    if (!level.Entered())
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "nested deeper than the model allows");
      return E_FAIL;
    }
    HRESULT hr = ReadIdentity(element);
    if (FAILED(hr)) return hr;
    hr = ReadAttributes(element, OwnNames());
    if (FAILED(hr)) return hr;
    hr = ReadConfigs(factory, element, true);
    if (FAILED(hr)) return hr;

    // A missing children element is no error: the current children and first child then stay as
    // they are.
    DUNIDOMElement_var childrenElement = ChildElement(element, VORWflCMMXMLDefs::ELEMNAME_CHILDREN, hr);
    if (FAILED(hr)) return hr;
    if (childrenElement)
    {
      VORIWflCMMWorkflow_var workflow = WorkflowObject();
      // Taken before the children are read, because ReadChildren adds each new item to the
      // workflow before reading it. With 4 items registered and a failure in the third new child,
      // UnregisterSince is given 4, so the ones added after that can be taken out again.
      const int registered = VORWflCMMWorkflow::RegisteredCount(workflow);
      // Works on a copy, so _children stays unchanged until SetChildren accepts the result. An
      // empty copy makes ReadChildren create items; a filled one makes it read into the existing
      // ones.
      DUNListValVORIWflCMMFlowItem children = _children;
      hr = ReadChildren(factory, childrenElement, workflow, children);
      if (SUCCEEDED(hr) && !children.IsEmpty()) hr = SetChildren(children);
      if (FAILED(hr))
      {
        // Nothing half attached: what this read registered leaves again.
        VORWflCMMWorkflow::UnregisterSince(workflow, registered);
        return hr;
      }
      // Resolved after SetChildren, because FindChild searches the children that were just
      // attached.
      DUNUnicodeString firstId;
      element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_FIRSTCHILDID, firstId);
      if (!firstId.IsEmpty())
      {
        VORIWflCMMFlowItem_var first;
        // An id that matches no child is reported but does not fail the read.
        if (FindChild(firstId, first) == S_OK)
          SetFirstChild(first);
        else
          VORWflCMMReadReport::Add(element, S_FALSE, "firstChildID names no child of this step; left unset");
      }
    }

    DUNIDOMElement_var flowsElement = ChildElement(element, VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOWS, hr);
    if (FAILED(hr)) return hr;
    if (!flowsElement) return S_OK;
    // Gives S_FALSE when a flow was dropped. That is still a success, so an enclosing step that
    // reads this one as a child carries on.
    return ReadFlows(factory, flowsElement);
  });
}

HRESULT VORWflCMMProcessStep::ReadChildren(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                           VORIWflCMMWorkflow* workflow, DUNListValVORIWflCMMFlowItem& children)
{
  // New items have to be added to a workflow before they are read, so nothing can be read without
  // one.
  if (!workflow)
  {
    VORWflCMMReadReport::Add(element, E_FAIL, "the step belongs to no workflow");
    return E_FAIL;
  }
  DUNListValDUNBaseUnknown_var nodes;
  HRESULT hr = VORWflCMMXMLUtils::GetChildNodesByTagName(element, VORWflCMMXMLDefs::ELEMNAME_FLOWITEM, nodes);
  if (FAILED(hr)) return hr;
  // Existing children are matched to the elements by position, which makes sense with equal counts
  // alone: 3 children and 2 elements are refused before any of them is read.
  const int m = children.Size();
  if (m != 0 && nodes.Size() != m)
  {
    VORWflCMMReadReport::Add(element, E_UNEXPECTED, "the step holds another number of children");
    return E_UNEXPECTED;
  }
  const bool create = m == 0;
  std::unordered_set<std::string> ids;
  // These lists count from 1, unlike the DOM node list in ReadFlows, which counts from 0.
  for (int i = 1; i <= nodes.Size(); ++i)
  {
    DUNIDOMElement_var itemElement = nodes[i];
    if (!itemElement) continue;
    VORIWflCMMFlowItem_var item;
    if (create)
    {
      DUNUnicodeString type;
      itemElement->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_XSITYPE, type);
      if (!IsKnownType(type))
      {
        VORWflCMMReadReport::Add(itemElement, E_FAIL, "unknown or missing xsi:type");
        return E_FAIL;
      }
      DUNBaseUnknown_var object;
      hr = CreateFlowItem(factory, type, object);
      if (SUCCEEDED(hr) && !(item = object)) hr = E_NOINTERFACE;
      if (FAILED(hr))
      {
        VORWflCMMReadReport::Add(itemElement, hr, "the flow item could not be created");
        return hr;
      }
      // Has to come before the item is read: a nested process step needs its workflow for its own
      // children, and this step becomes the item's parent later, in SetChildren.
      workflow->AddFlowItem(item);
    }
    else
    {
      // An existing child keeps its place and is not added to the workflow again.
      item = children[i];
    }
    VORIWflCMMParser_var parser = item;
    if (!parser)
    {
      VORWflCMMReadReport::Add(itemElement, E_NOINTERFACE, "the flow item cannot be read");
      return E_NOINTERFACE;
    }
    // Remembers where the report stands, so that a general entry is added just when the item's own
    // Read has left none.
    const size_t mark = VORWflCMMReadReport::Mark();
    hr = parser->Read(factory, itemElement);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, itemElement, hr);
      return hr;
    }
    // Checked after the item was read, since the id comes from its element. If two items both
    // carry "S1", the second insert fails and is reported, but both remain children. Empty ids are
    // not compared.
    DUNUnicodeString id;
    if (VORIWflCMMObject_var object = item; object && object->GetId(id) >= 0 && !id.IsEmpty() &&
                                            !ids.insert(id.str()).second)
      VORWflCMMReadReport::Add(itemElement, S_FALSE, "duplicate id in this container; the first one is used");
    if (create) children.Append(item);
  }
  return S_OK;
}

HRESULT VORWflCMMProcessStep::ReadFlows(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  DUNIDOMNodeList_var nodes;
  // GetElementsByTagName finds descendants at every depth. It is called on the flows element and
  // not on the step's element, where it would also pick up the flows of nested steps.
  if (element->GetElementsByTagName(VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOW, nodes) < 0 || !nodes) return E_FAIL;
  int length = 0;
  nodes->GetLength(length);
  bool dropped = false;
  for (int i = 0; i < length; ++i)
  {
    DUNIDOMNode_var node;
    nodes->Item(i, node);
    DUNIDOMElement_var flowElement = node;
    if (!flowElement) continue;
    const size_t mark = VORWflCMMReadReport::Mark();
    DUNBaseUnknown_var object;
    HRESULT hr = factory->CreateSequenceFlow(object);
    VORIWflCMMSequenceFlow_var flow = object;
    if (SUCCEEDED(hr) && !flow) hr = E_NOINTERFACE;
    // Added before it is read, so the flow already has this step as its parent while its Read
    // runs. The price is that a failed read has to take it out again.
    if (SUCCEEDED(hr)) hr = AddSequenceFlow(flow);
    if (SUCCEEDED(hr))
    {
      VORIWflCMMParser_var parser = flow;
      // A flow without a parser is handled like one that fails to read: it is dropped and
      // reported.
      hr = parser ? parser->Read(factory, flowElement) : E_FAIL;
      if (FAILED(hr)) DropFlow(flow);
    }
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, flowElement, hr);
      dropped = true;
    }
  }
  // One bad flow does not stop the others. With three flows and the second unreadable, the first
  // and third are kept and the result is S_FALSE.
  return dropped ? S_FALSE : S_OK;
}
