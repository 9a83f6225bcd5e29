/*
 * Base for workflows: it keeps their identity, flow items, main flow item and configuration, and
 * reads and writes them as XML. Public setters check the process lock first; edits of items, main
 * item and configuration also record old and new state for a change event. The ordered item list
 * is backed by a map from implementation to position and by an id index filled lazily during
 * searches, and both must follow every change of the list. Reading XML restores the main item by
 * id, so the flow items must have been added before.
 */
#include "VORWflCMMWorkflow.h"

#include <cstring>

#include "DUNGuard.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMEventPublisher.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMFlowItemBase.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMWorkflowChangeEvent.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

// Abstract: the record and the publisher both workflows find along their base.
VORWflCMMRegisterClass(VORWflCMMWorkflow, 1, VORIWflCMMEditWorkflow::MetaObject(), PUBLISHER)

namespace
{
using Event = VORWflCMMWorkflowChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// Gives an empty text for null and for an object without the VORIWflCMMObject interface, so
// callers need no check of their own.
DUNUnicodeString IdOf(DUNBaseUnknown* object)
{
  DUNUnicodeString id;
  VORIWflCMMObject_var identity = object;
  if (identity) identity->GetId(id);
  return id;
}

// A setter without event: the lock check's result is the answer.
template <class Change>
HRESULT LockedSet(const char* name, DUNBaseUnknown* self, Change&& change)
{
  return VORWflCMMOperation(name, [&]() -> HRESULT {
    // Asked before the change runs, so a refused setter leaves the member as it was.
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(self);
    if (FAILED(allowed)) return allowed;
    change();
    return allowed;
  });
}
}  // namespace

VORWflCMMWorkflow::VORWflCMMWorkflow(VORIWflCMMWorkflow::Domain domain) : _domain(domain) {}

// The mediator was given a plain pointer in Initialize; it is taken back before the object and its
// extensions go.
VORWflCMMWorkflow::~VORWflCMMWorkflow() { _mediator.SetEventPublisher(nullptr); }

// Tells by the framework name in the meta object whether an item class comes from this framework.
// A null implementation or a missing meta object counts as foreign.
bool VORWflCMMWorkflow::IsOwnClass(const DUNBaseUnknown* impl)
{
  const DUNMetaClass* meta = impl ? impl->GetMetaObject() : nullptr;
  return meta && std::strcmp(meta->GetFrameworkName(), "VORWflCMMInterfaces") == 0;
}

// ---- identity --------------------------------------------------------------------------

HRESULT VORWflCMMWorkflow::GetId(DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetId", [&]() -> HRESULT {
    id = _id;
    return S_OK;
  });
}

// Sets the id without lock check or event and connects the mediator to its publisher. Read calls
// it too, so it can run more than once on one object.
HRESULT VORWflCMMWorkflow::Initialize(const DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::Initialize", [&]() -> HRESULT {
    _id = id;
    // Queried without keeping it: the publisher is an extension of this very object.
    VORIWflCMMEventPublisher_var publisher(static_cast<DUNBaseUnknown*>(this));
    _mediator.SetEventPublisher(publisher.get());
    return S_OK;
  });
}

HRESULT VORWflCMMWorkflow::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetName", [&]() -> HRESULT {
    name = _name;
    return S_OK;
  });
}

HRESULT VORWflCMMWorkflow::SetName(const DUNUnicodeString& name)
{
  return LockedSet("VORWflCMMWorkflow::SetName", this, [&] { _name = name; });
}

HRESULT VORWflCMMWorkflow::GetDescription(DUNUnicodeString& description)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetDescription", [&]() -> HRESULT {
    description = _description;
    return S_OK;
  });
}

HRESULT VORWflCMMWorkflow::SetDescription(const DUNUnicodeString& description)
{
  return LockedSet("VORWflCMMWorkflow::SetDescription", this, [&] { _description = description; });
}

HRESULT VORWflCMMWorkflow::GetDomain(VORIWflCMMWorkflow::Domain& domain)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetDomain", [&]() -> HRESULT {
    domain = _domain;
    return S_OK;
  });
}

HRESULT VORWflCMMWorkflow::SetDomain(VORIWflCMMWorkflow::Domain domain)
{
  return LockedSet("VORWflCMMWorkflow::SetDomain", this, [&] { _domain = domain; });
}

HRESULT VORWflCMMWorkflow::IsWorkflowDirty(boolean& dirty)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::IsWorkflowDirty", [&]() -> HRESULT {
    dirty = _dirty;
    return S_OK;
  });
}

HRESULT VORWflCMMWorkflow::SetWorkflowDirty(boolean dirty)
{
  return LockedSet("VORWflCMMWorkflow::SetWorkflowDirty", this, [&] { _dirty = dirty; });
}

HRESULT VORWflCMMWorkflow::GetParentOfWorkflow(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetParentOfWorkflow", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMWorkflow::SetParentOfWorkflow(DUNBaseUnknown* parent)
{
  return LockedSet("VORWflCMMWorkflow::SetParentOfWorkflow", this, [&] { _parent.Set(parent); });
}

// ---- flow items ------------------------------------------------------------------------

HRESULT VORWflCMMWorkflow::GetFlowItems(DUNListValVORIWflCMMFlowItem& items)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetFlowItems", [&]() -> HRESULT {
    items = _items;
    return S_OK;
  });
}

// Registers an item at the end of the list. The first lambda settles the cases without a change:
// null is refused, and an item already registered gives S_OK, so the list holds no item twice.
HRESULT VORWflCMMWorkflow::AddFlowItem(VORIWflCMMFlowItem* item)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMWorkflow::AddFlowItem", this, Event::KindFlowItemAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!item) return E_INVALIDARG;
        if (_positions.count(item->GetImpl(0))) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        VORIWflCMMWorkflow_var self(static_cast<VORIWflCMMWorkflow*>(this));
        // Done before the list is touched: if the item refuses its workflow, list, map and counter
        // are still unchanged.
        const HRESULT hr = item->SetWorkflow(self);
        if (FAILED(hr)) return hr;
        VORIWflCMMFlowItem_var held(item);
        // The old list must be copied before the append. Before() and After() may be null, and
        // then no copy is made.
        if (s.Before()) s.Before()->flowItems = _items;
        _items.Append(held);
        const DUNBaseUnknown* impl = item->GetImpl(0);
        // Positions count from 1, so the size after the append is the new item's position: the
        // first item gets 1. The id index is not touched; RefreshIdIndex picks up the newcomer.
        _positions.emplace(impl, _items.Size());
        // A single foreign item makes FindFlowItem bypass the id index, so this counter must match
        // the list exactly; Forget takes the step back.
        if (!IsOwnClass(impl)) ++_foreignItems;
        if (s.After()) s.After()->flowItems = _items;
        s.SetMember(item);
        return S_OK;
      });
}

// Undoes the map entry and the foreign count made by AddFlowItem. Call it once per removed item:
// the counter goes down whether or not the map had an entry.
void VORWflCMMWorkflow::Forget(const DUNBaseUnknown* impl)
{
  _positions.erase(impl);
  if (!IsOwnClass(impl)) --_foreignItems;
}

// Restores the map after a removal. With A, B, C, D at 1 to 4, removing B leaves A, C, D, and
// numbering from 2 sets C to 2 and D to 3.
void VORWflCMMWorkflow::RenumberFrom(int position)
{
  for (int i = position; i <= _items.Size(); ++i) _positions[_items[i]->GetImpl(0)] = i;
}

// Takes out one item and fires the event. The position must be the item's present one, and the
// lock is not checked here: RemoveFlowItem does so beforehand, UnregisterSince does without.
HRESULT VORWflCMMWorkflow::RemoveItem(VORIWflCMMFlowItem* item, int position)
{
  VORIWflCMMFlowItem_var removed(item);  // alive until the event is out
  States s(VORWflCMMEvent::HasSubscribers());
  if (s.Before()) s.Before()->flowItems = _items;
  // The main item must not outlast its registration. Implementations are compared because two
  // interface pointers may belong to the same object.
  if (_mainFlowItem && _mainFlowItem->GetImpl(0) == item->GetImpl(0)) _mainFlowItem = nullptr;
  _items.RemovePosition(position);
  Forget(item->GetImpl(0));
  // Must follow RemovePosition, since it reads the list after the later items have moved up.
  RenumberFrom(position);
  // The index covers the first _indexedItems items and keeps plain pointers to them. With 3 of 5
  // items indexed, removing item 2 would leave a dangling pointer and a wrong count, so the index
  // is dropped; removing item 5 leaves it valid.
  if (position <= _indexedItems)
  {
    _idIndex.Clear();
    _indexedItems = 0;
  }
  // An empty handle cuts the item's link back to this workflow. The result is ignored, because the
  // item is already out of the list.
  VORIWflCMMWorkflow_var none;
  (void)item->SetWorkflow(none);
  if (s.After()) s.After()->flowItems = _items;
  s.SetMember(item);
  return VORWflCMMFire<Event>(this, Event::KindFlowItemRemoved, s);
}

HRESULT VORWflCMMWorkflow::RemoveFlowItem(VORIWflCMMFlowItem* item)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::RemoveFlowItem", [&]() -> HRESULT {
    if (!item) return E_INVALIDARG;
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    // The map gives the position without a scan; an item that is not registered here is answered
    // with E_FAIL and changes nothing.
    const auto found = _positions.find(item->GetImpl(0));
    if (found == _positions.end()) return E_FAIL;
    return RemoveItem(item, found->second);
  });
}

// Removes the items added since the list had count entries, last one first. With 5 items and count
// 3, items 5 and 4 go. Working from the end means no remaining item changes its position.
void VORWflCMMWorkflow::UnregisterSince(int count)
{
  DUNGuarded([&]() -> HRESULT {
    // The second condition ends the loop at an empty list even if count is negative. The result of
    // RemoveItem can be ignored, as it shortens the list before it fires and the loop still
    // advances.
    while (_items.Size() > count && _items.Size() > 0)
    {
      VORIWflCMMFlowItem_var item = _items[_items.Size()];
      RemoveItem(item, _items.Size());
    }
    return S_OK;
  });
}

// Gives the mark to pass to UnregisterSince later. A workflow of this class is asked directly; any
// other has its item list fetched, and null or a failed fetch counts as 0.
int VORWflCMMWorkflow::RegisteredCount(VORIWflCMMWorkflow* workflow)
{
  if (!workflow) return 0;
  if (auto* own = dynamic_cast<VORWflCMMWorkflow*>(workflow->GetImpl(0))) return own->FlowItemCount();
  DUNListValVORIWflCMMFlowItem items;
  return workflow->GetFlowItems(items) < 0 ? 0 : items.Size();
}

void VORWflCMMWorkflow::UnregisterSince(VORIWflCMMWorkflow* workflow, int count)
{
  if (!workflow) return;
  if (auto* own = dynamic_cast<VORWflCMMWorkflow*>(workflow->GetImpl(0)))
  {
    own->UnregisterSince(count);
    return;
  }
  DUNListValVORIWflCMMFlowItem items;
  if (workflow->GetFlowItems(items) < 0) return;
  // Other workflow classes are reached through the public RemoveFlowItem. The list was fetched
  // once, so counting down addresses the items as they stood at that moment.
  for (int i = items.Size(); i > count; --i) workflow->RemoveFlowItem(items[i]);
}

// Extends the id index by the items it does not cover yet. With 3 of 5 items indexed, only items 4
// and 5 are added; after a reset to 0 it is built from the start.
void VORWflCMMWorkflow::RefreshIdIndex()
{
  if (_indexedItems == 0) _idIndex.Reserve(static_cast<size_t>(_items.Size()));
  for (int i = _indexedItems + 1; i <= _items.Size(); ++i)
  {
    VORIWflCMMFlowItem* item = _items[i].get();
    // An item that lends its id text is indexed with a pointer to that text, so Find can compare
    // against the present id. For others only a snapshot is kept, which FindFlowItem has to
    // verify.
    if (const DUNUnicodeString* live = VORWflCMMFlowItemBase::IdTextOf(item))
      _idIndex.Add(*live, item, live);
    else
      _idIndex.Add(IdOf(item), item, nullptr);
  }
  _indexedItems = _items.Size();
}

// Looks an item up by id, by index first and then by scanning. A miss also returns S_OK and leaves
// the argument untouched, so callers must pass an empty handle and test it.
HRESULT VORWflCMMWorkflow::FindFlowItem(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::FindFlowItem", [&]() -> HRESULT {
    if (_foreignItems == 0)
    {
      RefreshIdIndex();
      // An item lending its id text was compared against it already.
      if (VORIWflCMMFlowItem* candidate = _idIndex.Find(id))
        if (VORWflCMMFlowItemBase::IdTextOf(candidate) || IdOf(candidate) == id)
        {
          item = candidate;
          return S_OK;
        }
    }
    // Not indexed, or an id changed unnoticed: the scan answers, and the
    // index is made afresh when next asked.
    for (const VORIWflCMMFlowItem_var& candidate : _items)
    {
      // An item without identity interface cannot match and is passed over. If several items share
      // the id, the scan returns the first in list order.
      VORIWflCMMObject_var identity = candidate;
      if (!identity) continue;
      DUNUnicodeString candidateId;
      identity->GetId(candidateId);
      if (candidateId == id)
      {
        item = candidate;
        // A hit here means the index gave no valid answer or was bypassed, so its content is not
        // relied on again.
        _idIndex.Clear();
        _indexedItems = 0;
        return S_OK;
      }
    }
    return S_OK;
  });
}

// Drops the index when an indexed item has changed its id. An item that is not registered, or lies
// beyond _indexedItems, is not in the index, so nothing needs rebuilding.
void VORWflCMMWorkflow::MarkIdChanged(const DUNBaseUnknown* impl)
{
  const auto found = _positions.find(impl);
  if (found == _positions.end() || found->second > _indexedItems) return;
  _idIndex.Clear();
  _indexedItems = 0;
}

// Entry point for an item whose id has changed: it finds the item's workflow and passes the news
// on. An item without workflow is ignored.
void VORWflCMMWorkflow::FlowItemIdChanged(VORIWflCMMFlowItem* item)
{
  if (!item) return;
  VORIWflCMMWorkflow_var workflow;
  if (FAILED(item->GetWorkflow(workflow)) || !workflow) return;
  DUNBaseUnknown* impl = workflow->GetImpl(0);
  // The kind is tested because the static_cast below checks nothing; workflows of other classes
  // keep no index of this sort.
  if (!impl || !impl->IsAKindOf("VORWflCMMWorkflow")) return;
  static_cast<VORWflCMMWorkflow*>(impl)->MarkIdChanged(item->GetImpl(0));
}

// ---- main flow item and configuration --------------------------------------------------

HRESULT VORWflCMMWorkflow::GetMainFlowItem(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetMainFlowItem", [&]() -> HRESULT {
    item = _mainFlowItem;
    return S_OK;
  });
}

// Null is accepted and clears the main item.
HRESULT VORWflCMMWorkflow::SetMainFlowItem(VORIWflCMMFlowItem* item)
{
  return VORWflCMMEdit<Event>("VORWflCMMWorkflow::SetMainFlowItem", this, Event::KindMainFlowItem,
                              VORWflCMMLock::Check, [&](States& s) -> HRESULT {
                                VORIWflCMMFlowItem_var next(item);
                                // Recorded before the assignment, while _mainFlowItem still holds
                                // the old value.
                                s.Record(&State::mainFlowItem, _mainFlowItem, next);
                                _mainFlowItem = next;
                                s.SetMember(item);
                                return S_OK;
                              });
}

HRESULT VORWflCMMWorkflow::GetWorkflowConfig(VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::GetWorkflowConfig", [&]() -> HRESULT {
    config = _config;
    return S_OK;
  });
}

// Swaps the configuration and keeps its parent link in step. Null removes the present one.
HRESULT VORWflCMMWorkflow::SetWorkflowConfig(VORIWflCMMPropertySet* config)
{
  return VORWflCMMEdit<Event>("VORWflCMMWorkflow::SetWorkflowConfig", this, Event::KindWorkflowConfig,
                              VORWflCMMLock::Check, [&](States& s) -> HRESULT {
                                VORIWflCMMPropertySet_var next(config);
                                s.Record(&State::workflowConfig, _config, next);
                                // The old configuration loses its parent only if it is really
                                // replaced; setting the same one again just renews the link.
                                if (_config && _config != next)
                                {
                                  DUNBaseUnknown_var none;
                                  _config->SetParent(none);
                                }
                                _config = next;
                                if (_config)
                                {
                                  DUNBaseUnknown_var self(static_cast<DUNBaseUnknown*>(this));
                                  _config->SetParent(self);
                                }
                                return S_OK;
                              });
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMWorkflow::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::Write", [&]() -> HRESULT {
    if (!document) return E_FAIL;
    HRESULT hr = S_OK;
    // Without an element given, one is created and appended to the document. An element passed in
    // is filled as it is, and placing it in the document remains with the caller.
    if (!element)
    {
      hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_WORKFLOW, element);
      if (FAILED(hr)) return hr;
      if (!element) return E_FAIL;
      hr = document->AppendChild(element);
      if (FAILED(hr)) return hr;
    }
    element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, _id);
    element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, _name);
    DUNUnicodeString domainText;
    EnumToString(_domain, domainText);
    element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DOMAIN, domainText);
    // Written even without a main item, then as empty text, which Read takes to mean that none is
    // set.
    element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_MAINFLOWITEMID,
                          _mainFlowItem ? IdOf(_mainFlowItem) : DUNUnicodeString());
    if (!_config) return S_OK;

    DUNIDOMElement_var configElement;
    hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_WORKFLOWCONFIG, configElement);
    if (FAILED(hr)) return hr;
    if (!configElement) return E_FAIL;
    hr = element->AppendChild(configElement);
    if (FAILED(hr)) return hr;
    // The configuration writes itself through its parser interface. If it has none, the call fails
    // with the empty configuration element already appended.
    VORIWflCMMParser_var parser = _config;
    if (!parser) return E_NOINTERFACE;
    hr = parser->Write(document, configElement);
    return FAILED(hr) ? hr : S_OK;
  });
}

// Creates a configuration through the factory, lets it read itself and installs it only after
// success, so a failed read leaves the present configuration in place.
HRESULT VORWflCMMWorkflow::ReadWorkflowConfig(VORIWflCMMFactory* factory, DUNIDOMElement* configElement)
{
  VORWflCMMTraceCall("VORWflCMMWorkflow::ReadWorkflowConfig");
  // Remembers the state of the report, so that on failure an entry is added only if the nested
  // reading has not already made one.
  const size_t mark = VORWflCMMReadReport::Mark();
  DUNBaseUnknown_var made;
  HRESULT hr = factory->CreateWorkflowConfig(made);
  // A factory that reports success but delivers nothing is treated as failed. The steps below each
  // run only while hr is still a success, so the first failure is the one reported.
  if (SUCCEEDED(hr) && !made) hr = E_FAIL;
  VORIWflCMMPropertySet_var config = made;
  VORIWflCMMParser_var parser = made;
  if (SUCCEEDED(hr) && (!config || !parser)) hr = E_FAIL;
  if (SUCCEEDED(hr)) hr = parser->Read(factory, configElement);
  if (FAILED(hr))
  {
    VORWflCMMReadReport::AddIfNoneSince(mark, configElement, hr);
    return hr;
  }
  (void)SetWorkflowConfig(config);
  return S_OK;
}

// Restores the workflow from its element. It adds no flow items, and what was set before a failing
// step stays set.
HRESULT VORWflCMMWorkflow::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMWorkflow::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_FAIL;
    DUNUnicodeString text;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, text);
    if (FAILED(hr)) return hr;
    // Comes first so that the publisher is connected before the later setters can fire events.
    hr = Initialize(text);
    if (FAILED(hr)) return hr;
    element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, text);
    hr = SetName(text);
    if (FAILED(hr)) return hr;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_DOMAIN, text);
    if (FAILED(hr)) return hr;
    // The conversion result is ignored, so a domain text it does not accept does not by itself
    // fail the read.
    VORIWflCMMWorkflow::Domain domain = VORIWflCMMWorkflow::DomainUndefined;
    StringToEnum(text, domain);
    hr = SetDomain(domain);
    if (FAILED(hr)) return hr;

    DUNIDOMNode_var configNode =
        VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), VORWflCMMXMLDefs::ELEMNAME_WORKFLOWCONFIG);
    // The configuration is optional: without such a child the present one stays. If the child
    // exists, a failure to read it fails the whole call.
    if (DUNIDOMElement_var configElement = configNode)
    {
      hr = ReadWorkflowConfig(factory, configElement);
      if (FAILED(hr)) return hr;
    }

    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_MAINFLOWITEMID, text);
    if (FAILED(hr)) return hr;
    if (!text.IsEmpty())
    {
      // Must start out empty, since FindFlowItem leaves it alone on a miss. An id that matches no
      // item is noted in the report and the read still succeeds.
      VORIWflCMMFlowItem_var main;
      FindFlowItem(text, main);
      if (main)
        (void)SetMainFlowItem(main);
      else
        VORWflCMMReadReport::Add(element, S_FALSE, "mainFlowItemID names no flow item; left unset");
    }
    return S_OK;
  });
}
