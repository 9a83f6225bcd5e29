// Writes the seed PNGs of fuzz_image (fuzz/corpus/image/): one of each
// colour type, bit depths 1 to 16, interlaced and not, palette and colour-key
// transparency, a gAMA and a tEXt chunk, and a 32 x 32 icon. Not built by
// CMake; the bytes are committed. To make them again:
//
//   g++ -std=c++20 -I tests/common fuzz/image_seeds.cpp -lpng -lz -o /tmp/image_seeds
//   /tmp/image_seeds fuzz/corpus/image

#include "doubles/VORTestPng.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
VORTestPngSpec Spec(int width, int height, int colorType, int bitDepth, bool interlaced)
{
  VORTestPngSpec s;
  s.width = width;
  s.height = height;
  s.colorType = colorType;
  s.bitDepth = bitDepth;
  s.interlaced = interlaced;
  const int channels = VORTestPngChannels(colorType);
  const unsigned top = bitDepth == 16 ? 65535u : (1u << bitDepth) - 1;
  for (int i = 0; i < width * height * channels; ++i)
    s.samples.push_back(uint16_t((unsigned(i) * 2654435761u >> 7) % (top + 1)));
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    for (unsigned i = 0; i <= top; ++i)
      s.palette.push_back(png_color{png_byte(i * 37), png_byte(i * 91), png_byte(i * 13)});
  return s;
}
}

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: image_seeds FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  int failed = 0;
  auto put = [&](const char* name, const std::string& bytes) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << bytes;
    if (bytes.empty() || !out) failed = 1;
  };

  put("icon32-rgba8.png", VORTestPngRGBA(32, 32, [](int x, int y) {
        return uint32_t(x * 8) << 24 | uint32_t(y * 8) << 16 | uint32_t((x ^ y) * 8) << 8 | uint32_t(x + y < 40 ? 255 : (x + y) * 4);
      }));
  put("gray1.png", VORTestPngWrite(Spec(9, 9, PNG_COLOR_TYPE_GRAY, 1, false)));
  put("gray2-interlaced.png", VORTestPngWrite(Spec(9, 9, PNG_COLOR_TYPE_GRAY, 2, true)));
  put("gray16-interlaced.png", VORTestPngWrite(Spec(9, 9, PNG_COLOR_TYPE_GRAY, 16, true)));
  VORTestPngSpec palette = Spec(7, 5, PNG_COLOR_TYPE_PALETTE, 4, false);
  palette.paletteAlpha = {0, 64, 128, 192, 255};
  put("palette4-trns.png", VORTestPngWrite(palette));
  put("gray-alpha8-interlaced.png", VORTestPngWrite(Spec(5, 5, PNG_COLOR_TYPE_GRAY_ALPHA, 8, true)));
  VORTestPngSpec key = Spec(4, 4, PNG_COLOR_TYPE_RGB, 16, false);
  key.colorKey = true;
  key.key = png_color_16{0, key.samples[0], key.samples[1], key.samples[2], 0};
  put("rgb16-key.png", VORTestPngWrite(key));
  put("rgba16-interlaced.png", VORTestPngWrite(Spec(3, 3, PNG_COLOR_TYPE_RGBA, 16, true)));
  std::string gama(4, '\0');
  VORTestPngPut32(gama, 0, 100000);
  put("palette8-gama-text.png",
      VORTestPngInsert(VORTestPngInsert(VORTestPngWrite(Spec(16, 16, PNG_COLOR_TYPE_PALETTE, 8, false)), "PLTE",
                                        VORTestPngChunk("gAMA", gama)),
                       "IDAT", VORTestPngChunk("tEXt", std::string("Title\0seed", 10))));
  return failed;
}
