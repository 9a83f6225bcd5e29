#ifndef DUNBaseUnknown_H
#define DUNBaseUnknown_H

// The base of every component: reference counting, interface query, class
// record, identity and weak references.
//
// Identity: GetImpl(0) yields the implementation object. Adapters forward it to
// the object they serve; an extension forwards it to the object it extends, so
// an object, its adapters and its extensions share one identity, one reference
// count and one weak reference.

#include <atomic>
#include <cstdint>

#include "DUNIID.h"
#include "DUNResult.h"

class DUNMetaClass;
class DUNSysWeakRef;
struct DUNObjectData;

using ULONG = uint32_t;

class DUNBaseUnknown
{
public:
  DUNBaseUnknown() = default;
  DUNBaseUnknown(const DUNBaseUnknown&) = delete;
  DUNBaseUnknown& operator=(const DUNBaseUnknown&) = delete;

  // The 17 base operations, in slot order.
  virtual HRESULT QueryInterface(const DUNIID& iid, void** out);
  virtual ULONG AddRef();
  virtual ULONG Release();
  virtual HRESULT GetTypeInfoCount(unsigned int* count);
  virtual HRESULT GetTypeInfo(unsigned int index, unsigned long locale, void** info);
  virtual HRESULT GetIDsOfNames(const DUNIID& iid, char** names, unsigned int count,
                                unsigned long locale, long* ids);
  virtual HRESULT Invoke(long id, const DUNIID& iid, unsigned long locale, unsigned short flags,
                         void* params, void* result, void* exception, unsigned int* argError);
  virtual HRESULT QueryInterface(const char* interfaceName, void** out);
  virtual ~DUNBaseUnknown();
  virtual DUNMetaClass* GetMetaObject() const;
  virtual int IsA(const char* className) const;
  virtual int IsAKindOf(const char* className) const;
  // 0: the implementation object (identity); 1: the object an adapter forwards to.
  virtual DUNBaseUnknown* GetImpl(int flag = 0) const;
  virtual void SetImpl(DUNBaseUnknown* impl);
  virtual int IsNull() const;
  virtual int IsEqual(const DUNBaseUnknown* other) const;
  virtual HRESULT ChangeComponentState(int state, const DUNBaseUnknown* component, int flag);

  static const DUNIID& ClassId() { return IID_DUNBaseUnknown; }
  static DUNMetaClass* MetaObject();
  static const char* ClassName() { return "DUNBaseUnknown"; }

  // A weak reference to the implementation object, with one weak count that the
  // caller drops with DUNSysWeakRef::Release. Never null.
  DUNSysWeakRef* GetComponentWeakRef();

  // The reference count of the implementation object (tests and diagnostics).
  ULONG GetRefCount() const;

  // Marks: the object appears in the callback table, so its death must purge it.
  void DUNMarkInCallbackTable() { _flags |= kInCallbacks; }
  // Whether callbacks are registered on this implementation object. Kept by the
  // callback table and read inline, so that a walk passes the objects nobody
  // listens to without a call.
  bool DUNIsPublisher() const { return (_flags & kPublisher) != 0; }

protected:
  // For extension instances: every count, query and identity goes to `outer`.
  void DUNSetOuter(DUNBaseUnknown* outer) { _outer = outer; }
  DUNBaseUnknown* DUNGetOuter() const { return _outer; }

private:
  friend struct DUNObjectData;
  friend class DUNQueryEngine;

  static constexpr uint8_t kInCallbacks = 1;
  static constexpr uint8_t kDying = 2;
  static constexpr uint8_t kPublisher = 4;

  void DUNOnLastRelease();
  void DUNDestroyCompanions();

  std::atomic<ULONG> _cRef{1};
  uint8_t _flags = 0;
  DUNObjectData* _data = nullptr;
  DUNBaseUnknown* _outer = nullptr;
};

// Asks the object for each of `iids` in turn and answers the index of the first
// one it offers, with that interface in *out (one reference the caller owns), or
// -1 with *out null. What an object of a class answered is kept per class record
// and C++ type until the registry changes, so that later objects of the class
// are asked for that one interface only (or for none). An object whose answers
// are not its class's (one that kept an answer the registry has withdrawn since,
// or that refuses what its class offers) is still asked in turn. The list is
// known by its address: pass a table that lives as long as the process.
int DUNQueryFirstOf(DUNBaseUnknown* object, const DUNIID* const* iids, int count, void** out);

// True when both point to the same implementation object (or both are null).
inline bool DUNSameObject(const DUNBaseUnknown* a, const DUNBaseUnknown* b)
{
  if (a == b) return true;
  if (!a || !b) return false;
  return a->GetImpl(0) == b->GetImpl(0);
}

#endif
