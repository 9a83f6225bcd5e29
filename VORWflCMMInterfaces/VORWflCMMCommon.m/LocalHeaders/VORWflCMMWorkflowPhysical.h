#ifndef VORWflCMMWorkflowPhysical_H
#define VORWflCMMWorkflowPhysical_H

// The workflow that executes (domain 2): also a flow item container holding
// child flow items, the sequence flows between them and the first child
// where the flow starts, read and written in its element:
//
//   <Workflow id name domain mainFlowItemID firstChildID>
//     <WorkflowConfig/> <SequenceFlows>...</SequenceFlows> <Children><FlowItem/>...</Children>
//   </Workflow>
//
// Reading goes in two phases: every flow item is created, registered and
// read first; then each flow is added before it reads itself, so that its
// ends resolve among the children; the workflow's own attributes come last.
// A read that fails leaves the model as it was: the items it registered
// leave the workflow again (newest first), its flows and children go. A flow
// that cannot be read is dropped and reported, and the read answers 1.
//
// Container edits check the workflow's process lock and fire
// VORWflCMMFlowItemContainerChangeEvent. "Already held", children by id and
// neighbour queries answer from the flow index a process step keeps too.

#include <vector>

#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMWorkflow.h"

class VORWflCMMWorkflowPhysical : public VORWflCMMWorkflow, public VORWflCMMFlowIndexHolder
{
  DUNDeclareClass
public:
  VORWflCMMWorkflowPhysical();
  ~VORWflCMMWorkflowPhysical() override = default;

  // ---- VORIWflCMMEditFlowItemContainer (through the adapter) ----
  HRESULT GetFirstChild(VORIWflCMMFlowItem_var& item);
  // Any item, or null to clear.
  HRESULT SetFirstChild(VORIWflCMMFlowItem_var& item);
  // Appends to the caller's list.
  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& children);
  // A null entry, an entry twice, or the workflow or one above it: 0x80070057.
  HRESULT SetChildren(const DUNListValVORIWflCMMFlowItem& children);
  // Null, or the workflow or one above it: 0x80070057; already a child: 0.
  HRESULT AddChild(VORIWflCMMFlowItem_var& item);
  // Not a child: 1, nothing changed. A child whose parent is another
  // container keeps that parent.
  HRESULT RemoveChild(VORIWflCMMFlowItem_var& item);
  HRESULT GetChildCount(int& count);
  HRESULT GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows);
  // A null entry or an entry twice: 0x80070057.
  HRESULT SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows);
  HRESULT AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow);
  HRESULT RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow);
  HRESULT GetSequenceFlowCount(int& count);
  // No data flows in a workflow: nothing and 0; the editors 0x80004001.
  HRESULT GetDataFlows(DUNListValVORIWflCMMDataFlow& flows);
  HRESULT SetDataFlows(const DUNListValVORIWflCMMDataFlow& flows);
  HRESULT AddDataFlow(VORIWflCMMDataFlow_var& flow);
  HRESULT RemoveDataFlow(VORIWflCMMDataFlow_var& flow);
  HRESULT GetDataFlowCount(int& count);

  // ---- VORIWflCMMParser ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element) override;
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element) override;

  VORWflCMMFlowIndex& GetFlowIndex() override { return _index; }
  const DUNListValVORIWflCMMFlowItem& GetIndexedChildren() const override { return _children; }

private:
  struct Undo;

  bool IsSelfOrAbove(DUNBaseUnknown* object);
  bool HoldsChild(DUNBaseUnknown* item) const { return _index.HoldsChild(item); }
  bool HoldsFlow(DUNBaseUnknown* flow) const { return _index.HoldsFlow(flow); }
  HRESULT ReplaceChildren(const DUNListValVORIWflCMMFlowItem& children, bool checkLock);
  HRESULT DropFlow(const VORIWflCMMSequenceFlow_var& flow, bool checkLock);

  HRESULT ReadChildren(VORIWflCMMFactory* factory, DUNIDOMElement* element, Undo& undo);
  HRESULT CreateChild(VORIWflCMMFactory* factory, DUNIDOMElement* element, VORIWflCMMFlowItem_var& item);
  HRESULT ReadFlows(VORIWflCMMFactory* factory, DUNIDOMElement* element, Undo& undo);
  HRESULT WriteFlows(DUNIDOMDocument* document, DUNIDOMElement_var& element);
  HRESULT WriteChildren(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  DUNWeakVar<VORIWflCMMFlowItem> _firstChild;
  DUNListValVORIWflCMMFlowItem _children;
  DUNListValVORIWflCMMSequenceFlow _flows;
  VORWflCMMFlowIndex _index;
};

#endif
