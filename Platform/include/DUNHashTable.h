#ifndef DUNHashTable_H
#define DUNHashTable_H

// A hash table of caller-owned entries (void*), hashed and compared by the
// caller's functions. The table never frees or copies an entry.
//
// - compare answers 0 for equal entries; equal entries must hash alike.
// - Insert always adds, also an entry equal to one already held.
// - Locate and Remove find the first equal entry in insertion order.
// - Iteration is deterministic: bucket by bucket (bucket = hash % dimension),
//   in insertion order within a bucket. The dimension never changes and
//   costs no memory: storage follows the number of entries, so a table built
//   with a large dimension and few entries stays small.
// - Insert, Locate and Remove take constant time on average; the first
//   iteration after an Insert orders the entries (n log n) once.
//
// Not thread-safe: a table is used by one thread at a time (iteration
// updates internal state, so this holds for readers too).

#include "DUNResult.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class DUNHashTable
{
public:
  using HashFunction = unsigned int (*)(void* entry);
  using CompareFunction = int (*)(void* a, void* b);

  // A dimension below 1 is taken as 1. A null hash function hashes the
  // pointer; a null compare function compares pointers.
  DUNHashTable(int dimension, HashFunction hash, CompareFunction compare);
  DUNHashTable(const DUNHashTable&) = delete;
  DUNHashTable& operator=(const DUNHashTable&) = delete;

  // E_INVALIDARG for a null entry, E_OUTOFMEMORY when full.
  HRESULT Insert(void* entry);
  // The first entry equal to `entry`, or null.
  void* Locate(void* entry) const;
  // Removes the first entry equal to `entry` and answers it, or null.
  void* Remove(void* entry);
  void RemoveAll();

  int Size() const { return _size; }
  int GetDimension() const { return _dimension; }

  // The first entry in iteration order, or null when empty.
  void* First() const;
  // Walks the entries: start with position 0; each call answers the next
  // entry and advances position, null at the end. Removing entries during a
  // walk is fine; inserting restarts the ordering, so a walk may then skip or
  // repeat entries (never crash).
  void* Next(int& position) const;

private:
  struct Slot
  {
    void* entry = nullptr;  // null: free slot
    unsigned int hash = 0;
    uint64_t sequence = 0;
  };

  unsigned int HashOf(void* entry) const;
  bool Equal(void* a, void* b) const;
  bool EnsureOrder() const;

  int _dimension;
  HashFunction _hash;
  CompareFunction _compare;
  int _size = 0;
  uint64_t _nextSequence = 0;
  std::vector<Slot> _slots;
  std::vector<uint32_t> _freeSlots;
  // Slots of each hash value, in insertion order.
  std::unordered_map<unsigned int, std::vector<uint32_t>> _byHash;

  // Slots in iteration order, rebuilt lazily after an Insert; removed slots
  // stay in it until then and are skipped.
  mutable std::vector<uint32_t> _order;
  mutable bool _orderStale = false;
  mutable size_t _firstLive = 0;
};

#endif
