#ifndef DUNGuard_H
#define DUNGuard_H

// Runs an operation's body: running out of memory (or anything else thrown
// inside, such as by a subscriber) becomes a result code, since no exception
// may leave an operation.

#include <new>

#include "DUNResult.h"

template <class F>
HRESULT DUNGuarded(F&& body) noexcept
{
  try
  {
    return body();
  }
  catch (const std::bad_alloc&)
  {
    return E_OUTOFMEMORY;
  }
  catch (...)
  {
    return E_FAIL;
  }
}

#endif
