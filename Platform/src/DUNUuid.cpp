/*
 * Makes random version 4 UUIDs and writes them as 36 characters of lowercase text. Every thread
 * draws from its own engine, seeded on first use and again once the fork counter has moved. The
 * constructor takes its sixteen bytes from that engine, and both text methods share one formatter.
 */
#include "DUNUuid.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <random>

namespace
{
// Bumped in a child after fork, so that a child never repeats its parent's
// sequence (the thread-local engine is copied by fork).
std::atomic<unsigned> gForkGeneration{0};

void RegisterForkHandler()
{
  static std::once_flag once;
  std::call_once(once, [] {
    pthread_atfork(nullptr, nullptr, [] { gForkGeneration.fetch_add(1, std::memory_order_relaxed); });
  });
}

struct Engine
{
  std::mt19937_64 rng;
  unsigned generation = ~0u;
  bool seeded = false;

  void Seed()
  {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    rng.seed(seq);
  }
};

std::mt19937_64& ThreadEngine()
{
  thread_local Engine e;
  const unsigned g = gForkGeneration.load(std::memory_order_relaxed);
  // The flag forces the first seeding whatever the counter holds. In a forked child the copied
  // engine still carries the old count, so it is seeded afresh.
  if (!e.seeded || e.generation != g) {
    RegisterForkHandler();
    e.Seed();
    e.generation = g;
    e.seeded = true;
  }
  return e.rng;
}
}  // namespace

DUNUuid::DUNUuid()
{
  std::mt19937_64& rng = ThreadEngine();
  const uint64_t a = rng();
  const uint64_t b = rng();
  std::memcpy(_bytes.data(), &a, 8);
  std::memcpy(_bytes.data() + 8, &b, 8);
  _bytes[6] = static_cast<uint8_t>((_bytes[6] & 0x0F) | 0x40);  // version 4
  _bytes[8] = static_cast<uint8_t>((_bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

void DUNUuid::Write36(char* out) const
{
  static const char hex[] = "0123456789abcdef";
  int k = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out[k++] = '-';
    out[k++] = hex[_bytes[i] >> 4];
    out[k++] = hex[_bytes[i] & 0x0F];
  }
}

// Returns the characters written, 36 or 0. The terminator needs room of its own: size 37 gets one,
// size 36 gets the bare text.
int DUNUuid::UUID_to_chaine(char* buffer, int size) const
{
  if (!buffer || size <= 0) return 0;
  if (size < 36) {
    buffer[0] = '\0';
    return 0;
  }
  Write36(buffer);
  if (size > 36) buffer[36] = '\0';
  return 36;
}

DUNUnicodeString DUNUuid::ToString() const
{
  char buf[36];
  Write36(buf);
  return DUNUnicodeString(buf, sizeof buf);
}
