/*
 * Keeps an ordered list of properties and makes itself the parent of its members. Beside the list,
 * _held counts how many places each property object takes, which gives a quick membership test and
 * tells when the last place is gone. List and counts must change together, so code that alters
 * _properties also has to update _held. Read builds the new properties apart from the set and then
 * hands them to SetProperties in one edit; Write puts them under a single container element.
 */
#include "VORWflCMMPropertySet.h"

#include <utility>

#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMPropertySetChangeEvent.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMVariableContents.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMPropertySet, 1, VORIWflCMMPropertySet::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMPropertySet), CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMPropertySetChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// Wraps the raw pointer in the handle that SetParent takes by reference. A null parent detaches
// the property.
HRESULT Attach(const VORIWflCMMProperty_var& property, DUNBaseUnknown* parent)
{
  DUNBaseUnknown_var link(parent);
  return property->SetParent(link);
}
}  // namespace

VORWflCMMPropertySet::VORWflCMMPropertySet() = default;

VORWflCMMPropertySet::~VORWflCMMPropertySet() = default;

// Keys on GetImpl(0), so different interface handles to one object share a count. The entry is
// erased at zero, because the callers use contains() as the membership test. A property listed
// twice by SetProperties counts 2; one removal leaves 1, the next erases it. The property must not
// be null.
void VORWflCMMPropertySet::Count(DUNBaseUnknown* property, int delta)
{
  const DUNBaseUnknown* key = property->GetImpl(0);
  const int places = (_held[key] += delta);
  if (places <= 0) _held.erase(key);
}

HRESULT VORWflCMMPropertySet::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMPropertySet::GetParent", [&]() -> HRESULT {
    parent = _parent.Get();
    return S_OK;
  });
}

HRESULT VORWflCMMPropertySet::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMPropertySet::SetParent", [&]() -> HRESULT {
    _parent.Set(parent.get());
    return S_OK;
  });
}

HRESULT VORWflCMMPropertySet::GetProperties(DUNListValVORIWflCMMProperty& properties)
{
  return VORWflCMMOperation("VORWflCMMPropertySet::GetProperties",
                            [&]() { return VORWflCMMCopyOut(properties, _properties); });
}

HRESULT VORWflCMMPropertySet::AddProperty(VORIWflCMMProperty_var& property)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMPropertySet::AddProperty", this, Event::KindPropertyAdded, VORWflCMMLock::Skip,
      [&]() -> std::optional<HRESULT> {
        if (!property) return E_INVALIDARG;
        // A property that is already a member is not added twice; the caller gets S_FALSE and the
        // list stays as it is.
        if (_held.contains(property->GetImpl(0))) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        // Done before the list is touched, so a property that refuses its new parent leaves the
        // list and the counts unchanged.
        const HRESULT hr = Attach(property, this);
        if (FAILED(hr)) return hr;
        // The copy of the list serves only the change record, so it is skipped when nobody
        // listens.
        const DUNListValVORIWflCMMProperty before = states.Listening() ? _properties : DUNListValVORIWflCMMProperty();
        _properties.Append(property);
        Count(property, 1);
        states.Record(&State::properties, before, _properties);
        states.SetMember(property->GetImpl(0));
        return S_OK;
      });
}

HRESULT VORWflCMMPropertySet::RemoveProperty(VORIWflCMMProperty_var& property)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMPropertySet::RemoveProperty", this, Event::KindPropertyRemoved, VORWflCMMLock::Skip,
      [&]() -> std::optional<HRESULT> {
        if (!property) return E_INVALIDARG;
        if (!_held.contains(property->GetImpl(0))) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        const DUNListValVORIWflCMMProperty before = _properties;
        const DUNBaseUnknown* const target = property->GetImpl(0);
        // The list counts from 1. Only the first place holding the object is removed, and the loop
        // stops there because later positions have shifted.
        for (int i = 1; i <= _properties.Size(); ++i)
        {
          if (_properties[i]->GetImpl(0) != target) continue;
          _properties.RemovePosition(i);
          break;
        }
        Count(property, -1);
        // Still a member at another place: it keeps its parent.
        if (!_held.contains(target)) (void)Attach(property, nullptr);
        states.Record(&State::properties, before, _properties);
        states.SetMember(property->GetImpl(0));
        return S_OK;
      });
}

HRESULT VORWflCMMPropertySet::SetProperties(const DUNListValVORIWflCMMProperty& properties)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMPropertySet::SetProperties", this, Event::KindProperties, VORWflCMMLock::Skip,
      [&]() -> std::optional<HRESULT> {
        // The whole list is checked before anything changes, so one null entry refuses the call
        // and keeps the old members.
        for (const VORIWflCMMProperty_var& property : properties)
          if (!property) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        const DUNListValVORIWflCMMProperty before = _properties;
        // Old members are detached before new ones are attached. Going from {A, B} to {B, C}, B
        // loses its parent and gets it back, while A stays without one; in the other order B would
        // end up detached. Duplicates are kept and counted.
        for (const VORIWflCMMProperty_var& old : before) (void)Attach(old, nullptr);
        _properties = properties;
        _held.clear();
        for (const VORIWflCMMProperty_var& property : _properties)
        {
          (void)Attach(property, this);
          Count(property, 1);
        }
        states.Record(&State::properties, before, _properties);
        return S_OK;
      });
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMPropertySet::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMPropertySet::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    const DUNIDOMElement_var container =
        VORWflCMMVariableContents::FirstChild(element, VORWflCMMXMLDefs::ELEMNAME_PROPERTIES);
    // An element without a container is valid and leaves the current members as they are.
    if (!container) return S_OK;
    DUNListValDUNBaseUnknown_var nodes;
    HRESULT hr = VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(container),
                                                          VORWflCMMXMLDefs::ELEMNAME_PROPERTY, nodes);
    if (FAILED(hr)) return hr;
    DUNListValVORIWflCMMProperty read;
    for (const DUNBaseUnknown_var& node : nodes)
    {
      const DUNIDOMElement_var child = node;
      if (!child) continue;
      DUNBaseUnknown_var made;
      if (FAILED(hr = factory->CreateProperty(made))) return hr;
      const VORIWflCMMProperty_var property = made;
      const VORIWflCMMParser_var parser = made;
      // Both interfaces are needed: one to be a member, the other to read the XML. The code tells
      // an object lacking one of them from no object at all.
      if (!property || !parser) return made ? E_NOINTERFACE : E_FAIL;
      // The property reads as a member of this set, then the set takes them all.
      if (FAILED(hr = Attach(property, this))) return hr;
      // Remembers how many entries the report has, so that the failure branch adds a general entry
      // only if the property added none itself. With a mark of 3 and 4 entries afterwards, nothing
      // more is added.
      const size_t mark = VORWflCMMReadReport::Mark();
      hr = parser->Read(factory, child);
      if (FAILED(hr))
      {
        (void)Attach(property, nullptr);
        for (const VORIWflCMMProperty_var& done : read) (void)Attach(done, nullptr);
        VORWflCMMReadReport::AddIfNoneSince(mark, child, hr);
        return hr;
      }
      read.Append(property);
    }
    // Replaces the members and does not merge with them. The properties are attached a second time
    // here, to the same parent.
    hr = SetProperties(read);
    return FAILED(hr) ? hr : S_OK;
  });
}

HRESULT VORWflCMMPropertySet::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMPropertySet::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    // No empty container is written; Read takes its absence as nothing to read.
    if (_properties.IsEmpty()) return S_OK;
    DUNIDOMElement_var container;
    HRESULT hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_PROPERTIES, container);
    if (FAILED(hr)) return hr;
    if (!container) return E_FAIL;
    for (const VORIWflCMMProperty_var& property : _properties)
    {
      hr = VORWflCMMVariableContents::WriteChild(document, container, VORWflCMMXMLDefs::ELEMNAME_PROPERTY, property);
      if (FAILED(hr)) return hr;
    }
    // Appended last, so a property that fails to write leaves the caller's element without a
    // half-filled container.
    hr = element->AppendChild(container);
    return FAILED(hr) ? hr : S_OK;
  });
}
