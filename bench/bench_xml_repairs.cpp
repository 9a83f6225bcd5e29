// Parsing with the repairs asked for, as every wflcmm command parses: a
// one-line document of N empty elements (no "&" anywhere, the case that was
// once quadratic), per element at N = 10,000 and 100,000. The figure should
// stay flat.

#include <benchmark/benchmark.h>

#include <string>

#include "DUNUnicodeString.h"
#include "DUNXMLService.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
std::string OneLine(int n)
{
  std::string text = "<Workflow><Children>";
  for (int i = 0; i < n; ++i) text += "<FlowItem id=\"S" + std::to_string(i) + "\" name=\"step\"/>";
  return text + "</Children></Workflow>";
}

void BM_XMLParseWithRepairs(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const DUNUnicodeString text(OneLine(n).c_str());
  for (auto _ : state)
  {
    DUNXMLParseReport report;
    report.wantRepairs = true;
    DUNIXMLErrorHandler_var handler;
    DUNXMLCreateErrorHandler(report, handler);
    DUNIDOMDocument_var document;
    VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document, handler);
    benchmark::DoNotOptimize(document.get());
  }
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_XMLParseWithRepairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
