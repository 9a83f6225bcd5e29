// N scalar Real parameters, each with a range limit and a value with units,
// written through their parsers into new "Parameter" elements and read back
// into new parameters; against raw pugixml building and reading the same
// elements, attributes and texts. Neither side parses or serialises. Also
// AddProperty of N properties one by one. Reported per parameter (items).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMEditScalarVariable.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMEditVariable.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMPropertySet.h"
#include "VORWflCMMFactoryBase.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// Times a write and read of parameters through the library's parsers and the equivalent work in
// raw pugixml, and separately the adding of properties to a set. TheData builds the parameters and
// matching plain strings once per size, before any timed loop; ParserWriteRead and RawWriteRead
// then work from that shared, constant data and build a new document on each call. The ratio
// benchmark runs both in one iteration. BenchFactory, handed to each Read, refuses the four
// creations it overrides and leaves the rest to its base.
class BenchFactory final : public VORWflCMMFactoryBase
{
public:
  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
};

// Asks for the component by I's own class id, which is what makes the static_cast from void*
// valid. Gives null when the call fails or yields no pointer, so callers test the result.
template <class I>
DUNVar<I> Create(const char* className)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, I::ClassId(), &raw) < 0 || !raw) return nullptr;
  return DUNVar<I>::Adopt(static_cast<I*>(raw));
}

// The raw side's copy of what the library parameter at the same index was given.
struct Fields
{
  std::string id, name, value;
};

// Holds both sides' input. A component that cannot be created clears ok and ends the loop before
// either vector grows, so fields and parameters keep equal lengths and matching indexes.
struct Data
{
  std::vector<Fields> fields;
  std::vector<VORIWflCMMParser_var> parameters;
  DUNVar<BenchFactory> factory = DUNVar<BenchFactory>::Adopt(new BenchFactory);
  bool ok = true;

  explicit Data(int n)
  {
    char buf[64];
    for (int i = 0; i < n && ok; ++i)
    {
      Fields f;
      f.id = "P" + std::to_string(i);
      f.name = "p" + std::to_string(i);
      // The values cycle every 100 parameters: i = 7 gives "7.25", i = 99 gives "99.25" and i =
      // 100 gives "0.25" again. Quarters are exact in binary, so 17 digits still print short text.
      std::snprintf(buf, sizeof buf, "%.17g", i % 100 + 0.25);
      f.value = buf;
      VORIWflCMMEditParameter_var parameter = Create<VORIWflCMMEditParameter>("VORWflCMMParameter");
      VORIWflCMMVariable_var variable = Create<VORIWflCMMEditVariable>("VORWflCMMScalarVariable");
      VORIWflCMMScalarVariable_var scalar = variable;
      VORIWflCMMLimit_var limit = Create<VORIWflCMMLimit>("VORWflCMMLimit");
      VORIWflCMMEditValue_var value = Create<VORIWflCMMEditValue>("VORWflCMMValue");
      // variable is not tested by itself; scalar is obtained from it and stands for both.
      if (!parameter || !scalar || !limit || !value)
      {
        ok = false;
        break;
      }
      parameter->SetId(f.id.c_str());
      parameter->SetName(f.name.c_str());
      parameter->SetVariable(variable);
      scalar->SetDataType(VORIWflCMMValue::DataTypeReal);
      limit->SetLimitType(VORIWflCMMLimit::LimitRange);
      // RawWriteRead writes this same text, as well as the same units; change them together or the
      // two sides no longer carry equal content.
      limit->SetLimitString("LB 0 Y UB 1000 Y");
      scalar->SetLimit(limit);
      VORIWflCMMValue_var asValue(value);
      scalar->SetValue(asValue);
      value->SetUnits("mm");
      value->SetValue(DUNUnicodeString(f.value));
      // Kept through the parser interface, the one ParserWriteRead calls Write on.
      parameters.emplace_back(parameter);
      fields.push_back(std::move(f));
    }
  }
};

// Serves exactly three sizes: any n other than 1,000 or 10,000 gets the 100,000 set. A new size in
// the registrations needs its own branch here, or the item counts will not match the work done.
const Data& TheData(int n)
{
  // Each size on first use, so that one size can be profiled alone.
  if (n == 1000)
  {
    static const Data d(1000);
    return d;
  }
  if (n == 10000)
  {
    static const Data d(10000);
    return d;
  }
  static const Data d(100000);
  return d;
}

// Write every parameter into a new element, read every element into a new
// parameter; false on a failure.
bool ParserWriteRead(const Data& d)
{
  DUNIDOMDocument_var document;
  if (VORWflCMMXMLUtils::CreateDOMDocument(document) != S_OK) return false;
  DUNIDOMElement_var root;
  if (document->CreateElement("ParameterList", root) != S_OK || document->AppendChild(root) < 0) return false;
  std::vector<DUNIDOMElement_var> elements;
  // Reserved up front so that regrowing the vector does not enter the measured time.
  elements.reserve(d.parameters.size());
  const DUNUnicodeString tag("Parameter");
  for (const VORIWflCMMParser_var& parameter : d.parameters)
  {
    DUNIDOMElement_var element;
    if (document->CreateElement(tag, element) != S_OK) return false;
    // The element is filled first and joins the tree only after Write has succeeded.
    if (parameter->Write(document, element) != S_OK || root->AppendChild(element) < 0) return false;
    // The handles are kept so that the read loop goes straight to each element without searching
    // the document.
    elements.push_back(std::move(element));
  }
  for (const DUNIDOMElement_var& element : elements)
  {
    // A new parameter for each element, released at the end of the turn, so its creation and
    // destruction count as part of reading.
    VORIWflCMMParser_var read = Create<VORIWflCMMParser>("VORWflCMMParameter");
    if (!read || read->Read(d.factory.get(), element) != S_OK) return false;
  }
  return true;
}

// The same element, attribute and text work in pugixml.
size_t RawWriteRead(const Data& d)
{
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("ParameterList");
  for (const Fields& f : d.fields)
  {
    pugi::xml_node element = root.append_child("Parameter");
    element.append_attribute("id").set_value(f.id.c_str());
    element.append_attribute("name").set_value(f.name.c_str());
    element.append_attribute("type").set_value("Real");
    pugi::xml_node limit = element.append_child("Limit");
    limit.append_attribute("type").set_value("range");
    limit.append_child(pugi::node_pcdata).set_value("LB 0 Y UB 1000 Y");
    pugi::xml_node value = element.append_child("Value");
    value.append_attribute("units").set_value("mm");
    value.append_child(pugi::node_pcdata).set_value(f.value.c_str());
  }
  size_t bytes = 0;
  // Declared outside the loop so that their buffers are reused from one element to the next.
  std::string id, name, type, limitType, limitText, units, text;
  for (pugi::xml_node element : root.children("Parameter"))
  {
    // pugixml answers an empty string for a missing attribute or child, so a name that differs
    // from those written above would show only as a smaller total, not as a failure.
    id = element.attribute("id").value();
    name = element.attribute("name").value();
    type = element.attribute("type").value();
    const pugi::xml_node limit = element.child("Limit");
    limitType = limit.attribute("type").value();
    limitText = limit.text().get();
    const pugi::xml_node value = element.child("Value");
    units = value.attribute("units").value();
    text = value.text().get();
    // The total makes every string read count towards the result, which the callers pass to
    // DoNotOptimize. The first parameter adds 2 + 2 + 4 + 5 + 16 + 2 + 4 = 35.
    bytes += id.size() + name.size() + type.size() + limitType.size() + limitText.size() + units.size() + text.size();
  }
  return bytes;
}

void BM_ParametersWriteRead(benchmark::State& state)
{
  const Data& d = TheData(static_cast<int>(state.range(0)));
  if (!d.ok)
  {
    state.SkipWithError("no parameters");
    return;
  }
  for (auto _ : state)
    if (!ParserWriteRead(d)) state.SkipWithError("write or read failed");
  // Items are parameters, so 10 iterations at 1,000 count 10,000 and the throughput compares
  // across sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParametersRawPugixml(benchmark::State& state)
{
  const Data& d = TheData(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RawWriteRead(d));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both sides in every iteration; "ratio" is parser time over raw time.
void BM_ParametersRatio(benchmark::State& state)
{
  const Data& d = TheData(static_cast<int>(state.range(0)));
  double parser = 0, raw = 0;
  for (auto _ : state)
  {
    const auto t0 = std::chrono::steady_clock::now();
    if (!ParserWriteRead(d)) state.SkipWithError("write or read failed");
    // Ends the parser's span and starts the raw one. Each function frees its document before
    // returning, so teardown is included on both sides.
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RawWriteRead(d));
    const auto t2 = std::chrono::steady_clock::now();
    parser += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t2 - t1).count();
  }
  // Total over total, not a mean of ratios: iterations of 3 to 1 and 5 to 3 give 8 / 4 = 2.
  // Reports 0 when no raw time was measured.
  state.counters["ratio"] = raw > 0 ? parser / raw : 0;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AddProperty(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  std::vector<VORIWflCMMProperty_var> properties;
  // Created once and added again to a new set in every iteration, so creating them is never timed.
  for (int i = 0; i < n; ++i) properties.push_back(VORIWflCMMProperty_var(Create<VORIWflCMMProperty>("VORWflCMMProperty")));
  for (auto _ : state)
  {
    state.PauseTiming();
    VORIWflCMMPropertySet_var set = Create<VORIWflCMMPropertySet>("VORWflCMMPropertySet");
    state.ResumeTiming();
    for (VORIWflCMMProperty_var& property : properties) set->AddProperty(property);
    // The set is dropped by hand while paused; left to the end of the scope, its destruction would
    // fall after ResumeTiming and be counted.
    state.PauseTiming();
    set = nullptr;  // detaches nothing: the properties keep a dead parent link
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
}  // namespace

// The first three benchmarks take their input from TheData and are bound to its sizes;
// BM_AddProperty makes its own properties and accepts other counts.
BENCHMARK(BM_ParametersWriteRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParametersRawPugixml)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParametersRatio)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddProperty)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
