// The sequence flow: ends resolved among its container's children (or the
// container itself for inner flows back to a step), its element, its
// condition.

#include <gtest/gtest.h>

#include <string>

#include "VORWflCMMReadReport.h"
#include "test_workflow_helpers.h"

namespace
{
VORIWflCMMSequenceFlow_var NewFlow()
{
  VORIWflCMMSequenceFlow_var flow;
  EXPECT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMSequenceFlow", IID_VORIWflCMMSequenceFlow, flow.OutPtr()));
  return flow;
}

// Wraps the item in a list of one, so that the list helper can be used for a single id.
std::string IdOf(VORIWflCMMFlowItem* item)
{
  DUNListValVORIWflCMMFlowItem list;
  list.Append(item);
  return VORTestIdsOf(list);
}

// A container S with the one child X: the smallest setting in which a flow can name both a child
// and the container that holds it.
struct Step
{
  VORTestContainerItem_var step = VORTestMake<VORTestContainerItem>("S");
  VORIWflCMMFlowItem_var x{VORTestMake<VORTestItem>("X").get()};
  VORIWflCMMFlowItemContainer_var container{static_cast<VORTestItem*>(step.get())};
  Step() { step->AddChild(x); }
};

TEST(SequenceFlow, EndsResolveAmongChildrenThenTheContainerItself)
{
  Step s;
  VORIWflCMMSequenceFlow_var flow = NewFlow();
  // The flow must belong to its container before it is read, because the ids in its element are
  // looked up there.
  s.step->AddSequenceFlow(flow);
  DUNIDOMDocument_var document;
  auto factory = VORTestNewItemFactory();
  // "X" is found among the children. "S" matches no child and falls back to the container itself,
  // which is how a flow leads back to its step.
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(flow)->Read(
                      factory.get(), VORTestParse(R"(<SequenceFlow fromFlowItemID="X" toFlowItemID="S"/>)", document)));
  VORIWflCMMFlowItem_var from, to;
  flow->GetFromFlowItem(from);
  flow->GetToFlowItem(to);
  EXPECT_EQ("X", IdOf(from));
  EXPECT_EQ("S", IdOf(to));
  // Starts at a mode other than the expected one, so the check cannot pass on the initial value.
  VORIWflCMMSequenceFlow::ExecutionMode mode = VORIWflCMMSequenceFlow::ExecutionOtherwise;
  flow->GetExecutionMode(mode);
  EXPECT_EQ(VORIWflCMMSequenceFlow::ExecutionAlways, mode);  // absent reads as the empty text
}

TEST(SequenceFlow, WithoutContainerOrSourceItFailsAndReportsWhy)
{
  DUNIDOMDocument_var document;
  auto factory = VORTestNewItemFactory();
  DUNIDOMElement_var element = VORTestParse(R"(<SequenceFlow fromFlowItemID="X"/>)", document);
  VORWflCMMReadReport report;
  // This flow was never added to a container, so there is nowhere to look up "X" and the read
  // fails although the id is well formed.
  EXPECT_EQ(E_FAIL, VORIWflCMMParser_var(NewFlow())->Read(factory.get(), element));
  Step s;
  VORIWflCMMSequenceFlow_var flow = NewFlow();
  s.step->AddSequenceFlow(flow);
  // Here the flow has a container, but "nobody" is neither its child nor its own id. A source that
  // cannot be resolved is an error.
  element = VORTestParse(R"(<SequenceFlow fromFlowItemID="nobody"/>)", document);
  EXPECT_EQ(E_FAIL, VORIWflCMMParser_var(flow)->Read(factory.get(), element));
  ASSERT_EQ(2u, report.GetEntries().size());
  EXPECT_EQ("sequence flow outside a container", report.GetEntries()[0].reason.str());
  EXPECT_EQ(E_INVALIDARG, VORIWflCMMParser_var(flow)->Read(nullptr, element));
}

TEST(SequenceFlow, WritesModeEndsAndConditionAndReadsThemBack)
{
  Step s;
  VORIWflCMMSequenceFlow_var flow = NewFlow();
  s.step->AddSequenceFlow(flow);
  flow->SetFromFlowItem(s.x);
  flow->SetExecutionMode(VORIWflCMMSequenceFlow::ExecutionConditional);
  VORIWflCMMExpression_var condition;
  DUNInstantiateComponent("VORWflCMMExpression", IID_VORIWflCMMExpression, condition.OutPtr());
  // The angle brackets and the ampersand need escaping in XML, so the round trip also proves that
  // the text is escaped on writing and restored on reading.
  condition->SetExpression("<a & b>");
  flow->SetExpression(condition);
  DUNBaseUnknown_var owner;
  condition->GetParent(owner);
  // Setting the condition makes the flow its parent.
  EXPECT_EQ(flow->GetImpl(0), owner->GetImpl(0));

  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  DUNIDOMElement_var parent, none;
  document->CreateElement("SequenceFlows", parent);
  document->AppendChild(parent);
  // Writing answers a missing document or parent with E_FAIL, whereas reading answers a missing
  // factory with E_INVALIDARG.
  EXPECT_EQ(E_FAIL, VORIWflCMMParser_var(flow)->Write(nullptr, parent));
  EXPECT_EQ(E_FAIL, VORIWflCMMParser_var(flow)->Write(document, none));
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(flow)->Write(document, parent));
  DUNUnicodeString text;
  VORWflCMMXMLUtils::CreateXMLText(document, text);
  // The pattern includes the closing bracket, so it fixes the attribute order and shows that
  // nothing follows the source id. No target was set, and the attribute is then left out rather
  // than written empty.
  EXPECT_NE(std::string::npos, text.str().find("executionMode=\"Conditional\" fromFlowItemID=\"X\">")) << text.str();
  EXPECT_EQ(std::string::npos, text.str().find("toFlowItemID")) << text.str();

  VORIWflCMMSequenceFlow_var copy = NewFlow();
  // The copy joins the same container, as the id X in the written text can be resolved only there.
  // The read below succeeds without a target, so unlike the source it may be absent.
  s.step->AddSequenceFlow(copy);
  DUNIDOMDocument_var again;
  DUNIDOMElement_var root = VORTestParse(text.str(), again);
  // The root is the SequenceFlows parent from above, and the flow reads its own element, so it has
  // to be fetched from below the root first.
  DUNIDOMElement_var element = VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(root), "SequenceFlow");
  auto factory = VORTestNewItemFactory();
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(copy)->Read(factory.get(), element));
  VORIWflCMMExpression_var read;
  copy->GetExpression(read);
  ASSERT_TRUE(read);
  DUNUnicodeString condText;
  read->GetExpression(condText);
  EXPECT_EQ("<a & b>", condText.str());
}

TEST(SequenceFlow, EndsAreWeak)
{
  // The flow does not keep its target alive. Once the inner block releases the last reference to
  // T, the getter still returns S_OK but yields null, so callers must test the item and not just
  // the result.
  VORIWflCMMSequenceFlow_var flow = NewFlow();
  {
    VORIWflCMMFlowItem_var target(VORTestMake<VORTestItem>("T").get());
    flow->SetToFlowItem(target);
  }
  VORIWflCMMFlowItem_var to;
  EXPECT_EQ(S_OK, flow->GetToFlowItem(to));
  EXPECT_FALSE(to);
}
}  // namespace
