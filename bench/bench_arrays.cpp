// A parameter holding a Real array of N elements (1,000 to 1,000,000):
//  - Load: parse the text and Read the parameter, against pugixml parsing
//    the same text and collecting each "Value" element's "index" and text;
//  - Save: Write the parameter into a new document and serialise it,
//    against pugixml building the same "Value" elements and serialising;
//  - Element: GetElementAsVariable at a random index, then SetValue(double)
//    on the element's value.
// Reported per element (items).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DUNXMLInterfaces.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMFactoryBase.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// Load hands this factory to Read. The four creations below are refused with E_NOTIMPL, and
// anything else asked of it is answered by the base class.
class BenchFactory final : public VORWflCMMFactoryBase
{
public:
  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
};

// Creates the object by its class name and asks for the parser interface straight away, so Read
// and Write can be called without a further query. A failed creation gives null, which Load checks
// before it reads.
VORIWflCMMParser_var NewParameter()
{
  void* raw = nullptr;
  if (DUNInstantiateComponent("VORWflCMMParameter", VORIWflCMMParser::ClassId(), &raw) < 0 || !raw) return nullptr;
  return VORIWflCMMParser_var::Adopt(static_cast<VORIWflCMMParser*>(raw));
}

// A square-ish 2-D array: indices [i,j] for i < rows.
std::string IndexOf(int k, int columns)
{
  // Row-major and counted from zero: with 1000 columns, k = 2345 gives row 2 and column 345, so
  // "[2,345]".
  return "[" + std::to_string(k / columns) + "," + std::to_string(k % columns) + "]";
}

// Input for one array size. The index texts are kept beside the XML so that the pugixml save and
// the element benchmark can use them without parsing.
struct Source
{
  std::string text;
  std::vector<std::string> indices;

  explicit Source(int n)
  {
    const int columns = 1000;
    std::ostringstream out;
    // The row count is rounded up so that a partly filled last row still fits: n = 10000 gives
    // 10999 / 1000 = 10 rows, while 1500 would give 2499 / 1000 = 2.
    out << R"(<Parameter id="P" name="m" type="Real" valuetype="array" arraydim="[)" << (n + columns - 1) / columns
        << "," << columns << R"(]">)";
    char number[32];
    for (int k = 0; k < n; ++k)
    {
      indices.push_back(IndexOf(k, columns));
      // With 17 significant digits a double survives the way to text and back. The values go up in
      // halves from 0.25, so k = 3 writes 1.75. The longest text this format can give is 24
      // characters, which fits the buffer with its terminator.
      std::snprintf(number, sizeof number, "%.17g", k * 0.5 + 0.25);
      out << R"(<Value index=")" << indices.back() << R"(">)" << number << "</Value>";
    }
    out << "</Parameter>";
    text = out.str();
  }
};

// All four sources are built at the first call, whichever size is asked for, so callers fetch
// theirs before the timed loop. A size that is not listed falls through to the million elements,
// while the callers still count items by their own range; a new size therefore needs its own entry
// here.
const Source& SourceOf(int n)
{
  static const Source s3(1000), s4(10000), s5(100000), s6(1000000);
  return n == 1000 ? s3 : n == 10000 ? s4 : n == 100000 ? s5 : s6;
}

// Runs the whole path from text to parameter: parse, take the root element, create an empty
// parameter and let it read the root. Null stands for a failure at the parse, the creation or the
// read. The conversion to DUNUnicodeString happens in here too, so the load benchmark pays for it.
VORIWflCMMParser_var Load(const std::string& text, VORIWflCMMFactory* factory)
{
  DUNIDOMDocument_var document;
  if (VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text), document) != S_OK) return nullptr;
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  VORIWflCMMParser_var parameter = NewParameter();
  // Only S_OK passes, so another success code such as S_FALSE also counts as a failed load.
  if (!parameter || parameter->Read(factory, root) != S_OK) return nullptr;
  return parameter;
}

void BM_ArrayLoad_Library(benchmark::State& state)
{
  const Source& source = SourceOf(static_cast<int>(state.range(0)));
  auto factory = DUNVar<BenchFactory>::Adopt(new BenchFactory);
  for (auto _ : state)
  {
    // The parameter lives inside the loop body, so letting go of the previous array is part of the
    // measured time, as it is for the vectors on the pugixml side.
    VORIWflCMMParser_var parameter = Load(source.text, factory.get());
    if (!parameter) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(parameter.get());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ArrayLoad_Pugixml(benchmark::State& state)
{
  const Source& source = SourceOf(static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    pugi::xml_document document;
    if (!document.load_buffer(source.text.data(), source.text.size())) state.SkipWithError("parse failed");
    // The texts are copied out of the document, so that this side also pays for storing N elements
    // and not just for parsing them.
    std::vector<std::string> indices;
    std::vector<std::string> texts;
    for (pugi::xml_node value : document.document_element().children("Value"))
    {
      indices.emplace_back(value.attribute("index").value());
      texts.emplace_back(value.text().get());
    }
    benchmark::DoNotOptimize(indices.data());
    benchmark::DoNotOptimize(texts.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ArraySave_Library(benchmark::State& state)
{
  const Source& source = SourceOf(static_cast<int>(state.range(0)));
  auto factory = DUNVar<BenchFactory>::Adopt(new BenchFactory);
  // Loaded once before the loop; each iteration writes the same parameter into a fresh document.
  VORIWflCMMParser_var parameter = Load(source.text, factory.get());
  if (!parameter)
  {
    state.SkipWithError("read failed");
    return;
  }
  for (auto _ : state)
  {
    DUNIDOMDocument_var document;
    DUNIDOMElement_var root;
    DUNUnicodeString text;
    // The order matters: the root must exist and hang in the document before Write fills it, and
    // the text is made last. The chain stops at the first failure, so no later step works on a
    // missing root. AppendChild is tested for a negative result only, the others for exactly S_OK.
    if (VORWflCMMXMLUtils::CreateDOMDocument(document) != S_OK || document->CreateElement("Parameter", root) != S_OK ||
        document->AppendChild(root) < 0 || parameter->Write(document, root) != S_OK ||
        VORWflCMMXMLUtils::CreateXMLText(document, text) != S_OK)
      state.SkipWithError("write failed");
    benchmark::DoNotOptimize(text.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ArraySave_Pugixml(benchmark::State& state)
{
  const Source& source = SourceOf(static_cast<int>(state.range(0)));
  char number[32];
  for (auto _ : state)
  {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Parameter");
    // These are the five attributes the source text puts on its root. Their values don't matter
    // here, as they are a fixed cost beside the N elements.
    for (const char* name : {"arraydim", "id", "name", "type", "valuetype"}) root.append_attribute(name) = "x";
    for (size_t k = 0; k < source.indices.size(); ++k)
    {
      pugi::xml_node value = root.append_child("Value");
      value.append_attribute("index") = source.indices[k].c_str();
      // Formats each number as the source did, so turning doubles into text is part of this
      // baseline.
      std::snprintf(number, sizeof number, "%.17g", static_cast<double>(k) * 0.5 + 0.25);
      value.text() = number;
    }
    std::ostringstream out;
    document.save(out, "    ", pugi::format_default, pugi::encoding_utf8);
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ArrayElement_GetAndSetValue(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const Source& source = SourceOf(n);
  auto factory = DUNVar<BenchFactory>::Adopt(new BenchFactory);
  // Asks for the host factory by its type name before the check of GetFactory below, without which
  // the benchmark is skipped. It is separate from the BenchFactory that Load passes to Read.
  VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  VORIWflCMMParser_var parameter = Load(source.text, factory.get());
  VORIWflCMMVariable_var variable;
  if (parameter) VORIWflCMMParameter_var(parameter)->GetVariable(variable);
  const VORIWflCMMArrayVariable_var array = variable;
  // A failed load leaves the variable null, and a variable that is no array gives a null pointer
  // here, so this one test covers the earlier steps as well.
  if (!array || !VORWflCMMCommonUtils::GetFactory())
  {
    state.SkipWithError("no array or no factory");
    return;
  }
  // The fixed seed repeats the same picks in each run. They are drawn beforehand so that the loop
  // doesn't time the generator. An index may occur more than once, and at most 4096 different
  // elements are visited, even in the largest array.
  std::mt19937 random(12345);
  std::vector<DUNUnicodeString> indices;
  for (int i = 0; i < 4096; ++i) indices.emplace_back(source.indices[random() % source.indices.size()]);
  // The index map is built by the first lookup, outside the timing.
  VORIWflCMMScalarVariable_var first;
  array->GetElementAsVariable(indices[0], first);
  size_t next = 0;
  double number = 0.0;
  for (auto _ : state)
  {
    VORIWflCMMScalarVariable_var element;
    VORIWflCMMValue_var value;
    // 4096 is a power of two, so the mask wraps the position without a division: 4095 is followed
    // by 0. The number grows before each SetValue, so successive calls never write the same value.
    if (array->GetElementAsVariable(indices[next++ & 4095], element) != S_OK || element->GetValue(value) != S_OK ||
        value->SetValue(number += 1.0) != S_OK)
      state.SkipWithError("element failed");
  }
  state.SetItemsProcessed(state.iterations());
}
}  // namespace

// The multiplier of 10 gives 1000, 10000, 100000 and 1000000, exactly the sizes SourceOf tells
// apart.
BENCHMARK(BM_ArrayLoad_Library)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayLoad_Pugixml)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySave_Library)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySave_Pugixml)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayElement_GetAndSetValue)->RangeMultiplier(10)->Range(1000, 1000000);
