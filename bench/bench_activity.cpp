// Activities with N parameters or N held flows (100 to 10,000): per operation
// the time should stay flat. Parameters are added, found by id, by name and
// mode, ignoring case (also right after a removal), and removed and added
// again to keep the size; flows are added and removed again.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DUNMetaClass.h"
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
