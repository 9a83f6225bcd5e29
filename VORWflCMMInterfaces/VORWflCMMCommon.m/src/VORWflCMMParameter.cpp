/*
 * Keeps one workflow parameter: its id, name, description, mode, transient flag and parent, plus a
 * variable, labels and app data that are delegated to _held. The setters for name, description,
 * mode, transient flag and variable run as edits that record the old and the new value for a
 * change event. The name ties three objects together: the flow item above must accept a new one
 * before it is stored, and the variable is renamed after it. Read fills the members directly,
 * without those setters, and Write leaves out the mode and transient values that Read falls back
 * to.
 */
#include "VORWflCMMParameter.h"

#include <utility>

#include "DUNEnv.h"
#include "DUNGuard.h"
#include "DUNUuid.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMActivityBase.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMParameterChangeEvent.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

// Listed as a presentation target so that VORWflCMMCopyPresentation can hand its copied labels to
// TakeLabels.
VORWflCMMRegisterClass(VORWflCMMParameter, 1, VORIWflCMMEditParameter::MetaObject(), TIE(VORIWflCMMParser),
                       TIE(VORIWflCMMPresentationTarget),
                       BOA(VORIWflCMMEditParameter), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMParameterChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;
}  // namespace

// Numbered test ids follow creation order, so they are made at once; a
// random one waits until asked for, since most are replaced by Read or SetId.
VORWflCMMParameter::VORWflCMMParameter()
{
  if (DUNGetEnv("VORWFL_ODT_ID"))
    _id = VORWflCMMCommonUtils::GenUniqueIdentifier(DUNUnicodeString());
  else
    _idPending = true;
}

// Makes a postponed id on the first call and stores it, so later calls return the same one. Code
// in this class that needs the id has to come through here, because _id holds no usable value
// while _idPending is set. The result refers to the member itself and changes with a later SetId
// or Read.
const DUNUnicodeString& VORWflCMMParameter::Id()
{
  if (_idPending)
  {
    // A UUID in text form has 36 characters, 32 hex digits and 4 hyphens, and the 37th place is
    // for the closing null.
    char text[37] = {};
    DUNUuid().UUID_to_chaine(text, static_cast<int>(sizeof(text)));
    // The 4 hyphens become underscores, so 8-4-4-4-12 digits end up as 8_4_4_4_12. The loop also
    // passes over the closing null, which it leaves alone.
    for (char& c : text)
      if (c == '-') c = '_';
    _id = DUNUnicodeString(text);
    // Cleared after the id is stored, so an exception on the way leaves the id pending and the
    // next call tries again.
    _idPending = false;
  }
  return _id;
}

VORWflCMMParameter::~VORWflCMMParameter() = default;

HRESULT VORWflCMMParameter::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMParameter::SetParent(DUNBaseUnknown_var& parent)
{
  // A new parent has no event kind of its own: 0 is passed and the states are silenced. The lock
  // check is still asked for, as in the other edits.
  return VORWflCMMEdit<Event>("VORWflCMMParameter::SetParent", this, 0, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                _parent.Set(parent.get());
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMParameter::GetId(DUNUnicodeString& id)
{
  // Goes through Id(), so this getter can be the call that creates the id.
  return VORWflCMMOperation("VORWflCMMParameter::GetId", [&]() { return VORWflCMMCopyOut(id, Id()); });
}

HRESULT VORWflCMMParameter::SetId(const DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMParameter::SetId", [&]() -> HRESULT {
    // No edit and no event here, so the lock is checked by hand. Its result is also the return
    // value on success, which lets a success code other than S_OK reach the caller.
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    // The holding activity re-files it, so that look-ups by id follow.
    if (const DUNBaseUnknown_var owner = _parent.Get())
      if (auto* activity = dynamic_cast<VORWflCMMActivityBase*>(owner->GetImpl(0)))
        activity->ParameterIdChanged(this, id);
    // Stored after the activity has been told, so while ParameterIdChanged runs this object still
    // answers with its earlier id.
    _id = id;
    // Without this, a parameter whose id was still pending would overwrite the id just set on the
    // next call of Id().
    _idPending = false;
    return allowed;
  });
}

HRESULT VORWflCMMParameter::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetName", [&]() { return VORWflCMMCopyOut(name, _name); });
}

HRESULT VORWflCMMParameter::SetName(const DUNUnicodeString& name)
{
  // Tells a real rename from the early S_FALSE, which FAILED does not catch.
  bool renamed = false;
  const HRESULT hr = VORWflCMMEdit<Event>(
      "VORWflCMMParameter::SetName", this, Event::KindName, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // A result of 2 is taken as equal names. Stopping here also ends the round trip in which
        // SetName renames the variable and the variable comes back with the same name.
        if (name.Compare(_name) == 2) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        // The flow item's name maps hold unnamed parameters under "" too.
        if (const VORIWflCMMFlowItem_var item = _parent.Get(); item && FAILED(item->ParameterIsRenamed(_name, name)))
          return E_FAIL;
        // Reached when the flow item has accepted the new name or when the parent is no flow item.
        // A refusal returns earlier, with _name and the states untouched.
        states.Record(&State::name, _name, name);
        _name = name;
        renamed = true;
        return S_OK;
      });
  if (!renamed || FAILED(hr)) return hr;
  // After the event, so that the parameter's comes first; the variable finds
  // this name equal and does not ask again.
  DUNGuarded([&]() -> HRESULT {
    if (_held.Variable()) (void)_held.Variable()->SetName(name);
    return S_OK;
  });
  // The variable's own answer is dropped: the parameter keeps its new name even if the variable
  // refuses it, and the caller gets the result of the edit.
  return hr;
}

HRESULT VORWflCMMParameter::GetDescription(DUNUnicodeString& description)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetDescription",
                            [&]() { return VORWflCMMCopyOut(description, _description); });
}

HRESULT VORWflCMMParameter::SetDescription(const DUNUnicodeString& description)
{
  // Unlike SetName, there is no comparison with the current value, so setting the same text again
  // is carried out as a full edit. SetMode and SetTransient work the same way.
  return VORWflCMMEdit<Event>("VORWflCMMParameter::SetDescription", this, Event::KindDescription,
                              VORWflCMMLock::Check, [&](States& states) -> HRESULT {
                                // Recorded before the assignment, while the member still holds the
                                // old value.
                                states.Record(&State::description, _description, description);
                                _description = description;
                                return S_OK;
                              });
}

HRESULT VORWflCMMParameter::GetMode(VORIWflCMMParameter::Mode& mode)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetMode", [&]() -> HRESULT {
    mode = _mode;
    return S_OK;
  });
}

HRESULT VORWflCMMParameter::SetMode(const VORIWflCMMParameter::Mode& mode)
{
  return VORWflCMMEdit<Event>("VORWflCMMParameter::SetMode", this, Event::KindMode, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::mode, _mode, mode);
                                _mode = mode;
                                return S_OK;
                              });
}

HRESULT VORWflCMMParameter::IsTransient(boolean& transient)
{
  return VORWflCMMOperation("VORWflCMMParameter::IsTransient", [&]() -> HRESULT {
    transient = _transient;
    return S_OK;
  });
}

HRESULT VORWflCMMParameter::SetTransient(const boolean& transient)
{
  return VORWflCMMEdit<Event>("VORWflCMMParameter::SetTransient", this, Event::KindTransient, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::transient, _transient, transient);
                                _transient = transient;
                                return S_OK;
                              });
}

HRESULT VORWflCMMParameter::GetDisplayName(VORIWflCMMIString_var& text)
{
  // The three labels are owned by _held. They have no setters with events here; TakeLabels
  // replaces them together.
  return VORWflCMMOperation("VORWflCMMParameter::GetDisplayName",
                            [&]() { return VORWflCMMCopyOut(text, _held.DisplayName()); });
}

HRESULT VORWflCMMParameter::GetShortDescription(VORIWflCMMIString_var& text)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetShortDescription",
                            [&]() { return VORWflCMMCopyOut(text, _held.ShortDescription()); });
}

HRESULT VORWflCMMParameter::GetLongDescription(VORIWflCMMIString_var& text)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetLongDescription",
                            [&]() { return VORWflCMMCopyOut(text, _held.LongDescription()); });
}

HRESULT VORWflCMMParameter::GetVariable(VORIWflCMMVariable_var& variable)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetVariable",
                            [&]() { return VORWflCMMCopyOut(variable, _held.Variable()); });
}

HRESULT VORWflCMMParameter::SetVariable(VORIWflCMMVariable_var& variable)
{
  return VORWflCMMEdit<Event>("VORWflCMMParameter::SetVariable", this, Event::KindVariable, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // Fetched before Replace, after which _held.Variable() no longer
                                // gives the old variable that the event needs.
                                const VORIWflCMMVariable_var old = _held.Variable();
                                const VORIWflCMMVariable_var replacement = variable;
                                // A failure returns before anything is recorded and before either
                                // name is changed.
                                const HRESULT hr = _held.Replace(replacement, this);
                                if (FAILED(hr)) return hr;
                                states.Record(&State::variable, old, replacement);
                                // A null variable is a valid argument and just removes the current
                                // one; the parameter keeps its name.
                                if (!replacement) return S_OK;
                                DUNUnicodeString name;
                                // Brings both names into line, with the parameter's taking
                                // precedence. An unnamed parameter given a variable "Count"
                                // becomes "Count", while a parameter "Input" renames that variable
                                // to "Input". The inner SetName is an edit with its own name
                                // event, and it needs the new variable to be in _held already.
                                // Both results are ignored, so a refused name does not undo the
                                // new variable.
                                if (_name.IsEmpty() && replacement->GetName(name) == S_OK) (void)SetName(name);
                                (void)replacement->SetName(_name);
                                return S_OK;
                              });
}

HRESULT VORWflCMMParameter::GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                            DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetAppDataValue",
                            [&]() { return _held.GetAppDataValue(key, subKey, value); });
}

HRESULT VORWflCMMParameter::GetAppData(DUNListValVORIWflCMMAppData& list)
{
  return VORWflCMMOperation("VORWflCMMParameter::GetAppData", [&]() { return _held.GetAppData(list); });
}

HRESULT VORWflCMMParameter::RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey)
{
  // App data is no part of the recorded states, so this and SetAppDataValue go straight to _held
  // instead of through an edit.
  return VORWflCMMOperation("VORWflCMMParameter::RemoveAppDataValue",
                            [&]() { return _held.RemoveAppDataValue(key, subKey); });
}

HRESULT VORWflCMMParameter::SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                            const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMParameter::SetAppDataValue",
                            [&]() { return _held.SetAppDataValue(key, subKey, value); });
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMParameter::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMParameter::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // Counts this call for as long as the object lives, so that deeply nested elements end in
    // E_FAIL instead of unbounded recursion. Write uses the same guard.
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;

    DUNUnicodeString text;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, text);
    if (FAILED(hr)) return hr;
    // An element without an id leaves the current id, or the pending one, in place. The name below
    // is overwritten even when it is empty.
    if (!text.IsEmpty())
    {
      _id = std::move(text);
      _idPending = false;
    }

    // The moved-from string has no defined content, so it is reset before it is used for the next
    // attribute.
    text = DUNUnicodeString();
    if (FAILED(hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, text))) return hr;
    _name = std::move(text);

    text = DUNUnicodeString();
    if (FAILED(hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_MODE, text))) return hr;
    // A missing mode is normal, since Write leaves out the local one, so just a non-empty unknown
    // text is reported. Reading goes on either way.
    if (XMLStringToEnum(text, _mode) == S_FALSE && !text.IsEmpty())
      VORWflCMMReadReport::Add(element, S_FALSE, "unknown mode, read as local");

    text = DUNUnicodeString();
    if (FAILED(hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_TRANSIENT, text))) return hr;
    // The fallback of 0 matches Write, which sets the attribute for transient parameters alone.
    _transient = VORWflCMMXMLUtils::BooleanFromString(text, 0);

    // Comes last because it is handed the name read above. Success codes other than S_OK are
    // folded into S_OK.
    hr = _held.Read(factory, element, this, _name, _description);
    return FAILED(hr) ? hr : S_OK;
  });
}

HRESULT VORWflCMMParameter::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMParameter::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    // Checked before the first attribute is set, so a variable that cannot be written leaves the
    // element unchanged.
    HRESULT hr = VORWflCMMVariableContents::CheckWritable(_held.Variable());
    if (FAILED(hr)) return hr;

    // Turns a pending id into a fixed one, so the object and the written element agree from here
    // on.
    if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, Id()))) return hr;
    if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, _name))) return hr;
    if (_mode != VORIWflCMMParameter::ModeLocal)
    {
      DUNUnicodeString text;
      EnumToXMLString(_mode, text);
      if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_MODE, text))) return hr;
    }
    if (_transient && FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_TRANSIENT, "true"))) return hr;
    // The description is passed to _held, as in Read, and is not set as an attribute here.
    hr = _held.Write(document, element, _description);
    return FAILED(hr) ? hr : S_OK;
  });
}

// Each argument can be null: VORWflCMMCopyPresentation passes null for a label that its source
// lacks.
HRESULT VORWflCMMParameter::TakeLabels(VORIWflCMMIString* displayName, VORIWflCMMIString* shortDescription,
                                 VORIWflCMMIString* longDescription)
{
  return VORWflCMMOperation("VORWflCMMParameter::TakeLabels", [&] {
    _held.TakeLabels(displayName, shortDescription, longDescription);
    return S_OK;
  });
}
