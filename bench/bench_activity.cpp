// Activities with N parameters or N held flows (100 to 10,000): per operation
// the time should stay flat. Parameters are added, found by id, by name and
// mode, ignoring case (also right after a removal), and removed and added
// again to keep the size; flows are added and removed again. Below: a
// composite activity read and written beside raw pugixml, the removal of a
// parameter that many data flows use, and activities created and released.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "VORBenchModelLoad.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMHostActivity.h"
#include "test_activity_doubles.h"

namespace
{
template <class I>
DUNVar<I> Create(const char* className)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, IID_DUNBaseUnknown, &raw) < 0 || !raw) return nullptr;
  return DUNVar<I>(DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw)));
}

// Names the host library, so that it is linked and its classes registered.
[[maybe_unused]] const bool g_host = VORWflCMMHostActivity::MetaObject() != nullptr;

VORIWflCMMParameter_var NewParameter(int i)
{
  VORIWflCMMParameter_var p = Create<VORIWflCMMParameter>("VORWflCMMParameter");
  p->SetName(("Name" + std::to_string(i)).c_str());
  p->SetId(("id" + std::to_string(i)).c_str());
  return p;
}

struct Filled
{
  VORIWflCMMFlowItem_var activity = Create<VORIWflCMMFlowItem>("VORWflCMMHostActivity");
  std::vector<VORIWflCMMParameter_var> parameters;
  explicit Filled(int n)
  {
    for (int i = 0; i < n; ++i)
    {
      parameters.push_back(NewParameter(i));
      activity->AddParameter(parameters.back());
    }
  }
};

void BM_ActivityParameterLookups(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  Filled f(n);
  VORIWflCMMParameter::Mode mode{};
  f.parameters[0]->GetMode(mode);
  int i = 0;
  for (auto _ : state)
  {
    const std::string k = std::to_string(i++ % n);
    VORIWflCMMParameter_var p;
    f.activity->FindParameter(DUNUnicodeString(("id" + k).c_str()), p);
    f.activity->FindParameter(DUNUnicodeString(("Name" + k).c_str()), mode, p);
    f.activity->FindParameterByName(("NAME" + k).c_str(), false, p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_ActivityParameterLookups)->Arg(100)->Arg(10000);

void BM_ActivityParameterRemoveAddLookup(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  Filled f(n);
  int i = 0;
  for (auto _ : state)
  {
    VORIWflCMMParameter_var& p = f.parameters[static_cast<size_t>(i++ % n)];
    f.activity->RemoveParameter(p);
    VORIWflCMMParameter_var found;
    f.activity->FindParameterByName("name0", false, found);
    f.activity->AddParameter(p);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ActivityParameterRemoveAddLookup)->Arg(100)->Arg(10000);

void BM_ActivityFlowsAddRemove(benchmark::State& state)
{
  DUNRegistrationScope outer;
  VORTestDataFlowScope dataFlows;
  const int n = static_cast<int>(state.range(0));
  VORIWflCMMFlowItem_var activity = Create<VORIWflCMMFlowItem>("VORWflCMMHostActivity");
  VORIWflCMMFlowItemContainer_var c = activity;
  std::vector<VORIWflCMMSequenceFlow_var> flows;
  std::vector<VORIWflCMMDataFlow_var> data;
  for (int i = 0; i < n; ++i)
  {
    flows.push_back(Create<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow"));
    data.push_back(Create<VORIWflCMMDataFlow>("VORWflCMMDataFlow"));
    c->AddSequenceFlow(flows.back());
    c->AddDataFlow(data.back());
  }
  int i = 0;
  for (auto _ : state)
  {
    const size_t at = static_cast<size_t>(i++ % n);
    c->RemoveSequenceFlow(flows[at]);
    c->AddSequenceFlow(flows[at]);
    c->RemoveDataFlow(data[at]);
    c->AddDataFlow(data[at]);
  }
}
BENCHMARK(BM_ActivityFlowsAddRemove)->Arg(100)->Arg(10000);
}  // namespace

// ---- a composite activity read and written beside raw pugixml ----
//
// The activity holds N parameters and ten child activities (parameters "in"
// and "out"), and N data flows from its parameters to the children. Read:
// parse the text and read it into a new activity of a workflow, against
// pugixml parsing it and visiting every attribute the readers read. Write:
// the activity's Write into a new document and its text, against pugixml
// building the same elements and serialising them. Both sides run in each
// iteration, so the ratio is measured in one run (target: at 10,000 within
// 1.25 times the ratio at 100).
namespace
{
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string CompositeText(int n)
{
  std::string text = R"(<FlowItem xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:wfcmm="x")"
                     R"( xsi:type="wfcmm:activityType" id="A" name="a" description="composite"><ParameterList>)";
  for (int i = 0; i < n; ++i)
    text += R"(<Parameter id="P)" + std::to_string(i) + R"(" name="p)" + std::to_string(i) + R"("/>)";
  text += "</ParameterList><Children>";
  for (int c = 0; c < 10; ++c)
    text += R"(<FlowItem xsi:type="wfcmm:activityType" id="C)" + std::to_string(c) + R"(" name="c)" +
            std::to_string(c) +
            R"("><ParameterList><Parameter id="in" name="in"/><Parameter id="out" name="out"/></ParameterList></FlowItem>)";
  text += "</Children><DataFlows>";
  for (int i = 0; i < n; ++i)
    text += R"(<DataFlow fromFlowItemID="A" fromParameterID="P)" + std::to_string(i) + R"(" toFlowItemID="C)" +
            std::to_string(i % 10) + R"(" toParameterID="in"/>)";
  text += "</DataFlows></FlowItem>";
  return text;
}

struct Loaded
{
  VORIWflCMMWorkflow_var workflow;
  VORIWflCMMFlowItem_var activity;
};

HRESULT ReadComposite(const VORIWflCMMFactory_var& factory, const DUNUnicodeString& text, Loaded& loaded)
{
  DUNIDOMDocument_var document;
  HRESULT hr = VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document);
  if (FAILED(hr)) return hr;
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  DUNBaseUnknown_var made;
  factory->CreateWorkflow(VORIWflCMMWorkflow::DomainPhysical, made);
  loaded.workflow = made;
  factory->CreateActivity(made);
  loaded.activity = made;
  if (!loaded.workflow || !loaded.activity) return E_FAIL;
  loaded.workflow->AddFlowItem(loaded.activity);
  VORIWflCMMParser_var parser = loaded.activity;
  return parser->Read(factory, root);
}

HRESULT WriteComposite(const VORIWflCMMFlowItem_var& activity, DUNUnicodeString& text)
{
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  DUNIDOMElement_var root;
  document->CreateElement("FlowItem", root);
  document->AppendChild(root);
  VORIWflCMMParser_var parser = activity;
  const HRESULT hr = parser->Write(document, root);
  if (FAILED(hr)) return hr;
  return VORWflCMMXMLUtils::CreateXMLText(document, text);
}

// What the readers read: every attribute of every element, and the texts.
size_t Visit(const pugi::xml_node& node)
{
  size_t seen = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
  {
    seen += std::char_traits<char>::length(child.value());
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      seen += std::char_traits<char>::length(a.value());
    seen += Visit(child);
  }
  return seen;
}

// The same elements built one by one, as a writer builds them.
void Build(pugi::xml_node to, const pugi::xml_node& from)
{
  for (pugi::xml_node child = from.first_child(); child; child = child.next_sibling())
  {
    pugi::xml_node made = to.append_child(child.type());
    made.set_name(child.name());
    made.set_value(child.value());
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      made.append_attribute(a.name()).set_value(a.value());
    Build(made, child);
  }
}

void BM_ActivityCompositeRatio(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  const DUNUnicodeString input(CompositeText(n).c_str());
  Loaded source;
  if (ReadComposite(factory, input, source) != S_OK)
  {
    state.SkipWithError("the composite activity does not read");
    return;
  }
  DUNUnicodeString written;
  WriteComposite(source.activity, written);
  const std::string writtenText = written.str();
  pugi::xml_document shape;
  shape.load_buffer(writtenText.data(), writtenText.size());

  double read = 0, write = 0, rawRead = 0, rawWrite = 0;
  for (auto _ : state)
  {
    Clock::time_point start = Clock::now();
    {
      Loaded loaded;
      if (ReadComposite(factory, input, loaded) != S_OK) state.SkipWithError("read failed");
    }
    read += Since(start);

    start = Clock::now();
    DUNUnicodeString text;
    WriteComposite(source.activity, text);
    benchmark::DoNotOptimize(text);
    write += Since(start);

    start = Clock::now();
    {
      const std::string raw = input.str();
      pugi::xml_document parsed;
      parsed.load_buffer(raw.data(), raw.size());
      benchmark::DoNotOptimize(Visit(parsed));
    }
    rawRead += Since(start);

    start = Clock::now();
    {
      pugi::xml_document built;
      Build(built, shape);
      std::ostringstream out;
      built.save(out, "    ", pugi::format_default, pugi::encoding_utf8);
      benchmark::DoNotOptimize(out.str());
    }
    rawWrite += Since(start);
  }
  state.counters["read_ratio"] = read / rawRead;
  state.counters["write_ratio"] = write / rawWrite;
  state.counters["ratio"] = (read + write) / (rawRead + rawWrite);
  const double per = 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(n);
  state.counters["read_ns_per_n"] = read * per;
  state.counters["write_ns_per_n"] = write * per;
}
BENCHMARK(BM_ActivityCompositeRatio)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- removing a parameter that all D data flows use ----
//
// The activity's parameter P feeds D data flows to its ten children; the
// time of RemoveParameter per removed data flow should stay flat from
// D = 100 to 10,000 (one pass over the flows).
void BM_ActivityRemoveParameterCascade(benchmark::State& state)
{
  const int d = static_cast<int>(state.range(0));
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  std::string text = R"(<FlowItem xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:wfcmm="x")"
                     R"( xsi:type="wfcmm:activityType" id="A"><ParameterList><Parameter id="P" name="p"/>)"
                     R"(</ParameterList><Children>)";
  for (int c = 0; c < 10; ++c)
    text += R"(<FlowItem xsi:type="wfcmm:activityType" id="C)" + std::to_string(c) +
            R"("><ParameterList><Parameter id="in" name="in"/></ParameterList></FlowItem>)";
  text += "</Children><DataFlows>";
  for (int i = 0; i < d; ++i)
    text += R"(<DataFlow fromFlowItemID="A" fromParameterID="P" toFlowItemID="C)" + std::to_string(i % 10) +
            R"(" toParameterID="in"/>)";
  text += "</DataFlows></FlowItem>";
  const DUNUnicodeString input(text.c_str());

  for (auto _ : state)
  {
    Loaded loaded;
    if (ReadComposite(factory, input, loaded) != S_OK)
    {
      state.SkipWithError("the composite activity does not read");
      break;
    }
    VORIWflCMMParameter_var p;
    loaded.activity->FindParameter(DUNUnicodeString("P"), p);
    const Clock::time_point start = Clock::now();
    const HRESULT hr = loaded.activity->RemoveParameter(p);
    state.SetIterationTime(Since(start));
    int left = -1;
    VORIWflCMMFlowItemContainer_var(loaded.activity)->GetDataFlowCount(left);
    if (hr != S_OK || left != 0)
    {
      state.SkipWithError("the data flows did not go with the parameter");
      break;
    }
  }
  state.counters["per_flow"] = benchmark::Counter(static_cast<double>(d), benchmark::Counter::kIsIterationInvariantRate |
                                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActivityRemoveParameterCascade)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- creating and releasing activities ----
//
// N activities made by the host factory and released together: flat per
// activity from 1,000 to 100,000.
void BM_ActivityCreateRelease(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  std::vector<DUNBaseUnknown_var> made(static_cast<size_t>(n));
  for (auto _ : state)
  {
    for (DUNBaseUnknown_var& activity : made) factory->CreateActivity(activity);
    for (DUNBaseUnknown_var& activity : made) activity = nullptr;
  }
  state.counters["per_activity"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// A second at least: the first rounds at 100,000 pay the page faults of fresh memory.
BENCHMARK(BM_ActivityCreateRelease)->Arg(1000)->Arg(10000)->Arg(100000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
}  // namespace
