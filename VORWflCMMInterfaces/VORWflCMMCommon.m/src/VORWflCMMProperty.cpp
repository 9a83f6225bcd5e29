/*
 * Holds one workflow property: its own name, description, mode and three flags, with the variable,
 * labels and application data kept in _held. Getters copy fields out under VORWflCMMOperation. The
 * setters for parent, name, description, mode and variable go through VORWflCMMEdit, which takes
 * the lock choice and the event kind, and their change step records old and new values in states
 * before a field is overwritten. Read and Write move the same data from and to an XML element,
 * doing name and mode here and leaving the rest to _held. Read assigns fields directly, so it
 * records no states for them.
 */
#include "VORWflCMMProperty.h"

#include <utility>

#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMPropertyChangeEvent.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMProperty, 1, VORIWflCMMEditProperty::MetaObject(), TIE(VORIWflCMMParser),
                       TIE(VORIWflCMMPresentationTarget),
                       BOA(VORIWflCMMEditProperty), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMPropertyChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;
}  // namespace

VORWflCMMProperty::VORWflCMMProperty() = default;

VORWflCMMProperty::~VORWflCMMProperty() = default;

HRESULT VORWflCMMProperty::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMProperty::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMEdit<Event>("VORWflCMMProperty::SetParent", this, 0, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                _parent.Set(parent.get());
                                // A new parent is not a change of the property's content, so the
                                // edit carries kind 0 and is silenced instead of recording old and
                                // new states.
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMProperty::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetName", [&]() { return VORWflCMMCopyOut(name, _name); });
}

// Setting the name it already has ends in the first step with S_FALSE, so nothing is recorded or
// assigned. SetVariable also calls this to take over a variable's name, which makes that a name
// edit of its own.
HRESULT VORWflCMMProperty::SetName(const DUNUnicodeString& name)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMProperty::SetName", this, Event::KindName, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // A Compare result of 2 is the one taken as equal here; it does not follow the strcmp
        // habit of 0 for equal.
        if (name.Compare(_name) == 2) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        states.Record(&State::name, _name, name);
        _name = name;
        return S_OK;
      });
}

HRESULT VORWflCMMProperty::GetDescription(DUNUnicodeString& description)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetDescription",
                            [&]() { return VORWflCMMCopyOut(description, _rare.Get().description); });
}

HRESULT VORWflCMMProperty::SetDescription(const DUNUnicodeString& description)
{
  return VORWflCMMEdit<Event>("VORWflCMMProperty::SetDescription", this, Event::KindDescription,
                              VORWflCMMLock::Check, [&](States& states) -> HRESULT {
                                // Record has to run before Put, because it reads the old
                                // description from the same place that Put overwrites.
                                states.Record(&State::description, _rare.Get().description, description);
                                _rare.Put(&Rare::description, description);
                                return S_OK;
                              });
}

HRESULT VORWflCMMProperty::GetMode(VORIWflCMMParameter::Mode& mode)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetMode", [&]() -> HRESULT {
    mode = _mode;
    return S_OK;
  });
}

HRESULT VORWflCMMProperty::SetMode(const VORIWflCMMParameter::Mode& mode)
{
  return VORWflCMMEdit<Event>("VORWflCMMProperty::SetMode", this, Event::KindMode, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::mode, _mode, mode);
                                _mode = mode;
                                return S_OK;
                              });
}

HRESULT VORWflCMMProperty::GetDisplayName(VORIWflCMMIString_var& text)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetDisplayName",
                            [&]() { return VORWflCMMCopyOut(text, _held.DisplayName()); });
}

HRESULT VORWflCMMProperty::GetShortDescription(VORIWflCMMIString_var& text)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetShortDescription",
                            [&]() { return VORWflCMMCopyOut(text, _held.ShortDescription()); });
}

HRESULT VORWflCMMProperty::GetLongDescription(VORIWflCMMIString_var& text)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetLongDescription",
                            [&]() { return VORWflCMMCopyOut(text, _held.LongDescription()); });
}

HRESULT VORWflCMMProperty::GetVariable(VORIWflCMMVariable_var& variable)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetVariable",
                            [&]() { return VORWflCMMCopyOut(variable, _held.Variable()); });
}

// Swaps the variable and then brings the two names into line. A null variable is accepted and
// leaves the property without one, with its name untouched. If Replace fails, its code is returned
// before anything is recorded or renamed.
HRESULT VORWflCMMProperty::SetVariable(VORIWflCMMVariable_var& variable)
{
  return VORWflCMMEdit<Event>("VORWflCMMProperty::SetVariable", this, Event::KindVariable, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // The old handle is taken before Replace, since _held no longer
                                // gives the old variable afterwards and the record needs both.
                                const VORIWflCMMVariable_var old = _held.Variable();
                                const VORIWflCMMVariable_var replacement = variable;
                                const HRESULT hr = _held.Replace(replacement, this);
                                if (FAILED(hr)) return hr;
                                states.Record(&State::variable, old, replacement);
                                if (!replacement) return S_OK;
                                DUNUnicodeString name;
                                // The property's name wins unless it is empty. With property
                                // "Size" and variable "Count" the variable becomes "Size"; with an
                                // empty property name the property first becomes "Count", and the
                                // variable is then given that same name. Neither result affects
                                // the return value, as the variable is already in place.
                                if (_name.IsEmpty() && replacement->GetName(name) == S_OK) (void)SetName(name);
                                (void)replacement->SetName(_name);
                                return S_OK;
                              });
}

HRESULT VORWflCMMProperty::GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                            DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetAppDataValue",
                            [&]() { return _held.GetAppDataValue(key, subKey, value); });
}

HRESULT VORWflCMMProperty::GetAppData(DUNListValVORIWflCMMAppData& list)
{
  return VORWflCMMOperation("VORWflCMMProperty::GetAppData", [&]() { return _held.GetAppData(list); });
}

// Runs as a plain operation: unlike the setters above, it passes no lock choice or event kind here
// and hands back whatever _held returns. SetAppDataValue works the same way.
HRESULT VORWflCMMProperty::RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey)
{
  return VORWflCMMOperation("VORWflCMMProperty::RemoveAppDataValue",
                            [&]() { return _held.RemoveAppDataValue(key, subKey); });
}

HRESULT VORWflCMMProperty::SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                            const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMProperty::SetAppDataValue",
                            [&]() { return _held.SetAppDataValue(key, subKey, value); });
}

HRESULT VORWflCMMProperty::IsReadOnly(boolean& readOnly)
{
  return VORWflCMMOperation("VORWflCMMProperty::IsReadOnly", [&]() -> HRESULT {
    readOnly = _readOnly;
    return S_OK;
  });
}

HRESULT VORWflCMMProperty::IsRequired(boolean& required)
{
  return VORWflCMMOperation("VORWflCMMProperty::IsRequired", [&]() -> HRESULT {
    required = _required;
    return S_OK;
  });
}

HRESULT VORWflCMMProperty::IsVisible(boolean& visible)
{
  return VORWflCMMOperation("VORWflCMMProperty::IsVisible", [&]() -> HRESULT {
    visible = _visible;
    return S_OK;
  });
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMProperty::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMProperty::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // Held until the lambda ends, so reads nested inside this one start a level deeper. When no
    // further level can be entered, the read stops with E_FAIL instead of recursing on.
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;

    DUNUnicodeString text;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, text);
    if (FAILED(hr)) return hr;
    _name = std::move(text);

    // The string was moved from just above, so it is given a known empty state before it is
    // reused.
    text = DUNUnicodeString();
    if (FAILED(hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_MODE, text))) return hr;
    // An empty text means the attribute is absent, which is normal and not reported. Text that is
    // present but unknown adds an S_FALSE entry, which VORWflCMMReadReport does not count as an
    // error, and the read goes on.
    if (XMLStringToEnum(text, _mode) == S_FALSE && !text.IsEmpty())
      VORWflCMMReadReport::Add(element, S_FALSE, "unknown mode, read as local");

    struct Flag
    {
      // Both references point at the real attribute name and member field, so the loop below
      // writes straight into the property.
      const DUNUnicodeString& attribute;
      boolean& field;
      boolean absent;
    };
    // The last column is the fallback for a missing attribute. An element with none of the three
    // reads as not required, not read-only and visible.
    const Flag flags[] = {{VORWflCMMXMLDefs::ATTRNAME_REQUIRED, _required, 0},
                          {VORWflCMMXMLDefs::ATTRNAME_READONLY, _readOnly, 0},
                          {VORWflCMMXMLDefs::ATTRNAME_VISIBLE, _visible, 1}};
    for (const Flag& flag : flags)
    {
      // Cleared on each pass so that one flag's text cannot carry over to the next when its
      // attribute is absent.
      text = DUNUnicodeString();
      if (FAILED(hr = element->GetAttribute(flag.attribute, text))) return hr;
      flag.field = VORWflCMMXMLUtils::BooleanFromString(text, flag.absent);
    }

    // _held.Read may change the description through this copy, which is put back afterwards even
    // when the read fails. The name is passed too, so it must have been read by now.
    DUNUnicodeString description = _rare.Get().description;
    hr = _held.Read(factory, element, this, _name, description);
    _rare.Put(&Rare::description, std::move(description));
    // Success codes other than S_OK are flattened, so a caller sees either a failure or S_OK.
    return FAILED(hr) ? hr : S_OK;
  });
}

// Fills an element the caller has already created and does not append it anywhere. A null document
// or element gives E_INVALIDARG.
HRESULT VORWflCMMProperty::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMProperty::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    // Asked before the first SetAttribute, so a variable that cannot be written leaves the element
    // untouched.
    HRESULT hr = VORWflCMMVariableContents::CheckWritable(_held.Variable());
    if (FAILED(hr)) return hr;

    if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, _name))) return hr;
    // Local is the mode that is left out of the XML, which is why Read accepts a missing attribute
    // without a report entry.
    if (_mode != VORIWflCMMParameter::ModeLocal)
    {
      DUNUnicodeString text;
      EnumToXMLString(_mode, text);
      if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_MODE, text))) return hr;
    }
    hr = _held.Write(document, element, _rare.Get().description);
    return FAILED(hr) ? hr : S_OK;
  });
}

// Passes the three labels to _held outside the edit sequence and returns S_OK whatever _held does
// with them.
HRESULT VORWflCMMProperty::TakeLabels(VORIWflCMMIString* displayName, VORIWflCMMIString* shortDescription,
                                 VORIWflCMMIString* longDescription)
{
  return VORWflCMMOperation("VORWflCMMProperty::TakeLabels", [&] {
    _held.TakeLabels(displayName, shortDescription, longDescription);
    return S_OK;
  });
}

// Sets the three flags together and directly, with no lock choice and no recorded states, in the
// same way as Read fills them.
HRESULT VORWflCMMProperty::TakeFlags(boolean required, boolean readOnly, boolean visible)
{
  return VORWflCMMOperation("VORWflCMMProperty::TakeFlags", [&] {
    _required = required;
    _readOnly = readOnly;
    _visible = visible;
    return S_OK;
  });
}
