/*
 * These helpers turn the state of a workflow into short strings and numbers, so that a test
 * compares one value and a failure prints both sides. Ids are joined by spaces in list order,
 * whether they come from the child list or from the registered items. Events are gathered by a
 * counter that has to listen before the action under test and is asked afterwards.
 */
#ifndef test_workflow_helpers_H
#define test_workflow_helpers_H

// Making workflows and documents for the workflow tests, and counting the
// events a workflow hears.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DUNCallback.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMEditWorkflow.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMWorkflowChangeEvent.h"
#include "VORWflCMMXMLUtils.h"
#include "test_workflow_doubles.h"

// A class that cannot be made fails the test but does not stop it; the caller then gets null.
// Otherwise the workflow has the id "W".
inline VORIWflCMMEditWorkflow_var VORTestNewWorkflow(const char* className = "VORWflCMMWorkflowPhysical")
{
  VORIWflCMMEditWorkflow_var workflow;
  EXPECT_EQ(S_OK, DUNInstantiateComponent(className, IID_VORIWflCMMEditWorkflow, workflow.OutPtr()));
  if (workflow) workflow->Initialize("W");
  return workflow;
}

// The document is handed back beside its root, so the caller can hold it for as long as it uses
// the element. The root is null when no document was made, and the failure message then shows the
// text.
inline DUNIDOMElement_var VORTestParse(const std::string& text, DUNIDOMDocument_var& document)
{
  EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text.c_str(), document)) << text;
  DUNIDOMElement_var root;
  if (document) document->GetDocumentElement(root);
  return root;
}

// The workflow written into a new document, as text.
inline std::string VORTestWrite(VORIWflCMMWorkflow* workflow, HRESULT* result = nullptr)
{
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  VORIWflCMMParser_var parser = workflow;
  DUNIDOMElement_var element;
  // The element goes in as null, unlike for an item, whose caller supplies it. A failure is not
  // checked here: the text is made anyway, and a caller that cares passes result.
  const HRESULT hr = parser->Write(document, element);
  if (result) *result = hr;
  DUNUnicodeString text;
  VORWflCMMXMLUtils::CreateXMLText(document, text);
  return text.str();
}

inline std::string VORTestIdsOf(const DUNListValVORIWflCMMFlowItem& items)
{
  std::string ids;
  for (const VORIWflCMMFlowItem_var& item : items)
  {
    DUNUnicodeString id;
    VORIWflCMMObject_var identity = item;
    if (identity) identity->GetId(id);
    // "A" and "B" give "A B". An item without an identity adds an empty id, seen as a double space
    // between two others but leaving no trace at the front.
    ids += (ids.empty() ? "" : " ") + id.str();
  }
  return ids;
}

// Only the workflow's direct children, in contrast to VORTestRegisteredIds, which also names the
// items inside steps.
inline std::string VORTestChildIds(VORIWflCMMWorkflow* workflow)
{
  VORIWflCMMFlowItemContainer_var container = workflow;
  DUNListValVORIWflCMMFlowItem children;
  if (container) container->GetChildren(children);
  return VORTestIdsOf(children);
}

inline std::string VORTestRegisteredIds(VORIWflCMMWorkflow* workflow)
{
  DUNListValVORIWflCMMFlowItem items;
  workflow->GetFlowItems(items);
  return VORTestIdsOf(items);
}

// Flows inside steps are not included; for those, ask the step's own container.
inline int VORTestFlowCount(VORIWflCMMWorkflow* workflow)
{
  VORIWflCMMFlowItemContainer_var container = workflow;
  int count = 0;
  if (container) container->GetSequenceFlowCount(count);
  return count;
}

// Counts the workflow and container events heard on one object, by kind.
class VORTestKindCounter final : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestKindCounter, nullptr)

public:
  // Both event classes lead to the same handler. Events sent before this call are not counted, so
  // listen before the Read or edit.
  static DUNVar<VORTestKindCounter> Listen(DUNBaseUnknown* publisher)
  {
    DUNVar<VORTestKindCounter> counter = VORTestMake<VORTestKindCounter>();
    AddCallback(publisher, counter.get(), VORWflCMMWorkflowChangeEvent::ClassName(), &VORTestKindCounter::OnEvent,
                nullptr);
    AddCallback(publisher, counter.get(), VORWflCMMFlowItemContainerChangeEvent::ClassName(),
                &VORTestKindCounter::OnEvent, nullptr);
    return counter;
  }
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    // The kind numbers of the two classes overlap: "w5" is an item leaving the workflow, "c5" a
    // flow added to a container. The letter keeps them apart.
    const bool container = VORWflCMMFlowItemContainerChangeEvent::Cast(event) != nullptr;
    ++kinds[(container ? "c" : "w") + std::to_string(event->GetKind())];
  }
  // "w4 w5 c1": workflow kinds and container kinds, sorted.
  std::string Seen() const
  {
    std::string text;
    // Three "c5" and four "w4" give "c5x3 w4x4". The map sorts by text, so the container kinds
    // come before the workflow kinds.
    for (const auto& [kind, count] : kinds) text += (text.empty() ? "" : " ") + kind + "x" + std::to_string(count);
    return text;
  }

  // Asking for a kind with [] gives 0 if it was not heard, but also enters it, and Seen would then
  // print it as "x0".
  std::map<std::string, int> kinds;
};

#endif
