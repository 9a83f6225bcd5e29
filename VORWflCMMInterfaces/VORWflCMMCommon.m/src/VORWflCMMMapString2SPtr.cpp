#include "VORWflCMMMapString2SPtr.h"

#include "DUNHashTable.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace
{
// What the table hashes and compares: a key by address, so that a lookup
// needs no copy of the caller's key.
struct Probe
{
  const DUNUnicodeString* key = nullptr;
};

struct Entry : Probe
{
  explicit Entry(const DUNUnicodeString& k) : name(k) { key = &name; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  DUNUnicodeString name;
  DUNBaseUnknown_var value;
  int position = 0;  // 1-based place in the insertion order
};

void* AsTableEntry(Probe* p)
{
  return p;
}

Entry* FromTableEntry(void* p)
{
  return static_cast<Entry*>(static_cast<Probe*>(p));
}

unsigned int HashEntry(void* p)
{
  return p ? static_cast<Probe*>(p)->key->ComputeHashKey() : 0;
}

int CompareEntries(void* a, void* b)
{
  if (!a || !b)
    return -1;
  if (a == b)
    return 0;
  return *static_cast<Probe*>(a)->key == *static_cast<Probe*>(b)->key ? 0 : -1;
}

bool SortsBefore(const Entry* a, const Entry* b)
{
  return a->name.SortCompare(b->name) < 0;
}

void InsertionSort(Entry** a, std::ptrdiff_t low, std::ptrdiff_t high)
{
  for (std::ptrdiff_t i = low + 1; i <= high; ++i)
  {
    Entry* moving = a[i];
    std::ptrdiff_t j = i;
    for (; j > low && SortsBefore(moving, a[j - 1]); --j)
      a[j] = a[j - 1];
    a[j] = moving;
  }
}

// Quicksort on the middle element, finished by insertion sort on short
// ranges. Keys are unique, so the result does not depend on which part is
// sorted by recursion: recursing on the smaller part bounds the stack depth
// by log2(n) whatever order the keys arrive in.
void QuickSort(Entry** a, std::ptrdiff_t low, std::ptrdiff_t high)
{
  while (high - low > 10)
  {
    Entry* pivot = a[low + (high - low) / 2];
    std::ptrdiff_t i = low;
    std::ptrdiff_t j = high;
    while (i <= j)
    {
      while (SortsBefore(a[i], pivot))
        ++i;
      while (SortsBefore(pivot, a[j]))
        --j;
      if (i <= j)
      {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    }
    // Now [low, j] sorts before or with the pivot and [i, high] with or after.
    if (j - low < high - i)
    {
      QuickSort(a, low, j);
      low = i;
    }
    else
    {
      QuickSort(a, i, high);
      high = j;
    }
  }
  InsertionSort(a, low, high);
}

constexpr int kMinDimension = 257;
// Removed entries leave holes in the insertion order; it is compacted once
// the holes outnumber the live entries, so Del stays constant time amortised.
constexpr int kMinHolesToCompact = 64;
}  // namespace

struct VORWflCMMMapString2SPtr::State
{
  State(int dimension, bool sortedMode)
    : table(dimension, &HashEntry, &CompareEntries), sorted(sortedMode), needsSort(sortedMode)
  {
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { Clear(); }

  Entry* Find(const DUNUnicodeString& key) const
  {
    Probe probe;
    probe.key = &key;
    void* found = table.Locate(AsTableEntry(&probe));
    return found ? FromTableEntry(found) : nullptr;
  }

  HRESULT Put(const DUNUnicodeString& key, const DUNBaseUnknown_var& value)
  {
    if (Entry* present = Find(key))
    {
      present->value = value;
      return S_OK;
    }
    if (sorted)
    {
      needsSort = true;
      // Every entry must find a slot when the buffer is refilled.
      const size_t needed = static_cast<size_t>(table.Size()) + 1;
      if (sortBuffer.size() < needed)
      {
        try
        {
          const size_t grown = sortBuffer.size() + sortBuffer.size() / 2;
          sortBuffer.resize(std::max({needed, grown, static_cast<size_t>(kMinDimension)}));
        }
        catch (...)
        {
          return E_FAIL;
        }
      }
    }
    Entry* entry = nullptr;
    try
    {
      entry = new Entry(key);
    }
    catch (...)
    {
      return E_FAIL;
    }
    if (FAILED(table.Insert(AsTableEntry(entry))))
    {
      delete entry;
      return E_FAIL;
    }
    try
    {
      order.Append(static_cast<void*>(entry));
    }
    catch (...)
    {
      table.Remove(AsTableEntry(entry));
      delete entry;
      return E_FAIL;
    }
    entry->position = order.Size();
    entry->value = value;
    return S_OK;
  }

  void Del(const DUNUnicodeString& key)
  {
    if (sorted)
      needsSort = true;
    Probe probe;
    probe.key = &key;
    void* found = table.Remove(AsTableEntry(&probe));
    if (!found)
      return;
    // Unlink everything before the value goes: its release may run code that
    // uses this map again.
    Entry* entry = FromTableEntry(found);
    order.Replace(entry->position, nullptr);
    ++holes;
    if (holes >= kMinHolesToCompact && holes > order.Size() - holes)
      CompactOrder();
    delete entry;
  }

  void CompactOrder() noexcept
  {
    try
    {
      DUNRawCollPV live(order.Size() - holes);
      for (void* p : order)
        if (p)
        {
          live.Append(p);
          static_cast<Entry*>(p)->position = live.Size();
        }
      order = std::move(live);
      holes = 0;
    }
    catch (...)
    {
      // Out of memory: the holes just stay, and the positions written so far
      // are restored.
      int position = 0;
      for (void* p : order)
      {
        ++position;
        if (p)
          static_cast<Entry*>(p)->position = position;
      }
    }
  }

  void Clear() noexcept
  {
    if (sorted)
      needsSort = true;
    // Detach all entries first, then free them: a released value may use
    // this map again and must find it empty and consistent.
    DUNRawCollPV doomed = std::move(order);
    order = DUNRawCollPV();
    holes = 0;
    table.RemoveAll();
    for (void* p : doomed)
      delete static_cast<Entry*>(p);
  }

  HRESULT GetKeys(DUNListValDUNUnicodeString& keys) const
  {
    keys.RemoveAll();
    bool complete = false;
    try
    {
      int position = 0;
      while (void* p = table.Next(position))
        keys.Append(FromTableEntry(p)->name);
      // The table's walk answers null early only when it runs out of memory.
      complete = keys.Size() == table.Size();
    }
    catch (...)
    {
    }
    if (!complete)
    {
      keys.RemoveAll();
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT GetOrderedByKey(DUNListValDUNBaseUnknown_var& values)
  {
    try
    {
      if (!sorted)
      {
        for (void* p : order)
          if (p)
            values.Append(static_cast<Entry*>(p)->value);
        return S_OK;
      }
      const int count = table.Size();
      if (count == 0)
        return S_OK;
      // As in GetKeys, a walk cut short means no memory.
      if (count == 1)
      {
        void* only = table.First();
        if (!only)
          return E_FAIL;
        values.Append(FromTableEntry(only)->value);
        return S_OK;
      }
      if (needsSort)
      {
        int filled = 0;
        int position = 0;
        while (filled < count)
          if (void* p = table.Next(position))
            sortBuffer[static_cast<size_t>(filled++)] = FromTableEntry(p);
          else
            return E_FAIL;
        QuickSort(sortBuffer.data(), 0, count - 1);
        needsSort = false;
      }
      for (int i = 0; i < count; ++i)
        values.Append(sortBuffer[static_cast<size_t>(i)]->value);
    }
    catch (...)
    {
      return E_FAIL;
    }
    return S_OK;
  }

  DUNHashTable table;
  // Sorted mode: the entries in key order after a sort; always at least as
  // many slots as entries.
  std::vector<Entry*> sortBuffer;
  bool sorted;
  bool needsSort;
  // Entries in the order their keys were first put; null where one was removed.
  DUNRawCollPV order;
  int holes = 0;
};

VORWflCMMMapString2SPtr::VORWflCMMMapString2SPtr(int size, unsigned char sorted)
{
  try
  {
    _state = std::make_shared<State>(std::max(size, kMinDimension), sorted != 0);
  }
  catch (...)
  {
    // Left without a table: every operation reports it.
  }
}

VORWflCMMMapString2SPtr::~VORWflCMMMapString2SPtr() = default;

VORWflCMMMapString2SPtr::VORWflCMMMapString2SPtr(const VORWflCMMMapString2SPtr& other) = default;

VORWflCMMMapString2SPtr& VORWflCMMMapString2SPtr::operator=(const VORWflCMMMapString2SPtr& other)
{
  // Keep the old map alive until this handle is consistent again: its last
  // values may run code that looks at this handle while they go.
  std::shared_ptr<State> previous = other._state;
  _state.swap(previous);
  return *this;
}

// Put, Del and Clear may release values, whose destructors may drop the last
// handle on this map: the local handle keeps it alive until the call is done.

HRESULT VORWflCMMMapString2SPtr::Put(const DUNUnicodeString& key, const DUNBaseUnknown_var& value)
{
  std::shared_ptr<State> keep = _state;
  return keep ? keep->Put(key, value) : E_FAIL;
}

HRESULT VORWflCMMMapString2SPtr::Get(const DUNUnicodeString& key, DUNBaseUnknown_var& value) const
{
  Entry* entry = _state ? _state->Find(key) : nullptr;
  if (!entry)
    return E_FAIL;
  value = entry->value;
  return S_OK;
}

boolean VORWflCMMMapString2SPtr::Has(const DUNUnicodeString& key) const
{
  return _state && _state->Find(key) ? 1 : 0;
}

void VORWflCMMMapString2SPtr::Del(const DUNUnicodeString& key)
{
  if (std::shared_ptr<State> keep = _state)
    keep->Del(key);
}

void VORWflCMMMapString2SPtr::Clear()
{
  if (std::shared_ptr<State> keep = _state)
    keep->Clear();
}

HRESULT VORWflCMMMapString2SPtr::GetKeys(DUNListValDUNUnicodeString& keys) const
{
  if (!_state)
  {
    keys.RemoveAll();
    return E_FAIL;
  }
  return _state->GetKeys(keys);
}

HRESULT VORWflCMMMapString2SPtr::GetOrderedByKey(DUNListValDUNBaseUnknown_var& values) const
{
  return _state ? _state->GetOrderedByKey(values) : E_FAIL;
}

int VORWflCMMMapString2SPtr::GetSize() const
{
  return _state ? _state->table.Size() : 0;
}
