/*
 * Reads and changes environment variables under one process-wide lock, shared for reading and
 * exclusive for changing. The lock orders only calls made through these functions.
 */
#include "DUNEnv.h"

#include "DUNUnicodeString.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace
{
// getenv races setenv in the C library; readers share, writers exclude.
std::shared_mutex& EnvLock()
{
  static auto* lock = new std::shared_mutex;
  return *lock;
}

bool IsValidName(const char* name)
{
  // An equals sign separates name and value in the environment, so it cannot be part of a name.
  return name && *name && !std::strchr(name, '=');
}
}

const char* DUNGetEnv(const char* name)
{
  if (!IsValidName(name))
    return nullptr;
  std::shared_lock lock(EnvLock());
  // The C library never frees a replaced value, so the pointer outlives the lock.
  return std::getenv(name);
}

int DUNGetEnvValue(const char* name, DUNUnicodeString* value)
{
  std::string copy;
  bool defined = false;
  if (IsValidName(name))
  {
    std::shared_lock lock(EnvLock());
    if (const char* text = std::getenv(name))
    {
      // Copied while the lock is held, so a later DUNSetEnv cannot affect the caller's text.
      copy = text;
      defined = true;
    }
  }
  // An undefined variable empties the value; only the return code tells it from an empty one.
  if (value)
    *value = DUNUnicodeString(std::move(copy));
  return defined ? 0 : -1;
}

HRESULT DUNSetEnv(const char* name, const char* value)
{
  if (!IsValidName(name) || !value)
    return E_INVALIDARG;
  std::unique_lock lock(EnvLock());
  return ::setenv(name, value, 1) == 0 ? S_OK : E_OUTOFMEMORY;
}

HRESULT DUNUnsetEnv(const char* name)
{
  if (!IsValidName(name))
    return E_INVALIDARG;
  std::unique_lock lock(EnvLock());
  return ::unsetenv(name) == 0 ? S_OK : E_FAIL;
}
