#ifndef DUNEnv_H
#define DUNEnv_H

// Process environment. Reads and writes go through one lock, so a host or a
// test that changes a variable never races a reader in the library.

#include "DUNResult.h"

class DUNUnicodeString;

// The value of `name`, or null when it is undefined (also for a null or empty
// name). The pointer stays valid after later changes of the variable, but may
// then show the old value: copy it, or use DUNGetEnvValue.
const char* DUNGetEnv(const char* name);

// -1 (all bits set) when `name` is undefined; otherwise 0, and *value (when
// value is not null) receives a copy of the text. An undefined variable
// empties *value.
int DUNGetEnvValue(const char* name, DUNUnicodeString* value);

// Sets or replaces a variable; E_INVALIDARG for a null, empty or "="-holding
// name or a null value.
HRESULT DUNSetEnv(const char* name, const char* value);

// Removes a variable; S_OK also when it was not defined.
HRESULT DUNUnsetEnv(const char* name);

#endif
