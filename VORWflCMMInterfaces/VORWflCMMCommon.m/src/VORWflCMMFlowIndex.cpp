/*
 * Speeds up two questions about a container in the workflow model: which child has a given id, and
 * which items a given item is linked to by sequence flows. The container reports additions,
 * removals and replacements; the id table is built on demand at a lookup, while the flow links are
 * kept up to date at once. Both depend on classes declared as reporting their changes. While a
 * child of another class is present, ids are searched by a scan, and while such a flow is present,
 * the neighbour queries decline to answer.
 */
#include "VORWflCMMFlowIndex.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "VORIWflCMMObject.h"
#include "VORWflCMMFlowItemBase.h"
#include "VORWflCMMOwnClass.h"
#include "VORWflCMMSequenceFlow.h"

namespace
{
// Shared by every index in the process: a single noted id change makes each id table rebuild at
// its next lookup, whichever container the object is in.
std::atomic<std::uint64_t> g_idGeneration{1};

// Membership is by exact meta object, so a derived class with a meta object of its own has to be
// declared itself. The mutex guards both sets.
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

// Used as the key for children, flows and flow ends, so an object reached through different
// interface pointers meets the same entry.
const DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

}  // namespace

namespace
{
// Number of declarations so far. It dates the per-thread answers in Declared, which lapse as soon
// as it grows.
std::atomic<std::uint64_t> g_declarations{0};

// Whether `meta` is in the set, asked under the lock once per thread and
// class (every edit asks, the sets change only when a class declares).
bool Declared(const DUNMetaClass* meta, bool ids)
{
  struct Known
  {
    const DUNMetaClass* meta = nullptr;
    std::uint64_t at = 0;
    bool ids = false;
    bool flowEnds = false;
  };
  thread_local Known recent[4];
  thread_local unsigned next = 0;
  // Loaded before the sets are read: a class declared in between leaves the new entry with an old
  // number, so the next call asks again.
  const std::uint64_t at = g_declarations.load(std::memory_order_acquire);
  for (const Known& known : recent)
    if (known.meta == meta && known.at == at) return ids ? known.ids : known.flowEnds;
  ReportingClasses& r = Reporting();
  Known known;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    known.meta = meta;
    known.at = at;
    // Both answers are fetched under one lock, so a later question about the other set is served
    // from the cache too.
    known.ids = r.ids.count(meta) != 0;
    known.flowEnds = r.flowEnds.count(meta) != 0;
  }
  // The four entries are overwritten in turn, the oldest first.
  recent[next++ % 4] = known;
  return ids ? known.ids : known.flowEnds;
}

}  // namespace

bool VORWflCMMFlowIndex::ReportsIds(const DUNBaseUnknown* object)
{
  return object && Declared(object->GetMetaObject(), true);
}

bool VORWflCMMFlowIndex::ReportsFlowEnds(const DUNBaseUnknown* object)
{
  return object && Declared(object->GetMetaObject(), false);
}

void VORWflCMMFlowIndex::DeclareReportingClass(DUNMetaClass* meta, bool ids)
{
  if (!meta) return;
  ReportingClasses& r = Reporting();
  std::lock_guard<std::mutex> lock(r.mutex);
  (ids ? r.ids : r.flowEnds).insert(meta);
  // Raised after the insert and inside the lock, so a thread that sees the new number also finds
  // the class in the set.
  g_declarations.fetch_add(1, std::memory_order_release);
}

void VORWflCMMFlowIndex::NoteIdChange() { g_idGeneration.fetch_add(1, std::memory_order_relaxed); }

VORWflCMMFlowIndex* VORWflCMMFlowIndex::Of(DUNBaseUnknown* container)
{
  if (!container) return nullptr;
  VORWflCMMFlowIndexHolder* holder = VORWflCMMOwnClass<VORWflCMMFlowIndexHolder>(container->GetImpl(0));
  return holder ? &holder->GetFlowIndex() : nullptr;
}

// The result says whether the index could answer, not whether the child exists. True with an empty
// item means there is no such child; false means the caller has to search another way.
bool VORWflCMMFlowIndex::FindChildOf(DUNBaseUnknown* container, const DUNUnicodeString& id,
                                     VORIWflCMMFlowItem_var& item)
{
  item = nullptr;
  if (!container) return false;
  VORWflCMMFlowIndexHolder* holder = VORWflCMMOwnClass<VORWflCMMFlowIndexHolder>(container->GetImpl(0));
  // A holder that shows no children (an activity whose class keeps them
  // itself) is searched through its interface instead.
  if (!holder || holder->GetIndexedChildren().IsEmpty()) return false;
  holder->GetFlowIndex().FindChild(holder->GetIndexedChildren(), id, item);
  return true;
}

// To be called after a flow's ends have changed, since Reindex reads the new ends from the flow.
// Without it the flow stays filed under its former ends.
void VORWflCMMFlowIndex::NoteFlowEndsChanged(DUNBaseUnknown* container, DUNBaseUnknown* flow)
{
  if (VORWflCMMFlowIndex* index = Of(container)) index->Reindex(flow);
}

// ---- ids ---------------------------------------------------------------------------

std::uint64_t VORWflCMMFlowIndex::IdTable::Hash(std::string_view text)
{
  // Zero marks nothing; a hash of zero is moved aside.
  const std::uint64_t hash = std::hash<std::string_view>()(text);
  return hash ? hash : 1;
}

std::string_view VORWflCMMFlowIndex::IdTable::Text(const Slot& slot) const
{
  // A live slot reads the item's own id text; the others keep a copy in the pool, addressed by
  // offset because the pool may move when it grows.
  return slot.live ? slot.live->view() : std::string_view(_pool).substr(slot.offset, slot.length);
}

void VORWflCMMFlowIndex::IdTable::Clear()
{
  _slots.clear();
  _pool.clear();
  _count = 0;
}

void VORWflCMMFlowIndex::IdTable::Reserve(size_t count)
{
  // Finds the smallest power of two that keeps the table at most three quarters full: 12 ids fit
  // in 16 slots (48 is not below 48), 13 need 32.
  size_t slots = 16;
  while (slots * 3 < count * 4) slots *= 2;
  if (slots > _slots.size()) Grow(slots);
}

// The slot count must be a power of two, as the mask relies on it. The stored hashes place the
// entries again, and no texts are compared because ids in the table are distinct.
void VORWflCMMFlowIndex::IdTable::Grow(size_t slots)
{
  std::vector<Slot> old(slots);
  old.swap(_slots);
  const size_t mask = _slots.size() - 1;
  for (const Slot& slot : old)
  {
    if (!slot.item) continue;
    size_t i = static_cast<size_t>(slot.hash) & mask;
    while (_slots[i].item) i = (i + 1) & mask;
    _slots[i] = slot;
  }
}

// The slot holding `text`, else the free slot where it would go.
size_t VORWflCMMFlowIndex::IdTable::Probe(std::uint64_t hash, std::string_view text) const
{
  // Needs a table with at least one free slot, or the loop would not end. With 16 slots a hash of
  // 35 starts at slot 3, and after slot 15 the search wraps to 0.
  const size_t mask = _slots.size() - 1;
  size_t i = static_cast<size_t>(hash) & mask;
  for (; _slots[i].item; i = (i + 1) & mask)
    if (_slots[i].hash == hash && Text(_slots[i]) == text) break;
  return i;
}

void VORWflCMMFlowIndex::IdTable::Add(const DUNUnicodeString& id, VORIWflCMMFlowItem* item,
                                      const DUNUnicodeString* live)
{
  if (!item) return;
  // Grows before the fill passes three quarters: in 16 slots the twelfth id still fits, the
  // thirteenth doubles the table to 32.
  if ((_count + 1) * 4 > _slots.size() * 3) Grow(_slots.empty() ? 16 : _slots.size() * 2);
  const std::uint64_t hash = Hash(id.view());
  Slot& slot = _slots[Probe(hash, id.view())];
  if (slot.item) return;  // a first of this id is kept already
  slot.hash = hash;
  slot.item = item;
  slot.live = live;
  if (!live)
  {
    slot.offset = static_cast<std::uint32_t>(_pool.size());
    slot.length = static_cast<std::uint32_t>(id.str().size());
    _pool += id.str();
  }
  ++_count;
}

VORIWflCMMFlowItem* VORWflCMMFlowIndex::IdTable::Find(const DUNUnicodeString& id) const
{
  // Also covers a table without slots, for which Probe would have no valid mask.
  if (_count == 0) return nullptr;
  return _slots[Probe(Hash(id.view()), id.view())].item;
}

// ---- children ----------------------------------------------------------------------

bool VORWflCMMFlowIndex::HoldsChild(DUNBaseUnknown* item) const
{
  return item && _children.Find(Identity(item)) != nullptr;
}

// Prefers the item's own id text, which needs no copy, and otherwise asks through the object
// interface. False means the id could not be read; a duplicate id still gives true.
bool VORWflCMMFlowIndex::AddId(VORIWflCMMFlowItem* item)
{
  if (const DUNUnicodeString* live = VORWflCMMFlowItemBase::IdTextOf(item))
  {
    _ids.Add(*live, item, live);
    return true;
  }
  VORIWflCMMObject_var object = item;
  DUNUnicodeString text;
  if (!object || object->GetId(text) < 0) return false;
  _ids.Add(text, item, nullptr);
  return true;
}

void VORWflCMMFlowIndex::ChildAdded(DUNBaseUnknown* item)
{
  const DUNBaseUnknown* id = Identity(item);
  if (!id) return;
  // The list may hold an item more than once, so occurrences are counted. The not-reporting
  // counter moves only with the first one, matching ChildRemoved, which lowers it with the last.
  if (++_children[id] == 1 && !ReportsIds(id)) ++_childrenNotReporting;
  if (!_idsBuilt) return;
  // Appended last: it becomes the first of its id only when no other has it.
  VORIWflCMMFlowItem_var flowItem = item;
  if (!flowItem || !AddId(flowItem.get())) _idsBuilt = false;
}

void VORWflCMMFlowIndex::ChildRemoved(DUNBaseUnknown* item)
{
  const DUNBaseUnknown* id = Identity(item);
  int* count = _children.Find(id);
  if (!count) return;
  if (--*count == 0)
  {
    if (!ReportsIds(id)) --_childrenNotReporting;
    _children.Erase(id);
  }
  // Patching the table is not enough. If A and B share an id, only A was stored; once A is gone B
  // must be found, which takes a rebuild in list order.
  _idsBuilt = false;
}

void VORWflCMMFlowIndex::ChildrenReplaced(const DUNListValVORIWflCMMFlowItem& children)
{
  _children.Clear();
  _children.Reserve(static_cast<size_t>(children.Size()));
  _childrenNotReporting = 0;
  // Cleared before the loop, so ChildAdded only counts here and the ids are read at the first
  // lookup.
  _idsBuilt = false;
  _ids.Clear();
  for (const VORIWflCMMFlowItem_var& child : children) ChildAdded(child.get());
}

HRESULT VORWflCMMFlowIndex::FindChild(const DUNListValVORIWflCMMFlowItem& children, const DUNUnicodeString& id,
                                      VORIWflCMMFlowItem_var& item)
{
  item = nullptr;
  // Taken before the ids are read, so a change noted during the build leaves the table with an old
  // number and the next lookup rebuilds it.
  const std::uint64_t generation = g_idGeneration.load(std::memory_order_relaxed);
  // One child that does not report id changes could make the table wrong unnoticed, so the list is
  // scanned, with the first match winning as in the table.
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
    _ids.Clear();
    _ids.Reserve(static_cast<size_t>(children.Size()));
    // A child whose id cannot be read is left out: no scan would match it.
    for (const VORIWflCMMFlowItem_var& child : children) (void)AddId(child.get());
    _idsBuilt = true;
    _idsGeneration = generation;
  }
  item = _ids.Find(id);
  return item ? S_OK : S_FALSE;
}

// ---- flows -------------------------------------------------------------------------

bool VORWflCMMFlowIndex::HoldsFlow(DUNBaseUnknown* flow) const
{
  return flow && _flows.Find(Identity(flow)) != nullptr;
}

// Keeps the links sorted by order, with the lowest in first, so a single link needs no vector.
// With orders 2, 5 and 9 held, 7 goes before 9, while 1 becomes first and pushes 2 to the front of
// the vector.
void VORWflCMMFlowIndex::Links::Insert(const struct Link& link)
{
  if (Empty())
  {
    first = link;
    return;
  }
  if (!more) more = std::make_unique<std::vector<struct Link>>();
  if (link.order < first.order)
  {
    more->insert(more->begin(), first);
    first = link;
    return;
  }
  if (more->empty() || more->back().order < link.order)
  {
    more->push_back(link);
    return;
  }
  auto at = std::lower_bound(more->begin(), more->end(), link.order,
                             [](const struct Link& l, std::uint64_t order) { return l.order < order; });
  more->insert(at, link);
}

// When the first link goes, the next one moves up, so first is empty only if no link is left.
void VORWflCMMFlowIndex::Links::Erase(const VORIWflCMMSequenceFlow* flow)
{
  if (more)
    more->erase(std::remove_if(more->begin(), more->end(), [flow](const struct Link& l) { return l.flow == flow; }),
                more->end());
  if (first.flow != flow) return;
  if (!more || more->empty())
  {
    first = {};
    more.reset();
    return;
  }
  first = more->front();
  more->erase(more->begin());
}

// Renews the kept identities along with the caller's references. An end that can't be read counts
// as missing.
void VORWflCMMFlowIndex::ReadEnds(FlowEntry& entry, VORIWflCMMFlowItem_var& from, VORIWflCMMFlowItem_var& to)
{
  if (entry.flow->GetFromFlowItem(from) < 0) from = nullptr;
  if (entry.flow->GetToFlowItem(to) < 0) to = nullptr;
  entry.from = Identity(from.get());
  entry.to = Identity(to.get());
}

void VORWflCMMFlowIndex::Attach(const FlowEntry& entry, VORIWflCMMFlowItem* from, VORIWflCMMFlowItem* to)
{
  // Only the library's flows have their other end answered from the link.
  if (!entry.own) from = to = nullptr;
  // A flow with both ends is filed twice, once under each end with the opposite end as its
  // neighbour; one with a missing end is filed only under the other.
  if (entry.from) _from[entry.from].Insert({entry.order, entry.flow, to, entry.to});
  if (entry.to) _to[entry.to].Insert({entry.order, entry.flow, from, entry.from});
}

// Finds the links by the ends kept in the entry, so it has to run before ReadEnds overwrites them.
void VORWflCMMFlowIndex::Detach(const FlowEntry& entry)
{
  const auto erase = [&entry](Adjacency& adjacency, const DUNBaseUnknown* key) {
    if (!key) return;
    Links* links = adjacency.Find(key);
    if (!links) return;
    links->Erase(entry.flow);
    // Empty lists are removed because Neighbours uses first without testing it.
    if (links->Empty()) adjacency.Erase(key);
  };
  erase(_from, entry.from);
  erase(_to, entry.to);
}

void VORWflCMMFlowIndex::FlowAdded(VORIWflCMMSequenceFlow* flow)
{
  const DUNBaseUnknown* id = Identity(flow);
  if (!id || _flows.Find(id)) return;
  FlowEntry entry;
  // Numbers only grow, so sorting by them gives the order in which flows were added.
  entry.order = _nextOrder++;
  entry.flow = flow;
  // Such a flow is counted but not linked, as its ends could change without notice; while the
  // count is above zero, Neighbours refuses to answer.
  if (!ReportsFlowEnds(id))
  {
    ++_flowsNotReporting;
    _flows[id] = entry;
    return;
  }
  entry.own = VORWflCMMOwnClass<VORWflCMMSequenceFlow>(const_cast<DUNBaseUnknown*>(id)) != nullptr;
  VORIWflCMMFlowItem_var from, to;
  ReadEnds(entry, from, to);
  _flows[id] = entry;
  Attach(entry, from, to);
}

void VORWflCMMFlowIndex::FlowRemoved(DUNBaseUnknown* flow)
{
  const DUNBaseUnknown* id = Identity(flow);
  const FlowEntry* found = _flows.Find(id);
  if (!found) return;
  if (!ReportsFlowEnds(id)) --_flowsNotReporting;
  const FlowEntry entry = *found;
  Detach(entry);
  _flows.Erase(id);
}

void VORWflCMMFlowIndex::FlowsReplaced(const DUNListValVORIWflCMMSequenceFlow& flows)
{
  _flows.Clear();
  _from.Clear();
  _to.Clear();
  _flows.Reserve(static_cast<size_t>(flows.Size()));
  _flowsNotReporting = 0;
  for (const VORIWflCMMSequenceFlow_var& flow : flows) FlowAdded(flow.get());
}

void VORWflCMMFlowIndex::Reindex(DUNBaseUnknown* flow)
{
  const DUNBaseUnknown* id = Identity(flow);
  FlowEntry* entry = _flows.Find(id);
  if (!entry || !ReportsFlowEnds(id)) return;
  // The entry keeps its order number, so a flow that returns to an item takes its old place among
  // the links there.
  Detach(*entry);
  VORIWflCMMFlowItem_var from, to;
  ReadEnds(*entry, from, to);
  Attach(*entry, from, to);
}

bool VORWflCMMFlowIndex::Neighbours(DUNBaseUnknown* item, bool outgoing, DUNListValVORIWflCMMFlowItem& out) const
{
  // False tells the caller to go through the flows itself; nothing has been appended at this
  // point.
  if (_flowsNotReporting > 0) return false;
  const Adjacency& adjacency = outgoing ? _from : _to;
  const DUNBaseUnknown* self = Identity(item);
  const Links* links = adjacency.Find(self);
  // No links is a complete answer too: the item has no neighbours in this direction.
  if (!links) return true;
  const auto add = [&](const struct Link& link) {
    // A library flow whose ends are alive and as kept gives the kept end;
    // otherwise (an end died, or changed unreported) the ends are read again.
    const VORWflCMMSequenceFlow* own =
        link.other ? VORWflCMMOwnClass<VORWflCMMSequenceFlow>(link.flow->GetImpl(0)) : nullptr;
    if (own && (outgoing ? own->EndsAre(self, link.otherImpl) : own->EndsAre(link.otherImpl, self)))
    {
      out.Append(VORIWflCMMFlowItem_var(link.other));
      return;
    }
    VORIWflCMMFlowItem_var from, to;
    if (link.flow->GetFromFlowItem(from) < 0 || link.flow->GetToFlowItem(to) < 0) return;
    if (!from || !to) return;
    // The flow may have moved to another item since it was filed, so it counts only if its near
    // end is still this item.
    if (Identity((outgoing ? from : to).get()) != self) return;
    out.Append(outgoing ? to : from);
  };
  add(links->first);
  if (links->more)
    for (const struct Link& link : *links->more) add(link);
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
