// Loads one model file in a fresh process, with the library (parse,
// CreateWorkflow, Read, as hosts do) or with raw pugixml (load and walk every
// node and attribute), and prints the process's peak resident size, so that
// the two can be compared on the same file (bench/memory.sh).
//
//   vor_load_peak library|parse|pugixml FILE
//
// "parse" stops after the library's parse, to split the library's peak
// between the document and the model.
// Prints "peak_kib=<peak> base_kib=<peak before loading> items=<n>"; the
// model stays alive until the peak is taken.

#include <pugixml.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "VORBenchModelLoad.h"

namespace
{
long PeakKiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

size_t Walk(const pugi::xml_node& node)
{
  size_t count = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
  {
    count += 1 + std::strlen(child.value());
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      count += std::strlen(a.name()) + std::strlen(a.value());
    count += Walk(child);
  }
  return count;
}
}  // namespace

int main(int argc, char** argv)
{
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "library" && mode != "parse" && mode != "pugixml")
  {
    std::fprintf(stderr, "usage: vor_load_peak library|parse|pugixml FILE\n");
    return 2;
  }
  const bool library = mode != "pugixml";
  // The library is touched in both modes so that both start from the same
  // loaded code.
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  const long base = PeakKiB();
  long items = 0;
  if (library)
  {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in)
    {
      std::fprintf(stderr, "vor_load_peak: cannot read %s\n", argv[2]);
      return 1;
    }
    std::string text;
    {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      text = buffer.str();
    }
    if (mode == "parse")
    {
      DUNIDOMDocument_var document;
      const HRESULT hr =
          VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text.data(), text.size()), document);
      if (FAILED(hr)) return 1;
      std::printf("peak_kib=%ld base_kib=%ld\n", PeakKiB(), base);
      return 0;
    }
    VORIWflCMMWorkflow_var workflow;
    const HRESULT hr = VORBenchLoadModel(text, workflow);
    if (hr != S_OK)
    {
      std::fprintf(stderr, "vor_load_peak: load failed 0x%08x\n", static_cast<unsigned>(hr));
      return 1;
    }
    DUNListValVORIWflCMMFlowItem all;
    workflow->GetFlowItems(all);
    items = all.Size();
    std::printf("peak_kib=%ld base_kib=%ld items=%ld\n", PeakKiB(), base, items);
  }
  else
  {
    pugi::xml_document document;
    if (!document.load_file(argv[2]))
    {
      std::fprintf(stderr, "vor_load_peak: cannot parse %s\n", argv[2]);
      return 1;
    }
    items = static_cast<long>(Walk(document));
    std::printf("peak_kib=%ld base_kib=%ld nodes=%ld\n", PeakKiB(), base, items);
  }
  return 0;
}
