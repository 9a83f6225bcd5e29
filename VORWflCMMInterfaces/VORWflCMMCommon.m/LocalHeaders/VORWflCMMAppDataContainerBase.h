#ifndef VORWflCMMAppDataContainerBase_H
#define VORWflCMMAppDataContainerBase_H

// The list of application data of one holder (a variable, or a step for
// view data), in insertion order, with set, get and remove by key, sub-key
// and index. The holder is the object behind GetImpl(0): the extended object
// when the container is an extension. Edits check the holder's process lock
// and end in NotifyAppDataChange (0 set, 1 removed), which derived classes
// turn into their holder's event; with nobody subscribed it gets empty
// lists.
//
// Look-ups answer what a walk in list order answers (first match, exact
// comparison) from three hash indexes over the held entries of the
// library's own class (index + key + sub-key, index + key, index), rebuilt
// when a held entry changed key, sub-key or index. An index maps a 64-bit
// hash of the texts to a chain of slots in list order, linked through the
// slots themselves, and every hit is compared by text, so colliding hashes
// only cost a comparison and nothing is allocated per entry or per look-up.
// Removed entries leave a gap that chains drop when they pass it and that
// is closed once gaps outnumber entries, so removing one entry costs the
// same whatever the list's length. A container holding an entry of another
// class walks its list.

#include <cstdint>
#include <vector>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMAppDataContainer.h"

class VORWflCMMAppData;

class VORWflCMMAppDataContainerBase : public VORIWflCMMAppDataContainer
{
  DUNDeclareClass
public:
  ~VORWflCMMAppDataContainerBase() override;

  // The value of the first entry with that key, sub-key and index (a missing
  // entry leaves `value` as it was); S_FALSE when `value` is empty.
  HRESULT GetValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey, DUNUnicodeString& value,
                   const DUNUnicodeString& index) override;
  // Empties `list`, then the entries of that index in order (all for an
  // empty one); S_FALSE exactly when `list` stays empty.
  HRESULT GetAppData(DUNListValVORIWflCMMAppData& list, const DUNUnicodeString& index) override;
  // GetAppData of a container not made yet, for holders that find none: what a
  // fresh one answers for an empty index (its trace, an empty list, S_FALSE).
  static HRESULT GetAppDataOfNone(DUNListValVORIWflCMMAppData& list);
  // Empty key, or "." "<" ">" after the first character of key or sub-key:
  // E_INVALIDARG. Lock check. An empty sub-key removes every entry of key
  // and index, an empty value the entry; the value it holds already: S_FALSE,
  // no event; else the entry is set or appended (created as
  // "VORWflCMMAppData", parented to the holder). Ends in change 0.
  HRESULT SetValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& value,
                   const DUNUnicodeString& index) override;
  // Replaces the list; no lock check, no event; E_INVALIDARG (list kept)
  // when it holds a null entry.
  HRESULT SetAppData(const DUNListValVORIWflCMMAppData& list) override;
  // E_INVALIDARG for an empty key. Lock check. Removes the entries of key,
  // sub-key (any for an empty one) and index: S_FALSE when none, else
  // change 1.
  HRESULT RemoveAppData(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                        const DUNUnicodeString& index) override;

protected:
  VORWflCMMAppDataContainerBase() = default;

  // SetValue, with new entries of that class.
  HRESULT SetEntryValue(const char* qualifiedName, const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                        const DUNUnicodeString& value, const DUNUnicodeString& index, const char* entryClass);
  // The entries, in order.
  DUNListValVORIWflCMMAppData Entries() const;
  // The object whose list this is.
  DUNBaseUnknown* Holder() const { return GetImpl(0); }

private:
  enum Kind
  {
    kExact,       // index, key, sub-key
    kKeyIndex,    // index, key
    kIndexOnly,   // index
    kKinds
  };
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  struct Slot
  {
    VORIWflCMMAppData_var entry;
    VORWflCMMAppData* own;  // null for an entry of another class
    uint32_t next[kKinds];  // the next slot of the same chain
    bool live;
  };
  // The hashes of one entry's texts, one per kind.
  struct Hashes
  {
    uint64_t of[kKinds];
  };
  // Slots whose texts hash alike, in list order; free while hash is 0.
  struct Chain
  {
    uint64_t hash;
    uint32_t head;
    uint32_t tail;
  };
  // Open addressing over the chains of one kind; chains stay until the
  // next rebuild, so no entry is ever deleted from it.
  class Chains
  {
  public:
    Chain* Find(uint64_t hash);
    Chain& Insert(uint64_t hash);
    void Clear();
    void Reserve(size_t chains);

  private:
    void Grow(size_t capacity);
    std::vector<Chain> _table;
    size_t _used = 0;
  };

  static Hashes HashOf(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index);

  // Whether the indexes may answer (building them when stale).
  bool Indexed();
  void Rebuild();
  void IndexSlot(uint32_t slot, const Hashes& hashes);
  // Calls visit(slot) for each live slot of the chain of `hash` that
  // `matches` accepts, in order, until visit answers false; unlinks the
  // removed slots it passes.
  template <class Matches, class Visit>
  void Walk(Kind kind, uint64_t hash, Matches&& matches, Visit&& visit);

  void Append(const VORIWflCMMAppData_var& entry);
  void Kill(uint32_t slot);
  void Compact();
  void Clear();

  // The first slot with that key, sub-key and index, or -1; E_ codes of a
  // foreign entry's getters are passed on.
  HRESULT FindFirst(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,
                    int64_t& slot);
  // Every slot of key, sub-key (any when empty) and index, in order.
  HRESULT FindAll(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,
                  std::vector<uint32_t>& slots);
  // Removes the slots and notifies with `change`.
  HRESULT RemoveAndNotify(const std::vector<uint32_t>& slots, int change, const DUNListValVORIWflCMMAppData& before);

  std::vector<Slot> _slots;
  size_t _live = 0;
  int _foreign = 0;  // live entries of another class
  bool _indexValid = false;
  uint64_t _indexedAt = 0;
  Chains _chains[kKinds];
};

#endif
