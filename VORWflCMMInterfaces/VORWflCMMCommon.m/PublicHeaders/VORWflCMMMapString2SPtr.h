#ifndef VORWflCMMMapString2SPtr_H
#define VORWflCMMMapString2SPtr_H

// A map from Unicode-string keys to object references, on the platform hash
// table. Keys are case-sensitive (callers wanting case-insensitive lookup put
// lower-cased keys). Values come back in insertion order or, for a sorted map,
// ordered by key (code point order).
//
// Copies are handles: a copy, or the target of an assignment, refers to the
// same map as its source, so a change through one handle is seen through every
// other. The map and its entries go with the last handle.
//
// Not thread-safe, also for readers: a map is used by one thread at a time.

#include "DUNList.h"
#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "DUNVar.h"

#include <memory>

class VORWflCMMMapString2SPtr
{
public:
  // The table gets max(size, 257) buckets; sorted (non-zero) makes
  // GetOrderedByKey answer the values ordered by key.
  explicit VORWflCMMMapString2SPtr(int size = 0, unsigned char sorted = 0);
  ~VORWflCMMMapString2SPtr();
  VORWflCMMMapString2SPtr(const VORWflCMMMapString2SPtr& other);
  VORWflCMMMapString2SPtr& operator=(const VORWflCMMMapString2SPtr& other);

  // Inserts, or replaces the value of a present key (which keeps its place in
  // insertion order). 0x80004005 when the map could not be built or the entry
  // cannot be allocated; the map is then unchanged.
  HRESULT Put(const DUNUnicodeString& key, const DUNBaseUnknown_var& value);
  // 0 with the value; 0x80004005 for a missing key (value untouched).
  HRESULT Get(const DUNUnicodeString& key, DUNBaseUnknown_var& value) const;
  boolean Has(const DUNUnicodeString& key) const;
  // Removes the key if present and releases its value.
  void Del(const DUNUnicodeString& key);
  // Removes every entry and releases the values.
  void Clear();

  // Empties `keys`, then fills it with every key in the table's iteration
  // order (deterministic, but neither insertion nor key order). 0, or
  // 0x80004005 when the map could not be built or memory runs out.
  HRESULT GetKeys(DUNListValDUNUnicodeString& keys) const;
  // Appends the values to `values` (which is not emptied first): ordered by
  // key in a sorted map, in insertion order otherwise. A sorted map sorts
  // only when its key set changed since the last call. 0, or 0x80004005.
  HRESULT GetOrderedByKey(DUNListValDUNBaseUnknown_var& values) const;
  int GetSize() const;

private:
  struct State;
  // Null only when building the map ran out of memory.
  std::shared_ptr<State> _state;
};

#endif
