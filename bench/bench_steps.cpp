// One process step holding N children chained by N-1 sequence flows, for
// N = 1,000 and 100,000: AddChild of every item, AddSequenceFlow from every
// item to the next (the flow item's own operation, which asks for the
// outgoing items first), FindChild of every id, and the outgoing and
// incoming items of every child. Reported per item; the per-item time at
// 100,000 should stay within 1.3 times that at 1,000.
//
// The sequence flow class is a small stand-in registered under the
// library's class name that reports its end changes like the library's own.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "DUNRegistration.h"
#include "DUNWeakRef.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMFlowIndex.h"

namespace
{
class BenchFlow final : public VORIWflCMMSequenceFlow
{
public:
  // The function-local static registers the meta object on the first call and every later call
  // returns the same pointer. Passing the sequence flow's own meta object as the base makes
  // BenchFlow a class derived from it.
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta =
        fct_RetrieveMetaObject("BenchFlow", 1, VORIWflCMMSequenceFlow::MetaObject(), "DUNNull", "Bench", sizeof(BenchFlow));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = _parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    _parent = p.get();
    return S_OK;
  }
  HRESULT GetFromFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    item = _from.Get();
    return S_OK;
  }
  HRESULT SetFromFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    // The new end is stored before the note goes out, so a GetFromFlowItem made while the note is
    // handled already answers the new item. SetToFlowItem keeps the same order.
    _from = item.get();
    VORWflCMMFlowIndex::NoteFlowEndsChanged(_parent.Get(), this);
    return S_OK;
  }
  HRESULT GetToFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    item = _to.Get();
    return S_OK;
  }
  HRESULT SetToFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    _to = item.get();
    VORWflCMMFlowIndex::NoteFlowEndsChanged(_parent.Get(), this);
    return S_OK;
  }
  HRESULT GetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode& mode) override
  {
    mode = _mode;
    return S_OK;
  }
  HRESULT SetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode mode) override
  {
    _mode = mode;
    return S_OK;
  }
  HRESULT GetExpression(VORIWflCMMExpression_var& expression) override
  {
    expression = nullptr;
    return S_OK;
  }
  HRESULT SetExpression(VORIWflCMMExpression_var&) override { return S_OK; }

private:
  // Weak references: the flow does not keep its parent or its two items alive, so the owner of the
  // items decides how long they live.
  DUNWeakVar<DUNBaseUnknown> _parent, _from, _to;
  VORIWflCMMSequenceFlow::ExecutionMode _mode = VORIWflCMMSequenceFlow::ExecutionAlways;
};

// Makes an object by its registered class name, adopts the raw pointer as a DUNBaseUnknown and
// then converts it to the interface I. Answers null when the creation fails or yields no object.
template <class I>
DUNVar<I> New(const char* className)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, IID_DUNBaseUnknown, &raw) < 0 || !raw) return nullptr;
  DUNBaseUnknown_var object = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
  return DUNVar<I>(object);
}

struct Scene
{
  // Declared first, so it is constructed before the members that hold objects and destroyed after
  // them.
  DUNRegistrationScope scope;
  VORIWflCMMFlowItem_var step;
  VORIWflCMMFlowItemContainer_var container;
  std::vector<VORIWflCMMFlowItem_var> items;
  std::vector<DUNUnicodeString> ids;

  explicit Scene(int n)
  {
    // Both calls must come before the first AddFlows, because flows made under this class name are
    // BenchFlow objects only from here on.
    DUNFillDictionary::RegisterFunctionCreation("VORWflCMMSequenceFlow", &DUNCreateInstance<BenchFlow>);
    VORWflCMMFlowIndex::DeclareReportingFlowClass(BenchFlow::MetaObject());
    step = New<VORIWflCMMFlowItem>("VORWflCMMProcessStep");
    container = step;
    for (int i = 0; i < n; ++i)
    {
      // Even positions become function steps and odd ones gateways, so item 0 is a function step
      // and item 1 a gateway.
      items.push_back(New<VORIWflCMMFlowItem>(i % 2 ? "VORWflCMMGateway" : "VORWflCMMFunctionStep"));
      ids.emplace_back("Item" + std::to_string(i));
      VORIWflCMMObject_var(items.back())->Initialize(ids.back());
    }
  }
  void AddChildren()
  {
    for (VORIWflCMMFlowItem_var& item : items) container->AddChild(item);
  }
  void AddFlows()
  {
    // Starting at 1 gives one flow fewer than items: three items give 0 to 1 and 1 to 2. An empty
    // or single-item scene adds none.
    for (size_t i = 1; i < items.size(); ++i) items[i - 1]->AddSequenceFlow(items[i]);
  }
};

void Report(benchmark::State& state)
{
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The rate is items times iterations over time, and kInvert turns it into time per item: 10
  // iterations over 1,000 items in 2 ms give 200 ns.
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_StepsAddChild(benchmark::State& state)
{
  std::unique_ptr<Scene> scene;
  for (auto _ : state)
  {
    state.PauseTiming();
    // Dropping the old scene first keeps two scenes, and their two registration scopes, from
    // overlapping. The assignment below alone would build the new one while the old still lived.
    scene.reset();
    scene = std::make_unique<Scene>(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    scene->AddChildren();
  }
  Report(state);
}
BENCHMARK(BM_StepsAddChild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StepsAddSequenceFlow(benchmark::State& state)
{
  std::unique_ptr<Scene> scene;
  for (auto _ : state)
  {
    state.PauseTiming();
    scene.reset();
    scene = std::make_unique<Scene>(static_cast<int>(state.range(0)));
    // The children go in while timing is paused, so only the flows are measured.
    scene->AddChildren();
    state.ResumeTiming();
    scene->AddFlows();
  }
  Report(state);
}
BENCHMARK(BM_StepsAddSequenceFlow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StepsFindChild(benchmark::State& state)
{
  Scene scene(static_cast<int>(state.range(0)));
  scene.AddChildren();
  VORWflCMMFlowIndex* index = VORWflCMMFlowIndex::Of(scene.step);
  DUNListValVORIWflCMMFlowItem children;
  // Fetched once before the loop, so the timed part holds look-ups only.
  scene.container->GetChildren(children);
  // The query texts in one block (strings of their own lie scattered among
  // the items at 100,000, and the benchmark would time its own misses).
  std::string text;
  // End offset of each id in the text: "Item0" and "Item1" give 5 and 10, and an id starts where
  // the one before it ends.
  std::vector<size_t> ends;
  for (const DUNUnicodeString& id : scene.ids) ends.push_back((text += id.str()).size());
  VORIWflCMMFlowItem_var found;
  DUNUnicodeString query;
  // The step expression takes the current end as the next start and advances i in one go: i = 0
  // reads bytes 0 to 5, then i = 1 starts at 5.
  for (auto _ : state)
    for (size_t i = 0, from = 0; i < ends.size(); from = ends[i++])
    {
      query.Assign(text.data() + from, ends[i] - from);
      benchmark::DoNotOptimize(index->FindChild(children, query, found));
    }
  Report(state);
}
BENCHMARK(BM_StepsFindChild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StepsNeighbours(benchmark::State& state)
{
  Scene scene(static_cast<int>(state.range(0)));
  scene.AddChildren();
  scene.AddFlows();
  // One list object serves every call, so none is constructed per item in the timed loop.
  DUNListValVORIWflCMMFlowItem list;
  for (auto _ : state)
    for (VORIWflCMMFlowItem_var& item : scene.items)
    {
      benchmark::DoNotOptimize(item->GetOutgoingSequenceFlows(list));
      benchmark::DoNotOptimize(item->GetIncomingSequenceFlows(list));
    }
  Report(state);
}
BENCHMARK(BM_StepsNeighbours)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
