#ifndef VORWflCMMFlowItemBase_H
#define VORWflCMMFlowItemBase_H

// The base of every node that stands in a flow: activities, steps and
// gateways. It holds the container that holds the item and the workflow that
// owns it (both weakly) and the auto-mapping flag, and answers the
// sequence-flow operations from the flows its container holds: an item owns
// no flows itself. Exported, so that activity classes of other libraries
// derive from it.
//
// The object itself is the VORIWflCMMFlowItem of its class; a concrete class
// serves VORIWflCMMEditFlowItem through an adapter forwarding to these
// members. The parameter and data-flow operations answer E_NOTIMPL here.
//
// Every operation but the auto-mapping accessors, GetNumberOfParameters and
// the container-typed GetParent traces "VORWflCMMFlowItemBase::<name>".
// SetParent and SetWorkflow check the process lock and fire no event.
// Neighbour queries skip flows missing the other end and, for containers of
// this library, answer from the container's index.

#include <cstring>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"

class VORWflCMMFlowItemBase : public VORIWflCMMFlowItem, public VORWflCMMOwnerStep
{
public:
  ~VORWflCMMFlowItemBase() override = default;

  HRESULT GetParent(VORIWflCMMFlowItemContainer_var& parent) const override;
  // S_OK, also without a (live) container.
  HRESULT GetParent(DUNBaseUnknown_var& parent) const override;
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetWorkflow(VORIWflCMMWorkflow_var& workflow) const override;
  // What the event walk asks of a flow item, unheld: the container, else the
  // workflow. The process lock takes its own way from a flow item.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override
  {
    DUNBaseUnknown* container = _parent.Peek();
    return container ? container : _workflow.Peek();
  }
  bool LockGoesAbove() const noexcept override { return false; }
  // The library's own steps and gateways serve no process, workflow or
  // activity: the lock passes them by their workflow. Other classes are asked.
  LockKind LockStepKind() const noexcept override
  {
    const DUNMetaClass* meta = GetMetaObject();
    return meta && std::strcmp(meta->GetFrameworkName(), "VORWflCMMInterfaces") == 0 ? LockKind::FlowItem
                                                                                      : LockKind::Ask;
  }
  bool PeekWorkflow(DUNBaseUnknown*& workflow) const noexcept override
  {
    workflow = _workflow.Peek();
    return true;
  }
  // An empty id: E_FAIL. Otherwise the object's own VORIWflCMMObject::Initialize;
  // a call coming back here from it answers E_NOTIMPL instead of recursing.
  HRESULT Initialize(const DUNUnicodeString& id) override;
  HRESULT SetWorkflow(VORIWflCMMWorkflow_var& workflow) override;
  int GetNumberOfParameters() const override { return 0; }
  HRESULT GetParameters(DUNListValVORIWflCMMParameter& parameters) const override;
  HRESULT SetParameters(const DUNListValVORIWflCMMParameter& parameters) override;
  HRESULT AddParameter(VORIWflCMMParameter_var& parameter) override;
  HRESULT RemoveParameter(VORIWflCMMParameter_var& parameter) override;
  HRESULT FindParameter(const DUNUnicodeString& name, VORIWflCMMParameter::Mode mode,
                        VORIWflCMMParameter_var& parameter) const override;
  HRESULT FindParameter(const DUNUnicodeString& id, VORIWflCMMParameter_var& parameter) const override;
  HRESULT FindParameterByName(const DUNUnicodeString& name, bool caseSensitive,
                              VORIWflCMMParameter_var& parameter) const override;
  HRESULT ParameterIsRenamed(const DUNUnicodeString& oldName, const DUNUnicodeString& newName) const override;
  // The items the container's flows from this one lead to, in flow order: S_OK,
  // or S_FALSE for none (also without container).
  HRESULT GetOutgoingSequenceFlows(DUNListValVORIWflCMMFlowItem& targets) const override;
  // The sources of the container's flows to this one, then those of the flows
  // inside this item (a container) that lead back to it.
  HRESULT GetIncomingSequenceFlows(DUNListValVORIWflCMMFlowItem& sources) const override;
  // A new flow to `target` in the container: S_FALSE when one exists already;
  // null: E_INVALIDARG; no container: E_FAIL.
  HRESULT AddSequenceFlow(VORIWflCMMFlowItem_var& target) override;
  // Removes every flow of the container from this item to `target`; S_OK.
  HRESULT RemoveSequenceFlow(VORIWflCMMFlowItem_var& target) override;
  HRESULT FindDataFlows(const DUNUnicodeString& parameterId, DUNListValVORIWflCMMDataFlow& flows) const override;
  HRESULT FindDataFlows(DUNListValVORIWflCMMDataFlow& flows) const override;
  HRESULT FindDataFlow(const DUNUnicodeString& fromParameterId, const DUNUnicodeString& toParameterId,
                       VORIWflCMMDataFlow_var& flow) const override;
  HRESULT GetAutoMapping(bool& autoMapping) override;
  HRESULT SetAutoMapping(const bool& autoMapping) override;

  // The id itself, for classes whose id changes are always reported (their
  // containers' and workflow's indexes compare against it instead of a
  // copy); null for the others.
  virtual const DUNUnicodeString* IdText() const { return nullptr; }
  static const DUNUnicodeString* IdTextOf(DUNBaseUnknown* item);

protected:
  VORWflCMMFlowItemBase() = default;

  // The container, without trace.
  DUNBaseUnknown_var ParentObject() const { return _parent.Get(); }
  DUNBaseUnknown_var WorkflowObject() const { return _workflow.Get(); }

private:
  HRESULT Neighbours(bool outgoing, DUNListValVORIWflCMMFlowItem& items) const;

  VORWflCMMParentLink _parent;
  VORWflCMMParentLink _workflow;
  bool _autoMapping = true;
  bool _initializing = false;
};

#endif
