/*
 * Scans raw UTF-8 bytes to test for pure ASCII and to count characters, decoding only where a byte
 * is non-ASCII.
 */
#include "DUNUnicodeChar.h"

#include <cstring>

bool DUNUnicodeChar::IsAscii(const char* p, size_t n)
{
  size_t i = 0;
  // Eight bytes at a time; the compiler vectorises the OR further.
  uint64_t acc = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    acc |= w;
  }
  for (; i < n; ++i) acc |= static_cast<unsigned char>(p[i]);
  // A top bit set in any byte, as in 0xC3, survives the ORs.
  return (acc & 0x8080808080808080ull) == 0;
}

size_t DUNUnicodeChar::CountChars(const char* p, size_t n)
{
  const char* const end = p + n;
  size_t count = 0;
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
    } else {
      char32_t c;
      p += DecodeUtf8(p, end, &c);
    }
    ++count;
  }
  return count;
}
