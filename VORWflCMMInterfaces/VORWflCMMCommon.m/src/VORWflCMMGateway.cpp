/*
 * Implements a gateway: a flow item with id, name, description and an optional configuration,
 * which also gives access to the conditions on the flows leaving it. Those conditions are not
 * stored here; they are looked up on the sequence flows of the parent container and converted to
 * or from one text such as "1@x". The setters run through VORWflCMMEdit with an event kind, a lock
 * check and a lambda that makes the change. Initialize and Read store the id directly and then
 * notify the flow index and the workflow. Read hands its configuration to SetGatewayConfig, so it
 * gets its parent in the same way as one set by a caller.
 */
#include "VORWflCMMGateway.h"

#include "VORIWflCMMEditFlowItem.h"
#include "VORIWflCMMEditGateway.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMGatewayChangeEvent.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMWorkflow.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMGateway, 1, VORIWflCMMFlowItem::MetaObject(), TIE(VORIWflCMMEditFlowItem),
                       TIE(VORIWflCMMEditGateway), TIE(VORIWflCMMEditObject), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMFlowItem), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMGatewayChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// Evaluated during static initialisation, so the declaration needs no explicit call.
[[maybe_unused]] const bool g_reports = [] {
  VORWflCMMFlowIndex::DeclareReportingClass(VORWflCMMGateway::MetaObject(), true);
  return true;
}();

DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

// Produces the two characters that SetBranchExpression cuts off again, so the two must be changed
// together. A mode other than these three yields no prefix at all.
const char* ModePrefix(VORIWflCMMSequenceFlow::ExecutionMode mode)
{
  switch (mode)
  {
    case VORIWflCMMSequenceFlow::ExecutionAlways:
      return "0@";
    case VORIWflCMMSequenceFlow::ExecutionConditional:
      return "1@";
    case VORIWflCMMSequenceFlow::ExecutionOtherwise:
      return "2@";
    default:
      return "";
  }
}
}  // namespace

VORWflCMMGateway::VORWflCMMGateway() { VORWflCMMTraceCall("VORWflCMMGateway::VORWflCMMGateway"); }

VORWflCMMGateway::~VORWflCMMGateway() { VORWflCMMTraceCall("VORWflCMMGateway::~VORWflCMMGateway"); }

HRESULT VORWflCMMGateway::Initialize(const DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMGateway::Initialize", [&]() -> HRESULT {
    // The id is stored before the two notices go out, so that whoever reacts to them already finds
    // the new one.
    _id = id;
    VORWflCMMFlowIndex::NoteIdChange();
    VORWflCMMWorkflow::FlowItemIdChanged(this);
    return S_OK;
  });
}

HRESULT VORWflCMMGateway::GetParameters(DUNListValVORIWflCMMParameter&) const
{
  // S_FALSE reports a gateway as having no parameters, where the base class would answer
  // E_NOTIMPL. The caller's list is not touched.
  return VORWflCMMOperation("VORWflCMMGateway::GetParameters", []() -> HRESULT { return S_FALSE; });
}

HRESULT VORWflCMMGateway::GetId(DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMGateway::GetId", [&]() -> HRESULT {
    id = _id;
    return S_OK;
  });
}

HRESULT VORWflCMMGateway::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMGateway::GetName", [&]() -> HRESULT {
    name = _name;
    return S_OK;
  });
}

HRESULT VORWflCMMGateway::SetName(const DUNUnicodeString& name)
{
  return VORWflCMMEdit<Event>("VORWflCMMGateway::SetName", this, Event::KindName, VORWflCMMLock::Check,
                              [&](States& s) -> HRESULT {
                                // Record is given the old and the new value, so it has to come
                                // before the assignment; afterwards both would be the new one.
                                s.Record(&State::name, _name, name);
                                _name = name;
                                return S_OK;
                              });
}

HRESULT VORWflCMMGateway::GetDescription(DUNUnicodeString& description)
{
  return VORWflCMMOperation("VORWflCMMGateway::GetDescription", [&]() -> HRESULT {
    description = _description;
    return S_OK;
  });
}

HRESULT VORWflCMMGateway::SetDescription(const DUNUnicodeString& description)
{
  return VORWflCMMEdit<Event>("VORWflCMMGateway::SetDescription", this, Event::KindDescription, VORWflCMMLock::Check,
                              [&](States& s) -> HRESULT {
                                s.Record(&State::description, _description, description);
                                _description = description;
                                return S_OK;
                              });
}

HRESULT VORWflCMMGateway::GetGatewayConfig(VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMOperation("VORWflCMMGateway::GetGatewayConfig",
                            [&]() -> HRESULT { return VORWflCMMCopyOut(config, _gatewayConfig); });
}

HRESULT VORWflCMMGateway::SetGatewayConfig(VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMEdit<Event>("VORWflCMMGateway::SetGatewayConfig", this, Event::KindGatewayConfig,
                              VORWflCMMLock::Check, [&](States& s) -> HRESULT {
                                s.Record(&State::gatewayConfig, _gatewayConfig, config);
                                DUNBaseUnknown_var none;
                                // The old configuration is detached before the new one is
                                // attached. If the same object is set again, this order leaves it
                                // with the gateway as parent; the reverse order would leave it
                                // without one.
                                if (_gatewayConfig) _gatewayConfig->SetParent(none);
                                _gatewayConfig = config;
                                // Null is accepted and just removes the present configuration.
                                if (_gatewayConfig)
                                {
                                  DUNBaseUnknown_var self = GetImpl(0);
                                  _gatewayConfig->SetParent(self);
                                }
                                return S_OK;
                              });
}

// ---- branch expressions ------------------------------------------------------------------

HRESULT VORWflCMMGateway::FindBranchFlow(VORIWflCMMFlowItem_var& target, VORIWflCMMSequenceFlow_var& flow)
{
  // Cleared first, so that no failure below leaves the caller with a flow from an earlier search.
  flow = nullptr;
  if (!target) return E_INVALIDARG;
  DUNBaseUnknown_var parent;
  HRESULT hr = GetParent(parent);
  if (FAILED(hr)) return hr;
  VORIWflCMMFlowItemContainer_var container = parent;
  // The branches live in the container, so a gateway outside one has none to offer and the search
  // fails.
  if (!container) return E_FAIL;
  DUNListValVORIWflCMMSequenceFlow flows;
  hr = container->GetSequenceFlows(flows);
  if (FAILED(hr)) return hr;
  DUNBaseUnknown* self = GetImpl(0);
  for (const VORIWflCMMSequenceFlow_var& candidate : flows)
  {
    if (!candidate) continue;
    VORIWflCMMFlowItem_var from, to;
    hr = candidate->GetFromFlowItem(from);
    // An error from either end stops the search at once, even on a flow that belongs to another
    // item. The neighbour scan of the base class passes over such flows instead.
    if (FAILED(hr)) return hr;
    hr = candidate->GetToFlowItem(to);
    if (FAILED(hr)) return hr;
    // The first flow from this gateway to `target` is taken; further ones between the same two
    // items are not looked at.
    if (Identity(from) == self && to == target)
    {
      flow = candidate;
      return S_OK;
    }
  }
  // A missing flow is an error for both callers: neither reading nor setting an expression creates
  // a branch.
  return E_FAIL;
}

HRESULT VORWflCMMGateway::GetBranchExpression(VORIWflCMMFlowItem_var& target, DUNUnicodeString& text)
{
  return VORWflCMMOperation("VORWflCMMGateway::GetBranchExpression", [&]() -> HRESULT {
    VORIWflCMMSequenceFlow_var flow;
    HRESULT hr = FindBranchFlow(target, flow);
    if (FAILED(hr)) return hr;
    // Emptied only once the flow is found, so a failed search leaves the caller's text as it was.
    text = DUNUnicodeString();
    VORIWflCMMSequenceFlow::ExecutionMode mode = VORIWflCMMSequenceFlow::ExecutionAlways;
    hr = flow->GetExecutionMode(mode);
    if (FAILED(hr)) return hr;
    // A conditional flow with the condition "a > 1" gives "1@a > 1".
    text.Append(ModePrefix(mode));
    VORIWflCMMExpression_var expression;
    hr = flow->GetExpression(expression);
    if (FAILED(hr)) return hr;
    // Without an expression the text is the prefix alone and the answer S_OK; an expression with
    // an empty condition gives the same text but S_FALSE.
    if (!expression) return S_OK;
    DUNUnicodeString condition;
    hr = expression->GetExpression(condition);
    if (FAILED(hr)) return hr;
    text.Append(condition);
    return condition.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMGateway::SetBranchExpression(VORIWflCMMFlowItem_var& target, const DUNUnicodeString& text)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMGateway::SetBranchExpression", this, Event::KindBranchExpression, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // This check runs ahead of the edit itself: a result returned here ends the call, while
        // VORWflCMMGoOn lets the second lambda run.
        if (!target) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        VORIWflCMMSequenceFlow_var flow;
        HRESULT hr = FindBranchFlow(target, flow);
        if (FAILED(hr)) return hr;
        // The mode is the first character (the second is not examined).
        VORIWflCMMSequenceFlow::ExecutionMode mode = VORIWflCMMSequenceFlow::ExecutionAlways;
        DUNUnicodeString condition;
        // A text shorter than two characters, the empty one included, means the mode
        // ExecutionAlways and no condition.
        if (text.GetLengthInChar() >= 2)
        {
          const char32_t first = text.CharAt(0);
          if (first == U'1') mode = VORIWflCMMSequenceFlow::ExecutionConditional;
          if (first == U'2') mode = VORIWflCMMSequenceFlow::ExecutionOtherwise;
          // "1@x > 2" gives the conditional mode and "x > 2". The first two characters are dropped
          // in any case, also when the first is neither 1 nor 2 and the mode stays
          // ExecutionAlways.
          condition = text.SubString(2, text.GetLengthInChar() - 2);
        }
        VORIWflCMMSequenceFlow::ExecutionMode current = VORIWflCMMSequenceFlow::ExecutionAlways;
        hr = flow->GetExecutionMode(current);
        if (FAILED(hr)) return hr;
        VORIWflCMMExpression_var expression;
        hr = flow->GetExpression(expression);
        if (FAILED(hr)) return hr;
        // A new expression is made before anything changes.
        VORIWflCMMExpression_var created;
        // Only a condition on a flow that has no expression yet needs a new object. If the factory
        // or the creation fails, the flow still has its old mode.
        if (!condition.IsEmpty() && !expression)
        {
          VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
          if (!factory) return E_FAIL;
          DUNBaseUnknown_var object;
          hr = factory->CreateExpression(object);
          if (FAILED(hr)) return hr;
          created = object;
          if (!created) return E_FAIL;
        }
        bool changed = false;
        if (current != mode)
        {
          hr = flow->SetExecutionMode(mode);
          if (FAILED(hr)) return hr;
          changed = true;
        }
        if (created)
        {
          // `changed` is not set here; the comparison of the condition texts below decides it.
          hr = flow->SetExpression(created);
          if (FAILED(hr)) return hr;
          expression = created;
        }
        if (!condition.IsEmpty())
        {
          DUNUnicodeString currentCondition;
          // `expression` cannot be null at this point: it was either found on the flow or created
          // and attached above.
          expression->GetExpression(currentCondition);
          if (!(currentCondition == condition))
          {
            hr = expression->SetExpression(condition);
            if (FAILED(hr)) return hr;
            changed = true;
          }
        }
        else if (expression)
        {
          // An empty condition takes the expression off the flow and does not store an empty text,
          // so reading the branch afterwards gives the prefix alone.
          VORIWflCMMExpression_var none;
          hr = flow->SetExpression(none);
          if (FAILED(hr)) return hr;
          changed = true;
        }
        // Setting the mode and condition that are already there is a success, but one without a
        // change to announce.
        if (!changed) s.Silence();
        return S_OK;
      });
}

// ---- XML -----------------------------------------------------------------------------------

HRESULT VORWflCMMGateway::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMGateway::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, _id);
    if (FAILED(hr)) return hr;
    hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, _name);
    if (FAILED(hr)) return hr;
    hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DESCRIPTION, _description);
    if (FAILED(hr)) return hr;
    element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_XSITYPE, VORWflCMMXMLDefs::ATTRVAL_GATEWAYTYPE);
    // The element is left out when there is no configuration, which is why Read accepts its
    // absence.
    if (!_gatewayConfig) return S_OK;
    DUNIDOMElement_var configElement;
    hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_GATEWAYCONFIG, configElement);
    if (FAILED(hr)) return hr;
    if (!configElement) return E_FAIL;
    // The child is attached before it is filled, so a failure in the configuration's own Write
    // leaves it in the element.
    hr = element->AppendChild(configElement);
    if (FAILED(hr)) return hr;
    VORIWflCMMParser_var parser = _gatewayConfig;
    if (!parser) return E_NOINTERFACE;
    return parser->Write(document, configElement);
  });
}

HRESULT VORWflCMMGateway::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMGateway::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // The attributes go into locals first, so an error in one of them leaves the fields of the
    // gateway as they were.
    DUNUnicodeString id, name, description;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, id);
    if (FAILED(hr)) return hr;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, name);
    if (FAILED(hr)) return hr;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_DESCRIPTION, description);
    if (FAILED(hr)) return hr;
    _id = std::move(id);
    VORWflCMMFlowIndex::NoteIdChange();
    VORWflCMMWorkflow::FlowItemIdChanged(this);
    _name = std::move(name);
    _description = std::move(description);

    DUNIDOMElement_var configElement =
        VORWflCMMXMLUtils::GetChildWithTagName(element, VORWflCMMXMLDefs::ELEMNAME_GATEWAYCONFIG);
    if (!configElement) return S_OK;
    // Taken before the configuration is created and read, so that the failure branch below can
    // tell whether a more exact report has been added since.
    const size_t mark = VORWflCMMReadReport::Mark();
    DUNBaseUnknown_var object;
    hr = factory->CreateGatewayConfig(object);
    VORIWflCMMPropertySet_var config = object;
    if (SUCCEEDED(hr))
    {
      VORIWflCMMParser_var parser = object;
      // The created object has to be both a property set and a parser. Whatever goes wrong in its
      // Read is passed on as E_FAIL.
      if (!config || !parser || FAILED(parser->Read(factory, configElement))) hr = E_FAIL;
    }
    // Id, name and description are already stored here; a failing configuration does not take them
    // back.
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, configElement, hr);
      return hr;
    }
    // The ordinary setter also brings its lock check and change event, so Read can still fail at
    // this step.
    return SetGatewayConfig(config);
  });
}
