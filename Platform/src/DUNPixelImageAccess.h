#ifndef DUNPixelImageAccess_H
#define DUNPixelImageAccess_H

// Inside the image service: decoding PNG bytes already in memory, the step
// after CreateFromFile has read its file (the fuzz target calls it directly).

#include "DUNPixelImage.h"

#include <cstddef>

struct DUNPixelImageAccess
{
  // As CreateFromFile, for `size` bytes at `data`: a new image or null.
  static DUNPixelImage* DecodePNG(const unsigned char* data, size_t size);
};

#endif
