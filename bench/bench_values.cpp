// Writing 100,000 values into "Value" elements of a new document and reading
// them back into other values, through their VORIWflCMMParser, against raw
// pugixml building and reading the same elements (same attributes, same
// texts). Reported as time per value; the ratio benchmark times both in
// every iteration so that the machine's noise cancels.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMFactoryBase.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
constexpr int kValues = 100000;

// Reading needs a factory; a value never asks it for anything.
class BenchFactory final : public VORWflCMMFactoryBase
{
public:
  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
};

VORIWflCMMValue_var NewValue()
{
  void* raw = nullptr;
  if (DUNInstantiateComponent("VORWflCMMValue", IID_VORIWflCMMValue, &raw) < 0 || !raw) return nullptr;
  return VORIWflCMMValue_var::Adopt(static_cast<VORIWflCMMValue*>(raw));
}

// What every element holds: an index, units on every tenth, a real.
struct Fields
{
  std::string index;
  std::string units;
  std::string text;
};

struct Data
{
  std::vector<Fields> fields;
  std::vector<VORIWflCMMParser_var> written;  // values holding the fields
  std::vector<VORIWflCMMParser_var> read;     // values the elements are read into
  std::vector<VORIWflCMMValue_var> readValues;  // the same, as values
  DUNVar<BenchFactory> factory = DUNVar<BenchFactory>::Adopt(new BenchFactory);
  bool ok = true;

  Data()
  {
    fields.reserve(kValues);
    written.reserve(kValues);
    read.reserve(kValues);
    readValues.reserve(kValues);
    char buf[64];
    for (int i = 0; i < kValues; ++i)
    {
      Fields f;
      std::snprintf(buf, sizeof buf, "[%d]", i);
      f.index = buf;
      if (i % 10 == 0) f.units = "mm";
      const double x = i * 0.25 + 0.1;
      std::snprintf(buf, sizeof buf, "%.17g", x);
      f.text = buf;

      VORIWflCMMValue_var value = NewValue();
      VORIWflCMMValue_var target = NewValue();
      if (!value || !target)
      {
        ok = false;
        return;
      }
      value->SetIndex(f.index.c_str());
      if (!f.units.empty()) value->SetUnits(f.units.c_str());
      value->SetValue(x);
      written.emplace_back(value);
      read.emplace_back(target);
      readValues.push_back(target);
      fields.push_back(std::move(f));
    }
  }
};

const Data& TheData()
{
  static const Data data;
  return data;
}

// --- through the values' parsers ------------------------------------------------------

// Writes every value into a new element, then reads every element into the
// other values; answers the bytes of text read back (0 on a failure).
size_t ParserWriteRead(const Data& d)
{
  DUNIDOMDocument_var document;
  if (VORWflCMMXMLUtils::CreateDOMDocument(document) != S_OK) return 0;
  DUNIDOMElement_var root;
  if (document->CreateElement("Values", root) != S_OK || document->AppendChild(root) < 0) return 0;
  std::vector<DUNIDOMElement_var> elements;
  elements.reserve(kValues);
  const DUNUnicodeString tag("Value");
  for (const VORIWflCMMParser_var& value : d.written)
  {
    DUNIDOMElement_var element;
    if (document->CreateElement(tag, element) != S_OK || root->AppendChild(element) < 0) return 0;
    if (value->Write(document, element) != S_OK) return 0;
    elements.push_back(std::move(element));
  }
  size_t bytes = 0;
  for (size_t i = 0; i < elements.size(); ++i)
  {
    if (d.read[i]->Read(d.factory.get(), elements[i]) != S_OK) return 0;
    DUNUnicodeString text;
    d.readValues[i]->GetValue(text);
    bytes += static_cast<size_t>(text.GetLengthInByte());
  }
  return bytes;
}

// --- raw pugixml ----------------------------------------------------------------------------

size_t RawWriteRead(const Data& d)
{
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("Values");
  std::vector<pugi::xml_node> elements;
  elements.reserve(kValues);
  for (const Fields& f : d.fields)
  {
    pugi::xml_node element = root.append_child("Value");
    element.append_attribute("index").set_value(f.index.c_str());
    if (!f.units.empty()) element.append_attribute("units").set_value(f.units.c_str());
    element.append_child(pugi::node_pcdata).set_value(f.text.c_str());
    elements.push_back(element);
  }
  size_t bytes = 0;
  std::string index, units, error, text;
  for (const pugi::xml_node& element : elements)
  {
    index.assign(element.attribute("index").value());
    units.assign(element.attribute("units").value());
    error.assign(element.attribute("error").value());
    text.assign(element.child_value());
    bytes += text.size();
  }
  return bytes;
}

// Runs `f` once per iteration; reports values per second and time per value.
template <class F>
void Run(benchmark::State& state, F&& f)
{
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(f());
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const double values = static_cast<double>(state.iterations()) * kValues;
  state.SetItemsProcessed(static_cast<int64_t>(values));
  state.counters["ns_per_value"] = values > 0 ? seconds / values * 1e9 : 0.0;
}

bool Check(benchmark::State& state, const Data& d)
{
  if (!d.ok || ParserWriteRead(d) == 0 || ParserWriteRead(d) != RawWriteRead(d))
  {
    state.SkipWithError("the values did not round-trip as the raw elements do");
    return false;
  }
  return true;
}

void BM_ValuesParserWriteRead(benchmark::State& state)
{
  const Data& d = TheData();
  if (!Check(state, d)) return;
  Run(state, [&] { return ParserWriteRead(d); });
}
BENCHMARK(BM_ValuesParserWriteRead)->Unit(benchmark::kMillisecond);

void BM_ValuesRawWriteRead(benchmark::State& state)
{
  const Data& d = TheData();
  Run(state, [&] { return RawWriteRead(d); });
}
BENCHMARK(BM_ValuesRawWriteRead)->Unit(benchmark::kMillisecond);

// ours / raw per value, both in every iteration, taking turns at going first.
void BM_ValuesRatio(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const Data& d = TheData();
  if (!Check(state, d)) return;
  auto timed = [](auto&& f) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double raw = 0, ours = 0;
  bool rawFirst = true;
  for (auto _ : state)
  {
    if (rawFirst) raw += timed([&] { return RawWriteRead(d); });
    ours += timed([&] { return ParserWriteRead(d); });
    if (!rawFirst) raw += timed([&] { return RawWriteRead(d); });
    rawFirst = !rawFirst;
  }
  const double n = static_cast<double>(state.iterations()) * kValues;
  state.counters["raw_ns_per_value"] = raw / n * 1e9;
  state.counters["ours_ns_per_value"] = ours / n * 1e9;
  state.counters["ratio"] = ours / raw;
}
BENCHMARK(BM_ValuesRatio)->Unit(benchmark::kMillisecond);
}  // namespace
