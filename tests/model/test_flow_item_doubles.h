/*
 * Lets flow item tests run against small, inspectable classes, created under the library's own
 * class names. A test first makes a VORTestFlowScope, which points those names at the doubles;
 * flows and configurations created by name after that are doubles until the scope ends. Setting a
 * flow's end stores it weakly and then calls Changed, which is where the reporting class tells the
 * container's index and the plain one stays silent. Read and Write are reached through parser ties
 * that are offered once at program start. The remaining helpers create items and turn them, or the
 * events they publish, into values that are easy to compare.
 */
#ifndef VORTestFlowItemDoubles_H
#define VORTestFlowItemDoubles_H

// What flow items meet that other classes provide: a workflow that registers
// flow items, sequence flows (one class that reports end changes to its
// container's index, one that does not), an event log per event class, and
// helpers to create the library's flow items by name.
//
// The flows read "fromFlowItemID" and "toFlowItemID" and resolve them among
// their container's children, else the container itself; a source naming
// neither fails the read.

#include <string>
#include <vector>

#include "DUNCallback.h"
#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMEditGateway.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMEditStep.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMXMLUtils.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestFactoryStubs.h"

// A workflow reduced to its list of flow items. The list and the removal counter are public so
// that tests can read them directly.
class VORTestRegistry final : public VORTestChainStubs<VORIWflCMMWorkflow>
{
  VOR_TEST_CLASS(VORTestRegistry, VORIWflCMMWorkflow::MetaObject())
public:
  HRESULT GetParentOfWorkflow(DUNBaseUnknown_var& parent) override
  {
    parent = nullptr;
    return S_OK;
  }
  HRESULT GetDomain(VORIWflCMMWorkflow::Domain& domain) override
  {
    domain = VORIWflCMMWorkflow::DomainPhysical;
    return S_OK;
  }
  HRESULT GetFlowItems(DUNListValVORIWflCMMFlowItem& list) override
  {
    list = items;
    return S_OK;
  }
  HRESULT AddFlowItem(VORIWflCMMFlowItem* item) override
  {
    if (!item) return E_INVALIDARG;
    VORIWflCMMFlowItem_var held = item;
    // Adding an item twice succeeds without a second entry or a second SetWorkflow. Since the item
    // is appended before SetWorkflow is called, this check also ends the recursion should
    // SetWorkflow come back here.
    if (items.Locate(held)) return S_OK;
    items.Append(held);
    VORIWflCMMWorkflow_var self = this;
    // The item stays in the list even if this call fails; the caller just gets the failure code.
    return item->SetWorkflow(self);
  }
  HRESULT RemoveFlowItem(VORIWflCMMFlowItem* item) override
  {
    // Counts calls, not successes: removing an item that is not in the list raises the count and
    // answers E_FAIL.
    ++removed;
    return items.RemoveValue(VORIWflCMMFlowItem_var(item)) ? S_OK : E_FAIL;
  }

  DUNListValVORIWflCMMFlowItem items;
  int removed = 0;
};
using VORTestRegistry_var = DUNVar<VORTestRegistry>;

// Everything a flow keeps, shared by the silent and the reporting class, which differ only in
// Changed. Tests can preset readResult or writeResult to a failure code to make parsing or writing
// fail.
class VORTestFlowBase : public VORTestChainStubs<VORIWflCMMSequenceFlow>
{
public:
  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    parent = p.get();
    return S_OK;
  }
  HRESULT GetFromFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    item = from.Get();
    return S_OK;
  }
  HRESULT SetFromFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    from = item.get();
    // Called after the new end is stored, so whoever is notified and reads the flow back sees the
    // new end. SetToFlowItem keeps the same order.
    Changed();
    return S_OK;
  }
  HRESULT GetToFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    item = to.Get();
    return S_OK;
  }
  HRESULT SetToFlowItem(VORIWflCMMFlowItem_var& item) override
  {
    to = item.get();
    Changed();
    return S_OK;
  }
  HRESULT GetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode& out) override
  {
    out = mode;
    return S_OK;
  }
  HRESULT SetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode m) override
  {
    mode = m;
    return S_OK;
  }
  HRESULT GetExpression(VORIWflCMMExpression_var& out) override
  {
    out = expression;
    return S_OK;
  }
  HRESULT SetExpression(VORIWflCMMExpression_var& e) override
  {
    expression = e;
    return S_OK;
  }

  // The parent must be set before this runs, because the ids are looked up among its children;
  // without a parent the source is not found and the read fails. A target that cannot be found is
  // accepted and leaves the flow with an open end.
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement* element)
  {
    // A preset failure returns before anything is looked up, so the ends stay as they were.
    if (readResult < 0) return readResult;
    DUNUnicodeString fromId, toId;
    element->GetAttribute("fromFlowItemID", fromId);
    element->GetAttribute("toFlowItemID", toId);
    VORIWflCMMFlowItem_var source = End(fromId), target = End(toId);
    if (!source)
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "source names no child");
      return E_FAIL;
    }
    // Goes through the setters, not the fields, so that Changed runs and a reporting flow's index
    // learns of the ends just read.
    SetFromFlowItem(source);
    SetToFlowItem(target);
    return S_OK;
  }
  // An end that is unset or has died is written as an empty id. Read back, an empty target gives
  // an open end again, while an empty source makes the read fail.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& flows)
  {
    if (writeResult < 0) return writeResult;
    DUNIDOMElement_var element;
    document->CreateElement("SequenceFlow", element);
    element->SetAttribute("fromFlowItemID", IdOf(from.Get()));
    element->SetAttribute("toFlowItemID", IdOf(to.Get()));
    return flows->AppendChild(element);
  }

  // Gives an empty text for null and for an object that does not offer VORIWflCMMObject, so
  // callers need no check of their own.
  static DUNUnicodeString IdOf(DUNBaseUnknown* object)
  {
    DUNUnicodeString id;
    if (VORIWflCMMObject_var identity = object) identity->GetId(id);
    return id;
  }

  // Weak references, so a flow keeps neither its container nor its end items alive. Once such an
  // object dies, the getter answers null, which is how an end that died comes to read as no end.
  DUNWeakVar<DUNBaseUnknown> parent;
  DUNWeakVar<DUNBaseUnknown> from;
  DUNWeakVar<DUNBaseUnknown> to;
  VORIWflCMMSequenceFlow::ExecutionMode mode = VORIWflCMMSequenceFlow::ExecutionAlways;
  VORIWflCMMExpression_var expression;
  HRESULT readResult = S_OK;
  HRESULT writeResult = S_OK;

protected:
  // Does nothing here, so end changes of VORTestFlow go unreported.
  virtual void Changed() {}

private:
  // Children are tried in list order and the container last, so a child wins over a container of
  // the same id. In a container "P" with children "A" and "B", "B" gives the child, "P" the
  // container and "X" null.
  VORIWflCMMFlowItem_var End(const DUNUnicodeString& id)
  {
    VORIWflCMMFlowItemContainer_var container = parent.Get();
    // An empty id has to stop here: IdOf also gives an empty text for an item without an id, and
    // the two would match.
    if (!container || id.IsEmpty()) return nullptr;
    DUNListValVORIWflCMMFlowItem children;
    container->GetChildren(children);
    for (const VORIWflCMMFlowItem_var& child : children)
      if (IdOf(child) == id) return child;
    if (IdOf(container) == id) return VORIWflCMMFlowItem_var(container);
    return nullptr;
  }
};

class VORTestFlow final : public VORTestFlowBase
{
  VOR_TEST_CLASS(VORTestFlow, VORIWflCMMSequenceFlow::MetaObject())
};

class VORTestReportingFlow final : public VORTestFlowBase
{
  VOR_TEST_CLASS(VORTestReportingFlow, VORIWflCMMSequenceFlow::MetaObject())

protected:
  // The parent is read at the moment of the change, so only the container that holds the flow now
  // is told, not one that held it earlier.
  void Changed() override { VORWflCMMFlowIndex::NoteFlowEndsChanged(parent.Get(), this); }
};

// Configurations: a property set and an extension configuration that keep
// one attribute "value". A read fails while `failReads` is set.
template <class I>
class VORTestConfigBase : public VORTestChainStubs<I>
{
public:
  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    parent = p.get();
    return S_OK;
  }
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement* element)
  {
    // Fails before the attribute is read, so value keeps its old content.
    if (FailReads()) return E_FAIL;
    return element->GetAttribute("value", value);
  }
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var& element) { return element->SetAttribute("value", value); }

  // One flag for each interface the template is used with, so reads of property sets and of
  // extension configurations can be made to fail separately. It is shared by all objects of that
  // kind, and VORTestFlowScope resets it.
  static bool& FailReads()
  {
    static bool fail = false;
    return fail;
  }

  DUNWeakVar<DUNBaseUnknown> parent;
  DUNUnicodeString value;
};

class VORTestPropertySet final : public VORTestConfigBase<VORIWflCMMPropertySet>
{
  VOR_TEST_CLASS(VORTestPropertySet, VORIWflCMMPropertySet::MetaObject())
};

class VORTestStepConfig final : public VORTestConfigBase<VORIWflCMMExtensionConfig>
{
  VOR_TEST_CLASS(VORTestStepConfig, VORIWflCMMExtensionConfig::MetaObject())
};

// An inline variable, so the registration runs once per program however many sources include the
// header. Only VORTestReportingFlow is declared as reporting; VORTestFlow must not be, since an
// index relying on its reports would miss its changes.
inline const bool g_vorTestFlowDoublesRegistered = [] {
  VORTestOfferTie<VORTestPropertySet, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORTestOfferTie<VORTestStepConfig, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORTestOfferTie<VORTestFlow, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORTestOfferTie<VORTestReportingFlow, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORWflCMMFlowIndex::DeclareReportingFlowClass(VORTestReportingFlow::MetaObject());
  return true;
}();

// "VORWflCMMSequenceFlow", "VORWflCMMPropertySet" and
// "VORWflCMMExtensionConfig" create doubles while the scope lives.
class VORTestFlowScope
{
public:
  // libraryFlows: the library's own sequence flow class, not a double.
  explicit VORTestFlowScope(bool reporting = true, bool libraryFlows = false)
  {
    // The flags are static and may still be set by an earlier test.
    VORTestConfigBase<VORIWflCMMPropertySet>::FailReads() = false;
    VORTestConfigBase<VORIWflCMMExtensionConfig>::FailReads() = false;
    DUNFillDictionary::RegisterFunctionCreation("VORWflCMMPropertySet", &DUNCreateInstance<VORTestPropertySet>);
    DUNFillDictionary::RegisterFunctionCreation("VORWflCMMExtensionConfig", &DUNCreateInstance<VORTestStepConfig>);
    // Returns before any flow class is registered, so "VORWflCMMSequenceFlow" goes on creating the
    // library's class. The reporting argument has no effect then.
    if (libraryFlows)
      return;
    if (reporting)
      DUNFillDictionary::RegisterFunctionCreation("VORWflCMMSequenceFlow", &DUNCreateInstance<VORTestReportingFlow>);
    else
      DUNFillDictionary::RegisterFunctionCreation("VORWflCMMSequenceFlow", &DUNCreateInstance<VORTestFlow>);
  }

private:
  // Members are constructed before the constructor body runs, so the registrations made there fall
  // within this scope and end with it.
  DUNRegistrationScope _scope;
};

// A new object of a library class, seen as I (null when not offered).
template <class I>
DUNVar<I> VORTestNew(const char* className)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, IID_DUNBaseUnknown, &raw) < 0 || !raw) return nullptr;
  DUNBaseUnknown_var object = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
  return DUNVar<I>(object);
}

// A new flow item of the library with that id.
inline VORIWflCMMFlowItem_var VORTestItem(const char* className, const char* id)
{
  VORIWflCMMFlowItem_var item = VORTestNew<VORIWflCMMFlowItem>(className);
  // An item that does not offer VORIWflCMMObject is returned as it is, without the id.
  if (VORIWflCMMObject_var object = item) object->Initialize(id);
  return item;
}

inline std::string VORTestId(DUNBaseUnknown* object) { return VORTestFlowBase::IdOf(object).str(); }

// The ids of a list of items, joined by blanks.
inline std::string VORTestIds(const DUNListValVORIWflCMMFlowItem& items)
{
  std::string ids;
  // The blank goes in front of an id once there is text before it: items "B" and "C" give "B C".
  // An empty list gives an empty text.
  for (const VORIWflCMMFlowItem_var& item : items) ids += (ids.empty() ? "" : " ") + VORTestId(item);
  return ids;
}

// The events of one class on a publisher (and on what lies below it).
template <class Event>
class VORTestEventLog final : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestEventLog, nullptr)
public:
  // Source and member are plain pointers that hold no reference; they serve to compare identities
  // while the objects live. The states are kept as values from the time of the event.
  struct Seen
  {
    int kind;
    DUNBaseUnknown* source;
    DUNBaseUnknown* member;
    typename Event::State before;
    typename Event::State after;
  };

  // May be called for several publishers; their events then share one list, in order of arrival.
  void Listen(DUNBaseUnknown* publisher)
  {
    AddCallback(publisher, this, Event::ClassName(), &VORTestEventLog::OnEvent, nullptr);
  }
  std::vector<int> Kinds() const
  {
    std::vector<int> kinds;
    for (const Seen& s : seen) kinds.push_back(s.kind);
    return kinds;
  }

  std::vector<Seen> seen;

private:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    const Event* typed = Event::Cast(event);
    // An event that is not of the class asked for casts to null and is left out of the log.
    if (!typed) return;
    seen.push_back({typed->GetKind(), typed->GetSource(), typed->GetMember(), typed->GetOldState(),
                    typed->GetNewState()});
  }
};

#endif
