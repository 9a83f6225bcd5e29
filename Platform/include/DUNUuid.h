#ifndef DUNUuid_H
#define DUNUuid_H

// A unique identifier: every construction makes a new random (version 4,
// RFC 4122 variant) UUID from a per-thread mt19937_64 seeded from
// std::random_device (reseeded in a child process after fork).

#include "DUNUnicodeString.h"

#include <array>
#include <cstdint>

class DUNUuid
{
public:
  DUNUuid();

  // Writes the 36-character lower-case text (8-4-4-4-12 hexadecimal digits)
  // into buffer:
  //   size >  36: the 36 characters and a terminating NUL;
  //   size == 36: the 36 characters, NO terminating NUL;
  //   size <  36 (or a null buffer): nothing but, when size >= 1, an empty
  //   text (buffer[0] = NUL).
  // Answers the number of characters written (36 or 0).
  int UUID_to_chaine(char* buffer, int size) const;

  // The same 36-character text.
  DUNUnicodeString ToString() const;

  const std::array<uint8_t, 16>& Bytes() const { return _bytes; }

  bool operator==(const DUNUuid& o) const { return _bytes == o._bytes; }
  bool operator!=(const DUNUuid& o) const { return _bytes != o._bytes; }

private:
  void Write36(char* out) const;
  std::array<uint8_t, 16> _bytes;
};

#endif
