// Data flows between real array parameters of the host's activities: slice
// syntax and range on setting, and round trips through the activity's
// element, also of a slice an array resize put out of range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMEditArrayVariable.h"
#include "VORIWflCMMEditParameter.h"
#include "VORWflCMMActivityBase.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "test_flow_item_doubles.h"

namespace
{
// Runs data flows between components created by name and takes them through the activity's own
// writer and reader. Composite builds activity A with two children and their parameters, and its
// Join adds a complete flow to A. Reread writes an activity and reads the element into a new one,
// with a chance to alter the element in between. AllEnds turns the flows of an activity into
// texts, so that the lists before and after can be compared. The activity read into joins a
// registry first, because its flows are resolved inside a workflow.
VORIWflCMMEditArrayVariable_var Array(const char* dimension)
{
  VORIWflCMMEditArrayVariable_var array;
  EXPECT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMArrayVariable", IID_VORIWflCMMEditArrayVariable, array.OutPtr()));
  EXPECT_EQ(S_OK, array->SetArrayDimension(DUNUnicodeString(dimension)));
  return array;
}

// A parameter holding a real array of the given dimension ("": a scalar).
VORIWflCMMParameter_var ArrayParameter(const char* id, const char* dimension)
{
  VORIWflCMMParameter_var p = VORTestNew<VORIWflCMMParameter>("VORWflCMMParameter");
  p->SetName(id);
  p->SetId(id);
  VORIWflCMMVariable_var variable;
  // The first character is read, so the text must not be null; an empty one selects the scalar.
  if (*dimension)
    variable = Array(dimension);
  else
    variable = VORTestNew<VORIWflCMMVariable>("VORWflCMMScalarVariable");
  EXPECT_EQ(S_OK, p->SetVariable(variable));
  return p;
}

VORIWflCMMDataFlow_var NewFlow()
{
  VORIWflCMMDataFlow_var flow = VORTestNew<VORIWflCMMDataFlow>("VORWflCMMDataFlow");
  EXPECT_TRUE(flow);
  return flow;
}

// Items and parameters give their ids through different interfaces, so both are tried and the one
// the object lacks is skipped. A null object gives "-", here for parameters too.
std::string IdOf(DUNBaseUnknown* object)
{
  DUNUnicodeString id;
  if (VORIWflCMMObject_var o = object) o->GetId(id);
  if (VORIWflCMMParameter_var p = object) p->GetId(id);
  return object ? id.str() : "-";
}

// No dot stands between parameter and slice: a full flow reads "C1.p[2]>C2.p[0]", and one with
// item ids only reads "C1.->C2.-".
std::string Ends(VORIWflCMMDataFlow* flow)
{
  VORIWflCMMFlowItem_var fromItem, toItem;
  VORIWflCMMParameter_var fromParameter, toParameter;
  DUNUnicodeString fromSlice, toSlice;
  flow->GetFromFlowItem(fromItem);
  flow->GetFromParameter(fromParameter);
  flow->GetFromSlice(fromSlice);
  flow->GetToFlowItem(toItem);
  flow->GetToParameter(toParameter);
  flow->GetToSlice(toSlice);
  return IdOf(fromItem) + "." + IdOf(fromParameter) + fromSlice.str() + ">" + IdOf(toItem) + "." +
         IdOf(toParameter) + toSlice.str();
}

// Keeps the order of the activity's list, so comparing two results also notices flows that changed
// places.
std::vector<std::string> AllEnds(VORWflCMMActivityBase* a)
{
  DUNListValVORIWflCMMDataFlow flows;
  a->GetDataFlows(flows);
  std::vector<std::string> ends;
  for (const VORIWflCMMDataFlow_var& f : flows) ends.push_back(Ends(f));
  return ends;
}

// Reaches the C++ class behind an interface, which the tests use to add and list data flows. The
// object must not be null; one of another class gives null.
VORWflCMMActivityBase* Base(DUNBaseUnknown* object) { return dynamic_cast<VORWflCMMActivityBase*>(object->GetImpl(0)); }

// A in a registry workflow, children C1 and C2; each has array "p" [3] and scalar "s".
struct Composite
{
  // Declared first and therefore destroyed last, so the registry outlives the handles to the items
  // below.
  VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "A");
  VORIWflCMMFlowItem_var c1 = VORTestItem("VORWflCMMHostActivity", "C1");
  VORIWflCMMFlowItem_var c2 = VORTestItem("VORWflCMMHostActivity", "C2");
  Composite()
  {
    registry->AddFlowItem(a);
    VORIWflCMMFlowItemContainer_var container = a;
    for (VORIWflCMMFlowItem_var* item : {&a, &c1, &c2})
    {
      // The loop runs over the addresses of the members, so A is recognised by its address and not
      // added as a child of itself.
      if (item != &a)
      {
        EXPECT_EQ(S_OK, container->AddChild(*item));
      }
      VORIWflCMMParameter_var p = ArrayParameter("p", "[3]"), s = ArrayParameter("s", "");
      EXPECT_EQ(S_OK, (*item)->AddParameter(p));
      EXPECT_EQ(S_OK, (*item)->AddParameter(s));
    }
  }
  VORIWflCMMParameter_var P(const VORIWflCMMFlowItem_var& item, const char* id)
  {
    VORIWflCMMParameter_var p;
    item->FindParameter(DUNUnicodeString(id), p);
    return p;
  }
  // An empty fp or tp leaves that end without a parameter. The parameters are set before the
  // slices, since a non-empty slice is checked against them. Whichever items the flow joins, A
  // holds it.
  VORIWflCMMDataFlow_var Join(const VORIWflCMMFlowItem_var& from, const char* fp, const char* fromSlice,
                              const VORIWflCMMFlowItem_var& to, const char* tp, const char* toSlice)
  {
    VORIWflCMMDataFlow_var flow = NewFlow();
    VORIWflCMMFlowItem_var f = from, t = to;
    VORIWflCMMParameter_var x = *fp ? P(from, fp) : nullptr, y = *tp ? P(to, tp) : nullptr;
    flow->SetFromFlowItem(f);
    flow->SetToFlowItem(t);
    if (x) flow->SetFromParameter(x);
    if (y) flow->SetToParameter(y);
    EXPECT_EQ(S_OK, flow->SetFromSlice(fromSlice)) << fromSlice;
    EXPECT_EQ(S_OK, flow->SetToSlice(toSlice)) << toSlice;
    EXPECT_EQ(S_OK, Base(a)->AddDataFlow(flow));
    return flow;
  }
};

// Writes the activity and reads the element into a new one in a new registry.
struct Reread
{
  VORTestRegistry_var registry = VORTestMake<VORTestRegistry>();
  VORIWflCMMFlowItem_var a = VORTestItem("VORWflCMMHostActivity", "");
  // Kept for the tests to judge instead of being checked here, because some of them expect the
  // read to fail.
  HRESULT read = E_FAIL;
  std::string text;
  // The optional edit changes the element between writing and reading, to produce input that the
  // writer would not give.
  explicit Reread(const VORIWflCMMFlowItem_var& source, void (*edit)(DUNIDOMElement*) = nullptr)
  {
    VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
    DUNIDOMDocument_var out;
    VORWflCMMXMLUtils::CreateDOMDocument(out);
    DUNIDOMElement_var top;
    out->CreateElement("FlowItem", top);
    out->AppendChild(top);
    VORIWflCMMParser_var writer = source;
    EXPECT_EQ(S_OK, writer->Write(out, top));
    if (edit) edit(top);
    // Serialised after the edit, so the text shows what the reader was given and can explain a
    // failed check.
    DUNUnicodeString written;
    VORWflCMMXMLUtils::CreateXMLText(out, written);
    text = written.str();
    // The new activity has an empty id at this point and takes its real one from the element.
    registry->AddFlowItem(a);
    VORIWflCMMParser_var reader = a;
    read = reader->Read(factory, top);
  }
};
}  // namespace

TEST(DataFlowSlices, OnARealArrayParameterSyntaxAndRangeAreChecked)
{
  Composite m;
  struct Case
  {
    const char* slice;
    HRESULT expected;
  };
  const Case cases[] = {
      {"[]", E_INVALIDARG},   {"[ -1 ]", E_INVALIDARG}, {"[1,]", E_INVALIDARG}, {"1]", E_INVALIDARG},
      {"[a]", E_INVALIDARG},  {"[3]", E_INVALIDARG},    {"[0,0]", E_INVALIDARG}, {"[+1]", E_INVALIDARG},
      {"[2]", S_OK},          {"[ 0 ]", S_OK},          {"", S_OK},
  };
  for (const Case& c : cases)
  {
    // A new flow for each case, so a slice accepted earlier cannot be mistaken for one kept after
    // a refusal.
    VORIWflCMMDataFlow_var flow = NewFlow();
    VORIWflCMMParameter_var p = m.P(m.c1, "p");
    flow->SetFromParameter(p);
    flow->SetToParameter(p);
    EXPECT_EQ(c.expected, flow->SetFromSlice(c.slice)) << c.slice;
    EXPECT_EQ(c.expected, flow->SetToSlice(c.slice)) << c.slice;
    DUNUnicodeString kept;
    flow->GetFromSlice(kept);
    EXPECT_EQ(c.expected == S_OK ? c.slice : "", kept.str()) << c.slice << ": a refused slice is not kept";
  }
}

TEST(DataFlowRoundTrips, EndsSlicesItemIdsOnlyAndTheHolderItself)
{
  Composite m;
  m.Join(m.c1, "p", "[2]", m.c2, "p", "[0]");
  m.Join(m.a, "p", "[1]", m.c1, "s", "");
  m.Join(m.c2, "s", "", m.a, "s", "");
  m.Join(m.c1, "", "", m.c2, "", "");  // item ids only
  m.Join(m.a, "p", "[0]", m.a, "p", "[2]");  // the holder's own parameter both ends
  // Taken from the source before the first round trip; the texts hold ids, not pointers, so they
  // can be compared with those of new objects.
  const std::vector<std::string> expected = AllEnds(Base(m.a));
  Reread first(m.a);
  EXPECT_EQ(S_OK, first.read) << first.text;
  EXPECT_EQ(expected, AllEnds(Base(first.a))) << first.text;
  // The second round writes what the first one read. Equal texts show that nothing in the element
  // was lost, even where the list of ends would not reveal it.
  Reread second(first.a);
  EXPECT_EQ(first.text, second.text);
}

TEST(DataFlowRoundTrips, ASliceAResizePutOutOfRangeKeepsEveryFlow)
{
  Composite m;
  m.Join(m.c1, "p", "[0]", m.c2, "p", "");
  m.Join(m.c1, "p", "[2]", m.c2, "p", "");
  m.Join(m.c1, "p", "[1]", m.c2, "p", "");
  // The source array shrinks to [2] after the second flow was set to [2]: out of range now.
  VORIWflCMMVariable_var variable;
  // The resize has to reach the array that the flows' source parameter holds, so it is fetched
  // from that parameter and changed through its edit interface.
  m.P(m.c1, "p")->GetVariable(variable);
  VORIWflCMMEditArrayVariable_var array = variable;
  ASSERT_TRUE(array);
  ASSERT_EQ(S_OK, array->SetArrayDimension(DUNUnicodeString("[2]")));
  Reread back(m.a);
  EXPECT_EQ(S_OK, back.read) << back.text;
  // The middle flow keeps [2] although the array now allows only 0 and 1, and its neighbours on
  // both sides survive in order.
  EXPECT_EQ((std::vector<std::string>{"C1.p[0]>C2.p", "C1.p[2]>C2.p", "C1.p[1]>C2.p"}), AllEnds(Base(back.a)))
      << back.text;
}

TEST(DataFlowRoundTrips, BadFlowsInTheElement)
{
  struct Case
  {
    const char* name;
    const char* from;  // fromFlowItemID, null: absent
    // Null leaves the written slice, 0, unchanged.
    const char* fromSlice;
    // The result of reading the whole activity, so one bad flow decides it.
    HRESULT expected;
    size_t flows;  // besides the one written
  };
  const Case cases[] = {
      {"unknown item", "nobody", nullptr, E_FAIL, 0},
      {"no item id", nullptr, nullptr, S_FALSE, 1},
      {"empty item id", "", nullptr, S_FALSE, 1},
      {"negative slice", "C1", " -1 ", E_INVALIDARG, 0},
      {"trailing comma", "C1", "1,", E_INVALIDARG, 0},
      {"bracket", "C1", "1]", E_INVALIDARG, 0},
      {"letter", "C1", "a", E_INVALIDARG, 0},
      {"out of range", "C1", "7", S_OK, 1},
  };
  for (const Case& c : cases)
  {
    Composite m;
    m.Join(m.c1, "p", "[0]", m.c2, "p", "");
    // The edit is a plain function pointer, so its lambda cannot capture the case and takes it
    // from this static pointer. The pointer must be set before Reread is built, because the
    // constructor runs the edit.
    static const Case* current;
    current = &c;
    Reread back(m.a, [](DUNIDOMElement* top) {
      DUNIDOMElement_var flows = VORWflCMMXMLUtils::GetChildWithTagName(DUNIDOMElement_var(top), "DataFlows");
      DUNIDOMElement_var flow = VORWflCMMXMLUtils::GetChildWithTagName(flows, "DataFlow");
      // A failure here leaves only the lambda; the checks after the read still run.
      ASSERT_TRUE(flow);
      if (current->from)
        flow->SetAttribute("fromFlowItemID", current->from);
      else
        flow->RemoveAttribute("fromFlowItemID");
      if (current->fromSlice) flow->SetAttribute("fromSlice", current->fromSlice);
    });
    EXPECT_EQ(c.expected, back.read) << c.name;
    EXPECT_EQ(c.flows, AllEnds(Base(back.a)).size()) << c.name;
  }
}

TEST(DataFlowSlices, SyntaxAloneWithoutAParameter)
{
  // The syntax is checked first: a good slice then fails for want of a parameter.
  struct Case
  {
    const char* slice;
    HRESULT expected;
  };
  const Case cases[] = {
      {"[2147483647]", E_FAIL},         {"[2147483648]", E_INVALIDARG}, {"[99999999999999999999]", E_INVALIDARG},
      {"[ 1 , 2 ]", E_FAIL},            {"[01]", E_FAIL},                 {"[1 2]", E_INVALIDARG},
      {"[1x]", E_INVALIDARG},         {"[-0]", E_INVALIDARG},         {"[1]]", E_INVALIDARG},
      {" [1]", E_INVALIDARG},         {"[1] ", E_INVALIDARG},         {"[", E_INVALIDARG},
      {"[,]", E_INVALIDARG},          {"[ ]", E_INVALIDARG},          {"[1,,2]", E_INVALIDARG},
      {"[4294967297]", E_INVALIDARG},
  };
  // E_FAIL thus marks syntax that was accepted, as for the leading zero in [01]. [-0] is refused
  // for its sign although its value is zero. [4294967297] would become 1 if it wrapped at 32 bits,
  // so it must be refused as too large.
  for (const Case& c : cases)
  {
    VORIWflCMMDataFlow_var flow = NewFlow();
    EXPECT_EQ(c.expected, flow->SetFromSlice(c.slice)) << c.slice;
    EXPECT_EQ(c.expected, flow->SetToSlice(c.slice)) << c.slice;
  }
}
