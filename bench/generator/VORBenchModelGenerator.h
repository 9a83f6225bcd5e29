#ifndef VORBenchModelGenerator_H
#define VORBenchModelGenerator_H

// Writes model files in the form the library saves them, without the
// library, so that benchmarks, tests and fuzz seeds start from documents of
// any size. The same options give the same bytes.
//
// Flat (nesting 0): `items` function steps in the workflow, each with a step
// configuration of two Real properties with values, chained by items - 1
// flows. Nested: process steps `nesting` deep (the workflow holds the
// outermost), each inner container holding at most `fanout` children (0:
// chosen from the item count), function steps below the deepest; every
// container's children are chained and its first child starts its flow.
// `gateways` of the function steps are gateways instead, spread evenly.
// `seed` picks the property values.

#include <cstdint>
#include <string>

struct VORBenchModelOptions
{
  long items = 1000;
  int nesting = 0;
  int fanout = 0;
  long gateways = 0;
  std::uint32_t seed = 1;
};

std::string VORBenchGenerateModel(const VORBenchModelOptions& options);

// Parses the command line of the generator (--items N --nesting D --fanout F
// --gateways G --seed S -o FILE). False with a message for bad usage.
bool VORBenchParseModelOptions(int argc, const char* const* argv, VORBenchModelOptions& options,
                               std::string& output, std::string& error);

#endif
