#ifndef VORWflCMMRareMembers_H
#define VORWflCMMRareMembers_H

#include <memory>
#include <utility>

// Members that are mostly empty in a model, kept in one block made on the
// first write that needs it: an object that never sets them pays a pointer.
template <class T>
class VORWflCMMRareMembers
{
public:
  const T& Get() const
  {
    static const T none{};
    return _block ? *_block : none;
  }
  T& Edit()
  {
    if (!_block) _block = std::make_unique<T>();
    return *_block;
  }
  // Stores `value` unless it is the default and there is no block yet.
  template <class M, class V>
  void Put(M T::*member, V&& value)
  {
    if (_block || !(value == M{})) Edit().*member = std::forward<V>(value);
  }

private:
  std::unique_ptr<T> _block;
};

#endif
