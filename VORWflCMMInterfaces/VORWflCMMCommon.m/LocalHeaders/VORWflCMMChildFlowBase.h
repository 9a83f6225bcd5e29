#ifndef VORWflCMMChildFlowBase_H
#define VORWflCMMChildFlowBase_H

// A lightweight holder of flow items, the item where its flow starts (held
// strongly) and the sequence flows between them. No operation checks the
// process lock, traces or fires an event. The two concrete holders differ
// only in the items IsValidChild accepts; AddChild does not ask it.

#include "DUNInterface.h"
#include "VORIWflCMMChildFlow.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMModelHelpers.h"

class VORWflCMMChildFlowBase : public VORIWflCMMChildFlow
{
public:
  ~VORWflCMMChildFlowBase() override = default;

  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // Replaces the list with a copy of the children.
  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& children) override;
  // Held: S_OK; else the item's SetParent result (appended when it succeeds).
  HRESULT AddChild(VORIWflCMMFlowItem_var& item) override;
  // Not held: E_FAIL. Clears the first child when it is the item.
  HRESULT RemoveChild(VORIWflCMMFlowItem_var& item) override;
  // A null entry: E_INVALIDARG, nothing changed. The last SetParent result.
  HRESULT SetChildren(const DUNListValVORIWflCMMFlowItem& children) override;
  HRESULT GetFirstChild(VORIWflCMMFlowItem_var& item) override;
  HRESULT SetFirstChild(VORIWflCMMFlowItem_var& item) override;
  // Appends to the list.
  HRESULT GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows) override;
  HRESULT AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow) override;
  HRESULT RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow) override;
  HRESULT SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows) override;
  // S_OK, or S_FALSE and null.
  HRESULT FindChild(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item) override;
  // Kept in their positions, not implemented.
  HRESULT GetChildCount(int& count) override;
  HRESULT GetSequenceFlowCount(int& count) override;

protected:
  VORWflCMMChildFlowBase() = default;

private:
  VORWflCMMParentLink _parent;
  DUNListValVORIWflCMMFlowItem _children;
  VORIWflCMMFlowItem_var _firstChild;
  DUNListValVORIWflCMMSequenceFlow _flows;
};

#endif
