#include "DUNFatalError.h"

#include <cstdio>
#include <cstdlib>

void DUNFatalError(const char* message, const void*, const void*, const void*,
                   const char* sourceFile, int line)
{
  // One call, so the report is not torn by other threads writing to stderr.
  std::fprintf(stderr, "Fatal error: %s (%s:%d)\n", message ? message : "(null)",
               sourceFile ? sourceFile : "(null)", line);
  std::fflush(stderr);
  std::abort();
}
