#ifndef VORWflCMMIndexLookup_H
#define VORWflCMMIndexLookup_H

// The first entry of a list whose index text equals a given one without
// regard to case, as the walk in list order finds it, from a map kept beside
// the list. The map is trusted while the list is the one it was built from
// (the holder calls Invalidate when it replaces the list) and no library
// value or expression changed its index since (VORWflCMMIndexChanges).
// A list holding an entry of another class is walked instead, since such an
// entry may change its index unseen.

#include <cstdint>
#include <vector>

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
    const int at = Lookup(list, index, KeyOf(index));
    return at ? list[at] : DUNVar<I>();
  }

private:
  // Open addressing over (hash of the folded text, position): one probe
  // touches one line, and nothing is allocated per entry.
  struct Slot
  {
    uint32_t hash;
    int position;  // 1-based; 0 marks a free slot
  };

  static uint32_t KeyOf(const DUNUnicodeString& index)
  {
    DUNUnicodeString folded = index;
    folded.ToLower();
    return folded.ComputeHashKey();
  }

  static size_t Start(uint32_t hash) { return static_cast<size_t>(hash * 0x9E3779B1u); }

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

  // The position kept for the text (each folded text keeps only its first
  // position), or 0.
  int Lookup(const DUNListVal<DUNVar<I>>& list, const DUNUnicodeString& index, uint32_t hash) const
  {
    if (_slots.empty()) return 0;
    const size_t mask = _slots.size() - 1;
    for (size_t at = Start(hash) & mask; _slots[at].position; at = (at + 1) & mask)
      if (_slots[at].hash == hash && Matches(list[_slots[at].position], index)) return _slots[at].position;
    return 0;
  }

  void Build(const DUNListVal<DUNVar<I>>& list)
  {
    _at = VORWflCMMIndexChanges::Now();
    _built = true;
    _walk = false;
    _slots.clear();
    for (const DUNVar<I>& entry : list)
      if (!entry || !Own()(entry))
      {
        _walk = true;
        return;
      }
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(list.Size())) capacity *= 2;
    _slots.assign(capacity, Slot{0, 0});
    const size_t mask = capacity - 1;
    DUNUnicodeString text;
    for (int i = 1; i <= list.Size(); ++i)
    {
      // Later duplicates of a text are left out: the walk never reaches them.
      text = DUNUnicodeString();
      if (FAILED(list[i]->GetIndex(text))) continue;
      const uint32_t hash = KeyOf(text);
      size_t at = Start(hash) & mask;
      bool shadowed = false;
      for (; _slots[at].position && !shadowed; at = (at + 1) & mask)
        shadowed = _slots[at].hash == hash && Matches(list[_slots[at].position], text);
      if (!shadowed) _slots[at] = Slot{hash, i};
    }
  }

  std::vector<Slot> _slots;
  unsigned long _at = 0;
  bool _built = false;
  bool _walk = false;
};

#endif
