#ifndef VORWflCMMIndexChanges_H
#define VORWflCMMIndexChanges_H

// A process-wide count of index changes of the library's values and
// expressions (their SetIndex and Read bump it). Holders that look elements
// up by index keep a map beside their list and trust it only while the
// count is the one they built it at.

#include <atomic>

class VORWflCMMIndexChanges
{
public:
  VORWflCMMIndexChanges() = delete;

  static void Bump() noexcept { Counter().fetch_add(1, std::memory_order_relaxed); }
  static unsigned long Now() noexcept { return Counter().load(std::memory_order_relaxed); }

private:
  static std::atomic<unsigned long>& Counter() noexcept
  {
    static std::atomic<unsigned long> counter{0};
    return counter;
  }
};

#endif
