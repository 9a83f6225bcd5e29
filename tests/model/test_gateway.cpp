// Gateways: branch expressions kept on the flow towards a target, their text
// form, the change events (kind 4 only when something changed), the
// configuration and the XML of a gateway.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMGatewayChangeEvent.h"
#include "VORWflCMMHostFactory.h"
#include "test_flow_item_doubles.h"

namespace
{
using Kind = VORWflCMMGatewayChangeEvent::Kind;
using Log = VORTestEventLog<VORWflCMMGatewayChangeEvent>;

// A process step holding the gateway G and the step T, with a flow G -> T.
// The host factory is the process-wide one, which makes the expressions.
struct Branch
{
  // Members are initialised in the order they are declared, so the scope is set up before the
  // items are made and torn down after they are released.
  VORTestFlowScope scope;
  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  VORIWflCMMFlowItem_var P = VORTestItem("VORWflCMMProcessStep", "P");
  VORIWflCMMFlowItem_var G = VORTestItem("VORWflCMMGateway", "G");
  VORIWflCMMFlowItem_var T = VORTestItem("VORWflCMMFunctionStep", "T");
  VORIWflCMMFlowItem_var U = VORTestItem("VORWflCMMFunctionStep", "U");
  // The same object as G seen through its gateway interface, so it has to be declared after G.
  VORIWflCMMGateway_var gateway = G;
  // A plain pointer that owns nothing. The constructor sets it, and it is good for as long as P
  // keeps its flow.
  VORTestFlowBase* flow = nullptr;

  Branch()
  {
    VORIWflCMMFlowItemContainer_var container = P;
    container->AddChild(G);
    container->AddChild(T);
    // U becomes a sibling of T but gets no flow from G, which makes it the target for the "no flow
    // leads there" checks.
    container->AddChild(U);
    G->AddSequenceFlow(T);
    DUNListValVORIWflCMMSequenceFlow flows;
    container->GetSequenceFlows(flows);
    // The list counts from 1, so flows[1] is the one flow just added. The cast relies on the flow
    // being the test double, whose mode and expression can be read directly.
    flow = static_cast<VORTestFlowBase*>(flows[1]->GetImpl(0));
  }
  // The branch as the gateway puts it into text: the mode digit, "@", then the condition.
  std::string Text()
  {
    DUNUnicodeString text;
    gateway->GetBranchExpression(T, text);
    return text.str();
  }
  // Looks at the flow itself and not through the gateway, so that an error in GetBranchExpression
  // can't hide one in SetBranchExpression. "-" stands for a missing expression and keeps it apart
  // from one with an empty text.
  std::string Condition() const
  {
    DUNUnicodeString text;
    if (flow->expression) flow->expression->GetExpression(text);
    return flow->expression ? text.str() : "-";
  }
};

// One call of SetBranchExpression with the state of the flow and the event expected afterwards.
struct BranchCase
{
  const char* name;
  const char* before;  // set first (before listening); null: untouched
  const char* text;
  int mode;
  const char* condition;  // "-": no expression
  // Whether the tested call is expected to send one event. The call with "before" is not counted.
  bool fires;
};

// The first character gives the mode, the second is skipped and the rest is the condition: "1@x >
// 1" gives mode 1 and "x > 1". An empty rest removes the expression, as "1@" does. A mode
// character that is not known gives mode 0 but keeps the condition, so "9@w" ends as mode 0 with
// "w".
const BranchCase kBranchCases[] = {
    {"ConditionalWithCondition", nullptr, "1@x > 1", 1, "x > 1", true},
    {"OtherwiseCreatesTheExpression", nullptr, "2@y", 2, "y", true},
    {"TheSecondCharacterIsNotExamined", nullptr, "1#z", 1, "z", true},
    {"SameTextFiresNothing", "1@x", "1@x", 1, "x", false},
    {"ModeOnlyRemovesTheExpression", "1@x", "1@", 1, "-", true},
    {"OneCharacterMeansModeZeroNoCondition", "2@x", "2", 0, "-", true},
    {"EmptyOnAPlainFlowFiresNothing", nullptr, "", 0, "-", false},
    {"UnknownModeCharacterIsModeZero", nullptr, "9@w", 0, "w", true},
};

class BranchExpressions : public ::testing::TestWithParam<BranchCase>
{
};
}  // namespace

TEST_P(BranchExpressions, ModeConditionAndEvent)
{
  const BranchCase& c = GetParam();
  Branch b;
  if (c.before)
  {
    // Failure codes are negative, so this accepts every success code and not just S_OK.
    ASSERT_LE(0, b.gateway->SetBranchExpression(b.T, c.before));
  }
  // The log is attached after the preparing call, otherwise its event would be counted as well.
  auto log = VORTestMake<Log>();
  log->Listen(b.G);
  // The answer is S_OK also when nothing changed. Only the event tells the two apart.
  EXPECT_EQ(S_OK, b.gateway->SetBranchExpression(b.T, c.text));
  EXPECT_EQ(c.mode, static_cast<int>(b.flow->mode));
  EXPECT_EQ(c.condition, b.Condition());
  EXPECT_EQ(c.fires ? std::vector<int>{Kind::KindBranchExpression} : std::vector<int>{}, log->Kinds());
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Gateway, BranchExpressions, ::testing::ValuesIn(kBranchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gateway, TheTextFormAndTargetsWithoutAFlow)
{
  Branch b;
  // A fresh flow has mode 0 and no expression. The "@" is written even when no condition follows.
  EXPECT_EQ("0@", b.Text());
  // Set on the double directly, to test the reading side without the gateway's own setter.
  b.flow->mode = VORIWflCMMSequenceFlow::ExecutionConditional;
  EXPECT_EQ("1@", b.Text());
  ASSERT_EQ(S_OK, b.gateway->SetBranchExpression(b.T, "2@a < b"));
  EXPECT_EQ("2@a < b", b.Text());

  DUNUnicodeString text;
  VORIWflCMMFlowItem_var none;
  // A null target is an invalid argument, while a real item that no flow reaches is a failure.
  // Callers can tell the two cases apart by the code.
  EXPECT_EQ(E_INVALIDARG, b.gateway->GetBranchExpression(none, text));
  EXPECT_EQ(E_INVALIDARG, b.gateway->SetBranchExpression(none, "1@x"));
  EXPECT_EQ(E_FAIL, b.gateway->GetBranchExpression(b.U, text)) << "no flow leads there";
  EXPECT_EQ(E_FAIL, b.gateway->SetBranchExpression(b.U, "1@x"));

  // This gateway is never added to a container, so there is no list of flows in which to look for
  // the target.
  VORIWflCMMFlowItem_var loose = VORTestItem("VORWflCMMGateway", "L");
  VORIWflCMMGateway_var alone = loose;
  EXPECT_EQ(E_FAIL, alone->GetBranchExpression(b.T, text)) << "no container";
}

TEST(Gateway, IdentityConfigurationEventsAndParameters)
{
  VORTestFlowScope scope;
  VORIWflCMMFlowItem_var item = VORTestItem("VORWflCMMGateway", "G");
  VORIWflCMMEditObject_var object = item;
  VORIWflCMMGateway_var gateway = item;
  auto log = VORTestMake<Log>();
  log->Listen(item);
  ASSERT_LE(0, object->SetDescription("first"));
  // A second edit is needed to see a non-empty text in the event's earlier state.
  ASSERT_LE(0, object->SetDescription("second"));
  ASSERT_EQ(2u, log->seen.size());
  EXPECT_EQ(Kind::KindDescription, log->seen[1].kind);
  EXPECT_EQ("first", log->seen[1].before.description.str());
  // A change of the description concerns no member object, so the event names none.
  EXPECT_EQ(nullptr, log->seen[1].member);

  VORIWflCMMPropertySet_var config;
  // Without a configuration the getter succeeds with S_FALSE and is not an error.
  EXPECT_EQ(S_FALSE, gateway->GetGatewayConfig(config));
  config = VORTestNew<VORIWflCMMPropertySet>("VORWflCMMPropertySet");
  ASSERT_LE(0, gateway->SetGatewayConfig(config));
  DUNBaseUnknown_var parent;
  config->GetParent(parent);
  // Setting the configuration also makes the gateway its parent. Identity is compared through
  // GetImpl, since the two handles are of different interface types.
  EXPECT_EQ(item->GetImpl(0), parent->GetImpl(0));
  // Setting a null configuration is allowed and clears the present one.
  VORIWflCMMPropertySet_var cleared;
  ASSERT_LE(0, gateway->SetGatewayConfig(cleared));
  config->GetParent(parent);
  EXPECT_FALSE(parent) << "the replaced configuration loses its parent";

  DUNListValVORIWflCMMParameter parameters;
  // A gateway takes no parameters: the list is empty, the count is 0 and adding is not
  // implemented.
  EXPECT_EQ(S_FALSE, item->GetParameters(parameters));
  EXPECT_EQ(0, item->GetNumberOfParameters());
  VORIWflCMMParameter_var parameter;
  EXPECT_EQ(E_NOTIMPL, item->AddParameter(parameter));
}

TEST(Gateway, XmlRoundTripWithConfiguration)
{
  VORTestFlowScope scope;
  VORIWflCMMFactory_var factory = VORIWflCMMFactory_var::Adopt(new VORTestConcreteFactory);
  const char* text =
      "<FlowItem xsi:type=\"wfcmm:gatewayType\" id=\"G1\" name=\"Split\" description=\"d\">"
      "<GatewayConfig value=\"7\"/></FlowItem>";
  DUNIDOMDocument_var document;
  ASSERT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document));
  DUNIDOMElement_var element;
  document->GetDocumentElement(element);
  // The item starts with another id, so "G1" afterwards can only come from the element.
  VORIWflCMMFlowItem_var item = VORTestItem("VORWflCMMGateway", "old");
  VORIWflCMMParser_var parser = item;
  ASSERT_LE(0, parser->Read(factory, element));
  EXPECT_EQ("G1", VORTestId(item));

  DUNIDOMDocument_var out;
  VORWflCMMXMLUtils::CreateDOMDocument(out);
  DUNIDOMElement_var root;
  out->CreateElement("FlowItem", root);
  out->AppendChild(root);
  ASSERT_EQ(S_OK, parser->Write(out, root));
  DUNUnicodeString written, original;
  // Both documents are turned into text by the same function, so the comparison does not depend on
  // how the literal above is laid out.
  VORWflCMMXMLUtils::CreateXMLText(out, written);
  VORWflCMMXMLUtils::CreateXMLText(document, original);
  EXPECT_EQ(original.str(), written.str());

  // A configuration that fails to read is its code; the gateway keeps none.
  VORTestConfigBase<VORIWflCMMPropertySet>::FailReads() = true;
  // A new gateway is needed here, since the first one already holds the configuration it read
  // above.
  VORIWflCMMFlowItem_var fresh = VORTestItem("VORWflCMMGateway", "F");
  VORIWflCMMParser_var freshParser = fresh;
  EXPECT_EQ(E_FAIL, freshParser->Read(factory, element));
  VORIWflCMMPropertySet_var config;
  EXPECT_EQ(S_FALSE, VORIWflCMMGateway_var(fresh)->GetGatewayConfig(config));
}
