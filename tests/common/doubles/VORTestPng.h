#ifndef VORTestPng_H
#define VORTestPng_H

// PNG files for tests, written with libpng's own writer: any colour type,
// bit depth, palette, transparency and interlacing; and the chunk-level
// pieces to make damaged files from good ones. Executables that include this
// link PNG::PNG.

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct VORTestPngSpec
{
  int width = 1;
  int height = 1;
  int colorType = PNG_COLOR_TYPE_RGBA;  // PNG_COLOR_TYPE_...
  int bitDepth = 8;
  bool interlaced = false;
  // Samples, row by row, channel by channel (1 gray, 2 gray+alpha, 1 palette
  // index, 3 RGB, 4 RGBA), each below 2^bitDepth.
  std::vector<uint16_t> samples;
  std::vector<png_color> palette;      // PNG_COLOR_TYPE_PALETTE
  std::vector<png_byte> paletteAlpha;  // tRNS of a palette image; empty: none
  bool colorKey = false;               // tRNS of a gray or RGB image
  png_color_16 key{};                  // its gray or red, green, blue
};

inline int VORTestPngChannels(int colorType)
{
  switch (colorType)
  {
  case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
  case PNG_COLOR_TYPE_RGB: return 3;
  case PNG_COLOR_TYPE_RGBA: return 4;
  default: return 1;
  }
}

namespace vor_test_png_detail
{
inline void Append(png_structp png, png_bytep data, size_t size)
{
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
inline void Flush(png_structp) {}

// Only trivially destructible locals live in the frame of setjmp.
inline bool Write(const VORTestPngSpec& s, const std::vector<png_bytep>& rows, std::string& out)
{
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info)
  {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty())
    png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  if (!s.paletteAlpha.empty())
    png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
  if (s.colorKey)
    png_set_tRNS(png, info, nullptr, 0, &s.key);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
}

// The PNG bytes of `spec`; empty when libpng refuses it.
inline std::string VORTestPngWrite(const VORTestPngSpec& spec)
{
  const int channels = VORTestPngChannels(spec.colorType);
  const size_t rowBytes = (size_t(spec.width) * size_t(channels) * size_t(spec.bitDepth) + 7) / 8;
  std::vector<png_byte> data(rowBytes * size_t(spec.height), 0);
  std::vector<png_bytep> rows;
  for (int y = 0; y < spec.height; ++y)
  {
    png_bytep row = data.data() + size_t(y) * rowBytes;
    rows.push_back(row);
    for (int i = 0; i < spec.width * channels; ++i)
    {
      const size_t at = size_t(y) * size_t(spec.width) * size_t(channels) + size_t(i);
      const unsigned v = at < spec.samples.size() ? spec.samples[at] : 0;
      if (spec.bitDepth == 16)
      {
        row[2 * i] = png_byte(v >> 8);
        row[2 * i + 1] = png_byte(v);
      }
      else if (spec.bitDepth == 8)
        row[i] = png_byte(v);
      else
      {
        const int perByte = 8 / spec.bitDepth;
        const int shift = 8 - spec.bitDepth * (i % perByte + 1);
        row[i / perByte] = png_byte(row[i / perByte] | (v << shift));
      }
    }
  }
  std::string out;
  if (!vor_test_png_detail::Write(spec, rows, out))
    out.clear();
  return out;
}

// An 8-bit RGBA image of width x height whose pixel (x, y) is pixel(x, y)
// as 0xRRGGBBAA.
inline std::string VORTestPngRGBA(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
  VORTestPngSpec spec;
  spec.width = width;
  spec.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const uint32_t p = pixel(x, y);
      spec.samples.insert(spec.samples.end(), {uint16_t(p >> 24), uint16_t((p >> 16) & 0xFF),
                                               uint16_t((p >> 8) & 0xFF), uint16_t(p & 0xFF)});
    }
  return VORTestPngWrite(spec);
}

// --- chunks --------------------------------------------------------------

inline uint32_t VORTestPngGet32(const std::string& bytes, size_t at)
{
  return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
         (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

inline void VORTestPngPut32(std::string& bytes, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    bytes[at + size_t(i)] = char(uint8_t(v >> (24 - 8 * i)));
}

// A whole chunk: length, type, data, CRC.
inline std::string VORTestPngChunk(const std::string& type, const std::string& data)
{
  std::string chunk(4, '\0');
  VORTestPngPut32(chunk, 0, uint32_t(data.size()));
  chunk += type + data + std::string(4, '\0');
  const std::string typed = type + data;
  VORTestPngPut32(chunk, chunk.size() - 4,
                  uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
  return chunk;
}

// Offset of the first chunk of `type` (its length field), or npos.
inline size_t VORTestPngFind(const std::string& png, const std::string& type)
{
  for (size_t at = 8; at + 12 <= png.size(); at += VORTestPngGet32(png, at) + size_t(12))
    if (png.compare(at + 4, 4, type) == 0)
      return at;
  return std::string::npos;
}

// Recomputes the CRC of the chunk at `at` after its data was changed.
inline void VORTestPngFixCrc(std::string& png, size_t at)
{
  const uint32_t length = VORTestPngGet32(png, at);
  VORTestPngPut32(png, at + 8 + length,
                  uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), uInt(length + 4))));
}

// The image with its IHDR claiming another size (CRC kept correct).
inline std::string VORTestPngWithSize(std::string png, uint32_t width, uint32_t height)
{
  const size_t at = VORTestPngFind(png, "IHDR");
  VORTestPngPut32(png, at + 8, width);
  VORTestPngPut32(png, at + 12, height);
  VORTestPngFixCrc(png, at);
  return png;
}

// The image with `chunk` inserted before its first chunk of type `before`.
inline std::string VORTestPngInsert(std::string png, const std::string& before, const std::string& chunk)
{
  png.insert(VORTestPngFind(png, before), chunk);
  return png;
}

#endif
