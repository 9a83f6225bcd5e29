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

using LockKind = VORWflCMMOwnerStep::LockKind;

struct Slot
{
  std::atomic<const std::type_info*> type{nullptr};
  std::ptrdiff_t offset = kNoStep;
  LockKind kind = LockKind::Ask;
};

// Where the step lies and what it tells the lock.
struct Found
{
  std::ptrdiff_t offset = kNoStep;
  LockKind kind = LockKind::Ask;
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

Found Inspect(const DUNBaseUnknown* identity)
{
  const auto* step = dynamic_cast<const VORWflCMMOwnerStep*>(identity);
  if (!step) return {};
  return {reinterpret_cast<const char*>(step) - reinterpret_cast<const char*>(identity), step->LockStepKind()};
}

Found Remember(Memo& memo, const std::type_info* type, Found found)
{
  std::lock_guard<std::mutex> guard(memo.writer);
  // Past half full the type is simply asked again each time.
  for (size_t i = Home(type), probes = 0; probes < kSlots; i = (i + 1) & (kSlots - 1), ++probes)
  {
    const std::type_info* k = memo.slots[i].type.load(std::memory_order_relaxed);
    if (k == type) return found;
    if (k) continue;
    if (2 * (memo.used + 1) > kSlots) return found;
    memo.slots[i].offset = found.offset;
    memo.slots[i].kind = found.kind;
    memo.slots[i].type.store(type, std::memory_order_release);
    ++memo.used;
    return found;
  }
  return found;
}
}  // namespace

const VORWflCMMOwnerStep* VORWflCMMOwnerStep::Of(const DUNBaseUnknown* identity) noexcept
{
  LockKind kind = LockKind::Ask;
  return Of(identity, kind);
}

const VORWflCMMOwnerStep* VORWflCMMOwnerStep::Of(const DUNBaseUnknown* identity, LockKind& kind) noexcept
{
  kind = LockKind::Ask;
  if (!identity) return nullptr;
  const std::type_info* type = &typeid(*identity);
  Memo& memo = g_memo;
  Found found;
  bool known = false;
  for (size_t i = Home(type);; i = (i + 1) & (kSlots - 1))
  {
    const std::type_info* k = memo.slots[i].type.load(std::memory_order_acquire);
    if (k == type)
    {
      found = {memo.slots[i].offset, memo.slots[i].kind};
      known = true;
      break;
    }
    if (!k) break;
  }
  if (!known)
  {
    try
    {
      found = Remember(memo, type, Inspect(identity));
    }
    catch (...)
    {
      found = Inspect(identity);
    }
  }
  if (found.offset == kNoStep) return nullptr;
  kind = found.kind;
  return reinterpret_cast<const VORWflCMMOwnerStep*>(reinterpret_cast<const char*>(identity) + found.offset);
}
