#ifndef VORWflCMMHostActivity_H
#define VORWflCMMHostActivity_H

// The host's activity: a composite activity on the exported base, made by
// the host factory's CreateActivity, so that hosts without activity kinds of
// their own load, walk, check and save models holding activities. It is
// registered as any host registers an activity; its VORIWflCMMActivity is
// the extension VORWflCMMHostActivityFace, whose GetWorkflow answers the
// active implementation.
//
// Its element, a "FlowItem" of type "wfcmm:activityType": "id", "name",
// "description", "firstChildID" (among its children), "activeImplementationID"
// (among its implementations); "ParameterList", "Children" (nested
// activities, registered in the workflow), the base's "Gateways",
// "SequenceFlows", "DataFlows", "ActivityConfig", "ExecutionConfig",
// "Implementations", "ContentReferences", and "Attributes" ("Attribute" with
// "key" and the value as text). A read that fails puts back the lists it
// replaced and takes what it registered out of the workflow again.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORWflCMMActivityBase.h"

class VORWflCMMHostActivity : public VORWflCMMActivityBase
{
  DUNDeclareClass
public:
  VORWflCMMHostActivity() = default;

  // ---- VORIWflCMMEditObject ----
  HRESULT GetId(DUNUnicodeString& id);
  // Stores the id (no lock, no event).
  HRESULT Initialize(const DUNUnicodeString& id) override;
  HRESULT GetName(DUNUnicodeString& name);
  HRESULT SetName(const DUNUnicodeString& name);
  HRESULT GetDescription(DUNUnicodeString& description);
  HRESULT SetDescription(const DUNUnicodeString& description);

  // ---- the children of VORIWflCMMEditFlowItemContainer ----
  // Append.
  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& children);
  // Null, an entry twice, this activity or one above it: E_INVALIDARG.
  HRESULT SetChildren(const DUNListValVORIWflCMMFlowItem& children);
  HRESULT AddChild(VORIWflCMMFlowItem_var& item);
  // Not held: S_FALSE.
  HRESULT RemoveChild(VORIWflCMMFlowItem_var& item);
  HRESULT GetChildCount(int& count);

  // ---- VORIWflCMMParser ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // The face's SetModified.
  void SetModified(bool modified) { _modified = modified; }
  bool IsModified() const { return _modified; }

  // The children the base's flow index describes.
  const DUNListValVORIWflCMMFlowItem& GetIndexedChildren() const override { return _children; }

private:
  HRESULT ReadBody(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);
  HRESULT ReadParameters(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);
  HRESULT ReadChildren(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element);
  HRESULT ReadAttributes(const DUNIDOMElement_var& element);
  HRESULT WriteParameters(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element);
  HRESULT WriteChildren(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element);
  HRESULT WriteAttributes(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element);

  DUNUnicodeString _id;
  DUNUnicodeString _name;
  DUNUnicodeString _description;
  DUNListValVORIWflCMMFlowItem _children;
  bool _modified = false;
};

#endif
