/*
 * Keeps one workflow value as text and hands it out or takes it in as text, flag, real or integer,
 * besides reading and writing it as XML. The owning variable is asked afresh for its type and
 * limit and not remembered; the type decides whether decimal comma and point are exchanged.
 * Setters pass a short cut, the lock and, except for flags, the limit before ChangeText stores the
 * text. _usValue holds the text and _usDisplayValue is what GetValue prefers, so ApplyDisplayRule
 * has to follow each store to _usValue.
 */
#include "VORWflCMMValue.h"

#include "DUNLocale.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMMemberList.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLUtils.h"

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

VORWflCMMRegisterClass(VORWflCMMValue, 1, VORIWflCMMEditValue::MetaObject(), TIE(VORIWflCMMParser),
                       TIE(VORIWflCMMValue), BOA(VORIWflCMMEditValue), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMValueChangeEvent;

bool IsNumericType(VORIWflCMMValue::DataType type)
{
  return type == VORIWflCMMValue::DataTypeInteger || type == VORIWflCMMValue::DataTypeReal ||
         type == VORIWflCMMValue::DataTypeUnknown;
}

bool Contains(const DUNUnicodeString& text, const char* what)
{
  return text.SearchSubString(what) >= 0;
}

// A typed value's own text, compared with the internal form by the short cut.
DUNUnicodeString OwnText(boolean value) { return VORWflCMMXMLUtils::StringFromBoolean(value); }
// Seventeen significant digits let any finite double be read back to the same value, at the price
// of longer text: 0.1 becomes 0.10000000000000001, while 3.5 stays 3.5.
DUNUnicodeString OwnText(double value)
{
  DUNUnicodeString text;
  text.BuildFromNum(value, "%.17g");
  return text;
}
DUNUnicodeString OwnText(int value)
{
  DUNUnicodeString text;
  text.BuildFromNum(value, "%d");
  return text;
}

// A NaN never counts as unchanged.
bool IsNaN(double value) { return std::isnan(value); }
bool IsNaN(int) { return false; }
bool IsNaN(boolean) { return false; }
}  // namespace

// The decimal character is looked up once here; a locale changed later does not reach an existing
// value.
VORWflCMMValue::VORWflCMMValue() : _commaLocale(DUNLocalDecimalCharFast() == U',') {}

VORWflCMMValue::~VORWflCMMValue() = default;

// ---- owner queries ---------------------------------------------------------------

VORWflCMMValue::Owner VORWflCMMValue::QueryOwner() const
{
  Owner owner;
  DUNBaseUnknown_var parent = GetParentObject();
  if (!parent) return owner;
  // Whatever the variable answers, the type counts as known: a failing
  // query leaves the assumed 7.
  owner.scalar = parent;
  if (owner.scalar)
  {
    owner.known = true;
    (void)owner.scalar->GetDataType(owner.type);
    return owner;
  }
  owner.array = parent;
  if (owner.array)
  {
    owner.known = true;
    (void)owner.array->GetDataType(owner.type);
  }
  return owner;
}

HRESULT VORWflCMMValue::QueryOwnerLimit(const Owner& owner, VORIWflCMMLimit_var& limit)
{
  limit = nullptr;
  // S_FALSE stands for no limit, also when there is no owner. Each failure of the variable becomes
  // E_FAIL with the limit cleared, so callers tell only three results apart.
  HRESULT hr = S_FALSE;
  if (owner.scalar)
    hr = owner.scalar->GetLimit(limit);
  else if (owner.array)
    hr = owner.array->GetLimit(limit);
  if (FAILED(hr))
  {
    limit = nullptr;
    return E_FAIL;
  }
  return limit ? S_OK : S_FALSE;
}

// S_OK means the value may be stored, S_FALSE that it lies outside the limit, and a failure code
// that it could not be checked. Without a limit every value passes.
template <class T>
HRESULT VORWflCMMValue::CheckOwnerLimit(const Owner& owner, const T& value)
{
  VORIWflCMMLimit_var limit;
  const HRESULT hr = QueryOwnerLimit(owner, limit);
  if (FAILED(hr)) return E_FAIL;
  if (!limit) return S_OK;
  // A limit checks only once prepared for the variable's type; preparing
  // again for the same type costs nothing.
  if (FAILED(limit->Prepare(owner.type))) return E_FAIL;
  return limit->IsInLimit(value);
}

// ---- forms of the text -----------------------------------------------------------

bool VORWflCMMValue::IsCommaLocale() const { return _commaLocale; }

// In a comma locale 3,5 becomes 3.5 under an Integer, Real or Unknown owner and also without an
// owner; under a String owner the comma is part of the text and stays.
DUNUnicodeString VORWflCMMValue::InternalForm(const DUNUnicodeString& text, const Owner& owner) const
{
  // An owner that cannot tell counts as 7, so that XML never gets a comma.
  if (text.IsEmpty() || !IsCommaLocale() || (owner.known && !IsNumericType(owner.type))) return text;
  DUNUnicodeString internal;
  VORWflCMMCommonUtils::ConvertToInternalNumber(text, internal);
  return internal;
}

// The reverse of InternalForm, except that the caller decides for a value without owner: SetValue
// passes true and converts, ReadValue passes false and keeps the XML text as it stands.
DUNUnicodeString VORWflCMMValue::DisplayForm(const DUNUnicodeString& text, const Owner& owner,
                                             bool unknownIsNumeric) const
{
  if (text.IsEmpty() || !IsCommaLocale()) return text;
  if (owner.known ? !IsNumericType(owner.type) : !unknownIsNumeric) return text;
  DUNUnicodeString display;
  VORWflCMMCommonUtils::ConvertToDisplayNumber(text, display);
  return display;
}

void VORWflCMMValue::ApplyDisplayRule(const Owner& owner)
{
  // An empty text leaves no display text behind either: GetValue would
  // otherwise still answer the old number.
  if (_usValue.IsEmpty())
  {
    _usDisplayValue = DUNUnicodeString();
    return;
  }
  // Example for a comma locale with 3,5 in _usValue: under Real both texts are 3,5, under Unknown
  // the display text becomes 3.5, and under String it is emptied so that GetValue falls back to
  // _usValue.
  if (owner.known && IsCommaLocale() &&
      (owner.type == VORIWflCMMValue::DataTypeInteger || owner.type == VORIWflCMMValue::DataTypeReal))
    _usDisplayValue = _usValue;
  else if (owner.known && owner.type == VORIWflCMMValue::DataTypeUnknown)
    _usDisplayValue = InternalForm(_usValue, owner);
  else
    _usDisplayValue = DUNUnicodeString();
}

// Lets a typed setter stop early: with 3,5 stored in a comma locale under a Real owner,
// SetValue(3.5) builds 3.5, the internal form matches and the edit step is skipped. An empty value
// never matches, so a first typed value goes on to the edit.
bool VORWflCMMValue::IsUnchanged(const DUNUnicodeString& text, const Owner& owner) const
{
  if (_usValue.IsEmpty()) return false;
  return InternalForm(_usValue, owner) == text;
}

void VORWflCMMValue::ChangeText(DUNUnicodeString text, const Owner& owner, VORWflCMMEditStates<State>& states)
{
  // The old text is moved out before the new one moves in, and the display rule comes afterwards
  // because it reads the new text. After() is used unchecked, so it has to exist whenever Before()
  // does.
  DUNUnicodeString old = std::move(_usValue);
  _usValue = std::move(text);
  ApplyDisplayRule(owner);
  if (State* before = states.Before())
  {
    before->value = std::move(old);
    states.After()->value = _usValue;
  }
}

// ---- getters ---------------------------------------------------------------------

HRESULT VORWflCMMValue::GetValue(DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMValue::GetValue", [&]() {
    return VORWflCMMCopyOut(value, _usDisplayValue.IsEmpty() ? _usValue : _usDisplayValue);
  });
}

HRESULT VORWflCMMValue::GetValue(boolean& value)
{
  return VORWflCMMOperation("VORWflCMMValue::GetValue", [&]() -> HRESULT {
    // Nothing stored is S_FALSE and leaves the caller's variable as it was; the real and integer
    // getters do the same.
    if (_usValue.IsEmpty()) return S_FALSE;
    value = VORWflCMMXMLUtils::BooleanFromString(_usValue, 0);
    return S_OK;
  });
}

HRESULT VORWflCMMValue::GetValue(double& value)
{
  return VORWflCMMOperation("VORWflCMMValue::GetValue", [&]() -> HRESULT {
    if (_usValue.IsEmpty()) return S_FALSE;
    // "-inf" also contains "inf": the negative forms first.
    if (Contains(_usValue, "-inf") || Contains(_usValue, "-1.#INF"))
    {
      value = -std::numeric_limits<double>::infinity();
      return S_OK;
    }
    // Both spellings of infinity are looked for, inf from the C standard and 1.#INF from older
    // Microsoft runtimes, and they are caught before the %lg conversion below.
    if (Contains(_usValue, "inf") || Contains(_usValue, "1.#INF"))
    {
      value = std::numeric_limits<double>::infinity();
      return S_OK;
    }
    if (Contains(_usValue, "IND") || Contains(_usValue, "nan"))
    {
      value = std::numeric_limits<double>::quiet_NaN();
      return S_OK;
    }
    double read = 0.0;
    if (!_usValue.ConvertToNum(&read, "%lg")) return E_FAIL;
    value = read;
    return S_OK;
  });
}

HRESULT VORWflCMMValue::GetValue(int& value)
{
  return VORWflCMMOperation("VORWflCMMValue::GetValue", [&]() -> HRESULT {
    if (_usValue.IsEmpty()) return S_FALSE;
    int read = 0;
    if (!_usValue.ConvertToNum(&read, "%d")) return E_FAIL;
    value = read;
    return S_OK;
  });
}

// ---- setters ---------------------------------------------------------------------

// The text short cut comes before the lock; the owner and its limit are asked
// only once the lock allows the edit.
HRESULT VORWflCMMValue::SetValue(const DUNUnicodeString& value)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMValue::SetValue", this, Event::KindValue, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // Compares with what GetValue would hand out, so writing back a text just read is no edit.
        // Two empty texts give S_FALSE, other equal ones S_OK.
        const DUNUnicodeString& current = _usDisplayValue.IsEmpty() ? _usValue : _usDisplayValue;
        if (current == value) return current.IsEmpty() ? S_FALSE : S_OK;
        return VORWflCMMGoOn;
      },
      [&](VORWflCMMEditStates<State>& states) -> HRESULT {
        const Owner owner = QueryOwner();
        return CheckedChange(owner, value, DisplayForm(value, owner, true), states);
      });
}

HRESULT VORWflCMMValue::SetValue(const boolean& value) { return SetTyped(value); }

HRESULT VORWflCMMValue::SetValue(double value) { return SetTyped(value); }

HRESULT VORWflCMMValue::SetValue(int value) { return SetTyped(value); }

// The typed setters ask the owner first: their short cut compares internal forms.
template <class T>
HRESULT VORWflCMMValue::SetTyped(const T& value)
{
  // Both are filled by the short cut and used by the edit step, which therefore relies on the
  // short cut having run first.
  Owner owner;
  DUNUnicodeString text;
  return VORWflCMMEdit<Event>(
      "VORWflCMMValue::SetValue", this, Event::KindValue, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        owner = QueryOwner();
        text = OwnText(value);
        if (!IsNaN(value) && IsUnchanged(text, owner)) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](VORWflCMMEditStates<State>& states) -> HRESULT {
        if constexpr (std::is_same_v<T, boolean>)
        {
          // A flag is no number: no limit applies.
          ChangeText(std::move(text), owner, states);
          return S_OK;
        }
        else
          return CheckedChange(owner, value, std::move(text), states);
      });
}

template <class T>
HRESULT VORWflCMMValue::CheckedChange(const Owner& owner, const T& value, DUNUnicodeString text,
                                      VORWflCMMEditStates<State>& states)
{
  const HRESULT hr = CheckOwnerLimit(owner, value);
  // S_FALSE is a success code, so a test with FAILED would let a value outside the limit through;
  // only S_OK goes on to the change.
  if (hr != S_OK)
  {
    // Outside the limit (S_FALSE): nothing changed, so nothing is told.
    states.Silence();
    return hr;
  }
  ChangeText(std::move(text), owner, states);
  return S_OK;
}

// ---- XML -------------------------------------------------------------------------

HRESULT VORWflCMMValue::ReadValue(VORIWflCMMFactory* /*factory*/, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMValue::ReadValue", [&]() -> HRESULT {
    if (!element) return E_INVALIDARG;
    DUNUnicodeString text;
    boolean cdata = 0;
    const HRESULT hr = VORWflCMMXMLUtils::GetTextContent(element, text, cdata);
    if (FAILED(hr)) return hr;
    // The owner's type steers the conversion and the display rule, so the parent has to be linked
    // before the value is read. No limit is checked here.
    const Owner owner = QueryOwner();
    _usValue = DisplayForm(text, owner, false);
    SetMarkupFlag(cdata != 0);
    ApplyDisplayRule(owner);
    return hr;
  });
}

HRESULT VORWflCMMValue::WriteValue(DUNIDOMDocument* /*document*/, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMValue::WriteValue", [&]() -> HRESULT {
    if (_usValue.IsEmpty()) return S_OK;
    if (!element) return E_INVALIDARG;
    if (!GetMarkupFlag() && _usValue.CharAt(0) == U'<') SetMarkupFlag(true);
    const DUNUnicodeString text = InternalForm(_usValue, QueryOwner());
    // Character data also where plain text would not read back the same
    // (blanks at its ends); the flag stays as it is.
    const bool section = GetMarkupFlag() || VORWflCMMTextNeedsSection(text);
    return VORWflCMMXMLUtils::SetTextContent(element, text, section ? 1 : 0);
  });
}
