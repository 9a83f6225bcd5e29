/*
 * Implements a composite activity that edits its texts and children and converts itself to and
 * from an XML element. The setters and child edits go through VORWflCMMEdit, where one callback
 * may check the arguments and another changes the fields and records the states before and after.
 * Child edits have to keep _children, the base's flow index and the children's parents in
 * agreement. Write emits attributes and then sections in a fixed order. Read copies the lists,
 * lets ReadBody replace them section by section, and puts the copies back if that fails. Nested
 * activities recurse through WriteChildren and ReadChildren.
 */
#include "VORWflCMMHostActivity.h"

#include <vector>

#include "DUNIdentitySet.h"
#include "VORIWflCMMEditFlowItem.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

DUNRegisterClass(VORWflCMMHostActivity, 1, VORIWflCMMFlowItem::MetaObject(), "VORWflCMMHost",
                 TIE(VORIWflCMMEditFlowItem), TIE(VORIWflCMMEditObject), TIE(VORIWflCMMParser),
                 TIE(VORIWflCMMEditFlowItemContainer), CREATE, PUBLISHER)

namespace
{
using D = VORWflCMMXMLDefs;
using Event = VORWflCMMActivityChangeEvent;
using States = VORWflCMMEditStates<Event::State>;
using ContainerEvent = VORWflCMMFlowItemContainerChangeEvent;
using ContainerState = ContainerEvent::State;
using ContainerStates = VORWflCMMEditStates<ContainerState>;

// The variable exists only for its initializer, which makes the declaration during static
// initialization, so no caller has to make it.
[[maybe_unused]] const bool g_reports = [] {
  VORWflCMMFlowIndex::DeclareReportingClass(VORWflCMMHostActivity::MetaObject(), true);
  return true;
}();

// Pointers to two interfaces of one object can differ, so objects are compared by what GetImpl(0)
// answers. Null stays null.
const DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

// A missing child is no failure: the result is S_OK and child is null, so callers test both.
// E_FAIL means that a node was found but is not an element.
HRESULT ChildElement(DUNIDOMElement* element, const DUNUnicodeString& tag, DUNIDOMElement_var& child)
{
  DUNIDOMNode_var node = VORWflCMMXMLUtils::GetChildWithTagName(DUNIDOMElement_var(element), tag);
  child = node;
  return node && !child ? E_FAIL : S_OK;
}

// Adds to what elements already holds. Nodes that do not convert to an element are skipped without
// an error.
HRESULT Elements(const DUNIDOMElement_var& element, const DUNUnicodeString& tag,
                 std::vector<DUNIDOMElement_var>& elements)
{
  DUNListValDUNBaseUnknown_var nodes;
  const HRESULT hr = VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(element), tag, nodes);
  if (FAILED(hr)) return hr;
  for (const DUNBaseUnknown_var& node : nodes)
    if (DUNIDOMElement_var child = node) elements.push_back(child);
  return S_OK;
}

// The new element is attached to its parent before the caller fills it in, so a later failure
// leaves a partly written element in the document.
HRESULT Append(DUNIDOMDocument* document, DUNIDOMElement* parent, const DUNUnicodeString& tag,
               DUNIDOMElement_var& element)
{
  HRESULT hr = document->CreateElement(tag, element);
  if (FAILED(hr)) return hr;
  if (!element) return E_FAIL;
  return parent->AppendChild(element);
}


// Stays as constructed when the object is null or does not offer VORIWflCMMObject; callers get no
// error code to tell these cases apart.
DUNUnicodeString IdOf(DUNBaseUnknown* object)
{
  DUNUnicodeString id;
  if (VORIWflCMMObject_var identified = object) identified->GetId(id);
  return id;
}
}  // namespace

// ---- identity ----------------------------------------------------------------------------------

HRESULT VORWflCMMHostActivity::GetId(DUNUnicodeString& id) { return VORWflCMMCopyOut(id, _id); }

HRESULT VORWflCMMHostActivity::Initialize(const DUNUnicodeString& id)
{
  _id = id;
  // The notice follows the assignment, so whatever looks ids up afterwards finds the new one. Code
  // that stores _id by another path needs the same call.
  VORWflCMMFlowIndex::NoteIdChange();
  return S_OK;
}

HRESULT VORWflCMMHostActivity::GetName(DUNUnicodeString& name) { return VORWflCMMCopyOut(name, _name); }

HRESULT VORWflCMMHostActivity::SetName(const DUNUnicodeString& name)
{
  return VORWflCMMEdit<Event>(nullptr, this, 1, VORWflCMMLock::Check, [&](States& s) -> HRESULT {
    // Recorded before the assignment, because _name has to be passed while it still holds the old
    // value.
    s.Record(&Event::State::name, _name, name);
    _name = name;
    return S_OK;
  });
}

HRESULT VORWflCMMHostActivity::GetDescription(DUNUnicodeString& description)
{
  return VORWflCMMCopyOut(description, _description);
}

HRESULT VORWflCMMHostActivity::SetDescription(const DUNUnicodeString& description)
{
  return VORWflCMMEdit<Event>(nullptr, this, 2, VORWflCMMLock::Check, [&](States& s) -> HRESULT {
    s.Record(&Event::State::description, _description, description);
    _description = description;
    return S_OK;
  });
}

// ---- children ------------------------------------------------------------------------------------

HRESULT VORWflCMMHostActivity::GetChildren(DUNListValVORIWflCMMFlowItem& children)
{
  children.Append(_children);
  return S_OK;
}

HRESULT VORWflCMMHostActivity::GetChildCount(int& count)
{
  count = _children.Size();
  return S_OK;
}

HRESULT VORWflCMMHostActivity::SetChildren(const DUNListValVORIWflCMMFlowItem& children)
{
  // The first callback refuses bad lists before anything is changed; the second swaps the list,
  // brings the index in line and only then tells the children their parent.
  return VORWflCMMEdit<ContainerEvent>(
      nullptr, this, ContainerEvent::KindChildren, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // Catches repeated entries by identity: for the list A, B, A the third Insert answers
        // false and the whole call ends with E_INVALIDARG, leaving the present children as they
        // were.
        DUNIdentitySet seen;
        for (const VORIWflCMMFlowItem_var& child : children)
          if (!child || !seen.Insert(Identity(child.get())) || VORWflCMMEvent::IsOnOwnerChain(child, this))
            return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](ContainerStates& s) -> HRESULT {
        s.Record(&ContainerState::children, _children, children);
        _children = children;
        // The index is handed the new list before SetParent runs, so a child that asks this
        // activity about its children from there meets list and index in agreement.
        GetFlowIndex().ChildrenReplaced(_children);
        DUNBaseUnknown_var self = GetImpl(0);
        for (const VORIWflCMMFlowItem_var& child : _children) child->SetParent(self);
        return S_OK;
      });
}

HRESULT VORWflCMMHostActivity::AddChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<ContainerEvent>(
      nullptr, this, ContainerEvent::KindChildAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!item) return E_INVALIDARG;
        // Adding a held child again succeeds and changes nothing, so the list cannot get the same
        // item twice by this route.
        if (GetFlowIndex().HoldsChild(item)) return S_OK;
        // Refuses this activity itself and whatever lies above it; accepting one would make the
        // ownership a loop, and recursive walks such as Write would go round in it.
        if (VORWflCMMEvent::IsOnOwnerChain(item, this)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](ContainerStates& s) -> HRESULT {
        DUNBaseUnknown_var self = GetImpl(0);
        // The parent is set first because this step can fail. On failure neither the list nor the
        // index has been touched, so nothing has to be undone.
        const HRESULT hr = item->SetParent(self);
        if (FAILED(hr)) return hr;
        // The list is copied for the event only when someone listens. The two copies must stay on
        // either side of the Append: with children A, B and a new C, before holds A, B and after
        // holds A, B, C.
        if (s.Listening()) s.Before()->children = _children;
        _children.Append(item);
        GetFlowIndex().ChildAdded(item);
        if (s.Listening()) s.After()->children = _children;
        s.SetMember(item.get());
        return S_OK;
      });
}

HRESULT VORWflCMMHostActivity::RemoveChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<ContainerEvent>(
      nullptr, this, ContainerEvent::KindChildRemoved, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!item) return E_INVALIDARG;
        if (!GetFlowIndex().HoldsChild(item)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](ContainerStates& s) -> HRESULT {
        if (s.Listening()) s.Before()->children = _children;
        _children.RemoveValue(item);
        GetFlowIndex().ChildRemoved(item);
        if (s.Listening()) s.After()->children = _children;
        DUNBaseUnknown_var parent;
        item->GetParent(parent);
        // The parent is cleared only if it is still this activity. An item that has meanwhile been
        // given another parent keeps it.
        if (Identity(parent) == GetImpl(0))
        {
          DUNBaseUnknown_var none;
          item->SetParent(none);
        }
        s.SetMember(item.get());
        return S_OK;
      });
}

// ---- writing ---------------------------------------------------------------------------------------

HRESULT VORWflCMMHostActivity::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    // Write, WriteChildren and the child's Write call one another once per nested activity, so the
    // depth is checked here, before anything is put into the element.
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    const DUNIDOMDocument_var doc = document;
    // ReadChildren compares this attribute with the same constant and refuses a child element that
    // carries another value.
    element->SetAttribute(D::ATTRNAME_XSITYPE, D::ATTRVAL_ACTIVITYTYPE);
    element->SetAttribute(D::ATTRNAME_ID, _id);
    element->SetAttribute(D::ATTRNAME_NAME, _name);
    element->SetAttribute(D::ATTRNAME_DESCRIPTION, _description);
    // The first child and the active implementation are stored as ids beside the lists that hold
    // the objects themselves. When there is none, the attribute is left out.
    VORIWflCMMFlowItem_var first;
    GetFirstChild(first);
    if (first) element->SetAttribute(D::ATTRNAME_FIRSTCHILDID, IdOf(first));
    VORIWflCMMWorkflow_var active;
    GetActiveImplementation(active);
    if (active) element->SetAttribute(D::ATTRNAME_ACTIVEIMPLEMENTATIONID, IdOf(active));

    // Each section is written only if the ones before it succeeded, so hr holds the first failure.
    HRESULT hr = WriteParameters(doc, element);
    if (SUCCEEDED(hr)) hr = WriteChildren(doc, element);
    if (SUCCEEDED(hr)) hr = WriteGateways(doc, element);
    if (SUCCEEDED(hr)) hr = WriteSequenceFlows(doc, element);
    if (SUCCEEDED(hr)) hr = WriteDataFlows(doc, element);
    if (SUCCEEDED(hr)) hr = WriteActivityConfig(doc, element);
    if (SUCCEEDED(hr)) hr = WriteExecutionConfig(doc, element);
    if (SUCCEEDED(hr)) hr = WriteImplementations(doc, element);
    if (SUCCEEDED(hr)) hr = WriteContentReferences(doc, element);
    if (SUCCEEDED(hr)) hr = WriteAttributes(doc, element);
    // Other success codes, S_FALSE among them, become S_OK for the caller.
    return FAILED(hr) ? hr : S_OK;
  });
}

HRESULT VORWflCMMHostActivity::WriteParameters(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element)
{
  DUNListValVORIWflCMMParameter parameters;
  // Any answer but S_OK means that no list element is written, so S_FALSE does not produce an
  // empty one.
  if (GetParameters(parameters) != S_OK) return S_OK;
  DUNIDOMElement_var list;
  HRESULT hr = Append(document, element, D::ELEMNAME_PARAMETERS, list);
  if (FAILED(hr)) return hr;
  for (const VORIWflCMMParameter_var& parameter : parameters)
  {
    VORIWflCMMParser_var parser = parameter;
    if (!parser) return E_NOINTERFACE;
    DUNIDOMElement_var parameterElement;
    hr = Append(document, list, D::ELEMNAME_PARAMETER, parameterElement);
    if (FAILED(hr)) return hr;
    hr = parser->Write(document, parameterElement);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT VORWflCMMHostActivity::WriteChildren(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element)
{
  // Gateways are written by the base's helper.
  std::vector<VORIWflCMMParser_var> children;
  // The parsers are gathered before the list element is made. A child without a parser thus fails
  // the call while nothing is appended, and an activity holding only gateways gets no empty list.
  // Children A, gateway, B give two items here, A and then B.
  for (const VORIWflCMMFlowItem_var& child : _children)
  {
    if (VORIWflCMMGateway_var(child)) continue;
    VORIWflCMMParser_var parser = child;
    if (!parser) return E_NOINTERFACE;
    children.push_back(parser);
  }
  if (children.empty()) return S_OK;
  DUNIDOMElement_var list;
  HRESULT hr = Append(document, element, D::ELEMNAME_CHILDREN, list);
  if (FAILED(hr)) return hr;
  for (const VORIWflCMMParser_var& parser : children)
  {
    DUNIDOMElement_var itemElement;
    hr = Append(document, list, D::ELEMNAME_FLOWITEM, itemElement);
    if (FAILED(hr)) return hr;
    hr = parser->Write(document, itemElement);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT VORWflCMMHostActivity::WriteAttributes(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& element)
{
  // Gathered first so that the list element is made only if at least one key has a value to write.
  std::vector<std::pair<DUNUnicodeString, DUNUnicodeString>> attributes;
  for (const DUNUnicodeString& key : GetAttributeKeys())
  {
    DUNUnicodeString value;
    if (GetAttribute(key, value) == S_OK) attributes.emplace_back(key, value);
  }
  if (attributes.empty()) return S_OK;
  DUNIDOMElement_var list;
  HRESULT hr = Append(document, element, D::ELEMNAME_ATTRIBUTES, list);
  if (FAILED(hr)) return hr;
  for (const auto& [key, value] : attributes)
  {
    DUNIDOMElement_var attribute;
    hr = Append(document, list, D::ELEMNAME_ATTRIBUTE, attribute);
    if (FAILED(hr)) return hr;
    attribute->SetAttribute(D::ATTRNAME_KEY, key);
    // An empty value leaves the element with just its key and no text node.
    if (!value.IsEmpty()) VORWflCMMXMLUtils::SetTextContent(attribute, value, 0);
  }
  return S_OK;
}

// ---- reading ---------------------------------------------------------------------------------------

HRESULT VORWflCMMHostActivity::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  // Runs once per nested activity, as the child's Read is called from ReadChildren. A failure
  // therefore unwinds level by level, each level restoring its own lists before it returns the
  // code to the one above.
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    VORWflCMMNestingLevel level;
    if (!level.Entered())
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "nested deeper than the model allows");
      return E_FAIL;
    }
    // What a failing read puts back.
    VORIWflCMMWorkflow_var workflow;
    GetWorkflow(workflow);
    // Serves as a mark in the workflow's registrations: if 12 items were registered before the
    // read, 12 is what UnregisterFlowItemsSince gets after a failure.
    const int registered = RegisteredFlowItemCount(workflow);
    DUNListValVORIWflCMMParameter parameters;
    GetParameters(parameters);
    // Has to be a copy and not a reference, because ReadChildren changes _children in place
    // through AddChild.
    const DUNListValVORIWflCMMFlowItem children = _children;
    DUNListValVORIWflCMMSequenceFlow flows;
    GetSequenceFlows(flows);
    DUNListValVORIWflCMMDataFlow dataFlows;
    GetDataFlows(dataFlows);

    const HRESULT hr = ReadBody(factory, element);
    if (FAILED(hr))
    {
      // Undone from the dependent parts to what they rest on: the flows go back before the
      // children they connect, and registrations are dropped last. The id, name and description
      // are not among the restored values. The caller gets the code of the read, whatever these
      // calls answer.
      SetDataFlows(dataFlows);
      SetSequenceFlows(flows);
      SetChildren(children);
      SetParameters(parameters);
      UnregisterFlowItemsSince(workflow, registered);
    }
    return hr;
  });
}

HRESULT VORWflCMMHostActivity::ReadBody(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element)
{
  DUNUnicodeString text;
  element->GetAttribute(D::ATTRNAME_ID, text);
  Initialize(text);
  element->GetAttribute(D::ATTRNAME_NAME, text);
  HRESULT hr = SetName(text);
  if (FAILED(hr)) return hr;
  element->GetAttribute(D::ATTRNAME_DESCRIPTION, text);
  hr = SetDescription(text);
  if (FAILED(hr)) return hr;

  hr = ReadParameters(factory, element);
  if (FAILED(hr)) return hr;
  hr = ReadChildren(factory, element);
  if (FAILED(hr)) return hr;

  DUNIDOMElement_var part;
  // Finds the section, leaves it in part for the callback and runs the callback. As part is
  // captured by reference and reused, the callbacks may use it only while readPart runs them. A
  // missing section answers S_OK and leaves the current values as they are.
  const auto readPart = [&](const DUNUnicodeString& tag, auto&& read) -> HRESULT {
    HRESULT found = ChildElement(element, tag, part);
    if (FAILED(found) || !part) return found;
    // An error entry for the section is added only if the callback reported none itself, so a more
    // precise entry from deeper down is not followed by a vaguer one.
    const size_t mark = VORWflCMMReadReport::Mark();
    const HRESULT result = read();
    if (FAILED(result)) VORWflCMMReadReport::AddIfNoneSince(mark, part, result);
    return result;
  };
  hr = readPart(D::ELEMNAME_GATEWAYS, [&]() { return ReadGateways(factory, part); });
  if (FAILED(hr)) return hr;

  // Looked up only now, since children and gateways are read separately and the first child may be
  // either. An id that matches none is reported but does not fail the read.
  element->GetAttribute(D::ATTRNAME_FIRSTCHILDID, text);
  if (!text.IsEmpty())
  {
    VORIWflCMMFlowItem_var first;
    if (FindChild(text, first) == S_OK)
      SetFirstChild(first);
    else
      VORWflCMMReadReport::Add(element, S_FALSE, "firstChildID names no child of this activity; left unset");
  }

  hr = readPart(D::ELEMNAME_SEQUENCEFLOWS, [&]() { return ReadSequenceFlows(factory, part); });
  if (FAILED(hr)) return hr;
  // Keeps an S_FALSE from the data flows as the answer of the whole read while the remaining
  // sections go on. A later failure still takes precedence, and success codes of the other
  // sections are dropped.
  HRESULT result = S_OK;
  hr = readPart(D::ELEMNAME_DATAFLOWS, [&]() { return ReadDataFlows(factory, part); });
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE) result = S_FALSE;

  // The set is read into a local first and installed only on success, so a failing section does
  // not replace the current configuration.
  hr = readPart(D::ELEMNAME_ACTIVITYCONFIG, [&]() {
    VORIWflCMMPropertySet_var config;
    const HRESULT read = ReadActivityConfig(factory, part, config);
    return FAILED(read) ? read : SetActivityConfig(config);
  });
  if (FAILED(hr)) return hr;
  hr = readPart(D::ELEMNAME_EXECUTIONCONFIG, [&]() {
    VORIWflCMMPropertySet_var config;
    const HRESULT read = ReadExecutionConfig(factory, part, config);
    return FAILED(read) ? read : SetExecutionConfig(config);
  });
  if (FAILED(hr)) return hr;
  // The active implementation is resolved among the workflows just read and after they are
  // installed. Without this section the id attribute is not looked at.
  hr = readPart(D::ELEMNAME_IMPLEMENTATIONS, [&]() {
    DUNListValVORIWflCMMWorkflow workflows;
    HRESULT read = ReadImplementations(factory, part, workflows);
    if (FAILED(read)) return read;
    read = SetImplementations(workflows);
    if (FAILED(read)) return read;
    element->GetAttribute(D::ATTRNAME_ACTIVEIMPLEMENTATIONID, text);
    if (text.IsEmpty()) return S_OK;
    for (const VORIWflCMMWorkflow_var& workflow : workflows)
    {
      // Compared by id; the first match ends the search.
      if (!(IdOf(workflow) == text)) continue;
      VORIWflCMMWorkflow_var active = workflow;
      return SetActiveImplementation(active);
    }
    VORWflCMMReadReport::Add(element, S_FALSE, "activeImplementationID names no implementation; left unset");
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  hr = readPart(D::ELEMNAME_CONTENTREFS, [&]() { return ReadContentReferences(factory, part); });
  if (FAILED(hr)) return hr;
  hr = readPart(D::ELEMNAME_ATTRIBUTES, [&]() { return ReadAttributes(part); });
  if (FAILED(hr)) return hr;
  return result;
}

HRESULT VORWflCMMHostActivity::ReadParameters(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element)
{
  DUNIDOMElement_var list;
  HRESULT hr = ChildElement(element, D::ELEMNAME_PARAMETERS, list);
  if (FAILED(hr) || !list) return hr;
  std::vector<DUNIDOMElement_var> elements;
  hr = Elements(list, D::ELEMNAME_PARAMETER, elements);
  if (FAILED(hr)) return hr;
  // Collected in a local list, so a parameter that fails halfway leaves the installed ones in
  // place.
  DUNListValVORIWflCMMParameter parameters(static_cast<int>(elements.size()));
  for (const DUNIDOMElement_var& parameterElement : elements)
  {
    DUNBaseUnknown_var object;
    hr = factory->CreateParameter(object);
    VORIWflCMMParameter_var parameter = object;
    // From here hr carries the first failure through to the one check below; each step runs or
    // reports only while the steps before it succeeded.
    if (SUCCEEDED(hr) && !parameter) hr = E_NOINTERFACE;
    VORIWflCMMParser_var parser = parameter;
    if (SUCCEEDED(hr) && !parser) hr = E_NOINTERFACE;
    // Taken before the read, so a failed creation or a missing interface, which report nothing
    // here, also gets an entry for this element.
    const size_t mark = VORWflCMMReadReport::Mark();
    if (SUCCEEDED(hr)) hr = parser->Read(factory, parameterElement);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, parameterElement, hr);
      return hr;
    }
    parameters.Append(parameter);
  }
  // Installed at once: a repeated name or id refuses the whole list.
  hr = SetParameters(parameters);
  if (FAILED(hr)) VORWflCMMReadReport::Add(list, hr, "the parameters could not be installed (a repeated name or id?)");
  return hr;
}

HRESULT VORWflCMMHostActivity::ReadChildren(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element)
{
  DUNIDOMElement_var list;
  HRESULT hr = ChildElement(element, D::ELEMNAME_CHILDREN, list);
  if (FAILED(hr) || !list) return hr;
  VORIWflCMMWorkflow_var workflow;
  GetWorkflow(workflow);
  // The workflow is needed because each child is registered in it below. An element without a
  // child list has already returned, so it can be read outside a workflow.
  if (!workflow)
  {
    VORWflCMMReadReport::Add(list, E_FAIL, "the activity belongs to no workflow");
    return E_FAIL;
  }
  std::vector<DUNIDOMElement_var> elements;
  hr = Elements(list, D::ELEMNAME_FLOWITEM, elements);
  if (FAILED(hr)) return hr;
  for (const DUNIDOMElement_var& itemElement : elements)
  {
    DUNUnicodeString type;
    itemElement->GetAttribute(D::ATTRNAME_XSITYPE, type);
    // Decided by the type attribute before anything is created. One child of another type stops
    // the read, and Read takes back the children added before it.
    if (!(type == D::ATTRVAL_ACTIVITYTYPE))
    {
      VORWflCMMReadReport::Add(itemElement, E_FAIL, "the children of an activity are activities");
      return E_FAIL;
    }
    DUNBaseUnknown_var object;
    hr = factory->CreateActivity(object);
    VORIWflCMMFlowItem_var item = object;
    if (SUCCEEDED(hr) && !item) hr = E_NOINTERFACE;
    VORIWflCMMParser_var parser = item;
    if (SUCCEEDED(hr) && !parser) hr = E_NOINTERFACE;
    if (FAILED(hr))
    {
      VORWflCMMReadReport::Add(itemElement, hr, "the activity could not be created");
      return hr;
    }
    // Registration must precede the child's Read: if the child has a child list of its own, its
    // ReadChildren asks for the workflow and fails when there is none.
    workflow->AddFlowItem(item);
    // A child knows its container while it reads, as its own children will.
    hr = AddChild(item);
    // The mark is set after AddChild, but a failure of AddChild still gets its entry, because the
    // read is then skipped and nothing is reported since the mark.
    const size_t mark = VORWflCMMReadReport::Mark();
    if (SUCCEEDED(hr)) hr = parser->Read(factory, itemElement);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, itemElement, hr);
      return hr;
    }
  }
  return S_OK;
}

HRESULT VORWflCMMHostActivity::ReadAttributes(const DUNIDOMElement_var& element)
{
  std::vector<DUNIDOMElement_var> elements;
  HRESULT hr = Elements(element, D::ELEMNAME_ATTRIBUTE, elements);
  if (FAILED(hr)) return hr;
  // Attributes are set one by one on top of those present. Keys that the element does not mention
  // are left alone, and a failure keeps the ones already set.
  for (const DUNIDOMElement_var& attribute : elements)
  {
    DUNUnicodeString key, value;
    attribute->GetAttribute(D::ATTRNAME_KEY, key);
    VORWflCMMXMLUtils::GetTextContent(attribute, value);
    hr = SetAttribute(key, value);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::Add(attribute, hr, "the attribute has no key");
      return hr;
    }
  }
  return S_OK;
}
