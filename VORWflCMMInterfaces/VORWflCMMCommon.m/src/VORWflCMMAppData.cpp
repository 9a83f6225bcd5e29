/*
 * Stores one entry of application data: an index, a key, a sub key, a value and a link to the
 * object that holds it. Index, key and sub key form its identity, by which containers hash it. A
 * change to one of them while a container holds the entry raises a process-wide counter, which
 * containers compare with the count they last indexed at. Values set by a caller are turned into
 * the internal number form when the holder is numeric, whereas values read from XML are stored as
 * they stand. In XML the key and sub key share one attribute, joined by a dot.
 */
#include "VORWflCMMAppData.h"

#include <atomic>
#include <new>
#include <utility>

#include "DUNLocale.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMAppData, 1, VORIWflCMMAppData::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMAppData), CREATE, PUBLISHER)

namespace
{
// Shared by all entries in the process. Relaxed order is enough for a bare count, since no other
// data is published through it.
std::atomic<uint64_t> g_identityChanges{0};

// The byte length of the first character of a UTF-8 text (0 when empty).
size_t FirstCharBytes(const std::string& text)
{
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte gives the length: 0xC3 gives 2 and 0xE2 gives 3. A stray continuation byte such
  // as 0x80 counts as 1, and the result is cut to the text's size if the character is incomplete.
  size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return n < text.size() ? n : text.size();
}

// Whether a data type text ("Integer", "Real", ...) names a number.
bool IsNumericType(const DUNUnicodeString& type) { return type == "Integer" || type == "Real"; }

// The data type of a scalar or array variable; false when it is neither or
// cannot tell.
bool VariableType(DUNBaseUnknown* object, DUNUnicodeString& type)
{
  if (VORIWflCMMScalarVariable_var scalar = object) return SUCCEEDED(scalar->GetDataType(type));
  if (VORIWflCMMArrayVariable_var array = object) return SUCCEEDED(array->GetDataType(type));
  return false;
}
}  // namespace

uint64_t VORWflCMMAppData::IdentityChanges() { return g_identityChanges.load(std::memory_order_relaxed); }

void VORWflCMMAppData::IdentityChanged()
{
  // An entry that no container holds is in no index, so filling in a new entry before it is
  // appended costs no container a rebuild.
  if (_holders > 0) g_identityChanges.fetch_add(1, std::memory_order_relaxed);
}

VORWflCMMAppData* VORWflCMMAppData::Of(DUNBaseUnknown* entry)
{
  // Null for a null entry and for one implemented by another class; the container treats the
  // latter as foreign and uses its interface.
  return entry ? dynamic_cast<VORWflCMMAppData*>(entry->GetImpl(0)) : nullptr;
}

HRESULT VORWflCMMAppData::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMAppData::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMAppData::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMAppData::SetParent", [&]() -> HRESULT {
    _parent.Set(parent.get());
    return S_OK;
  });
}

HRESULT VORWflCMMAppData::GetIndex(DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMAppData::GetIndex", [&]() { return VORWflCMMCopyOut(index, _index); });
}

HRESULT VORWflCMMAppData::SetIndex(const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMAppData::SetIndex", [&]() -> HRESULT {
    // An equal text returns before the counter is raised, so setting the same index again leaves
    // the containers' indexes valid. Unlike the key and sub key, the index may be empty.
    if (_index == index) return S_OK;
    _index = index;
    IdentityChanged();
    return S_OK;
  });
}

HRESULT VORWflCMMAppData::GetKey(DUNUnicodeString& key)
{
  return VORWflCMMOperation("VORWflCMMAppData::GetKey", [&]() { return VORWflCMMCopyOut(key, _key); });
}

HRESULT VORWflCMMAppData::SetKey(const DUNUnicodeString& key)
{
  return VORWflCMMOperation("VORWflCMMAppData::SetKey", [&]() -> HRESULT {
    if (key.IsEmpty()) return E_INVALIDARG;
    if (_key == key) return S_OK;
    _key = key;
    IdentityChanged();
    return S_OK;
  });
}

HRESULT VORWflCMMAppData::GetSubKey(DUNUnicodeString& subKey)
{
  return VORWflCMMOperation("VORWflCMMAppData::GetSubKey", [&]() { return VORWflCMMCopyOut(subKey, _subKey); });
}

HRESULT VORWflCMMAppData::SetSubKey(const DUNUnicodeString& subKey)
{
  return VORWflCMMOperation("VORWflCMMAppData::SetSubKey", [&]() -> HRESULT {
    if (subKey.IsEmpty()) return E_INVALIDARG;
    if (_subKey == subKey) return S_OK;
    _subKey = subKey;
    IdentityChanged();
    return S_OK;
  });
}

HRESULT VORWflCMMAppData::GetValue(DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMAppData::GetValue", [&]() { return VORWflCMMCopyOut(value, _value); });
}

// Answers true whenever the type cannot be found out: no holder, a holder that is neither variable
// nor parameter, or a parameter without a usable variable. A known type other than Integer or Real
// is what makes it false.
bool VORWflCMMAppData::NumericHolder() const
{
  DUNBaseUnknown_var holder = _parent.Get();
  if (!holder) return true;
  DUNUnicodeString type;
  // A variable holding the entry answers for itself.
  if (VariableType(holder, type)) return IsNumericType(type);
  // A parameter has no type of its own here, so the type of its variable decides.
  VORIWflCMMParameter_var parameter = holder;
  if (!parameter) return true;
  VORIWflCMMVariable_var variable;
  if (FAILED(parameter->GetVariable(variable)) || !variable) return true;
  if (!VariableType(variable, type)) return true;
  return IsNumericType(type);
}

HRESULT VORWflCMMAppData::SetValue(const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMAppData::SetValue", [&]() -> HRESULT {
    // The result tells whether there was a value before the call, S_FALSE meaning there was none.
    // It is taken before the change and is also returned when the text is unchanged.
    const HRESULT read = _value.IsEmpty() ? S_FALSE : S_OK;
    if (_value == value) return read;
    DUNUnicodeString stored = value;
    // The cheap tests come first, and the holder is asked only where the decimal character is not
    // a dot. With a decimal comma, "1,5" on a Real variable is stored as "1.5".
    if (!stored.IsEmpty() && DUNLocalDecimalCharFast() != U'.' && NumericHolder() &&
        VORWflCMMCommonUtils::CheckNumericWithLocale(stored))
      VORWflCMMCommonUtils::ConvertToInternalNumber(stored, stored);
    _value = std::move(stored);
    return read;
  });
}

HRESULT VORWflCMMAppData::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMAppData::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    DUNUnicodeString index;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, index);
    if (FAILED(hr)) return hr;
    DUNUnicodeString key;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_KEY, key);
    if (FAILED(hr)) return hr;
    if (key.IsEmpty()) return E_FAIL;
    DUNUnicodeString text;
    hr = VORWflCMMXMLUtils::GetTextContent(DUNIDOMElement_var(element), text);
    if (FAILED(hr)) return hr;

    // The fields are assigned after the attributes and the text have been read, so a failure above
    // leaves the entry as it was.
    _index = std::move(index);
    const std::string& whole = key.str();
    // The search starts after the first character, so a leading dot belongs to the key. "a.b.c"
    // splits into "a" and "b.c", and ".a.b" into ".a" and "b".
    const size_t dot = whole.find('.', FirstCharBytes(whole));
    if (dot == std::string::npos)
    {
      _key = std::move(key);
    }
    else
    {
      _key = DUNUnicodeString(whole.substr(0, dot));
      _subKey = DUNUnicodeString(whole.substr(dot + 1));
    }
    _value = std::move(text);
    // One call covers the index, key and sub key together.
    IdentityChanged();
    return hr;
  });
}

HRESULT VORWflCMMAppData::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMAppData::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_INDEX, _index);
    if (FAILED(hr)) return hr;
    // Joins what Read splits: "a" and "b" are written as "a.b", and an empty sub key adds no dot.
    DUNUnicodeString key = _key;
    if (!_subKey.IsEmpty())
    {
      key += ".";
      key += _subKey;
    }
    hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_KEY, key);
    // An empty value writes no text content, which also means that CharAt(0) below has a character
    // to look at.
    if (FAILED(hr) || _value.IsEmpty()) return hr;
    return VORWflCMMXMLUtils::SetTextContent(element, _value, _value.CharAt(0) == U'<');
  });
}
