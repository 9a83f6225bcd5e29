// Costs of the common utilities on the hot path of every model operation.
//
// Every public member traces its entry, so an inactive trace call must cost
// no more than a bare environment read (the check the text asks for on every
// call). BM_CommonUtilsTraceRatio runs 1,000 of each in every iteration,
// taking turns at going first, and reports inactive call / environment read:
// once the first call has found tracing off, the call reads no environment at
// all, so the ratio is well below 1. BM_CommonUtilsTraceObjectRatio does the
// same for VORWflCMMTrace() itself, which reads the environment every time.
//
// The number checks run on a mix of texts of the kinds values hold.

#include "VORWflCMMCommonUtils.h"

#include "DUNEnv.h"
#include "DUNLocale.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
using Utils = VORWflCMMCommonUtils;

constexpr int kCalls = 1000;

// Tracing off for the whole run: the first trace call decides.
bool TraceOff()
{
  static const bool off = [] {
    DUNUnsetEnv("VORWFLCMMACTIVATEDEBUG");
    return !Utils::IsTraceActive();
  }();
  return off;
}

template <class Ours>
void TraceRatio(benchmark::State& state, Ours ours)
{
  using Clock = std::chrono::steady_clock;
  if (!TraceOff())
  {
    state.SkipWithError("the trace is active");
    return;
  }
  auto timed = [](auto&& f) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kCalls; ++i) f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  auto envRead = [] { benchmark::DoNotOptimize(DUNGetEnv("VORWFLCMMACTIVATEDEBUG")); };
  double env = 0, call = 0;
  bool envFirst = true;
  for (auto _ : state)
  {
    if (envFirst) env += timed(envRead);
    call += timed(ours);
    if (!envFirst) env += timed(envRead);
    envFirst = !envFirst;
  }
  const double n = static_cast<double>(state.iterations()) * kCalls;
  state.counters["env_ns"] = env / n * 1e9;
  state.counters["call_ns"] = call / n * 1e9;
  state.counters["ratio"] = call / env;
}

void BM_CommonUtilsTraceRatio(benchmark::State& state)
{
  TraceRatio(state, [] { VORWflCMMTraceCall("VORWflCMMWorkflow::AddFlowItem"); });
}
BENCHMARK(BM_CommonUtilsTraceRatio)->Unit(benchmark::kMicrosecond);

void BM_CommonUtilsTraceObjectRatio(benchmark::State& state)
{
  TraceRatio(state, [] { benchmark::DoNotOptimize(&Utils::VORWflCMMTrace()); });
}
BENCHMARK(BM_CommonUtilsTraceObjectRatio)->Unit(benchmark::kMicrosecond);

const std::vector<DUNUnicodeString>& NumberTexts()
{
  static const std::vector<DUNUnicodeString> texts = {
      "12", "-0.5", "3.25", "1.0000000000000001e-05", "2147483647", "abc", "1e", "", "0.1", "-42", "00", "1,5"};
  return texts;
}

void BM_CommonUtilsCheckNumeric(benchmark::State& state)
{
  const auto& texts = NumberTexts();
  bool integer = false;
  for (auto _ : state)
    for (const DUNUnicodeString& t : texts) benchmark::DoNotOptimize(Utils::CheckNumeric(t, integer));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_CommonUtilsCheckNumeric);

// range(0): 0 the "." locale, 1 a "," locale.
void BM_CommonUtilsCheckNumericWithLocale(benchmark::State& state)
{
  DUNSysSetLocalDecimalChar(state.range(0) ? "," : ".");
  const auto& texts = NumberTexts();
  for (auto _ : state)
    for (const DUNUnicodeString& t : texts) benchmark::DoNotOptimize(Utils::CheckNumericWithLocale(t));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
  DUNSysSetLocalDecimalChar(nullptr);
}
BENCHMARK(BM_CommonUtilsCheckNumericWithLocale)->Arg(0)->Arg(1);

void BM_CommonUtilsConvertNumbers(benchmark::State& state)
{
  DUNSysSetLocalDecimalChar(state.range(0) ? "," : ".");
  const auto& texts = NumberTexts();
  DUNUnicodeString display, internal;
  for (auto _ : state)
    for (const DUNUnicodeString& t : texts)
    {
      Utils::ConvertToDisplayNumber(t, display);
      Utils::ConvertToInternalNumber(display, internal);
      benchmark::DoNotOptimize(internal);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
  DUNSysSetLocalDecimalChar(nullptr);
}
BENCHMARK(BM_CommonUtilsConvertNumbers)->Arg(0)->Arg(1);

void BM_CommonUtilsCheckForIntegerRange(benchmark::State& state)
{
  const auto& texts = NumberTexts();
  for (auto _ : state)
    for (const DUNUnicodeString& t : texts) benchmark::DoNotOptimize(Utils::CheckForIntegerRange(t, true));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_CommonUtilsCheckForIntegerRange);
}  // namespace
