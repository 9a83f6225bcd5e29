/*
 * Checks values against a limit written as text, either a range with a lower and an upper bound or
 * a choice with one entry on each line. Prepare parses the text for one data type into bounds,
 * entries and numbers; IsInLimit and GetValidValue work on that result and fail as long as there
 * is none. Changing the type or the text, by a setter or by Read, drops the result, so Prepare has
 * to be called again. Read and Write also convert numbers between the user's decimal character and
 * the internal form when the owning variable is numeric.
 */
#include "VORWflCMMLimit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "DUNLocale.h"
#include "DUNNumber.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMLimitChangeEvent.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMLimit, 1, VORIWflCMMLimit::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMLimit), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMLimitChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

constexpr double kInf = std::numeric_limits<double>::infinity();

bool IsPreparableType(VORIWflCMMValue::DataType type)
{
  return type == VORIWflCMMValue::DataTypeString || type == VORIWflCMMValue::DataTypeInteger ||
         type == VORIWflCMMValue::DataTypeReal;
}

bool IsNumericType(VORIWflCMMValue::DataType type)
{
  return type == VORIWflCMMValue::DataTypeInteger || type == VORIWflCMMValue::DataTypeReal;
}

bool ReadReal(const DUNUnicodeString& text, double& value)
{
  return text.ConvertToNum(&value, "%le") != 0;
}

bool IsIntegral(double value)
{
  // 2.5 has the ceiling 3 and the floor 2 and is refused. An infinity passes, a NaN does not,
  // because it is unequal even to itself.
  return std::ceil(value) == std::floor(value);
}

bool IsSeparator(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Every blank-separated token of the text in the internal number form, the
// separators kept as they are.
DUNUnicodeString ToInternalNumbers(const DUNUnicodeString& text)
{
  if (DUNLocalDecimalCharFast() == U'.') return text;  // nothing to convert
  const std::string& in = text.str();
  std::string out;
  out.reserve(in.size());
  size_t pos = 0;
  while (pos < in.size())
  {
    if (IsSeparator(in[pos]))
    {
      // Line ends separate the entries of a choice, so they have to survive the conversion.
      out.push_back(in[pos++]);
      continue;
    }
    size_t end = pos;
    while (end < in.size() && !IsSeparator(in[end])) ++end;
    DUNUnicodeString token(std::string_view(in).substr(pos, end - pos));
    // Converted token by token, since one text can hold several numbers, such as the two bounds of
    // a range.
    VORWflCMMCommonUtils::ConvertToInternalNumber(token, token);
    out += token.str();
    pos = end;
  }
  return DUNUnicodeString(std::move(out));
}

// The next word of `rest` (separated by blanks, tabs and line ends, as
// DUNToken's default separators), consumed with the separator after it;
// empty at the end.
std::string_view NextWord(std::string_view& rest)
{
  size_t start = 0;
  while (start < rest.size() && IsSeparator(rest[start])) ++start;
  size_t stop = start;
  while (stop < rest.size() && !IsSeparator(rest[stop])) ++stop;
  const std::string_view word = rest.substr(start, stop - start);
  // Only one separator is dropped; the next call skips any others. At the end of the text there is
  // none to drop, and removing one more character than the view holds would be undefined. From "LB
  // 1 Y" the word is "LB" and "1 Y" remains.
  rest.remove_prefix(stop < rest.size() ? stop + 1 : stop);
  return word;
}

std::string_view StripBlanksAndTabs(std::string_view piece)
{
  while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
  while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
  return piece;
}
}  // namespace

VORWflCMMLimit::VORWflCMMLimit() : _lower(-kInf), _upper(kInf) {}

VORWflCMMLimit::~VORWflCMMLimit() = default;

// Puts all that Prepare builds back to its starting state. The next parse depends on it:
// PrepareRange takes a bound already flagged as present for a duplicate, and PrepareChoice appends
// to whatever entries are there.
void VORWflCMMLimit::ResetPrepared()
{
  _prepared = false;
  _entries.RemoveAll();
  _preparedType = VORIWflCMMValue::DataTypeUnknown;
  _hasLower = _hasUpper = _lowerInclusive = _upperInclusive = false;
  _lower = -kInf;
  _upper = kInf;
  _numbers.reset();
}

// ---- parent, type and text -------------------------------------------------------

HRESULT VORWflCMMLimit::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMLimit::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMLimit::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMEdit<Event>("VORWflCMMLimit::SetParent", this, 0, VORWflCMMLock::Skip,
                              [&](States& states) -> HRESULT {
                                _parent.Set(parent.get());
                                // A new parent is not a change of the limit itself, so the edit is
                                // silenced.
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMLimit::GetLimitType(VORIWflCMMLimit::LimitType& type)
{
  return VORWflCMMOperation("VORWflCMMLimit::GetLimitType", [&]() -> HRESULT {
    type = _limitType;
    return S_OK;
  });
}

HRESULT VORWflCMMLimit::SetLimitType(VORIWflCMMLimit::LimitType type)
{
  return VORWflCMMEdit<Event>("VORWflCMMLimit::SetLimitType", this, Event::KindLimitType, VORWflCMMLock::Skip,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::limitType, _limitType, type);
                                // Compared before the assignment. Setting the same type again
                                // keeps the prepared state, so no new Prepare is needed.
                                const bool changed = _limitType != type;
                                _limitType = type;
                                if (_prepared && changed) ResetPrepared();
                                return S_OK;
                              });
}

HRESULT VORWflCMMLimit::GetLimitString(DUNUnicodeString& text)
{
  return VORWflCMMOperation("VORWflCMMLimit::GetLimitString",
                            [&]() { return VORWflCMMCopyOut(text, _limitString); });
}

HRESULT VORWflCMMLimit::SetLimitString(const DUNUnicodeString& text)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMLimit::SetLimitString", this, Event::KindLimitString, VORWflCMMLock::Skip,
      [&]() -> std::optional<HRESULT> {
        // With this result of Compare there is nothing to change: the call ends before anything is
        // recorded, and the prepared state stays. The answer is S_FALSE for an empty text and S_OK
        // otherwise.
        if (_limitString.Compare(text) == 2) return _limitString.IsEmpty() ? S_FALSE : S_OK;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        states.Record(&State::limitString, _limitString, text);
        _limitString = text;
        // The bounds and entries were parsed from the old text and no longer fit.
        if (_prepared) ResetPrepared();
        return S_OK;
      });
}

// ---- preparation ---------------------------------------------------------------

HRESULT VORWflCMMLimit::Prepare(VORIWflCMMValue::DataType type)
{
  return VORWflCMMOperation("VORWflCMMLimit::Prepare", [&]() -> HRESULT {
    if (_prepared)
    {
      // Repeated calls for the same type cost nothing; another type means parsing the text again,
      // since an entry may be valid as String but not as Integer.
      if (_preparedType == type) return S_OK;
      ResetPrepared();
    }
    if (_limitString.IsEmpty() || !IsPreparableType(type)) return E_FAIL;
    // Stays false for a limit type that is neither a range nor a choice, which then fails below
    // like a text that cannot be parsed.
    bool ok = false;
    try
    {
      if (_limitType == VORIWflCMMLimit::LimitRange)
        ok = PrepareRange(type);
      else if (_limitType == VORIWflCMMLimit::LimitChoice)
        ok = PrepareChoice(type);
    }
    catch (const std::bad_alloc&)
    {
      // Running out of memory counts as a failed parse, so the half-built state is cleared below.
      ok = false;
    }
    if (!ok)
    {
      ResetPrepared();
      return E_FAIL;
    }
    // Set only after the whole text has been accepted; the checks rely on this flag alone to know
    // that the parsed data is complete.
    _prepared = true;
    _preparedType = type;
    return S_OK;
  });
}

bool VORWflCMMLimit::PrepareRange(VORIWflCMMValue::DataType type)
{
  if (!IsNumericType(type)) return false;  // a text has no order
  // Every value read is checked against a limit prepared once: the words
  // are taken as views of the text and compared in place.
  std::string_view rest = _limitString.view();
  // Each round takes three words: the bound's name, its number, and Y or N for inclusive. "LB 1 Y
  // UB 10 N" accepts values from 1 up to but not including 10. The bounds may come in either order
  // and letter case does not matter.
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest))
  {
    const bool lower = EqualsNameNoCase(word, "LB");
    if (!lower && !EqualsNameNoCase(word, "UB")) return false;
    if (lower ? _hasLower : _hasUpper) return false;  // a bound given twice
    double bound = 0;
    if (!DUNReadReal(NextWord(rest), "%le", &bound)) return false;
    const std::string_view flag = NextWord(rest);
    const bool inclusive = EqualsNameNoCase(flag, "Y");
    // A missing flag arrives as an empty word and is refused here like any other wrong one.
    if (!inclusive && !EqualsNameNoCase(flag, "N")) return false;
    if (lower)
    {
      _hasLower = true;
      _lower = bound;
      _lowerInclusive = inclusive;
    }
    else
    {
      _hasUpper = true;
      _upper = bound;
      _upperInclusive = inclusive;
    }
  }
  // Reached without a bound when the text holds only separators. One bound is enough, and the
  // other side is then open.
  if (!_hasLower && !_hasUpper) return false;
  if (_hasLower && _hasUpper)
  {
    if (type == VORIWflCMMValue::DataTypeInteger)
    {
      // Room for at least one integer.
      if (_lowerInclusive || _upperInclusive) return _upper >= _lower + 1;
      // With both bounds exclusive the gap must be more than 1: for 1 and 2 no integer is left,
      // for 1 and 3 there is 2.
      return _upper > _lower + 1;
    }
    // Strict, so equal bounds are refused whatever their flags are.
    return _upper > _lower;
  }
  return true;
}

bool VORWflCMMLimit::PrepareChoice(VORIWflCMMValue::DataType type)
{
  std::string_view rest = _limitString.view();
  for (;;)
  {
    const size_t eol = rest.find('\n');
    // After the last line end `eol` is npos, and the piece is all that remains.
    const std::string_view piece = StripBlanksAndTabs(rest.substr(0, eol));
    // The first blank line ends the list: of the lines "a", "b", an empty one and "c", only a and
    // b become entries.
    if (piece.empty()) break;
    _entries.Append(DUNUnicodeString(piece));
    if (eol == std::string_view::npos) break;
    rest.remove_prefix(eol + 1);
  }
  // An empty first line leaves no entries, and such a limit cannot be prepared.
  if (_entries.IsEmpty()) return false;
  if (!IsNumericType(type)) return true;
  const int count = _entries.Size();
  _numbers.reset(new (std::nothrow) double[static_cast<size_t>(count)]);
  if (!_numbers) return false;
  for (int i = 1; i <= count; ++i)
  {
    double number = 0;
    // A NaN never equals anything, so an entry "nan" could never be chosen.
    if (!ReadReal(_entries[i], number) || std::isnan(number)) return false;
    // One unsuitable entry refuses the whole limit: the entries 1 and 2.5 can be prepared for Real
    // but not for Integer.
    if (type == VORIWflCMMValue::DataTypeInteger && !IsIntegral(number)) return false;
    // The entries are counted from 1 and the numbers from 0, so the number of entry 1 is at index
    // 0. CheckReal relies on both having the same length.
    _numbers[static_cast<size_t>(i - 1)] = number;
  }
  return true;
}

// ---- checks ----------------------------------------------------------------------

bool VORWflCMMLimit::InRange(double value) const
{
  // Comparisons with NaN are false, so a NaN counts as inside.
  if (_hasLower && (value < _lower || (value == _lower && !_lowerInclusive))) return false;
  // A value equal to a bound is inside only if that bound is inclusive: with "UB 10 N" 10 is
  // outside, with "UB 10 Y" it is inside.
  if (_hasUpper && (value > _upper || (value == _upper && !_upperInclusive))) return false;
  return true;
}

// The answer has three forms: S_OK for inside, S_FALSE for outside and E_FAIL when the check
// cannot be made. Since S_FALSE is a success code, a caller must compare with S_OK.
HRESULT VORWflCMMLimit::CheckReal(double value) const
{
  if (_limitType == VORIWflCMMLimit::LimitChoice)
  {
    if (!_numbers) return E_FAIL;
    const int count = _entries.Size();
    if (count == 0) return S_FALSE;
    // Numbers are compared and not texts, so the entry "1.0" accepts the value 1. There is no
    // tolerance for rounding.
    for (int i = 0; i < count; ++i)
      if (_numbers[static_cast<size_t>(i)] == value) return S_OK;
    return S_FALSE;
  }
  return InRange(value) ? S_OK : S_FALSE;
}

HRESULT VORWflCMMLimit::IsInLimit(double value)
{
  return VORWflCMMOperation("VORWflCMMLimit::IsInLimit", [&]() -> HRESULT {
    if (!_prepared) return E_FAIL;
    if (IsNumericType(_preparedType)) return CheckReal(value);
    if (_limitType != VORIWflCMMLimit::LimitChoice) return E_FAIL;
    std::string text;
    // A choice prepared for String compares texts, so the number is formatted first. 2.5 becomes
    // "2.5" and finds that entry, but not an entry written "2.50".
    if (!DUNFormatReal(value, "%g", text)) return E_FAIL;
    const DUNUnicodeString formatted(std::move(text));
    return _entries.Locate(formatted) ? S_OK : S_FALSE;
  });
}

HRESULT VORWflCMMLimit::IsInLimit(int value)
{
  return VORWflCMMOperation("VORWflCMMLimit::IsInLimit", [&]() -> HRESULT {
    if (!_prepared) return E_FAIL;
    // An int fits into a double without loss, so it can share the check for reals.
    if (IsNumericType(_preparedType)) return CheckReal(static_cast<double>(value));
    if (_limitType != VORIWflCMMLimit::LimitChoice) return E_FAIL;
    std::string text;
    if (!DUNFormatInt(value, "%d", text)) return E_FAIL;
    const DUNUnicodeString formatted(std::move(text));
    return _entries.Locate(formatted) ? S_OK : S_FALSE;
  });
}

HRESULT VORWflCMMLimit::IsInLimit(const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMLimit::IsInLimit", [&]() -> HRESULT {
    if (!_prepared) return E_FAIL;
    if (!IsNumericType(_preparedType))
    {
      if (_limitType != VORIWflCMMLimit::LimitChoice) return E_FAIL;
      return _entries.Locate(value) ? S_OK : S_FALSE;
    }
    double number = 0;
    if (!ReadReal(value, number)) return E_FAIL;
    // For an Integer limit a text such as "2.5" is an error and not merely outside, so the answer
    // is E_FAIL and not S_FALSE.
    if (_preparedType == VORIWflCMMValue::DataTypeInteger && !IsIntegral(number)) return E_FAIL;
    return CheckReal(number);
  });
}

HRESULT VORWflCMMLimit::GetValidValue(DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMLimit::GetValidValue", [&]() -> HRESULT {
    if (!_prepared) return E_FAIL;
    if (_limitType == VORIWflCMMLimit::LimitChoice)
    {
      if (_entries.IsEmpty()) return E_FAIL;
      // Takes the middle entry, the earlier one if the count is even. As entries count from 1,
      // four of them give (4 + 1) / 2 = 2 and five give 3.
      value = _entries[(_entries.Size() + 1) / 2];
      return S_OK;
    }
    if (!IsNumericType(_preparedType)) return E_FAIL;

    // A NaN bound excludes nothing and an infinite one on its own side neither;
    // the proposal ignores them so that it stays finite.
    const bool hasLower = _hasLower && !std::isnan(_lower) && _lower != -kInf;
    const bool hasUpper = _hasUpper && !std::isnan(_upper) && _upper != kInf;
    // The first proposal is the middle of two bounds, or a step of 1 inward from a single one: 2
    // and 10 give 6, a lower bound of 2 alone gives 3. With no usable bound it stays 0.
    double x = 0;
    if (hasLower && hasUpper)
      x = std::midpoint(_lower, _upper);
    else if (hasLower)
      x = _lower + 1;
    else if (hasUpper)
      x = _upper - 1;

    if (_preparedType == VORIWflCMMValue::DataTypeInteger)
    {
      // The integers inside the range, as far as an int holds them.
      double lo = static_cast<double>(INT_MIN);
      double hi = static_cast<double>(INT_MAX);
      // An exclusive bound that is whole must itself be skipped: 3 gives 4 when exclusive and 3
      // when inclusive. A lower bound of 2.5 gives 3 either way.
      if (hasLower) lo = std::max(lo, _lowerInclusive ? std::ceil(_lower) : std::floor(_lower) + 1);
      if (hasUpper) hi = std::min(hi, _upperInclusive ? std::floor(_upper) : std::ceil(_upper) - 1);
      // No int lies within the range, for example when the lower bound is above INT_MAX.
      if (!(lo <= hi)) return E_FAIL;
      // For "LB 1 Y UB 2 N" the middle 1.5 rounds to 2, which is excluded; `hi` is 1, so the clamp
      // brings the proposal back to 1.
      const double nearest = std::clamp(std::round(x), lo, hi);  // round: ties away from zero
      // (x is finite here: a bound at infinity on its own side left no int above.)
      std::string text;
      if (!InRange(nearest) || !DUNFormatInt(static_cast<long long>(nearest), "%d", text)) return E_FAIL;
      value = DUNUnicodeString(std::move(text));
      return S_OK;
    }

    if (!InRange(x))
    {
      // One step from the bound: 1 is lost in the rounding of large bounds,
      // and two neighbouring exclusive bounds leave no midpoint between them.
      x = hasLower ? std::nextafter(_lower, hasUpper ? _upper : kInf) : std::nextafter(_upper, -kInf);
      // Two neighbouring doubles that are both exclusive have nothing between them, so there is no
      // value to propose.
      if (!InRange(x)) return E_FAIL;
    }
    // "%g" keeps six digits, which may fall outside; "%.17g" reads back as x.
    std::string text;
    double back = 0;
    // The short text is used only if reading it back still gives a value inside. Between 1234567
    // and 1234568 the middle is 1234567.5; "%g" makes it 1.23457e+06, which is outside, so the
    // long form is taken.
    const bool shortForm = DUNFormatReal(x, "%g", text) && DUNReadReal(text, "%le", &back) && InRange(back);
    if (!shortForm && !DUNFormatReal(x, "%.17g", text)) return E_FAIL;
    value = DUNUnicodeString(std::move(text));
    return S_OK;
  });
}

// ---- XML -------------------------------------------------------------------------

bool VORWflCMMLimit::OwnerIsNumeric()
{
  const DUNBaseUnknown_var owner = _parent.Get();
  // Without an owner the limit counts as not numeric, so the parent has to be set before Read for
  // the numbers in the text to be converted.
  if (!owner) return false;
  DUNUnicodeString typeText;
  if (const VORIWflCMMScalarVariable_var scalar = owner; scalar)
    scalar->GetDataType(typeText);
  else if (const VORIWflCMMArrayVariable_var array = owner; array)
    array->GetDataType(typeText);
  else
    return false;
  return !typeText.IsEmpty() && (EqualsNameNoCase(typeText.view(), "Integer") || EqualsNameNoCase(typeText.view(), "Real"));
}

HRESULT VORWflCMMLimit::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMLimit::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    DUNUnicodeString typeText;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_LIMITTYPE, typeText);
    if (FAILED(hr)) return hr;
    // The type that stands if StringToEnum leaves the variable untouched.
    VORIWflCMMLimit::LimitType type = VORIWflCMMLimit::LimitChoice;
    StringToEnum(typeText, type);

    DUNUnicodeString text;
    hr = VORWflCMMXMLUtils::GetTextContent(element, text);
    if (FAILED(hr)) return hr;
    if (OwnerIsNumeric())
    {
      // The numbers are brought to the internal form first and turned to the display form only
      // where the decimal character is a comma. The stored text is thus the user's form, which
      // Write converts back.
      text = ToInternalNumbers(text);
      DUNUnicodeString decimal;
      DUNSysGetLocalDecimalChar(decimal);
      if (decimal == ",") VORWflCMMCommonUtils::ConvertToDisplayNumber(text, text);
    }
    // Both fields are set only after everything has been read, so an error above keeps the old
    // limit. They bypass the setters, hence no change event and the need to drop the prepared
    // state here.
    _limitType = type;
    _limitString = std::move(text);
    if (_prepared) ResetPrepared();
    return S_OK;
  });
}

HRESULT VORWflCMMLimit::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMLimit::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    DUNUnicodeString typeText;
    EnumToString(_limitType, typeText);
    HRESULT hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_LIMITTYPE, typeText);
    // An empty limit text writes just the type attribute.
    if (FAILED(hr) || _limitString.IsEmpty()) return hr;
    // XML holds numbers with ".", whatever the user's decimal character.
    const bool numeric = (_prepared && IsNumericType(_preparedType)) || OwnerIsNumeric();
    const DUNUnicodeString text = numeric ? ToInternalNumbers(_limitString) : _limitString;
    // The last argument has the role it has in VORWflCMMIString::Write, where it asks for
    // character data; here it is set when the text begins with "<".
    return VORWflCMMXMLUtils::SetTextContent(element, text, text.CharAt(0) == U'<');
  });
}
