/*
 * Keeps the extensions found as subfolders of one folder and answers lookups by name, kind and
 * attribute value. Initialize must run first: it creates an object per subfolder without loading
 * the descriptors. The first lookup on a non-empty library loads them all and builds an index of
 * positions, which later lookups reuse until Initialize discards it. Attribute values are indexed
 * separately, when a query first asks for an attribute name.
 */
#include "VORWflCMMExtensionLibrary.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DUNFile.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMExtensionLibrary, 1, VORIWflCMMExtensionLibrary::MetaObject(),
                       BOA(VORIWflCMMExtensionLibrary), CREATE)

// Positions (0-based, in directory order) by kind, by name and, per
// attribute name asked for, by value.
struct VORWflCMMExtensionLibrary::Index
{
  using Positions = std::vector<int>;
  // Runs parallel to _objects, as does kinds: entry i belongs to _objects[i + 1], because the
  // vectors count from 0 and the list from 1.
  std::vector<std::string> names;
  std::vector<std::string> kinds;
  std::unordered_map<std::string, Positions> byName;
  std::unordered_map<std::string, Positions> byKind;
  // attribute name -> value -> positions; filled for a name on its first use.
  std::unordered_map<std::string, std::unordered_map<std::string, Positions>> byAttribute;
};

namespace
{
std::string Text(HRESULT (VORIWflCMMExtensionLibraryObject::*get)(DUNUnicodeString&),
                 VORIWflCMMExtensionLibraryObject* object)
{
  DUNUnicodeString text;
  // A failing getter yields an empty string instead of an error, so the object still gets its
  // place in the index and the positions stay aligned.
  if (FAILED((object->*get)(text))) return std::string();
  return text.str();
}
}  // namespace

// Defined here, where Index is complete; the destructor of the owning pointer could not be
// compiled where Index is only declared.
VORWflCMMExtensionLibrary::VORWflCMMExtensionLibrary() = default;
VORWflCMMExtensionLibrary::~VORWflCMMExtensionLibrary() = default;

VORWflCMMExtensionLibrary::Index& VORWflCMMExtensionLibrary::TheIndex()
{
  if (_index) return *_index;
  // Names and kinds are read from the objects below, so the descriptors have to be loaded first.
  InitAllDescriptors();
  auto index = std::make_unique<Index>();
  const int count = _objects.Size();
  index->names.reserve(count);
  index->kinds.reserve(count);
  for (int i = 0; i < count; ++i)
  {
    VORIWflCMMExtensionLibraryObject* object = _objects[i + 1];
    index->names.push_back(Text(&VORIWflCMMExtensionLibraryObject::GetName, object));
    index->kinds.push_back(Text(&VORIWflCMMExtensionLibraryObject::GetKind, object));
    // Positions are added in rising order, so the front of a list is the first match in directory
    // order.
    index->byName[index->names.back()].push_back(i);
    index->byKind[index->kinds.back()].push_back(i);
  }
  _index = std::move(index);
  return *_index;
}

VORIWflCMMExtensionLibraryObject_var VORWflCMMExtensionLibrary::CreateLibraryObject(const DUNUnicodeString& folder)
{
  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
  if (!factory) return nullptr;
  DUNBaseUnknown_var created;
  if (FAILED(factory->CreateExtensionLibraryObject(created))) return nullptr;
  VORIWflCMMExtensionLibraryObject_var object = created;
  // Passes on _custom, so Initialize has to set that member before it creates any object.
  if (object) object->Initialize(folder, _custom);
  return object;
}

bool VORWflCMMExtensionLibrary::VersionsMatch(const DUNUnicodeString&, const DUNUnicodeString&) const { return true; }

HRESULT VORWflCMMExtensionLibrary::Initialize(const DUNUnicodeString& folder, boolean custom)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibrary::Initialize", [&]() -> HRESULT {
    if (folder.IsEmpty()) return E_INVALIDARG;
    DUNUnicodeString base = folder;
    // The check for an empty folder above makes back() valid here. "C:\ext" becomes "C:\ext\", and
    // a subfolder a then gives "C:\ext\a\".
    if (base.view().back() != '\\') base.Append(DUNUnicodeString("\\"));
    _folder = base;
    DUNDirectoryHandle handle;
    if (FAILED(DUNOpenDirectory(base, handle))) return E_FAIL;
    _custom = custom;
    HRESULT result = S_OK;
    DUNDirectoryEntry entry;
    while (DUNReadDirectory(handle, entry) == S_OK)
    {
      if (!entry.isFolder) continue;  // a plain file is no extension
      DUNUnicodeString sub = base;
      sub.Append(entry.name);
      sub.Append(DUNUnicodeString("\\"));
      VORIWflCMMExtensionLibraryObject_var object = CreateLibraryObject(sub);
      if (!object)
      {
        // Leaves the loop instead of returning, so the directory handle is still closed. Objects
        // appended before the failure stay in the list.
        result = E_FAIL;
        break;
      }
      _objects.Append(object);
    }
    DUNCloseDirectory(handle);
    // The list may have grown, and an index built earlier would not cover the new objects. This
    // happens on failure too, as some may have been added.
    _index.reset();
    return result;
  });
}

HRESULT VORWflCMMExtensionLibrary::InitAllDescriptors()
{
  return VORWflCMMOperation("VORWflCMMExtensionLibrary::InitAllDescriptors", [&] {
    // The result of a load is not looked at, so one extension that fails to load does not keep the
    // rest from loading.
    for (const VORIWflCMMExtensionLibraryObject_var& object : _objects) object->LoadDescriptor();
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionLibrary::IsCustom(boolean& custom)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibrary::IsCustom", [&] {
    custom = _custom;
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionLibrary::Fetch(const DUNUnicodeString& name, const DUNUnicodeString& version,
                                         VORIWflCMMExtensionLibraryObject_var& object)
{
  // An empty kind stands for any kind.
  return Fetch(DUNUnicodeString(), name, version, object);
}

HRESULT VORWflCMMExtensionLibrary::Fetch(const DUNUnicodeString& kind, const DUNUnicodeString& name,
                                         const DUNUnicodeString& version, VORIWflCMMExtensionLibraryObject_var& object)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibrary::Fetch", [&]() -> HRESULT {
    // Cleared first, so the caller gets null together with S_FALSE when nothing matches.
    object = nullptr;
    if (_objects.IsEmpty()) return S_FALSE;
    Index& index = TheIndex();
    int found = -1;
    if (!name.IsEmpty())
    {
      auto it = index.byName.find(name.str());
      if (it == index.byName.end()) return S_FALSE;
      // The first position of the wanted kind wins. If a name is held at positions 1 and 4 and
      // only 4 has the kind asked for, found is 4 and _objects[5] is returned.
      for (int position : it->second)
        if ((kind.IsEmpty() || index.kinds[position] == kind.str()) &&
            VersionsMatch(version, DUNUnicodeString()))
        {
          found = position;
          break;
        }
    }
    else if (!kind.IsEmpty())
    {
      auto it = index.byKind.find(kind.str());
      // An entry in byKind exists only once a position has been pushed into it, so front() has an
      // element.
      if (it != index.byKind.end()) found = it->second.front();
    }
    else
    {
      // With neither name nor kind, the first extension in the library is returned.
      found = 0;
    }
    if (found < 0) return S_FALSE;
    object = _objects[found + 1];
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionLibrary::QueryNames(const DUNUnicodeString& kind,
                                              const DUNListValDUNUnicodeString& attributeNames,
                                              const DUNListValDUNUnicodeString& attributeValues,
                                              DUNListValDUNUnicodeString& names)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibrary::QueryNames", [&]() -> HRESULT {
    // Names and values are paired by position, and an extension must satisfy all pairs. On this
    // error the caller's list stays untouched.
    if (attributeNames.Size() != attributeValues.Size()) return E_INVALIDARG;
    DUNListValDUNUnicodeString found;
    if (!_objects.IsEmpty())
    {
      Index& index = TheIndex();
      // The positions holding each wanted value, the smallest set first.
      std::vector<const Index::Positions*> sets;
      // Static, so pointers to it stay valid; it stands for a kind or value that no extension has
      // and makes the result empty.
      static const Index::Positions kNone;
      for (int i = 1; i <= attributeNames.Size(); ++i)
      {
        const std::string attribute = attributeNames[i].str();
        auto known = index.byAttribute.find(attribute);
        if (known == index.byAttribute.end())
        {
          auto& values = index.byAttribute[attribute];
          for (int p = 0; p < _objects.Size(); ++p)
          {
            DUNListValDUNUnicodeString held;
            // An object that cannot supply the attribute is treated as not having it, and that
            // outcome is kept in the index.
            if (FAILED(_objects[p + 1]->GetAttributeValues(attributeNames[i], held))) continue;
            for (const DUNUnicodeString& value : held)
            {
              Index::Positions& at = values[value.str()];
              // p only rises, so comparing with the last entry is enough to keep an object that
              // lists the same value twice from being entered twice.
              if (at.empty() || at.back() != p) at.push_back(p);
            }
          }
          known = index.byAttribute.find(attribute);
        }
        auto value = known->second.find(attributeValues[i].str());
        // The pointers survive later insertions: an unordered_map may rehash, but its elements do
        // not move.
        sets.push_back(value == known->second.end() ? &kNone : &value->second);
      }
      const Index::Positions* candidates = nullptr;
      if (!kind.IsEmpty())
      {
        auto it = index.byKind.find(kind.str());
        candidates = it == index.byKind.end() ? &kNone : &it->second;
      }
      // Going through the smallest set keeps the work low. With 40 extensions of the kind and 3
      // holding the value, only those 3 are checked.
      for (const Index::Positions* set : sets)
        if (!candidates || set->size() < candidates->size()) candidates = set;
      std::vector<std::unordered_set<int>> members;
      for (const Index::Positions* set : sets)
        if (set != candidates) members.emplace_back(set->begin(), set->end());
      auto keep = [&](int p) {
        // Needed when an attribute set was chosen as candidates, because the kind's positions are
        // not among the sets in members.
        if (!kind.IsEmpty() && index.kinds[p] != kind.str()) return;
        for (const auto& m : members)
          if (!m.count(p)) return;
        // Extensions without a name, including those whose name could not be read, are left out of
        // the result.
        if (!index.names[p].empty()) found.Append(DUNUnicodeString(index.names[p].c_str()));
      };
      // Null only when neither a kind nor an attribute was given; then all objects are gone
      // through.
      if (candidates)
        for (int p : *candidates) keep(p);
      else
        for (int p = 0; p < _objects.Size(); ++p) keep(p);
    }
    // Assigned once the search is over, replacing whatever the caller's list held, also when
    // nothing was found.
    names = found;
    return names.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMExtensionLibrary::QueryNames(const DUNListValDUNUnicodeString& attributeNames,
                                              const DUNListValDUNUnicodeString& attributeValues,
                                              DUNListValDUNUnicodeString& names)
{
  return QueryNames(DUNUnicodeString(), attributeNames, attributeValues, names);
}

HRESULT VORWflCMMExtensionLibrary::QueryNames(const DUNUnicodeString& kind, DUNListValDUNUnicodeString& names)
{
  // Two empty lists have equal size, so the kind alone filters; if that is empty as well, all
  // named extensions are returned.
  return QueryNames(kind, DUNListValDUNUnicodeString(), DUNListValDUNUnicodeString(), names);
}
