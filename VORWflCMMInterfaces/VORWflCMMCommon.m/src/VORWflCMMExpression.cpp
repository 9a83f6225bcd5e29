#include "VORWflCMMExpression.h"

#include <new>
#include <utility>

#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMExpressionChangeEvent.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExpression, 1, VORIWflCMMExpression::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMExpression), CREATE, PUBLISHER)

namespace
{
using State = VORWflCMMExpressionChangeEvent::State;

HRESULT Fire(DUNBaseUnknown* self, int kind, const State& oldState, const State& newState)
{
  return VORWflCMMExpressionChangeEvent::FireEvent(self, kind, self, nullptr, oldState, newState);
}
}  // namespace

HRESULT VORWflCMMExpression::GetParent(DUNBaseUnknown_var& parent)
{
  parent = _parent.Get();
  return S_OK;
}

HRESULT VORWflCMMExpression::SetParent(DUNBaseUnknown_var& parent)
{
  _parent.Set(parent.get());
  return S_OK;
}

HRESULT VORWflCMMExpression::GetSyntax(VORIWflCMMExpression::Syntax& syntax)
{
  syntax = _syntax;
  return S_OK;
}

HRESULT VORWflCMMExpression::SetSyntax(VORIWflCMMExpression::Syntax syntax)
{
  const VORIWflCMMExpression::Syntax old = _syntax;
  _syntax = syntax;
  if (!VORWflCMMEvent::HasSubscribers()) return S_OK;
  State oldState, newState;
  oldState.syntax = old;
  newState.syntax = syntax;
  return Fire(GetImpl(0), VORWflCMMExpressionChangeEvent::KindSyntax, oldState, newState);
}

HRESULT VORWflCMMExpression::GetIndex(DUNUnicodeString& index)
{
  index = _index;
  return index.IsEmpty() ? S_FALSE : S_OK;
}

HRESULT VORWflCMMExpression::SetIndex(const DUNUnicodeString& index)
{
  DUNUnicodeString old = std::move(_index);
  _index = index;
  if (!VORWflCMMEvent::HasSubscribers()) return S_OK;
  State oldState, newState;
  oldState.index = std::move(old);
  newState.index = index;
  return Fire(GetImpl(0), VORWflCMMExpressionChangeEvent::KindIndex, oldState, newState);
}

HRESULT VORWflCMMExpression::GetExpression(DUNUnicodeString& text)
{
  text = _expression;
  return text.IsEmpty() ? S_FALSE : S_OK;
}

HRESULT VORWflCMMExpression::SetExpression(const DUNUnicodeString& text)
{
  DUNUnicodeString current;
  const HRESULT got = GetExpression(current);
  if (FAILED(got)) return got;
  if (current.Compare(text) == 2) return S_OK;
  _expression = text;
  if (!VORWflCMMEvent::HasSubscribers()) return S_OK;
  State oldState, newState;
  oldState.expression = std::move(current);
  newState.expression = text;
  return Fire(GetImpl(0), VORWflCMMExpressionChangeEvent::KindExpression, oldState, newState);
}

HRESULT VORWflCMMExpression::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  if (!factory || !element) return E_INVALIDARG;
  try
  {
    DUNUnicodeString syntaxText;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_SYNTAX, syntaxText);
    if (FAILED(hr)) return hr;
    StringToEnum(syntaxText, _syntax);
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, _index);
    if (FAILED(hr)) return hr;
    DUNUnicodeString text;
    hr = VORWflCMMXMLUtils::GetTextContent(element, text);
    if (SUCCEEDED(hr)) _expression = std::move(text);
    return hr;
  }
  catch (const std::bad_alloc&)
  {
    return E_OUTOFMEMORY;
  }
}

HRESULT VORWflCMMExpression::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  if (!document || !element) return E_INVALIDARG;
  try
  {
    HRESULT hr = S_OK;
    if (_syntax != VORIWflCMMExpression::SyntaxPlain)
    {
      DUNUnicodeString syntaxText;
      EnumToString(_syntax, syntaxText);
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_SYNTAX, syntaxText);
      if (FAILED(hr)) return hr;
    }
    if (!_index.IsEmpty())
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, _index);
      if (FAILED(hr)) return hr;
    }
    if (_expression.IsEmpty()) return hr;
    return VORWflCMMXMLUtils::SetTextContent(element, _expression, _expression.CharAt(0) == U'<');
  }
  catch (const std::bad_alloc&)
  {
    return E_OUTOFMEMORY;
  }
}
