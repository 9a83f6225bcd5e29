#ifndef test_data_flow_doubles_H
#define test_data_flow_doubles_H

// Stand-ins around a data flow until the activity classes join: a parameter
// whose variable is an array of a given dimension text, a child item that
// finds its parameters by id, and a composite activity holding children
// and data flows inside a workflow.

#include <map>
#include <string>

#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMDataFlow.h"
#include "test_workflow_helpers.h"

// A variable that is an array only in answering GetArrayDimension; its array
// face is a second object, which the data flow never compares.
class VORTestDimensionArray final : public VORTestChainStubs<VORIWflCMMArrayVariable>
{
  VOR_TEST_CLASS(VORTestDimensionArray, VORIWflCMMArrayVariable::MetaObject())
public:
  HRESULT GetArrayDimension(DUNUnicodeString& out) override
  {
    out = dimension;
    return dimensionResult;
  }
  DUNUnicodeString dimension;
  HRESULT dimensionResult = S_OK;
};

class VORTestSliceVariable final : public VORTestBoa_VORIWflCMMVariable
{
  VOR_TEST_CLASS(VORTestSliceVariable, VORIWflCMMVariable::MetaObject())
public:
  // dimension null: a scalar.
  explicit VORTestSliceVariable(const char* dimension)
  {
    if (!dimension) return;
    array = VORTestMake<VORTestDimensionArray>();
    array->dimension = dimension;
  }
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (&iid == &IID_VORIWflCMMArrayVariable && array)
    {
      array->AddRef();
      *out = static_cast<VORIWflCMMArrayVariable*>(array.get());
      return S_OK;
    }
    return VORTestBoa_VORIWflCMMVariable::QueryInterface(iid, out);
  }
  DUNVar<VORTestDimensionArray> array;
};

// A parameter with an id, optionally over an array of `dimension`.
inline DUNVar<VORTestParameter> VORTestSliceParameter(const char* id, const char* dimension)
{
  DUNVar<VORTestParameter> parameter = VORTestMake<VORTestParameter>(id);
  parameter->id = id;
  parameter->variable = VORIWflCMMVariable_var(VORTestMake<VORTestSliceVariable>(dimension).get());
  return parameter;
}

// A flow item whose parameters are found by id, as an activity's are.
class VORTestParameterItem : public VORTestItem
{
  VOR_TEST_CLASS(VORTestParameterItem, VORTestItem::MetaObject())
public:
  using VORTestItem::VORTestItem;
  HRESULT FindParameter(const DUNUnicodeString& pid, VORIWflCMMParameter_var& out) const override
  {
    out = nullptr;
    const auto found = parameters.find(pid.str());
    if (found != parameters.end()) out = found->second;
    return out ? S_OK : S_FALSE;
  }
  void Add(const DUNVar<VORTestParameter>& parameter)
  {
    parameters[parameter->id.str()] = VORIWflCMMParameter_var(parameter.get());
  }
  std::map<std::string, VORIWflCMMParameter_var> parameters;
};
using VORTestParameterItem_var = DUNVar<VORTestParameterItem>;

// A composite activity: children, data flows (held, parented), inside a
// workflow.
class VORTestFlowActivity final : public VORTestParameterItem, public VORTestTie_VORIWflCMMFlowItemContainer
{
  VOR_TEST_CLASS(VORTestFlowActivity, VORTestParameterItem::MetaObject())
public:
  using VORTestParameterItem::VORTestParameterItem;
  using VORTestItem::AddSequenceFlow;
  using VORTestItem::GetParent;
  using VORTestItem::RemoveSequenceFlow;
  using VORTestItem::SetParent;
  using VORTestTie_VORIWflCMMFlowItemContainer::AddSequenceFlow;
  using VORTestTie_VORIWflCMMFlowItemContainer::RemoveSequenceFlow;

  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& out)
  {
    out.Append(children);
    return S_OK;
  }
  HRESULT AddChild(VORIWflCMMFlowItem_var& item)
  {
    DUNBaseUnknown_var self(static_cast<VORIWflCMMFlowItem*>(this));
    item->SetParent(self);
    children.Append(item);
    return S_OK;
  }
  HRESULT AddDataFlow(VORIWflCMMDataFlow_var& flow)
  {
    if (FAILED(addResult)) return addResult;
    DUNBaseUnknown_var self(static_cast<VORIWflCMMFlowItem*>(this));
    flow->SetParent(self);
    dataFlows.Append(flow);
    return S_OK;
  }
  HRESULT GetDataFlows(DUNListValVORIWflCMMDataFlow& out)
  {
    out.Append(dataFlows);
    return S_OK;
  }

  VORTestParameterItem_var AddItem(const char* childId)
  {
    VORTestParameterItem_var child = VORTestMake<VORTestParameterItem>(childId);
    VORIWflCMMFlowItem_var item(static_cast<VORIWflCMMFlowItem*>(child.get()));
    AddChild(item);
    return child;
  }
  VORIWflCMMFlowItemContainer_var AsContainer() { return VORIWflCMMFlowItemContainer_var(static_cast<VORTestItem*>(this)); }

  DUNListValVORIWflCMMFlowItem children;
  DUNListValVORIWflCMMDataFlow dataFlows;
  HRESULT addResult = S_OK;
};
using VORTestFlowActivity_var = DUNVar<VORTestFlowActivity>;

inline const bool g_vorTestDataFlowDoublesRegistered = [] {
  VORTestOfferTie<VORTestFlowActivity, TIE_VORIWflCMMFlowItemContainer, VORIWflCMMFlowItemContainer>();
  return true;
}();

// An activity "A" with children "C1" and "C2" in a workflow, each of the
// three with an array parameter "p" of [3] and a scalar one "s".
struct VORTestFlowModel
{
  VORIWflCMMEditWorkflow_var workflow = VORTestNewWorkflow();
  VORTestFlowActivity_var activity = VORTestMake<VORTestFlowActivity>("A");
  VORTestParameterItem_var c1 = activity->AddItem("C1");
  VORTestParameterItem_var c2 = activity->AddItem("C2");
  VORTestFlowModel()
  {
    activity->workflow = workflow.get();
    for (VORTestParameterItem* item : {static_cast<VORTestParameterItem*>(activity.get()), c1.get(), c2.get()})
    {
      item->Add(VORTestSliceParameter("p", "[3]"));
      item->Add(VORTestSliceParameter("s", nullptr));
    }
  }
};

#endif
