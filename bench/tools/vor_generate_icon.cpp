// Writes one square RGBA PNG icon, as the extension generator does:
//
//   vor_generate_icon [--size N] [--seed S] -o FILE

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "VORBenchExtensionGenerator.h"

int main(int argc, char** argv)
{
  long size = 32;
  unsigned long long seed = 1;
  std::string file;
  for (int i = 1; i + 1 < argc; i += 2)
  {
    const std::string arg = argv[i];
    char* end = nullptr;
    if (arg == "--size")
    {
      size = std::strtol(argv[i + 1], &end, 10);
      // Size 0 marks a bad value. Clearing the file alone would not be enough, since a later -o
      // sets it again.
      if (*end != 0 || size < 1 || size > 256) file.clear(), size = 0;
    }
    else if (arg == "--seed")
      seed = std::strtoull(argv[i + 1], &end, 10);
    else if (arg == "-o")
      file = argv[i + 1];
  }
  // argc counts the program name, so complete pairs make it odd: two options give 5, while 4 means
  // one argument was left without its partner.
  if (file.empty() || size == 0 || argc % 2 == 0)
  {
    std::fprintf(stderr, "usage: vor_generate_icon [--size 1..256] [--seed S] -o FILE\n");
    return 2;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const std::string png = VORBenchIconPng(seed, static_cast<int>(size));
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // Close before testing the stream, so that errors from the final flush count too.
  out.close();
  if (!out)
  {
    std::fprintf(stderr, "vor_generate_icon: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
