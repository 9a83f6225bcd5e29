/*
 * Holds one directed connection between two flow items of a container, with an execution mode and
 * an optional expression, and carries it to and from XML. Both end setters go through SetEnd, so
 * the flow index hears of each change. Read turns the stored ids back into items of the parent
 * container, so the parent has to be set before Read runs. Write does the reverse and stores each
 * end by its id.
 */
#include "VORWflCMMSequenceFlow.h"

#include "DUNGuard.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMObject.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMSequenceFlow, 1, VORIWflCMMEditSequenceFlow::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMEditSequenceFlow), CREATE)

namespace
{
// The initializer matters only for its side effect: it declares this class to the flow index
// during static initialization, and the bool merely gives the call a place to live.
[[maybe_unused]] const bool g_reports = [] {
  VORWflCMMFlowIndex::DeclareReportingFlowClass(VORWflCMMSequenceFlow::MetaObject());
  return true;
}();

// Gives an empty string when the item does not offer VORIWflCMMObject or has no id. The result of
// GetId is not passed on, so callers test the string for emptiness.
DUNUnicodeString IdOf(VORIWflCMMFlowItem* item)
{
  DUNUnicodeString id;
  VORIWflCMMObject_var identity = item;
  if (identity) identity->GetId(id);
  return id;
}
}  // namespace

HRESULT VORWflCMMSequenceFlow::GetParent(DUNBaseUnknown_var& parent)
{
  parent = _parent.Get();
  return S_OK;
}

HRESULT VORWflCMMSequenceFlow::SetParent(DUNBaseUnknown_var& parent)
{
  _parent.Set(parent.get());
  return S_OK;
}

HRESULT VORWflCMMSequenceFlow::GetFromFlowItem(VORIWflCMMFlowItem_var& item)
{
  item = _from.Get();
  return S_OK;
}

// Compares implementation pointers from GetImpl(0), because one object can be reached through
// different interface pointers. The arguments must therefore be implementation pointers too. A
// flow with an unset end never matches, not even when null is passed for that end.
bool VORWflCMMSequenceFlow::EndsAre(const DUNBaseUnknown* from, const DUNBaseUnknown* to) const
{
  const DUNBaseUnknown_var f = _from.Get();
  if (!f || f->GetImpl(0) != from) return false;
  const DUNBaseUnknown_var t = _to.Get();
  return t && t->GetImpl(0) == to;
}

// Stores the end first and notifies the index afterwards, so whoever reacts to the note already
// sees the new end. A null item clears the end; Read uses this for a target it can't resolve.
void VORWflCMMSequenceFlow::SetEnd(DUNWeakVar<DUNBaseUnknown>& end, VORIWflCMMFlowItem* item)
{
  end.Set(item);
  DUNBaseUnknown_var parent = _parent.Get();
  VORWflCMMFlowIndex::NoteFlowEndsChanged(parent.get(), this);
}

HRESULT VORWflCMMSequenceFlow::SetFromFlowItem(VORIWflCMMFlowItem_var& item)
{
  return DUNGuarded([&]() -> HRESULT {
    SetEnd(_from, item.get());
    return S_OK;
  });
}

HRESULT VORWflCMMSequenceFlow::GetToFlowItem(VORIWflCMMFlowItem_var& item)
{
  item = _to.Get();
  return S_OK;
}

HRESULT VORWflCMMSequenceFlow::SetToFlowItem(VORIWflCMMFlowItem_var& item)
{
  return DUNGuarded([&]() -> HRESULT {
    SetEnd(_to, item.get());
    return S_OK;
  });
}

HRESULT VORWflCMMSequenceFlow::GetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode& mode)
{
  mode = _mode;
  return S_OK;
}

HRESULT VORWflCMMSequenceFlow::SetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode mode)
{
  _mode = mode;
  return S_OK;
}

HRESULT VORWflCMMSequenceFlow::GetExpression(VORIWflCMMExpression_var& expression)
{
  expression = _expression;
  return S_OK;
}

HRESULT VORWflCMMSequenceFlow::SetExpression(VORIWflCMMExpression_var& expression)
{
  return DUNGuarded([&]() -> HRESULT {
    // The old expression loses its parent only when a different one replaces it. Setting the same
    // expression again just renews the parent link, and null detaches the old one and leaves the
    // flow without an expression.
    if (_expression && _expression != expression)
    {
      DUNBaseUnknown_var none;
      _expression->SetParent(none);
    }
    _expression = expression;
    if (_expression)
    {
      DUNBaseUnknown_var self(GetImpl(0));
      _expression->SetParent(self);
    }
    return S_OK;
  });
}

HRESULT VORWflCMMSequenceFlow::FindEnd(DUNBaseUnknown* container, const DUNUnicodeString& id,
                                       VORIWflCMMFlowItem_var& end) const
{
  // Looks in three places: the index, the container's children, and the container itself. The
  // result is S_OK with end set, or S_FALSE with end null for an empty or unknown id; a failure
  // code comes only from GetChildren or an exception caught by the caller's guard. The container
  // must offer VORIWflCMMFlowItemContainer, which Read checks beforehand.
  end = nullptr;
  if (id.IsEmpty()) return S_FALSE;
  // A true result is taken as the index's final answer even if end is still null; only false leads
  // to the linear search.
  if (!VORWflCMMFlowIndex::FindChildOf(container, id, end))
  {
    VORIWflCMMFlowItemContainer_var children = container;
    DUNListValVORIWflCMMFlowItem list;
    const HRESULT hr = children->GetChildren(list);
    if (FAILED(hr)) return hr;
    VORWflCMMCommonUtils::FindFlowItemById(id, list, end);
  }
  if (!end)
  {
    // The inner flows of a step lead back to the step itself.
    VORIWflCMMFlowItem_var self = container;
    if (self && IdOf(self) == id) end = self;
  }
  return end ? S_OK : S_FALSE;
}

HRESULT VORWflCMMSequenceFlow::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  if (!factory || !element) return E_INVALIDARG;
  return DUNGuarded([&]() -> HRESULT {
    DUNUnicodeString text;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_SFEXECUTIONMODE, text);
    if (FAILED(hr)) return hr;
    // Preset so that ExecutionAlways remains if StringToEnum assigns nothing.
    VORIWflCMMSequenceFlow::ExecutionMode mode = VORIWflCMMSequenceFlow::ExecutionAlways;
    StringToEnum(text, mode);
    _mode = mode;

    DUNUnicodeString fromId;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_FROMFLOWITEMID, fromId);
    if (FAILED(hr)) return hr;
    DUNBaseUnknown_var parent = _parent.Get();
    VORIWflCMMFlowItemContainer_var container = parent;
    if (!container)
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "sequence flow outside a container");
      return E_FAIL;
    }
    VORIWflCMMFlowItem_var from;
    hr = FindEnd(parent, fromId, from);
    if (FAILED(hr)) return hr;
    // The source is mandatory: an empty id and an unknown one both arrive here as null and end the
    // read.
    if (!from)
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "source names no flow item of the container");
      return E_FAIL;
    }
    SetEnd(_from, from.get());

    DUNUnicodeString toId;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_TOFLOWITEMID, toId);
    if (FAILED(hr)) return hr;
    VORIWflCMMFlowItem_var to;
    hr = FindEnd(parent, toId, to);
    if (FAILED(hr)) return hr;
    // The target is optional. An empty id is accepted silently, while an id that matches nothing
    // is reported with S_FALSE and the read goes on with the end cleared.
    if (!to && !toId.IsEmpty())
      VORWflCMMReadReport::Add(element, S_FALSE, "target names no flow item of the container; left unset");
    SetEnd(_to, to.get());

    DUNIDOMNode_var expressionNode =
        VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), VORWflCMMXMLDefs::ELEMNAME_SFEXPRESSION);
    DUNIDOMElement_var expressionElement = expressionNode;
    if (expressionElement)
    {
      DUNBaseUnknown_var made;
      // Taken before the expression is created, so that AddIfNoneSince adds an entry for this
      // element only if creating or reading the expression has left none of its own.
      const size_t mark = VORWflCMMReadReport::Mark();
      hr = factory->CreateExpression(made);
      if (FAILED(hr))
      {
        VORWflCMMReadReport::AddIfNoneSince(mark, expressionElement, hr);
        return hr;
      }
      VORIWflCMMExpression_var expression = made;
      VORIWflCMMParser_var parser = made;
      if (!expression || !parser)
      {
        VORWflCMMReadReport::Add(expressionElement, E_NOINTERFACE, "could not be read");
        return E_NOINTERFACE;
      }
      hr = parser->Read(factory, expressionElement);
      if (FAILED(hr))
      {
        VORWflCMMReadReport::AddIfNoneSince(mark, expressionElement, hr);
        return hr;
      }
      // Attached only after its content was read, so a failure above keeps the previous
      // expression. The mode and both ends have already been changed by then.
      SetExpression(expression);
    }
    return S_OK;
  });
}

HRESULT VORWflCMMSequenceFlow::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  if (!document || !element) return E_FAIL;
  return DUNGuarded([&]() -> HRESULT {
    DUNIDOMElement_var flowElement;
    HRESULT hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOW, flowElement);
    if (FAILED(hr)) return hr;
    if (!flowElement) return E_FAIL;
    // The element joins the document before it is filled, so a failure further down leaves a
    // partly written element behind.
    hr = element->AppendChild(flowElement);
    if (FAILED(hr)) return hr;

    DUNUnicodeString modeText;
    EnumToString(_mode, modeText);
    flowElement->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_SFEXECUTIONMODE, modeText);
    if (VORIWflCMMFlowItem_var from = _from.Get())
    {
      const DUNUnicodeString id = IdOf(from);
      // An end that is unset or has no id gets no attribute at all, rather than an empty one.
      if (!id.IsEmpty()) flowElement->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_FROMFLOWITEMID, id);
    }
    if (VORIWflCMMFlowItem_var to = _to.Get())
    {
      const DUNUnicodeString id = IdOf(to);
      if (!id.IsEmpty()) flowElement->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_TOFLOWITEMID, id);
    }
    // hr still holds the successful result of AppendChild here.
    if (!_expression) return hr;

    DUNIDOMElement_var expressionElement;
    hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_SFEXPRESSION, expressionElement);
    if (FAILED(hr)) return hr;
    if (!expressionElement) return E_FAIL;
    hr = flowElement->AppendChild(expressionElement);
    if (FAILED(hr)) return hr;
    VORIWflCMMParser_var parser = _expression;
    if (!parser) return E_NOINTERFACE;
    return parser->Write(document, expressionElement);
  });
}
