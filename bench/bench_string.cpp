// Strings on the hot paths: hashing and comparing typical 36-character ids
// (map keys, id look-ups), and reading a real with ConvertToNum.

#include "DUNUnicodeString.h"
#include "DUNUuid.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
std::vector<DUNUnicodeString> MakeIds(size_t n)
{
  std::vector<DUNUnicodeString> ids;
  ids.reserve(n);
  for (size_t i = 0; i < n; ++i) ids.push_back(DUNUuid().ToString());
  return ids;
}

void BM_StringHashId(benchmark::State& state)
{
  const auto ids = MakeIds(256);
  // With 256 ids, masking by 255 is the remainder by 256: the index runs to 255 and wraps to 0
  // without a division. The mask and the count must change together.
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ids[i++ & 255].ComputeHashKey());
  }
}
BENCHMARK(BM_StringHashId);

void BM_StringCompareIdIdentical(benchmark::State& state)
{
  const auto ids = MakeIds(256);
  // Each pair has equal text in two string objects, so Compare finds no difference.
  std::vector<DUNUnicodeString> copies(ids);
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 255;
    benchmark::DoNotOptimize(ids[k].Compare(copies[k]));
  }
}
BENCHMARK(BM_StringCompareIdIdentical);

void BM_StringCompareIdCase(benchmark::State& state)
{
  const auto ids = MakeIds(256);
  std::vector<DUNUnicodeString> upper(ids);
  // Each pair can differ only in the case of its letters.
  for (auto& u : upper) u.ToUpper();
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 255;
    benchmark::DoNotOptimize(ids[k].Compare(upper[k]));
  }
}
BENCHMARK(BM_StringCompareIdCase);

void BM_StringCompareIdDifferent(benchmark::State& state)
{
  const auto ids = MakeIds(256);
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 255;
    // Compares each id with its neighbour; the mask pairs 255 with 0 instead of reading past the
    // end.
    benchmark::DoNotOptimize(ids[k].Compare(ids[(k + 1) & 255]));
  }
}
BENCHMARK(BM_StringCompareIdDifferent);

void BM_StringConvertToNumReal(benchmark::State& state)
{
  const DUNUnicodeString text("0.10000000000000001");
  double v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.ConvertToNum(&v, "%lg"));
    // Keeps the parsed number as well as the return value in use.
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_StringConvertToNumReal);

void BM_StringBuildFromNumReal(benchmark::State& state)
{
  DUNUnicodeString s;
  double x = 0.1;
  for (auto _ : state) {
    s.BuildFromNum(x, "%.17g");
    benchmark::DoNotOptimize(s);
    // Moves on to 0.101, 0.102 and so forth, so successive passes format different numbers.
    x += 1e-3;
  }
}
BENCHMARK(BM_StringBuildFromNumReal);
}  // namespace
