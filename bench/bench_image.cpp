// The image service on what a native extension icon does: load a 32 x 32
// RGBA PNG and scale it to 16 x 16 with mode 3, against raw libpng reading
// the same file into an RGBA buffer (its simplified API, straight from the
// file). The ratio benchmark runs both in the same iteration so that the
// machine's noise cancels; the target is a ratio of at most 2.

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "DUNPixelImage.h"

namespace
{
// A 32 x 32 icon with a gradient and partial transparency, written once in
// a temporary folder removed at exit.
class IconFile
{
public:
  IconFile()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-image-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return;
    _dir = pattern;
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
      {
        uint8_t* p = &pixels[size_t(y * 32 + x) * 4];
        p[0] = uint8_t(x * 8);
        p[1] = uint8_t(y * 8);
        p[2] = uint8_t((x ^ y) * 8);
        p[3] = uint8_t(x + y < 40 ? 255 : (x + y) * 4);
      }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 32;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (_dir / "icon32.png").string();
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 32 * 4, nullptr))
      _path = path;
  }
  ~IconFile()
  {
    std::error_code ec;
    if (!_dir.empty())
      std::filesystem::remove_all(_dir, ec);
  }
  const std::string& Path() const { return _path; }

private:
  std::filesystem::path _dir;
  std::string _path;
};

const IconFile& Icon()
{
  static const IconFile icon;
  return icon;
}

// Ours: the icon as GetIcon gets it.
int OursLoadScale(const DUNUnicodeString& path)
{
  DUNPixelImage* image = DUNPixelImage::CreateFromFile(path, 1, 0);
  if (!image)
    return 0;
  DUNPixelImage* scaled = image->CreateScaledCopy(16, 16, DUNPixelImage::ScaleAreaAveraging);
  image->Release();
  if (!scaled)
    return 0;
  const int first = scaled->GetPixels()[0] + 1;
  scaled->Release();
  return first;
}

// Raw libpng: the file into a fresh RGBA buffer.
int RawRead(const std::string& path)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    return 0;
  return pixels[0] + 1;
}

void BM_ImageLoadScale16(benchmark::State& state)
{
  const DUNUnicodeString path(Icon().Path());
  for (auto _ : state)
    benchmark::DoNotOptimize(OursLoadScale(path));
}
BENCHMARK(BM_ImageLoadScale16)->Unit(benchmark::kMicrosecond);

void BM_ImageRawLibpng(benchmark::State& state)
{
  const std::string path = Icon().Path();
  for (auto _ : state)
    benchmark::DoNotOptimize(RawRead(path));
}
BENCHMARK(BM_ImageRawLibpng)->Unit(benchmark::kMicrosecond);

void BM_ImageRatio(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const std::string raw = Icon().Path();
  const DUNUnicodeString ours(raw);
  if (raw.empty() || OursLoadScale(ours) == 0 || RawRead(raw) == 0)
  {
    state.SkipWithError("the icon could not be written or read");
    return;
  }
  auto timed = [](auto&& f) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double rawSeconds = 0, oursSeconds = 0;
  bool rawFirst = true;
  for (auto _ : state)
  {
    if (rawFirst) rawSeconds += timed([&] { return RawRead(raw); });
    oursSeconds += timed([&] { return OursLoadScale(ours); });
    if (!rawFirst) rawSeconds += timed([&] { return RawRead(raw); });
    rawFirst = !rawFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_us"] = rawSeconds / n * 1e6;
  state.counters["ours_us"] = oursSeconds / n * 1e6;
  state.counters["ratio"] = oursSeconds / rawSeconds;
}
BENCHMARK(BM_ImageRatio)->Unit(benchmark::kMicrosecond);
}
