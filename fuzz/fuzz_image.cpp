// Arbitrary bytes through the image service as a PNG: decoded as they come,
// and again with every complete chunk's CRC made right (so that mutations
// inside chunks reach the decoder instead of stopping at the CRC check);
// whatever loads is scaled to 16 x 16 and 7 x 3 with mode 3. What the
// service promises must hold: sizes 1 to 4096, scaled copies of the size
// asked for, and every pixel byte readable.
//
// The bytes go through DUNPixelImageAccess::DecodePNG, the step of
// CreateFromFile after it has read its file, so that no input touches the
// disk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <zlib.h>

#include "DUNPixelImage.h"
#include "DUNPixelImageAccess.h"

namespace
{
void Require(bool condition)
{
  if (!condition) __builtin_trap();
}

// Reads every byte, so that the sanitizer sees any pixel beyond the buffer.
unsigned Touch(const DUNPixelImage& image)
{
  const size_t bytes = size_t(image.GetWidth()) * size_t(image.GetHeight()) * 4;
  unsigned sum = 0;
  for (size_t i = 0; i < bytes; ++i)
    sum += image.GetPixels()[i];
  return sum;
}

void LoadAndScale(const unsigned char* data, size_t size)
{
  DUNPixelImage* image = DUNPixelImageAccess::DecodePNG(data, size);
  if (!image) return;
  Require(image->GetWidth() >= 1 && image->GetWidth() <= DUNPixelImage::MaxSide);
  Require(image->GetHeight() >= 1 && image->GetHeight() <= DUNPixelImage::MaxSide);
  volatile unsigned sink = Touch(*image);
  for (auto [w, h] : {std::pair{16, 16}, {7, 3}})
  {
    DUNPixelImage* scaled = image->CreateScaledCopy(w, h, DUNPixelImage::ScaleAreaAveraging);
    Require(scaled && scaled->GetWidth() == w && scaled->GetHeight() == h);
    sink = sink + Touch(*scaled);
    scaled->Release();
  }
  Require(image->CreateScaledCopy(16, 16, 2) == nullptr);
  image->Release();
}

uint32_t Get32(const std::string& s, size_t at)
{
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
         uint32_t(uint8_t(s[at + 3]));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  LoadAndScale(data, size);

  std::string fixed(reinterpret_cast<const char*>(data), size);
  bool changed = false;
  for (size_t at = 8; at + 12 <= fixed.size();)
  {
    const uint64_t length = Get32(fixed, at);
    if (length > fixed.size() - at - 12) break;
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(fixed.data() + at + 4), uInt(length + 4)));
    const size_t crcAt = at + 8 + size_t(length);
    if (Get32(fixed, crcAt) != crc)
    {
      for (int i = 0; i < 4; ++i)
        fixed[crcAt + size_t(i)] = char(uint8_t(crc >> (24 - 8 * i)));
      changed = true;
    }
    at = crcAt + 4;
  }
  if (changed) LoadAndScale(reinterpret_cast<const unsigned char*>(fixed.data()), fixed.size());
  return 0;
}
