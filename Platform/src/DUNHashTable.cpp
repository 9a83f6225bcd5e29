/*
 * Stores pointers in slots addressed by index, without ever freeing what they point to. A map from
 * the full hash to slot ids serves Locate and Remove, while a separate sorted list of ids serves
 * First and Next. Insert marks that list stale and the next walk rebuilds it; Remove only nulls
 * the slot, and the walks step over it.
 */
#include "DUNHashTable.h"

#include <algorithm>
#include <climits>

DUNHashTable::DUNHashTable(int dimension, HashFunction hash, CompareFunction compare)
  : _dimension(dimension < 1 ? 1 : dimension), _hash(hash), _compare(compare)
{
}

unsigned int DUNHashTable::HashOf(void* entry) const
{
  if (_hash)
    return _hash(entry);
  // With no hash function the address itself is mixed. Aligned pointers share their low bits, so
  // the odd multiplier carries the varying bits upwards and the high half is kept.
  auto bits = reinterpret_cast<uintptr_t>(entry);
  bits ^= bits >> 17;
  bits *= 0x9E3779B97F4A7C15ull;
  return static_cast<unsigned int>(bits >> 32);
}

bool DUNHashTable::Equal(void* a, void* b) const
{
  return _compare ? _compare(a, b) == 0 : a == b;
}

// Equal entries are not looked for: inserting one twice stores it twice, and Locate and Remove
// then take the older, since a chain keeps insertion order.
HRESULT DUNHashTable::Insert(void* entry)
{
  if (!entry)
    return E_INVALIDARG;
  if (_size == INT_MAX)
    return E_OUTOFMEMORY;
  unsigned int hash = HashOf(entry);
  try
  {
    uint32_t id;
    if (!_freeSlots.empty())
    {
      id = _freeSlots.back();
      _slots[id] = Slot{entry, hash, _nextSequence};
      _freeSlots.pop_back();
    }
    else
    {
      id = static_cast<uint32_t>(_slots.size());
      _slots.push_back(Slot{entry, hash, _nextSequence});
    }
    try
    {
      _byHash[hash].push_back(id);
    }
    catch (...)
    {
      _slots[id].entry = nullptr;
      _freeSlots.push_back(id);  // capacity is there: it held this id before
      throw;
    }
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
  ++_nextSequence;
  ++_size;
  _orderStale = true;
  return S_OK;
}

void* DUNHashTable::Locate(void* entry) const
{
  if (!entry)
    return nullptr;
  auto chain = _byHash.find(HashOf(entry));
  if (chain == _byHash.end())
    return nullptr;
  for (uint32_t id : chain->second)
    if (Equal(entry, _slots[id].entry))
      return _slots[id].entry;
  return nullptr;
}

void* DUNHashTable::Remove(void* entry)
{
  if (!entry)
    return nullptr;
  auto chain = _byHash.find(HashOf(entry));
  if (chain == _byHash.end())
    return nullptr;
  std::vector<uint32_t>& ids = chain->second;
  for (auto it = ids.begin(); it != ids.end(); ++it)
  {
    Slot& slot = _slots[*it];
    if (!Equal(entry, slot.entry))
      continue;
    void* found = slot.entry;
    uint32_t id = *it;
    ids.erase(it);
    if (ids.empty())
      _byHash.erase(chain);
    // The id may still stand in _order. The null entry makes walks skip it, so a removal during a
    // walk leaves the positions of Next valid.
    slot.entry = nullptr;
    try
    {
      _freeSlots.push_back(id);
    }
    catch (...)
    {
      // The slot is merely not reused.
    }
    --_size;
    return found;
  }
  return nullptr;
}

void DUNHashTable::RemoveAll()
{
  _slots.clear();
  _freeSlots.clear();
  _byHash.clear();
  _order.clear();
  _orderStale = false;
  _firstLive = 0;
  _size = 0;
}

bool DUNHashTable::EnsureOrder() const
{
  if (!_orderStale)
    return true;
  try
  {
    _order.clear();
    _order.reserve(static_cast<size_t>(_size));
    for (uint32_t id = 0; id < _slots.size(); ++id)
      if (_slots[id].entry)
        _order.push_back(id);
    // The dimension shapes only the walking order. With dimension 10, hashes 23, 5 and 13 inserted
    // in that order fall in buckets 3, 5 and 3 and are walked as 23, 13, 5.
    const auto dimension = static_cast<unsigned int>(_dimension);
    std::sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
      const Slot& x = _slots[a];
      const Slot& y = _slots[b];
      unsigned int bx = x.hash % dimension, by = y.hash % dimension;
      return bx != by ? bx < by : x.sequence < y.sequence;
    });
  }
  catch (...)
  {
    _order.clear();
    return false;
  }
  _orderStale = false;
  _firstLive = 0;
  return true;
}

void* DUNHashTable::First() const
{
  if (!EnsureOrder())
    return nullptr;
  // Everything before _firstLive was removed, and only an Insert (which
  // rebuilds the order) can put an entry there again; so emptying a table by
  // taking First() over and over stays linear.
  while (_firstLive < _order.size() && !_slots[_order[_firstLive]].entry)
    ++_firstLive;
  return _firstLive < _order.size() ? _slots[_order[_firstLive]].entry : nullptr;
}

// `position` is an index into _order, with 0 or less to start. An Insert between calls re-sorts
// the list, so a kept position may then repeat or skip entries.
void* DUNHashTable::Next(int& position) const
{
  if (!EnsureOrder())
    return nullptr;
  size_t i = position < 0 ? 0 : static_cast<size_t>(position);
  while (i < _order.size() && !_slots[_order[i]].entry)
    ++i;
  if (i >= _order.size())
  {
    position = static_cast<int>(std::min<size_t>(_order.size(), INT_MAX));
    return nullptr;
  }
  position = static_cast<int>(i + 1);
  return _slots[_order[i]].entry;
}
