// Reading and writing process steps: round trips of nested steps with flows,
// re-reading in place, a different number of children, the bad-input rows
// with what stays registered and what the report says, and the nesting bound
// on a 4 MiB stack.

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMXMLUtils.h"
#include "test_flow_item_doubles.h"

namespace
{
// Keeps the parsed document as a member, so it lives until this object goes or the next Parse
// replaces it. The static Write overloads use a document of their own and leave that one alone.
class Xml
{
public:
  // Returns null when the text does not parse. A reader given that null then gets no element, so a
  // slip in a test's XML shows up as a failed read and not as a crash here.
  DUNIDOMElement_var Parse(const std::string& text)
  {
    DUNIDOMElement_var element;
    if (VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text.c_str(), _document) < 0) return nullptr;
    _document->GetDocumentElement(element);
    return element;
  }

  // The item written into a "FlowItem" root; its result in `hr`.
  static std::string Write(DUNBaseUnknown* item, HRESULT& hr)
  {
    DUNIDOMDocument_var document;
    VORWflCMMXMLUtils::CreateDOMDocument(document);
    DUNIDOMElement_var root;
    document->CreateElement("FlowItem", root);
    document->AppendChild(root);
    VORIWflCMMParser_var parser = item;
    hr = parser->Write(document, root);
    DUNUnicodeString text;
    VORWflCMMXMLUtils::CreateXMLText(document, text);
    return text.str();
  }
  // For items expected to write without trouble. The check does not stop the test, so the text is
  // still returned and can be compared or printed after a failure.
  static std::string Write(DUNBaseUnknown* item)
  {
    HRESULT hr = S_OK;
    std::string text = Write(item, hr);
    EXPECT_EQ(S_OK, hr);
    return text;
  }

private:
  DUNIDOMDocument_var _document;
};

// A process step "P" of a registry, and a factory, for reading.
struct Reader
{
  VORTestFlowScope flows;
  VORIWflCMMFactory_var factory = VORIWflCMMFactory_var::Adopt(new VORTestConcreteFactory);
  VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
  VORIWflCMMFlowItem_var step = VORTestItem("VORWflCMMProcessStep", "P");
  Xml xml;

  Reader()
  {
    // The registry double stands in as the step's workflow. It has to be set before any read,
    // because the tests count registered items through registry->items.
    VORIWflCMMWorkflow_var workflow(registry.get());
    step->SetWorkflow(workflow);
  }
  // Without `into` the text is read into step P, so calling this twice reads the same step again.
  // Each call parses afresh and replaces the document of the call before.
  HRESULT Read(const std::string& text, DUNBaseUnknown* into = nullptr)
  {
    VORIWflCMMParser_var parser = into ? into : step.get();
    return parser->Read(factory, xml.Parse(text));
  }
  VORIWflCMMFlowItemContainer_var Container() const { return VORIWflCMMFlowItemContainer_var(step); }
  std::string Children() const
  {
    DUNListValVORIWflCMMFlowItem children;
    Container()->GetChildren(children);
    return VORTestIds(children);
  }
  int Flows() const
  {
    int count = 0;
    Container()->GetSequenceFlowCount(count);
    return count;
  }
  // A dash stands for "no first child", so that the expected values in the table can tell it from
  // an item whose id is empty.
  std::string First() const
  {
    VORIWflCMMFlowItem_var first;
    Container()->GetFirstChild(first);
    return first ? VORTestId(first) : "-";
  }
};

// The id doubles as the name, and the type gets its wfcmm prefix here. `inner` is placed as raw
// markup, which is how a nested Children element gets in; nothing is escaped.
std::string Item(const char* type, const char* id, const std::string& inner = "")
{
  return std::string("<FlowItem xsi:type=\"wfcmm:") + type + "\" id=\"" + id + "\" name=\"" + id +
         "\" description=\"\">" + inner + "</FlowItem>";
}
std::string Flow(const char* from, const char* to)
{
  return std::string("<SequenceFlow fromFlowItemID=\"") + from + "\" toFlowItemID=\"" + to + "\"/>";
}
// Builds the element for step P. An empty `flows` or `children` leaves its wrapper element out
// altogether. The flows come before the children in the text, so a flow names items that appear
// only later in the document, and its ends can be resolved only once the children exist.
std::string Step(const std::string& attributes, const std::string& children, const std::string& flows = "")
{
  return "<FlowItem xsi:type=\"wfcmm:processStepType\" id=\"P\" name=\"P\" description=\"\" " + attributes + ">" +
         (flows.empty() ? "" : "<SequenceFlows>" + flows + "</SequenceFlows>") +
         (children.empty() ? "" : "<Children>" + children + "</Children>") + "</FlowItem>";
}
}  // namespace

TEST(ProcessStepXml, NestedStepsWithFlowsRoundTrip)
{
  Reader r;
  // Three children, of which S holds C one level down. The last flow runs from S to P, the step
  // that owns the flows, so one end is the container itself and not a child.
  const std::string text =
      Step("firstChildID=\"A\" colour=\"red\"",
           Item("functionStepType", "A") + Item("gatewayType", "G") +
               Item("processStepType", "S", "<Children>" + Item("runSubFlowStepType", "C") + "</Children>"),
           Flow("A", "G") + Flow("G", "S") + Flow("S", "P"));
  ASSERT_EQ(S_OK, r.Read(text));
  EXPECT_EQ("A G S", r.Children());
  EXPECT_EQ("A", r.First());
  EXPECT_EQ(3, r.Flows());
  // S comes before its own child C in the registry's list. C is registered with the same workflow
  // although it is no direct child of P.
  EXPECT_EQ("A G S C", VORTestIds(r.registry->items)) << "every item registered, at any depth";

  const std::string written = Xml::Write(r.step);
  Reader again;
  ASSERT_EQ(S_OK, again.Read(written));
  // The second text is compared with the first written one and not with the hand-made input, so
  // the test does not depend on the attribute order or layout chosen above.
  EXPECT_EQ(written, Xml::Write(again.step));
  EXPECT_NE(std::string::npos, written.find("colour=\"red\""));
  EXPECT_NE(std::string::npos, written.find("firstChildID=\"A\""));

  // A flow from a child back to the step counts among the step's incoming items.
  DUNListValVORIWflCMMFlowItem incoming;
  // The third flow, S to P, is the only one that ends at P, hence the single id S.
  EXPECT_EQ(S_OK, again.step->GetIncomingSequenceFlows(incoming));
  EXPECT_EQ("S", VORTestIds(incoming));
}

TEST(ProcessStepXml, TheSameNumberOfChildrenIsReadInPlaceAnotherNumberIsRefused)
{
  Reader r;
  const std::string two = Step("", Item("functionStepType", "A") + Item("gatewayType", "G"));
  ASSERT_EQ(S_OK, r.Read(two));
  DUNListValVORIWflCMMFlowItem before;
  r.Container()->GetChildren(before);
  // Two children are present and two are read, so the existing objects take the new ids. The
  // registry stays at 2 instead of growing to 4.
  ASSERT_EQ(S_OK, r.Read(Step("", Item("functionStepType", "A2") + Item("gatewayType", "G2"))));
  DUNListValVORIWflCMMFlowItem after;
  r.Container()->GetChildren(after);
  EXPECT_TRUE(before == after) << "the same objects, read again";
  EXPECT_EQ("A2 G2", r.Children());
  EXPECT_EQ(2, r.registry->items.Size());

  // Opened only after the two good reads, so the single entry counted below can come only from the
  // refused one.
  VORWflCMMReadReport report;
  // One child in the text against two in the step. The read is refused before it changes anything:
  // the ids, the children and the registry are all as they were.
  EXPECT_EQ(E_UNEXPECTED, r.Read(Step("", Item("functionStepType", "X"))));
  EXPECT_EQ("A2 G2", r.Children());
  EXPECT_EQ(2, r.registry->items.Size()) << "nothing created";
  ASSERT_EQ(1u, report.GetEntries().size());
  EXPECT_EQ(E_UNEXPECTED, report.GetEntries()[0].code);
}

TEST(ProcessStepXml, OwnAttributeNamesAreNeverWrittenFromFreeFormPairs)
{
  VORIWflCMMFlowItem_var step = VORTestItem("VORWflCMMProcessStep", "P");
  VORIWflCMMStep_var asStep = step;
  EXPECT_EQ(S_FALSE, asStep->SetAttribute("description", "stolen")) << "the lock check's answer outside a process";
  EXPECT_EQ(S_FALSE, asStep->SetAttribute("firstChildID", "Z"));
  EXPECT_EQ(S_FALSE, asStep->SetAttribute("empty", ""));
  // S_FALSE does not mean that the pair was dropped: this one gets the same answer as the three
  // above and still appears in the written text.
  EXPECT_EQ(S_FALSE, asStep->SetAttribute("kept", "1"));
  const std::string text = Xml::Write(step);
  EXPECT_NE(std::string::npos, text.find("description=\"\"")) << text;
  // The step has no first child, so the attribute could come only from the free-form pair with the
  // value Z. That the name is absent shows the pair was held back.
  EXPECT_EQ(std::string::npos, text.find("firstChildID")) << text;
  // A pair with an empty value is left out when writing, name and all.
  EXPECT_EQ(std::string::npos, text.find("empty")) << text;
  EXPECT_NE(std::string::npos, text.find("kept=\"1\"")) << text;
  EXPECT_EQ(std::string::npos, text.find("<Children")) << "no children, no element";
  EXPECT_EQ(std::string::npos, text.find("<SequenceFlows")) << text;
}

// ---- bad input --------------------------------------------------------------------------

namespace
{
// One row: the XML read into a fresh step P and the state expected afterwards. `first` uses the
// dash of Reader::First, and `registered` counts items at any depth, so a child S with a child C
// of its own makes 2.
struct BadCase
{
  const char* name;
  std::string xml;
  HRESULT result;
  const char* children;
  int flows;
  const char* first;
  int registered;
  std::vector<HRESULT> report;  // the codes of the entries, in order
};

// The rows fall into three groups. A child that cannot be created fails the read and leaves no
// children and nothing registered. A flow with an unknown source is dropped: of Z to A and A to P
// only the second stays, the result is S_FALSE and the entry says E_FAIL. A doubtful first child
// keeps S_OK with an S_FALSE entry. In the nested failure A, S and G precede the bad item, yet
// nothing stays registered and there is one entry, not one per level.
const BadCase kBadCases[] = {
    {"UnknownType", Step("", Item("functionStepType", "A") + Item("noSuchType", "B")), E_FAIL, "", 0, "-", 0,
     {E_FAIL}},
    {"MissingType", Step("", "<FlowItem id=\"B\"/>"), E_FAIL, "", 0, "-", 0, {E_FAIL}},
    {"ActivityWithTheHostFactory", Step("", Item("activityType", "Act")), E_NOTIMPL, "", 0, "-", 0, {E_NOTIMPL}},
    {"NestedFailureUnregistersAll",
     Step("", Item("functionStepType", "A") +
                  Item("processStepType", "S", "<Children>" + Item("gatewayType", "G") + Item("bad", "X") +
                                                   "</Children>")),
     E_FAIL, "", 0, "-", 0, {E_FAIL}},
    {"FlowSourceNamesNoChild", Step("", Item("functionStepType", "A"), Flow("Z", "A") + Flow("A", "P")), S_FALSE,
     "A", 1, "-", 1, {E_FAIL}},
    {"UnknownFirstChild", Step("firstChildID=\"Z\"", Item("functionStepType", "A")), S_OK, "A", 0, "-", 1,
     {S_FALSE}},
    {"FirstChildOfAnotherContainer",
     Step("firstChildID=\"C\"", Item("processStepType", "S", "<Children>" + Item("gatewayType", "C") + "</Children>")),
     S_OK, "S", 0, "-", 2, {S_FALSE}},
    {"FirstChildIsTheStepItself", Step("firstChildID=\"P\"", Item("gatewayType", "A")), S_OK, "A", 0, "-", 1,
     {S_FALSE}},
    {"DuplicateIdsUseTheFirst", Step("firstChildID=\"A\"", Item("functionStepType", "A") + Item("gatewayType", "A")),
     S_OK, "A A", 0, "A", 2, {S_FALSE}},
    {"EmptyChildren", Step("", "<Children/>"), S_OK, "", 0, "-", 0, {}},
};

class BadInput : public ::testing::TestWithParam<BadCase>
{
};
}  // namespace

TEST_P(BadInput, CodeModelAndReport)
{
  const BadCase& c = GetParam();
  Reader r;
  // Has to exist before the read, since entries go to the scope that is open at the time they are
  // added.
  VORWflCMMReadReport report;
  EXPECT_EQ(c.result, r.Read(c.xml));
  EXPECT_EQ(c.children, r.Children());
  EXPECT_EQ(c.flows, r.Flows());
  EXPECT_EQ(c.first, r.First());
  EXPECT_EQ(c.registered, r.registry->items.Size());
  // Only the codes are compared, in the order they were added. Paths and reason texts may change
  // without touching the table.
  std::vector<HRESULT> codes;
  for (const auto& entry : report.GetEntries()) codes.push_back(entry.code);
  EXPECT_EQ(c.report, codes);
}

// The row's name becomes part of the test's name, so googletest needs it to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ProcessStepXml, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The table row for duplicate ids sees only the id A, which both children share. Comparing the
// objects settles which of the two was taken.
TEST(ProcessStepXml, TheFirstChildOfDuplicatesIsTheFirstInListOrder)
{
  Reader r;
  ASSERT_EQ(S_OK, r.Read(Step("firstChildID=\"A\"", Item("functionStepType", "A") + Item("gatewayType", "A"))));
  DUNListValVORIWflCMMFlowItem children;
  r.Container()->GetChildren(children);
  VORIWflCMMFlowItem_var first;
  r.Container()->GetFirstChild(first);
  // List positions start at 1, so this is the first child, the function step.
  EXPECT_TRUE(first == children[1]);
}

// ---- the nesting bound ---------------------------------------------------------------------

namespace
{
// Runs `body` on a thread with a 4 MiB stack.
void OnSmallStack(const std::function<void()>& body)
{
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 4u << 20);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes.
  // The body therefore travels through the void pointer argument.
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(0, pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)));
  // Joining before the return keeps `body`, and the locals it captured by reference, alive for as
  // long as the thread uses them. An ASSERT that fails inside a body leaves only that body.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// `depth` process steps, each the only child of the one above.
std::string Chain(int depth)
{
  std::string open, close;
  for (int i = 1; i <= depth; ++i)
  {
    const std::string id = "S" + std::to_string(i);
    open += "<FlowItem xsi:type=\"wfcmm:processStepType\" id=\"" + id + "\" name=\"\" description=\"\">";
    if (i < depth) open += "<Children>";
    // New closing tags go in front of the earlier ones, so the innermost step closes first. For a
    // depth of 2, S1 opens with a Children element, S2 opens without one, then S2 closes, followed
    // by Children and S1.
    close = (i < depth ? "</Children></FlowItem>" : "</FlowItem>") + close;
  }
  return open + close;
}
}  // namespace

TEST(ProcessStepNesting, ReadAtTheBoundAndBeyondOnASmallStack)
{
  const int bound = VORWflCMMNestingLevel::kMaxLevels;
  OnSmallStack([&] {
    Reader r;
    EXPECT_EQ(S_OK, r.Read(Chain(bound)));
    // The outermost element S1 is read into the step P that already exists, so a chain of `bound`
    // steps creates and registers one item fewer.
    EXPECT_EQ(bound - 1, r.registry->items.Size());
  });
  OnSmallStack([&] {
    Reader r;
    VORWflCMMReadReport report;
    // One level too many fails the whole read, not just the deepest step. The levels above add no
    // entries of their own while the failure passes up through them.
    EXPECT_EQ(E_FAIL, r.Read(Chain(bound + 1)));
    EXPECT_EQ(0, r.registry->items.Size()) << "nothing half attached";
    EXPECT_EQ("", r.Children());
    ASSERT_EQ(1u, report.GetEntries().size()) << "reported once, where it arises";
    EXPECT_EQ(E_FAIL, report.GetEntries()[0].code);
  });
}

TEST(ProcessStepNesting, WriteBeyondTheBoundFailsOnASmallStack)
{
  const int bound = VORWflCMMNestingLevel::kMaxLevels;
  OnSmallStack([&] {
    VORIWflCMMFlowItem_var top = VORTestItem("VORWflCMMProcessStep", "S1");
    VORIWflCMMFlowItem_var at = top;
    // `top` is level 1 and the loop adds S2 up to the bound, so the tree is exactly `bound` levels
    // deep. `at` ends on the deepest step, where the extra one is attached below.
    for (int i = 2; i <= bound; ++i)
    {
      VORIWflCMMFlowItem_var next = VORTestItem("VORWflCMMProcessStep", ("S" + std::to_string(i)).c_str());
      VORIWflCMMFlowItemContainer_var(at)->AddChild(next);
      at = next;
    }
    HRESULT hr = E_UNEXPECTED;
    Xml::Write(top, hr);
    EXPECT_EQ(S_OK, hr) << "at the bound";
    VORIWflCMMFlowItem_var deeper = VORTestItem("VORWflCMMProcessStep", "deeper");
    VORIWflCMMFlowItemContainer_var(at)->AddChild(deeper);
    Xml::Write(top, hr);
    EXPECT_EQ(E_FAIL, hr) << "beyond it";
  });
}
