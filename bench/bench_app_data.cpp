// Application data per entry, from 1,000 to 100,000 entries in one
// container: SetValue of a new entry, GetValue at random, RemoveAppData of
// every entry; and a formulation attribute set and read on every element of
// an array. Reported as time per entry; flat means no walk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DUNMetaClass.h"
#include "VORIWflCMMAppDataContainer.h"
#include "VORWflCMMVariableFormulation.h"
#include "doubles/VORTestAppDataHolders.h"

namespace
{
// Gives prefix0 up to prefix(count-1), so no two names are equal: Names(3, "s") yields s0, s1 and
// s2. The benchmarks call it before their loops, which keeps the string building out of the
// measured time.
std::vector<DUNUnicodeString> Names(int count, const char* prefix)
{
  std::vector<DUNUnicodeString> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names.emplace_back(prefix + std::to_string(i));
  return names;
}

// The holder takes over the reference that comes with new, and the returned container is a second
// pointer to the same object. A caller that wants the object gone at a given point has to clear
// both, as the timed benchmarks below do while the clock is paused.
VORIWflCMMAppDataContainer_var NewContainer(DUNBaseUnknown_var& holder)
{
  holder = DUNBaseUnknown_var::Adopt(new DUNObject("VORWflCMMArrayVariable"));
  return VORIWflCMMAppDataContainer_var(holder.get());
}

// The container benchmarks use this one key throughout, so the sub key alone tells their entries
// apart.
const DUNUnicodeString kKey("Bench");
const DUNUnicodeString kNoIndex;

void BM_ContainerSetValue(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<DUNUnicodeString> subKeys = Names(n, "s");
  for (auto _ : state)
  {
    // Each iteration needs an empty container: in a reused one, SetValue would find the sub keys
    // already there and measure overwriting instead of adding.
    state.PauseTiming();
    DUNBaseUnknown_var holder;
    VORIWflCMMAppDataContainer_var container = NewContainer(holder);
    state.ResumeTiming();
    for (const DUNUnicodeString& sub : subKeys) benchmark::DoNotOptimize(container->SetValue(kKey, sub, "1.5", kNoIndex));
    // Releasing the container frees all n entries, which would otherwise be counted as part of
    // adding them.
    state.PauseTiming();
    container = nullptr;
    holder = nullptr;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Unlike its neighbours this makes one call per iteration on a container filled once, so the items
// processed are the iterations alone, without the factor n.
void BM_ContainerGetValue(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<DUNUnicodeString> subKeys = Names(n, "s");
  DUNBaseUnknown_var holder;
  VORIWflCMMAppDataContainer_var container = NewContainer(holder);
  for (const DUNUnicodeString& sub : subKeys) container->SetValue(kKey, sub, "1.5", kNoIndex);
  // The keys in random order, read in sequence: the loop's own reads stay
  // sequential, only the container's are random.
  std::vector<DUNUnicodeString> order = subKeys;
  // The fixed seed gives the same order in each run, so results can be compared.
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  DUNUnicodeString value;
  size_t next = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(container->GetValue(kKey, order[next], value, kNoIndex));
    if (++next == order.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ContainerRemoveAppData(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<DUNUnicodeString> subKeys = Names(n, "s");
  for (auto _ : state)
  {
    state.PauseTiming();
    DUNBaseUnknown_var holder;
    VORIWflCMMAppDataContainer_var container = NewContainer(holder);
    // The timed loop empties the container, so it has to be filled again for each iteration, with
    // the clock stopped.
    for (const DUNUnicodeString& sub : subKeys) container->SetValue(kKey, sub, "1.5", kNoIndex);
    state.ResumeTiming();
    for (const DUNUnicodeString& sub : subKeys) benchmark::DoNotOptimize(container->RemoveAppData(kKey, sub, kNoIndex));
    state.PauseTiming();
    container = nullptr;
    holder = nullptr;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// One attribute set and read back on every element of an array.
void BM_FormulationPerElement(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<DUNUnicodeString> indices = Names(n, "[");
  VORTestDataHolderScope holders;
  for (auto _ : state)
  {
    state.PauseTiming();
    auto array = VORTestMake<VORTestDataArray>();
    const VORIWflCMMVariable_var variable(array.get());
    state.ResumeTiming();
    DUNUnicodeString value;
    // Each read follows the write of the same element, so it looks up an attribute that was just
    // set. One item therefore stands for a SetAttribute and a GetAttribute together.
    for (const DUNUnicodeString& index : indices)
    {
      benchmark::DoNotOptimize(
          VORWflCMMVariableFormulation::SetAttribute(variable, VORWflCMMVariableFormulation::s_usLower, "0.5", index));
      benchmark::DoNotOptimize(
          VORWflCMMVariableFormulation::GetAttribute(variable, VORWflCMMVariableFormulation::s_usLower, value, index));
    }
    state.PauseTiming();
    array = nullptr;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
}  // namespace

BENCHMARK(BM_ContainerSetValue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerGetValue)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ContainerRemoveAppData)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulationPerElement)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
