#ifndef VORWflCMMWorkflow_H
#define VORWflCMMWorkflow_H

// The common base of the logical and the physical workflow: the registry of
// the flow items of one flow (held strongly, in insertion order), its main
// flow item, configuration, domain and identity, and the event mediator with
// the workflow's own publisher.
//
// Abstract: its record only carries the publisher extension both workflows
// inherit. The object itself is VORIWflCMMEditWorkflow; the derived classes
// serve VORIWflCMMEditObject and VORIWflCMMParser through adapters.
//
// Look-ups keep the answer of a scan (the first item in list order whose id
// equals, identity for "already held") and take constant time while the
// items are the library's own: ids are indexed when first asked for, and an
// item of this library whose id changes tells its workflow through
// FlowItemIdChanged. Items of other libraries are scanned.

#include <string>
#include <unordered_map>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditWorkflow.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMPropertySet.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMWorkflowEventMediator.h"

class VORWflCMMWorkflow : public VORIWflCMMEditWorkflow, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  ~VORWflCMMWorkflow() override;

  // ---- VORIWflCMMEditWorkflow ----
  HRESULT GetParentOfWorkflow(DUNBaseUnknown_var& parent) override;
  // What GetParentOfWorkflow answers, unheld, for the event walk; the process
  // lock takes its own way from a workflow.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return false; }
  // The lock passes a workflow by its parent and domain, unasked.
  LockKind LockStepKind() const noexcept override { return LockKind::Workflow; }
  VORIWflCMMWorkflow::Domain PeekDomain() const noexcept { return _domain; }
  HRESULT SetParentOfWorkflow(DUNBaseUnknown* parent) override;
  // Also serves VORIWflCMMObject::Initialize. No lock check.
  HRESULT Initialize(const DUNUnicodeString& id) override;
  HRESULT GetDomain(VORIWflCMMWorkflow::Domain& domain) override;
  HRESULT SetDomain(VORIWflCMMWorkflow::Domain domain) override;
  HRESULT GetFlowItems(DUNListValVORIWflCMMFlowItem& items) override;
  // Null: 0x80070057. Already held: 0, nothing else.
  HRESULT AddFlowItem(VORIWflCMMFlowItem* item) override;
  // Not held: 0x80004005 (after the lock check).
  HRESULT RemoveFlowItem(VORIWflCMMFlowItem* item) override;
  HRESULT FindFlowItem(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item) override;
  HRESULT GetWorkflowConfig(VORIWflCMMPropertySet_var& config) override;
  HRESULT SetWorkflowConfig(VORIWflCMMPropertySet* config) override;
  HRESULT GetMainFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT SetMainFlowItem(VORIWflCMMFlowItem* item) override;
  HRESULT IsWorkflowDirty(boolean& dirty) override;
  HRESULT SetWorkflowDirty(boolean dirty) override;

  // ---- VORIWflCMMEditObject (through the derived classes' adapters) ----
  HRESULT GetId(DUNUnicodeString& id);
  HRESULT GetName(DUNUnicodeString& name);
  HRESULT SetName(const DUNUnicodeString& name);
  HRESULT GetDescription(DUNUnicodeString& description);
  HRESULT SetDescription(const DUNUnicodeString& description);

  // ---- VORIWflCMMParser ----
  // Attributes and "WorkflowConfig"; derived classes read their flow items
  // first, so that "mainFlowItemID" finds its item.
  virtual HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  // A null element: the workflow creates its root element "Workflow" and
  // hands it back. The configuration's failure is the result.
  virtual HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // An item of this library whose id changed tells the workflow it belongs
  // to, so that FindFlowItem stays right without scanning.
  static void FlowItemIdChanged(VORIWflCMMFlowItem* item);

  // For readers of containers: the number of items registered in `workflow`,
  // and the undo of a failed read, which removes the items registered after
  // the first `count`, newest first, each with its event; a workflow of this
  // library does so without asking the lock again.
  static int RegisteredCount(VORIWflCMMWorkflow* workflow);
  static void UnregisterSince(VORIWflCMMWorkflow* workflow, int count);

protected:
  explicit VORWflCMMWorkflow(VORIWflCMMWorkflow::Domain domain);

  // The number of registered flow items.
  int FlowItemCount() const { return _items.Size(); }
  // Removes the items registered after the first `count`, newest first, each
  // with its event and without asking the lock again: a failed read leaves
  // nothing registered that it made.
  void UnregisterSince(int count);

private:
  static bool IsOwnClass(const DUNBaseUnknown* impl);
  HRESULT RemoveItem(VORIWflCMMFlowItem* item, int position);
  void Forget(const DUNBaseUnknown* impl);
  void RenumberFrom(int position);
  void RefreshIdIndex();
  void MarkIdChanged(const DUNBaseUnknown* impl);
  HRESULT ReadWorkflowConfig(VORIWflCMMFactory* factory, DUNIDOMElement* configElement);

  VORIWflCMMWorkflow::Domain _domain;
  VORWflCMMParentLink _parent;
  DUNUnicodeString _id;
  DUNUnicodeString _name;
  DUNUnicodeString _description;
  DUNListValVORIWflCMMFlowItem _items;
  VORIWflCMMPropertySet_var _config;
  VORIWflCMMFlowItem_var _mainFlowItem;
  boolean _dirty = 1;
  VORWflCMMWorkflowEventMediator _mediator;

  // Held items by implementation object: their 1-based positions.
  std::unordered_map<const DUNBaseUnknown*, int> _positions;
  // Items of other libraries held: while any is, FindFlowItem scans.
  int _foreignItems = 0;
  // Ids of the first `_indexedItems` items: the first item per id.
  VORWflCMMFlowIndex::IdTable _idIndex;
  int _indexedItems = 0;
};

#endif
