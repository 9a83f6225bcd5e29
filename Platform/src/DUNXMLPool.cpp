#include "DUNXMLPool.h"

namespace
{
constexpr size_t kClasses = DUNXMLPool::kMaxSize / DUNXMLPool::kGranule;
// Enough for the handles a deep walk holds at once; beyond that blocks go back
// to the heap.
constexpr unsigned kKeep = 4096;

struct Block
{
  Block* next;
};

// Plain thread-locals without destructors stay usable while a thread ends, so
// a handle released by another thread-local's destructor is still safe.
// Initial-exec: the general model costs a call into the dynamic linker on
// every access, and the library is linked, not loaded late.
#define DUN_TLS __attribute__((tls_model("initial-exec")))
DUN_TLS thread_local Block* t_heads[kClasses];
DUN_TLS thread_local unsigned t_counts[kClasses];
DUN_TLS thread_local bool t_closed;

struct Drain
{
  bool armed = false;
  ~Drain()
  {
    t_closed = true;
    for (size_t c = 0; c < kClasses; ++c)
      while (Block* b = t_heads[c])
      {
        t_heads[c] = b->next;
        ::operator delete(b);
      }
  }
};
DUN_TLS thread_local Drain t_drain;

inline size_t ClassOf(size_t size) { return (size + DUNXMLPool::kGranule - 1) / DUNXMLPool::kGranule - 1; }
}  // namespace

void* DUNXMLPool::Get(size_t size) noexcept
{
  if (size == 0 || size > kMaxSize) return ::operator new(size, std::nothrow);
  const size_t c = ClassOf(size);
  // Always the full class size: the block may be cached by another thread.
  if (t_closed) return ::operator new((c + 1) * kGranule, std::nothrow);
  if (Block* b = t_heads[c])
  {
    t_heads[c] = b->next;
    --t_counts[c];
    return b;
  }
  // The first block of a thread arms the cleanup at its end.
  if (!t_drain.armed) t_drain.armed = true;
  return ::operator new((c + 1) * kGranule, std::nothrow);
}

void DUNXMLPool::Put(void* p, size_t size) noexcept
{
  if (!p) return;
  if (size == 0 || size > kMaxSize || t_closed)
  {
    ::operator delete(p);
    return;
  }
  const size_t c = ClassOf(size);
  if (t_counts[c] >= kKeep)
  {
    ::operator delete(p);
    return;
  }
  Block* b = static_cast<Block*>(p);
  b->next = t_heads[c];
  t_heads[c] = b;
  ++t_counts[c];
}
