#ifndef VORWflCMMOwnClass_H
#define VORWflCMMOwnClass_H

// The library object of class C that an implementation (GetImpl(0)) is, or
// null: the library's code reaches its own classes without an interface
// query, and so without making an adapter. Objects of one most-derived class
// share the cast's answer and offset, so the answers for the last few classes
// seen are kept per thread and C instead of a cast each time.

#include <cstddef>
#include <typeinfo>

#include "DUNBaseUnknown.h"

template <class C>
C* VORWflCMMOwnClass(DUNBaseUnknown* impl)
{
  if (!impl) return nullptr;
  struct Known
  {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool is = false;
  };
  constexpr unsigned kKept = 8;
  thread_local Known recent[kKept];
  thread_local unsigned next = 0;
  const std::type_info* type = &typeid(*impl);
  for (const Known& known : recent)
    if (known.type == type)
      return known.is ? reinterpret_cast<C*>(reinterpret_cast<char*>(impl) + known.offset) : nullptr;
  C* cast = dynamic_cast<C*>(impl);
  Known& known = recent[next++ % kKept];
  known.type = type;
  known.is = cast != nullptr;
  known.offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(impl) : 0;
  return cast;
}

#endif
