#include "VORWflCMMFlowIndex.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "VORIWflCMMObject.h"

namespace
{
std::atomic<std::uint64_t> g_idGeneration{1};

struct ReportingClasses
{
  std::mutex mutex;
  std::unordered_set<const DUNMetaClass*> ids;
  std::unordered_set<const DUNMetaClass*> flowEnds;
};

// Built on first use and never destroyed: classes declare themselves at load.
ReportingClasses& Reporting()
{
  static ReportingClasses* const classes = new ReportingClasses();
  return *classes;
}

const DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

const DUNBaseUnknown* EndOf(VORIWflCMMSequenceFlow* flow, bool from)
{
  VORIWflCMMFlowItem_var end;
  if (from ? flow->GetFromFlowItem(end) < 0 : flow->GetToFlowItem(end) < 0) return nullptr;
  return Identity(end.get());
}
}  // namespace

bool VORWflCMMFlowIndex::ReportsIds(const DUNBaseUnknown* object)
{
  if (!object) return false;
  ReportingClasses& r = Reporting();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.ids.count(object->GetMetaObject()) != 0;
}

bool VORWflCMMFlowIndex::ReportsFlowEnds(const DUNBaseUnknown* object)
{
  if (!object) return false;
  ReportingClasses& r = Reporting();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.flowEnds.count(object->GetMetaObject()) != 0;
}

void VORWflCMMFlowIndex::DeclareReportingClass(DUNMetaClass* meta, bool ids)
{
  if (!meta) return;
  ReportingClasses& r = Reporting();
  std::lock_guard<std::mutex> lock(r.mutex);
  (ids ? r.ids : r.flowEnds).insert(meta);
}

void VORWflCMMFlowIndex::NoteIdChange() { g_idGeneration.fetch_add(1, std::memory_order_relaxed); }

VORWflCMMFlowIndex* VORWflCMMFlowIndex::Of(DUNBaseUnknown* container)
{
  if (!container) return nullptr;
  auto* holder = dynamic_cast<VORWflCMMFlowIndexHolder*>(container->GetImpl(0));
  return holder ? &holder->GetFlowIndex() : nullptr;
}

bool VORWflCMMFlowIndex::FindChildOf(DUNBaseUnknown* container, const DUNUnicodeString& id,
                                     VORIWflCMMFlowItem_var& item)
{
  item = nullptr;
  if (!container) return false;
  auto* holder = dynamic_cast<VORWflCMMFlowIndexHolder*>(container->GetImpl(0));
  // A holder that shows no children (an activity whose class keeps them
  // itself) is searched through its interface instead.
  if (!holder || holder->GetIndexedChildren().IsEmpty()) return false;
  holder->GetFlowIndex().FindChild(holder->GetIndexedChildren(), id, item);
  return true;
}

void VORWflCMMFlowIndex::NoteFlowEndsChanged(DUNBaseUnknown* container, DUNBaseUnknown* flow)
{
  if (VORWflCMMFlowIndex* index = Of(container)) index->Reindex(flow);
}

// ---- children ----------------------------------------------------------------------

bool VORWflCMMFlowIndex::HoldsChild(DUNBaseUnknown* item) const
{
  return item && _children.count(Identity(item)) != 0;
}

void VORWflCMMFlowIndex::ChildAdded(DUNBaseUnknown* item)
{
  const DUNBaseUnknown* id = Identity(item);
  if (!id) return;
  if (++_children[id] == 1 && !ReportsIds(id)) ++_childrenNotReporting;
  if (!_idsBuilt) return;
  // Appended last: it becomes the first of its id only when no other has it.
  VORIWflCMMObject_var object = item;
  DUNUnicodeString text;
  if (!object || object->GetId(text) < 0)
  {
    _idsBuilt = false;
    return;
  }
  _ids.emplace(text.str(), id);
}

void VORWflCMMFlowIndex::ChildRemoved(DUNBaseUnknown* item)
{
  auto found = _children.find(Identity(item));
  if (found == _children.end()) return;
  if (--found->second == 0)
  {
    if (!ReportsIds(found->first)) --_childrenNotReporting;
    _children.erase(found);
  }
  _idsBuilt = false;
}

void VORWflCMMFlowIndex::ChildrenReplaced(const DUNListValVORIWflCMMFlowItem& children)
{
  _children.clear();
  _childrenNotReporting = 0;
  _idsBuilt = false;
  _ids.clear();
  for (const VORIWflCMMFlowItem_var& child : children) ChildAdded(child.get());
}

HRESULT VORWflCMMFlowIndex::FindChild(const DUNListValVORIWflCMMFlowItem& children, const DUNUnicodeString& id,
                                      VORIWflCMMFlowItem_var& item)
{
  item = nullptr;
  const std::uint64_t generation = g_idGeneration.load(std::memory_order_relaxed);
  if (_childrenNotReporting > 0)
  {
    for (const VORIWflCMMFlowItem_var& child : children)
    {
      VORIWflCMMObject_var object = child;
      DUNUnicodeString text;
      if (object && object->GetId(text) >= 0 && text == id)
      {
        item = child;
        return S_OK;
      }
    }
    return S_FALSE;
  }
  if (!_idsBuilt || _idsGeneration != generation)
  {
    _ids.clear();
    for (const VORIWflCMMFlowItem_var& child : children)
    {
      VORIWflCMMObject_var object = child;
      DUNUnicodeString text;
      if (object && object->GetId(text) >= 0) _ids.emplace(text.str(), Identity(child.get()));
    }
    _idsBuilt = true;
    _idsGeneration = generation;
  }
  auto found = _ids.find(id.str());
  if (found == _ids.end()) return S_FALSE;
  item = const_cast<DUNBaseUnknown*>(found->second);
  return item ? S_OK : S_FALSE;
}

// ---- flows -------------------------------------------------------------------------

bool VORWflCMMFlowIndex::HoldsFlow(DUNBaseUnknown* flow) const { return flow && _flows.count(Identity(flow)) != 0; }

void VORWflCMMFlowIndex::Link(FlowEntry& entry)
{
  const auto insert = [&entry](std::vector<const FlowEntry*>& list) {
    if (list.empty() || list.back()->order < entry.order)
    {
      list.push_back(&entry);
      return;
    }
    auto at = std::lower_bound(list.begin(), list.end(), entry.order,
                               [](const FlowEntry* e, std::uint64_t order) { return e->order < order; });
    list.insert(at, &entry);
  };
  if (entry.from) insert(_from[entry.from]);
  if (entry.to) insert(_to[entry.to]);
}

void VORWflCMMFlowIndex::Unlink(const FlowEntry& entry)
{
  const auto erase = [&entry](Adjacency& adjacency, const DUNBaseUnknown* key) {
    if (!key) return;
    auto found = adjacency.find(key);
    if (found == adjacency.end()) return;
    auto& list = found->second;
    list.erase(std::remove(list.begin(), list.end(), &entry), list.end());
    if (list.empty()) adjacency.erase(found);
  };
  erase(_from, entry.from);
  erase(_to, entry.to);
}

void VORWflCMMFlowIndex::FlowAdded(VORIWflCMMSequenceFlow* flow)
{
  const DUNBaseUnknown* id = Identity(flow);
  if (!id || _flows.count(id)) return;
  FlowEntry& entry = _flows[id];
  entry.order = _nextOrder++;
  entry.flow = flow;
  if (!ReportsFlowEnds(id))
  {
    ++_flowsNotReporting;
    entry.from = entry.to = nullptr;
    return;
  }
  entry.from = EndOf(flow, true);
  entry.to = EndOf(flow, false);
  Link(entry);
}

void VORWflCMMFlowIndex::FlowRemoved(DUNBaseUnknown* flow)
{
  auto found = _flows.find(Identity(flow));
  if (found == _flows.end()) return;
  if (!ReportsFlowEnds(found->first)) --_flowsNotReporting;
  Unlink(found->second);
  _flows.erase(found);
}

void VORWflCMMFlowIndex::FlowsReplaced(const DUNListValVORIWflCMMSequenceFlow& flows)
{
  _flows.clear();
  _from.clear();
  _to.clear();
  _flowsNotReporting = 0;
  for (const VORIWflCMMSequenceFlow_var& flow : flows) FlowAdded(flow.get());
}

void VORWflCMMFlowIndex::Reindex(DUNBaseUnknown* flow)
{
  auto found = _flows.find(Identity(flow));
  if (found == _flows.end() || !ReportsFlowEnds(found->first)) return;
  FlowEntry& entry = found->second;
  Unlink(entry);
  entry.from = EndOf(entry.flow, true);
  entry.to = EndOf(entry.flow, false);
  Link(entry);
}

bool VORWflCMMFlowIndex::Neighbours(DUNBaseUnknown* item, bool outgoing, DUNListValVORIWflCMMFlowItem& out) const
{
  if (_flowsNotReporting > 0) return false;
  const Adjacency& adjacency = outgoing ? _from : _to;
  const DUNBaseUnknown* self = Identity(item);
  auto found = adjacency.find(self);
  if (found == adjacency.end()) return true;
  for (const FlowEntry* entry : found->second)
  {
    // The ends are read again: one that died reads null.
    VORIWflCMMFlowItem_var from, to;
    if (entry->flow->GetFromFlowItem(from) < 0 || entry->flow->GetToFlowItem(to) < 0) continue;
    if (!from || !to) continue;
    if (Identity((outgoing ? from : to).get()) != self) continue;
    out.Append(outgoing ? to : from);
  }
  return true;
}

bool VORWflCMMFlowIndex::Outgoing(DUNBaseUnknown* item, DUNListValVORIWflCMMFlowItem& targets) const
{
  return Neighbours(item, true, targets);
}

bool VORWflCMMFlowIndex::Incoming(DUNBaseUnknown* item, DUNListValVORIWflCMMFlowItem& sources) const
{
  return Neighbours(item, false, sources);
}
