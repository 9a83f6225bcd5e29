// vor_generate_model: writes a generated model file (see VORBenchModelGenerator.h).
#include <cstdio>
#include <fstream>
#include <iostream>

#include "VORBenchModelGenerator.h"

// Exits with 2 for bad usage and 1 when the output fails. Without -o, or with "-", the model goes
// to standard output.
int main(int argc, char** argv)
{
  VORBenchModelOptions options;
  std::string output, error;
  if (!VORBenchParseModelOptions(argc, argv, options, output, error))
  {
    std::cerr << "vor_generate_model: " << error
              << "\nusage: vor_generate_model [--items N] [--nesting D] [--fanout F] [--gateways G] [--seed S] [-o FILE]\n";
    return 2;
  }
  const std::string text = VORBenchGenerateModel(options);
  if (output.empty() || output == "-")
  {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::ofstream file(output, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a late write error shows only after it. The test below also
  // catches a file that did not open.
  file.close();
  if (!file)
  {
    std::cerr << "vor_generate_model: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
