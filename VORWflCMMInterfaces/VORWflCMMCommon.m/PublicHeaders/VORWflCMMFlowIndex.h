#ifndef VORWflCMMFlowIndex_H
#define VORWflCMMFlowIndex_H

// What a flow item container keeps beside its two lists so that its look-ups
// stay constant time when the lists grow: which children and flows it holds
// (identity), the first child of each id, and the flows leaving and entering
// each child.
//
// The answers are always those of a scan in list order. The id index is used
// only while every child is of a class that reports id changes (steps and
// gateways of this library, through NoteIdChange); the flow index only while
// every flow is of a class declared with DeclareReportingFlowClass, which
// calls NoteFlowEndsChanged when an end changes. Otherwise the callers scan.
// A flow's ends are read again on every answer, so an end that died is never
// reported.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMSequenceFlow.h"

class VORWflCMMFlowIndex
{
public:
  VORWflCMMFlowIndex() = default;
  VORWflCMMFlowIndex(const VORWflCMMFlowIndex&) = delete;
  VORWflCMMFlowIndex& operator=(const VORWflCMMFlowIndex&) = delete;

  // ---- children ----
  bool HoldsChild(DUNBaseUnknown* item) const;
  void ChildAdded(DUNBaseUnknown* item);
  void ChildRemoved(DUNBaseUnknown* item);
  void ChildrenReplaced(const DUNListValVORIWflCMMFlowItem& children);
  // The first of `children` (the list this index describes) whose id is `id`:
  // S_OK, or S_FALSE and null.
  HRESULT FindChild(const DUNListValVORIWflCMMFlowItem& children, const DUNUnicodeString& id,
                    VORIWflCMMFlowItem_var& item);

  // ---- flows ----
  bool HoldsFlow(DUNBaseUnknown* flow) const;
  void FlowAdded(VORIWflCMMSequenceFlow* flow);
  void FlowRemoved(DUNBaseUnknown* flow);
  void FlowsReplaced(const DUNListValVORIWflCMMSequenceFlow& flows);
  // Appends the targets of the flows leaving `item` (incoming: the sources of
  // the flows entering it), in list order, skipping flows missing the other
  // end. False when the index cannot answer; the caller then scans.
  bool Outgoing(DUNBaseUnknown* item, DUNListValVORIWflCMMFlowItem& targets) const;
  bool Incoming(DUNBaseUnknown* item, DUNListValVORIWflCMMFlowItem& sources) const;

  // ---- change reports ----
  // An object of a reporting class changed its id.
  static void NoteIdChange();
  // A held flow of a reporting class changed an end; `container` is its parent.
  static void NoteFlowEndsChanged(DUNBaseUnknown* container, DUNBaseUnknown* flow);
  // The class's objects report id changes (`ids`) or flow end changes.
  static void DeclareReportingClass(DUNMetaClass* meta, bool ids);
  static void DeclareReportingFlowClass(DUNMetaClass* meta) { DeclareReportingClass(meta, false); }

  // The index of a container of this library, or null.
  static VORWflCMMFlowIndex* Of(DUNBaseUnknown* container);
  // FindChild on the index of a container of this library; false (and null)
  // when the container keeps none.
  static bool FindChildOf(DUNBaseUnknown* container, const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item);

private:
  struct FlowEntry
  {
    std::uint64_t order;
    const DUNBaseUnknown* from;
    const DUNBaseUnknown* to;
    VORIWflCMMSequenceFlow* flow;  // held by the container's list
  };
  using Adjacency = std::unordered_map<const DUNBaseUnknown*, std::vector<const FlowEntry*>>;

  static bool ReportsIds(const DUNBaseUnknown* object);
  static bool ReportsFlowEnds(const DUNBaseUnknown* object);
  void Link(FlowEntry& entry);
  void Unlink(const FlowEntry& entry);
  void Reindex(DUNBaseUnknown* flow);
  bool Neighbours(DUNBaseUnknown* item, bool outgoing, DUNListValVORIWflCMMFlowItem& out) const;

  // children: identity -> count of positions (a list set in bulk may hold one twice)
  std::unordered_map<const DUNBaseUnknown*, int> _children;
  int _childrenNotReporting = 0;
  std::unordered_map<std::string, const DUNBaseUnknown*> _ids;
  std::uint64_t _idsGeneration = 0;
  bool _idsBuilt = false;

  std::unordered_map<const DUNBaseUnknown*, FlowEntry> _flows;
  int _flowsNotReporting = 0;
  std::uint64_t _nextOrder = 0;
  Adjacency _from;
  Adjacency _to;

};

// A container of this library that keeps an index.
class VORWflCMMFlowIndexHolder
{
public:
  virtual VORWflCMMFlowIndex& GetFlowIndex() = 0;
  // The child list the index describes.
  virtual const DUNListValVORIWflCMMFlowItem& GetIndexedChildren() const = 0;

protected:
  ~VORWflCMMFlowIndexHolder() = default;
};

#endif
