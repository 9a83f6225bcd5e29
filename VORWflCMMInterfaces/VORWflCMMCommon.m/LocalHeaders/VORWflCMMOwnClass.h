#ifndef VORWflCMMOwnClass_H
#define VORWflCMMOwnClass_H

// The library object of class C that an implementation (GetImpl(0)) is, or
// null: the library's code reaches its own classes without an interface
// query, and so without making an adapter. Objects of one most-derived class
// share the cast's answer and offset, so the answer for the last class seen
// is kept per thread instead of a cast each time.

#include <cstddef>
#include <typeinfo>

#include "DUNBaseUnknown.h"

template <class C>
C* VORWflCMMOwnClass(DUNBaseUnknown* impl)
{
  if (!impl) return nullptr;
  struct Seen
  {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool own = false;
  };
  thread_local Seen seen;
  const std::type_info& type = typeid(*impl);
  if (seen.type != &type)
  {
    auto* own = dynamic_cast<C*>(impl);
    seen.own = own != nullptr;
    seen.offset = own ? reinterpret_cast<char*>(own) - reinterpret_cast<char*>(impl) : 0;
    seen.type = &type;
    return own;
  }
  return seen.own ? reinterpret_cast<C*>(reinterpret_cast<char*>(impl) + seen.offset) : nullptr;
}

#endif
