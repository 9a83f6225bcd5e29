#include "VORWflCMMAppDataContainerBase.h"

#include <algorithm>
#include <new>

#include "DUNMetaClass.h"
#include "VORWflCMMAppData.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEvent.h"

// A record only: the base is abstract and never created.
DUNImplementClass(VORWflCMMAppDataContainerBase, 1, VORIWflCMMAppDataContainer::MetaObject(), "DUNNull")

namespace
{
[[maybe_unused]] const bool g_recordMade = VORWflCMMAppDataContainerBase::MetaObject() != nullptr;

// Gaps tolerated beyond the live entries before the list is closed up.
constexpr size_t kGapSlack = 64;

void AppendPart(std::string& out, const DUNUnicodeString& part)
{
  out += std::to_string(part.GetLengthInByte());
  out += ':';
  out += part.str();
}

// "." "<" or ">" after the first character.
bool HasForbiddenChar(const DUNUnicodeString& text)
{
  const std::string& s = text.str();
  if (s.empty()) return false;
  const auto lead = static_cast<unsigned char>(s[0]);
  const size_t first = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return first < s.size() && s.find_first_of(".<>", first) != std::string::npos;
}
}  // namespace

VORWflCMMAppDataContainerBase::~VORWflCMMAppDataContainerBase() { Clear(); }

std::string VORWflCMMAppDataContainerBase::Exact(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                 const DUNUnicodeString& index)
{
  std::string name;
  name.reserve(static_cast<size_t>(key.GetLengthInByte() + subKey.GetLengthInByte() + index.GetLengthInByte()) + 12);
  AppendPart(name, index);
  AppendPart(name, key);
  AppendPart(name, subKey);
  return name;
}

std::string VORWflCMMAppDataContainerBase::KeyAndIndex(const DUNUnicodeString& key, const DUNUnicodeString& index)
{
  std::string name;
  AppendPart(name, index);
  AppendPart(name, key);
  return name;
}

bool VORWflCMMAppDataContainerBase::Indexed()
{
  if (_foreign > 0) return false;
  if (!_indexValid || _indexedAt != VORWflCMMAppData::IdentityChanges()) Rebuild();
  return true;
}

void VORWflCMMAppDataContainerBase::Rebuild()
{
  _exact.clear();
  _byKeyIndex.clear();
  _byIndex.clear();
  for (uint32_t i = 0; i < _slots.size(); ++i)
    if (_slots[i].live) IndexSlot(i);
  _indexedAt = VORWflCMMAppData::IdentityChanges();
  _indexValid = true;
}

void VORWflCMMAppDataContainerBase::IndexSlot(uint32_t slot)
{
  const VORWflCMMAppData* own = _slots[slot].own;
  _exact[Exact(own->KeyText(), own->SubKeyText(), own->IndexText())].push_back(slot);
  _byKeyIndex[KeyAndIndex(own->KeyText(), own->IndexText())].push_back(slot);
  _byIndex[own->IndexText().str()].push_back(slot);
}

std::vector<uint32_t> VORWflCMMAppDataContainerBase::LiveOf(Index& index, const std::string& name)
{
  auto it = index.find(name);
  if (it == index.end()) return {};
  Bucket& bucket = it->second;
  bucket.erase(std::remove_if(bucket.begin(), bucket.end(), [this](uint32_t s) { return !_slots[s].live; }),
               bucket.end());
  if (bucket.empty())
  {
    index.erase(it);
    return {};
  }
  return bucket;
}

void VORWflCMMAppDataContainerBase::Append(const VORIWflCMMAppData_var& entry)
{
  VORWflCMMAppData* own = VORWflCMMAppData::Of(entry.get());
  _slots.push_back({entry, own, true});
  ++_live;
  if (!own)
  {
    ++_foreign;
    _indexValid = false;
    return;
  }
  own->AddHolder();
  if (_indexValid && _foreign == 0 && _indexedAt == VORWflCMMAppData::IdentityChanges())
    IndexSlot(static_cast<uint32_t>(_slots.size() - 1));
  else
    _indexValid = false;
}

void VORWflCMMAppDataContainerBase::Kill(uint32_t slot)
{
  Slot& s = _slots[slot];
  if (!s.live) return;
  s.live = false;
  --_live;
  if (s.own)
  {
    if (_indexValid && _indexedAt == VORWflCMMAppData::IdentityChanges())
    {
      auto it = _exact.find(Exact(s.own->KeyText(), s.own->SubKeyText(), s.own->IndexText()));
      if (it != _exact.end())
      {
        Bucket& bucket = it->second;
        bucket.erase(std::remove(bucket.begin(), bucket.end(), slot), bucket.end());
        if (bucket.empty()) _exact.erase(it);
      }
    }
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
  if (_slots.size() - _live <= _live + kGapSlack) return;
  std::vector<Slot> kept;
  kept.reserve(_live);
  for (Slot& s : _slots)
    if (s.live) kept.push_back(std::move(s));
  _slots = std::move(kept);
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
  _exact.clear();
  _byKeyIndex.clear();
  _byIndex.clear();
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
  slot = -1;
  if (Indexed())
  {
    auto it = _exact.find(Exact(key, subKey, index));
    if (it != _exact.end() && !it->second.empty()) slot = it->second.front();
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
    if (subKey.IsEmpty())
    {
      slots = LiveOf(_byKeyIndex, KeyAndIndex(key, index));
    }
    else
    {
      auto it = _exact.find(Exact(key, subKey, index));
      if (it != _exact.end()) slots = it->second;
    }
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
  for (uint32_t s : slots) Kill(s);
  Compact();
  DUNListValVORIWflCMMAppData after;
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
    return value.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMAppDataContainerBase::GetAppData(DUNListValVORIWflCMMAppData& list, const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMAppDataContainerBase::GetAppData", [&]() -> HRESULT {
    list.RemoveAll();
    if (index.IsEmpty())
    {
      list = Entries();
    }
    else if (Indexed())
    {
      for (uint32_t s : LiveOf(_byIndex, index.str())) list.Append(_slots[s].entry);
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
    const bool listening = VORWflCMMEvent::HasSubscribers();
    DUNListValVORIWflCMMAppData before;
    if (listening) before = Entries();

    std::vector<uint32_t> slots;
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
      if (SUCCEEDED(read) && current == value) return S_FALSE;
      if (SUCCEEDED(read))
      {
        hr = entry->SetValue(value);
        if (FAILED(hr)) return hr;
      }
    }
    else
    {
      void* raw = nullptr;
      if (FAILED(DUNInstantiateComponent(entryClass, IID_VORIWflCMMAppData, &raw)) || !raw) return E_FAIL;
      VORIWflCMMAppData_var entry = VORIWflCMMAppData_var::Adopt(static_cast<VORIWflCMMAppData*>(raw));
      // The parent before the value: an entry without one would count as
      // numeric, and a text variable's "1,5" would become "1.5".
      DUNBaseUnknown_var holder(Holder());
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
    const HRESULT hr = FindAll(key, subKey, index, slots);
    if (FAILED(hr)) return hr;
    if (slots.empty()) return S_FALSE;
    DUNListValVORIWflCMMAppData before;
    if (VORWflCMMEvent::HasSubscribers()) before = Entries();
    return RemoveAndNotify(slots, 1, before);
  });
}
