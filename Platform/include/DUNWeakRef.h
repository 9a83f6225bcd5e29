#ifndef DUNWeakRef_H
#define DUNWeakRef_H

// Weak references: a back-reference that does not keep its target alive. It
// reads null from the moment the target's last strong reference is released
// (also while the target's destructor runs) and never brings it back.

#include "DUNVar.h"

class DUNSysWeakRef
{
public:
  // The target with one added reference, or null once it is gone.
  DUNBaseUnknown* GetComponent();
  void AddRef() { ++_weak; }
  // Drops one weak count.
  void Release();
  bool IsAlive() const { return _target != nullptr; }
  // The target without a reference, or null once it is gone: only for a
  // caller that runs no other code before it is done with it.
  DUNBaseUnknown* Peek() const { return _target; }

private:
  friend class DUNBaseUnknown;
  friend struct DUNObjectData;
  explicit DUNSysWeakRef(DUNBaseUnknown* target) : _target(target) {}
  DUNSysWeakRef(const DUNSysWeakRef&) = delete;
  DUNSysWeakRef& operator=(const DUNSysWeakRef&) = delete;

  DUNBaseUnknown* _target;
  unsigned int _weak = 1;  // the target's own count
};

// An owning holder of a weak reference that hands out typed strong pointers.
template <class I>
class DUNWeakVar
{
public:
  DUNWeakVar() = default;
  DUNWeakVar(DUNBaseUnknown* target) { Set(target); }
  DUNWeakVar(const DUNWeakVar& o) : _ref(o._ref)
  {
    if (_ref) _ref->AddRef();
  }
  DUNWeakVar& operator=(const DUNWeakVar& o)
  {
    if (this != &o)
    {
      if (o._ref) o._ref->AddRef();
      Clear();
      _ref = o._ref;
    }
    return *this;
  }
  DUNWeakVar& operator=(DUNBaseUnknown* target)
  {
    Set(target);
    return *this;
  }
  ~DUNWeakVar() { Clear(); }

  void Set(DUNBaseUnknown* target)
  {
    DUNSysWeakRef* r = target ? target->GetComponentWeakRef() : nullptr;
    Clear();
    _ref = r;
  }
  void Clear()
  {
    if (_ref) _ref->Release();
    _ref = nullptr;
  }
  // The target through interface I, or null when it is gone or does not offer I.
  DUNVar<I> Get() const
  {
    if (!_ref) return nullptr;
    DUNBaseUnknown* p = _ref->GetComponent();
    if (!p) return nullptr;
    DUNVar<I> v(p);
    p->Release();
    return v;
  }
  // The target's identity without a reference (see DUNSysWeakRef::Peek).
  DUNBaseUnknown* Peek() const { return _ref ? _ref->Peek() : nullptr; }
  bool IsSet() const { return _ref != nullptr; }
  bool IsAlive() const { return _ref && _ref->IsAlive(); }

private:
  DUNSysWeakRef* _ref = nullptr;
};

#endif
