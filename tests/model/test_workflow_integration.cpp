// The workflow, its steps, gateways and sequence flows together, read from
// and written to whole model documents as a host does.

#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "VORBenchModelGenerator.h"
#include "VORBenchModelLoad.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMTraverseBase.h"
#include "test_workflow_helpers.h"

namespace
{
// The number of items covers all levels, process steps included, and is therefore what Registered
// and a full walk must give.
std::string Generated(long items, int nesting = 0, int fanout = 0, long gateways = 0)
{
  VORBenchModelOptions options;
  options.items = items;
  options.nesting = nesting;
  options.fanout = fanout;
  options.gateways = gateways;
  return VORBenchGenerateModel(options);
}

std::string Save(VORIWflCMMWorkflow* workflow)
{
  // Starts as a failure, so a save that never sets its result cannot pass the check.
  HRESULT hr = E_FAIL;
  std::string text = VORBenchSaveModel(workflow, hr);
  EXPECT_EQ(S_OK, hr);
  return text;
}

// The walk's visits, each id once; a second visit of an item fails the test.
std::string Walk(VORIWflCMMWorkflow* workflow, HRESULT expected = S_OK)
{
  // The visited items are returned even when the walk fails, so a test can pass the failure it
  // expects and still count how far the walk came.
  VORWflCMMTraverseBase walker;
  DUNListValVORIWflCMMFlowItem visited;
  EXPECT_EQ(expected, walker.TraverseWorkFlow(VORIWflCMMWorkflow_var(workflow), &visited));
  std::set<const DUNBaseUnknown*> seen;
  // The set compares what GetImpl(0) answers and not the ids, so two items with equal ids would
  // still count as two visits.
  for (const VORIWflCMMFlowItem_var& item : visited) EXPECT_TRUE(seen.insert(item->GetImpl(0)).second);
  return VORTestIdsOf(visited);
}

// Items inside steps count too, since they are registered with the workflow and not with their
// container.
int Registered(VORIWflCMMWorkflow* workflow)
{
  DUNListValVORIWflCMMFlowItem items;
  workflow->GetFlowItems(items);
  return items.Size();
}

// A miss is recorded as a failure but the test goes on with null, so callers assert the item
// before they use it.
VORIWflCMMFlowItem_var Find(VORIWflCMMWorkflow* workflow, const char* id)
{
  VORIWflCMMFlowItem_var item;
  EXPECT_EQ(S_OK, workflow->FindFlowItem(id, item));
  return item;
}

// The item must not be null and must have an identity; neither is checked.
std::string IdOf(VORIWflCMMFlowItem* item)
{
  DUNUnicodeString id;
  VORIWflCMMObject_var(item)->GetId(id);
  return id.str();
}

// Gives the ids of the items at the far end, not of the flows, in one string; "" means that
// nothing leaves the item.
std::string Outgoing(VORIWflCMMFlowItem* item)
{
  DUNListValVORIWflCMMFlowItem targets;
  item->GetOutgoingSequenceFlows(targets);
  return VORTestIdsOf(targets);
}

// The counterpart of Outgoing: the items that lead here, in the order of their flows.
std::string Incoming(VORIWflCMMFlowItem* item)
{
  DUNListValVORIWflCMMFlowItem sources;
  item->GetIncomingSequenceFlows(sources);
  return VORTestIdsOf(sources);
}

// Runs `body` on a thread with a stack of 4 MiB, the smallest a host gives
// its worker threads.
void OnSmallStack(const std::function<void()>& body)
{
  pthread_attr_t attributes;
  ASSERT_EQ(0, pthread_attr_init(&attributes));
  // 4u << 20 is 4,194,304 bytes.
  ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 4u << 20));
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes, so
  // the body has to travel through the void pointer.
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  // The thread gets the address of the caller's function object, not a copy. The join below keeps
  // that address valid, as this function does not return while the body runs. An ASSERT inside the
  // body leaves only the body, and the test goes on after the join.
  ASSERT_EQ(0, pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// "" when equal, else the first line that differs in each.
std::string Difference(const std::string& expected, const std::string& actual)
{
  std::istringstream a(expected), b(actual);
  std::string x, y;
  for (int line = 1;; ++line)
  {
    // Both lines are read before either is judged, which keeps the two texts in step. getline
    // drops the line end, so a missing newline at the very end is no difference.
    const bool more = static_cast<bool>(std::getline(a, x)), moreToo = static_cast<bool>(std::getline(b, y));
    if (!more && !moreToo) return "";
    if (more != moreToo || x != y) return "line " + std::to_string(line) + ":\n  " + x + "\n  " + y;
  }
}

// ---- round trips ---------------------------------------------------------------------------

struct GeneratedCase
{
  // Without this, GoogleTest would print the parameter as raw bytes.
  friend void PrintTo(const GeneratedCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // All items together: 4 items with nesting 1 and fanout 3 are one process step and the three
  // function steps inside it.
  long items;
  int nesting;
  int fanout;
  long gateways;
};

class GeneratedRoundTrip : public testing::TestWithParam<GeneratedCase>
{
};

// The generator writes in the format of a save, so the texts are compared as they are, without the
// allowances that the example files need.
TEST_P(GeneratedRoundTrip, SaveGivesTheFileBackAndWalksEveryItemOnce)
{
  const GeneratedCase& c = GetParam();
  const std::string text = Generated(c.items, c.nesting, c.fanout, c.gateways);
  VORIWflCMMWorkflow_var workflow;
  // The report is not passed to the load. It collects what reads report while it exists, so it has
  // to be declared before the load.
  VORWflCMMReadReport report;
  ASSERT_EQ(S_OK, VORBenchLoadModel(text, workflow));
  EXPECT_TRUE(report.GetEntries().empty());
  EXPECT_EQ(c.items, Registered(workflow));
  const std::string saved = Save(workflow);
  EXPECT_EQ("", Difference(text, saved));

  // The second load shows that the saved text is a full model in itself, and that saving it again
  // changes nothing.
  VORIWflCMMWorkflow_var again;
  ASSERT_EQ(S_OK, VORBenchLoadModel(saved, again));
  EXPECT_EQ("", Difference(saved, Save(again)));

  // The ids are counted by splitting at blanks, which holds as long as no id is empty or contains
  // a blank. Walk has already failed the test if an item came twice, so an equal count means that
  // each item was visited.
  std::istringstream ids(Walk(workflow));
  long walked = 0;
  for (std::string id; ids >> id;) ++walked;
  EXPECT_EQ(c.items, walked);
}

// The rows go from a single item to twelve levels, with and without gateways. The last argument
// names each test after its row, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Models, GeneratedRoundTrip,
                         testing::Values(GeneratedCase{"one", 1, 0, 0, 0}, GeneratedCase{"flat", 60, 0, 0, 0},
                                         GeneratedCase{"flatGateways", 60, 0, 0, 7},
                                         GeneratedCase{"nested", 200, 4, 3, 0},
                                         GeneratedCase{"nestedGateways", 200, 4, 0, 20},
                                         GeneratedCase{"deepNarrow", 40, 12, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The document as the XML layer writes it.
std::string Formatted(const std::string& text)
{
  DUNIDOMDocument_var document;
  // The size is passed along, so the text is taken by its length and not up to a first null
  // character.
  EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text.data(), text.size()),
                                                                      document));
  DUNUnicodeString formatted;
  VORWflCMMXMLUtils::CreateXMLText(document, formatted);
  return formatted.str();
}

// What a save adds to a file of its own: the root with all three namespaces,
// the configuration the factory gives every workflow, the load version an
// extension configuration always writes, and the empty description of an
// item that had none.
std::string Comparable(std::string text)
{
  // Searches from the start again after each removal, until nothing is found. The text to remove
  // must not be empty, as an empty one is found every time and the loop would not end.
  const auto erase = [&text](const std::string& what) {
    for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
  };
  const size_t root = text.find("<wfcmm:Process");
  // Removes the root's start tag up to the line end but leaves the newline, so the line count
  // stays. Other attributes on that line are not compared either.
  if (root != std::string::npos) text.erase(root, text.find('\n', root) - root);
  // The exact indentation and the empty element are part of the match: a configuration with
  // content, or one at another depth, is still compared.
  erase("        <WorkflowConfig/>\n");
  erase(" extensionLoadVersion=\"\"");
  // Only the empty form goes; a description with text must survive the round trip.
  erase(" description=\"\"");
  return text;
}

// Two comparisons with different strictness: a save against a save must match exactly, while the
// original file is first formatted and then freed of what a save adds.
TEST(ExampleRoundTrip, SaveEqualsTheFormattedFileAndSavesAgainUnchanged)
{
  // Goes up two directories from the test data: "/x/tests/data" leads to "/x/examples". The path
  // must not end in a slash, since parent_path would then remove only the slash.
  const std::filesystem::path examples = std::filesystem::path(VOR_TEST_DATA_DIR).parent_path().parent_path() / "examples";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples))
  {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    // Puts the file name into each failure message, as the checks below look alike for every file.
    SCOPED_TRACE(entry.path().filename().string());
    const std::string text = ReadFile(entry.path());
    VORIWflCMMWorkflow_var workflow;
    ASSERT_EQ(S_OK, VORBenchLoadModel(text, workflow));
    std::string saved = Save(workflow);
    VORIWflCMMWorkflow_var again;
    ASSERT_EQ(S_OK, VORBenchLoadModel(saved, again));
    EXPECT_EQ("", Difference(saved, Save(again)));
    // Both sides go through Comparable, so a file that already has one of the removed parts does
    // not differ from its save.
    EXPECT_EQ("", Difference(Comparable(Formatted(text)), Comparable(saved)));
 }
  // Without this check a directory that holds no XML file would pass with nothing tested.
  EXPECT_GT(files, 0);
}

// ---- look-ups kept right by the items themselves ----------------------------------------------

TEST(IntegratedLookUps, FindFlowItemIsFirstMatchAfterAnIdChange)
{
  VORIWflCMMWorkflow_var workflow;
  ASSERT_EQ(S_OK, VORBenchLoadModel(Generated(6, 0, 0, 3), workflow));
  // Gateway2, FunctionStep1...: the index is built by the first look-up.
  const VORIWflCMMFlowItem_var later = Find(workflow, "FunctionStep5");
  // Both items stand before FunctionStep5 in the model, so each of them must win the look-up while
  // it bears the same id.
  for (const char* earlier : {"FunctionStep1", "Gateway2"})
  {
    SCOPED_TRACE(earlier);
    VORIWflCMMFlowItem_var item = Find(workflow, earlier);
    ASSERT_TRUE(item);
    // Now two items share the id. The index already exists, so the item's own change of id has to
    // reach it.
    ASSERT_EQ(S_OK, VORIWflCMMEditObject_var(item)->Initialize("FunctionStep5"));
    EXPECT_EQ(item, Find(workflow, "FunctionStep5"));
    ASSERT_EQ(S_OK, VORIWflCMMEditObject_var(item)->Initialize(earlier));
    // With the old id restored, the later item must be found again: the duplicate may hide it but
    // must not drop it from the index.
    EXPECT_EQ(later, Find(workflow, "FunctionStep5"));
  }
}

TEST(IntegratedLookUps, NeighboursFollowAFlowEndSetDirectly)
{
  // With 0 the workflow itself holds the flows, with 1 a process step does; the neighbours must
  // follow in both containers.
  for (int nesting : {0, 1})
  {
    SCOPED_TRACE(nesting);
    VORIWflCMMWorkflow_var workflow;
    // Nested: one process step holding the three function steps.
    ASSERT_EQ(S_OK, VORBenchLoadModel(Generated(nesting + 3, nesting, 3), workflow));
    // The numbers run on across kinds: in the nested model the process step takes 1, and the
    // function steps become 2 to 4.
    const VORIWflCMMFlowItem_var a = Find(workflow, nesting ? "FunctionStep2" : "FunctionStep1");
    const VORIWflCMMFlowItem_var b = Find(workflow, nesting ? "FunctionStep3" : "FunctionStep2");
    const VORIWflCMMFlowItem_var c = Find(workflow, nesting ? "FunctionStep4" : "FunctionStep3");
    ASSERT_TRUE(a && b && c);
    const std::string ida = IdOf(a), idb = IdOf(b), idc = IdOf(c);
    // Asked before the edits as well, so that an answer remembered from here would show up as
    // wrong below.
    EXPECT_EQ(idb, Outgoing(a));

    VORIWflCMMFlowItemContainer_var container;
    a->GetParent(container);
    DUNListValVORIWflCMMSequenceFlow flows;
    container->GetSequenceFlows(flows);
    // The flows are a to b and b to c. The list counts from 1, so these are flows[1] and flows[2].
    ASSERT_EQ(2, flows.Size());
    // A copy, because the setter takes a reference that is not const and c is const.
    VORIWflCMMFlowItem_var to = c;
    // Now a and b both lead to c, and nothing leads to b. The end is set on the flow alone,
    // without a call to the container.
    ASSERT_EQ(S_OK, flows[1]->SetToFlowItem(to));
    EXPECT_EQ(idc, Outgoing(a));
    EXPECT_EQ("", Incoming(b));
    EXPECT_EQ(ida + " " + idb, Incoming(c));
    VORIWflCMMFlowItem_var from = c;
    // The second flow now runs from c to c. An item may be its own neighbour, so c appears among
    // its own targets and sources, and b has no flow left.
    ASSERT_EQ(S_OK, flows[2]->SetFromFlowItem(from));
    EXPECT_EQ(idc, Outgoing(c));
    EXPECT_EQ(ida + " " + idc, Incoming(c));
    EXPECT_EQ("", Outgoing(b));
  }
}

// ---- fixes 11 and 12 with the real classes ------------------------------------------------------

// A model whose inner container's second child is `bad`: everything before
// it is registered when it fails.
std::string WithBadInnerItem(const std::string& bad)
{
  // A, P, Q and X come first in the text, with Q inside P and X inside Q. The failure thus happens
  // two steps down, and the clean-up has to reach back through all levels.
  return R"(<Workflow domain="Physical" id="W" mainFlowItemID="A">
  <Children>
    <FlowItem id="A" xsi:type="wfcmm:functionStepType"/>
    <FlowItem id="P" xsi:type="wfcmm:processStepType">
      <Children>
        <FlowItem id="Q" xsi:type="wfcmm:processStepType">
          <Children><FlowItem id="X" xsi:type="wfcmm:gatewayType"/>)" +
         bad + R"(</Children>
        </FlowItem>
      </Children>
    </FlowItem>
  </Children>
</Workflow>)";
}

struct FailedReadCase
{
  friend void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // The XML of one item, placed after X in the innermost container.
  std::string bad;
  HRESULT code;
  int made;  // items registered before the failure, the failing one included
  // The place of the first report entry. A position such as [2] appears only where several
  // siblings share the name: P is the second of two items, while Q is alone and has none.
  const char* path;
};

class FailedChildrenRead : public testing::TestWithParam<FailedReadCase>
{
};

TEST_P(FailedChildrenRead, UnregistersNewestFirstAndLeavesNothingAttached)
{
  const FailedReadCase& c = GetParam();
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element = VORTestParse(WithBadInnerItem(c.bad), document);
  DUNBaseUnknown_var made;
  ASSERT_EQ(S_OK, factory->CreateWorkflow(VORIWflCMMWorkflow::DomainPhysical, made));
  VORIWflCMMWorkflow_var workflow = made;
  // Has to listen before the Read, as the registrations happen during it.
  const auto counter = VORTestKindCounter::Listen(workflow);
  VORWflCMMReadReport report;
  EXPECT_EQ(c.code, VORIWflCMMParser_var(workflow)->Read(factory, element));
  // The workflow itself survives the failed read, but with no item, no child and no flow.
  EXPECT_EQ(0, Registered(workflow));
  EXPECT_EQ("", VORTestChildIds(workflow));
  EXPECT_EQ(0, VORTestFlowCount(workflow));
  // A, P, Q, X and the failing item when it was made came and went again
  // (an activity's own container events while it read come first).
  const std::string registrations = "w4x" + std::to_string(c.made) + " w5x" + std::to_string(c.made);
  const std::string seen = counter->Seen();
  // Seen puts the workflow kinds last, so only the end is compared: "w4x4 w5x4" for four items. If
  // less was heard, the whole string is compared, since a start beyond the end would make substr
  // throw.
  EXPECT_EQ(registrations, seen.substr(seen.size() >= registrations.size() ? seen.size() - registrations.size() : 0));
  ASSERT_FALSE(report.GetEntries().empty());
  // The first entry names the innermost element that failed, such as the AppData, and not the
  // containers through which the failure passed.
  EXPECT_EQ(c.path, report.GetEntries().front().path.str());
  EXPECT_EQ(c.code, report.GetEntries().front().code);
}

// The unknown type fails before an item exists, so four were registered. In the other rows Y is
// made and registered first and then fails on an AppData with an empty key, which makes five.
INSTANTIATE_TEST_SUITE_P(
    Rows, FailedChildrenRead,
    testing::Values(
        FailedReadCase{"unknownType", R"(<FlowItem id="Y" xsi:type="wfcmm:nope"/>)", E_FAIL, 4,
                       "/Workflow/Children/FlowItem[2]/Children/FlowItem/Children/FlowItem[2]"},
        FailedReadCase{"activity",
                       R"(<FlowItem id="Y" xsi:type="wfcmm:activityType"><ParameterList><Parameter name="p">)"
                       R"(<AppData key=""/></Parameter></ParameterList></FlowItem>)",
                       E_FAIL, 5,
                       "/Workflow/Children/FlowItem[2]/Children/FlowItem/Children/FlowItem[2]/ParameterList/"
                       "Parameter/AppData"},
        FailedReadCase{"failingConfig",
                       R"(<FlowItem id="Y" xsi:type="wfcmm:functionStepType"><StepConfig extensionName="e">)"
                       R"(<Properties><Property name="p"><AppData key=""/></Property></Properties></StepConfig></FlowItem>)",
                       E_FAIL, 5, "/Workflow/Children/FlowItem[2]/Children/FlowItem/Children/FlowItem[2]/"
                                            "StepConfig/Properties/Property/AppData"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DroppedFlowCase
{
  friend void PrintTo(const DroppedFlowCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // Each document has the items A, P, B and C and three flows, one of which starts at "Nobody", an
  // id that no item has.
  std::string document;
  HRESULT read;   // the workflow's answer: 1 only for its own flows
  int flowsLeft;  // in the container holding the bad flow
  // "W" stands for the workflow itself; another value is the id of a step to look up.
  const char* container;
  const char* path;
};

class DroppedFlow : public testing::TestWithParam<DroppedFlowCase>
{
};

TEST_P(DroppedFlow, IsRemovedAgainAndTheReadGoesOnWithOne)
{
  const DroppedFlowCase& c = GetParam();
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element = VORTestParse(c.document, document);
  DUNBaseUnknown_var made;
  ASSERT_EQ(S_OK, factory->CreateWorkflow(VORIWflCMMWorkflow::DomainPhysical, made));
  VORIWflCMMWorkflow_var workflow = made;
  const auto counter = VORTestKindCounter::Listen(workflow);
  VORWflCMMReadReport report;
  EXPECT_EQ(c.read, VORIWflCMMParser_var(workflow)->Read(factory, element));
  // A bad flow costs no items: A and P, and B and C inside P, all stay.
  EXPECT_EQ(4, Registered(workflow));
  // Three flows were added, one left again; four items registered, none left.
  EXPECT_EQ(1, counter->kinds["c6"]);
  // The counter listens on the workflow only, yet in each row the three flows are spread over the
  // workflow and P. The events of an inner container must therefore reach the workflow too.
  EXPECT_EQ(3, counter->kinds["c5"]);
  EXPECT_EQ(4, counter->kinds["w4"]);
  EXPECT_EQ(0, counter->kinds["w5"]);
  VORIWflCMMFlowItemContainer_var container;
  if (std::string(c.container) == "W")
    container = workflow;
  else
    container = Find(workflow, c.container);
  ASSERT_TRUE(container);
  int flows = 0;
  container->GetSequenceFlowCount(flows);
  EXPECT_EQ(c.flowsLeft, flows);
  // Exactly one entry, so the dropped flow is reported once and not again by the containers around
  // it.
  ASSERT_EQ(1u, report.GetEntries().size());
  EXPECT_EQ(c.path, report.GetEntries().front().path.str());
  // The entry carries the failure although the Read itself succeeded with 0 or 1, so the report is
  // where the loss inside a step can be seen.
  EXPECT_EQ(E_FAIL, report.GetEntries().front().code);
  // The flows that stayed lead where they say.
  EXPECT_EQ("C", Outgoing(Find(workflow, "B")));
}

// The bad flow is second in one row and first in the other, so both a flow before it and a flow
// after it must stay. SequenceFlows stands before Children, so the flows name items that appear
// only later in the text.
INSTANTIATE_TEST_SUITE_P(
    Rows, DroppedFlow,
    testing::Values(
        DroppedFlowCase{"inTheWorkflow", R"(<Workflow domain="Physical" id="W">
  <SequenceFlows>
    <SequenceFlow executionMode="Always" fromFlowItemID="A" toFlowItemID="P"/>
    <SequenceFlow executionMode="Always" fromFlowItemID="Nobody" toFlowItemID="P"/>
  </SequenceFlows>
  <Children>
    <FlowItem id="A" xsi:type="wfcmm:functionStepType"/>
    <FlowItem firstChildID="B" id="P" xsi:type="wfcmm:processStepType">
      <SequenceFlows><SequenceFlow executionMode="Always" fromFlowItemID="B" toFlowItemID="C"/></SequenceFlows>
      <Children><FlowItem id="B" xsi:type="wfcmm:functionStepType"/><FlowItem id="C" xsi:type="wfcmm:gatewayType"/></Children>
    </FlowItem>
  </Children>
</Workflow>)",
                        S_FALSE, 1, "W", "/Workflow/SequenceFlows/SequenceFlow[2]"},
        DroppedFlowCase{"inAStep", R"(<Workflow domain="Physical" id="W">
  <SequenceFlows>
    <SequenceFlow executionMode="Always" fromFlowItemID="A" toFlowItemID="P"/>
  </SequenceFlows>
  <Children>
    <FlowItem id="A" xsi:type="wfcmm:functionStepType"/>
    <FlowItem firstChildID="B" id="P" xsi:type="wfcmm:processStepType">
      <SequenceFlows>
        <SequenceFlow executionMode="Always" fromFlowItemID="Nobody" toFlowItemID="C"/>
        <SequenceFlow executionMode="Always" fromFlowItemID="B" toFlowItemID="C"/>
      </SequenceFlows>
      <Children><FlowItem id="B" xsi:type="wfcmm:functionStepType"/><FlowItem id="C" xsi:type="wfcmm:gatewayType"/></Children>
    </FlowItem>
  </Children>
</Workflow>)",
                        S_OK, 1, "P", "/Workflow/Children/FlowItem[2]/SequenceFlows/SequenceFlow[1]"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the nesting bound on a small stack ------------------------------------------------------

// Process steps one inside the other: the workflow and `depth` steps are
// depth + 1 levels.
std::string Chain(int depth) { return Generated(depth, depth, 1); }

// 255 steps and the workflow make 256 levels, the deepest model that is accepted. Reading, saving
// and walking must each manage it within the small stack.
TEST(IntegratedNesting, ReadWriteAndWalkAtTheBound)
{
  OnSmallStack([] {
    const std::string text = Chain(255);
    VORIWflCMMWorkflow_var workflow;
    ASSERT_EQ(S_OK, VORBenchLoadModel(text, workflow));
    EXPECT_EQ(255, Registered(workflow));
    EXPECT_EQ("", Difference(text, Save(workflow)));
    std::istringstream ids(Walk(workflow));
    int walked = 0;
    // Counts the ids again: every step of the chain has to be visited, down to the deepest.
    for (std::string id; ids >> id;) ++walked;
    EXPECT_EQ(255, walked);
  });
}

// One step more than the bound: 256 steps and the workflow are 257 levels.
TEST(IntegratedNesting, BeyondTheBoundReadFailsAndLeavesNothing)
{
  OnSmallStack([] {
    VORIWflCMMWorkflow_var workflow;
    // Declared before the load, so that the failure inside it is recorded.
    VORWflCMMReadReport report;
    EXPECT_EQ(E_FAIL, VORBenchLoadModel(Chain(256), workflow));
    // The load hands the workflow back even when it fails, which is what lets the test look for
    // leftovers.
    ASSERT_TRUE(workflow);
    EXPECT_EQ(0, Registered(workflow));
    EXPECT_EQ("", VORTestChildIds(workflow));
    ASSERT_FALSE(report.GetEntries().empty());
    EXPECT_EQ(E_FAIL, report.GetEntries().front().code);
  });
}

TEST(IntegratedNesting, BeyondTheBoundByEditsWriteFailsAndTheWalkSkipsTheDeeperFlow)
{
  OnSmallStack([] {
    VORIWflCMMWorkflow_var workflow;
    // Starts exactly at the bound, since a deeper model cannot be loaded; the extra levels have to
    // come from edits.
    ASSERT_EQ(S_OK, VORBenchLoadModel(Chain(255), workflow));
    VORIWflCMMFactory_var factory = VORBenchHostFactory();
    // Below the deepest step: a step holding one more, whose flow is level 257.
    VORIWflCMMEditFlowItemContainer_var deepest = Find(workflow, "ProcessStep255");
    ASSERT_TRUE(deepest);
    DUNBaseUnknown_var made;
    ASSERT_EQ(S_OK, factory->CreateProcessStep(made));
    VORIWflCMMFlowItem_var outer = made;
    // The variable is used again; outer already holds the first item.
    ASSERT_EQ(S_OK, factory->CreateFunctionStep(made));
    VORIWflCMMFlowItem_var inner = made;
    // Registering an item with the workflow and putting it into a container are separate acts, so
    // each new item needs both.
    ASSERT_EQ(S_OK, workflow->AddFlowItem(outer));
    ASSERT_EQ(S_OK, workflow->AddFlowItem(inner));
    ASSERT_EQ(S_OK, deepest->AddChild(outer));
    ASSERT_EQ(S_OK, deepest->SetFirstChild(outer));
    VORIWflCMMEditFlowItemContainer_var holder = outer;
    // Edits do not check the depth: adding the child in level 257 succeeds, and only the save and
    // the walk below refuse it.
    ASSERT_EQ(S_OK, holder->AddChild(inner));
    ASSERT_EQ(S_OK, holder->SetFirstChild(inner));

    // Starts as a success, so the E_FAIL checked below can only come from the save, which also
    // gives no partial text.
    HRESULT written = S_OK;
    EXPECT_EQ("", VORBenchSaveModel(workflow, written));
    EXPECT_EQ(E_FAIL, written);
    std::istringstream ids(Walk(workflow, E_FAIL));
    int walked = 0;
    for (std::string id; ids >> id;) ++walked;
    // The 255 loaded steps and outer, which lies in the flow of level 256. Inner lies in level 257
    // and is left out, though it is registered.
    EXPECT_EQ(256, walked);
  });
}
}  // namespace
