#ifndef DUNXMLPool_H
#define DUNXMLPool_H

// Memory for the service's handles. A walk over a document makes and drops a
// handle for nearly every node and attribute, so freed blocks are kept per
// thread, by size, and reused; a block may be freed on another thread than
// the one that made it. Private to the platform.

#include <cstddef>
#include <new>

namespace DUNXMLPool
{
inline constexpr size_t kGranule = 16;
inline constexpr size_t kMaxSize = 256;  // larger objects go to the heap directly

void* Get(size_t size) noexcept;
void Put(void* p, size_t size) noexcept;
}  // namespace DUNXMLPool

// Class-level allocation through the pool; handles are always made with
// new (std::nothrow).
#define DUNXMLPooled                                                                                  \
public:                                                                                               \
  static void* operator new(size_t size, const std::nothrow_t&) noexcept { return DUNXMLPool::Get(size); } \
  static void operator delete(void* p, size_t size) noexcept { DUNXMLPool::Put(p, size); }            \
  static void operator delete(void* p, const std::nothrow_t&) noexcept                               \
  {                                                                                                   \
    ::operator delete(p);                                                                             \
  }

#endif
