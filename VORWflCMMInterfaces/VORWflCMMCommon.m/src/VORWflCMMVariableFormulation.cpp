/*
 * Reads, writes, removes and copies named text attributes of a variable, kept as application data
 * under the key "Formulation" with the attribute name as sub-key. An object pairs a variable with
 * an optional index and hands both to the static overloads, which do the work and need no object.
 * With an index they address one element of an array variable, and reading falls back to the entry
 * of the whole variable. Values pass through a number conversion in both directions. Set and
 * remove also fire a change event carrying the old and new text, while copying stores the entries
 * without firing one here.
 */
#include "VORWflCMMVariableFormulation.h"

#include <utility>

#include "VORIWflCMMAppData.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMVariableFormulationChangeEvent.h"

VORWflCMMRegisterClass(VORWflCMMVariableFormulation, 1, VORIWflCMMVariableFormulation::MetaObject(),
                       BOA(VORIWflCMMVariableFormulation), CREATE)

const DUNUnicodeString VORWflCMMVariableFormulation::s_usFormulation("Formulation");
// These texts serve as sub-keys of the stored entries, so changing one would leave data stored
// under the old text unread.
const DUNUnicodeString VORWflCMMVariableFormulation::s_usLower("LowerBound");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usUpper("UpperBound");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usObjective("Objective");
// This text and the next two are values of the Objective attribute, not attribute names.
const DUNUnicodeString VORWflCMMVariableFormulation::s_usObjValMinimize("minimize");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usObjValMaximize("maximize");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usObjValTarget("target");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usTarget("Target");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usObjWeight("ObjectiveWeight");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usObjScale("ObjectiveScale");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usBoundWeight("BoundWeight");
const DUNUnicodeString VORWflCMMVariableFormulation::s_usBoundScale("BoundScale");

namespace
{
// The key of every attribute; a function, so that other libraries' static
// initialisers may already use it.
const DUNUnicodeString& Key()
{
  // Built on the first call, so the order in which libraries initialise their statics does not
  // matter; s_usFormulation holds the same text but has no such guarantee.
  static const DUNUnicodeString key("Formulation");
  return key;
}

bool EqualNoCase(const DUNUnicodeString& a, const char* b) { return a.Compare(DUNUnicodeString(b)) >= 1; }

// The array behind a variable when an index is given: null without index,
// E_INVALIDARG when the variable is no array.
HRESULT ElementArray(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& index,
                     VORIWflCMMArrayVariable_var& array)
{
  // Cleared first, so that after an S_OK a null array means "use the variable itself" and a
  // non-null one means "use the element at index". Callers choose between the two app data
  // overloads on that alone.
  array = nullptr;
  if (!variable) return E_INVALIDARG;
  if (index.IsEmpty()) return S_OK;
  // The assignment asks the variable for its array interface and yields null when it has none. An
  // index "2" on a scalar variable therefore ends in E_INVALIDARG instead of touching the scalar's
  // own entry.
  array = variable;
  return array ? S_OK : E_INVALIDARG;
}

// Reports one changed attribute, with the variable's implementation as both sender and subject.
// The result goes back to the caller, so a failing event makes a set or remove fail although the
// data has already changed.
HRESULT Fire(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& name, const DUNUnicodeString& before,
             const DUNUnicodeString& after)
{
  // Checked first to spare the conversion and the two state objects when nobody listens.
  if (!VORWflCMMEvent::HasSubscribers()) return S_OK;
  // Preset because the conversion result below is ignored: a name outside the enumeration does not
  // stop the event.
  VORIWflCMMVariableFormulation::Attribute attribute = VORIWflCMMVariableFormulation::AttributeNone;
  VariableFormulationStringToEnum(name, attribute);
  VORWflCMMVariableFormulationChangeEvent::State oldState;
  VORWflCMMVariableFormulationChangeEvent::State newState;
  oldState.value = before;
  newState.value = after;
  DUNBaseUnknown* self = variable->GetImpl(0);
  return VORWflCMMVariableFormulationChangeEvent::FireEvent(self, attribute, self, oldState, newState);
}
}  // namespace

VORWflCMMVariableFormulation::VORWflCMMVariableFormulation(const VORIWflCMMVariable_var& variable,
                                                           const DUNUnicodeString& index)
    : _spVariable(variable), _usIndex(index)
{
}

VORWflCMMVariableFormulation::VORWflCMMVariableFormulation(const VORWflCMMVariableFormulation& other)
    : VORIWflCMMVariableFormulation(), _spVariable(other._spVariable), _usIndex(other._usIndex)
{
}

VORWflCMMVariableFormulation& VORWflCMMVariableFormulation::operator=(const VORWflCMMVariableFormulation& other)
{
  if (this != &other)
  {
    _spVariable = other._spVariable;
    _usIndex = other._usIndex;
  }
  return *this;
}

// Replaces variable and index together. Whether they fit each other is not checked here;
// ElementArray does that on each later read, write or removal.
HRESULT VORWflCMMVariableFormulation::SetVariable(const VORIWflCMMVariable_var& variable,
                                                  const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::SetVariable", [&]() {
    _spVariable = variable;
    return SetIndex(index);
  });
}

HRESULT VORWflCMMVariableFormulation::SetIndex(const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::SetIndex", [&]() -> HRESULT {
    _usIndex = index;
    return S_OK;
  });
}

HRESULT VORWflCMMVariableFormulation::GetAttribute(const DUNUnicodeString& name, DUNUnicodeString& value)
{
  // The four-argument call picks the static overload, which does its own checks, so a null
  // _spVariable comes back as E_INVALIDARG.
  return VORWflCMMOperation("VORWflCMMVariableFormulation::GetAttribute",
                            [&]() { return GetAttribute(_spVariable, name, value, _usIndex); });
}

HRESULT VORWflCMMVariableFormulation::GetAttribute(const VORIWflCMMVariableFormulation::Attribute& attribute,
                                                   DUNUnicodeString& value)
{
  DUNUnicodeString name;
  // The enumeration forms translate to the attribute name and then share the path of the text
  // forms. The conversion result is dropped, so name stays empty if nothing was filled in.
  VariableFormulationEnumToString(attribute, name);
  return GetAttribute(name, value);
}

HRESULT VORWflCMMVariableFormulation::SetAttribute(const DUNUnicodeString& name, const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::SetAttribute",
                            [&]() { return SetAttribute(_spVariable, name, value, _usIndex); });
}

HRESULT VORWflCMMVariableFormulation::SetAttribute(const VORIWflCMMVariableFormulation::Attribute& attribute,
                                                   const DUNUnicodeString& value)
{
  DUNUnicodeString name;
  VariableFormulationEnumToString(attribute, name);
  return SetAttribute(name, value);
}

HRESULT VORWflCMMVariableFormulation::RemoveAttribute(const DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::RemoveAttribute",
                            [&]() { return RemoveAttributeImpl(_spVariable, name, _usIndex, 1); });
}

HRESULT VORWflCMMVariableFormulation::RemoveAttribute(const VORIWflCMMVariableFormulation::Attribute& attribute)
{
  DUNUnicodeString name;
  VariableFormulationEnumToString(attribute, name);
  return RemoveAttribute(name);
}

HRESULT VORWflCMMVariableFormulation::CopyAllAttributes(const VORIWflCMMVariableFormulation_var& other)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::CopyAllAttributes", [&]() -> HRESULT {
    // The interface gives no access to the variable behind it, so the implementation is needed. A
    // null argument, or an implementation of another class, yields no source and is refused.
    const auto* source = other ? dynamic_cast<const VORWflCMMVariableFormulation*>(other->GetImpl(0)) : nullptr;
    if (!source) return E_INVALIDARG;
    // Works on whole variables: the index of either object plays no part, and the entries of array
    // elements are copied along.
    return CopyAllAttributesImpl(_spVariable, source->_spVariable);
  });
}

HRESULT VORWflCMMVariableFormulation::EnumToString(const VORIWflCMMVariableFormulation::Attribute& attribute,
                                                   DUNUnicodeString& name)
{
  return VariableFormulationEnumToString(attribute, name);
}

HRESULT VORWflCMMVariableFormulation::StringToEnum(const DUNUnicodeString& name,
                                                   VORIWflCMMVariableFormulation::Attribute& attribute)
{
  return VariableFormulationStringToEnum(name, attribute);
}

HRESULT VORWflCMMVariableFormulation::GetAttribute(const VORIWflCMMVariable_var& variable,
                                                   const DUNUnicodeString& name, DUNUnicodeString& value,
                                                   const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::GetAttribute", [&]() -> HRESULT {
    // An absent entry leaves the out-argument alone; an old text must not
    // read as the attribute.
    value = DUNUnicodeString();
    // The lookup has two stages. With index "3", the element's own entry is asked first, and the
    // variable-wide entry only if that gave no text. If the variable holds "10" and element 3
    // holds "5", index "3" reads "5" and index "4" reads "10".
    VORIWflCMMArrayVariable_var array;
    HRESULT hr = ElementArray(variable, index, array);
    if (FAILED(hr)) return hr;
    if (array)
    {
      // A failure here ends the read; only a successful call with an empty text leads on to the
      // variable-wide entry.
      hr = array->GetAppDataValue(Key(), name, index, value);
      if (FAILED(hr)) return hr;
    }
    if (value.IsEmpty()) hr = variable->GetAppDataValue(Key(), name, value);
    // Converts in place, with the same string as input and output. It must stay after both
    // lookups, since they deliver the stored form, and it also runs when the second lookup failed,
    // whose result is still returned.
    VORWflCMMCommonUtils::ConvertToDisplayNumber(value, value);
    return hr;
  });
}

// Stores the converted text but compares nothing: setting the value already present writes again
// and fires again. The old text is read before the write, because afterwards it could no longer be
// reported.
HRESULT VORWflCMMVariableFormulation::SetAttribute(const VORIWflCMMVariable_var& variable,
                                                   const DUNUnicodeString& name, const DUNUnicodeString& value,
                                                   const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::SetAttribute", [&]() -> HRESULT {
    // Setting an empty text means removal, so no empty entry is stored; GetAttribute could not
    // tell one from an absent entry anyway.
    if (value.IsEmpty()) return RemoveAttributeImpl(variable, name, index, 1);
    // An empty sub-key would remove every attribute.
    if (name.IsEmpty()) return E_INVALIDARG;
    VORIWflCMMArrayVariable_var array;
    HRESULT hr = ElementArray(variable, index, array);
    if (FAILED(hr)) return hr;
    DUNUnicodeString stored;
    // Only the stored copy is converted. The event below gets the caller's value, which matches
    // the old text in that both are in display form.
    VORWflCMMCommonUtils::ConvertToInternalNumber(value, stored);
    DUNUnicodeString before;
    // Read through the same fallback as any other read. If element 2 has no entry and the variable
    // holds "0", setting "5" for element 2 reports "0" as old and "5" as new. A failing read stops
    // the write.
    hr = GetAttribute(variable, name, before, index);
    if (FAILED(hr)) return hr;
    hr = array ? array->SetAppDataValue(Key(), name, index, stored) : variable->SetAppDataValue(Key(), name, stored);
    if (FAILED(hr)) return hr;
    return Fire(variable, name, before, value);
  });
}

HRESULT VORWflCMMVariableFormulation::RemoveAttribute(const VORIWflCMMVariable_var& variable,
                                                      const DUNUnicodeString& name, const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMVariableFormulation::RemoveAttribute",
                            [&]() { return RemoveAttributeImpl(variable, name, index, 1); });
}

// Does the work behind both public removal forms and behind setting an empty value. With an index
// it removes that element's entry and leaves the variable-wide one, which later reads of the
// element then show.
HRESULT VORWflCMMVariableFormulation::RemoveAttributeImpl(const VORIWflCMMVariable_var& variable,
                                                          const DUNUnicodeString& name, const DUNUnicodeString& index,
                                                          const boolean& fireEvents)
{
  VORIWflCMMArrayVariable_var array;
  HRESULT hr = ElementArray(variable, index, array);
  if (FAILED(hr)) return hr;
  DUNUnicodeString before;
  hr = GetAttribute(variable, name, before, index);
  if (FAILED(hr)) return hr;
  hr = array ? array->RemoveAppDataValue(Key(), name, index) : variable->RemoveAppDataValue(Key(), name);
  if (FAILED(hr)) return hr;
  // Without events the method ends here, so the follow-up removal below is skipped as well, not
  // just the notification.
  if (!fireEvents) return hr;
  if (EqualNoCase(name, "Target"))
  {
    DUNUnicodeString objective;
    if (SUCCEEDED(GetAttribute(variable, s_usObjective, objective, index)) && EqualNoCase(objective, "target"))
    {
      // This nested call fires its own event, so subscribers hear of the Objective before they
      // hear of the attribute first asked for. If it fails, the outer event is not sent, though
      // the first entry is already gone.
      hr = RemoveAttributeImpl(variable, s_usObjective, index, 1);
      if (FAILED(hr)) return hr;
    }
  }
  return Fire(variable, name, before, DUNUnicodeString());
}

// Adds the source's formulation entries to the target and overwrites those with the same sub-key
// and index. Attributes that only the target has stay, since nothing is cleared beforehand.
HRESULT VORWflCMMVariableFormulation::CopyAllAttributesImpl(const VORIWflCMMVariable_var& target,
                                                            const VORIWflCMMVariable_var& source)
{
  if (!target || !source) return E_INVALIDARG;
  VORIWflCMMArrayVariable_var targetArray = target;
  VORIWflCMMArrayVariable_var sourceArray = source;
  // Both must be arrays or both not: a scalar target has no place for an element index, which the
  // scalar branch below would silently drop.
  if (static_cast<bool>(targetArray) != static_cast<bool>(sourceArray)) return E_INVALIDARG;
  DUNListValVORIWflCMMAppData entries;
  HRESULT hr = source->GetAppData(entries);
  if (FAILED(hr)) return hr;
  hr = S_OK;
  for (const VORIWflCMMAppData_var& entry : entries)
  {
    if (!entry) continue;
    DUNUnicodeString key, subKey, index, value;
    // App data under other keys belongs to other users of the variable and is left out; an entry
    // whose key cannot be read is skipped too.
    if (FAILED(entry->GetKey(key)) || !(key == Key())) continue;
    entry->GetSubKey(subKey);
    entry->GetIndex(index);
    entry->GetValue(value);
    // The value goes over in its stored form, without the number conversions of GetAttribute and
    // SetAttribute.
    const HRESULT set = targetArray ? targetArray->SetAppDataValue(key, subKey, index, value)
                                    : target->SetAppDataValue(key, subKey, value);
    // Stops at the first failure without undoing: if the third of five entries fails, the first
    // two remain on the target.
    if (FAILED(set)) return set;
  }
  return hr;
}
