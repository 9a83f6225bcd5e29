#ifndef VORBenchExtensionGenerator_H
#define VORBenchExtensionGenerator_H

// Extension folders for benchmarks, fuzz seeds and examples, written as plain
// text without the library, so that what the library reads is not shaped by
// what it writes. The same options give the same bytes.

#include <cstdint>
#include <filesystem>
#include <string>

struct VORBenchExtensionOptions
{
  int count = 100;
  // Extensions are spread evenly over this many kinds and over as many values
  // of the "Category" attribute: count / kinds match each kind query.
  int kinds = 10;
  uint64_t seed = 1;
  // Sections whose classes a build may not have yet can be left out.
  bool labels = true;
  bool properties = true;
  bool parameters = true;
};

// What extension `index` (0-based) is called and what it answers to.
std::string VORBenchExtensionFolder(int index);
std::string VORBenchExtensionName(int index);
std::string VORBenchExtensionKind(int kind);
std::string VORBenchCategory(int category);
// The "Family" attribute lists the family of the extension's kind.
std::string VORBenchFamily(int kind);
int VORBenchKindOf(const VORBenchExtensionOptions& options, int index);

// The text of extension `index`'s descriptor.xml.
std::string VORBenchDescriptorText(const VORBenchExtensionOptions& options, int index);

// A size x size RGBA PNG, a disc whose colours follow the seed.
std::string VORBenchIconPng(uint64_t seed, int size);

// Writes options.count folders into `folder` (created when missing), each with
// its descriptor.xml, icon32.png and the other files its streams name.
// Answers false with a message when a file cannot be written.
bool VORBenchWriteExtensions(const VORBenchExtensionOptions& options, const std::filesystem::path& folder,
                             std::string& error);

#endif
