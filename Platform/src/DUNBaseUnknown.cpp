/*
 * Gives objects their reference count, interface queries, class tests and teardown. An object with
 * an _outer passes these on to it, so that an aggregate has one count and one identity. The last
 * Release runs DUNOnLastRelease while the derived parts still exist and only then deletes; the
 * destructor repeats those steps for whatever is left. Weak references share the object's
 * DUNObjectData record, which can outlive the object.
 */
#include "DUNBaseUnknown.h"

#include <cstring>
#include <memory>
#include <utility>

#include "DUNCallback.h"
#include "DUNMetaClass.h"
#include "DUNObjectData.h"
#include "DUNQueryEngine.h"
#include "DUNWeakRef.h"

HRESULT DUNBaseUnknown::QueryInterface(const DUNIID& iid, void** out)
{
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (_outer) return _outer->QueryInterface(iid, out);
  // Interface ids are told apart by address, not content, so a copied DUNIID would match neither
  // here nor in the recorded answers.
  if (&iid == &IID_DUNBaseUnknown)
  {
    _cRef.fetch_add(1, std::memory_order_relaxed);
    *out = this;
    return S_OK;
  }
  if (_data)
  {
    for (const DUNObjectData::Answer& a : _data->answers)
    {
      if (a.iid == &iid)
      {
        // The count is this object's even when a.ptr is an adapter, because the object owns its
        // adapters and deletes them in DUNDestroyCompanions.
        _cRef.fetch_add(1, std::memory_order_relaxed);
        *out = a.ptr;
        return S_OK;
      }
    }
  }
  return DUNQueryEngine::Resolve(this, iid, out);
}

ULONG DUNBaseUnknown::AddRef()
{
  if (_outer) return _outer->AddRef();
  return _cRef.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG DUNBaseUnknown::Release()
{
  if (_outer) return _outer->Release();
  // fetch_sub answers the count before the subtraction: from 1 it gives 1, so left is 0 and the
  // object goes. Acquire-release order makes other threads' earlier writes visible to the thread
  // that deletes.
  ULONG left = _cRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
  {
    DUNOnLastRelease();
    delete this;
  }
  return left;
}

void DUNBaseUnknown::DUNOnLastRelease()
{
  _flags |= kDying;
  if (_data) _data->Orphan();
  // Callback entries hold plain pointers, so they must be gone before the object is; a dispatch
  // already running then skips them.
  if (_flags & kInCallbacks) DUNPurgeCallbacks(this);
  // Companions go while the object is still whole: an extension may look at it.
  DUNDestroyCompanions();
}

void DUNBaseUnknown::DUNDestroyCompanions()
{
  if (!_data) return;
  // Take the lists out first: a companion's destructor must not find them.
  DUNInlineList<DUNObjectData::Answer, 2> answers(std::move(_data->answers));
  std::unique_ptr<DUNObjectData::Extensions> extensions = std::move(_data->extensions);
  for (auto* it = answers.end(); it != answers.begin();)
    if ((--it)->adapter) delete it->ptr;
  if (!extensions) return;
  for (auto it = extensions->adapters.rbegin(); it != extensions->adapters.rend(); ++it) delete it->adapter;
  for (auto it = extensions->instances.rbegin(); it != extensions->instances.rend(); ++it)
  {
    // With the outer cleared, calls made on the instance while it is destroyed stop there instead
    // of reaching the dying owner.
    DUNObjectData::SetOuter(it->instance, nullptr);
    delete it->instance;
  }
}

DUNBaseUnknown::~DUNBaseUnknown()
{
  // An object deleted without a last Release, as DUNDestroyCompanions does with extensions, has
  // its record orphaned and its callbacks purged only here.
  if (_data) _data->Orphan();
  if (_flags & kInCallbacks) DUNPurgeCallbacks(this);
  if (_data)
  {
    // Adapters or extensions made by a destructor after the last release.
    while (!_data->answers.empty() || _data->extensions) DUNDestroyCompanions();
    // The record stays while weak references to it remain.
    _data->Release();
    _data = nullptr;
  }
}

HRESULT DUNBaseUnknown::GetTypeInfoCount(unsigned int*) { return E_NOTIMPL; }
HRESULT DUNBaseUnknown::GetTypeInfo(unsigned int, unsigned long, void**) { return E_NOTIMPL; }
HRESULT DUNBaseUnknown::GetIDsOfNames(const DUNIID&, char**, unsigned int, unsigned long, long*)
{
  return E_NOTIMPL;
}
HRESULT DUNBaseUnknown::Invoke(long, const DUNIID&, unsigned long, unsigned short, void*, void*, void*,
                               unsigned int*)
{
  return E_NOTIMPL;
}
HRESULT DUNBaseUnknown::QueryInterface(const char*, void** out)
{
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT DUNBaseUnknown::ChangeComponentState(int, const DUNBaseUnknown*, int) { return E_NOTIMPL; }

DUNMetaClass* DUNBaseUnknown::MetaObject()
{
  static DUNMetaClass* const meta =
      fct_RetrieveMetaObject("DUNBaseUnknown", DUNMetaClass::Implementation, nullptr, "DUNNull", "DUNPlatform", 0);
  return meta;
}

DUNMetaClass* DUNBaseUnknown::GetMetaObject() const { return MetaObject(); }

int DUNBaseUnknown::IsA(const char* className) const
{
  if (_outer) return _outer->IsA(className);
  DUNMetaClass* meta = GetMetaObject();
  return className && meta && std::strcmp(meta->GetName(), className) == 0;
}

int DUNBaseUnknown::IsAKindOf(const char* className) const
{
  if (_outer) return _outer->IsAKindOf(className);
  DUNMetaClass* meta = GetMetaObject();
  return className && meta && meta->IsAKindOf(className);
}

DUNBaseUnknown* DUNBaseUnknown::GetImpl(int flag) const
{
  // Flag 0 asks for the outermost object, the identity that callbacks and weak references use;
  // other values stop at this one.
  if (_outer && flag == 0) return _outer->GetImpl(0);
  return const_cast<DUNBaseUnknown*>(this);
}

void DUNBaseUnknown::SetImpl(DUNBaseUnknown*) {}

int DUNBaseUnknown::IsNull() const { return 0; }

int DUNBaseUnknown::IsEqual(const DUNBaseUnknown* other) const { return DUNSameObject(this, other); }

DUNSysWeakRef* DUNBaseUnknown::GetComponentWeakRef()
{
  DUNBaseUnknown* impl = GetImpl(0);
  if (impl != this) return impl->GetComponentWeakRef();
  DUNObjectData& data = DUNObjectData::Of(this);
  // Counts the caller's hold on the record, to be given back with DUNSysWeakRef::Release.
  data.AddRef();
  return &data;
}

ULONG DUNBaseUnknown::GetRefCount() const
{
  if (_outer) return _outer->GetRefCount();
  return _cRef.load(std::memory_order_relaxed);
}

DUNBaseUnknown* DUNSysWeakRef::GetComponent()
{
  DUNBaseUnknown* t = _target;
  if (!t) return nullptr;
  t->AddRef();
  return t;
}

void DUNSysWeakRef::Release()
{
  // Every weak block is an object's record.
  if (--_weak == 0) delete static_cast<DUNObjectData*>(this);
}
