// Child lookup of the XML helpers against a raw pugixml child walk, over an
// element with 100,000 children (99,999 "FlowItem" elements, then one
// "Target") and over a small element like the ones model readers meet most.
// Each ratio benchmark times both sides in every iteration, so that the
// machine's noise cancels; "ratio" is ours / raw. Every case runs with the
// child-path strategy (the normal one) and with the child walk
// ("ORVANTA_TESSEL_SLOW_PARSER" set).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VORWflCMMXMLUtils.h"

namespace
{
constexpr int kChildren = 100000;
constexpr int kSmallRepeats = 1000;

std::string MakeWide()
{
  std::string s = "<Children>";
  for (int i = 1; i < kChildren; ++i)
    s += "<FlowItem id=\"f" + std::to_string(i) + "\" xsi:type=\"wfcmm:processStepType\"/>";
  return s + "<Target id=\"t\"/></Children>";
}

// A step as the readers see it: a few children, the one looked for among them.
const char kSmall[] =
    "<FlowItem id=\"p\"><SequenceFlows/><Description>d</Description><StepConfig extensionName=\"e\"/>"
    "<ExecutionConfig/><Children/></FlowItem>";

struct Fixture
{
  explicit Fixture(const std::string& text)
  {
    raw.load_buffer(text.data(), text.size());
    VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text), doc);
    if (doc) doc->GetDocumentElement(root);
  }
  pugi::xml_document raw;
  DUNIDOMDocument_var doc;
  DUNIDOMElement_var root;
};

const Fixture& Wide()
{
  static const Fixture f(MakeWide());
  return f;
}

const Fixture& Small()
{
  static const Fixture f(kSmall);
  return f;
}

// --- raw pugixml --------------------------------------------------------------------

size_t RawFind(const Fixture& f, const char* tag)
{
  for (pugi::xml_node c = f.raw.document_element().first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && std::strcmp(c.name(), tag) == 0) return 1;
  return 0;
}

size_t RawCollect(const Fixture& f, const char* tag)
{
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node c = f.raw.document_element().first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && std::strcmp(c.name(), tag) == 0) found.push_back(c);
  return found.size();
}

// --- ours ---------------------------------------------------------------------------

size_t OursFind(const Fixture& f, const DUNUnicodeString& tag)
{
  return VORWflCMMXMLUtils::FindChildWithTagName(f.root, tag) ? 1 : 0;
}

size_t OursCollect(const Fixture& f, const DUNUnicodeString& tag)
{
  DUNListValDUNBaseUnknown_var found;
  VORWflCMMXMLUtils::GetChildNodesByTagName(f.root, tag, found);
  return static_cast<size_t>(found.Size());
}

enum Strategy : int64_t
{
  kPath = 0,
  kWalk = 1
};

class StrategyScope
{
public:
  explicit StrategyScope(int64_t strategy)
  {
    if (strategy == kWalk)
      setenv("ORVANTA_TESSEL_SLOW_PARSER", "1", 1);
    else
      unsetenv("ORVANTA_TESSEL_SLOW_PARSER");
  }
  ~StrategyScope() { unsetenv("ORVANTA_TESSEL_SLOW_PARSER"); }
  StrategyScope(const StrategyScope&) = delete;
  StrategyScope& operator=(const StrategyScope&) = delete;
};

// ours / raw; `repeats` calls per timed side (for lookups too short to time one by one).
template <class Raw, class Ours>
void Ratio(benchmark::State& state, const Fixture& f, Raw raw, Ours ours, int repeats)
{
  using Clock = std::chrono::steady_clock;
  const StrategyScope strategy(state.range(0));
  if (!f.root || raw(f) != ours(f) || raw(f) == 0)
  {
    state.SkipWithError("the two lookups found different children");
    return;
  }
  auto timed = [&](auto&& lookup) {
    const auto t0 = Clock::now();
    for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(lookup(f));
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double rawSeconds = 0, oursSeconds = 0;
  bool rawFirst = true;
  for (auto _ : state)
  {
    // Taking turns at going first: the second side would find the children
    // in the cache.
    if (rawFirst)
    {
      rawSeconds += timed(raw);
      oursSeconds += timed(ours);
    }
    else
    {
      oursSeconds += timed(ours);
      rawSeconds += timed(raw);
    }
    rawFirst = !rawFirst;
  }
  const double calls = static_cast<double>(state.iterations()) * repeats;
  state.counters["raw_us"] = rawSeconds / calls * 1e6;
  state.counters["ours_us"] = oursSeconds / calls * 1e6;
  state.counters["ratio"] = oursSeconds / rawSeconds;
  state.SetLabel(state.range(0) == kWalk ? "child walk" : "child path");
}

const DUNUnicodeString kTarget("Target");
const DUNUnicodeString kFlowItem("FlowItem");
const DUNUnicodeString kStepConfig("StepConfig");

// The one match is the last child: both sides look at every child.
void BM_XMLUtilsRatioFindLastOf100k(benchmark::State& state)
{
  Ratio(
      state, Wide(), [](const Fixture& f) { return RawFind(f, "Target"); },
      [](const Fixture& f) { return OursFind(f, kTarget); }, 1);
}
BENCHMARK(BM_XMLUtilsRatioFindLastOf100k)->Arg(kPath)->Arg(kWalk)->Unit(benchmark::kMillisecond);

// The first child matches: the raw walk stops at once.
void BM_XMLUtilsRatioFindFirstOf100k(benchmark::State& state)
{
  Ratio(
      state, Wide(), [](const Fixture& f) { return RawFind(f, "FlowItem"); },
      [](const Fixture& f) { return OursFind(f, kFlowItem); }, 1);
}
BENCHMARK(BM_XMLUtilsRatioFindFirstOf100k)->Arg(kPath)->Arg(kWalk)->Unit(benchmark::kMillisecond);

// 99,999 matches, each handed back as a node.
void BM_XMLUtilsRatioGetChildNodes100k(benchmark::State& state)
{
  Ratio(
      state, Wide(), [](const Fixture& f) { return RawCollect(f, "FlowItem"); },
      [](const Fixture& f) { return OursCollect(f, kFlowItem); }, 1);
}
BENCHMARK(BM_XMLUtilsRatioGetChildNodes100k)->Arg(kPath)->Arg(kWalk)->Unit(benchmark::kMillisecond);

// The common case of model reading: a short lookup on a small element.
void BM_XMLUtilsRatioFindInSmallElement(benchmark::State& state)
{
  Ratio(
      state, Small(), [](const Fixture& f) { return RawFind(f, "StepConfig"); },
      [](const Fixture& f) { return OursFind(f, kStepConfig); }, kSmallRepeats);
}
BENCHMARK(BM_XMLUtilsRatioFindInSmallElement)->Arg(kPath)->Arg(kWalk)->Unit(benchmark::kMillisecond);
}  // namespace
