#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNObjectData.h"
#include "DUNQueryEngine.h"
#include "DUNRegistration.h"

namespace
{
struct Resolution
{
  enum Kind : unsigned char
  {
    None,
    Self,
    Dictionary,
    Extension,
  };
  Kind kind = None;
  // For a list of identifiers (DUNQueryFirstOf): the index of the first one
  // answered, or -1, by objects of this C++ type.
  int first = -1;
  const std::type_info* type = nullptr;
  DUNAdapterCreateFn adapter = nullptr;
  DUNMetaClass* extension = nullptr;
  DUNExtensionCreateFn create = nullptr;
};

// What one class record resolved, failed queries included, for one registry
// generation. Open addressing on the address of the identifier (or of the
// identifier list), at most a quarter full so that probes stay short. Readers
// take no lock: a slot, once its key is published, never changes, and the
// writer (under the registry lock) fills a free slot's resolution before it
// publishes the key. A full cache is replaced by a larger copy; the old one is
// kept, since a reader may still be looking at it.
struct ResolutionCache
{
  unsigned long long generation;
  unsigned shift;  // 64 - log2(capacity)
  size_t mask;     // capacity - 1
  size_t count;    // the writer's
  // Then, in the same block: the keys (null: free), then the resolutions, so
  // that a probe is few dependent loads and touches keys only.

  std::atomic<const void*>* Keys() { return reinterpret_cast<std::atomic<const void*>*>(this + 1); }
  const std::atomic<const void*>* Keys() const
  {
    return reinterpret_cast<const std::atomic<const void*>*>(this + 1);
  }
  Resolution* Values() { return reinterpret_cast<Resolution*>(Keys() + mask + 1); }
  const Resolution* Values() const { return reinterpret_cast<const Resolution*>(Keys() + mask + 1); }

  size_t Capacity() const { return mask + 1; }
  size_t Home(const void* key) const
  {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> shift);
  }
  const Resolution* Find(const void* key) const
  {
    const std::atomic<const void*>* keys = Keys();
    for (size_t i = Home(key);; i = (i + 1) & mask)
    {
      const void* k = keys[i].load(std::memory_order_acquire);
      if (k == key) return Values() + i;
      if (!k) return nullptr;
    }
  }
  // Under the registry lock; false when full.
  bool Put(const void* key, const Resolution& r)
  {
    if (4 * (count + 1) > Capacity()) return false;
    std::atomic<const void*>* keys = Keys();
    size_t i = Home(key);
    while (keys[i].load(std::memory_order_relaxed)) i = (i + 1) & mask;
    Values()[i] = r;
    keys[i].store(key, std::memory_order_release);
    ++count;
    return true;
  }
  // A copy of `old` (when given) with room for as many again.
  static ResolutionCache* Make(unsigned long long generation, const ResolutionCache* old)
  {
    static_assert(sizeof(ResolutionCache) % alignof(Resolution) == 0);
    static_assert(sizeof(std::atomic<const void*>) == sizeof(void*) && alignof(Resolution) <= alignof(void*));
    const size_t need = 2 * ((old ? old->count : 0) + 1);
    unsigned bits = 3;
    while ((size_t{1} << bits) < 4 * need) ++bits;
    const size_t capacity = size_t{1} << bits;
    void* block = ::operator new(sizeof(ResolutionCache) + capacity * (sizeof(void*) + sizeof(Resolution)));
    auto* c = new (block) ResolutionCache{generation, 64 - bits, capacity - 1, 0};
    for (size_t i = 0; i < capacity; ++i)
    {
      new (c->Keys() + i) std::atomic<const void*>(nullptr);
      new (c->Values() + i) Resolution();
    }
    if (old)
      for (size_t i = 0; i < old->Capacity(); ++i)
        if (const void* k = old->Keys()[i].load(std::memory_order_relaxed)) c->Put(k, old->Values()[i]);
    return c;
  }
};

struct ExtensionRegistration
{
  DUNMetaClass* extension;
  const DUNIID* iid;
  DUNAdapterCreateFn adapter;
  DUNExtensionCreateFn create;
};

const char* Safe(const char* s) { return s ? s : ""; }

// Creation by name looks a class name up on every call: by view, so that a
// long name is not copied into a string first.
struct NameHash
{
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};
using CreatorMap = std::unordered_map<std::string, DUNCreateFn, NameHash, std::equal_to<>>;

// Bumped by every registry change, which drops every class's cache at once.
// Outside the registry object so that the query fast path needs no guard.
std::atomic<unsigned long long> g_generation{1};
}  // namespace

class DUNRegistryImpl
{
public:
  static DUNRegistryImpl& Get()
  {
    // Never destroyed: load and exit order cannot bite.
    static DUNRegistryImpl* const registry = new DUNRegistryImpl;
    return *registry;
  }

  std::recursive_mutex mutex;
  std::unordered_map<std::string, DUNMetaClass*> classes;
  std::unordered_map<std::string, DUNMetaClass*> lateTypes;
  std::unordered_map<const DUNIID*, DUNMetaClass*> interfaces;
  CreatorMap creators;
  std::unordered_map<std::string, std::vector<ExtensionRegistration>> extensions;
  std::unordered_map<std::string, DUNCreateFn> externals;
  std::vector<std::vector<std::function<void()>>*> scopes;
  std::vector<ResolutionCache*> retired;  // kept: a reader may still look at one

  void Changed() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

  void Log(std::function<void()> undo)
  {
    if (!scopes.empty()) scopes.back()->push_back(std::move(undo));
  }

  DUNMetaClass* NewRecord(const char* name, int kind, DUNMetaClass* base, const char* framework, size_t size)
  {
    DUNMetaClass* meta = new DUNMetaClass;
    meta->_name = Safe(name);
    meta->_kind = kind;
    meta->_base = base;
    meta->_framework = Safe(framework);
    meta->_size = size;
    return meta;
  }

  // --- raw edits: no logging ---

  template <class Map, class Value>
  void SetInMap(Map& map, const std::string& key, Value value)
  {
    auto it = map.find(key);
    if (it != map.end())
    {
      Value old = it->second;
      it->second = value;
      Log([this, &map, key, old] { std::lock_guard<std::recursive_mutex> g(mutex); map[key] = old; Changed(); });
    }
    else
    {
      map.emplace(key, value);
      Log([this, &map, key] { std::lock_guard<std::recursive_mutex> g(mutex); map.erase(key); Changed(); });
    }
    Changed();
  }

  template <class Map>
  void EraseFromMap(Map& map, const std::string& key)
  {
    auto it = map.find(key);
    if (it == map.end()) return;
    auto old = it->second;
    map.erase(it);
    Log([this, &map, key, old] { std::lock_guard<std::recursive_mutex> g(mutex); map[key] = old; Changed(); });
    Changed();
  }

  void SetDictionary(DUNMetaClass* meta, std::vector<DUNMetaClass::Entry> dict)
  {
    std::vector<DUNMetaClass::Entry> old = meta->_dict;
    meta->_dict = std::move(dict);
    Log([this, meta, old] { std::lock_guard<std::recursive_mutex> g(mutex); meta->_dict = old; Changed(); });
    Changed();
  }

  void SetExtensions(const std::string& name, std::vector<ExtensionRegistration> regs)
  {
    auto it = extensions.find(name);
    bool existed = it != extensions.end();
    std::vector<ExtensionRegistration> old = existed ? it->second : std::vector<ExtensionRegistration>{};
    extensions[name] = std::move(regs);
    Log([this, name, old, existed] {
      std::lock_guard<std::recursive_mutex> g(mutex);
      if (existed)
        extensions[name] = old;
      else
        extensions.erase(name);
      Changed();
    });
    Changed();
  }

  void AddExtension(DUNMetaClass* ext, const DUNIID* iid, const std::string& name, DUNAdapterCreateFn adapter,
                    DUNExtensionCreateFn create)
  {
    std::vector<ExtensionRegistration> regs = extensions[name];
    bool replaced = false;
    for (ExtensionRegistration& r : regs)
    {
      if (r.extension == ext && r.iid == iid)
      {
        r.adapter = adapter;
        r.create = create;
        replaced = true;
      }
    }
    if (!replaced) regs.push_back({ext, iid, adapter, create});
    SetExtensions(name, std::move(regs));
    bool known = false;
    for (const std::string& n : ext->_extended) known = known || n == name;
    if (!known)
    {
      ext->_extended.push_back(name);
      Log([this, ext, name] {
        std::lock_guard<std::recursive_mutex> g(mutex);
        for (auto it = ext->_extended.begin(); it != ext->_extended.end(); ++it)
          if (*it == name)
          {
            ext->_extended.erase(it);
            break;
          }
      });
    }
  }

  // --- resolution ---

  Resolution Compute(DUNMetaClass* meta, const DUNIID* iid)
  {
    std::vector<DUNMetaClass*> chain;
    DUNMetaClass* boa = nullptr;
    for (DUNMetaClass* c = meta; c; c = c->_base)
    {
      if (c->_kind == DUNMetaClass::Interface)
      {
        boa = c;
        break;
      }
      chain.push_back(c);
      if (chain.size() > 256) break;  // a cycle cannot be built, but never loop
    }
    Resolution r;
    const bool late = meta->_kind == DUNMetaClass::LateType;
    if (!late)
    {
      for (DUNMetaClass* c : chain)
        for (const DUNMetaClass::Entry& e : c->_dict)
          if (e.iid == iid)
          {
            r.kind = Resolution::Dictionary;
            r.adapter = e.adapter;
            return r;
          }
      int best = INT_MAX;
      for (DUNMetaClass* c : chain)
        for (const DUNMetaClass::Entry& e : c->_dict)
        {
          int d = DUNIIDDistance(e.iid, iid);
          if (d > 0 && d < best)
          {
            best = d;
            r.kind = Resolution::Dictionary;
            r.adapter = e.adapter;
          }
        }
      if (r.kind != Resolution::None) return r;
      if (boa && DUNIIDDistance(boa->_iid, iid) >= 0)
      {
        r.kind = Resolution::Self;
        return r;
      }
    }
    int best = INT_MAX;
    for (DUNMetaClass* c : chain)
    {
      auto it = extensions.find(c->_name);
      if (it == extensions.end()) continue;
      for (const ExtensionRegistration& e : it->second)
      {
        int d = DUNIIDDistance(e.iid, iid);
        if (d >= 0 && d < best)
        {
          best = d;
          r.kind = Resolution::Extension;
          r.adapter = e.adapter;
          r.extension = e.extension;
          r.create = e.create ? e.create : e.extension->_extensionCreate;
        }
      }
      if (best == 0) break;
      if (r.kind != Resolution::None) break;
    }
    return r;
  }

  // The query fast path missed: resolve under the lock and publish a larger cache.
  Resolution Lookup(DUNMetaClass* meta, const DUNIID* iid)
  {
    std::lock_guard<std::recursive_mutex> g(mutex);
    const unsigned long long gen = g_generation.load(std::memory_order_acquire);
    if (const Resolution* known = Cached(meta, iid, gen)) return *known;  // another thread was first
    Resolution r = Compute(meta, iid);
    Publish(meta, iid, gen, r);
    return r;
  }

  // Keeps what instances of the class answered for a list of identifiers, unless
  // the registry has changed since they were asked.
  void RememberFirst(DUNMetaClass* meta, const void* list, unsigned long long askedIn, int first,
                     const std::type_info* type)
  {
    std::lock_guard<std::recursive_mutex> g(mutex);
    if (g_generation.load(std::memory_order_acquire) != askedIn || Cached(meta, list, askedIn)) return;
    Resolution r;
    r.first = first;
    r.type = type;
    Publish(meta, list, askedIn, r);
  }

  // What the class record has cached for this generation, or null. No lock.
  static const Resolution* Cached(const DUNMetaClass* meta, const void* key, unsigned long long gen)
  {
    auto* cache = static_cast<const ResolutionCache*>(meta->_cache.load(std::memory_order_acquire));
    return cache && cache->generation == gen ? cache->Find(key) : nullptr;
  }

private:
  // Under the lock.
  void Publish(DUNMetaClass* meta, const void* key, unsigned long long gen, const Resolution& r)
  {
    auto* cache = static_cast<ResolutionCache*>(meta->_cache.load(std::memory_order_acquire));
    const bool current = cache && cache->generation == gen;
    if (current && cache->Put(key, r)) return;
    ResolutionCache* fresh = ResolutionCache::Make(gen, current ? cache : nullptr);
    fresh->Put(key, r);
    meta->_cache.store(fresh, std::memory_order_release);
    if (cache) retired.push_back(cache);
  }
};

// --- DUNMetaClass ---

std::vector<std::string> DUNMetaClass::GetExtendedNames() const
{
  std::lock_guard<std::recursive_mutex> g(DUNRegistryImpl::Get().mutex);
  return _extended;
}

std::vector<DUNMetaClass::Entry> DUNMetaClass::GetDictionary() const
{
  std::lock_guard<std::recursive_mutex> g(DUNRegistryImpl::Get().mutex);
  return _dict;
}

int DUNMetaClass::IsAKindOf(const char* name) const
{
  if (!name) return 0;
  int guard = 0;
  for (const DUNMetaClass* c = this; c && guard < 256; c = c->_base, ++guard)
    if (c->_name == name) return 1;
  return 0;
}

void DUNMetaClass::SetExtensionOf(DUNMetaClass* meta)
{
  if (!meta) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  std::vector<ExtensionRegistration> mine;
  for (const auto& [name, regs] : reg.extensions)
    for (const ExtensionRegistration& r : regs)
      if (r.extension == this)
      {
        bool seen = false;
        for (const ExtensionRegistration& m : mine) seen = seen || m.iid == r.iid;
        if (!seen) mine.push_back(r);
      }
  std::string target = meta->_name;
  for (const ExtensionRegistration& r : mine) reg.AddExtension(this, r.iid, target, r.adapter, r.create);
  bool known = false;
  for (const std::string& n : _extended) known = known || n == target;
  if (!known) _extended.push_back(target);
}

// --- records ---

DUNMetaClass* fct_RetrieveMetaObject(const char* className, int kind, DUNMetaClass* baseMeta,
                                     const char* extendedName, const char* frameworkName, size_t instanceSize)
{
  if (!className || !*className) return nullptr;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  auto it = reg.classes.find(className);
  if (it != reg.classes.end()) return it->second;
  DUNMetaClass* meta = reg.NewRecord(className, kind, baseMeta, frameworkName, instanceSize);
  if (kind == DUNMetaClass::Extension && extendedName && *extendedName && std::strcmp(extendedName, "DUNNull") != 0)
    meta->_extended.push_back(extendedName);
  reg.classes.emplace(className, meta);
  reg.Changed();
  return meta;
}

DUNMetaClass* fct_FindMetaObject(const char* className)
{
  if (!className) return nullptr;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  auto it = reg.classes.find(className);
  return it == reg.classes.end() ? nullptr : it->second;
}

DUNMetaClass* DUNInterfaceMetaObject(const DUNIID& iid)
{
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  auto it = reg.interfaces.find(&iid);
  if (it != reg.interfaces.end()) return it->second;
  DUNMetaClass* base = iid.base ? DUNInterfaceMetaObject(*iid.base) : nullptr;
  DUNMetaClass* meta = reg.NewRecord(iid.name, DUNMetaClass::Interface, base, "VORWflCMMInterfaces", 0);
  meta->_iid = &iid;
  reg.interfaces.emplace(&iid, meta);
  return meta;
}

DUNMetaClass* DUNTieMetaObject(const DUNIID& iid, DUNMetaClass* implMeta)
{
  std::string name = std::string("TIE") + iid.name + (implMeta ? implMeta->GetName() : "");
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  auto it = reg.classes.find(name);
  if (it != reg.classes.end()) return it->second;
  DUNMetaClass* meta = reg.NewRecord(name.c_str(), DUNMetaClass::Adapter, DUNInterfaceMetaObject(iid),
                                     "VORWflCMMInterfaces", 0);
  reg.classes.emplace(name, meta);
  return meta;
}

// --- dictionary and registry ---

DUNFillDictionary::DUNFillDictionary(DUNMetaClass* classMeta, DUNMetaClass* interfaceMeta, DUNAdapterCreateFn adapter,
                                     void*, int)
{
  if (classMeta && interfaceMeta && interfaceMeta->GetIID())
    DUNRegistry::AddInterface(classMeta, *interfaceMeta->GetIID(), adapter);
}

DUNFillDictionary::DUNFillDictionary(DUNMetaClass* extensionMeta, DUNMetaClass* interfaceMeta,
                                     const char* extendedClassName, DUNAdapterCreateFn adapter,
                                     DUNExtensionCreateFn create)
{
  if (extensionMeta && interfaceMeta && interfaceMeta->GetIID())
    DUNRegistry::AddExtension(extensionMeta, *interfaceMeta->GetIID(), extendedClassName, adapter, create);
}

void DUNFillDictionary::RegisterFunctionCreation(const char* className, DUNCreateFn create)
{
  DUNRegistry::RegisterCreation(className, create);
}

void DUNRegistry::RegisterCreation(const char* className, DUNCreateFn create)
{
  if (!className || !create) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  reg.SetInMap(reg.creators, className, create);
}

DUNCreateFn DUNRegistry::FindCreation(const char* className)
{
  if (!className) return nullptr;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  auto it = reg.creators.find(std::string_view(className));
  return it == reg.creators.end() ? nullptr : it->second;
}

unsigned long long DUNRegistry::Generation() { return g_generation.load(std::memory_order_acquire); }

void DUNRegistry::WithdrawCreation(const char* className)
{
  if (!className) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  reg.EraseFromMap(reg.creators, className);
}

void DUNRegistry::AddInterface(DUNMetaClass* classMeta, const DUNIID& iid, DUNAdapterCreateFn adapter)
{
  if (!classMeta || !adapter) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  std::vector<DUNMetaClass::Entry> dict = classMeta->_dict;
  bool replaced = false;
  for (DUNMetaClass::Entry& e : dict)
    if (e.iid == &iid)
    {
      e.adapter = adapter;
      replaced = true;
    }
  if (!replaced) dict.push_back({&iid, adapter});
  reg.SetDictionary(classMeta, std::move(dict));
}

void DUNRegistry::WithdrawInterface(DUNMetaClass* classMeta, const DUNIID& iid)
{
  if (!classMeta) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  std::vector<DUNMetaClass::Entry> dict;
  for (const DUNMetaClass::Entry& e : classMeta->_dict)
    if (e.iid != &iid) dict.push_back(e);
  if (dict.size() != classMeta->_dict.size()) reg.SetDictionary(classMeta, std::move(dict));
}

void DUNRegistry::AddExtension(DUNMetaClass* extensionMeta, const DUNIID& iid, const char* extendedName,
                               DUNAdapterCreateFn adapter, DUNExtensionCreateFn create)
{
  if (!extensionMeta || !adapter || !extendedName || !*extendedName) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  reg.AddExtension(extensionMeta, &iid, extendedName, adapter, create);
}

void DUNRegistry::WithdrawExtension(DUNMetaClass* extensionMeta, const char* extendedName)
{
  if (!extensionMeta || !extendedName) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  auto it = reg.extensions.find(extendedName);
  if (it == reg.extensions.end()) return;
  std::vector<ExtensionRegistration> regs;
  for (const ExtensionRegistration& r : it->second)
    if (r.extension != extensionMeta) regs.push_back(r);
  if (regs.size() != it->second.size()) reg.SetExtensions(extendedName, std::move(regs));
}

void DUNRegistry::RegisterExternalObject(const char* objectName, DUNCreateFn create)
{
  if (!objectName || !create) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  reg.SetInMap(reg.externals, objectName, create);
}

void DUNRegistry::WithdrawExternalObject(const char* objectName)
{
  if (!objectName) return;
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  reg.EraseFromMap(reg.externals, objectName);
}

// --- scopes ---

DUNRegistrationScope::DUNRegistrationScope() : _log(new std::vector<std::function<void()>>)
{
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  reg.scopes.push_back(static_cast<std::vector<std::function<void()>>*>(_log));
}

DUNRegistrationScope::~DUNRegistrationScope()
{
  auto* log = static_cast<std::vector<std::function<void()>>*>(_log);
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  for (auto it = reg.scopes.begin(); it != reg.scopes.end(); ++it)
    if (*it == log)
    {
      reg.scopes.erase(it);
      break;
    }
  for (auto it = log->rbegin(); it != log->rend(); ++it) (*it)();
  reg.Changed();
  delete log;
}

// --- creation ---

HRESULT DUNInstantiateComponent(const char* className, const DUNIID& iid, void** out)
{
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  DUNCreateFn create = DUNRegistry::FindCreation(className);
  if (!create) return REGDB_E_CLASSNOTREG;
  DUNBaseUnknown* object = create();
  if (!object) return E_OUTOFMEMORY;
  HRESULT hr = object->QueryInterface(iid, out);
  object->Release();
  return hr;
}

DUNBaseUnknown* DUNCreateExternalObject(const char* objectName, void*, const char*, void*)
{
  if (!objectName) return nullptr;
  DUNCreateFn create = nullptr;
  {
    DUNRegistryImpl& reg = DUNRegistryImpl::Get();
    std::lock_guard<std::recursive_mutex> g(reg.mutex);
    auto it = reg.externals.find(objectName);
    if (it != reg.externals.end()) create = it->second;
  }
  return create ? create() : nullptr;
}

DUNObject::DUNObject(const char* typeName, void*)
{
  DUNRegistryImpl& reg = DUNRegistryImpl::Get();
  std::lock_guard<std::recursive_mutex> g(reg.mutex);
  std::string name = Safe(typeName);
  auto it = reg.lateTypes.find(name);
  if (it != reg.lateTypes.end())
    _lateMeta = it->second;
  else
  {
    _lateMeta = reg.NewRecord(name.c_str(), DUNMetaClass::LateType, nullptr, "DUNPlatform", 0);
    reg.lateTypes.emplace(name, _lateMeta);
  }
}

DUNMetaClass* DUNObject::GetMetaObject() const { return _lateMeta; }

// --- query ---

namespace
{
// The extension instance that serves `r` (made now if needed), and its adapter.
HRESULT AttachToExtension(DUNBaseUnknown* object, const Resolution& r, DUNBaseUnknown** answer)
{
  std::unique_ptr<DUNObjectData::Extensions>& slot = DUNObjectData::Of(object).extensions;
  if (!slot) slot = std::make_unique<DUNObjectData::Extensions>();
  DUNObjectData::Extensions* ext = slot.get();
  DUNBaseUnknown* target = nullptr;
  for (const DUNObjectData::Extension& e : ext->instances)
    if (e.meta == r.extension) target = e.instance;
  if (!target)
  {
    if (!r.create) return E_NOINTERFACE;
    target = r.create(object);
    if (!target) return E_OUTOFMEMORY;
    DUNObjectData::SetOuter(target, object);
    ext->instances.push_back({r.extension, target});
  }
  for (const DUNObjectData::ExtensionAdapter& a : ext->adapters)
    if (a.fn == r.adapter && a.target == target) *answer = a.adapter;
  if (*answer) return S_OK;
  *answer = r.adapter(target);
  if (!*answer) return E_OUTOFMEMORY;
  if (*answer != target) ext->adapters.push_back({r.adapter, target, *answer});
  return S_OK;
}

// An adapter or extension answer: found among what the object keeps, or made
// and kept now.
[[gnu::noinline]] HRESULT Attach(DUNBaseUnknown* object, const DUNIID& iid, const Resolution& r, void** out,
                                 unsigned long long gen)
{
  DUNBaseUnknown* answer = nullptr;
  if (r.kind == Resolution::Extension)
  {
    HRESULT hr = AttachToExtension(object, r, &answer);
    if (hr < 0) return hr;
  }
  else
  {
    for (const DUNObjectData::Answer& a : DUNObjectData::Of(object).answers)
      if (a.adapter && a.adapter == r.adapter) answer = a.ptr;
    if (!answer)
    {
      answer = r.adapter(object);
      if (!answer) return E_OUTOFMEMORY;
      // Looked up again: making the adapter may have queried the object.
      DUNObjectData& data = DUNObjectData::Of(object);
      data.NoteAnswerFrom(gen);
      data.answers.push_back({&iid, answer, answer != object ? r.adapter : nullptr});
      object->AddRef();
      *out = answer;
      return S_OK;
    }
  }
  DUNObjectData& data = DUNObjectData::Of(object);
  data.NoteAnswerFrom(gen);
  data.answers.push_back({&iid, answer, nullptr});
  object->AddRef();
  *out = answer;
  return S_OK;
}

// `gen`: a generation not newer than the one `r` was resolved in.
inline HRESULT Answer(DUNBaseUnknown* object, const DUNIID& iid, const Resolution& r, void** out,
                      unsigned long long gen)
{
  switch (r.kind)
  {
    case Resolution::None:
      return E_NOINTERFACE;
    case Resolution::Self:
      // Nothing to keep: the class cache answers again without an allocation.
      object->AddRef();
      *out = object;
      return S_OK;
    case Resolution::Dictionary:
    case Resolution::Extension:
      break;
  }
  return Attach(object, iid, r, out, gen);
}

// The class has not been asked for this interface since the registry changed.
[[gnu::noinline]] HRESULT ResolveAfterLookup(DUNBaseUnknown* object, DUNMetaClass* meta, const DUNIID& iid, void** out,
                                             unsigned long long gen)
{
  const Resolution r = DUNRegistryImpl::Get().Lookup(meta, &iid);
  return Answer(object, iid, r, out, gen);
}
}  // namespace

// Kept lean: failed queries and answers by the object itself come here on
// every call, and the walk of an event up its owners makes many of them.
HRESULT DUNQueryEngine::Resolve(DUNBaseUnknown* object, const DUNIID& iid, void** out)
{
  DUNMetaClass* meta = object->GetMetaObject();
  if (!meta) return E_NOINTERFACE;
  const unsigned long long gen = g_generation.load(std::memory_order_acquire);
  if (const Resolution* known = DUNRegistryImpl::Cached(meta, &iid, gen)) return Answer(object, iid, *known, out, gen);
  return ResolveAfterLookup(object, meta, iid, out, gen);
}

DUNMetaClass* DUNPendingExtension(DUNBaseUnknown* object, const DUNIID& iid)
{
  if (!object || &iid == &IID_DUNBaseUnknown) return nullptr;
  // A query goes to the extended object.
  while (DUNBaseUnknown* outer = DUNObjectData::OuterOf(object)) object = outer;
  const DUNObjectData* data = DUNObjectData::Find(object);
  if (data)
    for (const DUNObjectData::Answer& a : data->answers)
      if (a.iid == &iid) return nullptr;
  DUNMetaClass* meta = object->GetMetaObject();
  if (!meta) return nullptr;
  const unsigned long long gen = g_generation.load(std::memory_order_acquire);
  const Resolution* known = DUNRegistryImpl::Cached(meta, &iid, gen);
  const Resolution r = known ? *known : DUNRegistryImpl::Get().Lookup(meta, &iid);
  if (r.kind != Resolution::Extension || !r.create) return nullptr;
  if (data && data->extensions)
    for (const DUNObjectData::Extension& e : data->extensions->instances)
      if (e.meta == r.extension) return nullptr;
  return r.extension;
}

// --- the first of several interfaces ---

namespace
{
int AskEachInTurn(DUNBaseUnknown* object, const DUNIID* const* iids, int count, void** out)
{
  for (int i = 0; i < count; ++i)
    if (iids[i] && object->QueryInterface(*iids[i], out) >= 0 && *out) return i;
  *out = nullptr;
  return -1;
}

// Whether the object keeps an answer of its own for one of the first `count`:
// an answer made before the registry withdrew it outlives the withdrawal.
// Answers all resolved in `gen` cannot: the registry offered them then.
bool KeepsAnswerAmong(const DUNBaseUnknown* object, const DUNIID* const* iids, int count, unsigned long long gen)
{
  const DUNObjectData* data = DUNObjectData::Find(object);
  if (!data || data->answers.empty() || data->AnsweredAllIn(gen)) return false;
  for (const DUNObjectData::Answer& a : data->answers)
    for (int i = 0; i < count; ++i)
      if (a.iid == iids[i]) return true;
  return false;
}
}  // namespace

int DUNQueryFirstOf(DUNBaseUnknown* object, const DUNIID* const* iids, int count, void** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!object || !iids || count <= 0) return -1;
  // Remembered per class record and C++ type: the record decides what the
  // registry offers, the type whether its query answers otherwise. Not for an
  // extension instance, which answers for the object it extends, nor for an
  // adapter, whose record and type serve every class that inherits the entry.
  DUNMetaClass* meta = DUNObjectData::OuterOf(object) ? nullptr : object->GetMetaObject();
  if (!meta || meta->GetKind() == DUNMetaClass::Adapter) return AskEachInTurn(object, iids, count, out);
  const std::type_info* type = &typeid(*object);
  const unsigned long long gen = g_generation.load(std::memory_order_acquire);
  if (const Resolution* known = DUNRegistryImpl::Cached(meta, iids, gen))
  {
    const int first = known->first;
    if (known->type == type && first < count && !KeepsAnswerAmong(object, iids, first < 0 ? count : first, gen))
    {
      if (first < 0) return -1;
      if (object->QueryInterface(*iids[first], out) >= 0 && *out) return first;
      *out = nullptr;
    }
    // Another type under the same record, or an object that answers otherwise
    // than the one asked before.
    return AskEachInTurn(object, iids, count, out);
  }
  // Nothing before `first` answered, not even from the object's own answers, so
  // neither the registry nor the type's query offers those for this generation.
  const int first = AskEachInTurn(object, iids, count, out);
  DUNRegistryImpl::Get().RememberFirst(meta, iids, gen, first, type);
  return first;
}
