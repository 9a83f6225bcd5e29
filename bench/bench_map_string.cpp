// The string-keyed object map at the sizes activities reach: Put, Get and Del
// per key (the per_key column) should stay flat from 1,000 to 100,000 keys,
// and a sorted read after a change costs one n log n sort.
// The BM_Baseline... runs do the same with std::unordered_map and the same
// hash: what both lose at 100,000 keys is cache, not algorithm.

#include "VORWflCMMMapString2SPtr.h"

#include "DUNUuid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
// Fills the string-keyed map and a std::unordered_map baseline with the same generated keys and
// times inserts, random lookups and random deletes on both, plus sorted reads on the map alone.
// Ids supplies the keys from one pool shared by the benchmarks, grown on demand and never shrunk,
// so it may hold more than n keys and callers must keep to the first n. Keys are generated before
// the timed loops start. PerKey then turns each run's time into a cost per key, which makes the
// sizes comparable.
const std::vector<DUNUnicodeString>& Ids(size_t n)
{
  static std::vector<DUNUnicodeString> ids;
  while (ids.size() < n)
    ids.push_back(DUNUuid().ToString());
  return ids;
}

// Time per key of one iteration over range(0) keys.
void PerKey(benchmark::State& state)
{
  // The rate flag gives keys times iterations over time, and kInvert turns that into time per key:
  // 100 iterations over 1,000 keys in 0.01 s report 100 ns.
  state.counters["per_key"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// Callers make one object and store it under every key, so the runs measure the map and not the
// creation of values.
DUNBaseUnknown_var SomeValue()
{
  return DUNBaseUnknown_var::Adopt(new DUNBaseUnknown);
}

void Fill(VORWflCMMMapString2SPtr& map, const std::vector<DUNUnicodeString>& ids, size_t n,
          const DUNBaseUnknown_var& value)
{
  // Bounded by n and not by ids.size(), because the pool may be longer; ids must hold at least n
  // keys.
  for (size_t i = 0; i < n; ++i)
    map.Put(ids[i], value);
}

void BM_MapStringPut(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  const auto& ids = Ids(n);
  const DUNBaseUnknown_var value = SomeValue();
  for (auto _ : state)
  {
    // Construction stays outside the timing; the map is new in each iteration, so every Put meets
    // a key not yet present.
    state.PauseTiming();
    {
      VORWflCMMMapString2SPtr map(10007, 0);
      state.ResumeTiming();
      Fill(map, ids, n, value);
      // Paused before the inner scope closes, so that destroying the filled map is not counted as
      // insertion.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  PerKey(state);
}
BENCHMARK(BM_MapStringPut)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

void BM_MapStringGet(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<DUNUnicodeString> ids = Ids(n);
  // The lookup loop walks the whole vector, so this copy is cut to n; after a 100,000-key run the
  // pool would otherwise add keys that were never inserted.
  ids.resize(n);
  VORWflCMMMapString2SPtr map(10007, 0);
  Fill(map, ids, n, SomeValue());
  // Shuffled only after the Fill, so lookups do not follow insertion order. The fixed seed gives
  // BM_BaselineGet the same order.
  std::shuffle(ids.begin(), ids.end(), std::mt19937(1));
  DUNBaseUnknown_var out;
  for (auto _ : state)
  {
    for (const DUNUnicodeString& id : ids)
      benchmark::DoNotOptimize(map.Get(id, out));
  }
  PerKey(state);
}
BENCHMARK(BM_MapStringGet)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

// Deleting every key in random order: no scan of the insertion order.
void BM_MapStringDel(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<DUNUnicodeString> ids = Ids(n);
  ids.resize(n);
  std::vector<DUNUnicodeString> shuffled(ids);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(2));
  const DUNBaseUnknown_var value = SomeValue();
  for (auto _ : state)
  {
    state.PauseTiming();
    {
      VORWflCMMMapString2SPtr map(10007, 0);
      Fill(map, ids, n, value);
      // Only the deletions are timed; the refill before them and the destruction of the emptied
      // map are not.
      state.ResumeTiming();
      for (const DUNUnicodeString& id : shuffled)
        map.Del(id);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  PerKey(state);
}
BENCHMARK(BM_MapStringDel)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

// One key deleted and put back, then a sorted read: a full sort each time.
void BM_MapStringSortedReadAfterChange(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  const auto& ids = Ids(n);
  const DUNBaseUnknown_var value = SomeValue();
  VORWflCMMMapString2SPtr map(10007, 1);
  Fill(map, ids, n, value);
  size_t next = 0;
  for (auto _ : state)
  {
    // Walks through the keys and wraps around: with n = 1,000, the 1,001st iteration takes ids[0]
    // again. The Put restores the map to n keys, so each read covers the same number.
    const DUNUnicodeString& changed = ids[next++ % n];
    map.Del(changed);
    map.Put(changed, value);
    DUNListValDUNBaseUnknown_var values;
    benchmark::DoNotOptimize(map.GetOrderedByKey(values));
  }
  PerKey(state);
}
BENCHMARK(BM_MapStringSortedReadAfterChange)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

// The same read without a change: no sort, only the copy out.
void BM_MapStringSortedReadUnchanged(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  const auto& ids = Ids(n);
  VORWflCMMMapString2SPtr map(10007, 1);
  Fill(map, ids, n, SomeValue());
  // Nothing is put or deleted from here on, so at most the first read has to deal with the order
  // left by the Fill.
  for (auto _ : state)
  {
    DUNListValDUNBaseUnknown_var values;
    benchmark::DoNotOptimize(map.GetOrderedByKey(values));
  }
  PerKey(state);
}
BENCHMARK(BM_MapStringSortedReadUnchanged)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);
using Baseline = std::unordered_map<DUNUnicodeString, DUNBaseUnknown_var, DUNUnicodeStringHash>;

void BM_BaselinePut(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  const auto& ids = Ids(n);
  const DUNBaseUnknown_var value = SomeValue();
  for (auto _ : state)
  {
    state.PauseTiming();
    {
      // Starts with at least 10007 buckets. The 1,000-key run fits in them, while 100,000 keys
      // pass the default load factor of 1, so rehashing is part of the timed inserts.
      Baseline map(10007);
      state.ResumeTiming();
      for (size_t i = 0; i < n; ++i)
        map[ids[i]] = value;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  PerKey(state);
}
BENCHMARK(BM_BaselinePut)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

void BM_BaselineGet(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<DUNUnicodeString> ids = Ids(n);
  ids.resize(n);
  Baseline map(10007);
  const DUNBaseUnknown_var value = SomeValue();
  for (const DUNUnicodeString& id : ids)
    map[id] = value;
  std::shuffle(ids.begin(), ids.end(), std::mt19937(1));
  DUNBaseUnknown_var out;
  for (auto _ : state)
  {
    for (const DUNUnicodeString& id : ids)
    {
      auto it = map.find(id);
      // Copies the value out, to do the work that Get does through its out parameter.
      if (it != map.end())
        out = it->second;
      benchmark::DoNotOptimize(out);
    }
  }
  PerKey(state);
}
BENCHMARK(BM_BaselineGet)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

void BM_BaselineDel(benchmark::State& state)
{
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<DUNUnicodeString> ids = Ids(n);
  ids.resize(n);
  std::vector<DUNUnicodeString> shuffled(ids);
  // Same seed and same starting order as BM_MapStringDel, so both containers lose their keys in
  // the same sequence.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(2));
  const DUNBaseUnknown_var value = SomeValue();
  for (auto _ : state)
  {
    state.PauseTiming();
    {
      Baseline map(10007);
      for (const DUNUnicodeString& id : ids)
        map[id] = value;
      state.ResumeTiming();
      for (const DUNUnicodeString& id : shuffled)
        map.erase(id);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  PerKey(state);
}
BENCHMARK(BM_BaselineDel)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);
}  // namespace
