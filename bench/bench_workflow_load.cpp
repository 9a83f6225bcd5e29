// Whole models against raw pugixml, flat and nested, at 1,000, 10,000 and
// 100,000 flow items, on files the generator makes at start-up.
//
// Load: parse, CreateWorkflow, Read, against pugixml parsing and walking
// every element, attribute and text. Save: Write and CreateXMLFile, against
// pugixml building the same tree and saving it with the same indentation.
// Each ratio runs both sides in one iteration so the machine's noise
// cancels (targets: at most 2). The per-item benchmarks report ns_per_item
// for the flatness targets (100,000 at most 1.3 times 1,000).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "DUNCallback.h"
#include "VORBenchModelGenerator.h"
#include "VORBenchModelLoad.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMExtensionConfigChangeEvent.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMGatewayChangeEvent.h"
#include "VORWflCMMParameterChangeEvent.h"
#include "VORWflCMMPropertyChangeEvent.h"
#include "VORWflCMMPropertySetChangeEvent.h"
#include "VORWflCMMScalarVariableChangeEvent.h"
#include "VORWflCMMStepChangeEvent.h"
#include "VORWflCMMTraverseBase.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "VORWflCMMWorkflowChangeEvent.h"

namespace
{
using Clock = std::chrono::steady_clock;

// range(1): 0 flat, 1 nested (process steps 4 deep).
const std::string& Model(long items, bool nested)
{
  // Each model is generated once per size and shape and kept until the program ends. Inserting
  // into a std::map leaves its other entries in place, so the references handed out stay valid as
  // more models are added.
  static std::map<std::pair<long, bool>, std::string> models;
  // Indexing inserts an empty string for a new key, which is how a model not yet generated is
  // recognised.
  auto& text = models[{items, nested}];
  if (text.empty())
  {
    VORBenchModelOptions options;
    options.items = items;
    options.nesting = nested ? 4 : 0;
    text = VORBenchGenerateModel(options);
  }
  return text;
}

const char* Shape(bool nested) { return nested ? "nested" : "flat"; }

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Goes depth first and adds up the lengths, so that every name and value is really read. The node
// passed in is not counted, only what lies below it. An element "a" with attribute x = "1" and
// text "hi" gives 1 + 2 + 2 = 5.
size_t PugiWalk(const pugi::xml_node& node)
{
  size_t sum = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
  {
    sum += std::char_traits<char>::length(child.name()) + std::char_traits<char>::length(child.value());
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      sum += std::char_traits<char>::length(a.name()) + std::char_traits<char>::length(a.value());
    sum += PugiWalk(child);
  }
  return sum;
}

void PugiLoad(const std::string& text)
{
  pugi::xml_document document;
  // load_buffer parses a copy of its own, which leaves the shared model text intact for the next
  // iteration.
  document.load_buffer(text.data(), text.size());
  benchmark::DoNotOptimize(PugiWalk(document));
}

// Stops the program on a failure, so a partial load is never timed and callers need not check the
// result.
VORIWflCMMWorkflow_var Load(const std::string& text)
{
  VORIWflCMMWorkflow_var workflow;
  if (VORBenchLoadModel(text, workflow) != S_OK) std::abort();
  return workflow;
}

// Appends copies of the children of `from`, in order and with all their descendants, below `to`.
// The node `from` itself is not copied, so passing two documents reproduces the whole tree.
void Copy(pugi::xml_node to, const pugi::xml_node& from)
{
  for (pugi::xml_node child = from.first_child(); child; child = child.next_sibling())
  {
    pugi::xml_node made = to.append_child(child.type());
    // The same calls serve every node type: pugixml ignores a name set on a text node and a value
    // set on an element.
    made.set_name(child.name());
    made.set_value(child.value());
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      made.append_attribute(a.name()).set_value(a.value());
    Copy(made, child);
  }
}

std::string TempFile(const char* what)
{
  // The process id keeps runs going on at the same time from writing to the same file.
  return (std::filesystem::temp_directory_path() /
          ("vor_bench_" + std::string(what) + "_" + std::to_string(getpid()) + ".xml"))
      .string();
}

// Takes the total seconds of all iterations: 0.5 s over 10 iterations of 1,000 items gives 50,000
// ns per item.
void Counters(benchmark::State& state, long items, double seconds, long iterations)
{
  state.counters["items"] = static_cast<double>(items);
  state.counters["ns_per_item"] = seconds * 1e9 / static_cast<double>(iterations) / static_cast<double>(items);
}

void BM_WorkflowLoadRatio(benchmark::State& state)
{
  const long items = state.range(0);
  const std::string& text = Model(items, state.range(1) != 0);
  double library = 0, pugi = 0;
  for (auto _ : state)
  {
    Clock::time_point t = Clock::now();
    VORIWflCMMWorkflow_var workflow = Load(text);
    library += Seconds(t);
    t = Clock::now();
    PugiLoad(text);
    pugi += Seconds(t);
    // Pausing affects only the framework's own clock. Both totals behind the ratio are already
    // taken, so releasing the workflow counts in neither.
    state.PauseTiming();
    workflow = nullptr;
    state.ResumeTiming();
  }
  state.SetLabel(Shape(state.range(1) != 0));
  state.counters["ratio"] = library / pugi;
  Counters(state, items, library, static_cast<long>(state.iterations()));
}

void BM_WorkflowSaveRatio(benchmark::State& state)
{
  const long items = state.range(0);
  const std::string& text = Model(items, state.range(1) != 0);
  // Loaded once outside the loop; every iteration saves this same workflow again.
  VORIWflCMMWorkflow_var workflow = Load(text);
  pugi::xml_document source;
  source.load_buffer(text.data(), text.size());
  const std::string ours = TempFile("ours"), theirs = TempFile("pugi");
  double library = 0, pugi = 0;
  for (auto _ : state)
  {
    Clock::time_point t = Clock::now();
    HRESULT hr = S_OK;
    DUNIDOMDocument_var document = VORBenchSaveDocument(workflow, hr);
    // The result of the save is tested first, so no file is written from a document that failed to
    // build.
    if (hr != S_OK || VORWflCMMXMLUtils::CreateXMLFile(document, ours.c_str()) != S_OK) std::abort();
    library += Seconds(t);
    t = Clock::now();
    // A new document each time, so the copy starts from an empty tree. It is destroyed at the end
    // of the iteration, after the clock has been read.
    pugi::xml_document built;
    Copy(built, source);
    built.save_file(theirs.c_str(), "    ", pugi::format_default, pugi::encoding_utf8);
    pugi += Seconds(t);
  }
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
  state.SetLabel(Shape(state.range(1) != 0));
  state.counters["ratio"] = library / pugi;
  Counters(state, items, library, static_cast<long>(state.iterations()));
}

void BM_WorkflowWalk(benchmark::State& state)
{
  const long items = state.range(0);
  VORIWflCMMWorkflow_var workflow = Load(Model(items, state.range(1) != 0));
  // The clock spans the whole loop, so making and destroying the walker and its list count towards
  // the time per item.
  const Clock::time_point t = Clock::now();
  for (auto _ : state)
  {
    VORWflCMMTraverseBase walker;
    DUNListValVORIWflCMMFlowItem visited;
    walker.TraverseWorkFlow(workflow, &visited);
    // The walk must list exactly as many items as the model was generated with, nested ones
    // included; otherwise the time per item would be wrong.
    if (visited.Size() != items) std::abort();
  }
  state.SetLabel(Shape(state.range(1) != 0));
  Counters(state, items, Seconds(t), static_cast<long>(state.iterations()));
}

class LoadListener : public DUNBaseUnknown
{
public:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    ++events;
    benchmark::DoNotOptimize(event);
  }
  // Runs on over all iterations and is not reset; the benchmark divides it by the iteration count.
  long events = 0;
};

// Loading with one subscriber on the workflow hearing every event of the
// model, against loading without, in one iteration (target: at most 1.3).
void BM_WorkflowLoadSubscribedRatio(benchmark::State& state)
{
  const long items = state.range(0);
  const std::string& text = Model(items, state.range(1) != 0);
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  DUNVar<LoadListener> listener = DUNVar<LoadListener>::Adopt(new LoadListener);
  static const char* const kEvents[] = {
      VORWflCMMWorkflowChangeEvent::ClassName(),      VORWflCMMFlowItemContainerChangeEvent::ClassName(),
      VORWflCMMStepChangeEvent::ClassName(),          VORWflCMMGatewayChangeEvent::ClassName(),
      VORWflCMMActivityChangeEvent::ClassName(),      VORWflCMMExtensionConfigChangeEvent::ClassName(),
      VORWflCMMPropertySetChangeEvent::ClassName(),   VORWflCMMPropertyChangeEvent::ClassName(),
      VORWflCMMParameterChangeEvent::ClassName(),     VORWflCMMVariableChangeEvent::ClassName(),
      VORWflCMMScalarVariableChangeEvent::ClassName(), VORWflCMMValueChangeEvent::ClassName()};
  double subscribed = 0, plain = 0;
  for (auto _ : state)
  {
    // The block below ends before the clock is read, so destroying the document and the workflow
    // is part of the subscribed time. The plain side matches this, since the discarded result of
    // Load is destroyed before its clock is read.
    Clock::time_point t = Clock::now();
    {
      DUNIDOMDocument_var document;
      VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text.data(), text.size()), document);
      DUNIDOMElement_var element = VORBenchWorkflowElement(document);
      VORIWflCMMWorkflow_var workflow;
      // Creating and reading are separate steps here so that the callbacks can be added in
      // between; added after Read, they would miss the events it sends.
      if (VORBenchCreateWorkflow(factory, element, workflow) != S_OK) std::abort();
      for (const char* name : kEvents) AddCallback(workflow.get(), listener.get(), name, &LoadListener::OnEvent, nullptr);
      if (VORIWflCMMParser_var(workflow)->Read(factory, element) != S_OK) std::abort();
    }
    subscribed += Seconds(t);
    t = Clock::now();
    Load(text);
    plain += Seconds(t);
  }
  state.SetLabel(Shape(state.range(1) != 0));
  state.counters["ratio"] = subscribed / plain;
  // An average per load and item: 24,000 events over 3 iterations of 1,000 items give 8.
  state.counters["events_per_item"] =
      static_cast<double>(listener->events) / static_cast<double>(state.iterations()) / static_cast<double>(items);
  Counters(state, items, subscribed, static_cast<long>(state.iterations()));
}

// Registers six runs, the three flat sizes first and then the nested ones. The order inside Args
// matters: the benchmarks read the item count from range(0) and the shape from range(1).
void Sizes(benchmark::internal::Benchmark* b)
{
  for (long nested : {0, 1})
    for (long items : {1000, 10000, 100000}) b->Args({items, nested});
  b->Unit(benchmark::kMillisecond);
}
}  // namespace

BENCHMARK(BM_WorkflowLoadRatio)->Apply(Sizes);
BENCHMARK(BM_WorkflowSaveRatio)->Apply(Sizes);
BENCHMARK(BM_WorkflowWalk)->Apply(Sizes);
BENCHMARK(BM_WorkflowLoadSubscribedRatio)->Apply(Sizes);
