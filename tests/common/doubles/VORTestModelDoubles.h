/*
 * Builds small in-memory object graphs that navigation code can climb, from a value, a parameter
 * or a step configuration up to a process. Tests set the public fields directly; getters copy from
 * them and report an empty answer as S_FALSE, and several result fields let a test force a failure
 * before the out argument is touched. Interfaces that a class does not inherit become reachable
 * through the adapters and the extension registered by the initializer near the end. VORTestModel
 * wires a complete example and has to stay alive while it is navigated, because the upward links
 * are weak and some objects are held by nothing else in the graph.
 */
#ifndef VORTestModelDoubles_H
#define VORTestModelDoubles_H

// Minimal model objects for navigation tests: a workflow, a step (flow item
// and step), a step that is also a flow item container, an activity, a
// parameter, a property, a variable, a value and an extension configuration.
// Each serves one interface itself and, where a test needs it, others
// through TIE adapters; everything not used answers E_NOTIMPL. Owners are
// held strongly (downwards), parents and workflows weakly, as in the model.
//
// The activity is a flow item whose activity face is an extension: the two
// GetWorkflow operations differ (the owning workflow of the flow item, the
// inner workflow of the activity), and one class could not serve both.

#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMActivity.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMEditExtensionConfig.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMStep.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"
#include "VORIWflCMMWorkflow.h"
#include "VORTestStubs.h"

VOR_TEST_BOA_STUB(VORIWflCMMWorkflow)
VOR_TEST_BOA_STUB(VORIWflCMMFlowItem)
VOR_TEST_BOA_STUB(VORIWflCMMParameter)
VOR_TEST_BOA_STUB(VORIWflCMMProperty)
VOR_TEST_BOA_STUB(VORIWflCMMVariable)
VOR_TEST_BOA_STUB(VORIWflCMMValue)
VOR_TEST_TIE_STUB(VORIWflCMMStep)
VOR_TEST_TIE_STUB(VORIWflCMMObject)
VOR_TEST_TIE_STUB(VORIWflCMMFlowItemContainer)

// The answer of a getter of an interface pointer.
template <class V>
HRESULT VORTestAnswer(const V& out)
{
  // S_FALSE is 1, a success code, so a caller that tests only for a negative HRESULT carries on
  // with a null pointer and has to check the pointer as well.
  return out ? S_OK : S_FALSE;
}

class VORTestWorkflow : public VORTestBoa_VORIWflCMMWorkflow
{
  VOR_TEST_CLASS(VORTestWorkflow, VORIWflCMMWorkflow::MetaObject())

public:
  explicit VORTestWorkflow(VORIWflCMMWorkflow::Domain domain = VORIWflCMMWorkflow::DomainLogical) : domain(domain) {}

  HRESULT GetParentOfWorkflow(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return VORTestAnswer(out);
  }
  // Null is accepted and clears the link, after which GetParentOfWorkflow answers S_FALSE.
  HRESULT SetParentOfWorkflow(DUNBaseUnknown* p) override
  {
    parent = p;
    return S_OK;
  }
  HRESULT GetDomain(VORIWflCMMWorkflow::Domain& out) override
  {
    // Only negative codes are injected: with E_FAIL the caller's out keeps its old value, while
    // S_FALSE in domainResult would still fill out and return S_OK.
    if (domainResult < 0) return domainResult;
    out = domain;
    return S_OK;
  }
  HRESULT GetMainFlowItem(VORIWflCMMFlowItem_var& out) override
  {
    out = mainFlowItem;
    return VORTestAnswer(out);
  }

  VORIWflCMMWorkflow::Domain domain;
  HRESULT domainResult = S_OK;
  DUNWeakVar<DUNBaseUnknown> parent;
  // Strong link down to the flow item. The item refers back through its weak workflow field, so
  // the two do not keep each other alive.
  VORIWflCMMFlowItem_var mainFlowItem;
};
using VORTestWorkflow_var = DUNVar<VORTestWorkflow>;

// What every flow-item double shares: id, parent, owning workflow.
class VORTestFlowItemBase : public VORTestBoa_VORIWflCMMFlowItem, public VORTestTie_VORIWflCMMObject
{
public:
  explicit VORTestFlowItemBase(DUNUnicodeString id) : id(std::move(id)) {}

  // Both overloads read the same weak parent. The result code is judged by what arrives in out,
  // not by whether parent was set.
  HRESULT GetParent(VORIWflCMMFlowItemContainer_var& out) const override
  {
    out = parent.Get();
    return VORTestAnswer(out);
  }
  HRESULT GetParent(DUNBaseUnknown_var& out) const override
  {
    out = parent.Get();
    return VORTestAnswer(out);
  }
  // Reads the workflow field alone and does not climb through parent, so a test that needs both
  // links has to set both.
  HRESULT GetWorkflow(VORIWflCMMWorkflow_var& out) const override
  {
    if (workflowResult < 0) return workflowResult;
    out = workflow.Get();
    return VORTestAnswer(out);
  }
  HRESULT Initialize(const DUNUnicodeString& newId) override
  {
    id = newId;
    return S_OK;
  }
  // Fixed at zero, whatever points here: in VORTestModel the parameter P has the activity A as its
  // parent, yet A still reports no parameters.
  int GetNumberOfParameters() const override { return 0; }

  HRESULT GetId(DUNUnicodeString& out)
  {
    out = id;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }

  DUNUnicodeString id;
  DUNWeakVar<DUNBaseUnknown> parent;
  DUNWeakVar<DUNBaseUnknown> workflow;
  HRESULT workflowResult = S_OK;
};

// The class record names the flow item as its interface; the step and object interfaces are
// offered through adapters in the initializer below, and dropping those lines would leave
// GetStepConfig unreachable by interface.
class VORTestStep : public VORTestFlowItemBase, public VORTestTie_VORIWflCMMStep
{
  VOR_TEST_CLASS(VORTestStep, VORIWflCMMFlowItem::MetaObject())

public:
  explicit VORTestStep(DUNUnicodeString id = DUNUnicodeString()) : VORTestFlowItemBase(std::move(id)) {}

  HRESULT GetStepConfig(VORIWflCMMExtensionConfig_var& out)
  {
    out = config;
    return VORTestAnswer(out);
  }

  VORIWflCMMExtensionConfig_var config;
};
using VORTestStep_var = DUNVar<VORTestStep>;

// A step holding an inner flow (a process step).
class VORTestContainerStep : public VORTestStep, public VORTestTie_VORIWflCMMFlowItemContainer
{
  VOR_TEST_CLASS(VORTestContainerStep, VORTestStep::MetaObject())

public:
  using VORTestStep::VORTestStep;
  using VORTestBoa_VORIWflCMMFlowItem::AddSequenceFlow;
  using VORTestBoa_VORIWflCMMFlowItem::RemoveSequenceFlow;
  using VORTestTie_VORIWflCMMFlowItemContainer::AddSequenceFlow;
  using VORTestTie_VORIWflCMMFlowItemContainer::RemoveSequenceFlow;

  HRESULT GetChildren(DUNListValVORIWflCMMFlowItem& out)
  {
    // Appends to the caller's list instead of assigning it, so a caller that wants just these
    // children passes an empty list.
    out.Append(children);
    return S_OK;
  }

  // Adopts a child: held here, parent set to this.
  void Adopt(const DUNVar<VORTestFlowItemBase>& child)
  {
    // Strong down, weak up: container and child form no ownership cycle. There is no check for a
    // child that is already listed, and the child's workflow field is left as it was.
    children.Append(VORIWflCMMFlowItem_var(child.get()));
    child->parent = this;
  }

  DUNListValVORIWflCMMFlowItem children;
};
using VORTestContainerStep_var = DUNVar<VORTestContainerStep>;

// Asked as a flow item, GetWorkflow gives the workflow this activity sits in; asked through
// VORTestActivityFace, it gives innerWorkflow. In VORTestModel these are W and IW for the same
// activity A.
class VORTestActivity : public VORTestFlowItemBase
{
  VOR_TEST_CLASS(VORTestActivity, VORIWflCMMFlowItem::MetaObject())

public:
  explicit VORTestActivity(DUNUnicodeString id = DUNUnicodeString()) : VORTestFlowItemBase(std::move(id)) {}

  // The activity's own workflow; its parent becomes this activity.
  void SetInnerWorkflow(const VORTestWorkflow_var& inner)
  {
    // The inner workflow is dereferenced on the next line, so it must not be null. Setting its
    // parent is what lets navigation leave the inner workflow through GetParentOfWorkflow and
    // reach the activity.
    innerWorkflow = VORIWflCMMWorkflow_var(inner);
    inner->parent = this;
  }

  VORIWflCMMWorkflow_var innerWorkflow;
};
using VORTestActivity_var = DUNVar<VORTestActivity>;

// Holds no data of its own: it reads innerWorkflow on each call, so a workflow set after the
// extension was created is seen too.
class VORTestActivityFace : public VORIWflCMMActivity
{
  VOR_TEST_CLASS_RECORD(VORTestActivityFace, 2, VORIWflCMMActivity::MetaObject(), "VORTestActivity")

public:
  explicit VORTestActivityFace(VORTestActivity* activity) : _activity(activity) {}
  static DUNBaseUnknown* Create(DUNBaseUnknown* extended)
  {
    // The static_cast checks nothing. It is valid because this creator is registered for
    // "VORTestActivity" only; registering it for another class would make the pointer wrong.
    // Failed allocation yields null instead of an exception.
    return new (std::nothrow) VORTestActivityFace(static_cast<VORTestActivity*>(extended));
  }

  HRESULT GetWorkflow(VORIWflCMMWorkflow_var& out) override
  {
    out = _activity->innerWorkflow;
    return VORTestAnswer(out);
  }

private:
  VORTestActivity* _activity;  // the extended object, which outlives its extensions
};

// Objects that have a parent and a name: parameters, properties, variables.
template <class Base>
class VORTestOwned : public Base
{
public:
  explicit VORTestOwned(DUNUnicodeString name = DUNUnicodeString()) : name(std::move(name)) {}

  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    // Tested before the copy, so a forced failure leaves the caller's out untouched even when a
    // parent is set.
    if (parentResult < 0) return parentResult;
    out = parent.Get();
    return VORTestAnswer(out);
  }
  HRESULT GetName(DUNUnicodeString& out) override
  {
    if (nameResult < 0) return nameResult;
    out = name;
    // An object made with the default name answers S_FALSE together with an empty string.
    return out.IsEmpty() ? S_FALSE : S_OK;
  }

  DUNUnicodeString name;
  DUNWeakVar<DUNBaseUnknown> parent;
  HRESULT parentResult = S_OK;
  HRESULT nameResult = S_OK;
};

// A parameter; it writes and reads its name and description as attributes
// (enough to copy one through XML).
class VORTestParameter : public VORTestOwned<VORTestBoa_VORIWflCMMParameter>
{
  VOR_TEST_CLASS(VORTestParameter, VORIWflCMMParameter::MetaObject())

public:
  using VORTestOwned::VORTestOwned;

  HRESULT GetId(DUNUnicodeString& out) override
  {
    out = id;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT SetId(const DUNUnicodeString& newId) override
  {
    id = newId;
    return S_OK;
  }
  HRESULT GetVariable(VORIWflCMMVariable_var& out) override
  {
    out = variable;
    return VORTestAnswer(out);
  }

  // Parameter and property have no parser base class; Write and Read are offered through the
  // parser adapter registered below. The element is used without a test, so the caller passes an
  // existing one.
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var& element)
  {
    if (writeResult < 0) return writeResult;
    element->SetAttribute("name", name);
    // The id travels along with name and description, so a copy read from this element has the
    // same id until SetId gives it another.
    element->SetAttribute("id", id);
    return element->SetAttribute("description", description);
  }
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
  {
    // The factory is not used here, but a null one is refused, so a caller that fails to hand it
    // on is noticed.
    if (!factory || !element) return E_INVALIDARG;
    element->GetAttribute("name", name);
    element->GetAttribute("id", id);
    element->GetAttribute("description", description);
    // Returned after the fields are filled: a forced read failure leaves a parameter that already
    // carries the attributes, unlike writeResult, which stops before anything is written.
    return readResult;
  }

  DUNUnicodeString id;
  DUNUnicodeString description;
  VORIWflCMMVariable_var variable;
  HRESULT writeResult = S_OK;
  HRESULT readResult = S_OK;
};
using VORTestParameter_var = DUNVar<VORTestParameter>;

class VORTestProperty : public VORTestOwned<VORTestBoa_VORIWflCMMProperty>
{
  VOR_TEST_CLASS(VORTestProperty, VORIWflCMMProperty::MetaObject())

public:
  using VORTestOwned::VORTestOwned;

  // Only the name is written. A failure can be forced here, but Read has no such switch and fails
  // just on null arguments.
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var& element)
  {
    if (writeResult < 0) return writeResult;
    return element->SetAttribute("name", name);
  }
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
  {
    if (!factory || !element) return E_INVALIDARG;
    element->GetAttribute("name", name);
    return S_OK;
  }

  HRESULT writeResult = S_OK;
};
using VORTestProperty_var = DUNVar<VORTestProperty>;

// Adds nothing to name and parent. It has no link to a value, so navigation runs from the value up
// to the variable and not back.
class VORTestVariable : public VORTestOwned<VORTestBoa_VORIWflCMMVariable>
{
  VOR_TEST_CLASS(VORTestVariable, VORIWflCMMVariable::MetaObject())

public:
  using VORTestOwned::VORTestOwned;
};
using VORTestVariable_var = DUNVar<VORTestVariable>;

class VORTestValue : public VORTestBoa_VORIWflCMMValue
{
  VOR_TEST_CLASS(VORTestValue, VORIWflCMMValue::MetaObject())

public:
  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return VORTestAnswer(out);
  }

  DUNWeakVar<DUNBaseUnknown> parent;
};
using VORTestValue_var = DUNVar<VORTestValue>;

// Stubs the configuration operations once on the edit interface, so that the recording class below
// overrides only those it answers.
class VORTestBoa_VORIWflCMMEditExtensionConfig : public VORIWflCMMEditExtensionConfig
{
public:
  DUN_OPS_VORIWflCMMExtensionConfig(VOR_TEST_STUB_OVERRIDE)
};

// An extension configuration that records what it was given.
class VORTestExtensionConfig : public VORTestBoa_VORIWflCMMEditExtensionConfig
{
  VOR_TEST_CLASS(VORTestExtensionConfig, VORIWflCMMEditExtensionConfig::MetaObject())

public:
  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return VORTestAnswer(out);
  }
  HRESULT GetExtensionName(DUNUnicodeString& out) override
  {
    out = extensionName;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT SetExtensionName(const DUNUnicodeString& value) override
  {
    extensionName = value;
    return S_OK;
  }
  // The version is kept for the test to read from writtenVersion; loadVersion is a separate field,
  // so writing one does not change what GetExtensionLoadVersion answers.
  HRESULT SetExtensionWrittenVersion(const DUNUnicodeString& value) override
  {
    writtenVersion = value;
    return S_OK;
  }
  HRESULT GetExtensionLoadVersion(DUNUnicodeString& out) override
  {
    out = loadVersion;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  // Replaces the recorded list as a whole. The parent fields of the properties are not set here.
  HRESULT SetProperties(const DUNListValVORIWflCMMProperty& value) override
  {
    properties = value;
    return S_OK;
  }
  HRESULT SetParameters(const DUNListValVORIWflCMMParameter& value) override
  {
    parameters = value;
    return S_OK;
  }
  HRESULT SetHandler(DUNBaseUnknown* value) override
  {
    // A forced failure keeps the handler recorded earlier, so a test can tell a refused call from
    // one that stored null.
    if (setHandlerResult < 0) return setHandlerResult;
    handler = value;
    return S_OK;
  }
  HRESULT SetReferenceModel(DUNBaseUnknown* value) override
  {
    referenceModel = value;
    return S_OK;
  }

  DUNWeakVar<DUNBaseUnknown> parent;
  DUNUnicodeString extensionName;
  DUNUnicodeString writtenVersion;
  DUNUnicodeString loadVersion;
  DUNListValVORIWflCMMProperty properties;
  DUNListValVORIWflCMMParameter parameters;
  // Held strongly, unlike parent: a handler that held this configuration strongly in turn would
  // keep both alive.
  DUNBaseUnknown_var handler;
  DUNBaseUnknown_var referenceModel;
  HRESULT setHandlerResult = S_OK;
};
using VORTestExtensionConfig_var = DUNVar<VORTestExtensionConfig>;

// Runs during static initialization, before main in an ordinary executable. Being an inline
// variable, it is initialized once per program however many sources include this header.
inline const bool g_vorTestModelDoublesRegistered = [] {
  VORTestOfferTie<VORTestStep, TIE_VORIWflCMMStep, VORIWflCMMStep>();
  VORTestOfferTie<VORTestStep, TIE_VORIWflCMMObject, VORIWflCMMObject>();
  VORTestOfferBoa<VORTestContainerStep, VORIWflCMMFlowItem>();
  VORTestOfferTie<VORTestContainerStep, TIE_VORIWflCMMFlowItemContainer, VORIWflCMMFlowItemContainer>();
  VORTestOfferTie<VORTestActivity, TIE_VORIWflCMMObject, VORIWflCMMObject>();
  // The class name here has to match the one in the class record of VORTestActivityFace; both tie
  // the extension to VORTestActivity.
  DUNFillDictionary(VORTestActivityFace::MetaObject(), VORIWflCMMActivity::MetaObject(), "VORTestActivity",
                    &DUNCreateBoa<VORTestActivityFace, VORIWflCMMActivity>, &VORTestActivityFace::Create);
  VORTestOfferTie<VORTestParameter, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  VORTestOfferTie<VORTestProperty, TIE_VORIWflCMMParser, VORIWflCMMParser>();
  return true;
}();

// A small model, owned from the top:
//   process <- logical workflow W <- activity A (flow item of W)
//   A's inner physical workflow IW, whose main flow item is the step S
//   S's step configuration C; A's parameter P with variable V and value X.
template <class Process>
struct VORTestModel
{
  // These strong references keep the graph alive. The activity, the parameter, the value and the
  // property, for instance, are held by no other object of the model.
  DUNVar<Process> process;
  VORTestWorkflow_var workflow;
  VORTestActivity_var activity;
  VORTestWorkflow_var innerWorkflow;
  VORTestStep_var step;
  VORTestExtensionConfig_var config;
  VORTestParameter_var parameter;
  VORTestVariable_var variable;
  VORTestValue_var value;
  VORTestProperty_var property;

  // Climbing from the value X gives V, P and A by GetParent, then W by GetWorkflow and the process
  // by GetParentOfWorkflow. From C the path is S, IW, A, W and the process.
  explicit VORTestModel(DUNVar<Process> owner) : process(std::move(owner))
  {
    workflow = VORTestMake<VORTestWorkflow>(VORIWflCMMWorkflow::DomainLogical);
    // Uses the member, since owner was moved from in the initializer list.
    workflow->parent = process.get();
    activity = VORTestMake<VORTestActivity>("A");
    // Only the workflow is set: A has no parent, so its GetParent answers S_FALSE, and W has no
    // main flow item leading down to A.
    activity->workflow = workflow.get();
    innerWorkflow = VORTestMake<VORTestWorkflow>(VORIWflCMMWorkflow::DomainPhysical);
    activity->SetInnerWorkflow(innerWorkflow);
    step = VORTestMake<VORTestStep>("S");
    step->workflow = innerWorkflow.get();
    innerWorkflow->mainFlowItem = VORIWflCMMFlowItem_var(step);
    config = VORTestMake<VORTestExtensionConfig>();
    config->parent = step.get();
    step->config = VORIWflCMMExtensionConfig_var(config);
    parameter = VORTestMake<VORTestParameter>("p");
    parameter->parent = activity.get();
    variable = VORTestMake<VORTestVariable>("v");
    variable->parent = parameter.get();
    parameter->variable = VORIWflCMMVariable_var(variable);
    value = VORTestMake<VORTestValue>();
    value->parent = variable.get();
    // The property knows the configuration as its parent, but it is not put into
    // config->properties, which stays empty until SetProperties is called or a test fills it.
    property = VORTestMake<VORTestProperty>("prop");
    property->parent = config.get();
  }
};

#endif
