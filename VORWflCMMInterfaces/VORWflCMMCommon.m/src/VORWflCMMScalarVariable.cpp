/*
 * Holds a single value together with its data type, sub-type, units, limit and expression. The
 * rule it keeps is that a value must fit the limit under the current data type, so SetValue,
 * SetLimit and SetDataType all pass through Validate before they record and store anything.
 * Validate may correct the value instead of refusing it. Limit, expression and value have this
 * variable as their parent, and Attach moves that link when one is replaced. Read and Write
 * exchange the units, type and value with XML.
 */
#include "VORWflCMMScalarVariable.h"

#include <utility>

#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMScalarVariableChangeEvent.h"
#include "VORWflCMMVariableContents.h"
#include "VORWflCMMXMLDefs.h"

VORWflCMMRegisterClass(VORWflCMMScalarVariable, 1, VORIWflCMMEditVariable::MetaObject(),
                       TIE(VORIWflCMMEditScalarVariable), TIE(VORIWflCMMParser), BOA(VORIWflCMMEditVariable), CREATE,
                       PUBLISHER)

namespace
{
using Event = VORWflCMMScalarVariableChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// Restores a flag when it goes out of scope.
class FlagScope
{
public:
  // Leaves the flag false at the end and not at its earlier value, so a flag takes one scope at a
  // time.
  explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
  ~FlagScope() { _flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& _flag;
};
}  // namespace

VORWflCMMScalarVariable::VORWflCMMScalarVariable() = default;

VORWflCMMScalarVariable::~VORWflCMMScalarVariable() = default;

// Clears the old object's parent before setting the new one's. Storing the same object again
// therefore still ends with this variable as its parent; in the reverse order it would lose it.
// Either side may be null.
template <class I>
void VORWflCMMScalarVariable::Attach(DUNVar<I>& member, const DUNVar<I>& replacement)
{
  DUNBaseUnknown_var none;
  if (member) (void)member->SetParent(none);
  member = replacement;
  DUNBaseUnknown_var self(this);
  if (member) (void)member->SetParent(self);
}

// Tests the value against the limit for the given type and, if it lies outside, overwrites it with
// the limit's own valid value. Suppose the value is "15", IsInLimit answers S_FALSE and
// GetValidValue gives "10": the value object itself then holds "10". This changes the caller's
// object, not a copy. With no limit or no value there is nothing to test.
HRESULT VORWflCMMScalarVariable::Validate(VORIWflCMMLimit* limit, VORIWflCMMValue* value,
                                          VORIWflCMMValue::DataType type)
{
  if (!limit || !value) return S_OK;
  if (FAILED(limit->Prepare(type))) return E_FAIL;
  DUNUnicodeString text;
  if (FAILED(value->GetValue(text))) return E_FAIL;
  // An empty value has not been given yet; no limit refuses it.
  if (text.IsEmpty()) return S_OK;
  const HRESULT inside = limit->IsInLimit(text);
  // Only S_FALSE means outside the limit. S_OK ends the check, and a failure is passed on to the
  // caller.
  if (inside != S_FALSE) return inside;

  DUNUnicodeString replacement;
  if (FAILED(limit->GetValidValue(replacement))) return E_FAIL;
  // Stored as under this variable (its type decides the number form), with
  // only the limit test skipped; then back to the owner the value had.
  DUNBaseUnknown_var owner;
  // The owner is remembered because the value may not belong to this variable yet, as when
  // SetValue checks a candidate.
  if (FAILED(value->GetParent(owner))) return E_FAIL;
  DUNBaseUnknown_var self(this);
  if (FAILED(value->SetParent(self))) return E_FAIL;
  HRESULT stored = S_OK;
  {
    const VORIWflCMMValue::DataType kept = _dataType;
    _dataType = type;
    // While this scope lasts, GetLimit answers as if there were no limit, so storing the
    // replacement does not start another limit test.
    FlagScope suspended(_limitSuspended);
    stored = value->SetValue(replacement);
    _dataType = kept;
  }
  // The owner is put back before the stored result is looked at, so a failed SetValue does not
  // leave the value under the wrong parent.
  const HRESULT back = value->SetParent(owner);
  if (FAILED(stored) || FAILED(back)) return E_FAIL;
  return back;
}

// ---- data type, sub-type, units ----------------------------------------------------------

HRESULT VORWflCMMScalarVariable::GetDataType(VORIWflCMMValue::DataType& type)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::GetDataType", [&]() -> HRESULT {
    type = _dataType;
    return S_OK;
  });
}

HRESULT VORWflCMMScalarVariable::GetDataType(DUNUnicodeString& type)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::GetDataType", [&]() -> HRESULT {
    EnumToString(_dataType, type);
    return S_OK;
  });
}

HRESULT VORWflCMMScalarVariable::SetDataType(const VORIWflCMMValue::DataType& type)
{
  return VORWflCMMEdit<Event>("VORWflCMMScalarVariable::SetDataType", this, Event::KindDataType,
                              VORWflCMMLock::Check, [&](States& states) -> HRESULT {
                                // Without a limit the type changes at once and the value is not
                                // checked.
                                if (const VORIWflCMMLimit_var& limit = _rare.Get().limit)
                                {
                                  // The limit and the value must fit the new type; the old
                                  // one stays when they do not.
                                  if (FAILED(limit->Prepare(type))) return E_FAIL;
                                  const VORIWflCMMValue::DataType old = _dataType;
                                  // The new type is in place only while Validate runs, so that
                                  // code asking this variable for its type sees the one being
                                  // tested.
                                  _dataType = type;
                                  const HRESULT hr = Validate(limit, _value, type);
                                  // Put back before the record below, which would otherwise show
                                  // the new type as the old one too.
                                  _dataType = old;
                                  if (FAILED(hr)) return hr;
                                }
                                states.Record(&State::dataType, _dataType, type);
                                _dataType = type;
                                return S_OK;
                              });
}

HRESULT VORWflCMMScalarVariable::SetDataType(const DUNUnicodeString& type)
{
  // Begins as a string type, which stands if StringToEnum leaves it untouched. The conversion's
  // result is not checked, so unknown text is not refused here.
  VORIWflCMMValue::DataType value = VORIWflCMMValue::DataTypeString;
  StringToEnum(type, value);
  return SetDataType(value);
}

HRESULT VORWflCMMScalarVariable::GetSubType(DUNUnicodeString& subType)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::GetSubType", [&]() -> HRESULT {
    subType = _rare.Get().subType;
    return S_OK;
  });
}

HRESULT VORWflCMMScalarVariable::SetSubType(const DUNUnicodeString& subType)
{
  return VORWflCMMEdit<Event>("VORWflCMMScalarVariable::SetSubType", this, Event::KindSubType, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::subType, _rare.Get().subType, subType);
                                _rare.Put(&Rare::subType, subType);
                                return S_OK;
                              });
}

HRESULT VORWflCMMScalarVariable::GetUnits(DUNUnicodeString& units)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::GetUnits", [&]() { return VORWflCMMCopyOut(units, _rare.Get().units); });
}

HRESULT VORWflCMMScalarVariable::SetUnits(const DUNUnicodeString& units)
{
  return VORWflCMMEdit<Event>("VORWflCMMScalarVariable::SetUnits", this, Event::KindUnits, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::units, _rare.Get().units, units);
                                _rare.Put(&Rare::units, units);
                                return S_OK;
                              });
}

// ---- limit, expression, value ------------------------------------------------------------

HRESULT VORWflCMMScalarVariable::GetLimit(VORIWflCMMLimit_var& limit)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::GetLimit", [&]() -> HRESULT {
    // True only while Validate stores a replacement. The caller then gets null and S_FALSE, the
    // same as for a variable without a limit to apply.
    if (_limitSuspended)
    {
      limit = nullptr;
      return S_FALSE;
    }
    return VORWflCMMCopyOut(limit, _rare.Get().limit);
  });
}

HRESULT VORWflCMMScalarVariable::SetLimit(VORIWflCMMLimit_var& limit)
{
  return VORWflCMMEdit<Event>("VORWflCMMScalarVariable::SetLimit", this, Event::KindLimit, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // The current value must fit the new limit, and may be corrected
                                // to do so, before the limit is accepted. A null limit passes and
                                // removes the old one.
                                const HRESULT hr = Validate(limit, _value, _dataType);
                                if (FAILED(hr)) return hr;
                                const VORIWflCMMLimit_var replacement = limit;
                                // Record comes before Attach, which overwrites the field that the
                                // old limit is read from.
                                states.Record(&State::limit, _rare.Get().limit, replacement);
                                Attach(_rare.Edit().limit, replacement);
                                return S_OK;
                              });
}

HRESULT VORWflCMMScalarVariable::GetExpression(VORIWflCMMExpression_var& expression)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::GetExpression",
                            [&]() { return VORWflCMMCopyOut(expression, _rare.Get().expression); });
}

HRESULT VORWflCMMScalarVariable::SetExpression(VORIWflCMMExpression_var& expression)
{
  return VORWflCMMEdit<Event>("VORWflCMMScalarVariable::SetExpression", this, Event::KindExpression,
                              VORWflCMMLock::Check, [&](States& states) -> HRESULT {
                                // Stored as given: an expression is not checked against the limit
                                // or the data type.
                                const VORIWflCMMExpression_var replacement = expression;
                                states.Record(&State::expression, _rare.Get().expression, replacement);
                                Attach(_rare.Edit().expression, replacement);
                                return S_OK;
                              });
}

HRESULT VORWflCMMScalarVariable::GetValue(VORIWflCMMValue_var& value)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::GetValue", [&]() { return VORWflCMMCopyOut(value, _value); });
}

HRESULT VORWflCMMScalarVariable::SetValue(VORIWflCMMValue_var& value)
{
  return VORWflCMMEdit<Event>("VORWflCMMScalarVariable::SetValue", this, Event::KindValue, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // The candidate is checked before it replaces anything, so a
                                // refused value leaves the old one in place. A null value passes
                                // and clears the variable.
                                const HRESULT hr = Validate(_rare.Get().limit, value, _dataType);
                                if (FAILED(hr)) return hr;
                                const VORIWflCMMValue_var replacement = value;
                                states.Record(&State::value, _value, replacement);
                                Attach(_value, replacement);
                                return S_OK;
                              });
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMScalarVariable::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    HRESULT hr = ReadBase(element);
    if (FAILED(hr)) return hr;

    // Units are optional, so a failed read of them is ignored and gives empty units, while a
    // failure on the data type below ends the read.
    DUNUnicodeString text;
    (void)element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_UNITS, text);
    _rare.Put(&Rare::units, std::move(text));

    text = DUNUnicodeString();
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATATYPE, text);
    if (FAILED(hr)) return hr;
    // Decoded before the value element is read, because the variable's type decides the form in
    // which a number is stored.
    VORWflCMMVariableContents::DecodeDataType(element, text, _dataType);

    const DUNIDOMElement_var valueElement =
        VORWflCMMVariableContents::FirstChild(element, VORWflCMMXMLDefs::ELEMNAME_VALUE);
    // A variable without a value element is valid; the type and units read so far stay set.
    if (!valueElement) return S_OK;
    hr = VORWflCMMVariableContents::ReadValue(factory, valueElement, GetImpl(0));
    return FAILED(hr) ? hr : S_OK;
  });
}

HRESULT VORWflCMMScalarVariable::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMScalarVariable::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = WriteBase(element);
    if (FAILED(hr)) return hr;
    // Empty units are left out, which Read turns back into an empty string. The data type below is
    // written in all cases.
    if (const DUNUnicodeString& units = _rare.Get().units;
        !units.IsEmpty() && FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_UNITS, units)))
      return hr;
    DUNUnicodeString type;
    EnumToString(_dataType, type);
    if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATATYPE, type))) return hr;
    // No value means no child element, matching the early return in Read.
    if (!_value) return S_OK;
    return VORWflCMMVariableContents::WriteChild(document, element, VORWflCMMXMLDefs::ELEMNAME_VALUE, _value);
  });
}
