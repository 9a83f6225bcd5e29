/*
 * Holds an expression's text, index, syntax and parent, and stores the first three in an XML
 * element as content and attributes. The setters run inside VORWflCMMEdit, where they record the
 * old and new value before changing the field; Read assigns the fields directly and records
 * nothing. Index changes are also counted in VORWflCMMIndexChanges, by the setter as well as by
 * Read.
 */
#include "VORWflCMMExpression.h"

#include <optional>
#include <utility>

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMExpressionChangeEvent.h"
#include "VORWflCMMIndexChanges.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExpression, 1, VORIWflCMMExpression::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMExpression), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMExpressionChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;
}  // namespace

HRESULT VORWflCMMExpression::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMExpression::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMExpression::SetParent(DUNBaseUnknown_var& parent)
{
  // Event kind 0 and the silenced states go together: a new parent is stored without being
  // announced as a change of the expression.
  return VORWflCMMEdit<Event>("VORWflCMMExpression::SetParent", this, 0, VORWflCMMLock::Skip,
                              [&](States& states) -> HRESULT {
                                _parent.Set(parent.get());
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMExpression::GetSyntax(VORIWflCMMExpression::Syntax& syntax)
{
  return VORWflCMMOperation("VORWflCMMExpression::GetSyntax", [&]() -> HRESULT {
    syntax = _syntax;
    return S_OK;
  });
}

HRESULT VORWflCMMExpression::SetSyntax(VORIWflCMMExpression::Syntax syntax)
{
  return VORWflCMMEdit<Event>("VORWflCMMExpression::SetSyntax", this, Event::KindSyntax, VORWflCMMLock::Skip,
                              [&](States& states) -> HRESULT {
                                // Has to come before the assignment, because the old value is
                                // taken from the field itself.
                                states.Record(&State::syntax, _syntax, syntax);
                                _syntax = syntax;
                                return S_OK;
                              });
}

HRESULT VORWflCMMExpression::GetIndex(DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMExpression::GetIndex", [&]() { return VORWflCMMCopyOut(index, _index); });
}

HRESULT VORWflCMMExpression::SetIndex(const DUNUnicodeString& index)
{
  return VORWflCMMEdit<Event>("VORWflCMMExpression::SetIndex", this, Event::KindIndex, VORWflCMMLock::Skip,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::index, _index, index);
                                _index = index;
                                // Bumped once the new index is in place, and even if it equals the
                                // old one; Read compares first.
                                VORWflCMMIndexChanges::Bump();
                                return S_OK;
                              });
}

HRESULT VORWflCMMExpression::GetExpression(DUNUnicodeString& text)
{
  return VORWflCMMOperation("VORWflCMMExpression::GetExpression",
                            [&]() { return VORWflCMMCopyOut(text, _expression); });
}

HRESULT VORWflCMMExpression::SetExpression(const DUNUnicodeString& text)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMExpression::SetExpression", this, Event::KindExpression, VORWflCMMLock::Skip,
      [&]() -> std::optional<HRESULT> {
        // Compare gives 2 for equal texts. Returning a result here ends the edit with S_OK before
        // anything is recorded, whereas VORWflCMMGoOn lets it continue to the second step.
        if (_expression.Compare(text) == 2) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        states.Record(&State::expression, _expression, text);
        _expression = text;
        return S_OK;
      });
}

HRESULT VORWflCMMExpression::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExpression::Read", [&]() -> HRESULT {
    // The fields are filled one after the other without a way back: if the index cannot be read
    // the new syntax stays, and if the text cannot be read both new attributes stay beside the old
    // text.
    if (!factory || !element) return E_INVALIDARG;
    DUNUnicodeString syntaxText;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_SYNTAX, syntaxText);
    if (FAILED(hr)) return hr;
    StringToEnum(syntaxText, _syntax);
    DUNUnicodeString index;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, index);
    if (FAILED(hr)) return hr;
    // Compared before the move below overwrites the old index. Reading the same index again causes
    // no bump.
    if (!(index == _index)) VORWflCMMIndexChanges::Bump();
    _index = std::move(index);
    DUNUnicodeString text;
    hr = VORWflCMMXMLUtils::GetTextContent(element, text);
    if (SUCCEEDED(hr)) _expression = std::move(text);
    return hr;
  });
}

HRESULT VORWflCMMExpression::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExpression::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = S_OK;
    // Plain syntax is not written, so a missing attribute stands for it.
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
    // An empty expression gets no content at all, only the attributes set above.
    if (_expression.IsEmpty()) return hr;
    // Only the first character decides the flag: "<a/>" passes true, "x<y" passes false. CharAt(0)
    // needs the test for empty text above.
    return VORWflCMMXMLUtils::SetTextContent(element, _expression, _expression.CharAt(0) == U'<');
  });
}
