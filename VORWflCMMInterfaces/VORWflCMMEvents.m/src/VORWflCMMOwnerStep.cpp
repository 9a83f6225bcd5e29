#include "VORWflCMMOwnerStep.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <typeinfo>

namespace
{
// Per C++ type: where the step lies in the object, or that there is none. The
// offset is fixed for a most-derived type, so the cross cast is made once.
// Open addressing, never more than half full; readers take no lock: a slot's
// offset is written before its key is published, and keys never change.
constexpr std::ptrdiff_t kNoStep = PTRDIFF_MIN;
constexpr size_t kSlots = 1024;

struct Slot
{
  std::atomic<const std::type_info*> type{nullptr};
  std::ptrdiff_t offset = kNoStep;
};

struct Memo
{
  Slot slots[kSlots];
  size_t used = 0;  // under the mutex
  std::mutex writer;
};

// Built before any code runs and with nothing to destroy, so walks from
// static constructors and destructors find it too; no guard on each call.
constinit Memo g_memo;

size_t Home(const std::type_info* type)
{
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 54) & (kSlots - 1);
}

std::ptrdiff_t OffsetOf(const DUNBaseUnknown* identity)
{
  const auto* step = dynamic_cast<const VORWflCMMOwnerStep*>(identity);
  if (!step) return kNoStep;
  return reinterpret_cast<const char*>(step) - reinterpret_cast<const char*>(identity);
}

std::ptrdiff_t Remember(Memo& memo, const std::type_info* type, std::ptrdiff_t offset)
{
  std::lock_guard<std::mutex> guard(memo.writer);
  // Past half full the type is simply asked again each time.
  for (size_t i = Home(type), probes = 0; probes < kSlots; i = (i + 1) & (kSlots - 1), ++probes)
  {
    const std::type_info* k = memo.slots[i].type.load(std::memory_order_relaxed);
    if (k == type) return offset;
    if (k) continue;
    if (2 * (memo.used + 1) > kSlots) return offset;
    memo.slots[i].offset = offset;
    memo.slots[i].type.store(type, std::memory_order_release);
    ++memo.used;
    return offset;
  }
  return offset;
}
}  // namespace

const VORWflCMMOwnerStep* VORWflCMMOwnerStep::Of(const DUNBaseUnknown* identity) noexcept
{
  if (!identity) return nullptr;
  const std::type_info* type = &typeid(*identity);
  Memo& memo = g_memo;
  std::ptrdiff_t offset = kNoStep;
  bool known = false;
  for (size_t i = Home(type);; i = (i + 1) & (kSlots - 1))
  {
    const std::type_info* k = memo.slots[i].type.load(std::memory_order_acquire);
    if (k == type)
    {
      offset = memo.slots[i].offset;
      known = true;
      break;
    }
    if (!k) break;
  }
  if (!known)
  {
    try
    {
      offset = Remember(memo, type, OffsetOf(identity));
    }
    catch (...)
    {
      offset = OffsetOf(identity);
    }
  }
  if (offset == kNoStep) return nullptr;
  return reinterpret_cast<const VORWflCMMOwnerStep*>(reinterpret_cast<const char*>(identity) + offset);
}
