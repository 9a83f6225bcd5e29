// The image service: PNG loading of every colour type, bit depth and
// interlacing; every kind of bad file (null, and no memory taken on the
// header's word); exact area averages; the search along DUNIMAGE_PATH and
// the file-name rule it shares with the extension code.

#include "doubles/VORTestEnv.h"
#include "doubles/VORTestFiles.h"
#include "doubles/VORTestPng.h"
#include "DUNFile.h"
#include "DUNPixelImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// --- Allocation probe ------------------------------------------------------
//
// "Nothing allocated from the header": under AddressSanitizer any single
// allocation over 64 MiB stops this program (max_allocation_size_mb, which
// the largest image, 4096 x 4096 x 4 bytes, just fits). Without it, this
// program replaces operator new and keeps the largest request made while a
// probe is open; the library's pixel memory is taken with new.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOR_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VOR_TEST_ASAN 1
#endif

#ifdef VOR_TEST_ASAN
extern "C" const char* __asan_default_options()
{
  return "max_allocation_size_mb=64:allocator_may_return_null=0";
}
#else
namespace
{
std::atomic<bool> g_probing{false};
std::atomic<size_t> g_largest{0};

void Note(size_t n)
{
  if (!g_probing.load(std::memory_order_relaxed))
    return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (n > seen && !g_largest.compare_exchange_weak(seen, n, std::memory_order_relaxed))
  {
  }
}
}

void* operator new(std::size_t n)
{
  Note(n);
  if (void* p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
  Note(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace
{
// The largest single allocation `body` made, or nullopt where the sanitizer
// guards instead.
std::optional<size_t> LargestAllocation(const std::function<void()>& body)
{
#ifdef VOR_TEST_ASAN
  body();
  return std::nullopt;
#else
  g_largest = 0;
  g_probing = true;
  body();
  g_probing = false;
  return g_largest.load();
#endif
}

// --- Helpers ---------------------------------------------------------------

struct ImageDeleter
{
  void operator()(DUNPixelImage* image) const
  {
    if (image)
      image->Release();
  }
};
using Image = std::unique_ptr<DUNPixelImage, ImageDeleter>;

Image Load(const fs::path& path)
{
  return Image(DUNPixelImage::CreateFromFile(DUNUnicodeString(path.string()), 1, 0));
}

// The image's pixels as 0xRRGGBBAA, row by row.
std::vector<uint32_t> Pixels(const DUNPixelImage& image)
{
  std::vector<uint32_t> out;
  const unsigned char* p = image.GetPixels();
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 4)
    out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
  return out;
}

uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a) { return r << 24 | g << 16 | b << 8 | a; }

// A 16-bit sample as 8 bits: the nearest value, halves up.
unsigned To8(unsigned v16) { return (v16 * 255 + 32895) >> 16; }

// An image made of pixel(x, y) as 0xRRGGBBAA, loaded back through a file.
Image Make(const VORTestTempDir& dir, int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
  const fs::path path = dir / ("made-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  VORTestWriteFile(path, VORTestPngRGBA(width, height, pixel));
  return Load(path);
}

std::string Small()
{
  return VORTestPngRGBA(2, 2, [](int x, int y) { return Rgba(10u + x, 20u + y, 30, 255); });
}
}

// --- Every colour type, bit depth and interlacing --------------------------

namespace
{
struct ColourCase
{
  const char* name;
  int colorType;
  int bitDepth;
  // The samples of (x, y), channel by channel, and the RGBA they must give.
  std::function<std::vector<uint16_t>(int, int)> samples;
  std::function<uint32_t(int, int)> expected;
  int paletteSize = 0;     // entries (i*37, i*91, i*13) % 256
  int paletteAlpha = -1;   // tRNS entries (i*53 % 256) for the first n entries; -1 none
  std::optional<png_color_16> key;
};

uint32_t PaletteColour(int i, int alphaEntries)
{
  const unsigned a = i < alphaEntries ? unsigned(i * 53 % 256) : 255u;
  return Rgba(unsigned(i * 37 % 256), unsigned(i * 91 % 256), unsigned(i * 13 % 256), a);
}

ColourCase Row(const char* name, int colorType, int bitDepth, std::function<std::vector<uint16_t>(int, int)> samples,
               std::function<uint32_t(int, int)> expected, int paletteSize = 0, int paletteAlpha = -1,
               std::optional<png_color_16> key = std::nullopt)
{
  return ColourCase{name, colorType, bitDepth, std::move(samples), std::move(expected), paletteSize, paletteAlpha, key};
}

std::vector<ColourCase> ColourCases()
{
  std::vector<ColourCase> cases;
  for (int depth : {1, 2, 4, 8})
  {
    const int levels = 1 << depth;
    const unsigned step = 255u / unsigned(levels - 1);
    cases.push_back(Row("gray", PNG_COLOR_TYPE_GRAY, depth,
                     [=](int x, int y) { return std::vector<uint16_t>{uint16_t((x + 2 * y) % levels)}; },
                     [=](int x, int y) {
                       const unsigned v = unsigned((x + 2 * y) % levels) * step;
                       return Rgba(v, v, v, 255);
                     }));
    for (int alpha : {-1, std::max(1, levels / 2 + 1)})
      cases.push_back(Row(alpha < 0 ? "palette" : "palette+tRNS", PNG_COLOR_TYPE_PALETTE, depth,
                       [=](int x, int y) { return std::vector<uint16_t>{uint16_t((x + 3 * y) % levels)}; },
                       [=](int x, int y) { return PaletteColour((x + 3 * y) % levels, alpha); }, levels, alpha));
  }
  cases.push_back(Row("gray", PNG_COLOR_TYPE_GRAY, 16,
                   [](int x, int y) { return std::vector<uint16_t>{uint16_t(x * 7001 + y * 3001)}; },
                   [](int x, int y) {
                     const unsigned v = To8(uint16_t(x * 7001 + y * 3001));
                     return Rgba(v, v, v, 255);
                   }));
  cases.push_back(Row("gray+tRNS", PNG_COLOR_TYPE_GRAY, 8,
                   [](int x, int y) { return std::vector<uint16_t>{uint16_t((x + y) % 3 * 100)}; },
                   [](int x, int y) {
                     const unsigned v = unsigned((x + y) % 3 * 100);
                     return Rgba(v, v, v, v == 100 ? 0 : 255);
                   },
                   0, -1, png_color_16{0, 0, 0, 0, 100}));
  for (int depth : {8, 16})
  {
    auto s = [=](int x, int y, int c) {
      return depth == 8 ? uint16_t((x * 31 + y * 17 + c * 71) % 256) : uint16_t(x * 4099 + y * 1237 + c * 20011);
    };
    auto e = [=](int x, int y, int c) { return depth == 8 ? unsigned(s(x, y, c)) : To8(s(x, y, c)); };
    cases.push_back(Row("gray+alpha", PNG_COLOR_TYPE_GRAY_ALPHA, depth,
                     [=](int x, int y) { return std::vector<uint16_t>{s(x, y, 0), s(x, y, 3)}; },
                     [=](int x, int y) { return Rgba(e(x, y, 0), e(x, y, 0), e(x, y, 0), e(x, y, 3)); }));
    cases.push_back(Row("rgb", PNG_COLOR_TYPE_RGB, depth,
                     [=](int x, int y) { return std::vector<uint16_t>{s(x, y, 0), s(x, y, 1), s(x, y, 2)}; },
                     [=](int x, int y) { return Rgba(e(x, y, 0), e(x, y, 1), e(x, y, 2), 255); }));
    cases.push_back(Row("rgba", PNG_COLOR_TYPE_RGBA, depth,
                     [=](int x, int y) { return std::vector<uint16_t>{s(x, y, 0), s(x, y, 1), s(x, y, 2), s(x, y, 3)}; },
                     [=](int x, int y) { return Rgba(e(x, y, 0), e(x, y, 1), e(x, y, 2), e(x, y, 3)); }));
  }
  // Colour key: (10, 20, 30) becomes transparent, its colour kept.
  cases.push_back(Row("rgb+tRNS", PNG_COLOR_TYPE_RGB, 8,
                   [](int x, int y) {
                     return (x + y) % 2 ? std::vector<uint16_t>{10, 20, 30} : std::vector<uint16_t>{10, 20, 31};
                   },
                   [](int x, int y) { return (x + y) % 2 ? Rgba(10, 20, 30, 0) : Rgba(10, 20, 31, 255); }, 0, -1,
                   png_color_16{0, 10, 20, 30, 0}));
  return cases;
}
}

// 9 x 9 so that every pass of Adam7 holds pixels, and odd widths leave
// unused bits at the end of packed rows.
TEST(PixelImageLoad, EveryColourTypeBitDepthAndInterlacingGivesStraightRGBA)
{
  VORTestTempDir dir("dunimage");
  constexpr int kSide = 9;
  int index = 0;
  for (const ColourCase& c : ColourCases())
    for (bool interlaced : {false, true})
    {
      SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(c.bitDepth) +
                   (interlaced ? " interlaced" : ""));
      VORTestPngSpec spec;
      spec.width = spec.height = kSide;
      spec.colorType = c.colorType;
      spec.bitDepth = c.bitDepth;
      spec.interlaced = interlaced;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          for (uint16_t v : c.samples(x, y))
            spec.samples.push_back(v);
      for (int i = 0; i < c.paletteSize; ++i)
      {
        const uint32_t p = PaletteColour(i, 0);
        spec.palette.push_back(png_color{png_byte(p >> 24), png_byte(p >> 16), png_byte(p >> 8)});
      }
      for (int i = 0; i < c.paletteAlpha; ++i)
        spec.paletteAlpha.push_back(png_byte(PaletteColour(i, c.paletteAlpha) & 0xFF));
      if (c.key)
      {
        spec.colorKey = true;
        spec.key = *c.key;
      }
      const std::string bytes = VORTestPngWrite(spec);
      ASSERT_FALSE(bytes.empty());
      const fs::path path = dir / ("case" + std::to_string(index++) + ".png");
      VORTestWriteFile(path, bytes);

      Image image = Load(path);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->GetWidth(), kSide);
      EXPECT_EQ(image->GetHeight(), kSide);
      std::vector<uint32_t> expected;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          expected.push_back(c.expected(x, y));
      EXPECT_EQ(Pixels(*image), expected);
    }
}

// Samples that are not multiples of 257 round to the nearest 8-bit value; a
// gAMA chunk is honoured (linear light comes out sRGB-encoded).
TEST(PixelImageLoad, SixteenBitRoundingAndGamma)
{
  VORTestTempDir dir("dunimage");
  VORTestPngSpec spec;
  spec.colorType = PNG_COLOR_TYPE_GRAY;
  spec.bitDepth = 16;
  spec.samples = {0, 128, 129, 0x7F80, 0x8000, 0x1234, 0xFF7E, 0xFF7F, 0xFFFF};
  spec.width = int(spec.samples.size());
  VORTestWriteFile(dir / "g16.png", VORTestPngWrite(spec));
  Image image = Load(dir / "g16.png");
  ASSERT_TRUE(image);
  std::vector<uint32_t> expected;
  for (unsigned v : {0u, 0u, 1u, 127u, 128u, 18u, 254u, 255u, 255u})
    expected.push_back(Rgba(v, v, v, 255));
  EXPECT_EQ(Pixels(*image), expected);

  // gAMA 1.0: linear light, output with libpng's sRGB gamma (1 / 2.2):
  // 128 of 255 gives 0.7310 (186 of 255).
  VORTestPngSpec linear;
  linear.colorType = PNG_COLOR_TYPE_GRAY;
  linear.samples = {128};
  std::string gama(4, '\0');
  VORTestPngPut32(gama, 0, 100000);
  VORTestWriteFile(dir / "linear.png",
                   VORTestPngInsert(VORTestPngWrite(linear), "IDAT", VORTestPngChunk("gAMA", gama)));
  image = Load(dir / "linear.png");
  ASSERT_TRUE(image);
  const double l = 128.0 / 255.0;
  const double srgb = std::pow(l, 1 / 2.2) * 255.0;
  EXPECT_NEAR(image->GetPixels()[0], srgb, 1.0);
  EXPECT_EQ(image->GetPixels()[3], 255);
}

// Sizes 1 to 4096 load, both ways; the largest image is 64 MiB of pixels.
TEST(PixelImageLoad, SidesFromOneTo4096)
{
  VORTestTempDir dir("dunimage");
  for (auto [w, h] : {std::pair{1, 1}, {4096, 1}, {1, 4096}, {4096, 4096}})
  {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    VORTestPngSpec spec;
    spec.width = w;
    spec.height = h;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    spec.bitDepth = 1;
    VORTestWriteFile(dir / "side.png", VORTestPngWrite(spec));
    Image image = Load(dir / "side.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), w);
    EXPECT_EQ(image->GetHeight(), h);
    const unsigned char* p = image->GetPixels();
    const size_t last = (size_t(w) * size_t(h) - 1) * 4;
    EXPECT_EQ(Rgba(p[last], p[last + 1], p[last + 2], p[last + 3]), Rgba(0, 0, 0, 255));
  }
}

// Arguments: readOnly has no effect; flags are reserved.
TEST(PixelImageLoad, ReadOnlyAnyFlagsZeroOnly)
{
  VORTestTempDir dir("dunimage");
  VORTestWriteFile(dir / "ok.png", Small());
  const DUNUnicodeString path((dir / "ok.png").string());
  for (int readOnly : {0, 1, 7})
  {
    Image image(DUNPixelImage::CreateFromFile(path, readOnly, 0));
    ASSERT_TRUE(image) << readOnly;
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{Rgba(10, 20, 30, 255), Rgba(11, 20, 30, 255),
                                                     Rgba(10, 21, 30, 255), Rgba(11, 21, 30, 255)}));
  }
  for (int flags : {1, -1, 0x100})
    EXPECT_EQ(DUNPixelImage::CreateFromFile(path, 1, flags), nullptr) << flags;
  // Backslashes are separators, as everywhere in the platform.
  std::string back = (dir / "ok.png").string();
  for (char& c : back)
    if (c == '/')
      c = '\\';
  EXPECT_TRUE(Image(DUNPixelImage::CreateFromFile(DUNUnicodeString(back), 1, 0)));
}

// --- Bad files -------------------------------------------------------------

namespace
{
struct BadCase
{
  const char* name;
  // Writes what the row needs in the folder and answers the path to load.
  std::function<std::string(const VORTestTempDir&)> make;
};

std::string Put(const VORTestTempDir& dir, const std::string& bytes)
{
  VORTestWriteFile(dir / "bad.png", bytes);
  return (dir / "bad.png").string();
}

// The good image with one bit changed in the byte at `at` of its first chunk
// of type `type` (its length field at 0, its data from 8).
std::string Flip(std::string png, const std::string& type, size_t at)
{
  png[VORTestPngFind(png, type) + at] ^= 0x01;
  return png;
}

std::vector<BadCase> BadCases()
{
  const std::string good = Small();
  const size_t ihdr = VORTestPngFind(good, "IHDR");
  auto bytes = [](std::string b) { return [b](const VORTestTempDir& d) { return Put(d, b); }; };
  std::vector<BadCase> cases = {
      {"missing file", [](const VORTestTempDir& d) { return (d / "none.png").string(); }},
      {"a folder", [](const VORTestTempDir& d) {
         fs::create_directory(d / "folder.png");
         return (d / "folder.png").string();
       }},
      {"a pipe", [](const VORTestTempDir& d) {
         ::mkfifo((d / "pipe.png").c_str(), 0600);
         return (d / "pipe.png").string();
       }},
      {"a URL", [](const VORTestTempDir&) { return std::string("http://h/x.png"); }},
      {"empty path", [](const VORTestTempDir&) { return std::string(); }},
      {"empty file", bytes("")},
      {"not PNG: text", bytes("hello, world\n")},
      {"not PNG: GIF", bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;")},
      {"signature only", bytes(good.substr(0, 8))},
      {"bad signature", [=](const VORTestTempDir& d) {
         std::string b = good;
         b[7] ^= 0x01;
         return Put(d, b);
       }},
      {"bad CRC: IHDR", bytes(Flip(good, "IHDR", 8 + 13))},
      {"bad CRC: IHDR data", bytes(Flip(good, "IHDR", 8 + 3))},
      {"bad CRC: IDAT", bytes(Flip(good, "IDAT", 8))},
      {"bad CRC: IEND", bytes(Flip(good, "IEND", 8))},
      {"bad CRC: ancillary tEXt",
       bytes(Flip(VORTestPngInsert(good, "IDAT", VORTestPngChunk("tEXt", std::string("Title\0x", 7))), "tEXt", 9))},
      {"bad zlib data, CRC right", [=](const VORTestTempDir& d) {
         std::string b = good;
         const size_t idat = VORTestPngFind(b, "IDAT");
         b[idat + 8] = char(0xFF);  // zlib header
         VORTestPngFixCrc(b, idat);
         return Put(d, b);
       }},
      {"pixel data short of the header's size", bytes(VORTestPngWithSize(good, 2, 3))},
      {"no IEND", bytes(good.substr(0, VORTestPngFind(good, "IEND")))},
      {"no IDAT", bytes(good.substr(0, VORTestPngFind(good, "IDAT")) + good.substr(VORTestPngFind(good, "IEND")))},
      {"IHDR not first", bytes(good.substr(0, 8) + VORTestPngChunk("tEXt", std::string("a\0b", 3)) + good.substr(8))},
      {"chunk length past the end", [=](const VORTestTempDir& d) {
         std::string b = good;
         VORTestPngPut32(b, VORTestPngFind(b, "IDAT"), 0x7FFFFFF0u);
         return Put(d, b);
       }},
      {"palette image without PLTE", [](const VORTestTempDir& d) {
         VORTestPngSpec s;
         s.colorType = PNG_COLOR_TYPE_PALETTE;
         s.palette = {png_color{1, 2, 3}};
         std::string b = VORTestPngWrite(s);
         const size_t plte = VORTestPngFind(b, "PLTE");
         b.erase(plte, VORTestPngGet32(b, plte) + 12);
         return Put(d, b);
       }},
      {"bad IHDR: bit depth 3", [=](const VORTestTempDir& d) {
         std::string b = good;
         b[ihdr + 16] = 3;
         VORTestPngFixCrc(b, ihdr);
         return Put(d, b);
       }},
      {"0x0", bytes(VORTestPngWithSize(good, 0, 0))},
      {"0x1", bytes(VORTestPngWithSize(good, 0, 1))},
      {"1x0", bytes(VORTestPngWithSize(good, 1, 0))},
      {"4097x1", bytes(VORTestPngWithSize(good, 4097, 1))},
      {"1x4097", bytes(VORTestPngWithSize(good, 1, 4097))},
      {"4097x4097", bytes(VORTestPngWithSize(good, 4097, 4097))},
      {"100000x100000", bytes(VORTestPngWithSize(good, 100000, 100000))},
      {"2^31x2^31", bytes(VORTestPngWithSize(good, 0x80000000u, 0x80000000u))},
      {"4096x4096 claimed, 2x2 given", bytes(VORTestPngWithSize(good, 4096, 4096))},
      {"over 16 MiB: a good image and trailing bytes", [=](const VORTestTempDir& d) {
         return Put(d, good + std::string((16u << 20) + 1 - good.size(), '\0'));
       }},
  };
  // Every prefix of a good file is truncated.
  for (size_t n = 0; n < good.size(); ++n)
    cases.push_back({"truncated", bytes(good.substr(0, n))});
  return cases;
}
}

TEST(PixelImageLoad, EveryBadFileGivesNullAndNothingFromItsHeader)
{
  for (const BadCase& c : BadCases())
  {
    SCOPED_TRACE(c.name);
    VORTestTempDir dir("dunimage");
    const std::string path = c.make(dir);
    const uint64_t fileSize = fs::is_regular_file(path) ? fs::file_size(path) : 0;
    DUNPixelImage* image = reinterpret_cast<DUNPixelImage*>(1);
    const std::optional<size_t> largest = LargestAllocation(
        [&] { image = DUNPixelImage::CreateFromFile(DUNUnicodeString(path), 1, 0); });
    EXPECT_EQ(image, nullptr);
    if (image && image != reinterpret_cast<DUNPixelImage*>(1))
      image->Release();
    // The file itself may be read (up to 16 MiB), nothing more.
    if (largest)
    {
      EXPECT_LE(*largest, fileSize + 65536) << fileSize;
    }
  }
}

// The probe sees the pixel memory of an image that does load, so its silence
// above means something.
TEST(PixelImageLoad, ProbeSeesPixelMemory)
{
#ifdef VOR_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's allocation limit guards instead";
#else
  VORTestTempDir dir("dunimage");
  VORTestPngSpec spec;
  spec.width = spec.height = 512;
  spec.colorType = PNG_COLOR_TYPE_GRAY;
  VORTestWriteFile(dir / "big.png", VORTestPngWrite(spec));
  Image image;
  const std::optional<size_t> largest = LargestAllocation([&] { image = Load(dir / "big.png"); });
  ASSERT_TRUE(image);
  EXPECT_GE(*largest, size_t(512) * 512 * 4);
#endif
}

// 16 MiB exactly is allowed: the limit is on the file, whatever it holds.
TEST(PixelImageLoad, SixteenMebibytesExactlyLoads)
{
  VORTestTempDir dir("dunimage");
  const std::string good = Small();
  VORTestWriteFile(dir / "big.png", good + std::string((16u << 20) - good.size(), '\0'));
  ASSERT_EQ(fs::file_size(dir / "big.png"), 16u << 20);
  EXPECT_TRUE(Load(dir / "big.png"));
}

// --- Scaling ---------------------------------------------------------------

namespace
{
// Exact mode 3 by brute force: every source pixel against every target
// pixel, overlaps in units where a source pixel is `w` long and a target
// pixel `W` long (all whole numbers), colour weighted by alpha.
std::vector<uint32_t> Reference(const DUNPixelImage& src, int w, int h)
{
  const int W = src.GetWidth(), H = src.GetHeight();
  auto overlap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
  };
  std::vector<uint32_t> out;
  const unsigned char* p = src.GetPixels();
  for (int ty = 0; ty < h; ++ty)
    for (int tx = 0; tx < w; ++tx)
    {
      uint64_t premul[3] = {}, plain[3] = {}, alpha = 0;
      for (int sy = 0; sy < H; ++sy)
        for (int sx = 0; sx < W; ++sx)
        {
          const uint64_t area = uint64_t(overlap(int64_t(sx) * w, int64_t(sx + 1) * w, int64_t(tx) * W,
                                                 int64_t(tx + 1) * W)) *
                                uint64_t(overlap(int64_t(sy) * h, int64_t(sy + 1) * h, int64_t(ty) * H,
                                                 int64_t(ty + 1) * H));
          const unsigned char* q = p + (size_t(sy) * size_t(W) + size_t(sx)) * 4;
          for (int c = 0; c < 3; ++c)
          {
            premul[c] += area * q[3] * q[c];
            plain[c] += area * q[c];
          }
          alpha += area * q[3];
        }
      const uint64_t total = uint64_t(W) * uint64_t(H);  // the areas of one target pixel
      unsigned v[4];
      for (int c = 0; c < 3; ++c)
        v[c] = unsigned(alpha ? (premul[c] + alpha / 2) / alpha : (plain[c] + total / 2) / total);
      v[3] = unsigned((alpha + total / 2) / total);
      out.push_back(Rgba(v[0], v[1], v[2], v[3]));
    }
  return out;
}

struct ScaleCase
{
  const char* name;
  int srcW, srcH;
  std::function<uint32_t(int, int)> source;
  int w, h;
  std::vector<uint32_t> expected;
};

std::vector<ScaleCase> ScaleCases()
{
  const uint32_t red = Rgba(255, 0, 0, 255), green = Rgba(0, 255, 0, 255), blue = Rgba(0, 0, 255, 255),
                 white = Rgba(255, 255, 255, 255);
  const uint32_t blocks[2][2] = {{red, green}, {blue, white}};
  // 3 x 3 values v(x, y) = 10 * (1 + x + 3y) in red only, opaque.
  auto nine = [](int x, int y) { return Rgba(unsigned(10 * (1 + x + 3 * y)), 0, 0, 255); };
  return {
      {"2x2 blocks of a 4x4 to 2x2", 4, 4, [=](int x, int y) { return blocks[y / 2][x / 2]; }, 2, 2,
       {red, green, blue, white}},
      // Weights 4, 2, 2, 1 of 9: (4*10 + 2*20 + 2*40 + 50) / 9 = 23.33.
      {"3x3 to 2x2, fractional coverage", 3, 3, nine, 2, 2,
       {Rgba(23, 0, 0, 255), Rgba(37, 0, 0, 255), Rgba(63, 0, 0, 255), Rgba(77, 0, 0, 255)}},
      {"3x3 to 1x1: the plain mean", 3, 3, nine, 1, 1, {Rgba(50, 0, 0, 255)}},
      {"2x1 to 3x1: the middle straddles", 2, 1, [](int x, int) { return x ? Rgba(100, 0, 0, 255) : Rgba(0, 0, 0, 255); },
       3, 1, {Rgba(0, 0, 0, 255), Rgba(50, 0, 0, 255), Rgba(100, 0, 0, 255)}},
      {"1x1 to 3x2: copies", 1, 1, [](int, int) { return Rgba(1, 2, 3, 4); }, 3, 2,
       std::vector<uint32_t>(6, Rgba(1, 2, 3, 4))},
      {"same size: the same pixels", 2, 2, [](int x, int y) { return Rgba(unsigned(x), unsigned(y), 7, 200); }, 2, 2,
       {Rgba(0, 0, 7, 200), Rgba(1, 0, 7, 200), Rgba(0, 1, 7, 200), Rgba(1, 1, 7, 200)}},
      // Rounding to nearest: (0 + 1) / 2 rounds up, alpha too.
      {"halves round up", 2, 1, [](int x, int) { return x ? Rgba(1, 1, 1, 255) : Rgba(0, 0, 0, 254); }, 1, 1,
       {Rgba(1, 1, 1, 255)}},
      // Colour weighted by alpha: a transparent pixel lends no colour.
      {"transparent neighbour lends no colour", 2, 1,
       [](int x, int) { return x ? Rgba(0, 0, 255, 0) : Rgba(255, 0, 0, 255); }, 1, 1, {Rgba(255, 0, 0, 128)}},
      // alpha 340 / 2 = 170; red 255*255/340 = 191.25; blue 255*85/340 = 63.75.
      {"partial alpha weights colour", 2, 1,
       [](int x, int) { return x ? Rgba(0, 0, 255, 85) : Rgba(255, 0, 0, 255); }, 1, 1, {Rgba(191, 0, 64, 170)}},
      {"all transparent keeps the plain colour mean", 2, 1,
       [](int x, int) { return x ? Rgba(0, 0, 100, 0) : Rgba(200, 0, 0, 0); }, 1, 1, {Rgba(100, 0, 50, 0)}},
  };
}
}

TEST(PixelImageScale, AreaAveragesAreExact)
{
  VORTestTempDir dir("dunimage");
  for (const ScaleCase& c : ScaleCases())
  {
    SCOPED_TRACE(c.name);
    Image source = Make(dir, c.srcW, c.srcH, c.source);
    ASSERT_TRUE(source);
    Image scaled(source->CreateScaledCopy(c.w, c.h, 3));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->GetWidth(), c.w);
    EXPECT_EQ(scaled->GetHeight(), c.h);
    EXPECT_EQ(Pixels(*scaled), c.expected);
    EXPECT_EQ(Pixels(*scaled), Reference(*source, c.w, c.h));
  }
}

// Random images and sizes, up and down and mixed, against the brute force.
TEST(PixelImageScale, MatchesBruteForceOnRandomImages)
{
  VORTestTempDir dir("dunimage");
  std::mt19937 rng(20261222);
  auto side = [&] { return int(rng() % 13) + 1; };
  for (int round = 0; round < 60; ++round)
  {
    const int W = side(), H = side(), w = side(), h = side();
    SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H) + " to " + std::to_string(w) + "x" +
                 std::to_string(h));
    std::vector<uint32_t> colours(size_t(W) * size_t(H));
    for (uint32_t& c : colours)
    {
      c = rng();
      if (rng() % 4 == 0)
        c &= 0xFFFFFF00u;  // some fully transparent pixels
    }
    Image source = Make(dir, W, H, [&](int x, int y) { return colours[size_t(y) * size_t(W) + size_t(x)]; });
    ASSERT_TRUE(source);
    Image scaled(source->CreateScaledCopy(w, h, 3));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(Pixels(*scaled), Reference(*source, w, h));
  }
}

TEST(PixelImageScale, OtherModesAndSizesGiveNull)
{
  VORTestTempDir dir("dunimage");
  Image source = Make(dir, 2, 2, [](int, int) { return Rgba(1, 2, 3, 4); });
  ASSERT_TRUE(source);
  struct Row
  {
    int w, h, mode;
  };
  for (Row r : {Row{16, 16, 0}, {16, 16, 1}, {16, 16, 2}, {16, 16, 4}, {16, 16, -3}, {0, 16, 3}, {16, 0, 3},
                {-1, 16, 3}, {16, -1, 3}, {4097, 16, 3}, {16, 4097, 3}, {1 << 30, 1 << 30, 3}})
    EXPECT_EQ(source->CreateScaledCopy(r.w, r.h, r.mode), nullptr) << r.w << "x" << r.h << " mode " << r.mode;
  // Both extremes of the size work, and the source is unchanged by scaling.
  for (Row r : {Row{4096, 1, 3}, {1, 4096, 3}, {1, 1, 3}})
  {
    Image scaled(source->CreateScaledCopy(r.w, r.h, r.mode));
    ASSERT_TRUE(scaled) << r.w << "x" << r.h;
    EXPECT_EQ(Pixels(*scaled), std::vector<uint32_t>(size_t(r.w) * size_t(r.h), Rgba(1, 2, 3, 4)));
  }
  EXPECT_EQ(Pixels(*source), std::vector<uint32_t>(4, Rgba(1, 2, 3, 4)));
}

// --- The file-name rule and DUNIMAGE_PATH ----------------------------------

TEST(ImagePath, FileNameRule)
{
  struct Row
  {
    std::string name;
    bool safe;
  };
  const std::vector<Row> rows = {
      {"x.png", true}, {"large/x.png", true}, {"large\\x.png", true}, {"./x.png", true}, {"a..b.png", true},
      {"...", true}, {".hidden", true}, {"a/.../b", true}, {"a b(1).png", true}, {"a//b", true},
      {"", false}, {"..", false}, {"../x", false}, {"..\\x", false}, {"a/../../x", false}, {"a\\..\\x", false},
      {"a/..", false}, {"a/../b", false}, {"/etc/x", false}, {"\\\\h\\s", false}, {"\\x", false}, {"//h/s", false},
      {"C:x", false}, {"C:\\x", false}, {"x:", false}, {"http://h/x", false}, {"file:///etc/passwd", false},
      {std::string("a\0b", 3), false}, {std::string("\0", 1), false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(DUNIsSafeRelativeFileName(DUNUnicodeString(r.name.data(), r.name.size())), r.safe)
        << "\"" << r.name << "\"";
}

namespace
{
// Folders a/ and b/ in a temporary folder with a few entries; DUNIMAGE_PATH
// values are written with "A" and "B" standing for their paths.
class ImagePathFolders
{
public:
  ImagePathFolders() : _dir("dunimagepath")
  {
    for (const char* f : {"a", "b", "a/large", "b/large", "a/sub", "a/both-folder.png", "work"})
      fs::create_directories(_dir / f);
    for (const char* f : {"a/both.png", "b/both.png", "b/only-b.png", "a/large/x.png", "b/both-folder.png",
                          "a/x", "a/sub/y", "work/rel.png", "rel.png"})
      VORTestWriteFile(_dir / f, "not even a PNG: the search looks at names only");
    ::mkfifo((_dir / "a/fifo.png").c_str(), 0600);
    VORTestWriteFile(_dir / "b/fifo.png", "");
    fs::create_symlink(_dir / "b/only-b.png", _dir / "a/link.png");
  }
  std::string Expand(std::string value) const
  {
    std::string out;
    for (char c : value)
      out += c == 'A' ? (_dir / "a").string() : c == 'B' ? (_dir / "b").string() : std::string(1, c);
    return out;
  }
  std::string In(const char* folder, const std::string& name) const { return (_dir / folder).string() + "/" + name; }
  const fs::path& Root() const { return _dir.path(); }

private:
  VORTestTempDir _dir;
};

// Restores the working directory.
class ScopedCwd
{
public:
  explicit ScopedCwd(const fs::path& to) : _old(fs::current_path()) { fs::current_path(to); }
  ~ScopedCwd() { fs::current_path(_old); }

private:
  fs::path _old;
};
}

TEST(ImagePath, FirstFolderHoldingARegularFileWins)
{
  ImagePathFolders f;
  ScopedCwd cwd(f.Root());  // where relative entries would look
  struct Row
  {
    std::optional<std::string> path;  // DUNIMAGE_PATH, nullopt: unset
    std::string name;
    std::string expected;  // "" or folder "a"/"b" + "|" + name as joined
  };
  const std::vector<Row> rows = {
      {"A:B", "both.png", "a|both.png"},
      {"B:A", "both.png", "b|both.png"},
      {"A:B", "only-b.png", "b|only-b.png"},
      {"A:B", "missing.png", ""},
      {"A:B", "both-folder.png", "b|both-folder.png"},  // a folder in a/ does not count
      {"A:B", "fifo.png", "b|fifo.png"},                // nor a pipe
      {"A:B", "link.png", "a|link.png"},                // a link to a regular file does
      {"A:B", "large/x.png", "a|large/x.png"},
      {"A:B", "large\\x.png", "a|large\\x.png"},
      {"A/:B", "both.png", "a|both.png"},  // a trailing separator is not doubled
      {"::A", "both.png", "a|both.png"},   // empty entries are skipped
      {"work:.:B", "rel.png", ""},         // relative entries too: never the working directory
      {"", "both.png", ""},
      {std::nullopt, "both.png", ""},
      {"http://h/x:B", "only-b.png", "b|only-b.png"},
      // Refused names, before any file is looked at; each would find a file.
      {"A/sub", "../x", ""},
      {"A/sub", "..\\x", ""},
      {"A/sub", "a/../../x", ""},
      {"A", "sub/../x", ""},
      {"A", f.In("a", "x"), ""},
      {"A", "\\\\h\\s", ""},
      {"A", "C:x", ""},
      {"A", "http://h/x", ""},
      {"A", "/etc/passwd", ""},
      {"A", "", ""},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE((r.path ? "DUNIMAGE_PATH=" + *r.path : std::string("unset")) + " name " + r.name);
    VORTestScopedEnv env("DUNIMAGE_PATH", r.path ? std::optional<std::string>(f.Expand(*r.path)) : std::nullopt);
    std::string expected;
    if (!r.expected.empty())
    {
      const size_t bar = r.expected.find('|');
      expected = f.In(r.expected.substr(0, bar).c_str(), r.expected.substr(bar + 1));
    }
    EXPECT_EQ(DUNGetImagePathName(DUNUnicodeString(r.name)).str(), expected);
  }
  // A NUL in the name is refused (it would otherwise cut the name at "x").
  VORTestScopedEnv env("DUNIMAGE_PATH", f.Expand("A"));
  EXPECT_EQ(DUNGetImagePathName(DUNUnicodeString("x\0.png", 6)).str(), "");
  EXPECT_EQ(DUNGetImagePathName(DUNUnicodeString("x")).str(), f.In("a", "x"));
}

// The path found loads: the search and the loader agree on paths.
TEST(ImagePath, FoundPathLoads)
{
  VORTestTempDir dir("dunimagepath");
  fs::create_directories(dir / "icons/large");
  VORTestWriteFile(dir / "icons/large/i.png", Small());
  VORTestScopedEnv env("DUNIMAGE_PATH", (dir / "none").string() + ":" + (dir / "icons").string());
  const DUNUnicodeString path = DUNGetImagePathName("large\\i.png");
  ASSERT_FALSE(path.str().empty());
  Image image(DUNPixelImage::CreateFromFile(path, 1, 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), 2);
}
