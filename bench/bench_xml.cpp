// The XML document service against raw pugixml on a model-shaped document of
// about 100,000 elements: parse from a text buffer, then a full walk reading
// every tag, attribute name and value and text. The ratio benchmark runs both
// in the same iteration so that the machine's noise cancels; the target is a
// ratio of at most 1.5.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "DUNXMLService.h"

namespace
{
// A lower bound, not an exact size: MakeModel tests it only between whole process steps. The frame
// holds 3 elements and a step adds 133 (3 of its own, 10 activities of 12, and 10 for the flows),
// so it stops after 752 steps with 3 + 752 * 133 = 100,019.
constexpr int kTargetElements = 100000;

// Distinct n give distinct ids, because the last group holds n in full. The first group is n times
// an odd constant, wrapping modulo 2^32, so neighbouring ids differ from their first characters
// on. Uuid(1) is "9e3779b1-0001-4001-8000-000000000001".
std::string Uuid(unsigned n)
{
  // The result has 36 characters plus the terminator, so 40 bytes hold it for any 32-bit n.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-8%03x-%012x", n * 2654435761u, n & 0xFFFF, n & 0xFFF, (n >> 3) & 0xFFF,
                n);
  return buf;
}

// workflow > Children > process steps > Children > activities with
// parameters > scalar variables > values, plus sequence flows.
std::string MakeModel(int& elements)
{
  std::string s;
  unsigned id = 1;
  // The count must start at zero here, since the step loop below uses it as its stop condition
  // while open raises it.
  elements = 0;
  // Writes a start tag on its own line and counts the element. With empty set the tag closes
  // itself and must get no close call; otherwise the caller owes a close with the same depth and
  // tag, or the document is not well formed.
  auto open = [&](int depth, const std::string& tag, const std::string& attrs, bool empty = false) {
    s.append(static_cast<size_t>(depth) * 2, ' ');
    s += "<" + tag + attrs + (empty ? "/>\n" : ">\n");
    ++elements;
  };
  auto close = [&](int depth, const std::string& tag) {
    s.append(static_cast<size_t>(depth) * 2, ' ');
    s += "</" + tag + ">\n";
  };
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  open(0, "wfcmm:Process",
       " xmlns:wfcmm=\"http://example.org/VORWflXMLModelNoTypesUQ\""
       " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
  open(1, "Workflow", " id=\"" + Uuid(id++) + "\" name=\"Main\" domain=\"2\" lastId=\"0\"");
  open(2, "Children", "");
  // The count is tested once per step, so the last step is always complete and its tags balanced.
  for (int p = 0; elements < kTargetElements; ++p)
  {
    // The step keeps its id because later attributes are derived from it. The next id drawn goes
    // to the first activity, which is why firstChildID can be written as step + 1 before that
    // activity exists.
    const unsigned step = id++;
    open(3, "FlowItem",
         " id=\"" + Uuid(step) + "\" name=\"Process " + std::to_string(p) +
             "\" xsi:type=\"wfcmm:processStepType\" firstChildID=\"" + Uuid(step + 1) + "\"");
    open(4, "StepConfig", " extensionName=\"Sequence\" extensionWrittenVersion=\"1.0\"", true);
    open(4, "Children", "");
    for (int a = 0; a < 10; ++a)
    {
      open(5, "FlowItem",
           " id=\"" + Uuid(id++) + "\" name=\"Activity " + std::to_string(a) +
               "\" xsi:type=\"wfcmm:activityType\" extensionName=\"Calculator\" ReadOnlyFlag=\"false\"");
      // Written by hand because open and close put a line break after each tag, which would become
      // part of the text. The 12 spaces match depth 6, and the element has to be counted
      // separately.
      s.append(12, ' ');
      // The CDATA section lets "<x> & y" stand unescaped, so both parsers also meet a node that is
      // neither an element nor plain text.
      s += "<Description><![CDATA[Computes <x> & y for step " + std::to_string(a) + "]]></Description>\n";
      ++elements;
      open(6, "ParameterList", "");
      for (int k = 0; k < 3; ++k)
      {
        open(7, "Parameter", " id=\"" + Uuid(id++) + "\" name=\"p" + std::to_string(k) + "\" mode=\"1\"");
        open(8, "ScalarVariable", " type=\"real\" units=\"mm\" tesselType=\"scalar\"");
        s.append(18, ' ');
        // std::to_string prints six decimals: k = 2 and a = 4 give 10.5, written as "10.500000".
        s += "<Value>" + std::to_string(3.25 * k + a) + "</Value>\n";
        ++elements;
        close(8, "ScalarVariable");
        close(7, "Parameter");
      }
      close(6, "ParameterList");
      close(5, "FlowItem");
    }
    close(4, "Children");
    open(4, "SequenceFlows", "");
    for (int f = 0; f < 9; ++f)
    {
      const unsigned flow = id++;
      open(5, "SequenceFlow",
           " id=\"" + Uuid(flow) + "\" fromFlowItemID=\"" + Uuid(step + 1 + f) + "\" toFlowItemID=\"" +
               Uuid(step + 2 + f) + "\" executionMode=\"0\"",
           true);
    }
    close(4, "SequenceFlows");
    close(3, "FlowItem");
  }
  close(2, "Children");
  close(1, "Workflow");
  close(0, "wfcmm:Process");
  return s;
}

// Member order matters: text's initializer fills in elements, and unicode is built from text. If
// elements were declared after text, its own initializer would set the count back to 0.
struct Model
{
  int elements = 0;
  std::string text = MakeModel(elements);
  DUNUnicodeString unicode{text};
};

// Built once, on the first call, and shared read-only afterwards. The benchmarks call this before
// their timed loop, so generating the text is not measured.
const Model& TheModel()
{
  static const Model model;
  return model;
}

// --- raw pugixml ----------------------------------------------------------------

struct RawSink
{
  // The strings live as long as the walk, so assign can reuse their capacity. Copying each value,
  // rather than just looking at pugixml's pointers, gives the raw side the same kind of work as
  // Sink gives the service side.
  std::string tag, name, value, text;
  size_t bytes = 0;
};

size_t RawParseWalk(const std::string& text)
{
  pugi::xml_document doc;
  // parse_default drops text nodes that are only whitespace, so the indentation between tags adds
  // nothing to the byte count. Zero is the failure result, which BM_XMLRatio tests for.
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return 0;
  RawSink s;
  const pugi::xml_node top = doc.document_element();
  pugi::xml_node n = top;
  // A preorder walk without recursion: read the node, go down to its first child if there is one,
  // otherwise fall through to the loop below to find the next node. "<Value>3.250000</Value>" adds
  // 5 bytes for the tag, then 8 for its text node.
  for (;;)
  {
    if (n.type() == pugi::node_element)
    {
      s.tag.assign(n.name());
      s.bytes += s.tag.size();
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      {
        s.name.assign(a.name());
        s.value.assign(a.value());
        s.bytes += s.name.size() + s.value.size();
      }
      if (pugi::xml_node c = n.first_child())
      {
        n = c;
        continue;
      }
    }
    else
    {
      s.text.assign(n.value());
      s.bytes += s.text.size();
    }
    for (;;)
    {
      // Tested before looking for a sibling, so the walk ends at the root and never leaves its
      // subtree.
      if (n == top) return s.bytes;
      if (pugi::xml_node sib = n.next_sibling())
      {
        n = sib;
        break;
      }
      n = n.parent();
    }
  }
}

// --- the service ------------------------------------------------------------------

struct Sink
{
  DUNUnicodeString tag, name, value, text;
  size_t bytes = 0;
};

// The factory wraps the text as an input source and the builder turns that into a document. The
// walks test the returned pointer and answer 0 when it is null.
DUNIDOMDocument_var Parse(const DUNUnicodeString& text)
{
  DUNIXMLSAX2Factory_var factory;
  DUNIXMLDOMDocumentBuilder_var builder;
  CreateDUNIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
  CreateDUNIXMLDOMDocumentBuilder(builder, CLSID_XML4C_DOM);
  DUNISAXInputSource_var source;
  factory->CreateInputSourceFromBuffer(text, "", source);
  DUNListValDUNUnicodeString names, values;
  // Option names and values are separate lists matched by position, so each name needs its value
  // appended in the same order.
  names.Append("DUNDoValidation");
  values.Append("false");
  DUNIDOMDocument_var doc;
  builder->Parse(source, doc, names, values, nullptr, nullptr);
  return doc;
}

// Reads a node; answers whether it is an element.
bool Visit(DUNIDOMNode* n, Sink& s)
{
  int type = 0;
  n->GetNodeType(type);
  // Text and CDATA nodes both take this branch and count their value only, just as the raw walk
  // does; counting node names too would make the byte totals differ.
  if (type != DUNDOM_ELEMENT_NODE)
  {
    n->GetNodeValue(s.text);
    s.bytes += static_cast<size_t>(s.text.GetLengthInByte());
    return false;
  }
  n->GetNodeName(s.tag);
  s.bytes += static_cast<size_t>(s.tag.GetLengthInByte());
  DUNIDOMNamedNodeMap_var attrs;
  n->GetAttributes(attrs);
  int count = 0;
  attrs->GetLength(count);
  for (int i = 0; i < count; ++i)
  {
    DUNIDOMNode_var a;
    attrs->Item(i, a);
    a->GetNodeName(s.name);
    a->GetNodeValue(s.value);
    s.bytes += static_cast<size_t>(s.name.GetLengthInByte() + s.value.GetLengthInByte());
  }
  return true;
}

// First child and next sibling, ancestors kept on a stack.
size_t ServiceParseWalk(const DUNUnicodeString& text)
{
  // Parsing is part of the measured work, as it is in RawParseWalk.
  DUNIDOMDocument_var doc = Parse(text);
  if (!doc) return 0;
  DUNIDOMElement_var root;
  doc->GetDocumentElement(root);
  Sink s;
  std::vector<DUNIDOMNode_var> up;
  DUNIDOMNode_var n = root;
  for (;;)
  {
    if (Visit(n, s))
    {
      DUNIDOMNode_var c;
      // Any result other than S_OK counts as "no child", and control goes on to the sibling
      // search.
      if (n->GetFirstChild(c) == S_OK)
      {
        // The parent must go onto the stack before n is overwritten. Moving the handles avoids
        // taking another reference for each level.
        up.push_back(std::move(n));
        n = std::move(c);
        continue;
      }
    }
    for (;;)
    {
      // An empty stack means n is the root again, so the whole tree has been read. As in the raw
      // walk, this comes before the sibling lookup.
      if (up.empty()) return s.bytes;
      DUNIDOMNode_var sib;
      if (n->GetNextSibling(sib) == S_OK)
      {
        n = std::move(sib);
        break;
      }
      n = std::move(up.back());
      up.pop_back();
    }
  }
}

// As the model readers do: child node lists, item by item, recursively.
void WalkLists(DUNIDOMNode* n, Sink& s)
{
  // Stops at text and CDATA nodes, so child lists are requested for elements only. The recursion
  // grows with nesting, not with the number of siblings: in this model it is 11 calls deep, from
  // the root to the text inside Value.
  if (!Visit(n, s)) return;
  DUNIDOMNodeList_var children;
  n->GetChildNodes(children);
  int count = 0;
  children->GetLength(count);
  for (int i = 0; i < count; ++i)
  {
    DUNIDOMNode_var c;
    children->Item(i, c);
    WalkLists(c, s);
  }
}

size_t ServiceParseWalkLists(const DUNUnicodeString& text)
{
  // Same parse and same byte count as ServiceParseWalk, so either can be given to BM_XMLRatio as
  // Ours.
  DUNIDOMDocument_var doc = Parse(text);
  if (!doc) return 0;
  DUNIDOMElement_var root;
  doc->GetDocumentElement(root);
  Sink s;
  WalkLists(root, s);
  return s.bytes;
}

// Call it after the timed loop, when the iteration count is final. The byte rate is based on the
// size of the source text, not on the bytes a walk adds up.
void Describe(benchmark::State& state)
{
  state.counters["elements"] = TheModel().elements;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TheModel().text.size()));
}

void BM_XMLRawParseWalk(benchmark::State& state)
{
  const Model& m = TheModel();
  for (auto _ : state) benchmark::DoNotOptimize(RawParseWalk(m.text));
  Describe(state);
}
BENCHMARK(BM_XMLRawParseWalk)->Unit(benchmark::kMillisecond);

void BM_XMLServiceParseWalk(benchmark::State& state)
{
  const Model& m = TheModel();
  for (auto _ : state) benchmark::DoNotOptimize(ServiceParseWalk(m.unicode));
  Describe(state);
}
BENCHMARK(BM_XMLServiceParseWalk)->Unit(benchmark::kMillisecond);

void BM_XMLServiceParseWalkLists(benchmark::State& state)
{
  const Model& m = TheModel();
  for (auto _ : state) benchmark::DoNotOptimize(ServiceParseWalkLists(m.unicode));
  Describe(state);
}
BENCHMARK(BM_XMLServiceParseWalkLists)->Unit(benchmark::kMillisecond);

// ours / raw, both measured in every iteration, taking turns at going first
// (the second one finds the heap the first left); the walks must read the
// same bytes.
template <size_t (*Ours)(const DUNUnicodeString&)>
void BM_XMLRatio(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const Model& m = TheModel();
  // Equal totals alone would not be enough, since two failed parses both give 0; hence the extra
  // test. These calls also warm up both sides before timing starts.
  if (RawParseWalk(m.text) != Ours(m.unicode) || RawParseWalk(m.text) == 0)
  {
    state.SkipWithError("the two walks read different data");
    return;
  }
  // The document is local to the function called, so its release falls inside the measured time.
  // DoNotOptimize keeps the result, and with it the work, from being removed.
  auto timed = [](auto&& f) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double raw = 0, ours = 0;
  bool rawFirst = true;
  for (auto _ : state)
  {
    // The service call sits between two conditional raw calls, of which exactly one runs: raw then
    // ours in the first iteration, ours then raw in the second, and so on.
    if (rawFirst) raw += timed([&] { return RawParseWalk(m.text); });
    ours += timed([&] { return Ours(m.unicode); });
    if (!rawFirst) raw += timed([&] { return RawParseWalk(m.text); });
    rawFirst = !rawFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["ours_ms"] = ours / n * 1e3;
  // The ratio of the summed times, not the mean of the ratios per iteration. Raw times 2 and 4
  // against 3 and 3 give 6 / 6 = 1.0, where averaging 1.5 and 0.75 would give 1.125.
  state.counters["ratio"] = ours / raw;
  state.counters["elements"] = m.elements;
}
BENCHMARK_TEMPLATE(BM_XMLRatio, ServiceParseWalk)->Name("BM_XMLRatioSiblingWalk")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_XMLRatio, ServiceParseWalkLists)->Name("BM_XMLRatioListWalk")->Unit(benchmark::kMillisecond);

// Parsing alone, as the ratio above: what the service adds to the parser's
// work (its checks of the parsed tree) without any walk.
void BM_XMLRatioParseOnly(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const Model& m = TheModel();
  auto raw = [&] {
    pugi::xml_document doc;
    return doc.load_buffer(m.text.data(), m.text.size(), pugi::parse_default, pugi::encoding_utf8) ? 1 : 0;
  };
  auto ours = [&] { return Parse(m.unicode) ? 1 : 0; };
  // With no walk there are no bytes to compare, so this only makes sure that both parses succeed
  // before a ratio is reported.
  if (raw() != 1 || ours() != 1)
  {
    state.SkipWithError("a parse failed");
    return;
  }
  auto timed = [](auto&& f) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double rawSeconds = 0, oursSeconds = 0;
  bool rawFirst = true;
  for (auto _ : state)
  {
    if (rawFirst) rawSeconds += timed(raw);
    oursSeconds += timed(ours);
    if (!rawFirst) rawSeconds += timed(raw);
    rawFirst = !rawFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = rawSeconds / n * 1e3;
  state.counters["ours_ms"] = oursSeconds / n * 1e3;
  state.counters["ratio"] = oursSeconds / rawSeconds;
}
BENCHMARK(BM_XMLRatioParseOnly)->Unit(benchmark::kMillisecond);

// The lookup the model readers make for every child: "./" + tag.
void BM_XMLChildPathLookup(benchmark::State& state)
{
  DUNIDOMDocument_var doc = Parse(TheModel().unicode);
  DUNIDOMNodeList_var items;
  // Finds the steps as well as the activities: 752 * 11 = 8,272 elements in this model.
  doc->GetElementsByTagName("FlowItem", items);
  int count = 0;
  items->GetLength(count);
  std::vector<DUNIXMLXPathFactory_var> paths;
  for (int i = 0; i < count; ++i)
  {
    DUNIDOMNode_var n;
    items->Item(i, n);
    // One evaluator per element, made ahead of the timed loop, so that the loop measures
    // evaluating the path and reading the result, not this setup.
    paths.push_back(DUNIXMLXPathFactory_var(n));
  }
  // Only activities have a ParameterList child. The 752 steps are looked up in vain, so a pass
  // covers misses as well as 7,520 hits.
  const DUNUnicodeString path("./ParameterList");
  size_t found = 0;
  for (auto _ : state)
  {
    for (const DUNIXMLXPathFactory_var& p : paths)
    {
      DUNIXMLXPathResult_var result;
      p->Evaluate(path, result);
      DUNIDOMNodeList_var list;
      result->GetNodeList(list);
      int n = 0;
      list->GetLength(n);
      found += static_cast<size_t>(n);
    }
  }
  benchmark::DoNotOptimize(found);
  // An item is one lookup, whether or not it found anything.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_XMLChildPathLookup)->Unit(benchmark::kMillisecond);

void BM_XMLWriteIndentedSorted(benchmark::State& state)
{
  DUNIDOMDocument_var doc = Parse(TheModel().unicode);
  DUNIXMLDOMDocumentBuilder_var builder;
  CreateDUNIXMLDOMDocumentBuilder(builder, CLSID_XML4C_DOM);
  DUNListValDUNUnicodeString names, values;
  // Paired by position with the values on the next line: indentation gets "4" and its character a
  // space. Changing one list means changing the other.
  for (const char* n : {"DUNEncoding", "DUNSortAttributes", "DUNIndentation", "DUNIndentationCharacter"}) names.Append(n);
  for (const char* v : {"UTF-8", "true", "4", " "}) values.Append(v);
  for (auto _ : state)
  {
    // A new string for each pass, so every write has to build its output from nothing.
    DUNUnicodeString text;
    builder->WriteToString(doc, text, names, values);
    benchmark::DoNotOptimize(text);
  }
  Describe(state);
}
BENCHMARK(BM_XMLWriteIndentedSorted)->Unit(benchmark::kMillisecond);
}  // namespace

namespace
{
// Writing the model-shaped document, ours (sorted, indented, with its
// character checks) against pugixml's own save of the same tree with
// four-space indentation, both to a string, measured in one iteration as the
// ratios above. Target: at most 1.5.
struct StringWriter final : pugi::xml_writer
{
  std::string text;
  // pugixml may hand over the output in several pieces, so each call has to append.
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void BM_XMLRatioWrite(benchmark::State& state)
{
  using Clock = std::chrono::steady_clock;
  const Model& m = TheModel();
  pugi::xml_document rawDoc;
  // Both trees are built once and reused by every iteration, which leaves parsing out of the
  // ratio.
  rawDoc.load_buffer(m.text.data(), m.text.size(), pugi::parse_default, pugi::encoding_utf8);
  DUNIDOMDocument_var doc = Parse(m.unicode);
  DUNIXMLDOMDocumentBuilder_var builder;
  CreateDUNIXMLDOMDocumentBuilder(builder, CLSID_XML4C_DOM);
  DUNListValDUNUnicodeString names, values;
  for (const char* n : {"DUNEncoding", "DUNSortAttributes", "DUNIndentation", "DUNIndentationCharacter"}) names.Append(n);
  for (const char* v : {"UTF-8", "true", "4", " "}) values.Append(v);
  auto raw = [&] {
    StringWriter w;
    // Four spaces per level, the counterpart of the "4" and " " options given to the builder.
    rawDoc.save(w, "    ", pugi::format_default, pugi::encoding_utf8);
    return w.text.size();
  };
  auto ours = [&] {
    DUNUnicodeString text;
    builder->WriteToString(doc, text, names, values);
    // Returning the size gives timed a result that depends on the finished text, as the raw side
    // does.
    return text.str().size();
  };
  auto timed = [](auto&& f) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double rawSeconds = 0, oursSeconds = 0;
  bool rawFirst = true;
  for (auto _ : state)
  {
    if (rawFirst) rawSeconds += timed(raw);
    oursSeconds += timed(ours);
    if (!rawFirst) rawSeconds += timed(raw);
    rawFirst = !rawFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = rawSeconds / n * 1e3;
  state.counters["ours_ms"] = oursSeconds / n * 1e3;
  state.counters["ratio"] = oursSeconds / rawSeconds;
}
BENCHMARK(BM_XMLRatioWrite)->Unit(benchmark::kMillisecond);
}  // namespace
