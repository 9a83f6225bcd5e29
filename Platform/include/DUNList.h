#ifndef DUNList_H
#define DUNList_H

// 1-based typed lists. Copies share their elements until one of them is
// written, so copying costs constant time. An index outside 1..Size answers a
// null element or a failure, never undefined behaviour. Locate compares with
// ==, which for interface pointers compares implementation objects.

#include <memory>
#include <vector>

#include "DUNUnicodeString.h"
#include "DUNVar.h"

template <class T>
class DUNListVal
{
public:
  DUNListVal() = default;
  explicit DUNListVal(int reserve)
  {
    if (reserve > 0) Mutable().reserve(static_cast<size_t>(reserve));
  }

  int Size() const { return _items ? static_cast<int>(_items->size()) : 0; }
  bool IsEmpty() const { return Size() == 0; }

  // Element at 1-based position; a null (default) element outside 1..Size.
  const T& operator[](int pos) const
  {
    if (pos < 1 || pos > Size()) return Null();
    return (*_items)[static_cast<size_t>(pos - 1)];
  }

  void Append(const T& value) { Mutable().push_back(value); }
  void Append(T&& value) { Mutable().push_back(std::move(value)); }
  void Append(const DUNListVal& other)
  {
    if (other.IsEmpty()) return;
    if (IsEmpty())
    {
      _items = other._items;
      return;
    }
    auto keep = other._items;  // other may be *this
    std::vector<T>& v = Mutable();
    v.insert(v.end(), keep->begin(), keep->end());
  }

  // Inserts so that value ends up at 1-based `pos` (1..Size+1); 0 when out of range.
  int InsertAt(int pos, const T& value)
  {
    if (pos < 1 || pos > Size() + 1) return 0;
    std::vector<T>& v = Mutable();
    v.insert(v.begin() + (pos - 1), value);
    return 1;
  }

  // 1-based position of the first element equal to value at or after `from`; 0 when absent.
  int Locate(const T& value, int from = 1) const
  {
    if (from < 1) from = 1;
    for (int i = from; i <= Size(); ++i)
      if ((*_items)[static_cast<size_t>(i - 1)] == value) return i;
    return 0;
  }

  // Answers 1 when removed, 0 when pos is out of range.
  int RemovePosition(int pos)
  {
    if (pos < 1 || pos > Size()) return 0;
    std::vector<T>& v = Mutable();
    v.erase(v.begin() + (pos - 1));
    return 1;
  }

  // Removes the first element equal to value; answers its former position or 0.
  int RemoveValue(const T& value)
  {
    int pos = Locate(value);
    if (pos) RemovePosition(pos);
    return pos;
  }

  void RemoveAll() { _items.reset(); }

  // Answers 1 when replaced, 0 when pos is out of range.
  int Replace(int pos, const T& value)
  {
    if (pos < 1 || pos > Size()) return 0;
    Mutable()[static_cast<size_t>(pos - 1)] = value;
    return 1;
  }

  // Exchanges two elements; 0 when either is out of range.
  int Swap(int a, int b)
  {
    if (a < 1 || a > Size() || b < 1 || b > Size()) return 0;
    std::vector<T>& v = Mutable();
    std::swap(v[static_cast<size_t>(a - 1)], v[static_cast<size_t>(b - 1)]);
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
  const T* begin() const { return _items ? _items->data() : nullptr; }
  const T* end() const { return _items ? _items->data() + _items->size() : nullptr; }

private:
  static const T& Null()
  {
    static const T null{};
    return null;
  }
  std::vector<T>& Mutable()
  {
    if (!_items)
      _items = std::make_shared<std::vector<T>>();
    else if (_items.use_count() > 1)
      _items = std::make_shared<std::vector<T>>(*_items);
    return *_items;
  }

  std::shared_ptr<std::vector<T>> _items;
};

using DUNListValDUNUnicodeString = DUNListVal<DUNUnicodeString>;
using DUNListValDUNBaseUnknown_var = DUNListVal<DUNBaseUnknown_var>;
using DUNRawCollPV = DUNListVal<void*>;
using DUNRawCollint = DUNListVal<int>;

#endif
