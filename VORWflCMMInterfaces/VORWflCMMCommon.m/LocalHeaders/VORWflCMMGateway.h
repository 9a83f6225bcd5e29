#ifndef VORWflCMMGateway_H
#define VORWflCMMGateway_H

// A branching node of a flow: identity and a gateway configuration (a
// property set). The branch towards one target lives on the flow from the
// gateway to it (its mode and condition); the gateway reads and writes the
// pair as one text, "0@", "1@" or "2@" and the condition.
//
// The object itself is its VORIWflCMMFlowItem; adapters serve
// VORIWflCMMEditFlowItem, VORIWflCMMEditGateway, VORIWflCMMEditObject and
// VORIWflCMMParser. Every operation traces "VORWflCMMGateway::<name>";
// setters check the process lock and fire VORWflCMMGatewayChangeEvent
// (kinds 1 name, 2 description, 3 configuration, 4 branch expression, the
// last only when something changed). Reading stores identity directly.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMFlowItemBase.h"

class VORWflCMMGateway : public VORWflCMMFlowItemBase
{
  DUNDeclareClass
public:
  VORWflCMMGateway();
  ~VORWflCMMGateway() override;

  // ---- VORIWflCMMFlowItem ----
  // Stores the id as it is; no lock check, no event.
  HRESULT Initialize(const DUNUnicodeString& id) override;
  // A gateway has no parameters: S_FALSE, the list untouched.
  HRESULT GetParameters(DUNListValVORIWflCMMParameter& parameters) const override;

  // ---- VORIWflCMMEditObject ----
  HRESULT GetId(DUNUnicodeString& id);
  // Every change of it is reported (Initialize, Read).
  const DUNUnicodeString* IdText() const override { return &_id; }
  HRESULT GetName(DUNUnicodeString& name);
  HRESULT SetName(const DUNUnicodeString& name);
  HRESULT GetDescription(DUNUnicodeString& description);
  HRESULT SetDescription(const DUNUnicodeString& description);

  // ---- VORIWflCMMEditGateway ----
  // S_FALSE when none.
  HRESULT GetGatewayConfig(VORIWflCMMPropertySet_var& config);
  // The replaced configuration loses its parent; null clears.
  HRESULT SetGatewayConfig(VORIWflCMMPropertySet_var& config);
  // E_FAIL when the gateway leads to no flow to `target`; S_FALSE when the
  // flow's condition is empty.
  HRESULT GetBranchExpression(VORIWflCMMFlowItem_var& target, DUNUnicodeString& text);
  HRESULT SetBranchExpression(VORIWflCMMFlowItem_var& target, const DUNUnicodeString& text);

  // ---- VORIWflCMMParser ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  // The first flow of the container from this gateway to `target`.
  HRESULT FindBranchFlow(VORIWflCMMFlowItem_var& target, VORIWflCMMSequenceFlow_var& flow);

  DUNUnicodeString _id;
  DUNUnicodeString _name;
  DUNUnicodeString _description;
  VORIWflCMMPropertySet_var _gatewayConfig;
};

#endif
