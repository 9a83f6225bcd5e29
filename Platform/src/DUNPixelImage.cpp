#include "DUNPixelImage.h"

#include "DUNEnv.h"
#include "DUNFile.h"
#include "DUNPixelImageAccess.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace
{
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadBigEndian(const unsigned char* p)
{
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool ValidSide(uint64_t side)
{
  return side >= 1 && side <= static_cast<uint64_t>(DUNPixelImage::MaxSide);
}

// Deflate packs at most 258 bytes into 2 bits: no zlib stream of n bytes
// holds more than 1032 * n bytes.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The whole chunk structure before libpng sees the bytes: the signature, an
// IHDR first whose size we accept, every chunk complete with a correct CRC,
// up to IEND (libpng checks all of this again); and enough image data for
// the size the header claims (the pixels alone, before any filter byte,
// cannot be more than the IDAT chunks inflate to), so that no pixel memory
// is taken on a header's word.
bool CheckChunks(const unsigned char* data, size_t size)
{
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
    return false;
  size_t at = sizeof kSignature;
  bool first = true;
  uint64_t pixelBytes = 0, imageData = 0;
  while (true)
  {
    if (size - at < 12)
      return false;
    const uint32_t length = ReadBigEndian(data + at);
    if (length > 0x7FFFFFFFu || length > size - at - 12)
      return false;
    const unsigned char* type = data + at + 4;
    const unsigned char* body = type + 4;
    const uInt crcLength = static_cast<uInt>(length) + 4;
    if (crc32(crc32(0L, Z_NULL, 0), type, crcLength) != ReadBigEndian(body + length))
      return false;
    if (first)
    {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13 || !ValidSide(ReadBigEndian(body)) ||
          !ValidSide(ReadBigEndian(body + 4)))
        return false;
      first = false;
      // Samples per pixel by colour type (0 gray, 2 RGB, 3 palette, 4 gray
      // and alpha, 6 RGBA); libpng refuses the other types and depths.
      const unsigned colourType = body[9];
      const uint64_t samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
      pixelBytes = (uint64_t(ReadBigEndian(body)) * ReadBigEndian(body + 4) * samples * body[8] + 7) / 8;
    }
    else if (std::memcmp(type, "IDAT", 4) == 0)
      imageData += length;
    at += size_t(length) + 12;
    if (std::memcmp(type, "IEND", 4) == 0)
      return pixelBytes <= kMaxDeflateRatio * imageData;
  }
}

// libpng's reader over bytes in memory. Its errors unwind with longjmp, so
// the function that calls setjmp (Decode) holds nothing with a destructor;
// what it allocates lives here and is freed by the caller.
struct DecodeState
{
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  int width = 0;
  int height = 0;
  unsigned char* pixels = nullptr;  // new[]
  png_bytep* rows = nullptr;        // new[]
};

[[noreturn]] void OnError(png_structp png, png_const_charp /*message*/)
{
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t n)
{
  DecodeState& state = *static_cast<DecodeState*>(png_get_io_ptr(png));
  if (n > state.size - state.at)
    png_error(png, "truncated");
  std::memcpy(out, state.data + state.at, n);
  state.at += n;
}

// The whole image as 8-bit RGBA into state.pixels, or false.
bool Decode(DecodeState& state)
{
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  if (!png)
    return false;
  png_infop info = png_create_info_struct(png);
  if (!info)
  {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, OnRead);
  png_set_user_limits(png, DUNPixelImage::MaxSide, DUNPixelImage::MaxSide);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (!ValidSide(width) || !ValidSide(height))
    png_error(png, "size");
  // Palette, gray below 8 bits and tRNS expand; 16-bit samples round to the
  // nearest 8-bit value; gray becomes RGB; alpha is added where there is
  // none, and stays straight. A gAMA or sRGB chunk is honoured (output
  // sRGB); without one the samples are taken as they are.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4)
    png_error(png, "layout");
  state.width = static_cast<int>(width);
  state.height = static_cast<int>(height);
  state.pixels = new (std::nothrow) unsigned char[size_t(width) * size_t(height) * 4];
  state.rows = new (std::nothrow) png_bytep[height];
  if (!state.pixels || !state.rows)
    png_error(png, "memory");
  for (png_uint_32 y = 0; y < height; ++y)
    state.rows[y] = state.pixels + size_t(y) * size_t(width) * 4;
  png_read_image(png, state.rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Mode 3 weights along one axis. In units where a source pixel is `dst` long
// and a target pixel `src` long, source pixel i covers [i*dst, (i+1)*dst) and
// target pixel t covers [t*src, (t+1)*src): every overlap is a whole number,
// and the weights of one target pixel add up to `src`.
struct AxisWeights
{
  std::vector<int> first;       // per target pixel: its first source pixel
  std::vector<int> offset;      // per target pixel, and one past the end: into weight
  std::vector<uint32_t> weight; // overlaps, source pixels in order

  AxisWeights(int src, int dst)
  {
    first.reserve(size_t(dst));
    offset.reserve(size_t(dst) + 1);
    weight.reserve(size_t(src) + size_t(dst));
    for (int64_t t = 0; t < dst; ++t)
    {
      const int64_t lo = t * src, hi = lo + src;
      first.push_back(static_cast<int>(lo / dst));
      offset.push_back(static_cast<int>(weight.size()));
      for (int64_t i = lo / dst; i * dst < hi; ++i)
        weight.push_back(static_cast<uint32_t>(std::min(hi, (i + 1) * dst) - std::max(lo, i * dst)));
    }
    offset.push_back(static_cast<int>(weight.size()));
  }
};

// Per target pixel: colour weighted by alpha (3), alpha, plain colour (3).
constexpr int kSums = 7;

// One source row summed across each target column's span. A term is at most
// 255 * 255 * weight and the weights of a span add up to the source width
// (at most 4096), so 32 bits hold every sum.
void SumRow(const unsigned char* row, const AxisWeights& x, std::vector<uint32_t>& out)
{
  const size_t columns = x.first.size();
  for (size_t t = 0; t < columns; ++t)
  {
    uint32_t s[kSums] = {};
    const unsigned char* p = row + size_t(x.first[t]) * 4;
    for (int k = x.offset[t]; k < x.offset[t + 1]; ++k, p += 4)
    {
      const uint32_t w = x.weight[size_t(k)];
      const uint32_t wa = w * p[3];
      s[0] += wa * p[0];
      s[1] += wa * p[1];
      s[2] += wa * p[2];
      s[3] += wa;
      s[4] += w * p[0];
      s[5] += w * p[1];
      s[6] += w * p[2];
    }
    std::copy(s, s + kSums, out.begin() + std::ptrdiff_t(t * kSums));
  }
}

bool IsRegularFile(const DUNUnicodeString& path)
{
  std::string native;
  struct stat st;
  return DUNToNativePath(path, native) == S_OK && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}

DUNPixelImage::DUNPixelImage(int width, int height, std::unique_ptr<unsigned char[]> pixels)
  : _width(width), _height(height), _pixels(std::move(pixels))
{
}

DUNPixelImage::~DUNPixelImage() = default;

void DUNPixelImage::Release()
{
  delete this;
}

DUNPixelImage* DUNPixelImageAccess::DecodePNG(const unsigned char* data, size_t size)
{
  if (!data || !CheckChunks(data, size))
    return nullptr;
  DecodeState state;
  state.data = data;
  state.size = size;
  const bool decoded = Decode(state);
  delete[] state.rows;
  std::unique_ptr<unsigned char[]> pixels(state.pixels);
  if (!decoded)
    return nullptr;
  return new (std::nothrow) DUNPixelImage(state.width, state.height, std::move(pixels));
}

DUNPixelImage* DUNPixelImage::CreateFromFile(const DUNUnicodeString& path, int /*readOnly*/, int flags)
{
  if (flags != 0)
    return nullptr;
  try
  {
    std::string content;
    if (DUNFReadAll(path, content, MaxFileBytes) != S_OK)
      return nullptr;
    return DUNPixelImageAccess::DecodePNG(reinterpret_cast<const unsigned char*>(content.data()), content.size());
  }
  catch (...)
  {
    return nullptr;
  }
}

DUNPixelImage* DUNPixelImage::CreateScaledCopy(int width, int height, int mode) const
{
  if (mode != ScaleAreaAveraging || width < 1 || width > MaxSide || height < 1 || height > MaxSide)
    return nullptr;
  try
  {
    const AxisWeights x(_width, width), y(_height, height);
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[size_t(width) * size_t(height) * 4]);
    std::vector<uint32_t> row(size_t(width) * kSums);
    std::vector<uint64_t> sum(size_t(width) * kSums);
    const uint64_t total = uint64_t(_width) * uint64_t(_height);
    const size_t sourceStride = size_t(_width) * 4;
    int summed = -1;  // the source row now in `row`
    unsigned char* out = pixels.get();
    for (int t = 0; t < height; ++t)
    {
      std::fill(sum.begin(), sum.end(), 0);
      for (int k = y.offset[size_t(t)]; k < y.offset[size_t(t) + 1]; ++k)
      {
        // Neighbouring target rows share at most their boundary row, which
        // is the last one summed: each source row is summed once.
        const int source = y.first[size_t(t)] + (k - y.offset[size_t(t)]);
        if (source != summed)
        {
          SumRow(_pixels.get() + size_t(source) * sourceStride, x, row);
          summed = source;
        }
        const uint64_t w = y.weight[size_t(k)];
        for (size_t i = 0; i < sum.size(); ++i)
          sum[i] += w * row[i];
      }
      for (int c = 0; c < width; ++c, out += 4)
      {
        const uint64_t* s = sum.data() + size_t(c) * kSums;
        const uint64_t alpha = s[3];
        for (int ch = 0; ch < 3; ++ch)
          out[ch] = static_cast<unsigned char>(alpha ? (s[ch] + alpha / 2) / alpha : (s[4 + ch] + total / 2) / total);
        out[3] = static_cast<unsigned char>((alpha + total / 2) / total);
      }
    }
    return new DUNPixelImage(width, height, std::move(pixels));
  }
  catch (...)
  {
    return nullptr;
  }
}

DUNUnicodeString DUNGetImagePathName(const DUNUnicodeString& name)
{
  try
  {
    DUNUnicodeString value;
    if (!DUNIsSafeRelativeFileName(name) || DUNGetEnvValue("DUNIMAGE_PATH", &value) != 0)
      return DUNUnicodeString();
    std::string_view folders = value.view();
    size_t start = 0;
    while (start <= folders.size())
    {
      size_t end = folders.find(':', start);
      if (end == std::string_view::npos)
        end = folders.size();
      std::string_view folder = folders.substr(start, end - start);
      start = end + 1;
      if (folder.empty() || (folder[0] != '/' && folder[0] != '\\'))
        continue;
      std::string candidate(folder);
      if (candidate.back() != '/' && candidate.back() != '\\')
        candidate += '/';
      candidate += name.view();
      DUNUnicodeString path(std::move(candidate));
      if (IsRegularFile(path))
        return path;
    }
    return DUNUnicodeString();
  }
  catch (...)
  {
    return DUNUnicodeString();
  }
}
