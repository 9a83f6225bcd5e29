/*
 * Test items keep their state in public fields, so a test sets a result or reads a counter on the
 * object itself and the items raise no events. Ownership runs downwards: a container's lists hold
 * its children and flows, while the links to the parent, the workflow and the first child are
 * weak. The object, parser and container methods are reached through the ties offered once at
 * static initialisation, not through plain inheritance. The factory makes one class for each step
 * and gateway type, and the items differ only in the type text they write back.
 */
#ifndef test_workflow_doubles_H
#define test_workflow_doubles_H

// Flow items for the workflow, sequence flow and walk tests, until the step
// and gateway classes join: an item with identity that reads and writes its
// id, name and type, a container item holding an inner flow, and a factory
// that makes items of the first kind by "xsi:type" and counts them.
//
// An item reads the attribute "testResult" (hexadecimal) as the result of its
// Read, so a document states which items fail.

#include <cstdlib>
#include <string>
#include <vector>

#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMFactoryBase.h"
#include "doubles/VORTestFactoryStubs.h"
#include "doubles/VORTestModelDoubles.h"

// The methods under the VORIWflCMMObject and VORIWflCMMParser headings override nothing. They must
// keep the signatures the ties call.
class VORTestItem : public VORTestBoa_VORIWflCMMFlowItem
{
  VOR_TEST_CLASS(VORTestItem, VORIWflCMMFlowItem::MetaObject())

public:
  // The type is fixed here: Read does not take "xsi:type" from the element, so Write gives back
  // what the maker passed in.
  explicit VORTestItem(std::string id = "", std::string type = "wfcmm:functionStepType")
      : id(id.c_str()), type(std::move(type))
  {
  }

  HRESULT GetParent(VORIWflCMMFlowItemContainer_var& out) const override
  {
    // The parent is stored as the base type so that one field serves both overloads; this
    // assignment converts it to the container interface.
    out = parent.Get();
    return S_OK;
  }
  HRESULT GetParent(DUNBaseUnknown_var& out) const override
  {
    out = parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    // A failing setParentResult is returned before the field changes, so the item keeps the parent
    // it had.
    if (FAILED(setParentResult)) return setParentResult;
    parent = p.get();
    return S_OK;
  }
  HRESULT GetWorkflow(VORIWflCMMWorkflow_var& out) const override
  {
    out = workflow.Get();
    return S_OK;
  }
  HRESULT SetWorkflow(VORIWflCMMWorkflow_var& w) override
  {
    // Held weakly, since an item that owned the workflow holding it would form a reference cycle.
    workflow = w.get();
    return S_OK;
  }
  HRESULT Initialize(const DUNUnicodeString& newId) override
  {
    // Only the id changes, and nobody is told of it.
    id = newId;
    return S_OK;
  }
  int GetNumberOfParameters() const override { return 0; }

  // VORIWflCMMObject
  HRESULT GetId(DUNUnicodeString& out)
  {
    out = id;
    return S_OK;
  }
  HRESULT GetName(DUNUnicodeString& out)
  {
    out = name;
    return S_OK;
  }
  HRESULT SetName(const DUNUnicodeString& n)
  {
    name = n;
    return S_OK;
  }
  HRESULT GetDescription(DUNUnicodeString& out)
  {
    out = DUNUnicodeString();
    return S_OK;
  }
  HRESULT SetDescription(const DUNUnicodeString&) { return S_OK; }

  // VORIWflCMMParser
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement* element)
  {
    // Counted before anything is read, so a Read that answers a failure counts as well.
    ++reads;
    DUNUnicodeString text;
    element->GetAttribute("id", id);
    element->GetAttribute("name", name);
    element->GetAttribute("testResult", text);
    // Without the attribute the answer is S_OK. "1" gives S_FALSE and "80004005" gives the failure
    // 0x80004005. The id and name are already taken over by then, so a failed item can still be
    // told by its id.
    return text.IsEmpty() ? S_OK : static_cast<HRESULT>(std::strtoul(text.c_str(), nullptr, 16));
  }
  // The caller must pass an existing element, because none is created here and the document is not
  // used. The attributes are set before writeResult is returned, so a failing write still leaves a
  // filled element.
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var& element)
  {
    element->SetAttribute("id", id);
    element->SetAttribute("name", name);
    element->SetAttribute("xsi:type", DUNUnicodeString(type.c_str()));
    return writeResult;
  }

  DUNUnicodeString id;
  DUNUnicodeString name;
  std::string type;
  // Weak, because a container's child list already holds the item; a strong link back would keep
  // both alive.
  DUNWeakVar<DUNBaseUnknown> parent;
  DUNWeakVar<DUNBaseUnknown> workflow;
  HRESULT setParentResult = S_OK;
  HRESULT writeResult = S_OK;
  int reads = 0;
};
using VORTestItem_var = DUNVar<VORTestItem>;

// An item of the library's own framework: the workflow indexes its id.
class VORTestOwnItem : public VORTestItem
{
public:
  using VORTestItem::VORTestItem;
  // Written by hand instead of with VOR_TEST_CLASS because the module argument has to be
  // "VORWflCMMInterfaces"; that is what makes the item count as the library's own. The static is
  // set on the first call and shared by later ones.
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject("VORTestOwnItem", 1, VORTestItem::MetaObject(), "DUNNull",
                                                             "VORWflCMMInterfaces", sizeof(VORTestOwnItem));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }
};

// A step with an inner flow (children, flows, first child), edited directly.
class VORTestContainerItem : public VORTestItem, public VORTestTie_VORIWflCMMFlowItemContainer
{
  // Both bases declare AddSequenceFlow and RemoveSequenceFlow, so a call by name would be
  // ambiguous. The using declarations below bring both sets of overloads into this class.
  VOR_TEST_CLASS(VORTestContainerItem, VORTestItem::MetaObject())

public:
  using VORTestItem::VORTestItem;
  using VORTestItem::AddSequenceFlow;
  using VORTestItem::GetParent;
  using VORTestItem::RemoveSequenceFlow;
  using VORTestItem::SetParent;
  using VORTestTie_VORIWflCMMFlowItemContainer::AddSequenceFlow;
  using VORTestTie_VORIWflCMMFlowItemContainer::RemoveSequenceFlow;

  HRESULT GetFirstChild(VORIWflCMMFlowItem_var& out)
  {
    out = first.Get();
    return S_OK;
  }
  HRESULT SetFirstChild(VORIWflCMMFlowItem_var& item)
  {
    // The item is not checked against the children, and the weak link does not keep it alive: it
    // has to be held by the child list or by the test.
    first = item.get();
    return S_OK;
  }
  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& out)
  {
    // Appends without clearing, so a list that is passed in twice holds the children twice.
    out.Append(children);
    return S_OK;
  }
  HRESULT AddChild(VORIWflCMMFlowItem_var& item)
  {
    // This object has two bases; the cast chooses the flow item side as the identity that the
    // child stores as its parent.
    DUNBaseUnknown_var self(static_cast<VORIWflCMMFlowItem*>(this));
    item->SetParent(self);
    children.Append(item);
    return S_OK;
  }
  HRESULT GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& out)
  {
    out.Append(flows);
    return S_OK;
  }
  HRESULT AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
  {
    DUNBaseUnknown_var self(static_cast<VORIWflCMMFlowItem*>(this));
    // The flow learns its container before it enters the list, just as a child does in AddChild.
    flow->SetParent(self);
    flows.Append(flow);
    return S_OK;
  }

  DUNWeakVar<VORIWflCMMFlowItem> first;
  DUNListValVORIWflCMMFlowItem children;
  DUNListValVORIWflCMMSequenceFlow flows;
};
using VORTestContainerItem_var = DUNVar<VORTestContainerItem>;

// An inline variable is one object for the whole program, so the ties are offered once however
// many test files include this header.
inline const bool g_vorTestWorkflowDoublesRegistered = [] {
  VORTestOfferTie<VORTestItem, TIE_VORIWflCMMObject, VORIWflCMMObject>();
  VORTestOfferTie<VORTestItem, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORTestOfferTie<VORTestContainerItem, TIE_VORIWflCMMFlowItemContainer, VORIWflCMMFlowItemContainer>();
  return true;
}();

// Makes items by type; the host's activity answers 0x80004001. Sequence
// flows and expressions are the library's.
class VORTestItemFactory final : public VORWflCMMFactoryBase
{
public:
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject("VORTestItemFactory", 1, VORIWflCMMFactory::MetaObject(),
                                                             "DUNNull", "VORTests", sizeof(VORTestItemFactory));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

  // These four answer without touching the argument, so the caller's variable keeps what it held.
  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateFunctionStep(DUNBaseUnknown_var& object) override { return Make("wfcmm:functionStepType", object); }
  HRESULT CreateProcessStep(DUNBaseUnknown_var& object) override { return Make("wfcmm:processStepType", object); }
  HRESULT CreateRunSubFlowStep(DUNBaseUnknown_var& object) override
  {
    return Make("wfcmm:runSubFlowStepType", object);
  }
  HRESULT CreateGateway(DUNBaseUnknown_var& object) override { return Make("wfcmm:gatewayType", object); }
  // No property set here: a "WorkflowConfig" fails with this code.
  HRESULT CreateWorkflowConfig(DUNBaseUnknown_var&) override { return configResult; }

  // A test may store another code here. No configuration is made in either case: even with S_OK
  // the caller's object stays as it was.
  HRESULT configResult = static_cast<HRESULT>(0x80040154);
  // In the order of creation, and its size is the count. The pointers own nothing, so one may be
  // used only while a workflow or a test still holds the item.
  std::vector<VORTestItem*> made;

private:
  // The id "generated" stands until a Read or Initialize replaces it. A process step made here is
  // a plain item without an inner flow; a test that needs one uses VORTestContainerItem.
  HRESULT Make(const char* type, DUNBaseUnknown_var& object)
  {
    VORTestItem_var item = VORTestMake<VORTestOwnItem>("generated", type);
    made.push_back(item.get());
    // The caller's variable takes its reference before the local one is released, and from then on
    // it keeps the item alive.
    object = VORIWflCMMFlowItem_var(item.get());
    return S_OK;
  }
};

// Each call gives a factory of its own, with an empty list of made items and the default
// configResult.
inline DUNVar<VORTestItemFactory> VORTestNewItemFactory()
{
  return DUNVar<VORTestItemFactory>::Adopt(new VORTestItemFactory());
}

#endif
