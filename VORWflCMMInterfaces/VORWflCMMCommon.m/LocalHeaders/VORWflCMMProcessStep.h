#ifndef VORWflCMMProcessStep_H
#define VORWflCMMProcessStep_H

// A step that contains an inner flow: child flow items, the sequence flows
// between them and the first child where the flow starts. Process steps nest
// to any depth; every item at every depth is registered in the one workflow
// of the model (by the workflow's AddFlowItem, not by AddChild).
//
// Adapters serve VORIWflCMMEditFlowItemContainer, VORIWflCMMEditFlowItem,
// VORIWflCMMEditObject, VORIWflCMMEditStep and VORIWflCMMParser. Container
// operations do not trace; edits check the process lock and fire
// VORWflCMMFlowItemContainerChangeEvent (kinds 1 to 7). Arguments are checked
// before the lock: null, the container itself or one of its ancestors, an
// entry twice in a bulk setter give E_INVALIDARG; adding what is held gives
// S_OK and removing what is not held S_FALSE, both without event. Removing a
// held item whose parent is now another container leaves its parent alone.
//
// Reading re-reads the children in place when the element has as many as the
// step, creates them when it has none, and refuses another count
// (E_UNEXPECTED). A children read that fails removes from the workflow every
// item registered since the read began; a flow that fails to read is dropped
// again (result S_FALSE). "firstChildID" resolves among the step's own
// children. Reading and writing each open a level of the model-wide nesting
// count: beyond it, E_FAIL.

#include "DUNInterface.h"
#include "DUNWeakRef.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMStepBase.h"

class VORWflCMMProcessStep : public VORWflCMMStepBase, public VORWflCMMFlowIndexHolder
{
  DUNDeclareClass
public:
  VORWflCMMProcessStep();
  ~VORWflCMMProcessStep() override = default;

  using VORWflCMMFlowItemBase::AddSequenceFlow;
  using VORWflCMMFlowItemBase::RemoveSequenceFlow;

  // ---- VORIWflCMMEditFlowItemContainer ----
  HRESULT GetFirstChild(VORIWflCMMFlowItem_var& item);
  // Any item (need not be a child); null clears.
  HRESULT SetFirstChild(VORIWflCMMFlowItem_var& item);
  // Append to the list.
  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& children);
  HRESULT SetChildren(const DUNListValVORIWflCMMFlowItem& children);
  HRESULT AddChild(VORIWflCMMFlowItem_var& item);
  HRESULT RemoveChild(VORIWflCMMFlowItem_var& item);
  HRESULT GetChildCount(int& count);
  HRESULT GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows);
  HRESULT SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows);
  HRESULT AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow);
  HRESULT RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow);
  HRESULT GetSequenceFlowCount(int& count);
  HRESULT GetDataFlows(DUNListValVORIWflCMMDataFlow& flows);
  HRESULT SetDataFlows(const DUNListValVORIWflCMMDataFlow& flows);
  HRESULT AddDataFlow(VORIWflCMMDataFlow_var& flow);
  HRESULT RemoveDataFlow(VORIWflCMMDataFlow_var& flow);
  HRESULT GetDataFlowCount(int& count);

  // The first child whose id is `id`: S_OK, or S_FALSE and null.
  HRESULT FindChild(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item);

  // ---- VORIWflCMMParser ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  VORWflCMMFlowIndex& GetFlowIndex() override { return _index; }
  const DUNListValVORIWflCMMFlowItem& GetIndexedChildren() const override { return _children; }

private:
  HRESULT ReadChildren(VORIWflCMMFactory* factory, DUNIDOMElement* element, VORIWflCMMWorkflow* workflow,
                       DUNListValVORIWflCMMFlowItem& children);
  HRESULT ReadFlows(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT WriteFlows(DUNIDOMDocument* document, DUNIDOMElement* element);
  HRESULT WriteChildren(DUNIDOMDocument* document, DUNIDOMElement* element);
  // Takes a flow out again without asking the lock (a read that failed).
  void DropFlow(VORIWflCMMSequenceFlow_var& flow);

  VORWflCMMParentLink _firstChild;
  DUNListValVORIWflCMMFlowItem _children;
  DUNListValVORIWflCMMSequenceFlow _flows;
  VORWflCMMFlowIndex _index;
};

#endif
