// Per-item cost of the library's own containers at 1,000, 10,000 and
// 100,000 flow items, in one run, for the flatness targets (ns_per_item at
// 100,000 at most 1.3 times that at 1,000): 100,000 FindFlowItem calls on a
// loaded workflow, the outgoing and incoming items of every loaded item,
// AddChild and AddSequenceFlow (the container's and the flow item's) into
// one physical workflow or one process step, all with the real classes, and
// loading with a subscriber to every workflow event against loading without.
// Timing is manual so that the set-up of each iteration is left out.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DUNCallback.h"
#include "VORBenchModelGenerator.h"
#include "VORBenchModelLoad.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMEvent.h"

namespace
{
using Clock = std::chrono::steady_clock;

const std::string& Model(long items, bool nested)
{
  static std::map<std::pair<long, bool>, std::string> models;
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

VORIWflCMMWorkflow_var Load(const std::string& text)
{
  VORIWflCMMWorkflow_var workflow;
  if (VORBenchLoadModel(text, workflow) != S_OK) std::abort();
  return workflow;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// ns_per_item from the accumulated time of `operations` per iteration.
void PerItem(benchmark::State& state, double seconds, long operations)
{
  state.counters["items"] = static_cast<double>(state.range(0));
  state.counters["ns_per_item"] =
      seconds * 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(operations);
}

const char* Shape(bool nested) { return nested ? "nested" : "flat"; }

class Listener : public DUNBaseUnknown
{
public:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    ++events;
    benchmark::DoNotOptimize(event);
  }
  long events = 0;
};

// The ids of the registered items in one block, so that reading the next
// query text costs the same whatever the model's size: strings of their own
// would lie scattered over the heap the load left behind, and at 100,000
// the benchmark would time its own cache misses.
struct Ids
{
  std::string text;
  std::vector<std::pair<size_t, size_t>> at;  // offset, bytes

  explicit Ids(VORIWflCMMWorkflow* workflow)
  {
    DUNListValVORIWflCMMFlowItem items;
    workflow->GetFlowItems(items);
    for (int i = 1; i <= items.Size(); ++i)  // positions are 1-based
    {
      DUNUnicodeString id;
      VORIWflCMMObject_var object(items[i]);
      if (!object) std::abort();
      object->GetId(id);
      at.emplace_back(text.size(), id.str().size());
      text += id.str();
    }
  }
  size_t Size() const { return at.size(); }
  // Copies id i into `query`, into the buffer it holds already.
  void Into(size_t i, DUNUnicodeString& query) const { query.Assign(text.data() + at[i].first, at[i].second); }
};

// 100,000 look-ups, cycling through the ids, whatever the model's size.
void BM_ScalingFindFlowItem(benchmark::State& state)
{
  const bool nested = state.range(1) != 0;
  VORIWflCMMWorkflow_var workflow = Load(Model(state.range(0), nested));
  const Ids ids(workflow);
  if (ids.Size() == 0) std::abort();
  const long calls = 100000;
  double seconds = 0;
  DUNUnicodeString query;
  for (auto _ : state)
  {
    const Clock::time_point t = Clock::now();
    for (long i = 0; i < calls; ++i)
    {
      ids.Into(static_cast<size_t>(i) % ids.Size(), query);
      VORIWflCMMFlowItem_var found;
      workflow->FindFlowItem(query, found);
      benchmark::DoNotOptimize(found.get());
    }
    const double s = Seconds(t);
    seconds += s;
    state.SetIterationTime(s);
  }
  state.SetLabel(Shape(nested));
  PerItem(state, seconds, calls);
}

// The next and previous items of every loaded item.
void BM_ScalingNeighbours(benchmark::State& state)
{
  const bool nested = state.range(1) != 0;
  VORIWflCMMWorkflow_var workflow = Load(Model(state.range(0), nested));
  DUNListValVORIWflCMMFlowItem items;
  workflow->GetFlowItems(items);
  double seconds = 0;
  long edges = 0;
  for (auto _ : state)
  {
    const Clock::time_point t = Clock::now();
    for (int i = 1; i <= items.Size(); ++i)
    {
      DUNListValVORIWflCMMFlowItem next, previous;
      items[i]->GetOutgoingSequenceFlows(next);
      items[i]->GetIncomingSequenceFlows(previous);
      edges += next.Size() + previous.Size();
    }
    const double s = Seconds(t);
    seconds += s;
    state.SetIterationTime(s);
  }
  if (edges == 0) std::abort();
  state.SetLabel(Shape(nested));
  PerItem(state, seconds, items.Size());
}

// One container (the physical workflow, or a process step it holds) and N
// function steps and gateways, registered in the workflow but not yet
// children, with the N - 1 flows that chain them made but not yet added.
struct Container
{
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  VORIWflCMMWorkflow_var workflow;
  VORIWflCMMFlowItemContainer_var container;
  std::vector<VORIWflCMMFlowItem_var> items;
  std::vector<VORIWflCMMSequenceFlow_var> flows;

  template <class I>
  DUNVar<I> Made(HRESULT hr, const DUNBaseUnknown_var& object)
  {
    DUNVar<I> made(object);
    if (FAILED(hr) || !made) std::abort();
    return made;
  }

  Container(long n, bool inStep)
  {
    DUNBaseUnknown_var object;
    workflow = Made<VORIWflCMMWorkflow>(factory->CreateWorkflow(VORIWflCMMWorkflow::DomainPhysical, object), object);
    workflow->Initialize("Workflow0");
    container = workflow;
    if (!container) std::abort();
    if (inStep)
    {
      VORIWflCMMFlowItem_var step = Made<VORIWflCMMFlowItem>(factory->CreateProcessStep(object), object);
      VORIWflCMMObject_var(step)->Initialize("Outer");
      workflow->AddFlowItem(step);
      if (container->AddChild(step) < 0) std::abort();
      container = step;
      if (!container) std::abort();
    }
    for (long i = 0; i < n; ++i)
    {
      const HRESULT hr = i % 2 ? factory->CreateGateway(object) : factory->CreateFunctionStep(object);
      items.push_back(Made<VORIWflCMMFlowItem>(hr, object));
      VORIWflCMMObject_var(items.back())->Initialize(("Item" + std::to_string(i)).c_str());
      workflow->AddFlowItem(items.back());
    }
  }
  void MakeFlows()
  {
    for (size_t i = 1; i < items.size(); ++i)
    {
      DUNBaseUnknown_var object;
      flows.push_back(Made<VORIWflCMMSequenceFlow>(factory->CreateSequenceFlow(object), object));
      flows.back()->SetFromFlowItem(items[i - 1]);
      flows.back()->SetToFlowItem(items[i]);
    }
  }
  void AddChildren()
  {
    for (VORIWflCMMFlowItem_var& item : items)
      if (container->AddChild(item) != S_OK) std::abort();
  }
};

enum Operation : long
{
  AddChild = 0,
  AddContainerFlow = 1,  // the container's AddSequenceFlow of a made flow
  AddItemFlow = 2        // the flow item's AddSequenceFlow to the next item
};

const char* Label(long op, bool inStep, bool subscribed)
{
  static std::string label;
  label = std::string(op == AddChild ? "AddChild" : op == AddContainerFlow ? "container AddSequenceFlow"
                                                                           : "item AddSequenceFlow") +
          (inStep ? " into a process step" : " into the workflow") + (subscribed ? ", subscribed" : "");
  return label.c_str();
}

// range: items, operation, 1 for the process step, 1 for a subscriber to
// every workflow event on the workflow.
void BM_ScalingContainerEdit(benchmark::State& state)
{
  const long n = state.range(0), op = state.range(1);
  const bool inStep = state.range(2) != 0, subscribed = state.range(3) != 0;
  DUNVar<Listener> listener = DUNVar<Listener>::Adopt(new Listener);
  double seconds = 0;
  for (auto _ : state)
  {
    Container c(n, inStep);
    if (op != AddChild) c.AddChildren();
    if (op == AddContainerFlow) c.MakeFlows();
    if (subscribed) VORWflCMMCommonUtils::RegisterForAllWorkflowEvents(c.workflow.get(), listener.get(), &Listener::OnEvent);
    const Clock::time_point t = Clock::now();
    if (op == AddChild) c.AddChildren();
    if (op == AddContainerFlow)
      for (VORIWflCMMSequenceFlow_var& flow : c.flows)
        if (c.container->AddSequenceFlow(flow) != S_OK) std::abort();
    if (op == AddItemFlow)
      for (size_t i = 1; i < c.items.size(); ++i)
        if (c.items[i - 1]->AddSequenceFlow(c.items[i]) != S_OK) std::abort();
    const double s = Seconds(t);
    seconds += s;
    state.SetIterationTime(s);
    if (subscribed) RemoveSubscriberCallbacks(c.workflow.get(), listener.get());
  }
  if (subscribed && listener->events == 0) std::abort();
  state.SetLabel(Label(op, inStep, subscribed));
  PerItem(state, seconds, op == AddChild ? n : n - 1);
}

// Loading with a subscriber to every workflow event on the workflow, set
// before the Read, against loading without, in one iteration.
void BM_ScalingLoadSubscribedRatio(benchmark::State& state)
{
  const bool nested = state.range(1) != 0;
  const std::string& text = Model(state.range(0), nested);
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  DUNVar<Listener> listener = DUNVar<Listener>::Adopt(new Listener);
  double subscribed = 0, plain = 0;
  for (auto _ : state)
  {
    Clock::time_point t = Clock::now();
    {
      DUNIDOMDocument_var document;
      VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text.data(), text.size()), document);
      DUNIDOMElement_var element = VORBenchWorkflowElement(document);
      VORIWflCMMWorkflow_var workflow;
      if (VORBenchCreateWorkflow(factory, element, workflow) != S_OK) std::abort();
      VORWflCMMCommonUtils::RegisterForAllWorkflowEvents(workflow.get(), listener.get(), &Listener::OnEvent);
      if (VORIWflCMMParser_var(workflow)->Read(factory, element) != S_OK) std::abort();
      RemoveSubscriberCallbacks(workflow.get(), listener.get());
    }
    const double s = Seconds(t);
    subscribed += s;
    t = Clock::now();
    Load(text);
    plain += Seconds(t);
    state.SetIterationTime(s);
  }
  state.SetLabel(Shape(nested));
  state.counters["ratio"] = subscribed / plain;
  state.counters["plain_ns_per_item"] =
      plain * 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
  state.counters["events_per_item"] = static_cast<double>(listener->events) /
                                      static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
  PerItem(state, subscribed, state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b)
{
  for (long nested : {0, 1})
    for (long items : {1000, 10000, 100000}) b->Args({items, nested});
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}

void Edits(benchmark::internal::Benchmark* b)
{
  for (long subscribed : {0, 1})
    for (long op : {AddChild, AddContainerFlow, AddItemFlow})
      for (long inStep : {0, 1})
        for (long items : {1000, 10000, 100000}) b->Args({items, op, inStep, subscribed});
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}
}  // namespace

BENCHMARK(BM_ScalingFindFlowItem)->Apply(Sizes);
BENCHMARK(BM_ScalingNeighbours)->Apply(Sizes);
BENCHMARK(BM_ScalingContainerEdit)->Apply(Edits);
BENCHMARK(BM_ScalingLoadSubscribedRatio)->Apply(Sizes);
