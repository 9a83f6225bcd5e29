#ifndef DUNVar_H
#define DUNVar_H

// Smart interface pointer. Construction from a raw pointer adds a reference;
// construction or assignment from a pointer of another interface queries and
// yields null when the interface is not offered; comparison compares
// implementation objects; dereferencing null raises DUNNullPointerError.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "DUNBaseUnknown.h"
#include "DUNNullPointerError.h"

template <class I>
class DUNVar
{
public:
  using Interface = I;

  DUNVar() noexcept = default;
  DUNVar(std::nullptr_t) noexcept {}
  DUNVar(I* p) noexcept : _p(p)
  {
    if (_p) _p->AddRef();
  }
  DUNVar(const DUNVar& o) noexcept : _p(o._p)
  {
    if (_p) _p->AddRef();
  }
  DUNVar(DUNVar&& o) noexcept : _p(o._p) { o._p = nullptr; }
  template <class J, class = std::enable_if_t<std::is_base_of_v<DUNBaseUnknown, J> && !std::is_same_v<I, J>>>
  DUNVar(J* p) noexcept
  {
    Take(p);
  }
  template <class J, class = std::enable_if_t<!std::is_same_v<I, J>>>
  DUNVar(const DUNVar<J>& o) noexcept
  {
    Take(o.get());
  }
  // Moving from a pointer of a derived interface steals its reference.
  template <class J, class = std::enable_if_t<std::is_base_of_v<I, J> && !std::is_same_v<I, J>>>
  DUNVar(DUNVar<J>&& o) noexcept : _p(o.Detach())
  {
  }
  ~DUNVar()
  {
    if (_p) _p->Release();
  }

  DUNVar& operator=(const DUNVar& o) noexcept
  {
    DUNVar(o).swap(*this);
    return *this;
  }
  DUNVar& operator=(DUNVar&& o) noexcept
  {
    DUNVar(std::move(o)).swap(*this);
    return *this;
  }
  DUNVar& operator=(I* p) noexcept
  {
    DUNVar(p).swap(*this);
    return *this;
  }
  DUNVar& operator=(std::nullptr_t) noexcept
  {
    reset();
    return *this;
  }
  template <class J, class = std::enable_if_t<std::is_base_of_v<DUNBaseUnknown, J> && !std::is_same_v<I, J>>>
  DUNVar& operator=(J* p) noexcept
  {
    DUNVar(p).swap(*this);
    return *this;
  }
  template <class J, class = std::enable_if_t<!std::is_same_v<I, J>>>
  DUNVar& operator=(const DUNVar<J>& o) noexcept
  {
    DUNVar(o).swap(*this);
    return *this;
  }

  I* operator->() const
  {
    if (!_p) throw DUNNullPointerError();
    return _p;
  }
  I& operator*() const
  {
    if (!_p) throw DUNNullPointerError();
    return *_p;
  }
  operator I*() const noexcept { return _p; }
  I* get() const noexcept { return _p; }
  bool IsNull() const noexcept { return _p == nullptr; }

  void reset() noexcept
  {
    if (_p)
    {
      I* p = _p;
      _p = nullptr;
      p->Release();
    }
  }
  void swap(DUNVar& o) noexcept { std::swap(_p, o._p); }

  // Takes over a reference the caller owns (a creation or query result).
  static DUNVar Adopt(I* p) noexcept
  {
    DUNVar v;
    v._p = p;
    return v;
  }
  // Gives up the reference to the caller.
  I* Detach() noexcept
  {
    I* p = _p;
    _p = nullptr;
    return p;
  }
  // For out-arguments of QueryInterface-like calls: drops what is held and
  // answers the slot, which then owns what is written to it.
  void** OutPtr() noexcept
  {
    reset();
    return reinterpret_cast<void**>(&_p);
  }

private:
  template <class J>
  void Take(J* p) noexcept
  {
    if (!p) return;
    if constexpr (std::is_base_of_v<I, J>)
    {
      _p = p;
      _p->AddRef();
    }
    else
    {
      void* out = nullptr;
      if (p->QueryInterface(I::ClassId(), &out) >= 0) _p = static_cast<I*>(out);
    }
  }

  I* _p = nullptr;
};

template <class A, class B>
bool operator==(const DUNVar<A>& a, const DUNVar<B>& b) noexcept
{
  return DUNSameObject(a.get(), b.get());
}
template <class A, class B, class = std::enable_if_t<std::is_base_of_v<DUNBaseUnknown, std::remove_const_t<B>>>>
bool operator==(const DUNVar<A>& a, B* b) noexcept
{
  return DUNSameObject(a.get(), b);
}
template <class A>
bool operator==(const DUNVar<A>& a, std::nullptr_t) noexcept
{
  return a.get() == nullptr;
}

using DUNBaseUnknown_var = DUNVar<DUNBaseUnknown>;

#define NULL_var nullptr

#endif
