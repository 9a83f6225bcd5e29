// Loads one model file in a fresh process and prints the process's peak
// resident size, so that the library and raw pugixml can be compared on the
// same file (bench/memory.sh).
//
//   vor_load_peak MODE FILE
//
// library      parse the file with an error handler, CreateWorkflow, Read, as
//              wflcmm loads a model
// parse        the XML service alone, from the file, with an error handler
//              (as wflcmm opens a model by path)
// parse-text   the XML service alone, from the file's text in memory
// pugixml      raw pugixml from the file: load and walk every node and
//              attribute
// pugixml-text raw pugixml from the file's text in memory, load and walk
//
// Each reads the file once, into the one buffer it parses from (a text in
// memory is held by the caller through the parse, as a host holds it).
// Prints "peak_kib=<peak> base_kib=<peak before loading> ..."; what was
// loaded stays alive until the peak is taken.

#include <pugixml.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "DUNXMLService.h"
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

// The whole file in a buffer of its size (no growing buffer, no copy).
bool ReadFile(const char* path, std::string& text)
{
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  text.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(text.data(), size));
}

int Report(long base, const char* what, long count)
{
  std::printf("peak_kib=%ld base_kib=%ld %s=%ld\n", PeakKiB(), base, what, count);
  return 0;
}

int Fail(const char* why, const char* path)
{
  std::fprintf(stderr, "vor_load_peak: %s %s\n", why, path);
  return 1;
}
}  // namespace

int main(int argc, char** argv)
{
  const std::string mode = argc == 3 ? argv[1] : "";
  const char* path = argc == 3 ? argv[2] : "";
  if (mode != "library" && mode != "parse" && mode != "parse-text" && mode != "pugixml" && mode != "pugixml-text")
  {
    std::fprintf(stderr, "usage: vor_load_peak library|parse|parse-text|pugixml|pugixml-text FILE\n");
    return 2;
  }
  // The library is touched in every mode so that all start from the same
  // loaded code.
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  const long base = PeakKiB();
  if (mode == "pugixml")
  {
    pugi::xml_document document;
    if (!document.load_file(path)) return Fail("cannot parse", path);
    return Report(base, "nodes", static_cast<long>(Walk(document)));
  }
  if (mode == "parse")
  {
    DUNXMLParseReport report;
    DUNIXMLErrorHandler_var handler;
    DUNXMLCreateErrorHandler(report, handler);
    DUNIDOMDocument_var document;
    if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(DUNUnicodeString(path), document, handler)) || !document)
      return Fail("cannot parse", path);
    return Report(base, "failed", report.failed ? 1 : 0);
  }
  if (mode == "library")
  {
    DUNXMLParseReport report;
    DUNIXMLErrorHandler_var handler;
    DUNXMLCreateErrorHandler(report, handler);
    DUNIDOMDocument_var document;
    if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(DUNUnicodeString(path), document, handler)) || !document)
      return Fail("cannot parse", path);
    const DUNIDOMElement_var element = VORBenchWorkflowElement(document);
    VORIWflCMMWorkflow_var workflow;
    if (!element || FAILED(VORBenchCreateWorkflow(factory, element, workflow))) return Fail("no workflow in", path);
    const VORIWflCMMParser_var parser = workflow;
    const HRESULT hr = parser ? parser->Read(factory, element) : E_NOINTERFACE;
    if (hr != S_OK)
    {
      std::fprintf(stderr, "vor_load_peak: load failed 0x%08x\n", static_cast<unsigned>(hr));
      return 1;
    }
    DUNListValVORIWflCMMFlowItem all;
    workflow->GetFlowItems(all);
    return Report(base, "items", all.Size());
  }
  std::string read;
  if (!ReadFile(path, read)) return Fail("cannot read", path);
  if (mode == "pugixml-text")
  {
    pugi::xml_document document;
    if (!document.load_buffer(read.data(), read.size())) return Fail("cannot parse", path);
    return Report(base, "nodes", static_cast<long>(Walk(document)));
  }
  if (mode == "parse-text")
  {
    const DUNUnicodeString text(std::move(read));
    DUNIDOMDocument_var document;
    if (FAILED(VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document)) || !document)
      return Fail("cannot parse", path);
    return Report(base, "bytes", static_cast<long>(text.str().size()));
  }
  return Fail("unknown mode for", path);
}
