#ifndef DUNLocale_H
#define DUNLocale_H

// The user's decimal character.
//
// DUNSysGetLocalDecimalChar answers, in this order:
//   1. the override set by a host or a test with DUNSysSetLocalDecimalChar;
//   2. otherwise the decimal point of the calling thread's current LC_NUMERIC
//      (the process locale unless the thread has called uselocale), read anew
//      on every call, so a later setlocale is seen at once;
//   3. "." when the locale gives nothing.

#include "DUNResult.h"
#include "DUNUnicodeString.h"

// Always S_OK; `out` receives the one-character text.
HRESULT DUNSysGetLocalDecimalChar(DUNUnicodeString& out);

// Sets the override to the first character (UTF-8) of `c`; nullptr or "" clears
// it. Safe to call from any thread; readers see the new value without locking.
void DUNSysSetLocalDecimalChar(const char* c);

// The same answer as DUNSysGetLocalDecimalChar as one code point, without
// allocating: one relaxed atomic load, plus one locale look-up when no
// override is set. The real-number reader calls it on every read.
char32_t DUNLocalDecimalCharFast();

#endif
