// Writing and reading back N data flows between the parameters of ten
// children of one holder (N = 100 to 10,000), per flow, beside raw pugixml
// doing the same XML work (build the elements and serialise; parse and
// visit the attributes the reader reads). The time per flow at 10,000
// should stay within 2 times that at 100, and DataFlowRatio, both sides in
// one run, within 5 times raw.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DUNRegistration.h"
#include "VORIWflCMMFactory.h"
#include "VORWflCMMDataFlow.h"
#include "VORWflCMMFactoryBase.h"
#include "VORWflCMMXMLUtils.h"
#include "doubles/VORTestFactoryStubs.h"
#include "doubles/VORTestModelDoubles.h"

namespace
{
// Sends data flows through XML text and back with the VORWflCMMDataFlow helpers, and does the like
// with plain pugixml. The stub items and their container give the helpers a small model to work
// on, which Holder fills with ten children and the wanted number of flows. LibraryWriteRead writes
// the flows of one Holder and reads them into a second one, where they arrive through AddDataFlow.
// The ties offered by g_registered have to be in place first, because the container is reached
// through one of them. Both sides must use the same child and parameter ids to stay comparable.
class BenchParameter final : public VORTestBoa_VORIWflCMMParameter
{
  VOR_TEST_CLASS(BenchParameter, VORIWflCMMParameter::MetaObject())
public:
  explicit BenchParameter(const char* id) : id(id) {}
  HRESULT GetId(DUNUnicodeString& out) override
  {
    out = id;
    return S_OK;
  }
  DUNUnicodeString id;
};

class BenchItem : public VORTestBoa_VORIWflCMMFlowItem
{
  VOR_TEST_CLASS(BenchItem, VORIWflCMMFlowItem::MetaObject())
public:
  explicit BenchItem(const char* id) : id(id)
  {
    // Each item has the same two parameters, so a flow end is identified by the item's id together
    // with "in" or "out".
    for (const char* p : {"in", "out"})
      parameters[p] = VORIWflCMMParameter_var(DUNVar<BenchParameter>::Adopt(new BenchParameter(p)).get());
  }
  // VORIWflCMMObject
  HRESULT GetId(DUNUnicodeString& out)
  {
    out = id;
    return S_OK;
  }
  HRESULT Initialize(const DUNUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetName(DUNUnicodeString&) { return E_NOTIMPL; }
  HRESULT SetName(const DUNUnicodeString&) { return E_NOTIMPL; }
  HRESULT GetDescription(DUNUnicodeString&) { return E_NOTIMPL; }
  HRESULT SetDescription(const DUNUnicodeString&) { return E_NOTIMPL; }

  HRESULT FindParameter(const DUNUnicodeString& pid, VORIWflCMMParameter_var& out) const override
  {
    const auto found = parameters.find(pid.str());
    out = found == parameters.end() ? nullptr : found->second;
    // An unknown id gives a null handle and S_FALSE, which is not a negative code. A caller has to
    // test for S_OK or look at the handle.
    return out ? S_OK : S_FALSE;
  }
  HRESULT GetWorkflow(VORIWflCMMWorkflow_var& out) const override
  {
    out = workflow;
    return S_OK;
  }
  DUNUnicodeString id;
  std::map<std::string, VORIWflCMMParameter_var> parameters;
  VORIWflCMMWorkflow_var workflow;
};

// An item that is a container too. Both bases declare AddSequenceFlow and RemoveSequenceFlow, and
// C++ treats a name found in two bases as ambiguous, so the using lines bring the overloads
// together in this class.
class BenchHolder final : public BenchItem, public VORTestTie_VORIWflCMMFlowItemContainer
{
  VOR_TEST_CLASS(BenchHolder, BenchItem::MetaObject())
public:
  using BenchItem::BenchItem;
  using BenchItem::AddSequenceFlow;
  using BenchItem::GetParent;
  using BenchItem::RemoveSequenceFlow;
  using BenchItem::SetParent;
  using VORTestTie_VORIWflCMMFlowItemContainer::AddSequenceFlow;
  using VORTestTie_VORIWflCMMFlowItemContainer::RemoveSequenceFlow;
  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& out)
  {
    out.Append(children);
    return S_OK;
  }
  // Flows read from XML come in here and get this holder as their parent. Those made by the Holder
  // constructor are appended to the list directly and do not pass through this method.
  HRESULT AddDataFlow(VORIWflCMMDataFlow_var& flow)
  {
    DUNBaseUnknown_var self(static_cast<VORIWflCMMFlowItem*>(this));
    flow->SetParent(self);
    flows.Append(flow);
    return S_OK;
  }
  DUNListValVORIWflCMMFlowItem children;
  DUNListValVORIWflCMMDataFlow flows;
};

// The lambda runs during static initialisation, so the ties exist before a benchmark builds its
// first Holder. The bool is there to give the lambda something to initialise.
const bool g_registered = [] {
  VORTestOfferTie<BenchItem, TIE_VORIWflCMMObject, VORIWflCMMObject>();
  VORTestOfferTie<BenchHolder, TIE_VORIWflCMMFlowItemContainer, VORIWflCMMFlowItemContainer>();
  return true;
}();

// Only data flows are made here.
class BenchFactory final : public VORWflCMMFactoryBase
{
public:
  static DUNMetaClass* MetaObject()
  {
    // The static local creates the metaclass on the first call and hands out the same one
    // afterwards.
    static DUNMetaClass* const meta = fct_RetrieveMetaObject("BenchDataFlowFactory", 1, VORIWflCMMFactory::MetaObject(),
                                                             "DUNNull", "Bench", sizeof(BenchFactory));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }
  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
};

// Gives "C0" for 0 and "C9" for 9. Holder and RawWriteRead both take their ids from here, which
// keeps the attribute texts of the two sides equal.
std::string ChildId(int i)
{
  std::string id("C");
  id += std::to_string(i);
  return id;
}

struct Holder
{
  DUNVar<BenchHolder> holder = DUNVar<BenchHolder>::Adopt(new BenchHolder("A"));
  // With 0 flows this makes an empty target that still has the ten children, so the ids written
  // from a source can be found in it. The children are added before the flows, which look them up
  // by position.
  explicit Holder(int flows)
  {
    VORIWflCMMEditWorkflow_var workflow;
    DUNInstantiateComponent("VORWflCMMWorkflowPhysical", IID_VORIWflCMMEditWorkflow, workflow.OutPtr());
    holder->workflow = workflow;
    for (int i = 0; i < 10; ++i)
    {
      const std::string id = ChildId(i);
      holder->children.Append(VORIWflCMMFlowItem_var(DUNVar<BenchItem>::Adopt(new BenchItem(id.c_str())).get()));
    }
    for (int i = 0; i < flows; ++i)
    {
      VORIWflCMMDataFlow_var flow;
      DUNInstantiateComponent("VORWflCMMDataFlow", IID_VORIWflCMMDataFlow, flow.OutPtr());
      // The list counts from 1, hence the added 1. Each flow runs to the next child and the last
      // wraps round: i = 0 joins C0 to C1, and i = 9 takes entries 10 and 1, joining C9 to C0.
      VORIWflCMMFlowItem_var from = holder->children[1 + i % 10], to = holder->children[1 + (i + 1) % 10];
      VORIWflCMMParameter_var out, in;
      from->FindParameter("out", out);
      to->FindParameter("in", in);
      flow->SetFromFlowItem(from);
      flow->SetFromParameter(out);
      flow->SetToFlowItem(to);
      flow->SetToParameter(in);
      holder->flows.Append(flow);
    }
  }
};

// The library's side: the helpers write every flow of `source` and read
// them back into `target`; false when flows were lost.
bool LibraryWriteRead(Holder& source, Holder& target, BenchFactory* factory)
{
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  DUNIDOMElement_var root;
  document->CreateElement("DataFlows", root);
  document->AppendChild(root);
  for (const VORIWflCMMDataFlow_var& flow : source.holder->flows)
    VORWflCMMDataFlow::WriteElement(document, root, flow);
  DUNUnicodeString text;
  // Going through text makes the library pay for serialising and parsing, as RawWriteRead does
  // with save and load_buffer.
  VORWflCMMXMLUtils::CreateXMLText(document, text);

  DUNIDOMDocument_var parsed;
  VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, parsed);
  DUNIDOMElement_var parsedRoot;
  parsed->GetDocumentElement(parsedRoot);
  DUNListValDUNBaseUnknown_var nodes;
  VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(parsedRoot), "DataFlow", nodes);
  // The cast picks the flow item side of the holder. Making the handle from it then asks the
  // object for its container interface, which the registered tie supplies.
  VORIWflCMMFlowItemContainer_var container(static_cast<VORIWflCMMFlowItem*>(target.holder.get()));
  for (const DUNBaseUnknown_var& node : nodes)
  {
    VORIWflCMMDataFlow_var flow;
    // The result is not tested here: a flow that fails to reach the container shows up as a
    // difference in the count below.
    VORWflCMMDataFlow::ReadElement(container, factory, DUNIDOMElement_var(node), flow);
  }
  // Compares numbers of flows, not their ends. The target must start empty, since flows left from
  // an earlier pass would raise its count.
  return target.holder->flows.Size() == source.holder->flows.Size();
}

// The raw side: the same elements built and serialised, parsed and visited.
void RawWriteRead(int n)
{
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("DataFlows");
  for (int i = 0; i < n; ++i)
  {
    pugi::xml_node flow = root.append_child("DataFlow");
    // The temporary string lives until the end of the statement, and pugixml copies the text into
    // the document.
    flow.append_attribute("fromFlowItemID") = ChildId(i % 10).c_str();
    flow.append_attribute("fromParameterID") = "out";
    flow.append_attribute("toFlowItemID") = ChildId((i + 1) % 10).c_str();
    flow.append_attribute("toParameterID") = "in";
  }
  std::ostringstream out;
  doc.save(out, "    ", pugi::format_default, pugi::encoding_utf8);
  const std::string text = out.str();

  pugi::xml_document parsed;
  parsed.load_buffer(text.data(), text.size());
  // The two slice attributes are not written above, so they add 0 to the sum but still cost a
  // lookup each. The first flow adds 2 + 3 + 2 + 2 = 9, for "C0", "out", "C1" and "in".
  size_t seen = 0;
  for (pugi::xml_node flow : parsed.child("DataFlows").children("DataFlow"))
    for (const char* a : {"fromFlowItemID", "fromParameterID", "fromSlice", "toFlowItemID", "toParameterID", "toSlice"})
      seen += std::string(flow.attribute(a).value()).size();
  benchmark::DoNotOptimize(seen);
}

void PerFlow(benchmark::State& state, int n)
{
  // The rate flag multiplies n by the iterations and divides by the measured time; the invert flag
  // turns flows per second into seconds per flow. With 10,000 flows and 20 ms an iteration the
  // counter shows 2 microseconds.
  state.counters["per_flow"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                               benchmark::Counter::kInvert);
}

void DataFlowWriteRead(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  Holder source(n);
  DUNVar<BenchFactory> factory = DUNVar<BenchFactory>::Adopt(new BenchFactory());
  for (auto _ : state)
  {
    state.PauseTiming();
    // A new target for each pass keeps the count check valid, and building it while the timer is
    // paused keeps the ten children out of the figure.
    Holder target(0);
    state.ResumeTiming();
    const bool kept = LibraryWriteRead(source, target, factory.get());
    state.PauseTiming();
    if (!kept)
    {
      state.SkipWithError("flows lost");
      break;
    }
    // The target is destroyed after timing resumes. Emptying it here keeps the release of n flows,
    // a cost that grows with n, out of the measured time.
    target.holder->flows.RemoveAll();
    state.ResumeTiming();
  }
  PerFlow(state, n);
}
BENCHMARK(DataFlowWriteRead)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RawPugixmlDataFlows(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) RawWriteRead(n);
  PerFlow(state, n);
}
BENCHMARK(RawPugixmlDataFlows)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Both sides in each iteration, so the ratio is taken in one run (target:
// the helpers at most 5 times raw).
void DataFlowRatio(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  Holder source(n);
  DUNVar<BenchFactory> factory = DUNVar<BenchFactory>::Adopt(new BenchFactory());
  double library = 0, raw = 0;
  for (auto _ : state)
  {
    Holder target(0);
    Clock::time_point start = Clock::now();
    const bool kept = LibraryWriteRead(source, target, factory.get());
    // The span closes before the check and the cleanup, so the ratio needs no pausing of the
    // framework's timer.
    library += std::chrono::duration<double>(Clock::now() - start).count();
    if (!kept)
    {
      state.SkipWithError("flows lost");
      break;
    }
    start = Clock::now();
    RawWriteRead(n);
    raw += std::chrono::duration<double>(Clock::now() - start).count();
    target.holder->flows.RemoveAll();
  }
  state.counters["ratio"] = raw > 0 ? library / raw : 0;
  // Here the counter covers the whole iteration, with both sides and the setup of the target in
  // it, so it is not comparable with the one from DataFlowWriteRead.
  PerFlow(state, n);
}
BENCHMARK(DataFlowRatio)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
