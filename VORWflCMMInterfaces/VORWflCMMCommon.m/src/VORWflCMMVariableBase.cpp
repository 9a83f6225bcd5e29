/*
 * Gives variables their common part: parent, name, tag and mode, the forwarding of application and
 * view data, and the matching XML attributes. Edits of parent, name and tag go through
 * VORWflCMMEdit with a lock check, while the mode is stored plainly. Application and view data are
 * not kept here; WithFace asks the variable itself for the interface and passes the request on.
 * ReadBase uses the setters for name and tag, so a name read from XML also travels to the owning
 * parameter or property, and WriteBase leaves out what equals the default.
 */
#include "VORWflCMMVariableBase.h"

#include "DUNRegistration.h"
#include "VORIWflCMMAppDataContainer.h"
#include "VORIWflCMMViewObject.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORWflCMMAppDataContainer.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "VORWflCMMXMLDefs.h"

namespace
{
using Event = VORWflCMMVariableChangeEvent;
using States = VORWflCMMEditStates<Event::State>;

// The variable's own application-data container or view object (extensions
// of its class), asked for on every call.
template <class I, class Call>
HRESULT WithFace(DUNBaseUnknown* variable, Call&& call)
{
  // The conversion to DUNVar<I> is the interface query, and the pointer holds the interface for
  // the length of the call. A variable without it answers E_NOINTERFACE.
  DUNVar<I> face = variable;
  if (!face) return E_NOINTERFACE;
  return call(*face);
}

const DUNUnicodeString kNoIndex;
}  // namespace

VORWflCMMVariableBase::~VORWflCMMVariableBase() = default;

HRESULT VORWflCMMVariableBase::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMVariableBase::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMEdit<Event>("VORWflCMMVariableBase::SetParent", this, 0, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                _parent.Set(parent.get());
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMVariableBase::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetName", [&]() { return VORWflCMMCopyOut(name, _name); });
}

HRESULT VORWflCMMVariableBase::SetName(const DUNUnicodeString& name)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMVariableBase::SetName", this, Event::KindName, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // A Compare result of 2 is taken as the same name: S_FALSE comes back before the lock or
        // the owner is asked.
        if (name.Compare(_name) == 2) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        // The owner renames first, so that a name it refuses never reaches
        // the variable; a parameter hands the name back down itself.
        const DUNBaseUnknown_var owner = _parent.Get();
        // Stays S_OK for a variable that has no owner, or one that is neither parameter nor
        // property; the name then changes here alone. Only failure codes stop the rename below, so
        // S_FALSE from an owner lets the variable follow.
        HRESULT renamed = S_OK;
        if (const VORIWflCMMParameter_var parameter = owner)
          renamed = parameter->SetName(name);
        else if (const VORIWflCMMProperty_var property = owner)
          renamed = property->SetName(name);
        if (FAILED(renamed)) return renamed;
        // Asking the owner may have come back into this method and stored the name already. This
        // outer call then has nothing left to change and stays silent, so the rename is recorded
        // once.
        if (name.Compare(_name) == 2)
        {
          states.Silence();
          return S_OK;
        }
        states.Record(&Event::State::name, _name, name);
        _name = name;
        return S_OK;
      });
}

HRESULT VORWflCMMVariableBase::GetTag(DUNUnicodeString& tag)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetTag", [&]() { return VORWflCMMCopyOut(tag, _rare.Get().tag); });
}

HRESULT VORWflCMMVariableBase::SetTag(const DUNUnicodeString& tag)
{
  return VORWflCMMEdit<Event>("VORWflCMMVariableBase::SetTag", this, Event::KindTag, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // The old tag is still in _rare at this point; recording after Put
                                // would show the new tag on both sides.
                                states.Record(&Event::State::tag, _rare.Get().tag, tag);
                                _rare.Put(&Rare::tag, tag);
                                return S_OK;
                              });
}

HRESULT VORWflCMMVariableBase::GetMode(VORIWflCMMParameter::Mode& mode)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetMode", [&]() -> HRESULT {
    mode = _mode;
    return S_OK;
  });
}

HRESULT VORWflCMMVariableBase::SetMode(const VORIWflCMMParameter::Mode& mode)
{
  // A plain operation and no edit: the lock is not asked and no change of state is recorded, so a
  // mode can be set on a locked variable.
  return VORWflCMMOperation("VORWflCMMVariableBase::SetMode", [&]() -> HRESULT {
    _mode = mode;
    return S_OK;
  });
}

HRESULT VORWflCMMVariableBase::GetFormulation(VORIWflCMMVariableFormulation_var& formulation)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetFormulation", [&]() -> HRESULT {
    // Each call makes a new formulation object tied to this variable; two calls give two objects.
    void* raw = nullptr;
    const HRESULT hr =
        DUNInstantiateComponent("VORWflCMMVariableFormulation", VORIWflCMMVariableFormulation::ClassId(), &raw);
    if (FAILED(hr)) return hr;
    if (!raw) return E_OUTOFMEMORY;
    VORIWflCMMVariableFormulation_var made =
        VORIWflCMMVariableFormulation_var::Adopt(static_cast<VORIWflCMMVariableFormulation*>(raw));
    const VORIWflCMMVariable_var self(this);
    const HRESULT set = made->SetVariable(self, kNoIndex);
    // Handed out even when SetVariable failed, so the caller has to look at the result and not at
    // the pointer.
    formulation = made;
    return set;
  });
}

// ---- application data and view data ------------------------------------------------

HRESULT VORWflCMMVariableBase::GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                               DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetAppDataValue", [&]() {
    return WithFace<VORIWflCMMAppDataContainer>(this, [&](VORIWflCMMAppDataContainer& c) { return c.GetValue(key, subKey, value, kNoIndex); });
  });
}

HRESULT VORWflCMMVariableBase::GetAppData(DUNListValVORIWflCMMAppData& appData)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetAppData", [&]() {
    // Most variables never get application data: no container is made to say so.
    if (DUNPendingExtension(this, VORIWflCMMAppDataContainer::ClassId()) == VORWflCMMAppDataContainer::MetaObject())
      return VORWflCMMAppDataContainerBase::GetAppDataOfNone(appData);
    // Reached when the container already exists or is of another class than the library's own;
    // only then is the interface asked for.
    return WithFace<VORIWflCMMAppDataContainer>(this, [&](VORIWflCMMAppDataContainer& c) { return c.GetAppData(appData, kNoIndex); });
  });
}

HRESULT VORWflCMMVariableBase::SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                               const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::SetAppDataValue", [&]() {
    // Asking for the interface may bring the container into being, and GetAppData then no longer
    // takes its short way.
    return WithFace<VORIWflCMMAppDataContainer>(this, [&](VORIWflCMMAppDataContainer& c) { return c.SetValue(key, subKey, value, kNoIndex); });
  });
}

HRESULT VORWflCMMVariableBase::SetAppData(const DUNListValVORIWflCMMAppData& appData)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::SetAppData", [&]() {
    return WithFace<VORIWflCMMAppDataContainer>(this, [&](VORIWflCMMAppDataContainer& c) { return c.SetAppData(appData); });
  });
}

HRESULT VORWflCMMVariableBase::RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::RemoveAppDataValue", [&]() {
    return WithFace<VORIWflCMMAppDataContainer>(this, [&](VORIWflCMMAppDataContainer& c) { return c.RemoveAppData(key, subKey, kNoIndex); });
  });
}

HRESULT VORWflCMMVariableBase::GetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetViewDataValue", [&]() {
    // The view data calls have no short way like GetAppData: each asks for the view object, and a
    // variable without one answers E_NOINTERFACE.
    return WithFace<VORIWflCMMViewObject>(this, [&](VORIWflCMMViewObject& v) { return v.GetViewDataValue(key, subKey, value); });
  });
}

HRESULT VORWflCMMVariableBase::GetViewData(DUNListValVORIWflCMMViewData& list)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::GetViewData", [&]() {
    return WithFace<VORIWflCMMViewObject>(this, [&](VORIWflCMMViewObject& v) { return v.GetViewData(list); });
  });
}

HRESULT VORWflCMMVariableBase::SetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::SetViewDataValue", [&]() {
    return WithFace<VORIWflCMMViewObject>(this, [&](VORIWflCMMViewObject& v) { return v.SetViewDataValue(key, subKey, value); });
  });
}

HRESULT VORWflCMMVariableBase::SetViewData(const DUNListValVORIWflCMMViewData& list)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::SetViewData", [&]() {
    return WithFace<VORIWflCMMViewObject>(this, [&](VORIWflCMMViewObject& v) { return v.SetViewData(list); });
  });
}

HRESULT VORWflCMMVariableBase::RemoveViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey)
{
  return VORWflCMMOperation("VORWflCMMVariableBase::RemoveViewDataValue", [&]() {
    return WithFace<VORIWflCMMViewObject>(this, [&](VORIWflCMMViewObject& v) { return v.RemoveViewDataValue(key, subKey); });
  });
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMVariableBase::ReadBase(DUNIDOMElement* element)
{
  DUNUnicodeString text;
  HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, text);
  if (FAILED(hr)) return hr;
  // Goes through the setter, so the lock is checked and an owner may refuse the name, which ends
  // the read. The element itself is not checked and has to be valid.
  hr = SetName(text);
  if (FAILED(hr)) return hr;

  // text still holds the name, and the next result is ignored; without emptying it a missing tag
  // could be read as the name.
  text = DUNUnicodeString();
  (void)element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_TAG, text);
  hr = SetTag(text);
  if (FAILED(hr)) return hr;

  text = DUNUnicodeString();
  hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_MODE, text);
  if (FAILED(hr)) return hr;
  // The mode is decoded straight into _mode, without SetMode. S_FALSE marks a text that is no
  // known mode; an empty one is an absent or blank attribute and gives no report.
  if (XMLStringToEnum(text, _mode) == S_FALSE && !text.IsEmpty())
    VORWflCMMReadReport::Add(element, S_FALSE, "unknown mode, read as local");
  return S_OK;
}

HRESULT VORWflCMMVariableBase::WriteBase(DUNIDOMElement_var& element) const
{
  HRESULT hr = S_OK;
  if (!_name.IsEmpty() && FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, _name))) return hr;
  if (const DUNUnicodeString& tag = _rare.Get().tag;
      !tag.IsEmpty() && FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_TAG, tag)))
    return hr;
  // Local is the default and stays unwritten, like an empty name or tag, so a plain variable adds
  // no attributes for them.
  if (_mode != VORIWflCMMParameter::ModeLocal)
  {
    DUNUnicodeString text;
    EnumToXMLString(_mode, text);
    if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_MODE, text))) return hr;
  }
  return S_OK;
}
