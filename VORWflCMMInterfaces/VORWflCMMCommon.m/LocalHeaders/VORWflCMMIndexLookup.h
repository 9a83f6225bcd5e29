#ifndef VORWflCMMIndexLookup_H
#define VORWflCMMIndexLookup_H

// The first entry of a list whose index text equals a given one without
// regard to case, as the walk in list order finds it, from a map kept beside
// the list. The map is trusted while the list is the one it was built from
// (the holder calls Invalidate when it replaces the list) and no library
// value or expression changed its index since (VORWflCMMIndexChanges).
// A list holding an entry of another class is walked instead, since such an
// entry may change its index unseen.

#include <unordered_map>

#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMIndexChanges.h"

template <class I, class Own>
class VORWflCMMIndexLookup
{
public:
  void Invalidate() { _built = false; }

  // The first match, or null.
  DUNVar<I> Find(const DUNListVal<DUNVar<I>>& list, const DUNUnicodeString& index)
  {
    if (!_built || _at != VORWflCMMIndexChanges::Now()) Build(list);
    if (_walk) return Walk(list, index);
    const auto [from, to] = _first.equal_range(KeyOf(index));
    int best = 0;
    for (auto it = from; it != to; ++it)
      if ((best == 0 || it->second < best) && Matches(list[it->second], index)) best = it->second;
    return best ? list[best] : DUNVar<I>();
  }

private:
  static unsigned int KeyOf(const DUNUnicodeString& index)
  {
    DUNUnicodeString folded = index;
    folded.ToLower();
    return folded.ComputeHashKey();
  }

  static bool Matches(const DUNVar<I>& entry, const DUNUnicodeString& index)
  {
    DUNUnicodeString text;
    return entry && SUCCEEDED(entry->GetIndex(text)) && text.Compare(index) != 0;
  }

  static DUNVar<I> Walk(const DUNListVal<DUNVar<I>>& list, const DUNUnicodeString& index)
  {
    for (const DUNVar<I>& entry : list)
      if (Matches(entry, index)) return entry;
    return DUNVar<I>();
  }

  void Build(const DUNListVal<DUNVar<I>>& list)
  {
    _at = VORWflCMMIndexChanges::Now();
    _built = true;
    _walk = false;
    _first.clear();
    for (const DUNVar<I>& entry : list)
      if (!entry || !Own()(entry))
      {
        _walk = true;
        return;
      }
    _first.reserve(static_cast<size_t>(list.Size()));
    DUNUnicodeString text;
    for (int i = 1; i <= list.Size(); ++i)
    {
      // Same hash, same folded text: only the first position of each text
      // is kept, so later duplicates cost nothing at lookup.
      text = DUNUnicodeString();
      if (FAILED(list[i]->GetIndex(text))) continue;
      const unsigned int key = KeyOf(text);
      bool shadowed = false;
      const auto [from, to] = _first.equal_range(key);
      for (auto it = from; it != to && !shadowed; ++it) shadowed = Matches(list[it->second], text);
      if (!shadowed) _first.emplace(key, i);
    }
  }

  std::unordered_multimap<unsigned int, int> _first;
  unsigned long _at = 0;
  bool _built = false;
  bool _walk = false;
};

#endif
