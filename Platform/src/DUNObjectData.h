#ifndef DUNObjectData_H
#define DUNObjectData_H

// What an object keeps beside its reference count, made only when first needed:
// the interface pointers already answered, the adapters and extension
// instances it owns, its weak-reference block and its callback entries.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "DUNBaseUnknown.h"
#include "DUNMetaClass.h"

// A list of plain records whose first few live inside the owner: most objects
// answer one or two interfaces, and each heap block is paid for at creation and
// again at destruction.
template <class T, size_t N>
class DUNInlineList
{
  static_assert(std::is_trivially_copyable_v<T>, "records are copied as bytes");

public:
  DUNInlineList() = default;
  DUNInlineList(const DUNInlineList&) = delete;
  DUNInlineList& operator=(const DUNInlineList&) = delete;
  // Takes the records over and leaves `o` empty.
  DUNInlineList(DUNInlineList&& o) noexcept { Take(o); }
  ~DUNInlineList() { Free(); }

  T* begin() { return _p; }
  T* end() { return _p + _size; }
  const T* begin() const { return _p; }
  const T* end() const { return _p + _size; }
  size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  void clear() { _size = 0; }

  void push_back(const T& v)
  {
    if (_size == _cap) Grow();
    _p[_size++] = v;
  }

private:
  void Grow()
  {
    size_t cap = _cap * 2;
    T* p = static_cast<T*>(::operator new(cap * sizeof(T)));
    std::memcpy(static_cast<void*>(p), static_cast<const void*>(_p), _size * sizeof(T));
    Free();
    _p = p;
    _cap = cap;
  }
  void Free()
  {
    if (_p != _inline) ::operator delete(_p);
    _p = _inline;
    _cap = N;
  }
  void Take(DUNInlineList& o)
  {
    if (o._p == o._inline)
    {
      std::memcpy(static_cast<void*>(_inline), static_cast<const void*>(o._inline), o._size * sizeof(T));
      _p = _inline;
      _cap = N;
    }
    else
    {
      _p = o._p;
      _cap = o._cap;
      o._p = o._inline;
      o._cap = N;
    }
    _size = o._size;
    o._size = 0;
  }

  T* _p = _inline;
  size_t _size = 0;
  size_t _cap = N;
  T _inline[N];
};

struct DUNCallbackList;  // owned by the callback table

struct DUNObjectData
{
  struct Answer
  {
    const DUNIID* iid;
    DUNBaseUnknown* ptr;
  };
  struct Adapter
  {
    DUNAdapterCreateFn fn;
    DUNBaseUnknown* target;  // the object the adapter serves (the object or an extension)
    DUNBaseUnknown* adapter;
  };
  struct Extension
  {
    const DUNMetaClass* meta;
    DUNBaseUnknown* instance;
  };

  DUNInlineList<Answer, 2> answers;
  // The oldest registry generation (or an older one) that the answers were
  // resolved in: answers all from the current one agree with the registry.
  unsigned long long answeredSince = 0;
  DUNInlineList<Adapter, 2> adapters;
  DUNInlineList<Extension, 1> extensions;
  DUNSysWeakRef* weak = nullptr;
  // The callbacks registered on this object as publisher, or null.
  DUNCallbackList* callbacks = nullptr;

  static DUNObjectData& Of(DUNBaseUnknown* o)
  {
    if (!o->_data) o->_data = new DUNObjectData;
    return *o->_data;
  }
  // Null when the object has made none yet.
  static DUNObjectData* Find(const DUNBaseUnknown* o) { return o->_data; }
  static void SetOuter(DUNBaseUnknown* ext, DUNBaseUnknown* outer) { ext->_outer = outer; }
  static DUNBaseUnknown* OuterOf(const DUNBaseUnknown* ext) { return ext->_outer; }
  // For the callback table: `callbacks` set or cleared, mirrored in a flag.
  static void SetCallbacks(DUNBaseUnknown* o, DUNCallbackList* list)
  {
    Of(o).callbacks = list;
    if (list)
      o->_flags |= DUNBaseUnknown::kPublisher;
    else
      o->_flags &= static_cast<uint8_t>(~DUNBaseUnknown::kPublisher);
  }
};

#endif
