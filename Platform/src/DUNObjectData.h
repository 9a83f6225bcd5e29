#ifndef DUNObjectData_H
#define DUNObjectData_H

// What an object keeps beside its reference count, made only when first needed:
// the interface pointers already answered (with the adapters it owns), the
// extension instances, its weak-reference block and its callback entries.
// One heap block for all of it, as small as a model of many objects needs.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "DUNBaseUnknown.h"
#include "DUNMetaClass.h"
#include "DUNWeakRef.h"

// A list of plain records whose first N live inside the owner, sharing their
// room with the pointer to the heap array once there are more: most objects
// answer one or two interfaces, and each heap block is paid for at creation and
// again at destruction. The heap array's capacity is the power of two at or
// above the size, so that no capacity needs keeping.
template <class T, uint32_t N>
class DUNInlineList
{
  static_assert(std::is_trivially_copyable_v<T>, "records are copied as bytes");
  static_assert(N > 0 && std::has_single_bit(N), "capacities are powers of two");

public:
  DUNInlineList() = default;
  DUNInlineList(const DUNInlineList&) = delete;
  DUNInlineList& operator=(const DUNInlineList&) = delete;
  // Takes the records over and leaves `o` empty.
  DUNInlineList(DUNInlineList&& o) noexcept
  {
    std::memcpy(static_cast<void*>(&_room), static_cast<const void*>(&o._room), sizeof _room);
    _size = o._size;
    o._size = 0;
  }
  ~DUNInlineList() { Free(); }

  T* begin() { return Data(); }
  T* end() { return Data() + _size; }
  const T* begin() const { return Data(); }
  const T* end() const { return Data() + _size; }
  uint32_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  void clear()
  {
    Free();
    _size = 0;
  }

  void push_back(const T& v)
  {
    if (_size >= N && std::has_single_bit(_size)) Grow();
    T* p = _size >= N ? _room.heap : _room.items;
    p[_size++] = v;
  }

private:
  T* Data() { return _size > N ? _room.heap : _room.items; }
  const T* Data() const { return _size > N ? _room.heap : _room.items; }

  // Full: inline at N, on the heap at each power of two above.
  void Grow()
  {
    T* p = static_cast<T*>(::operator new(size_t{_size} * 2 * sizeof(T)));
    std::memcpy(static_cast<void*>(p), static_cast<const void*>(Data()), _size * sizeof(T));
    Free();
    _room.heap = p;
  }
  void Free()
  {
    if (_size > N) ::operator delete(_room.heap);
  }

  union Room
  {
    T items[N];
    T* heap;
  } _room;
  uint32_t _size = 0;
};

struct DUNCallbackList;  // owned by the callback table

// The weak-reference block is the record itself: it outlives the object while
// weak references remain, and then holds nothing else.
struct DUNObjectData : DUNSysWeakRef
{
  // An interface answered. `adapter` is set where `ptr` is an adapter made for
  // the object itself and owned by this entry; an adapter answering again for
  // another interface is found through it.
  struct Answer
  {
    const DUNIID* iid;
    DUNBaseUnknown* ptr;
    DUNAdapterCreateFn adapter;
  };
  struct Extension
  {
    const DUNMetaClass* meta;
    DUNBaseUnknown* instance;
  };
  // An adapter made for an extension instance.
  struct ExtensionAdapter
  {
    DUNAdapterCreateFn fn;
    DUNBaseUnknown* target;
    DUNBaseUnknown* adapter;
  };
  // Rare: only objects that carry extensions have one.
  struct Extensions
  {
    std::vector<Extension> instances;
    std::vector<ExtensionAdapter> adapters;
  };

  explicit DUNObjectData(DUNBaseUnknown* target) : DUNSysWeakRef(target) {}

  // The oldest registry generation (or an older one) that the answers were
  // resolved in: answers all from the current one agree with the registry.
  // 0 stands for a generation too large to keep, older than any: the answers
  // are then checked one by one, as for any older generation.
  uint32_t answeredSince = 0;
  DUNInlineList<Answer, 2> answers;
  std::unique_ptr<Extensions> extensions;
  // The callbacks registered on this object as publisher, or null.
  DUNCallbackList* callbacks = nullptr;

  static DUNObjectData& Of(DUNBaseUnknown* o)
  {
    if (!o->_data) o->_data = new DUNObjectData((o->_flags & DUNBaseUnknown::kDying) ? nullptr : o);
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
  bool AnsweredAllIn(unsigned long long gen) const { return answeredSince == gen; }
  // Before an answer resolved in `gen` is added.
  void NoteAnswerFrom(unsigned long long gen)
  {
    const uint32_t g = gen > UINT32_MAX ? 0 : static_cast<uint32_t>(gen);
    if (answers.empty() || g < answeredSince) answeredSince = g;
  }
  // The object is gone: reads null from now on.
  void Orphan() { _target = nullptr; }
};

// The stamp sits in the weak block's tail padding: 88 bytes, a 96-byte block.
static_assert(sizeof(DUNObjectData) <= 88, "the record grew past its block");

#endif
