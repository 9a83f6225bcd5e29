#include "DUNLocale.h"

#include "DUNUnicodeChar.h"

#include <atomic>
#include <cstring>
#include <langinfo.h>

namespace
{
// 0 = no override. Relaxed is enough: the value is a single word and readers
// need no ordering with other memory.
std::atomic<char32_t> gOverride{0};

char32_t FirstChar(const char* s)
{
  if (!s || !*s) return 0;
  char32_t c;
  DUNUnicodeChar::DecodeUtf8(s, s + std::strlen(s), &c);
  return c;
}
}  // namespace

void DUNSysSetLocalDecimalChar(const char* c)
{
  gOverride.store(FirstChar(c), std::memory_order_relaxed);
}

char32_t DUNLocalDecimalCharFast()
{
  const char32_t o = gOverride.load(std::memory_order_relaxed);
  if (o) return o;
  // nl_langinfo follows the calling thread's locale (uselocale), else the
  // global one set by setlocale; glibc answers a pointer into the locale data.
  const char* radix = nl_langinfo(RADIXCHAR);
  if (!radix || !*radix) return U'.';
  const unsigned char b = static_cast<unsigned char>(*radix);
  if (b < 0x80) return b;
  return FirstChar(radix);
}

HRESULT DUNSysGetLocalDecimalChar(DUNUnicodeString& out)
{
  char buf[4] = {};
  int n = DUNUnicodeChar::EncodeUtf8(DUNLocalDecimalCharFast(), buf);
  if (n == 0) { buf[0] = '.'; n = 1; }
  out = DUNUnicodeString(buf, static_cast<size_t>(n));
  return S_OK;
}
