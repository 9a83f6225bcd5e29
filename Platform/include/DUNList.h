#ifndef DUNList_H
#define DUNList_H

// 1-based typed lists. Copies share their elements until one of them is
// written, so copying costs constant time. An index outside 1..Size answers a
// null element or a failure, never undefined behaviour. Locate compares with
// ==, which for interface pointers compares implementation objects.
//
// Sharing. Copies share one block of storage and each list keeps its own
// length: a list sees only its prefix of the block. Appending to the list
// whose length is the block's fill (the tip) constructs into the block's spare
// room without copying, which keeps "copy, append, copy, append..." linear
// (the model snapshots its lists in every change event). Every other write,
// and a tip append that finds no room, gives the list a block of its own; a
// shared block is never reallocated, so a copy's element references and
// begin()/end() stay valid while other copies are written.
//
// Threads. As for a shared_ptr: one list object is used by one thread at a
// time, and copies may be used and written on different threads. Two tips on
// different threads claim the next slot atomically; the loser copies.
//
// Lifetime. Elements a list appended after a copy was taken live until every
// copy of the block is gone, even if that list removes them again.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "DUNUnicodeString.h"
#include "DUNVar.h"

template <class T>
class DUNListVal
{
public:
  DUNListVal() = default;
  explicit DUNListVal(int reserve)
  {
    if (reserve > 0) _block = std::make_shared<Block>(static_cast<size_t>(reserve));
  }
  DUNListVal(const DUNListVal&) = default;
  DUNListVal& operator=(const DUNListVal&) = default;
  DUNListVal(DUNListVal&& o) noexcept : _block(std::move(o._block)), _size(std::exchange(o._size, 0)) {}
  DUNListVal& operator=(DUNListVal&& o) noexcept
  {
    if (this != &o)
    {
      _block = std::move(o._block);
      _size = std::exchange(o._size, 0);
    }
    return *this;
  }
  ~DUNListVal() = default;

  int Size() const { return static_cast<int>(_size); }
  bool IsEmpty() const { return _size == 0; }

  // Element at 1-based position; a null (default) element outside 1..Size.
  const T& operator[](int pos) const
  {
    if (pos < 1 || pos > Size()) return Null();
    return _block->data[pos - 1];
  }

  void Append(const T& value) { AppendOne(value); }
  void Append(T&& value) { AppendOne(std::move(value)); }
  void Append(const DUNListVal& other)
  {
    if (other.IsEmpty()) return;
    if (IsEmpty())
    {
      _block = other._block;
      _size = other._size;
      return;
    }
    const DUNListVal keep = other;  // other may be *this
    for (const T& item : keep) AppendOne(item);
  }

  // Inserts so that value ends up at 1-based `pos` (1..Size+1); 0 when out of range.
  int InsertAt(int pos, const T& value)
  {
    if (pos < 1 || pos > Size() + 1) return 0;
    T item(value);  // value may be one of ours
    Own(_size + 1);
    T* d = _block->data;
    const size_t at = static_cast<size_t>(pos - 1);
    if (at == _size)
      ::new (static_cast<void*>(d + _size)) T(std::move(item));
    else
    {
      ::new (static_cast<void*>(d + _size)) T(std::move(d[_size - 1]));
      for (size_t i = _size - 1; i > at; --i) d[i] = std::move(d[i - 1]);
      d[at] = std::move(item);
    }
    Grew();
    return 1;
  }

  // 1-based position of the first element equal to value at or after `from`; 0 when absent.
  int Locate(const T& value, int from = 1) const
  {
    if (from < 1) from = 1;
    for (int i = from; i <= Size(); ++i)
      if (_block->data[i - 1] == value) return i;
    return 0;
  }

  // Answers 1 when removed, 0 when pos is out of range.
  int RemovePosition(int pos)
  {
    if (pos < 1 || pos > Size()) return 0;
    Own(_size);
    T* d = _block->data;
    for (size_t i = static_cast<size_t>(pos - 1); i + 1 < _size; ++i) d[i] = std::move(d[i + 1]);
    --_size;
    std::destroy_at(d + _size);
    _block->used.store(_size, std::memory_order_relaxed);
    return 1;
  }

  // Removes the first element equal to value; answers its former position or 0.
  int RemoveValue(const T& value)
  {
    int pos = Locate(value);
    if (pos) RemovePosition(pos);
    return pos;
  }

  void RemoveAll()
  {
    _block.reset();
    _size = 0;
  }

  // Answers 1 when replaced, 0 when pos is out of range.
  int Replace(int pos, const T& value)
  {
    if (pos < 1 || pos > Size()) return 0;
    T item(value);  // value may be one of ours
    Own(_size);
    _block->data[pos - 1] = std::move(item);
    return 1;
  }

  // Exchanges two elements; 0 when either is out of range.
  int Swap(int a, int b)
  {
    if (a < 1 || a > Size() || b < 1 || b > Size()) return 0;
    Own(_size);
    using std::swap;
    swap(_block->data[a - 1], _block->data[b - 1]);
    return 1;
  }

  bool operator==(const DUNListVal& o) const
  {
    if (Size() != o.Size()) return false;
    for (int i = 1; i <= Size(); ++i)
      if (!((*this)[i] == o[i])) return false;
    return true;
  }

  // Iteration over the shared elements (read only).
  const T* begin() const { return _block ? _block->data : nullptr; }
  const T* end() const { return _block ? _block->data + _size : nullptr; }

private:
  // Storage shared by copies. Slots below `used` hold elements; each sharer
  // reads only its own prefix, and only the list that fills a slot (or a copy
  // of it) ever looks at it. `data` never moves.
  struct Block
  {
    explicit Block(size_t n) : cap(n), data(std::allocator<T>().allocate(n)) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block()
    {
      std::destroy_n(data, used.load(std::memory_order_acquire));
      std::allocator<T>().deallocate(data, cap);
    }
    const size_t cap;
    T* const data;
    std::atomic<size_t> used{0};
  };

  static const T& Null()
  {
    static const T null{};
    return null;
  }

  template <class U>
  void AppendOne(U&& value)
  {
    if (_block && _size < _block->cap && ClaimNextSlot())
    {
      try
      {
        ::new (static_cast<void*>(_block->data + _size)) T(std::forward<U>(value));
      }
      catch (...)
      {
        _block->used.store(_size, std::memory_order_release);
        throw;
      }
      ++_size;
      return;
    }
    T item(std::forward<U>(value));  // value may live in the block we leave
    Own(_size + 1);
    ::new (static_cast<void*>(_block->data + _size)) T(std::move(item));
    Grew();
  }

  // The slot after our prefix becomes ours when nobody has filled it.
  bool ClaimNextSlot()
  {
    std::atomic<size_t>& used = _block->used;
    if (_block.use_count() == 1)
    {
      if (used.load(std::memory_order_relaxed) != _size) return false;
      used.store(_size + 1, std::memory_order_relaxed);
      return true;
    }
    size_t expected = _size;
    return used.compare_exchange_strong(expected, _size + 1, std::memory_order_acq_rel,
                                        std::memory_order_relaxed);
  }

  // Leaves the list alone on a block filled exactly to its length, with room
  // for `need` elements. Growth is geometric, so appends stay amortised
  // constant; a shared block must be copied rather than moved, so it grows
  // faster and is copied less often.
  void Own(size_t need)
  {
    const bool alone = _block && _block.use_count() == 1;
    if (alone)
    {
      Block& b = *_block;
      const size_t used = b.used.load(std::memory_order_acquire);
      if (used > _size)
      {
        std::destroy(b.data + _size, b.data + used);
        b.used.store(_size, std::memory_order_relaxed);
      }
      if (b.cap >= need) return;
    }
    const size_t grown = std::max({need, (alone ? 2 : 4) * _size, size_t{4}});
    const size_t cap = need > _size ? grown : std::max(need, size_t{1});
    auto fresh = std::make_shared<Block>(cap);
    for (size_t i = 0; i < _size; ++i)
    {
      if (alone)
        ::new (static_cast<void*>(fresh->data + i)) T(std::move_if_noexcept(_block->data[i]));
      else
        ::new (static_cast<void*>(fresh->data + i)) T(_block->data[i]);
      fresh->used.store(i + 1, std::memory_order_relaxed);
    }
    _block = std::move(fresh);
  }

  // Counts the element just constructed after our prefix of an owned block.
  void Grew()
  {
    ++_size;
    _block->used.store(_size, std::memory_order_relaxed);
  }

  std::shared_ptr<Block> _block;
  size_t _size = 0;
};

using DUNListValDUNUnicodeString = DUNListVal<DUNUnicodeString>;
using DUNListValDUNBaseUnknown_var = DUNListVal<DUNBaseUnknown_var>;
using DUNRawCollPV = DUNListVal<void*>;
using DUNRawCollint = DUNListVal<int>;

#endif
