#ifndef VORWflCMMFlowIndex_H
#define VORWflCMMFlowIndex_H

// What a flow item container keeps beside its two lists so that its look-ups
// stay constant time when the lists grow: which children and flows it holds
// (identity), the first child of each id, and the flows leaving and entering
// each child.
//
// The answers are always those of a scan in list order. The id index is used
// only while every child is of a class that reports id changes (steps and
// gateways of this library, through NoteIdChange); the flow index only while
// every flow is of a class declared with DeclareReportingFlowClass, which
// calls NoteFlowEndsChanged when an end changes. Otherwise the callers scan.
// A flow's ends are read again on every answer, so an end that died is never
// reported.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMSequenceFlow.h"

class VORWflCMMSequenceFlow;

class VORWflCMMFlowIndex
{
public:
  VORWflCMMFlowIndex() = default;
  VORWflCMMFlowIndex(const VORWflCMMFlowIndex&) = delete;
  VORWflCMMFlowIndex& operator=(const VORWflCMMFlowIndex&) = delete;

  // A map from object identities (never null) to V in one array (open
  // addressing, linear probing, at most three quarters full): a look-up
  // touches a slot or two where a node map touches a bucket, a node and what
  // the node points to.
  template <class V>
  class PointerTable
  {
  public:
    V* Find(const void* key);
    const V* Find(const void* key) const { return const_cast<PointerTable*>(this)->Find(key); }
    // The value of `key`, made (value-initialised) when absent.
    V& operator[](const void* key);
    void Erase(const void* key);
    void Clear();
    void Reserve(size_t count);
    size_t Size() const { return _used; }

  private:
    struct Slot
    {
      const void* key = nullptr;
      V value{};
    };
    static size_t Hash(const void* key)
    {
      return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull);
    }
    size_t Home(const void* key) const { return Hash(key) & (_slots.size() - 1); }
    void Grow(size_t slots);

    std::vector<Slot> _slots;
    size_t _used = 0;
  };

  // The first item of each id, in the order added (a later item of a known
  // id is not kept). The hash of each id is kept beside its item, so a
  // look-up compares hashes in one array and reads one text. An item whose
  // class lends its own id text (IdText) is compared against it, so an id
  // changed unseen never matches; the others' ids are copied into one pool.
  class IdTable
  {
  public:
    void Clear();
    void Reserve(size_t count);
    void Add(const DUNUnicodeString& id, VORIWflCMMFlowItem* item, const DUNUnicodeString* live);
    VORIWflCMMFlowItem* Find(const DUNUnicodeString& id) const;
    size_t Size() const { return _count; }

  private:
    struct Slot
    {
      std::uint64_t hash = 0;
      VORIWflCMMFlowItem* item = nullptr;  // null: free
      const DUNUnicodeString* live = nullptr;
      std::uint32_t offset = 0;
      std::uint32_t length = 0;
    };
    static std::uint64_t Hash(std::string_view text);
    std::string_view Text(const Slot& slot) const;
    void Grow(size_t slots);
    size_t Probe(std::uint64_t hash, std::string_view text) const;

    std::vector<Slot> _slots;
    std::string _pool;
    size_t _count = 0;
  };

  // ---- children ----
  bool HoldsChild(DUNBaseUnknown* item) const;
  void ChildAdded(DUNBaseUnknown* item);
  void ChildRemoved(DUNBaseUnknown* item);
  void ChildrenReplaced(const DUNListValVORIWflCMMFlowItem& children);
  // The first of `children` (the list this index describes) whose id is `id`:
  // S_OK, or S_FALSE and null.
  HRESULT FindChild(const DUNListValVORIWflCMMFlowItem& children, const DUNUnicodeString& id,
                    VORIWflCMMFlowItem_var& item);

  // ---- flows ----
  bool HoldsFlow(DUNBaseUnknown* flow) const;
  void FlowAdded(VORIWflCMMSequenceFlow* flow);
  void FlowRemoved(DUNBaseUnknown* flow);
  void FlowsReplaced(const DUNListValVORIWflCMMSequenceFlow& flows);
  // Appends the targets of the flows leaving `item` (incoming: the sources of
  // the flows entering it), in list order, skipping flows missing the other
  // end. False when the index cannot answer; the caller then scans.
  bool Outgoing(DUNBaseUnknown* item, DUNListValVORIWflCMMFlowItem& targets) const;
  bool Incoming(DUNBaseUnknown* item, DUNListValVORIWflCMMFlowItem& sources) const;

  // ---- change reports ----
  // An object of a reporting class changed its id.
  static void NoteIdChange();
  // A held flow of a reporting class changed an end; `container` is its parent.
  static void NoteFlowEndsChanged(DUNBaseUnknown* container, DUNBaseUnknown* flow);
  // The class's objects report id changes (`ids`) or flow end changes.
  static void DeclareReportingClass(DUNMetaClass* meta, bool ids);
  static void DeclareReportingFlowClass(DUNMetaClass* meta) { DeclareReportingClass(meta, false); }

  // The index of a container of this library, or null.
  static VORWflCMMFlowIndex* Of(DUNBaseUnknown* container);
  // FindChild on the index of a container of this library; false (and null)
  // when the container keeps none.
  static bool FindChildOf(DUNBaseUnknown* container, const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item);

private:
  // A flow as an end's list holds it: its position in the container's list
  // (order of adding) and the flow.
  // For flows of this library's class also the other end as it was reported
  // (answered only while the flow confirms both ends alive and unchanged), so
  // that an answer queries no interface.
  struct Link
  {
    std::uint64_t order = 0;
    VORIWflCMMSequenceFlow* flow = nullptr;  // held by the container's list
    VORIWflCMMFlowItem* other = nullptr;
    const DUNBaseUnknown* otherImpl = nullptr;
  };
  // The flows of one end in list order; most items have one, kept in place
  // (the rest apart, so that a slot stays small).
  struct Links
  {
    Link first;
    std::unique_ptr<std::vector<Link>> more;
    bool Empty() const { return first.flow == nullptr; }
    void Insert(const Link& link);
    void Erase(const VORIWflCMMSequenceFlow* flow);
  };
  struct FlowEntry
  {
    std::uint64_t order = 0;
    const DUNBaseUnknown* from = nullptr;
    const DUNBaseUnknown* to = nullptr;
    VORIWflCMMSequenceFlow* flow = nullptr;  // held by the container's list
    bool own = false;  // of the library's class
  };
  // The ends into the entry; the items, as the flow gives them, for the links.
  void ReadEnds(FlowEntry& entry, VORIWflCMMFlowItem_var& from, VORIWflCMMFlowItem_var& to);
  using Adjacency = PointerTable<Links>;

  static bool ReportsIds(const DUNBaseUnknown* object);
  static bool ReportsFlowEnds(const DUNBaseUnknown* object);
  void Attach(const FlowEntry& entry, VORIWflCMMFlowItem* from, VORIWflCMMFlowItem* to);
  void Detach(const FlowEntry& entry);
  void Reindex(DUNBaseUnknown* flow);
  bool Neighbours(DUNBaseUnknown* item, bool outgoing, DUNListValVORIWflCMMFlowItem& out) const;
  bool AddId(VORIWflCMMFlowItem* item);

  // children: identity -> count of positions (a list set in bulk may hold one twice)
  PointerTable<int> _children;
  int _childrenNotReporting = 0;
  IdTable _ids;
  std::uint64_t _idsGeneration = 0;
  bool _idsBuilt = false;

  PointerTable<FlowEntry> _flows;
  int _flowsNotReporting = 0;
  std::uint64_t _nextOrder = 0;
  Adjacency _from;
  Adjacency _to;
};

template <class V>
V* VORWflCMMFlowIndex::PointerTable<V>::Find(const void* key)
{
  if (_used == 0 || !key) return nullptr;
  const size_t mask = _slots.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask)
  {
    Slot& slot = _slots[i];
    if (slot.key == key) return &slot.value;
    if (!slot.key) return nullptr;
  }
}

template <class V>
V& VORWflCMMFlowIndex::PointerTable<V>::operator[](const void* key)
{
  if ((_used + 1) * 4 > _slots.size() * 3) Grow(_slots.empty() ? 16 : _slots.size() * 2);
  const size_t mask = _slots.size() - 1;
  size_t i = Home(key);
  for (; _slots[i].key; i = (i + 1) & mask)
    if (_slots[i].key == key) return _slots[i].value;
  _slots[i].key = key;
  ++_used;
  return _slots[i].value;
}

template <class V>
void VORWflCMMFlowIndex::PointerTable<V>::Erase(const void* key)
{
  if (_used == 0 || !key) return;
  const size_t mask = _slots.size() - 1;
  size_t i = Home(key);
  while (_slots[i].key != key)
  {
    if (!_slots[i].key) return;
    i = (i + 1) & mask;
  }
  // Backward shift: later entries of the run move up so that no probe stops
  // early at the hole.
  for (size_t j = (i + 1) & mask; _slots[j].key; j = (j + 1) & mask)
  {
    const size_t home = Home(_slots[j].key);
    if (((j - home) & mask) >= ((j - i) & mask))
    {
      _slots[i] = std::move(_slots[j]);
      i = j;
    }
  }
  _slots[i] = Slot();
  --_used;
}

template <class V>
void VORWflCMMFlowIndex::PointerTable<V>::Clear()
{
  _slots.clear();
  _used = 0;
}

template <class V>
void VORWflCMMFlowIndex::PointerTable<V>::Reserve(size_t count)
{
  size_t slots = 16;
  while (slots * 3 < count * 4) slots *= 2;
  if (slots > _slots.size()) Grow(slots);
}

template <class V>
void VORWflCMMFlowIndex::PointerTable<V>::Grow(size_t slots)
{
  std::vector<Slot> old(slots);
  old.swap(_slots);
  const size_t mask = _slots.size() - 1;
  for (Slot& slot : old)
  {
    if (!slot.key) continue;
    size_t i = Home(slot.key);
    while (_slots[i].key) i = (i + 1) & mask;
    _slots[i] = std::move(slot);
  }
}

// A container of this library that keeps an index.
class VORWflCMMFlowIndexHolder
{
public:
  virtual VORWflCMMFlowIndex& GetFlowIndex() = 0;
  // The child list the index describes.
  virtual const DUNListValVORIWflCMMFlowItem& GetIndexedChildren() const = 0;

protected:
  ~VORWflCMMFlowIndexHolder() = default;
};

#endif
