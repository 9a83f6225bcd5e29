// Appending to a typed list while copies of it are held, as the change events
// of a model being loaded hold "the list before" and "the list after".

#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "DUNBaseUnknown.h"
#include "DUNList.h"

namespace
{
enum class Held
{
  None,        // nobody subscribes
  Unrelated,   // the same copies, of a list nobody appends to: their own cost
  EachAppend,  // an event's states, dropped once delivered
  All,         // every event kept (a recorder)
};

template <class T>
T Element(int i)
{
  if constexpr (std::is_same_v<T, int>)
    return i;
  else
    return T(DUNBaseUnknown_var::Adopt(new DUNBaseUnknown));
}

template <class T, Held held>
void BM_ListAppend(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  // Made beforehand, so only the list is measured.
  std::vector<T> elements;
  for (int i = 0; i < n; ++i) elements.push_back(Element<T>(i));
  std::vector<DUNListVal<T>> kept;
  DUNListVal<T> unrelated;
  unrelated.Append(elements.front());
  for (auto _ : state)
  {
    DUNListVal<T> list;
    for (const T& e : elements)
    {
      if constexpr (held == Held::None)
        list.Append(e);
      else if constexpr (held == Held::Unrelated)
      {
        DUNListVal<T> before = unrelated;
        list.Append(e);
        DUNListVal<T> after = unrelated;
        benchmark::DoNotOptimize(before);
        benchmark::DoNotOptimize(after);
      }
      else
      {
        DUNListVal<T> before = list;
        list.Append(e);
        DUNListVal<T> after = list;
        benchmark::DoNotOptimize(before);
        benchmark::DoNotOptimize(after);
        if constexpr (held == Held::All) kept.push_back(std::move(after));
      }
    }
    benchmark::DoNotOptimize(list);
    state.PauseTiming();
    kept.clear();
    state.ResumeTiming();
  }
  state.counters["per_append"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b)
{
  for (int n : {1000, 10000, 100000}) b->Arg(n);
}
}  // namespace

BENCHMARK(BM_ListAppend<int, Held::None>)->Apply(Sizes);
BENCHMARK(BM_ListAppend<int, Held::Unrelated>)->Apply(Sizes);
BENCHMARK(BM_ListAppend<int, Held::EachAppend>)->Apply(Sizes);
BENCHMARK(BM_ListAppend<int, Held::All>)->Apply(Sizes);
BENCHMARK(BM_ListAppend<DUNBaseUnknown_var, Held::None>)->Apply(Sizes);
BENCHMARK(BM_ListAppend<DUNBaseUnknown_var, Held::Unrelated>)->Apply(Sizes);
BENCHMARK(BM_ListAppend<DUNBaseUnknown_var, Held::EachAppend>)->Apply(Sizes);
BENCHMARK(BM_ListAppend<DUNBaseUnknown_var, Held::All>)->Apply(Sizes);
