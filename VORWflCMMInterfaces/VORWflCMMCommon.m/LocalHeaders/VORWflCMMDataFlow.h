#ifndef VORWflCMMDataFlow_H
#define VORWflCMMDataFlow_H

// Maps the value of a parameter of one flow item onto a parameter of
// another, or of the composite activity that holds the flow. Either end may
// address one array element through a slice ("[0,2]"; empty: the whole
// value).
//
// The object itself is VORIWflCMMDataFlow; an adapter serves
// VORIWflCMMEditDataFlow. Everything it refers to is weak. The accessors
// neither trace, nor ask the process lock, nor fire events: the holder's
// editing operations do. A slice setter checks the slice against the array
// of the parameter set at its end, so a slice is set after its parameter.
//
// The data flow has no parser: its holder reads and writes its "DataFlow"
// element with ReadElement and WriteElement, for any data flow class.

#include "DUNInterface.h"
#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMParameter.h"
#include "VORWflCMMModelHelpers.h"

class VORWflCMMDataFlow : public VORIWflCMMDataFlow
{
  DUNDeclareClass
public:
  VORWflCMMDataFlow() = default;
  ~VORWflCMMDataFlow() override = default;

  // Reference getters give null for an unset or dead reference; setters
  // replace (null clears). All S_OK.
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetFromFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT SetFromFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT GetFromParameter(VORIWflCMMParameter_var& parameter) override;
  HRESULT SetFromParameter(VORIWflCMMParameter_var& parameter) override;
  HRESULT GetFromSlice(DUNUnicodeString& slice) override;
  // VORWflCMMDataFlowSlice::CheckRange's code; the old slice stays on failure.
  HRESULT SetFromSlice(const DUNUnicodeString& slice) override;
  HRESULT GetToFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT SetToFlowItem(VORIWflCMMFlowItem_var& item) override;
  HRESULT GetToParameter(VORIWflCMMParameter_var& parameter) override;
  HRESULT SetToParameter(VORIWflCMMParameter_var& parameter) override;
  HRESULT GetToSlice(DUNUnicodeString& slice) override;
  HRESULT SetToSlice(const DUNUnicodeString& slice) override;

  // Creates a data flow with the factory, resolves its ends among the
  // children of `container` (an id equal to the container's own names the
  // container) and adds it with the container's AddDataFlow. Slices are
  // checked for syntax only: an array resized since the flow was written must
  // not lose the flow. An absent or empty item id leaves that end unset; a
  // parameter id the item does not know leaves the parameter unset; either
  // answers S_FALSE once added. Null arguments 0x80070057; a container that
  // is no flow item 0x80004002, outside a workflow or a non-empty item id
  // naming no child 0x80004005 (not added); a bad slice 0x80070057.
  // `dataFlow` receives the flow only when it was added.
  static HRESULT ReadElement(VORIWflCMMFlowItemContainer* container, VORIWflCMMFactory* factory,
                             DUNIDOMElement* element, VORIWflCMMDataFlow_var& dataFlow);
  // Appends a "DataFlow" element to `parent` with the attributes that are
  // not empty; an end whose item is gone has no id. Null arguments
  // 0x80070057; otherwise the append's code.
  static HRESULT WriteElement(DUNIDOMDocument* document, DUNIDOMElement* parent, VORIWflCMMDataFlow* dataFlow);

private:
  // Stores a slice read from XML: syntax only.
  HRESULT StoreReadSlice(DUNUnicodeString& field, const DUNUnicodeString& slice);
  static HRESULT ReadEnd(VORIWflCMMFlowItemContainer* container, const DUNUnicodeString& containerId,
                         DUNIDOMElement* element, bool from, VORIWflCMMDataFlow* flow, bool& complete);

  VORWflCMMParentLink _parent;
  DUNWeakVar<VORIWflCMMFlowItem> _fromItem;
  DUNWeakVar<VORIWflCMMParameter> _fromParameter;
  DUNUnicodeString _fromSlice;
  DUNWeakVar<VORIWflCMMFlowItem> _toItem;
  DUNWeakVar<VORIWflCMMParameter> _toParameter;
  DUNUnicodeString _toSlice;
};

#endif
