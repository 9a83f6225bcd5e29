// The data flow: weak ends, slices checked against the array of their
// end's parameter, and its "DataFlow" element read and written by a holder.

#include <gtest/gtest.h>

#include <string>

#include "VORIWflCMMEditDataFlow.h"
#include "VORIWflCMMEditParameter.h"
#include "VORWflCMMDataFlow.h"
#include "VORWflCMMReadReport.h"
#include "test_data_flow_doubles.h"

namespace
{
// Checks a data flow and the static functions that read and write its element. A flow refers
// weakly to an item and a parameter at each end. Setting a slice checks it against the array of
// that end's parameter, so the parameter has to be set before a non-empty slice; reading checks
// the syntax of a slice but not its range. Ends condenses a flow to one text, which the tests
// compare. Reading also needs a holder inside a workflow, which VORTestFlowModel supplies, and a
// successful read adds the flow to that holder.
VORIWflCMMDataFlow_var NewFlow()
{
  DUNBaseUnknown_var made;
  EXPECT_EQ(S_OK, VORTestNewItemFactory()->CreateDataFlow(made));
  return made;
}

// A missing item gives "-", while an item with an empty id gives an empty text, so the two stay
// distinct in the result of Ends.
std::string IdOf(VORIWflCMMFlowItem* item)
{
  DUNUnicodeString id;
  VORIWflCMMObject_var identity(item);
  if (identity) identity->GetId(id);
  return item ? id.str() : "-";
}

// Attributes sorted, as the serialiser writes them.
std::string VORTestCanonicalText(const std::string& text)
{
  // Parsing and serialising again removes differences of layout, such as an expected tag split
  // over two lines. Both sides of a comparison have to be in this form.
  DUNIDOMDocument_var document;
  VORTestParse(text, document);
  DUNUnicodeString canonical;
  VORWflCMMXMLUtils::CreateXMLText(document, canonical);
  return canonical.str();
}

// A missing parameter gives an empty text, not "-" as a missing item does. This is why an empty
// flow reads "-..>-..".
std::string ParameterIdOf(VORIWflCMMParameter* parameter)
{
  DUNUnicodeString id;
  if (parameter) parameter->GetId(id);
  return id.str();
}

// from item.parameter.slice > to item.parameter.slice
std::string Ends(VORIWflCMMDataFlow* flow)
{
  // The results of the getters are not looked at, because a part that is unset or gone shows in
  // the text. With item C1, parameter p and slice [2] at the source and only item C1 at the
  // target, the text is "C1.p.[2]>C1..".
  VORIWflCMMFlowItem_var fromItem, toItem;
  VORIWflCMMParameter_var fromParameter, toParameter;
  DUNUnicodeString fromSlice, toSlice;
  flow->GetFromFlowItem(fromItem);
  flow->GetFromParameter(fromParameter);
  flow->GetFromSlice(fromSlice);
  flow->GetToFlowItem(toItem);
  flow->GetToParameter(toParameter);
  flow->GetToSlice(toSlice);
  return IdOf(fromItem) + "." + ParameterIdOf(fromParameter) + "." + fromSlice.str() + ">" + IdOf(toItem) + "." +
         ParameterIdOf(toParameter) + "." + toSlice.str();
}

TEST(DataFlow, CreatedByTheFactoryEmptyWithItsEditFace)
{
  VORIWflCMMDataFlow_var flow = NewFlow();
  ASSERT_TRUE(flow);
  EXPECT_EQ("-..>-..", Ends(flow));
  VORIWflCMMEditDataFlow_var edit = flow;
  ASSERT_TRUE(edit);
  // Comparing the implementations instead of the handles proves that both interfaces belong to one
  // object.
  EXPECT_EQ(flow->GetImpl(0), edit->GetImpl(0));
}

TEST(DataFlow, ReferencesAreWeak)
{
  VORIWflCMMDataFlow_var flow = NewFlow();
  {
    // The model and the handles in this block are what keeps the items and parameters alive. Once
    // the block ends, anything the flow still returned would have to be held by the flow itself.
    VORTestFlowModel model;
    VORIWflCMMFlowItem_var c1(static_cast<VORIWflCMMFlowItem*>(model.c1.get()));
    VORIWflCMMParameter_var p = model.c1->parameters["p"];
    DUNBaseUnknown_var parent(static_cast<VORIWflCMMFlowItem*>(model.activity.get()));
    flow->SetParent(parent);
    flow->SetFromFlowItem(c1);
    flow->SetFromParameter(p);
    flow->SetToFlowItem(c1);
    // The parameter is already set, and its dimension [3] allows the indexes 0 to 2, so this is
    // the last valid one.
    EXPECT_EQ(S_OK, flow->SetFromSlice("[2]"));
    EXPECT_EQ("C1.p.[2]>C1..", Ends(flow));
  }
  DUNBaseUnknown_var parent;
  // S_OK does not mean that there is a parent: with the activity gone the call still succeeds and
  // the handle is null, so a caller has to test the handle.
  EXPECT_EQ(S_OK, flow->GetParent(parent));
  EXPECT_FALSE(parent);
  EXPECT_EQ("-..[2]>-..", Ends(flow)) << "the slice stays";
}

// The expected result also decides which text the flow must hold afterwards: the new slice on
// success, the earlier one on failure.
struct SliceCase
{
  const char* dimension;  // the array of the end's parameter; null: a scalar
  const char* slice;
  HRESULT expected;
};

// GoogleTest picks this overload up to print a case. A null dimension needs its own word, because
// a null character pointer must not be streamed.
void PrintTo(const SliceCase& c, std::ostream* os)
{
  *os << (c.dimension ? c.dimension : "scalar") << " " << c.slice;
}

class DataFlowSlice : public ::testing::TestWithParam<SliceCase>
{
};

TEST_P(DataFlowSlice, BothEndsCheckTheirParametersArray)
{
  const SliceCase& c = GetParam();
  // Both ends run the same case on a new flow, so a check present in only one of the two setters
  // would be noticed.
  for (const bool from : {true, false})
  {
    VORIWflCMMDataFlow_var flow = NewFlow();
    DUNVar<VORTestParameter> owner = VORTestSliceParameter("p", c.dimension);
    VORIWflCMMParameter_var parameter(owner.get());
    from ? flow->SetFromParameter(parameter) : flow->SetToParameter(parameter);
    // A slice before, where the array takes one.
    std::string before = c.dimension && std::string(c.dimension).find(',') != std::string::npos ? "[0,0]" : "[0]";
    // Where the starting slice is refused, as for a scalar or the dimension "[3,]", nothing was
    // stored, so the text expected after a later refusal is empty.
    if (FAILED(from ? flow->SetFromSlice(before.c_str()) : flow->SetToSlice(before.c_str()))) before.clear();
    EXPECT_EQ(c.expected, from ? flow->SetFromSlice(c.slice) : flow->SetToSlice(c.slice)) << (from ? "from" : "to");
    DUNUnicodeString kept;
    from ? flow->GetFromSlice(kept) : flow->GetToSlice(kept);
    // With dimension [3] and slice [3] the flow must still hold [0]. An accepted slice is kept
    // exactly as given: "[ 1 ]" comes back with its blanks.
    EXPECT_EQ(SUCCEEDED(c.expected) ? std::string(c.slice) : before, kept.str()) << "old slice kept";
  }
}

// Indexes count from zero and their number must match the dimensions, so [3,4] takes [2,3] but
// refuses [2,4] and [2]. Blanks and tabs may surround a number inside the brackets but not precede
// the bracket, and a sign is refused. The value 2147483648, one above the largest signed 32-bit
// number, must be refused and not wrap. A malformed dimension such as "3" refuses the slice too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFlowSlice,
    ::testing::Values(SliceCase{"[3]", "[0]", S_OK}, SliceCase{"[3]", "[2]", S_OK}, SliceCase{"[3]", "", S_OK},
                      SliceCase{"[3]", "[ 1 ]", S_OK}, SliceCase{"[3]", "[\t1\t]", S_OK},
                      SliceCase{"[3]", "[3]", E_INVALIDARG}, SliceCase{"[3]", "[0,0]", E_INVALIDARG},
                      SliceCase{"[3,4]", "[2,3]", S_OK}, SliceCase{"[3,4]", " [2,3]", E_INVALIDARG},
                      SliceCase{"[3,4]", "[2,4]", E_INVALIDARG}, SliceCase{"[3,4]", "[2]", E_INVALIDARG},
                      SliceCase{"[3]", "[]", E_INVALIDARG}, SliceCase{"[3]", "[ -1 ]", E_INVALIDARG},
                      SliceCase{"[3]", "[+1]", E_INVALIDARG}, SliceCase{"[3]", "[1,]", E_INVALIDARG},
                      SliceCase{"[3]", "[,1]", E_INVALIDARG}, SliceCase{"[3]", "1]", E_INVALIDARG},
                      SliceCase{"[3]", "[1", E_INVALIDARG}, SliceCase{"[3]", "[a]", E_INVALIDARG},
                      SliceCase{"[3]", "[1x]", E_INVALIDARG}, SliceCase{"[3]", "[1 2]", E_INVALIDARG},
                      SliceCase{"[3]", "[1]]", E_INVALIDARG}, SliceCase{"[3]", "[1][0]", E_INVALIDARG},
                      SliceCase{"[2147483647]", "[2147483646]", S_OK},
                      SliceCase{"[3]", "[2147483648]", E_INVALIDARG},
                      SliceCase{"[3]", "[99999999999999999999]", E_INVALIDARG},
                      SliceCase{"3", "[0]", E_INVALIDARG}, SliceCase{"[3,]", "[0]", E_INVALIDARG},
                      SliceCase{nullptr, "[0]", E_INVALIDARG}, SliceCase{nullptr, "", S_OK}));

// E_INVALIDARG says that the slice is malformed or does not fit; E_FAIL says that there is nothing
// to check it against, be it the parameter, its variable or a readable dimension.
TEST(DataFlowSliceEnds, WithoutArrayParameterOrDimension)
{
  VORIWflCMMDataFlow_var flow = NewFlow();
  EXPECT_EQ(S_OK, flow->SetFromSlice("")) << "empty: any parameter, also none";
  EXPECT_EQ(E_INVALIDARG, flow->SetFromSlice("[a]")) << "syntax first";
  EXPECT_EQ(E_FAIL, flow->SetFromSlice("[0]")) << "no parameter";

  DUNVar<VORTestParameter> scalar = VORTestSliceParameter("s", nullptr);
  VORIWflCMMParameter_var parameter(scalar.get());
  flow->SetToParameter(parameter);
  EXPECT_EQ(S_OK, flow->SetToSlice(""));
  EXPECT_EQ(E_INVALIDARG, flow->SetToSlice("[0]")) << "not an array";
  // The flow refers to this same parameter object, so the next call sees the change without the
  // parameter being set again. The variable is therefore looked up when the slice is set, not when
  // the parameter is.
  scalar->variable = nullptr;
  EXPECT_EQ(E_FAIL, flow->SetToSlice("[0]")) << "no variable";

  DUNVar<VORTestParameter> broken = VORTestSliceParameter("b", "[3]");
  // The cast holds because VORTestSliceParameter stores this variable class, and the array exists
  // because a dimension was given. The flow must turn the E_UNEXPECTED from the array into E_FAIL,
  // not pass it on.
  static_cast<VORTestSliceVariable*>(broken->variable.get())->array->dimensionResult = E_UNEXPECTED;
  parameter = VORIWflCMMParameter_var(broken.get());
  flow->SetToParameter(parameter);
  EXPECT_EQ(E_FAIL, flow->SetToSlice("[0]")) << "dimension unreadable";
}

// Runs the scalar rule on components created by name: an index is refused because the variable is
// no array, while the empty slice is accepted.
TEST(DataFlowSliceEnds, ARealParameterHoldsNoArrayYet)
{
  VORIWflCMMEditParameter_var parameter;
  ASSERT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMParameter", IID_VORIWflCMMEditParameter, parameter.OutPtr()));
  VORIWflCMMVariable_var variable;
  ASSERT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMScalarVariable", IID_VORIWflCMMVariable, variable.OutPtr()));
  ASSERT_EQ(S_OK, parameter->SetVariable(variable));
  VORIWflCMMDataFlow_var flow = NewFlow();
  VORIWflCMMParameter_var end(parameter);
  flow->SetFromParameter(end);
  EXPECT_EQ(E_INVALIDARG, flow->SetFromSlice("[0]"));
  EXPECT_EQ(S_OK, flow->SetFromSlice(""));
}

// ---- the element ----------------------------------------------------------------------------

struct ReadCase
{
  // Becomes the last part of the test's name, so it has to be unique within the list and use only
  // letters, digits and underscores.
  const char* name;
  const char* xml;
  // S_FALSE means that a flow was made although some part of the element could not be used.
  HRESULT expected;
  const char* ends;  // as Ends() gives them; null: not added
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.xml; }

class DataFlowRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(DataFlowRead, ResolvesEndsAmongTheChildrenOrTheHolder)
{
  const ReadCase& c = GetParam();
  VORTestFlowModel model;
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element = VORTestParse(c.xml, document);
  VORIWflCMMDataFlow_var flow;
  // The report is not passed to ReadElement yet receives what it reports, so it has to exist
  // before the call.
  VORWflCMMReadReport report;
  EXPECT_EQ(c.expected, VORWflCMMDataFlow::ReadElement(model.activity->AsContainer(), VORTestNewItemFactory().get(),
                                                       element, flow));
  // A failed read must leave nothing behind: no flow for the caller and none in the activity, only
  // the reported reason.
  if (!c.ends)
  {
    EXPECT_FALSE(flow);
    EXPECT_TRUE(model.activity->dataFlows.IsEmpty()) << "not added";
    EXPECT_FALSE(report.GetEntries().empty()) << "the reason is reported";
    return;
  }
  ASSERT_TRUE(flow);
  ASSERT_EQ(1, model.activity->dataFlows.Size());
  // The list counts from 1, so this is its only entry, and it must be the very object handed to
  // the caller.
  EXPECT_EQ(flow.get(), model.activity->dataFlows[1].get());
  EXPECT_EQ(c.ends, Ends(flow));
  DUNBaseUnknown_var parent;
  flow->GetParent(parent);
  EXPECT_EQ(model.activity->GetImpl(0), parent->GetImpl(0));
  // Works in both directions: S_FALSE needs an entry in the report, and S_OK must leave it empty.
  EXPECT_EQ(c.expected == S_FALSE, !report.GetEntries().empty()) << "tolerated problems reported";
}

// Slices stand in the element without brackets: "3" is read as [3], and "0, 2" as [0, 2] with its
// blank kept. An absent or empty item id, or a parameter that cannot be found, leaves that part
// unset and gives S_FALSE, whereas an item id that matches nothing refuses the flow with E_FAIL. A
// malformed slice gives E_INVALIDARG, even in the negative case, where the target id is absent as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFlowRead,
    ::testing::Values(
        ReadCase{"children", R"(<DataFlow fromFlowItemID="C1" fromParameterID="p" toFlowItemID="C2" toParameterID="s"/>)",
                 S_OK, "C1.p.>C2.s."},
        ReadCase{"holderItself", R"(<DataFlow fromFlowItemID="A" fromParameterID="p" toFlowItemID="C1"/>)", S_OK,
                 "A.p.>C1.."},
        ReadCase{"itemIdsOnly", R"(<DataFlow fromFlowItemID="C1" toFlowItemID="C2"/>)", S_OK, "C1..>C2.."},
        // A resized array must not drop the flow: ranges are not checked here.
        ReadCase{"sliceOutOfRange",
                 R"(<DataFlow fromFlowItemID="C1" fromParameterID="p" fromSlice="3" toFlowItemID="C2" toParameterID="s" toSlice="0, 2"/>)",
                 S_OK, "C1.p.[3]>C2.s.[0, 2]"},
        ReadCase{"noSourceId", R"(<DataFlow toFlowItemID="C2"/>)", S_FALSE, "-..>C2.."},
        ReadCase{"emptyTargetId", R"(<DataFlow fromFlowItemID="C1" toFlowItemID=""/>)", S_FALSE, "C1..>-.."},
        ReadCase{"unknownParameter", R"(<DataFlow fromFlowItemID="C1" fromParameterID="zz" toFlowItemID="C2"/>)",
                 S_FALSE, "C1..>C2.."},
        ReadCase{"parameterWithoutItem", R"(<DataFlow fromParameterID="p" toFlowItemID="C2"/>)", S_FALSE,
                 "-..>C2.."},
        ReadCase{"unknownSource", R"(<DataFlow fromFlowItemID="nobody" toFlowItemID="C2"/>)", E_FAIL, nullptr},
        ReadCase{"unknownTarget", R"(<DataFlow fromFlowItemID="C1" toFlowItemID="nobody"/>)", E_FAIL, nullptr},
        ReadCase{"negativeSlice", R"(<DataFlow fromFlowItemID="C1" fromParameterID="p" fromSlice=" -1 "/>)",
                 E_INVALIDARG, nullptr},
        ReadCase{"trailingComma", R"(<DataFlow fromFlowItemID="C1" toFlowItemID="C2" toSlice="1,"/>)", E_INVALIDARG,
                 nullptr},
        ReadCase{"bracketInside", R"(<DataFlow fromFlowItemID="C1" toFlowItemID="C2" toSlice="1]"/>)", E_INVALIDARG,
                 nullptr},
        ReadCase{"letter", R"(<DataFlow fromFlowItemID="C1" toFlowItemID="C2" toSlice="a"/>)", E_INVALIDARG,
                 nullptr}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(DataFlowReadRefusals, NullArgumentsNoWorkflowAndAFailingAdd)
{
  VORTestFlowModel model;
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element = VORTestParse(R"(<DataFlow fromFlowItemID="C1" toFlowItemID="C2"/>)", document);
  auto factory = VORTestNewItemFactory();
  VORIWflCMMDataFlow_var flow;
  EXPECT_EQ(E_INVALIDARG, VORWflCMMDataFlow::ReadElement(nullptr, factory.get(), element, flow));
  EXPECT_EQ(E_INVALIDARG, VORWflCMMDataFlow::ReadElement(model.activity->AsContainer(), nullptr, element, flow));
  EXPECT_EQ(E_INVALIDARG, VORWflCMMDataFlow::ReadElement(model.activity->AsContainer(), factory.get(), nullptr, flow));

  // Makes the holder refuse the new flow. ReadElement must return that same code and leave the
  // caller's handle empty.
  model.activity->addResult = E_ABORT;
  EXPECT_EQ(E_ABORT, VORWflCMMDataFlow::ReadElement(model.activity->AsContainer(), factory.get(), element, flow));
  EXPECT_FALSE(flow);
  // Restored so that the next failure can come only from the workflow.
  model.activity->addResult = S_OK;

  // The holder, factory and element are still the valid ones from before; only the model's hold on
  // the workflow is dropped.
  model.workflow = nullptr;
  EXPECT_EQ(E_FAIL, VORWflCMMDataFlow::ReadElement(model.activity->AsContainer(), factory.get(), element, flow))
      << "outside a workflow";
  // Covers the whole test: none of the refused reads may have added a flow.
  EXPECT_TRUE(model.activity->dataFlows.IsEmpty());
}

TEST(DataFlowReadRefusals, AnArrayResizedSinceWritingKeepsEveryFlow)
{
  VORTestFlowModel model;
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = VORTestParse(R"(<DataFlows>
      <DataFlow fromFlowItemID="C1" fromParameterID="p" fromSlice="0" toFlowItemID="C2" toParameterID="p"/>
      <DataFlow fromFlowItemID="C1" fromParameterID="p" fromSlice="3" toFlowItemID="C2" toParameterID="p"/>
      <DataFlow fromFlowItemID="C1" fromParameterID="p" fromSlice="2" toFlowItemID="C2" toParameterID="p"/>
    </DataFlows>)", document);
  DUNListValDUNBaseUnknown_var nodes;
  ASSERT_EQ(S_OK, VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(root), "DataFlow", nodes));
  auto factory = VORTestNewItemFactory();
  for (const DUNBaseUnknown_var& node : nodes)
  {
    VORIWflCMMDataFlow_var flow;
    EXPECT_EQ(S_OK, VORWflCMMDataFlow::ReadElement(model.activity->AsContainer(), factory.get(),
                                                    DUNIDOMElement_var(node), flow));
  }
  ASSERT_EQ(3, model.activity->dataFlows.Size());
  // Index 2 is the middle flow, as the list counts from 1. It keeps [3] although p allows only 0
  // to 2, and the flow after it was still read.
  EXPECT_EQ("C1.p.[3]>C2.p.", Ends(model.activity->dataFlows[2]));
  EXPECT_EQ(E_INVALIDARG, model.activity->dataFlows[2]->SetFromSlice("[3]")) << "setting it is still checked";
}

// Returns the text of the whole document, with the flow under a DataFlows root. The text is
// returned whatever the write gave; a caller interested in the result passes a pointer for it.
std::string Written(VORIWflCMMDataFlow* flow, HRESULT* result = nullptr)
{
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  DUNIDOMElement_var root;
  document->CreateElement("DataFlows", root);
  document->AppendChild(root);
  const HRESULT hr = VORWflCMMDataFlow::WriteElement(document, root, flow);
  if (result) *result = hr;
  DUNUnicodeString text;
  VORWflCMMXMLUtils::CreateXMLText(document, text);
  return text.str();
}

TEST(DataFlowWrite, OmitsEmptyAttributesAndBracketsAndReadsBack)
{
  VORTestFlowModel model;
  VORIWflCMMDataFlow_var flow = NewFlow();
  // The activity is both a flow item and a container, so the cast selects the flow item side.
  VORIWflCMMFlowItem_var from(static_cast<VORIWflCMMFlowItem*>(model.activity.get()));
  VORIWflCMMFlowItem_var to(static_cast<VORIWflCMMFlowItem*>(model.c2.get()));
  flow->SetFromFlowItem(from);
  flow->SetToFlowItem(to);
  EXPECT_EQ(VORTestCanonicalText(R"(<DataFlows><DataFlow fromFlowItemID="A" toFlowItemID="C2"/></DataFlows>)"),
            VORTestCanonicalText(Written(flow)))
      << "without parameters only the item ids";

  // One parameter serves both ends. It is added to both items because the read further down looks
  // it up by id in each of them.
  DUNVar<VORTestParameter> grid = VORTestSliceParameter("g", "[3,4]");
  model.activity->Add(grid);
  model.c2->Add(grid);
  VORIWflCMMParameter_var parameter(grid.get());
  flow->SetFromParameter(parameter);
  flow->SetToParameter(parameter);
  ASSERT_EQ(S_OK, flow->SetFromSlice("[0,2]"));
  // The last element of a [3,4] array. The brackets are dropped on writing, which gives "2,3", and
  // put back on reading.
  ASSERT_EQ(S_OK, flow->SetToSlice("[2,3]"));
  HRESULT hr = E_FAIL;
  const std::string text = Written(flow, &hr);
  EXPECT_EQ(S_OK, hr);
  EXPECT_EQ(VORTestCanonicalText(R"(<DataFlows><DataFlow fromFlowItemID="A" fromParameterID="g" fromSlice="0,2"
      toFlowItemID="C2" toParameterID="g" toSlice="2,3"/></DataFlows>)"),
            VORTestCanonicalText(text));

  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = VORTestParse(text, document);
  VORIWflCMMDataFlow_var copy;
  ASSERT_EQ(S_OK, VORWflCMMDataFlow::ReadElement(model.activity->AsContainer(), VORTestNewItemFactory().get(),
                                                  DUNIDOMElement_var(VORWflCMMXMLUtils::FindChildWithTagName(
                                                      DUNIDOMNode_var(root), "DataFlow")),
                                                  copy));
  EXPECT_EQ(Ends(flow), Ends(copy));

  // The flow's reference to its target is weak, so every holder has to let go: this handle, the
  // child list and the model. If one were left out, the item would live on and its id would still
  // be written.
  to = nullptr;
  model.activity->children.RemoveAll();
  model.c2 = nullptr;
  EXPECT_EQ(std::string::npos, Written(flow).find("toFlowItemID")) << "an end whose item is gone has no id";
}

// Each call passes one null and two valid arguments, so each of the three checks is proven
// separately.
TEST(DataFlowWrite, NullArguments)
{
  VORIWflCMMDataFlow_var flow = NewFlow();
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  DUNIDOMElement_var root;
  document->CreateElement("DataFlows", root);
  EXPECT_EQ(E_INVALIDARG, VORWflCMMDataFlow::WriteElement(nullptr, root, flow));
  EXPECT_EQ(E_INVALIDARG, VORWflCMMDataFlow::WriteElement(document, nullptr, flow));
  EXPECT_EQ(E_INVALIDARG, VORWflCMMDataFlow::WriteElement(document, root, nullptr));
}
}  // namespace
