#ifndef DUNIdentitySet_H
#define DUNIdentitySet_H

// The objects an owner-chain walk has passed, so that a walk follows a chain
// of any length to its top and still ends on a cycle. The first few live
// inline; longer chains switch to a hash set, so each step stays constant time.
// Every edit walks a short chain: until then nothing is built or freed.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_set>

class DUNBaseUnknown;

class DUNIdentitySet
{
public:
  DUNIdentitySet() = default;
  DUNIdentitySet(const DUNIdentitySet&) = delete;
  DUNIdentitySet& operator=(const DUNIdentitySet&) = delete;

  // False when the object was passed already (or is null).
  bool Insert(const DUNBaseUnknown* object)
  {
    if (!object) return false;
    if (_count < kInline)
    {
      if (std::find(_inline, _inline + _count, object) != _inline + _count) return false;
      _inline[_count++] = object;
      return true;
    }
    if (!_more)
    {
      _more = std::make_unique<std::unordered_set<const DUNBaseUnknown*>>();
      _more->reserve(64);
      _more->insert(_inline, _inline + kInline);
    }
    return _more->insert(object).second;
  }

  bool Contains(const DUNBaseUnknown* object) const
  {
    if (!_more) return std::find(_inline, _inline + _count, object) != _inline + _count;
    return _more->count(object) != 0;
  }

private:
  static constexpr size_t kInline = 16;
  const DUNBaseUnknown* _inline[kInline];
  size_t _count = 0;
  std::unique_ptr<std::unordered_set<const DUNBaseUnknown*>> _more;
};

#endif
