// Writes N extension folders for benchmarks and trials:
//
//   vor_generate_extensions [--count N] [--kinds K] [--seed S]
//                           [--without labels|properties|parameters]... -o DIR
//
// The same options give the same bytes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VORBenchExtensionGenerator.h"

namespace
{
// Returns the exit code, so that callers can report and leave in one statement.
int Usage(const char* message)
{
  std::fprintf(stderr,
               "%s\nusage: vor_generate_extensions [--count N] [--kinds K] [--seed S] "
               "[--without labels|properties|parameters]... -o DIR\n",
               message);
  return 2;
}

// Sets out even when it answers false, so use it only after success. An empty text also ends at a
// zero byte; only the end != text test rejects it.
bool Number(const char* text, long long low, long long high, long long& out)
{
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == 0 && out >= low && out <= high;
}
}  // namespace

int main(int argc, char** argv)
{
  VORBenchExtensionOptions options;
  std::string folder;
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    // Every option takes a value, so this check comes before the name is looked at: an unknown
    // word at the very end is reported as missing its value.
    if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
    // Steps over the value here, so a value that begins with a dash is not read as an option.
    const char* value = argv[++i];
    long long n = 0;
    if (arg == "--count")
    {
      if (!Number(value, 0, 1000000, n)) return Usage("--count takes 0 to 1000000");
      options.count = static_cast<int>(n);
    }
    else if (arg == "--kinds")
    {
      if (!Number(value, 1, 1000000, n)) return Usage("--kinds takes 1 to 1000000");
      options.kinds = static_cast<int>(n);
    }
    else if (arg == "--seed")
    {
      if (!Number(value, 0, 0x7FFFFFFFFFFFFFFFll, n)) return Usage("--seed takes a number from 0");
      options.seed = static_cast<uint64_t>(n);
    }
    else if (arg == "--without")
    {
      // Each use switches off one part, and repeated uses add up.
      if (std::strcmp(value, "labels") == 0)
        options.labels = false;
      else if (std::strcmp(value, "properties") == 0)
        options.properties = false;
      else if (std::strcmp(value, "parameters") == 0)
        options.parameters = false;
      else
        return Usage("--without takes labels, properties or parameters");
    }
    else if (arg == "-o")
      folder = value;
    else
      return Usage(("unknown option " + arg).c_str());
  }
  // Catches both a missing -o and an empty directory name.
  if (folder.empty()) return Usage("-o DIR is required");
  std::string error;
  // Generation starts only after the whole command line has been accepted, so a usage error writes
  // nothing.
  if (!VORBenchWriteExtensions(options, folder, error))
  {
    std::fprintf(stderr, "vor_generate_extensions: %s\n", error.c_str());
    return 1;
  }
  std::printf("%d extensions in %s\n", options.count, folder.c_str());
  return 0;
}
