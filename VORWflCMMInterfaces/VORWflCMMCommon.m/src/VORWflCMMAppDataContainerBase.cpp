/*
 * Keeps app data entries in a vector of slots, in list order, and finds them through three hash
 * indexes: by index, by index and key, and by index, key and sub key. Removing an entry marks its
 * slot dead; walks unlink dead slots as they meet them, and Compact closes the gaps when there are
 * too many. The indexes are rebuilt on demand when the process-wide identity counter has moved.
 * One entry of a foreign class turns them off, and searches then ask each entry through its
 * interface. Edits by key check the process lock first and notify with the lists before and after.
 */
#include "VORWflCMMAppDataContainerBase.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "DUNMetaClass.h"
#include "VORWflCMMAppData.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEvent.h"

// A record only: the base is abstract and never created.
DUNImplementClass(VORWflCMMAppDataContainerBase, 1, VORIWflCMMAppDataContainer::MetaObject(), "DUNNull")

namespace
{
// The call at static initialisation makes the class record, which creating an object cannot do for
// an abstract base.
[[maybe_unused]] const bool g_recordMade = VORWflCMMAppDataContainerBase::MetaObject() != nullptr;

// Gaps tolerated beyond the live entries before the list is closed up.
constexpr size_t kGapSlack = 64;

// FNV-1a over the length and the bytes of a part, so that "ab"+"c" and
// "a"+"bc" differ.
uint64_t Feed(uint64_t hash, const DUNUnicodeString& part)
{
  constexpr uint64_t kPrime = 0x100000001b3ULL;
  const std::string& bytes = part.str();
  hash = (hash ^ bytes.size()) * kPrime;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
  return hash;
}

// A new entry of that class: the creation function is looked up by name
// once per thread and registry generation, not once per entry.
HRESULT NewEntry(const char* entryClass, VORIWflCMMAppData_var& entry)
{
  struct Found
  {
    const char* name = nullptr;
    unsigned long long generation = 0;
    DUNCreateFn create = nullptr;
  };
  // The name is kept as a pointer and compared on later calls, so entryClass must stay valid after
  // the call, as a string literal does. A failed lookup is remembered too, until the registry's
  // generation changes.
  thread_local Found found;
  const unsigned long long generation = DUNRegistry::Generation();
  if (!found.name || found.generation != generation || std::strcmp(found.name, entryClass) != 0)
    found = {entryClass, generation, DUNRegistry::FindCreation(entryClass)};
  if (!found.create) return E_FAIL;
  DUNBaseUnknown* object = found.create();
  if (!object) return E_FAIL;
  void* raw = nullptr;
  // QueryInterface adds a reference and Release gives back the one from creation, so Adopt takes
  // over the single one left. If the query failed, the Release drops the object.
  const HRESULT hr = object->QueryInterface(IID_VORIWflCMMAppData, &raw);
  object->Release();
  if (FAILED(hr) || !raw) return E_FAIL;
  entry = VORIWflCMMAppData_var::Adopt(static_cast<VORIWflCMMAppData*>(raw));
  return S_OK;
}

// A non-zero table key: 0 marks a free chain.
uint64_t Settled(uint64_t hash) { return hash ? hash : 1; }

// The start of a probe: FNV's low bits are weak, so mix first.
size_t Spread(uint64_t hash)
{
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  return static_cast<size_t>(hash);
}

// "." "<" or ">" after the first character.
bool HasForbiddenChar(const DUNUnicodeString& text)
{
  const std::string& s = text.str();
  if (s.empty()) return false;
  const auto lead = static_cast<unsigned char>(s[0]);
  // Must measure the first character as FirstCharBytes does for the entry's Read. The key "a.b"
  // would be read back as key "a" and sub key "b", while ".a" survives the round trip and is
  // allowed.
  const size_t first = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return first < s.size() && s.find_first_of(".<>", first) != std::string::npos;
}
}  // namespace

// Clear gives up the holder counts; an entry that outlives the container would otherwise go on
// counting as held.
VORWflCMMAppDataContainerBase::~VORWflCMMAppDataContainerBase() { Clear(); }

// ---- chains --------------------------------------------------------------------------------

VORWflCMMAppDataContainerBase::Chain* VORWflCMMAppDataContainerBase::Chains::Find(uint64_t hash)
{
  if (_table.empty()) return nullptr;
  // The table size is a power of two, so the mask stands in for a modulo. The probe ends because
  // Insert keeps at least half of the places free.
  const size_t mask = _table.size() - 1;
  for (size_t at = Spread(hash) & mask;; at = (at + 1) & mask)
  {
    Chain& chain = _table[at];
    if (chain.hash == hash) return &chain;
    if (chain.hash == 0) return nullptr;
  }
}

// Returns the chain of that hash, making an empty one if needed. With 16 places the ninth hash
// gives 2 * 9 > 16 and grows the table to 32. Growing moves the chains, so the reference holds
// only until the next Insert.
VORWflCMMAppDataContainerBase::Chain& VORWflCMMAppDataContainerBase::Chains::Insert(uint64_t hash)
{
  // At most half full, so probes stay short and one always ends free.
  if (2 * (_used + 1) > _table.size()) Grow(std::max<size_t>(16, 2 * _table.size()));
  const size_t mask = _table.size() - 1;
  for (size_t at = Spread(hash) & mask;; at = (at + 1) & mask)
  {
    Chain& chain = _table[at];
    if (chain.hash == hash) return chain;
    if (chain.hash == 0)
    {
      chain = {hash, kNone, kNone};
      ++_used;
      return chain;
    }
  }
}

void VORWflCMMAppDataContainerBase::Chains::Clear()
{
  _table.clear();
  _used = 0;
}

void VORWflCMMAppDataContainerBase::Chains::Reserve(size_t chains)
{
  // Doubles until half the table can take the chains: for 20 chains it goes from 16 through 32 to
  // 64.
  size_t capacity = 16;
  while (capacity < 2 * chains) capacity *= 2;
  if (capacity > _table.size()) Grow(capacity);
}

void VORWflCMMAppDataContainerBase::Chains::Grow(size_t capacity)
{
  // After the swap, old holds the previous table. The mask changes with the size, so each chain is
  // placed anew; the hashes are distinct and a free place is all that has to be looked for.
  std::vector<Chain> old(capacity, Chain{0, kNone, kNone});
  old.swap(_table);
  const size_t mask = _table.size() - 1;
  for (const Chain& chain : old)
  {
    if (chain.hash == 0) continue;
    size_t at = Spread(chain.hash) & mask;
    while (_table[at].hash != 0) at = (at + 1) & mask;
    _table[at] = chain;
  }
}

VORWflCMMAppDataContainerBase::Hashes VORWflCMMAppDataContainerBase::HashOf(const DUNUnicodeString& key,
                                                                            const DUNUnicodeString& subKey,
                                                                            const DUNUnicodeString& index)
{
  Hashes hashes{};
  // The hash of a longer identity continues that of the shorter one: index, then key, then sub
  // key. That is why GetAppData can pass an empty key and sub key when it needs the index hash
  // alone.
  const uint64_t ofIndex = Feed(0xcbf29ce484222325ULL, index);
  const uint64_t ofKeyIndex = Feed(ofIndex, key);
  hashes.of[kIndexOnly] = Settled(ofIndex);
  hashes.of[kKeyIndex] = Settled(ofKeyIndex);
  hashes.of[kExact] = Settled(Feed(ofKeyIndex, subKey));
  return hashes;
}

// Visits the live slots of one chain that match, in list order, until visit returns false. The
// match is tested on the texts because different identities can share a hash. Needs a valid index,
// in which a live slot has a non-null own.
template <class Matches, class Visit>
void VORWflCMMAppDataContainerBase::Walk(Kind kind, uint64_t hash, Matches&& matches, Visit&& visit)
{
  Chain* chain = _chains[kind].Find(hash);
  if (!chain) return;
  uint32_t previous = kNone;
  for (uint32_t at = chain->head; at != kNone;)
  {
    Slot& slot = _slots[at];
    const uint32_t next = slot.next[kind];
    // Kill leaves a dead slot in its chains, so it is unlinked here, from the head or from the
    // slot before it. The test must precede the match, since own is null in a dead slot. If the
    // last slot goes, head and tail both end as kNone and the chain can be filled again.
    if (!slot.live)
    {
      (previous == kNone ? chain->head : _slots[previous].next[kind]) = next;
      if (chain->tail == at) chain->tail = previous;
      at = next;
      continue;
    }
    if (matches(*slot.own) && !visit(at)) return;
    previous = at;
    at = next;
  }
}

// ---- indexes -------------------------------------------------------------------------------

bool VORWflCMMAppDataContainerBase::Indexed()
{
  // A foreign entry does not raise the identity counter, so an index over it could go stale
  // unnoticed. The counter is shared by the process, so a change in another container also causes
  // a rebuild here.
  if (_foreign > 0) return false;
  if (!_indexValid || _indexedAt != VORWflCMMAppData::IdentityChanges()) Rebuild();
  return true;
}

void VORWflCMMAppDataContainerBase::Rebuild()
{
  for (Chains& chains : _chains)
  {
    chains.Clear();
    chains.Reserve(_live);
  }
  // Ascending slot numbers put the chains in list order, which FindFirst relies on to return the
  // earliest match.
  for (uint32_t i = 0; i < _slots.size(); ++i)
  {
    const VORWflCMMAppData* own = _slots[i].own;
    if (_slots[i].live) IndexSlot(i, HashOf(own->KeyText(), own->SubKeyText(), own->IndexText()));
  }
  _indexedAt = VORWflCMMAppData::IdentityChanges();
  _indexValid = true;
}

void VORWflCMMAppDataContainerBase::IndexSlot(uint32_t slot, const Hashes& hashes)
{
  for (int kind = 0; kind < kKinds; ++kind)
  {
    Chain& chain = _chains[kind].Insert(hashes.of[kind]);
    _slots[slot].next[kind] = kNone;
    // A chain without a tail is new or has been emptied by Walk; otherwise the slot is hung behind
    // the tail, which keeps list order.
    if (chain.tail == kNone)
      chain.head = slot;
    else
      _slots[chain.tail].next[kind] = slot;
    chain.tail = slot;
  }
}

void VORWflCMMAppDataContainerBase::Append(const VORIWflCMMAppData_var& entry)
{
  VORWflCMMAppData* own = VORWflCMMAppData::Of(entry.get());
  _slots.push_back({entry, own, {kNone, kNone, kNone}, true});
  ++_live;
  if (!own)
  {
    // The list keeps the foreign entry, but the indexes stay unused until no such entry is left.
    ++_foreign;
    _indexValid = false;
    return;
  }
  // Counted once per slot, so an entry listed twice has two holders and each Kill gives one back.
  own->AddHolder();
  // A current index is extended in place. A stale one is only marked, so that a run of appends
  // leads to one rebuild at the next search instead of many.
  if (_indexValid && _foreign == 0 && _indexedAt == VORWflCMMAppData::IdentityChanges())
    IndexSlot(static_cast<uint32_t>(_slots.size() - 1), HashOf(own->KeyText(), own->SubKeyText(), own->IndexText()));
  else
    _indexValid = false;
}

void VORWflCMMAppDataContainerBase::Kill(uint32_t slot)
{
  Slot& s = _slots[slot];
  // A slot named twice is killed once, so the counts stay right.
  if (!s.live) return;
  s.live = false;
  --_live;
  if (s.own)
  {
    // Done before the entry is released below, because own points into the object that the entry
    // keeps alive.
    s.own->DropHolder();
    s.own = nullptr;
  }
  else
  {
    --_foreign;
  }
  s.entry = nullptr;
}

void VORWflCMMAppDataContainerBase::Compact()
{
  // Closes up when the gaps exceed the live entries by more than 64. With 100 slots, 10 live ones
  // leave 90 gaps against a limit of 74 and are compacted; 20 leave 80 against 84 and stay.
  if (_slots.size() - _live <= _live + kGapSlack) return;
  std::vector<Slot> kept;
  kept.reserve(_live);
  for (Slot& s : _slots)
    if (s.live) kept.push_back(std::move(s));
  _slots = std::move(kept);
  // The slots have moved, so the numbers in the chains, and those a caller got from FindAll, no
  // longer hold.
  _indexValid = false;
}

void VORWflCMMAppDataContainerBase::Clear()
{
  for (Slot& s : _slots)
    if (s.live && s.own) s.own->DropHolder();
  _slots.clear();
  _live = 0;
  _foreign = 0;
  _indexValid = false;
  for (Chains& chains : _chains) chains.Clear();
}

DUNListValVORIWflCMMAppData VORWflCMMAppDataContainerBase::Entries() const
{
  DUNListValVORIWflCMMAppData list(static_cast<int>(_live));
  for (const Slot& s : _slots)
    if (s.live) list.Append(s.entry);
  return list;
}

HRESULT VORWflCMMAppDataContainerBase::FindFirst(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                 const DUNUnicodeString& index, int64_t& slot)
{
  // A slot of -1 together with S_OK means that nothing matched; a failure is a failed question to
  // a foreign entry.
  slot = -1;
  if (Indexed())
  {
    const auto exact = [&](const VORWflCMMAppData& own) {
      return own.IndexText() == index && own.KeyText() == key && own.SubKeyText() == subKey;
    };
    Walk(kExact, HashOf(key, subKey, index).of[kExact], exact, [&](uint32_t at) {
      slot = at;
      return false;
    });
    return S_OK;
  }
  std::vector<uint32_t> all;
  const HRESULT hr = FindAll(key, subKey, index, all);
  if (SUCCEEDED(hr) && !all.empty()) slot = all.front();
  return hr;
}

HRESULT VORWflCMMAppDataContainerBase::FindAll(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                               const DUNUnicodeString& index, std::vector<uint32_t>& slots)
{
  slots.clear();
  if (Indexed())
  {
    const Hashes hashes = HashOf(key, subKey, index);
    const auto keep = [&](uint32_t at) {
      slots.push_back(at);
      return true;
    };
    // An empty sub key stands for every sub key under that key and index; otherwise the three
    // parts must match.
    if (subKey.IsEmpty())
      Walk(
          kKeyIndex, hashes.of[kKeyIndex],
          [&](const VORWflCMMAppData& own) { return own.IndexText() == index && own.KeyText() == key; }, keep);
    else
      Walk(
          kExact, hashes.of[kExact],
          [&](const VORWflCMMAppData& own) {
            return own.IndexText() == index && own.KeyText() == key && own.SubKeyText() == subKey;
          },
          keep);
    return S_OK;
  }
  // Walk: an entry of another class answers through its interface.
  for (uint32_t i = 0; i < _slots.size(); ++i)
  {
    if (!_slots[i].live) continue;
    VORIWflCMMAppData* entry = _slots[i].entry.get();
    DUNUnicodeString text;
    HRESULT hr = entry->GetKey(text);
    if (FAILED(hr)) return hr;
    if (!(text == key)) continue;
    if (!subKey.IsEmpty())
    {
      // Emptied before each getter, so that a text left from the previous question cannot pass for
      // the answer.
      text = DUNUnicodeString();
      hr = entry->GetSubKey(text);
      if (FAILED(hr)) return hr;
      if (!(text == subKey)) continue;
    }
    text = DUNUnicodeString();
    hr = entry->GetIndex(text);
    if (FAILED(hr)) return hr;
    if (text == index) slots.push_back(i);
  }
  return S_OK;
}

HRESULT VORWflCMMAppDataContainerBase::RemoveAndNotify(const std::vector<uint32_t>& slots, int change,
                                                       const DUNListValVORIWflCMMAppData& before)
{
  // All slots are killed before Compact, since it renumbers them and the list would then name
  // other entries.
  for (uint32_t s : slots) Kill(s);
  Compact();
  DUNListValVORIWflCMMAppData after;
  // Copying the list is worth its cost only if someone listens; otherwise both lists go out empty.
  if (VORWflCMMEvent::HasSubscribers()) after = Entries();
  return NotifyAppDataChange(change, before, after);
}

HRESULT VORWflCMMAppDataContainerBase::GetValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                DUNUnicodeString& value, const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMAppDataContainerBase::GetValue", [&]() -> HRESULT {
    int64_t slot = -1;
    const HRESULT hr = FindFirst(key, subKey, index, slot);
    if (FAILED(hr)) return hr;
    if (slot >= 0)
    {
      const Slot& s = _slots[static_cast<size_t>(slot)];
      if (s.own)
      {
        value = s.own->ValueText();
      }
      else
      {
        const HRESULT got = s.entry->GetValue(value);
        if (FAILED(got)) return got;
      }
    }
    // An entry with an empty value therefore answers S_FALSE, which is not a failure.
    return value.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMAppDataContainerBase::GetAppDataOfNone(DUNListValVORIWflCMMAppData& list)
{
  return VORWflCMMOperation("VORWflCMMAppDataContainerBase::GetAppData", [&]() -> HRESULT {
    // The same answer as GetAppData gives when nothing matches: an emptied list and S_FALSE.
    list.RemoveAll();
    return S_FALSE;
  });
}

HRESULT VORWflCMMAppDataContainerBase::GetAppData(DUNListValVORIWflCMMAppData& list, const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMAppDataContainerBase::GetAppData", [&]() -> HRESULT {
    list.RemoveAll();
    // An empty index asks for the entries of every index.
    if (index.IsEmpty())
    {
      list = Entries();
    }
    else if (Indexed())
    {
      Walk(
          kIndexOnly, HashOf(DUNUnicodeString(), DUNUnicodeString(), index).of[kIndexOnly],
          [&](const VORWflCMMAppData& own) { return own.IndexText() == index; },
          [&](uint32_t at) {
            list.Append(_slots[at].entry);
            return true;
          });
    }
    else
    {
      for (const Slot& s : _slots)
      {
        if (!s.live) continue;
        DUNUnicodeString text;
        const HRESULT hr = s.entry->GetIndex(text);
        if (FAILED(hr)) return hr;
        if (text == index) list.Append(s.entry);
      }
    }
    return list.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMAppDataContainerBase::SetValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                const DUNUnicodeString& value, const DUNUnicodeString& index)
{
  return SetEntryValue("VORWflCMMAppDataContainerBase::SetValue", key, subKey, value, index, "VORWflCMMAppData");
}

HRESULT VORWflCMMAppDataContainerBase::SetEntryValue(const char* qualifiedName, const DUNUnicodeString& key,
                                                     const DUNUnicodeString& subKey, const DUNUnicodeString& value,
                                                     const DUNUnicodeString& index, const char* entryClass)
{
  return VORWflCMMOperation(qualifiedName, [&]() -> HRESULT {
    // Both checks before the lock, so that a refused call never asks the user.
    if (key.IsEmpty() || HasForbiddenChar(key) || HasForbiddenChar(subKey)) return E_INVALIDARG;
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(Holder());
    if (FAILED(allowed)) return allowed;
    // Asked once, so that the lists before and after are either both filled or both left empty.
    const bool listening = VORWflCMMEvent::HasSubscribers();
    DUNListValVORIWflCMMAppData before;
    if (listening) before = Entries();

    std::vector<uint32_t> slots;
    // An empty sub key or an empty value means removal. With an empty sub key the entries under
    // that key and index go, whatever the value is. The change is sent as 0, a set, even when no
    // slot was found.
    if (subKey.IsEmpty() || value.IsEmpty())
    {
      const HRESULT hr = FindAll(key, subKey, index, slots);
      if (FAILED(hr)) return hr;
      return RemoveAndNotify(slots, 0, before);
    }

    int64_t found = -1;
    HRESULT hr = FindFirst(key, subKey, index, found);
    if (FAILED(hr)) return hr;
    if (found >= 0)
    {
      VORIWflCMMAppData_var entry = _slots[static_cast<size_t>(found)].entry;
      DUNUnicodeString current;
      const HRESULT read = entry->GetValue(current);
      // An unchanged value ends here with S_FALSE and without a notification.
      if (SUCCEEDED(read) && current == value) return S_FALSE;
      if (SUCCEEDED(read))
      {
        hr = entry->SetValue(value);
        if (FAILED(hr)) return hr;
      }
    }
    else
    {
      VORIWflCMMAppData_var entry;
      if (FAILED(NewEntry(entryClass, entry))) return E_FAIL;
      // The parent before the value: an entry without one would count as
      // numeric, and a text variable's "1,5" would become "1.5".
      DUNBaseUnknown_var holder(Holder());
      // The setters run before Append, while the entry has no holder, so they do not raise the
      // identity counter and a current index can be extended in place. SetValue answers S_FALSE
      // for a first value, hence the FAILED tests. A failure drops the new entry and leaves the
      // list as it was.
      if (FAILED(hr = entry->SetKey(key)) || FAILED(hr = entry->SetSubKey(subKey)) ||
          FAILED(hr = entry->SetIndex(index)) || FAILED(hr = entry->SetParent(holder)) ||
          FAILED(hr = entry->SetValue(value)))
        return hr;
      Append(entry);
    }
    DUNListValVORIWflCMMAppData after;
    if (listening) after = Entries();
    return NotifyAppDataChange(0, before, after);
  });
}

HRESULT VORWflCMMAppDataContainerBase::SetAppData(const DUNListValVORIWflCMMAppData& list)
{
  return VORWflCMMOperation("VORWflCMMAppDataContainerBase::SetAppData", [&]() -> HRESULT {
    // Checked before Clear, so a refused list leaves the present entries in place. Unlike
    // SetValue, this replaces the list without a lock check or a notification.
    for (const VORIWflCMMAppData_var& entry : list)
      if (!entry) return E_INVALIDARG;
    const DUNListValVORIWflCMMAppData keep = list;  // the list may be one of ours
    Clear();
    _slots.reserve(static_cast<size_t>(keep.Size()));
    for (const VORIWflCMMAppData_var& entry : keep) Append(entry);
    return S_OK;
  });
}

HRESULT VORWflCMMAppDataContainerBase::RemoveAppData(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                     const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMAppDataContainerBase::RemoveAppData", [&]() -> HRESULT {
    if (key.IsEmpty()) return E_INVALIDARG;
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(Holder());
    if (FAILED(allowed)) return allowed;
    std::vector<uint32_t> slots;
    // An empty sub key removes the entries of every sub key under the key and index.
    const HRESULT hr = FindAll(key, subKey, index, slots);
    if (FAILED(hr)) return hr;
    // Nothing found means no notification, unlike the removal in SetEntryValue.
    if (slots.empty()) return S_FALSE;
    DUNListValVORIWflCMMAppData before;
    if (VORWflCMMEvent::HasSubscribers()) before = Entries();
    // Change 1 marks a removal for the listeners.
    return RemoveAndNotify(slots, 1, before);
  });
}
