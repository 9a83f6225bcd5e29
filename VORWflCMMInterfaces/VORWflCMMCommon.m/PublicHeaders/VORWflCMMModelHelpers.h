#ifndef VORWflCMMModelHelpers_H
#define VORWflCMMModelHelpers_H

// Small pieces every model class repeats: the weak link to the object above,
// getters that copy out and answer S_FALSE when the copy is empty, and a
// creation that hands back an adopted pointer.

#include <new>
#include <type_traits>
#include <utility>

#include "DUNBaseUnknown.h"
#include "DUNInterface.h"
#include "DUNResult.h"
#include "DUNVar.h"
#include "DUNWeakRef.h"

// Copies `value` out: S_OK, or S_FALSE when the copy is empty or null.
template <class T>
HRESULT VORWflCMMCopyOut(T& out, const T& value)
{
  out = value;
  if constexpr (requires { out.IsEmpty(); })
    return out.IsEmpty() ? S_FALSE : S_OK;
  else
    return out ? S_OK : S_FALSE;
}

// Copies an interface pointer out, queried as the out-argument's interface.
template <class I, class J, class = std::enable_if_t<!std::is_same_v<I, J>>>
HRESULT VORWflCMMCopyOut(DUNVar<I>& out, const DUNVar<J>& value)
{
  out = value;
  return out ? S_OK : S_FALSE;
}

// The weak link of a child to the object above it: never keeps it alive,
// reads null once it is gone.
class VORWflCMMParentLink
{
public:
  // S_OK, or S_FALSE without a live parent.
  HRESULT Get(DUNBaseUnknown_var& parent) const
  {
    parent = _parent.Get();
    return parent ? S_OK : S_FALSE;
  }
  DUNBaseUnknown_var Get() const { return _parent.Get(); }
  void Set(DUNBaseUnknown* parent) { _parent.Set(parent); }
  // The parent without a reference, for owner-chain walks that run no other
  // code before they step on.
  DUNBaseUnknown* Peek() const { return _parent.Peek(); }
  // Whether the parent is this very object (by identity).
  bool Is(DUNBaseUnknown* object) const
  {
    DUNBaseUnknown_var parent = _parent.Get();
    return parent && object && parent->GetImpl(0) == object->GetImpl(0);
  }

private:
  DUNWeakVar<DUNBaseUnknown> _parent;
};

// A new object, adopted: the creator's one reference is the pointer's. Null
// when memory runs out.
template <class T, class... Args>
DUNVar<T> VORWflCMMNew(Args&&... args)
{
  return DUNVar<T>::Adopt(new (std::nothrow) T(std::forward<Args>(args)...));
}

#endif
