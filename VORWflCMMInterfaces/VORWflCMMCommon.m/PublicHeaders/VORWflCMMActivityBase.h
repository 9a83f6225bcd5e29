#ifndef VORWflCMMActivityBase_H
#define VORWflCMMActivityBase_H

// The base of the activity classes that other libraries define: a flow item
// with parameters, an inner flow (first child, sequence flows and data flows
// between the children), an activity and an execution configuration,
// alternative implementations of which one is active, content references
// and free-form attributes. The library instantiates no activity itself.
//
// A host derives and registers its class in one statement beside the class:
//
//   DUNRegisterClass(MyActivity, 1, VORIWflCMMFlowItem::MetaObject(), "MyLibrary",
//                    TIE(VORIWflCMMEditFlowItem), TIE(VORIWflCMMEditObject), TIE(VORIWflCMMParser),
//                    TIE(VORIWflCMMEditFlowItemContainer) /* composite only */, CREATE, PUBLISHER)
//
// The class supplies VORIWflCMMObject (with its own Initialize), for a
// composite the children operations (GetChildren, SetChildren, AddChild,
// RemoveChild, GetChildCount; GetFlowIndex() keeps the children's index),
// its element through Read and Write with the protected helpers below, and
// VORIWflCMMActivity as an extension on its class name: that interface's
// GetWorkflow (the activity's own workflow) has the name and argument of the
// flow item's (the owning workflow), and a TIE forwards by name, so one
// object cannot serve both. Its operations 2 to 5 forward to this class's
// content-reference operations. docs/activities.md has the whole recipe.
//
// Every operation traces "VORWflCMMActivityBase::<name>" but the attribute
// operations, FindChild, PauseSave, ResumeSave, GetNumberOfParameters and
// ParameterIsRenamed. Edits check the process lock after their argument
// checks and fire VORWflCMMActivityChangeEvent, or for the first child and
// sequence flows VORWflCMMFlowItemContainerChangeEvent. A null argument or a
// null entry in a bulk setter gives E_INVALIDARG with nothing changed; a
// flow, implementation or content reference that is not held gives S_FALSE
// on removal. Look-ups by id, by name and ignoring case, and "already held"
// tests are constant time; removals keep positions and compact later.

#include <memory>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMAttributeGroup.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMGateway.h"
#include "VORIWflCMMImageHolder.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMFlowItemBase.h"

class VORWflCMMActivityBase : public VORWflCMMFlowItemBase, public VORWflCMMFlowIndexHolder
{
public:
  ~VORWflCMMActivityBase() override;

  // An activity serves VORIWflCMMActivity through its extension, so the lock
  // asks the catalogue what it is (its workflow it still reads unasked).
  LockKind LockStepKind() const noexcept override { return LockKind::Ask; }

  // ---- parameters ----
  int GetNumberOfParameters() const override;
  HRESULT GetParameters(DUNListValVORIWflCMMParameter& parameters) const override;
  // E_FAIL for a repeated name or id (nothing changed).
  HRESULT SetParameters(const DUNListValVORIWflCMMParameter& parameters) override;
  // E_FAIL for a name or id in use; nothing is filed then.
  HRESULT AddParameter(VORIWflCMMParameter_var& parameter) override;
  // S_FALSE for a parameter not held; E_FAIL when its name or id is filed for
  // another. Detaches, then removes and clears the data flows using its id.
  HRESULT RemoveParameter(VORIWflCMMParameter_var& parameter) override;
  HRESULT FindParameter(const DUNUnicodeString& name, VORIWflCMMParameter::Mode mode,
                        VORIWflCMMParameter_var& parameter) const override;
  HRESULT FindParameter(const DUNUnicodeString& id, VORIWflCMMParameter_var& parameter) const override;
  // Ignoring case, the first in list order among names equal but for case.
  HRESULT FindParameterByName(const DUNUnicodeString& name, bool caseSensitive,
                              VORIWflCMMParameter_var& parameter) const override;
  HRESULT ParameterIsRenamed(const DUNUnicodeString& oldName, const DUNUnicodeString& newName) const override;
  // The library's parameters report an id change here before storing it.
  void ParameterIdChanged(DUNBaseUnknown* parameter, const DUNUnicodeString& newId);

  // ---- data-flow searches (the parent's data flows, then this container's) ----
  HRESULT FindDataFlows(DUNListValVORIWflCMMDataFlow& flows) const override;
  // A source id counts where the source item is this activity, a target id
  // where the target is.
  HRESULT FindDataFlows(const DUNUnicodeString& parameterId, DUNListValVORIWflCMMDataFlow& flows) const override;
  HRESULT FindDataFlow(const DUNUnicodeString& fromParameterId, const DUNUnicodeString& toParameterId,
                       VORIWflCMMDataFlow_var& flow) const override;

  // The flow item forms (a target) beside the container forms (a flow).
  using VORWflCMMFlowItemBase::AddSequenceFlow;
  using VORWflCMMFlowItemBase::RemoveSequenceFlow;

  // ---- operations 1 to 35 ----
  // Already held: S_OK without lock or event. Not a container: S_OK, nothing held.
  virtual HRESULT AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow);
  virtual HRESULT RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow);
  // Any item; null clears.
  virtual HRESULT SetFirstChild(VORIWflCMMFlowItem_var& item);
  // An entry twice: E_INVALIDARG. Replaced flows keep their parent.
  virtual HRESULT SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows);
  virtual HRESULT AddDataFlow(VORIWflCMMDataFlow_var& flow);
  virtual HRESULT RemoveDataFlow(VORIWflCMMDataFlow_var& flow);
  virtual HRESULT SetDataFlows(const DUNListValVORIWflCMMDataFlow& flows);
  // Null clears.
  virtual HRESULT SetActivityConfig(VORIWflCMMPropertySet_var& config);
  virtual HRESULT SetExecutionConfig(VORIWflCMMPropertySet_var& config);
  // A workflow holding this activity (the owning one or one above): E_INVALIDARG.
  virtual HRESULT AddImplementation(VORIWflCMMWorkflow_var& workflow);
  virtual HRESULT RemoveImplementation(VORIWflCMMWorkflow_var& workflow);
  virtual HRESULT SetImplementations(const DUNListValVORIWflCMMWorkflow& workflows);
  // Any workflow; null clears. S_OK whatever the event answers.
  virtual HRESULT SetActiveImplementation(VORIWflCMMWorkflow_var& workflow);
  virtual HRESULT AddContentReference(VORIWflCMMContentReference_var& reference);
  virtual HRESULT RemoveContentReference(VORIWflCMMContentReference_var& reference);
  virtual HRESULT SetContentReferences(const DUNListValVORIWflCMMContentReference& references);
  virtual HRESULT AddConnector(DUNBaseUnknown_var& connector);
  // Attributes: lists of unequal length E_UNEXPECTED, an empty key
  // E_INVALIDARG, an absent key E_FAIL. Edits tell VORIWflCMMActivity
  // (SetModified(true)) and answer the lock check's code.
  virtual HRESULT SetAttribute(const DUNUnicodeString& key, const DUNUnicodeString& value);
  virtual HRESULT GetAttribute(const DUNUnicodeString& key, DUNUnicodeString& value);
  virtual HRESULT RemoveAttribute(const DUNUnicodeString& key);
  virtual HRESULT AddReferencedProcess(DUNBaseUnknown_var& process);
  virtual HRESULT AddSimulationData(DUNBaseUnknown_var& data);
  virtual HRESULT GetAllConnectors(DUNListValDUNBaseUnknown_var& connectors);
  virtual HRESULT GetAllSimulationData(DUNListValDUNBaseUnknown_var& data);
  virtual HRESULT GetAllSimulationData(const DUNUnicodeString& kind, DUNListValDUNBaseUnknown_var& data);
  virtual HRESULT GetAttributeGroups(DUNListValVORIWflCMMAttributeGroup& groups);
  // The hook RemoveParameter calls with the identifier of a parameter's
  // product-data value; its result is not used.
  virtual HRESULT RemoveSimulationData(const DUNUnicodeString& name);
  virtual HRESULT GetConnector(const DUNUnicodeString& name, DUNBaseUnknown_var& connector);
  virtual HRESULT GetImage(VORIWflCMMImageHolder_var& image);
  virtual HRESULT GetReferencedProcess(const DUNUnicodeString& name, DUNBaseUnknown_var& process);
  virtual HRESULT GetSimulationData(const DUNUnicodeString& name, DUNBaseUnknown_var& data);
  virtual HRESULT PauseSave();
  virtual HRESULT RemoveConnector(const DUNUnicodeString& name);
  virtual HRESULT RemoveReferencedProcess(const DUNUnicodeString& name);
  virtual HRESULT ResumeSave();

  // ---- reads ----
  HRESULT GetFirstChild(VORIWflCMMFlowItem_var& item) const;
  // Appends.
  HRESULT GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows) const;
  HRESULT GetSequenceFlowCount(int& count) const;
  HRESULT GetDataFlows(DUNListValVORIWflCMMDataFlow& flows) const;
  HRESULT GetDataFlowCount(int& count) const;
  HRESULT GetActivityConfig(VORIWflCMMPropertySet_var& config) const;
  HRESULT GetExecutionConfig(VORIWflCMMPropertySet_var& config) const;
  // S_OK also when empty.
  HRESULT GetImplementations(DUNListValVORIWflCMMWorkflow& workflows) const;
  HRESULT GetActiveImplementation(VORIWflCMMWorkflow_var& workflow) const;
  HRESULT GetContentReferences(DUNListValVORIWflCMMContentReference& references) const;

  VORWflCMMFlowIndex& GetFlowIndex() override;
  // None here; a composite activity answers its children.
  const DUNListValVORIWflCMMFlowItem& GetIndexedChildren() const override;

protected:
  // For derived readers of children: the items registered in `workflow`, and
  // the undo of a failed read (the items registered after the first `count`
  // leave again, newest first, without a second lock question when the
  // workflow is of this library).
  static int RegisteredFlowItemCount(VORIWflCMMWorkflow* workflow);
  static void UnregisterFlowItemsSince(VORIWflCMMWorkflow* workflow, int count);

  VORWflCMMActivityBase();

  // The first child of this container with that id (E_NOINTERFACE for no container).
  HRESULT FindChild(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item) const;
  // The attribute keys in order, for writing them.
  const DUNListValDUNUnicodeString& GetAttributeKeys() const;

  // ---- persistence helpers: the derived class calls them within its element ----
  // "SequenceFlows" with one "SequenceFlow" each (the flow writes its own
  // element). Every flow is written; the first failure is the result.
  HRESULT WriteSequenceFlows(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  HRESULT WriteSequenceFlow(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent,
                            VORIWflCMMSequenceFlow_var& flow);
  // Each flow is added, then reads itself; one that fails leaves again and
  // ends the loop.
  HRESULT ReadSequenceFlows(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);
  HRESULT ReadSequenceFlow(const VORIWflCMMFlowItemContainer_var& container, const VORIWflCMMFactory_var& factory,
                           const DUNIDOMElement_var& element, VORIWflCMMSequenceFlow_var& flow);
  // "DataFlows"; each data flow writes its own "DataFlow" into it through its
  // parser. Not a container: E_NOINTERFACE. The first failure is the result.
  HRESULT WriteDataFlows(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  HRESULT WriteDataFlow(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent, VORIWflCMMDataFlow_var& flow);
  // Each data flow is added to the container, then reads its "DataFlow"
  // element (ends resolved in the container); one that fails leaves again.
  // S_FALSE when any data flow answered S_FALSE (an end left unset).
  HRESULT ReadDataFlows(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);
  HRESULT ReadDataFlow(const VORIWflCMMFlowItemContainer_var& container, const VORIWflCMMFactory_var& factory,
                       const DUNIDOMElement_var& element, VORIWflCMMDataFlow_var& flow);
  // S_OK whatever the property set's write answers.
  HRESULT WriteActivityConfig(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  HRESULT ReadActivityConfig(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element,
                             VORIWflCMMPropertySet_var& config);
  HRESULT WriteExecutionConfig(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  HRESULT ReadExecutionConfig(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element,
                              VORIWflCMMPropertySet_var& config);
  HRESULT WriteGateways(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  // Registered in the workflow, then a child of this container; a child
  // refused leaves the workflow again.
  HRESULT ReadGateways(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);
  HRESULT ReadGateway(const VORIWflCMMFlowItemContainer_var& container, const VORIWflCMMFactory_var& factory,
                      const DUNIDOMElement_var& element, VORIWflCMMGateway_var& gateway);
  HRESULT WriteImplementations(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  // New workflows in `workflows` (empty after a failure), for SetImplementations.
  HRESULT ReadImplementations(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element,
                              DUNListValVORIWflCMMWorkflow& workflows);
  HRESULT WriteContentReferences(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  HRESULT ReadContentReferences(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);
  // One "ViewData" per view data, directly under `parent` (no trace).
  HRESULT WriteViewData(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent);
  HRESULT ReadViewData(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);

private:
  struct Data;
  HRESULT RemoveAttributeAt(int position);
  void TellModified();
  void DropSequenceFlow(VORIWflCMMSequenceFlow_var& flow);
  void DropDataFlow(VORIWflCMMDataFlow_var& flow);
  HRESULT WriteConfig(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent, const DUNUnicodeString& tag,
                      const VORIWflCMMPropertySet_var& config);
  HRESULT ReadConfig(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element, bool activity,
                     VORIWflCMMPropertySet_var& config);

  std::unique_ptr<Data> _d;
};

#endif
