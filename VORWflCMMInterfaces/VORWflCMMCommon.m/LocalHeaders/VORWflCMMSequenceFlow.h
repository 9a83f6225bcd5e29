#ifndef VORWflCMMSequenceFlow_H
#define VORWflCMMSequenceFlow_H

// One control-flow edge from a source to a target flow item of one
// container, with an execution mode and an optional condition.
//
// The object itself is VORIWflCMMEditSequenceFlow (and so the read
// interface); an adapter serves VORIWflCMMParser. Container and ends are
// weak, the condition strong. The accessors neither trace, nor ask the
// process lock, nor fire events: the containers that add and remove flows do.
// An end change is reported to the container's flow index, so that neighbour
// queries answer without scanning.
//
// Read resolves the ends among the children of the flow's container, so the
// container adds the flow before it reads. An end id equal to the id of the
// container, when the container is a flow item (a process step), names the
// container itself: the inner flows back to a step read back.

#include "DUNInterface.h"
#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditSequenceFlow.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMModelHelpers.h"

class VORWflCMMSequenceFlow : public VORIWflCMMEditSequenceFlow
{
  DUNDeclareClass
public:
  VORWflCMMSequenceFlow() = default;
  ~VORWflCMMSequenceFlow() override = default;

  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetFromFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT SetFromFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT GetToFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT SetToFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT GetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode& mode) override;
  HRESULT SetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode mode) override;
  HRESULT GetExpression(VORIWflCMMExpression_var& expression) override;
  // The condition's parent becomes this flow; a replaced one loses it.
  HRESULT SetExpression(VORIWflCMMExpression_var& expression) override;

  // Whether both ends are alive and are these implementation objects; no
  // interface is queried (the flow index keeps the ends it was told of).
  bool EndsAre(const DUNBaseUnknown* from, const DUNBaseUnknown* to) const;

  // ---- VORIWflCMMParser (through the adapter) ----
  // Source naming no child (nor the container): 0x80004005, reported. An
  // unknown target stays unset (a warning).
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  // Appends its "SequenceFlow" element to `element`. 0x80004005 for a null
  // document or parent element.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  HRESULT FindEnd(DUNBaseUnknown* container, const DUNUnicodeString& id, VORIWflCMMFlowItem_var& end) const;
  void SetEnd(DUNWeakVar<DUNBaseUnknown>& end, VORIWflCMMFlowItem* item);

  VORWflCMMParentLink _parent;
  // Held as the base so that checking an end takes it without a query.
  DUNWeakVar<DUNBaseUnknown> _from;
  DUNWeakVar<DUNBaseUnknown> _to;
  VORIWflCMMSequenceFlow::ExecutionMode _mode = VORIWflCMMSequenceFlow::ExecutionAlways;
  VORIWflCMMExpression_var _expression;
};

#endif
