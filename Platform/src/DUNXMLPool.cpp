#include "DUNXMLPool.h"

namespace DUNXMLPool
{
constinit thread_local Cache t_cache __attribute__((tls_model("initial-exec"))) = {};

namespace
{
// Ends with the thread: from then on blocks go straight to the heap.
struct Drain
{
  bool armed = false;
  ~Drain()
  {
    t_cache.closed = true;
    for (size_t c = 0; c < kClasses; ++c)
      while (Block* b = t_cache.heads[c])
      {
        t_cache.heads[c] = b->next;
        ::operator delete(b);
      }
  }
};
thread_local Drain t_drain __attribute__((tls_model("initial-exec")));
}  // namespace

void* GetSlow(size_t size) noexcept
{
  if (size == 0 || size > kMaxSize) return ::operator new(size, std::nothrow);
  // Always the full class size: the block may be cached by another thread.
  const size_t full = (ClassOf(size) + 1) * kGranule;
  if (t_cache.closed) return ::operator new(full, std::nothrow);
  // The first block of a thread arms the cleanup at its end.
  if (!t_drain.armed) t_drain.armed = true;
  return ::operator new(full, std::nothrow);
}

void PutSlow(void* p, size_t) noexcept { ::operator delete(p); }
}  // namespace DUNXMLPool
