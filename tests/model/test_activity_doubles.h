/*
 * Stands in for data flows, so that activities can create, hold, write and read them by class
 * name. While the scope object lives, creation by that name yields the double, and its parser
 * interface is served by a tie. A flow keeps its container and both ends as weak references.
 * Reading resolves ids through the container, so the parent must be set, and the children and
 * their parameters present, before Read is called.
 */
#ifndef VORTestActivityDoubles_H
#define VORTestActivityDoubles_H

// What activities meet that another branch of the model provides: a data
// flow registered under the library's class name for the scope of a test.
// It reads and writes the "DataFlow" element through its parser as the
// library's data flow does: ends by item id among its container's children
// or the container itself, parameters by id on the item found.

#include <string>

#include "DUNMetaClass.h"
#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMCommonUtils.h"
#include "../common/doubles/VORTestStubs.h"

// The class below derives from the stub base, so this line has to come first.
VOR_TEST_BOA_STUB(VORIWflCMMDataFlow)

class VORTestDataFlow final : public VORTestBoa_VORIWflCMMDataFlow
{
  VOR_TEST_CLASS(VORTestDataFlow, VORIWflCMMDataFlow::MetaObject())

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
// One getter and setter pair per end. The getter reports S_OK even for an unset end, so callers
// must test the var and not the result; setting an empty var clears the end.
#define VOR_TEST_END(Getter, Setter, member, Var) \
  HRESULT Getter(Var& out) override               \
  {                                          \
    out = member.Get();                      \
    return S_OK;                             \
  }                                          \
  HRESULT Setter(Var& in) override              \
  {                                          \
    member = in.get();                       \
    return S_OK;                             \
  }
  VOR_TEST_END(GetFromFlowItem, SetFromFlowItem, fromItem, VORIWflCMMFlowItem_var)
  VOR_TEST_END(GetToFlowItem, SetToFlowItem, toItem, VORIWflCMMFlowItem_var)
  VOR_TEST_END(GetFromParameter, SetFromParameter, fromParameter, VORIWflCMMParameter_var)
  VOR_TEST_END(GetToParameter, SetToParameter, toParameter, VORIWflCMMParameter_var)
#undef VOR_TEST_END

  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& parentElement)
  {
    DUNIDOMElement_var element;
    HRESULT hr = document->CreateElement("DataFlow", element);
    if (FAILED(hr) || !element) return E_FAIL;
    // An unset end writes no attributes at all, which Read later answers with S_FALSE.
    WriteEnd(element, "from", VORIWflCMMFlowItem_var(fromItem.Get()), VORIWflCMMParameter_var(fromParameter.Get()));
    WriteEnd(element, "to", VORIWflCMMFlowItem_var(toItem.Get()), VORIWflCMMParameter_var(toParameter.Get()));
    return parentElement->AppendChild(element);
  }
  // An unknown item id: E_FAIL; an end left unset: S_FALSE.
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement* element)
  {
    bool unset = false;
    HRESULT hr = ReadEnd(element, "from", fromItem, fromParameter, unset);
    // The second end is read only if the first did not fail. The flag is shared, so one unset end
    // is enough for S_FALSE, and a failure here leaves the first end already assigned.
    if (SUCCEEDED(hr)) hr = ReadEnd(element, "to", toItem, toParameter, unset);
    if (FAILED(hr)) return hr;
    return unset ? S_FALSE : S_OK;
  }

  DUNWeakVar<DUNBaseUnknown> parent;
  // Weak, so that a flow held by an activity does not keep that activity or its parameters alive
  // in turn.
  DUNWeakVar<VORIWflCMMFlowItem> fromItem, toItem;
  DUNWeakVar<VORIWflCMMParameter> fromParameter, toParameter;

private:
  static DUNUnicodeString IdOf(DUNBaseUnknown* object)
  {
    DUNUnicodeString id;
    // Asks for both interfaces, since flow items and parameters give their ids through different
    // ones. An object with neither yields an empty id.
    if (VORIWflCMMObject_var o = object) o->GetId(id);
    if (VORIWflCMMParameter_var p = object) p->GetId(id);
    return id;
  }
  static void WriteEnd(DUNIDOMElement* element, const std::string& end, const VORIWflCMMFlowItem_var& item,
                       const VORIWflCMMParameter_var& parameter)
  {
    if (item) element->SetAttribute((end + "FlowItemID").c_str(), IdOf(item));
    if (parameter) element->SetAttribute((end + "ParameterID").c_str(), IdOf(parameter));
  }
  HRESULT ReadEnd(DUNIDOMElement* element, const std::string& end, DUNWeakVar<VORIWflCMMFlowItem>& item,
                  DUNWeakVar<VORIWflCMMParameter>& parameter, bool& unset)
  {
    DUNUnicodeString itemId, parameterId;
    element->GetAttribute((end + "FlowItemID").c_str(), itemId);
    element->GetAttribute((end + "ParameterID").c_str(), parameterId);
    // Without an item id the parameter id is not looked at, because parameters are found only on
    // an item.
    if (itemId.IsEmpty())
    {
      unset = true;
      return S_OK;
    }
    VORIWflCMMFlowItem_var found;
    DUNBaseUnknown_var holder = parent.Get();
    // The container comes first, as it is not among its own children. For a flow from A to C1 held
    // by A, the from end stops here and the to end goes on to the children.
    if (IdOf(holder) == itemId)
    {
      found = holder;
    }
    else if (VORIWflCMMFlowItemContainer_var container = holder)
    {
      DUNListValVORIWflCMMFlowItem children;
      container->GetChildren(children);
      VORWflCMMCommonUtils::FindFlowItemById(itemId, children, found);
    }
    if (!found) return E_FAIL;
    item = found.get();
    VORIWflCMMParameter_var p;
    if (!parameterId.IsEmpty()) found->FindParameter(parameterId, p);
    // A missing or unknown parameter id is no failure: the item is kept, the parameter stays empty
    // and the end counts as unset.
    if (!p) unset = true;
    parameter = p.get();
    return S_OK;
  }
};

// The data flow double under the library's class name, for the scope.
class VORTestDataFlowScope
{
public:
  VORTestDataFlowScope()
  {
    VORTestOfferBoa<VORTestDataFlow, VORIWflCMMDataFlow>();
    VORTestOfferTie<VORTestDataFlow, TIE_VORIWflCMMParser, VORIWflCMMParser>();
    DUNFillDictionary::RegisterFunctionCreation("VORWflCMMDataFlow", &DUNCreateInstance<VORTestDataFlow>);
  }

private:
  // As a member it is constructed before the constructor body runs, so the registrations made
  // there fall within its lifetime.
  DUNRegistrationScope _scope;
};

#endif
