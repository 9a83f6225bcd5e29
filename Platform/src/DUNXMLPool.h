#ifndef DUNXMLPool_H
#define DUNXMLPool_H

// Memory for the service's handles. A walk over a document makes and drops a
// handle for nearly every node and attribute, so freed blocks are kept per
// thread, by size, and reused; a block may be freed on another thread than
// the one that made it. The common case is inline: a handle costs a few
// instructions to make and to free. Private to the platform.

#include <cstddef>
#include <new>

#include "DUNXMLLinks.h"

namespace DUNXMLPool
{
inline constexpr size_t kGranule = 16;
inline constexpr size_t kMaxSize = 256;  // larger objects go to the heap directly
inline constexpr size_t kClasses = kMaxSize / kGranule;
// Enough for the handles a deep walk holds at once; beyond that blocks go back
// to the heap.
inline constexpr unsigned kKeep = 4096;

struct Block
{
  Block* next;
};

// A thread's free blocks. Plain, without a destructor, so that it stays usable
// while the thread ends: a handle released by another thread-local's
// destructor is still safe. Initial-exec: the general model costs a call into
// the dynamic linker on every access, and the library is linked, not loaded
// late.
struct Cache
{
  Block* heads[kClasses];
  unsigned counts[kClasses];
  bool closed;  // the thread is ending: blocks go to the heap
};
DUNXML_PRIVATE extern constinit thread_local Cache t_cache __attribute__((tls_model("initial-exec")));

DUNXML_PRIVATE void* GetSlow(size_t size) noexcept;
DUNXML_PRIVATE void PutSlow(void* p, size_t size) noexcept;

inline size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }

inline void* Get(size_t size) noexcept
{
  if (size != 0 && size <= kMaxSize)
  {
    Cache& c = t_cache;
    const size_t k = ClassOf(size);
    if (Block* b = c.heads[k])
    {
      c.heads[k] = b->next;
      --c.counts[k];
      return b;
    }
  }
  return GetSlow(size);
}

inline void Put(void* p, size_t size) noexcept
{
  if (p && size != 0 && size <= kMaxSize)
  {
    Cache& c = t_cache;
    const size_t k = ClassOf(size);
    if (!c.closed && c.counts[k] < kKeep)
    {
      Block* b = static_cast<Block*>(p);
      b->next = c.heads[k];
      c.heads[k] = b;
      ++c.counts[k];
      return;
    }
  }
  PutSlow(p, size);
}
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
