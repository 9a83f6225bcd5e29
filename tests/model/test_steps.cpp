// The step base through the three step classes (types, identity events,
// configurations, free-form attributes and their keys), the XML of function
// and run-subflow steps, and the two child flows.

#include <gtest/gtest.h>

#include <string>

#include "VORIWflCMMActivity.h"
#include "VORIWflCMMChildFlow.h"
#include "VORWflCMMStepChangeEvent.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "test_flow_item_doubles.h"

namespace
{
using Log = VORTestEventLog<VORWflCMMStepChangeEvent>;

// Attaches a FlowItem root to a new document before the item writes into it, then returns the
// whole document as text. The result codes are dropped, so a failed write shows up only as text
// that a test searches for in vain.
std::string Written(DUNBaseUnknown* item)
{
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  DUNIDOMElement_var root;
  document->CreateElement("FlowItem", root);
  document->AppendChild(root);
  VORIWflCMMParser_var(item)->Write(document, root);
  DUNUnicodeString text;
  VORWflCMMXMLUtils::CreateXMLText(document, text);
  return text.str();
}
}  // namespace

TEST(Steps, TypesByClass)
{
  // Deduction turns each literal into a const char*, so the three pairs share one type, as the
  // braced list requires. The u suffix matches the unsigned int that GetStepType fills.
  for (const auto& [name, type] : {std::pair{"VORWflCMMFunctionStep", 1u}, std::pair{"VORWflCMMProcessStep", 2u},
                                   std::pair{"VORWflCMMRunSubFlowStep", 3u}})
  {
    VORIWflCMMStep_var step = VORTestNew<VORIWflCMMStep>(name);
    ASSERT_TRUE(step) << name;
    // Zero is none of the expected types, so a call that answers S_OK without writing the type
    // still fails the next check.
    unsigned int got = 0;
    EXPECT_EQ(S_OK, step->GetStepType(got));
    EXPECT_EQ(type, got) << name;
  }
}

TEST(Steps, AttributeKeys)
{
  VORIWflCMMStep_var step = VORTestNew<VORIWflCMMStep>("VORWflCMMFunctionStep");
  // Refused keys are the empty one, a leading digit, a blank, a '<' and the xmlns names. A colon,
  // hyphen, dot or digit after the first character is accepted, and so is a leading underscore.
  // S_FALSE is a success code here: the pair is stored.
  const struct
  {
    const char* key;
    HRESULT result;
  } cases[] = {{"", E_INVALIDARG},          {"1st", E_INVALIDARG},  {"a b", E_INVALIDARG}, {"xmlns", E_INVALIDARG},
               {"xmlns:x", E_INVALIDARG},   {"a<", E_INVALIDARG},   {"colour", S_FALSE},   {"x:y-z.1", S_FALSE},
               {"_under", S_FALSE},         {"name", S_FALSE}};
  for (const auto& c : cases) EXPECT_EQ(c.result, step->SetAttribute(c.key, "v")) << c.key;
  DUNUnicodeString value;
  EXPECT_EQ(S_OK, step->GetAttribute("colour", value));
  // An unknown key and an unusable key give different failures: E_FAIL for "absent", E_INVALIDARG
  // for the empty one.
  EXPECT_EQ(E_FAIL, step->GetAttribute("absent", value));
  EXPECT_EQ(E_INVALIDARG, step->GetAttribute("", value));
  // Setting a key again replaces its value and answers S_FALSE like the first time, so the result
  // does not tell a new pair from a changed one.
  EXPECT_EQ(S_FALSE, step->SetAttribute("colour", "w"));
  step->GetAttribute("colour", value);
  EXPECT_EQ("w", value.str());
  EXPECT_EQ(S_FALSE, step->RemoveAttribute("colour"));
  EXPECT_EQ(E_FAIL, step->RemoveAttribute("colour"));
  // The pair "name" with value "v" is still stored here, but the step was never named. Its own
  // empty name must win in the XML, or the element would carry the attribute from the pair.
  const std::string text = Written(step);
  EXPECT_NE(std::string::npos, text.find("name=\"\"")) << "the step's own name, not the pair";
  EXPECT_NE(std::string::npos, text.find("_under=\"v\"")) << text;
}

TEST(Steps, IdentityEventsAndConfigurations)
{
  VORTestFlowScope scope;
  VORIWflCMMFlowItem_var item = VORTestItem("VORWflCMMFunctionStep", "F");
  VORIWflCMMEditObject_var object = item;
  VORIWflCMMStep_var step = item;
  auto log = VORTestMake<Log>();
  log->Listen(item);
  object->SetDescription("one");
  object->SetDescription("two");
  // This has to be an ASSERT because seen[1] is read below. The second event must run from "one"
  // to "two", which shows that its before state was taken ahead of the edit.
  ASSERT_EQ(2u, log->seen.size());
  EXPECT_EQ(VORWflCMMStepChangeEvent::KindDescription, log->seen[1].kind);
  EXPECT_EQ("one", log->seen[1].before.description.str());
  EXPECT_EQ("two", log->seen[1].after.description.str());

  VORIWflCMMExtensionConfig_var config = VORTestNew<VORIWflCMMExtensionConfig>("VORWflCMMExtensionConfig");
  VORIWflCMMPropertySet_var execution = VORTestNew<VORIWflCMMPropertySet>("VORWflCMMPropertySet");
  ASSERT_TRUE(config && execution);
  // Failure codes are negative, so comparing with 0 accepts S_OK and S_FALSE alike.
  ASSERT_LE(0, step->SetStepConfig(config));
  ASSERT_LE(0, step->SetExecutionConfig(execution));
  DUNBaseUnknown_var parent;
  config->GetParent(parent);
  EXPECT_EQ(item->GetImpl(0), parent->GetImpl(0));
  std::string text = Written(item);
  EXPECT_NE(std::string::npos, text.find("<StepConfig")) << text;
  EXPECT_NE(std::string::npos, text.find("<ExecutionConfig")) << text;
  VORIWflCMMExtensionConfig_var none;
  // A null configuration clears the old one: the last event is of the step configuration kind, the
  // getter answers S_FALSE and the element leaves the XML.
  ASSERT_LE(0, step->SetStepConfig(none));
  EXPECT_EQ(VORWflCMMStepChangeEvent::KindStepConfig, log->seen.back().kind);
  EXPECT_EQ(S_FALSE, step->GetStepConfig(none));
  text = Written(item);
  EXPECT_EQ(std::string::npos, text.find("<StepConfig")) << text;
}

TEST(Steps, RunSubFlowStepsWriteNoAttributesAndReadNoExecutionConfig)
{
  VORTestFlowScope scope;
  VORIWflCMMFactory_var factory = VORIWflCMMFactory_var::Adopt(new VORTestConcreteFactory);
  VORIWflCMMFlowItem_var item = VORTestItem("VORWflCMMRunSubFlowStep", "R");
  VORIWflCMMStep_var step = item;
  step->SetAttribute("colour", "red");
  std::string text = Written(item);
  EXPECT_EQ(std::string::npos, text.find("colour")) << text;

  DUNIDOMDocument_var document;
  // Both step classes below read this one element. The function step succeeds although xsi:type
  // names the run-subflow type, so what is read depends on the object's class.
  ASSERT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(
                      "<FlowItem xsi:type=\"wfcmm:runSubFlowStepType\" id=\"R2\" name=\"n\" description=\"d\" "
                      "extra=\"1\"><StepConfig value=\"s\"/><ExecutionConfig value=\"e\"/></FlowItem>",
                      document));
  DUNIDOMElement_var element;
  document->GetDocumentElement(element);
  VORIWflCMMFlowItem_var fresh = VORTestItem("VORWflCMMRunSubFlowStep", "");
  // The execution configuration and the extra attribute are passed over without failing the read;
  // only the getters show that they were not taken.
  ASSERT_LE(0, VORIWflCMMParser_var(fresh)->Read(factory, element));
  VORIWflCMMStep_var freshStep = fresh;
  VORIWflCMMPropertySet_var execution;
  EXPECT_EQ(S_FALSE, freshStep->GetExecutionConfig(execution));
  VORIWflCMMExtensionConfig_var config;
  EXPECT_EQ(S_OK, freshStep->GetStepConfig(config));
  DUNUnicodeString value;
  EXPECT_EQ(E_FAIL, freshStep->GetAttribute("extra", value));

  // A function step reads both and its free-form attributes.
  VORIWflCMMFlowItem_var function = VORTestItem("VORWflCMMFunctionStep", "");
  ASSERT_LE(0, VORIWflCMMParser_var(function)->Read(factory, element));
  VORIWflCMMStep_var functionStep = function;
  EXPECT_EQ(S_OK, functionStep->GetExecutionConfig(execution));
  EXPECT_EQ(S_OK, functionStep->GetAttribute("extra", value));

  // A configuration that fails to read is reported once, at its element.
  VORTestConfigBase<VORIWflCMMExtensionConfig>::FailReads() = true;
  // The report is not handed to Read, yet it must exist before the call to collect the failure. A
  // single entry means that no outer level reports the same error again.
  VORWflCMMReadReport report;
  VORIWflCMMFlowItem_var failing = VORTestItem("VORWflCMMFunctionStep", "");
  EXPECT_EQ(E_FAIL, VORIWflCMMParser_var(failing)->Read(factory, element));
  ASSERT_EQ(1u, report.GetEntries().size());
  EXPECT_EQ("/FlowItem/StepConfig", report.GetEntries()[0].path.str());
}

TEST(ChildFlows, AcceptedItemsAndRemovalOfTheFirstChild)
{
  VORIWflCMMChildFlow_var inner = VORTestNew<VORIWflCMMChildFlow>("VORWflCMMInnerChildFlow");
  VORIWflCMMChildFlow_var outer = VORTestNew<VORIWflCMMChildFlow>("VORWflCMMOuterChildFlow");
  ASSERT_TRUE(inner && outer);
  VORIWflCMMFlowItem_var gateway = VORTestItem("VORWflCMMGateway", "G");
  VORIWflCMMFlowItem_var step = VORTestItem("VORWflCMMFunctionStep", "S");
  auto activity = VORTestMake<VORTestActivity>("A");
  VORIWflCMMFlowItem_var act(activity.get());
  VORIWflCMMFlowItem_var none;
  EXPECT_EQ(S_OK, inner->IsValidChild(gateway));
  EXPECT_EQ(S_OK, inner->IsValidChild(step));
  // A wrong kind of item gives E_FAIL and a null one E_INVALIDARG. The inner flow takes gateways
  // and steps, the outer one takes the activity and refuses the step.
  EXPECT_EQ(E_FAIL, inner->IsValidChild(act));
  EXPECT_EQ(S_OK, outer->IsValidChild(act));
  EXPECT_EQ(E_FAIL, outer->IsValidChild(step));
  EXPECT_EQ(E_INVALIDARG, outer->IsValidChild(none));

  ASSERT_LE(0, inner->AddChild(step));
  // Adding the same step twice succeeds but keeps one entry: the first RemoveChild below works and
  // the second answers E_FAIL.
  EXPECT_EQ(S_OK, inner->AddChild(step));
  inner->SetFirstChild(step);
  VORIWflCMMFlowItem_var found;
  EXPECT_EQ(S_OK, inner->FindChild("S", found));
  EXPECT_EQ(S_FALSE, inner->FindChild("T", found));
  EXPECT_EQ(S_OK, inner->RemoveChild(step));
  // Removing the first child must also clear the first child reference, or the flow would still
  // point to an item it no longer holds.
  inner->GetFirstChild(found);
  EXPECT_FALSE(found);
  EXPECT_EQ(E_FAIL, inner->RemoveChild(step));
  int count = 0;
  EXPECT_EQ(E_NOTIMPL, inner->GetChildCount(count));
  EXPECT_EQ(E_NOTIMPL, inner->GetSequenceFlowCount(count));
  DUNListValVORIWflCMMFlowItem withNull;
  withNull.Append(none);
  EXPECT_EQ(E_INVALIDARG, inner->SetChildren(withNull));
}
