/*
 * Holds an extension's name, versions, properties, parameters, reference model, child
 * configurations and the handler that hears process events. The less common fields sit in _rare,
 * read through Get and changed through Edit or Put. The three list setters share ReplaceList,
 * which moves the parent link from the old items to the new ones, and reading XML uses the same
 * setters. Events reach the handler only while the parent leads to a process, so both SetParent
 * and SetHandler end in Subscribe when there is something to connect.
 */
#include "VORWflCMMExtensionConfig.h"

#include <optional>
#include <utility>

#include "DUNCallback.h"
#include "DUNIdentitySet.h"
#include "DUNXMLService.h"
#include "VORIWflCMMExtensionHandler.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMVariableFormulationChangeEvent.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExtensionConfig, 1, VORIWflCMMEditExtensionConfig::MetaObject(),
                       TIE(VORIWflCMMParser), TIE(VORIWflCMMExtensionConfig), BOA(VORIWflCMMEditExtensionConfig),
                       CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMExtensionConfigChangeEvent;

// The plug-in name has no field of its own: it is the scalar value of the property with this name.
const DUNUnicodeString kPluginName("PluginName");
// Configurations of the vendor's own extensions carry no written version.
const DUNUnicodeString kVendorPrefix("com.nortavel");

// The direct child elements of `container` named `tag`, each created with
// `create`, read, and appended to `items`. Other nodes are skipped. The
// first failure ends the walk.
template <class Item>
HRESULT ReadItems(VORIWflCMMFactory* factory, DUNIDOMElement* container, const DUNUnicodeString& tag,
                  HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&), DUNListVal<DUNVar<Item>>& items)
{
  DUNIDOMNode_var node;
  container->GetFirstChild(node);
  while (node)
  {
    // Fetched before the node is handled, so the walk does not depend on what reading does to the
    // node.
    DUNIDOMNode_var next;
    node->GetNextSibling(next);
    int type = 0;
    node->GetNodeType(type);
    DUNUnicodeString name;
    if (type == DUNDOM_ELEMENT_NODE && SUCCEEDED(node->GetNodeName(name)) && name.Compare(tag) == 2)
    {
      DUNIDOMElement_var element = node;
      DUNBaseUnknown_var object;
      HRESULT hr = (factory->*create)(object);
      // A factory that reports success without an object counts as failed, so the code below never
      // works on null.
      if (SUCCEEDED(hr) && !object) hr = E_FAIL;
      if (FAILED(hr))
      {
        VORWflCMMReadReport::Add(node, hr, "could not be created");
        return hr;
      }
      // Two views of the same new object: the parser interface reads it, the item interface goes
      // into the list. Without either one the object is of no use here.
      VORIWflCMMParser_var parser = object;
      DUNVar<Item> item = object;
      if (!parser || !item || !element)
      {
        VORWflCMMReadReport::Add(node, E_NOINTERFACE, "created object cannot read it");
        return E_NOINTERFACE;
      }
      // The item may report its own, more exact problem while reading. The mark lets the general
      // entry below be added only if nothing was reported since.
      const size_t mark = VORWflCMMReadReport::Mark();
      hr = parser->Read(factory, element);
      if (FAILED(hr))
      {
        VORWflCMMReadReport::AddIfNoneSince(mark, node, hr);
        // Items read so far stay in the list; ReadContent drops its local list on failure, so none
        // of them is stored.
        return hr;
      }
      items.Append(item);
    }
    else if (type == DUNDOM_ELEMENT_NODE && VORWflCMMReadReport::Active())
    {
      // Unknown elements are noted but do not fail the read.
      VORWflCMMReadReport::Add(node, S_FALSE, "unknown element skipped");
    }
    node = next;
  }
  return S_OK;
}

// A container element holding one element `tag` per item, each written by
// the item, appended to `element` when complete.
template <class Item>
HRESULT WriteItems(DUNIDOMDocument* document, DUNIDOMElement_var& element, const DUNUnicodeString& containerTag,
                   const DUNUnicodeString& tag, const DUNListVal<DUNVar<Item>>& items)
{
  // An empty list writes no container element at all, rather than an empty one.
  if (items.IsEmpty()) return S_OK;
  DUNIDOMElement_var container;
  HRESULT hr = document->CreateElement(containerTag, container);
  if (FAILED(hr)) return hr;
  if (!container) return E_FAIL;
  for (const DUNVar<Item>& item : items)
  {
    VORIWflCMMParser_var parser = item;
    if (!parser) return E_NOINTERFACE;
    DUNIDOMElement_var child;
    hr = document->CreateElement(tag, child);
    if (FAILED(hr)) return hr;
    if (!child) return E_FAIL;
    hr = parser->Write(document, child);
    if (FAILED(hr)) return hr;
    hr = container->AppendChild(child);
    if (FAILED(hr)) return hr;
  }
  // Attached last, so a failing item leaves no half-filled container in the element.
  hr = element->AppendChild(container);
  // Other success codes end here: an S_FALSE from a child configuration that skipped its reference
  // model is not passed up.
  return FAILED(hr) ? hr : S_OK;
}

// The first direct child element with that tag, as an element (or null).
DUNIDOMElement_var FirstChild(DUNIDOMElement* element, const DUNUnicodeString& tag)
{
  return DUNIDOMElement_var(VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), tag));
}

// The first direct child element of each tag the content reads. One walk
// over the children for the document service's elements, which evaluate
// child paths (and so are what FindChildWithTagName walks); a look-up per
// tag for any other.
struct ContentChildren
{
  DUNIDOMElement_var properties, parameters, reference, childConfigs;
};

ContentChildren FindContentChildren(DUNIDOMElement* element)
{
  using Defs = VORWflCMMXMLDefs;
  ContentChildren found;
  const DUNIDOMNode_var node(element);
  // Having the XPath interface marks an element of the document service; it is used only as this
  // test, no path is evaluated here.
  if (!DUNIXMLXPathFactory_var(node))
  {
    found.properties = FirstChild(element, Defs::ELEMNAME_PROPERTIES);
    found.parameters = FirstChild(element, Defs::ELEMNAME_PARAMETERS);
    found.reference = FirstChild(element, Defs::ELEMNAME_REFERENCE);
    found.childConfigs = FirstChild(element, Defs::ELEMNAME_CHILDCONFIGS);
    return found;
  }
  // Pairs each tag with the slot it fills, so that the single walk below can serve all four.
  const std::pair<const DUNUnicodeString*, DUNIDOMElement_var*> slots[] = {
      {&Defs::ELEMNAME_PROPERTIES, &found.properties},
      {&Defs::ELEMNAME_PARAMETERS, &found.parameters},
      {&Defs::ELEMNAME_REFERENCE, &found.reference},
      {&Defs::ELEMNAME_CHILDCONFIGS, &found.childConfigs},
  };
  DUNIDOMNode_var child;
  HRESULT hr = node->GetFirstChild(child);
  DUNUnicodeString name;
  while (SUCCEEDED(hr) && child)
  {
    // A failing name or sibling call ends the walk, and the slots filled until then are returned.
    if (FAILED(child->GetNodeName(name))) break;
    for (const auto& [tag, slot] : slots)
    {
      // A filled slot is passed over, so the first element of a tag wins. A node that has the name
      // but is no element leaves its slot open for a later one.
      if (*slot || !(name == *tag)) continue;
      int type = 0;
      if (SUCCEEDED(child->GetNodeType(type)) && type == DUNDOM_ELEMENT_NODE) *slot = DUNIDOMElement_var(child);
      break;
    }
    DUNIDOMNode_var next;
    hr = child->GetNextSibling(next);
    child = std::move(next);
  }
  return found;
}
}  // namespace

VORWflCMMExtensionConfig::~VORWflCMMExtensionConfig()
{
  // The process holds callbacks that point at this object, so they have to go before it does.
  DropSubscription();
}

// ---- parent and subscription ---------------------------------------------------------

HRESULT VORWflCMMExtensionConfig::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetParent", [&]() -> HRESULT {
    _parent.Get(parent);
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionConfig::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::SetParent", [&]() -> HRESULT {
    // Checked before the parent changes, while the object still hangs where it was.
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    _parent.Set(parent.get());
    // The new parent may belong to another process, so the subscription has to move with it. The
    // parent is already stored when Subscribe answers: its S_FALSE for a null parent, or a
    // failure, does not undo the change.
    return _rare.Get().handler ? Subscribe() : allowed;
  });
}

HRESULT VORWflCMMExtensionConfig::SetHandler(DUNBaseUnknown* handler)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::SetHandler", [&]() -> HRESULT {
    // Worked out before the handler is overwritten, since afterwards the old one is gone.
    const bool replacing = _rare.Get().handler && handler;
    // Edit is left alone when there is neither an old nor a new handler, so clearing nothing does
    // not touch the rare block.
    if (handler || _rare.Get().handler) _rare.Edit().handler = handler;
    // The subscription can stay, because OnProcessEvent looks up the handler anew for each event.
    if (replacing) return S_OK;
    if (!handler)
    {
      // Without a handler nobody would hear the events.
      DropSubscription();
      return S_OK;
    }
    return Subscribe();
  });
}

HRESULT VORWflCMMExtensionConfig::GetHandler(DUNBaseUnknown_var& handler)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetHandler", [&]() -> HRESULT {
    handler = _rare.Get().handler;
    return S_OK;
  });
}

void VORWflCMMExtensionConfig::DropSubscription()
{
  // A process still alive means the block is there.
  if (DUNBaseUnknown_var process = _rare.Get().subscribedProcess.Get())
  {
    // Subscribe adds its callbacks under this object as subscriber, which is what they are removed
    // by.
    RemoveSubscriberCallbacks(process, this);
    // Cleared so that a second call finds no process and does nothing.
    _rare.Edit().subscribedProcess = nullptr;
  }
}

HRESULT VORWflCMMExtensionConfig::Subscribe()
{
  // Dropping the old subscription first keeps repeated calls from delivering each event twice. It
  // also means that a failure below leaves the object unsubscribed.
  DropSubscription();
  const DUNBaseUnknown_var parent = _parent.Get();
  // A missing parent is no error: the handler is kept, and SetParent subscribes once there is a
  // parent.
  if (!parent) return S_FALSE;
  VORIWflCMMActivity_var activity;
  // The process is reached in two steps, from the parent to its activity and from there to the
  // process.
  HRESULT hr = VORWflCMMCommonUtils::GetActivity(parent, activity);
  if (FAILED(hr)) return hr;
  VORIWflCMMProcess_var process;
  hr = VORWflCMMCommonUtils::GetProcess(activity.get(), process);
  if (FAILED(hr)) return hr;
  if (!process) return E_FAIL;
  hr = VORWflCMMCommonUtils::RegisterForAllWorkflowEvents(process, this,
                                                          &VORWflCMMExtensionConfig::OnProcessEvent);
  if (FAILED(hr)) return hr;
  // The variable formulation event gets a callback of its own beside the general registration,
  // with the same method as target.
  AddCallback(process.get(), this, VORWflCMMVariableFormulationChangeEvent::ClassName(),
              &VORWflCMMExtensionConfig::OnProcessEvent, nullptr);
  // Stored only after the registrations, since DropSubscription takes it as the sign that there is
  // something to remove.
  _rare.Edit().subscribedProcess = process.get();
  return S_OK;
}

void VORWflCMMExtensionConfig::OnProcessEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
{
  // Held for the call: the handler may replace itself.
  const VORIWflCMMExtensionHandler_var handler = _rare.Get().handler;
  if (handler && event) handler->Notify(event);
}

// ---- names and versions -------------------------------------------------------------

template <class Store>
HRESULT VORWflCMMExtensionConfig::SetNoEventField(const char* qualifiedName, Store store)
{
  // Runs a plain field store under the lock check but with event kind 0 and silenced states, so
  // names and versions change without an event.
  return VORWflCMMEdit<Event>(qualifiedName, this, 0, VORWflCMMLock::Check,
                              [&](VORWflCMMEditStates<State>& states) -> HRESULT {
                                store();
                                states.Silence();
                                return S_OK;
                              });
}

HRESULT VORWflCMMExtensionConfig::GetExtensionName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetExtensionName",
                            [&] { return VORWflCMMCopyOut(name, _extensionName); });
}

HRESULT VORWflCMMExtensionConfig::SetExtensionName(const DUNUnicodeString& name)
{
  return SetNoEventField("VORWflCMMExtensionConfig::SetExtensionName", [&] { _extensionName = name; });
}

HRESULT VORWflCMMExtensionConfig::GetExtensionWrittenVersion(DUNUnicodeString& version)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetExtensionWrittenVersion",
                            [&] { return VORWflCMMCopyOut(version, _writtenVersion); });
}

HRESULT VORWflCMMExtensionConfig::SetExtensionWrittenVersion(const DUNUnicodeString& version)
{
  return SetNoEventField("VORWflCMMExtensionConfig::SetExtensionWrittenVersion",
                         [&] { _writtenVersion = version; });
}

HRESULT VORWflCMMExtensionConfig::GetExtensionLoadVersion(DUNUnicodeString& version)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetExtensionLoadVersion",
                            [&] { return VORWflCMMCopyOut(version, _rare.Get().loadVersion); });
}

HRESULT VORWflCMMExtensionConfig::SetExtensionLoadVersion(const DUNUnicodeString& version)
{
  return SetNoEventField("VORWflCMMExtensionConfig::SetExtensionLoadVersion",
                         [&] { _rare.Put(&Rare::loadVersion, version); });
}

HRESULT VORWflCMMExtensionConfig::SetReferenceModel(DUNBaseUnknown* model)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::SetReferenceModel", [&]() -> HRESULT {
    // Edit is called only if there is a model to store or to clear. The store takes neither the
    // lock check nor the event path that the list setters use.
    if (model || _rare.Get().referenceModel) _rare.Edit().referenceModel = model;
    return S_OK;
  });
}

// ---- lists -----------------------------------------------------------------------------

template <class Item, class Current, class Store>
HRESULT VORWflCMMExtensionConfig::ReplaceList(const char* qualifiedName, int kind, Current current, Store store,
                                              DUNListVal<DUNVar<Item>> State::*member,
                                              const DUNListVal<DUNVar<Item>>& list)
{
  // Works in two steps: the first may refuse the list before anything has changed, the second
  // records, detaches, stores and attaches. The callers pass current and store because two of the
  // three lists live in the rare block, not in a field of their own.
  return VORWflCMMEdit<Event>(
      qualifiedName, this, kind, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // Null items are refused here because the loops below, and HoldsSelfOrAbove, use each item
        // without a test.
        for (const DUNVar<Item>& item : list)
          if (!item) return E_INVALIDARG;
        // Only configurations can nest in one another, so the other item types need no search for
        // a loop.
        if constexpr (std::is_same_v<Item, VORIWflCMMExtensionConfig>)
          if (HoldsSelfOrAbove(list)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](VORWflCMMEditStates<State>& states) -> HRESULT {
        // A shared copy: the items detached are those held before.
        const DUNListVal<DUNVar<Item>> old = current();
        // Recorded while the old list is still in place, with the list about to be stored as the
        // new value.
        states.Record(member, old, list);
        DUNBaseUnknown_var none;
        // Detaching has to come before attaching. With old items A and B and new items B and C, B
        // first loses its parent and then gets it back; the other way round it would end up
        // without one.
        for (const DUNVar<Item>& item : old) item->SetParent(none);
        store(list);
        DUNBaseUnknown_var self = static_cast<DUNBaseUnknown*>(this);
        // After the store, current() gives the new list, so these are the new items.
        for (const DUNVar<Item>& item : current()) item->SetParent(self);
        return S_OK;
      });
}

bool VORWflCMMExtensionConfig::HoldsSelfOrAbove(const DUNListValVORIWflCMMExtensionConfig& configurations)
{
  // Nothing can form a loop in an empty list, so the climb through the parents is saved.
  if (configurations.IsEmpty()) return false;
  // Gathers the identity of this object and of everything above it, then tries to add the new
  // children. An Insert that fails means the object is already there, as this one, as one of its
  // ancestors, or as an earlier entry of the same list.
  DUNIdentitySet above;
  // The climb ends at the top, or at an object already seen, so a loop among the parents cannot
  // keep it running.
  DUNBaseUnknown_var current = static_cast<DUNBaseUnknown*>(this);
  while (current && above.Insert(current->GetImpl(0))) current = VORWflCMMEvent::GetObjectAbove(current);
  // Adding the children to the same set also catches duplicates: for the list A, A the second
  // Insert fails and the list is refused.
  for (const VORIWflCMMExtensionConfig_var& configuration : configurations)
    if (!above.Insert(configuration->GetImpl(0))) return true;
  return false;
}

HRESULT VORWflCMMExtensionConfig::GetProperties(DUNListValVORIWflCMMProperty& properties)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetProperties",
                            [&] { return VORWflCMMCopyOut(properties, _properties); });
}

HRESULT VORWflCMMExtensionConfig::SetProperties(const DUNListValVORIWflCMMProperty& properties)
{
  return ReplaceList(
      "VORWflCMMExtensionConfig::SetProperties", Event::KindProperties,
      [&]() -> const DUNListValVORIWflCMMProperty& { return _properties; },
      [&](const DUNListValVORIWflCMMProperty& list) { _properties = list; }, &State::properties, properties);
}

HRESULT VORWflCMMExtensionConfig::GetProperty(const DUNUnicodeString& name, VORIWflCMMProperty_var& property)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetProperty", [&]() -> HRESULT {
    // The first property with the name wins. When none matches the result is S_FALSE with null,
    // which SUCCEEDED does not tell apart from a hit.
    property = nullptr;
    for (const VORIWflCMMProperty_var& candidate : _properties)
    {
      DUNUnicodeString candidateName;
      candidate->GetName(candidateName);
      if (candidateName.Compare(name) == 2)
      {
        property = candidate;
        return S_OK;
      }
    }
    return S_FALSE;
  });
}

HRESULT VORWflCMMExtensionConfig::GetParameters(DUNListValVORIWflCMMParameter& parameters)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetParameters",
                            [&] { return VORWflCMMCopyOut(parameters, _rare.Get().parameters); });
}

HRESULT VORWflCMMExtensionConfig::SetParameters(const DUNListValVORIWflCMMParameter& parameters)
{
  return ReplaceList(
      "VORWflCMMExtensionConfig::SetParameters", Event::KindParameters,
      [&]() -> const DUNListValVORIWflCMMParameter& { return _rare.Get().parameters; },
      [&](const DUNListValVORIWflCMMParameter& list) {
        // Replacing an empty list by an empty one leaves the rare block alone.
        if (!list.IsEmpty() || !_rare.Get().parameters.IsEmpty()) _rare.Edit().parameters = list;
      },
      &State::parameters, parameters);
}

HRESULT VORWflCMMExtensionConfig::GetChildConfigurations(DUNListValVORIWflCMMExtensionConfig& configurations)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetChildConfigurations",
                            [&] { return VORWflCMMCopyOut(configurations, _rare.Get().childConfigurations); });
}

HRESULT VORWflCMMExtensionConfig::SetChildConfigurations(const DUNListValVORIWflCMMExtensionConfig& configurations)
{
  return ReplaceList(
      "VORWflCMMExtensionConfig::SetChildConfigurations", Event::KindChildConfigurations,
      [&]() -> const DUNListValVORIWflCMMExtensionConfig& { return _rare.Get().childConfigurations; },
      [&](const DUNListValVORIWflCMMExtensionConfig& list) {
        if (!list.IsEmpty() || !_rare.Get().childConfigurations.IsEmpty()) _rare.Edit().childConfigurations = list;
      },
      &State::childConfigurations, configurations);
}

// ---- plug-in name -------------------------------------------------------------------------

HRESULT VORWflCMMExtensionConfig::FindPluginValue(VORIWflCMMProperty_var& property, VORIWflCMMValue_var& value)
{
  // S_OK comes with a value. S_FALSE means that the property is missing or has no value yet, and
  // the property output tells which, as SetPluginName needs to know. A property whose variable is
  // not a scalar is a failure.
  value = nullptr;
  if (GetProperty(kPluginName, property) != S_OK || !property) return S_FALSE;
  VORIWflCMMVariable_var variable;
  property->GetVariable(variable);
  const VORIWflCMMScalarVariable_var scalar = variable;
  if (!scalar) return E_FAIL;
  scalar->GetValue(value);
  return value ? S_OK : S_FALSE;
}

HRESULT VORWflCMMExtensionConfig::GetPluginName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::GetPluginName", [&]() -> HRESULT {
    // Emptied first, so a missing property or value gives S_FALSE with an empty name.
    name = DUNUnicodeString();
    VORIWflCMMProperty_var property;
    VORIWflCMMValue_var value;
    const HRESULT hr = FindPluginValue(property, value);
    if (hr != S_OK) return hr;
    DUNUnicodeString text;
    value->GetValue(text);
    return VORWflCMMCopyOut(name, text);
  });
}

namespace
{
// A new object of the factory's kind, as interface I.
template <class I>
HRESULT Make(HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&), VORIWflCMMFactory* factory, DUNVar<I>& made)
{
  DUNBaseUnknown_var object;
  const HRESULT hr = (factory->*create)(object);
  if (FAILED(hr)) return hr;
  // Stays null if the new object lacks the interface, which is turned into E_FAIL below.
  made = object;
  return made ? S_OK : E_FAIL;
}
}  // namespace

HRESULT VORWflCMMExtensionConfig::AddPluginValue(const VORIWflCMMProperty_var& property, VORIWflCMMValue_var& value)
{
  // For a property that is there but has no value: a new one is made and attached to its scalar
  // variable, still without text. SetPluginName fills in the text afterwards.
  const VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
  if (!factory) return E_FAIL;
  VORIWflCMMVariable_var variable;
  property->GetVariable(variable);
  VORIWflCMMScalarVariable_var scalar = variable;
  if (!scalar) return E_FAIL;
  HRESULT hr = Make(&VORIWflCMMFactory::CreateValue, factory, value);
  if (SUCCEEDED(hr)) hr = scalar->SetValue(value);
  return hr;
}

HRESULT VORWflCMMExtensionConfig::AddPluginProperty(VORIWflCMMValue_var& value)
{
  const VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
  if (!factory) return E_FAIL;
  VORIWflCMMScalarVariable_var scalar;
  VORIWflCMMProperty_var property;
  // Built from the inside out, value, then scalar variable, then property; each step runs only if
  // the one before succeeded.
  HRESULT hr = Make(&VORIWflCMMFactory::CreateValue, factory, value);
  if (SUCCEEDED(hr)) hr = Make(&VORIWflCMMFactory::CreateScalarVariable, factory, scalar);
  if (SUCCEEDED(hr)) hr = scalar->SetValue(value);
  if (SUCCEEDED(hr)) hr = Make(&VORIWflCMMFactory::CreateProperty, factory, property);
  VORIWflCMMVariable_var variable = scalar;
  if (SUCCEEDED(hr) && !variable) hr = E_FAIL;
  if (SUCCEEDED(hr)) hr = property->SetVariable(variable);
  if (SUCCEEDED(hr)) hr = property->SetName(kPluginName);
  if (FAILED(hr)) return hr;
  // Works on a copy and hands it to SetProperties, so the addition gets the lock check, the event
  // and the parent link of any other list change. Until then a failure leaves the stored list as
  // it was.
  DUNListValVORIWflCMMProperty properties = _properties;
  properties.Append(property);
  return SetProperties(properties);
}

HRESULT VORWflCMMExtensionConfig::SetPluginName(const DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::SetPluginName", [&]() -> HRESULT {
    VORIWflCMMProperty_var property;
    VORIWflCMMValue_var value;
    HRESULT hr = FindPluginValue(property, value);
    // S_FALSE passes on purpose: it means that something has to be created below. Only a property
    // of the wrong kind stops here.
    if (FAILED(hr)) return hr;
    if (!value)
    {
      // An existing property without value gets one; a second "PluginName"
      // would never be found.
      hr = property ? AddPluginValue(property, value) : AddPluginProperty(value);
      if (FAILED(hr)) return hr;
    }
    // Both ways meet here: the text goes into the value found or the one just created.
    return value->SetValue(name);
  });
}

// ---- XML --------------------------------------------------------------------------------

HRESULT VORWflCMMExtensionConfig::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::Read", [&]() -> HRESULT {
    // Child configurations are read through this same method, so the level counts the depth and
    // bounds the recursion. It has to live until the lambda returns.
    VORWflCMMNestingLevel level;
    if (!level.Entered())
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "nested too deeply");
      return E_FAIL;
    }
    if (!factory || !element) return E_INVALIDARG;
    // A failing read leaves name and versions as they were.
    DUNUnicodeString name = _extensionName;
    DUNUnicodeString written = _writtenVersion;
    DUNUnicodeString load = _rare.Get().loadVersion;
    const HRESULT hr = ReadContent(factory, element);
    // Only the name and the two versions are put back. Lists and a reference model that
    // ReadContent had already replaced stay replaced.
    if (FAILED(hr))
    {
      _extensionName = std::move(name);
      _writtenVersion = std::move(written);
      _rare.Put(&Rare::loadVersion, std::move(load));
      return hr;
    }
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionConfig::ReadContent(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  // The attributes go into locals first, so an attribute that cannot be read changes no field. The
  // child sections are then stored one by one as they succeed.
  DUNUnicodeString name;
  HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_EXTENSIONNAME, name);
  if (FAILED(hr)) return hr;
  DUNUnicodeString written;
  // A negative result means that the text was not found. For a name that contains it, the
  // attribute is not even fetched and the written version becomes empty.
  if (name.SearchSubString(kVendorPrefix) < 0)
  {
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_EXTENSIONWRITTENVERSION, written);
    if (FAILED(hr)) return hr;
  }
  _extensionName = std::move(name);
  _writtenVersion = std::move(written);
  // The load version is never taken from the element, although WriteContent writes it. Reading
  // empties it, and SetExtensionLoadVersion supplies it.
  _rare.Put(&Rare::loadVersion, DUNUnicodeString());

  const ContentChildren children = FindContentChildren(element);
  // A missing section leaves the list held before untouched, whereas a section without items
  // replaces it by an empty list. The same goes for the parameters and child configurations below.
  if (const DUNIDOMElement_var& container = children.properties)
  {
    DUNListValVORIWflCMMProperty properties;
    hr = ReadItems(factory, container, VORWflCMMXMLDefs::ELEMNAME_PROPERTY, &VORIWflCMMFactory::CreateProperty,
                   properties);
    // Storing through the setter gives the items their parent and applies the lock check. While
    // they were being read above, the items had no parent from here yet.
    if (SUCCEEDED(hr)) hr = SetProperties(properties);
    if (FAILED(hr)) return hr;
  }
  if (const DUNIDOMElement_var& container = children.parameters)
  {
    DUNListValVORIWflCMMParameter parameters;
    hr = ReadItems(factory, container, VORWflCMMXMLDefs::ELEMNAME_PARAMETER, &VORIWflCMMFactory::CreateParameter,
                   parameters);
    if (SUCCEEDED(hr)) hr = SetParameters(parameters);
    if (FAILED(hr)) return hr;
  }
  if (const DUNIDOMElement_var& reference = children.reference)
  {
    DUNBaseUnknown_var model;
    hr = factory->CreateModelReference(model);
    if (SUCCEEDED(hr) && !model) hr = E_FAIL;
    if (FAILED(hr))
    {
      VORWflCMMReadReport::Add(reference, hr, "could not be created");
      return hr;
    }
    const VORIWflCMMParser_var parser = model;
    if (!parser) return E_FAIL;
    // The model reads the reference element itself, not items inside it as the list sections do.
    hr = parser->Read(factory, reference);
    if (FAILED(hr)) return hr;
    // Stored only after a successful read, so a failing one keeps the earlier model.
    _rare.Edit().referenceModel = model;
  }
  if (const DUNIDOMElement_var& container = children.childConfigs)
  {
    DUNListValVORIWflCMMExtensionConfig configurations;
    hr = ReadItems(factory, container, VORWflCMMXMLDefs::ELEMNAME_CHILDCONFIG,
                   &VORIWflCMMFactory::CreateExtensionConfig, configurations);
    // By now each child has read its whole subtree, and this call links it to the parent. A
    // refused list fails the whole read.
    if (SUCCEEDED(hr)) hr = SetChildConfigurations(configurations);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT VORWflCMMExtensionConfig::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfig::Write", [&]() -> HRESULT {
    VORWflCMMNestingLevel level;
    // Children are written through this method again, so the same depth limit holds as for
    // reading.
    if (!level.Entered()) return E_FAIL;
    if (!document || !element) return E_INVALIDARG;
    return WriteContent(document, element);
  });
}

HRESULT VORWflCMMExtensionConfig::WriteContent(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  // All three attributes are set even if empty, unlike the list sections, which are left out when
  // they have no items.
  const std::pair<const DUNUnicodeString*, const DUNUnicodeString*> attributes[] = {
      {&VORWflCMMXMLDefs::ATTRNAME_EXTENSIONNAME, &_extensionName},
      {&VORWflCMMXMLDefs::ATTRNAME_EXTENSIONWRITTENVERSION, &_writtenVersion},
      {&VORWflCMMXMLDefs::ATTRNAME_EXTENSIONLOADVERSION, &_rare.Get().loadVersion},
  };
  HRESULT hr = S_OK;
  for (const auto& [attribute, value] : attributes)
  {
    hr = element->SetAttribute(*attribute, *value);
    if (FAILED(hr)) return hr;
  }
  hr = WriteItems(document, element, VORWflCMMXMLDefs::ELEMNAME_PROPERTIES, VORWflCMMXMLDefs::ELEMNAME_PROPERTY,
                  _properties);
  if (FAILED(hr)) return hr;
  hr = WriteItems(document, element, VORWflCMMXMLDefs::ELEMNAME_PARAMETERS, VORWflCMMXMLDefs::ELEMNAME_PARAMETER,
                  _rare.Get().parameters);
  if (FAILED(hr)) return hr;
  // Remembers a skipped model while the child configurations are still written; it becomes the
  // result only if they succeed.
  HRESULT result = S_OK;
  if (const DUNBaseUnknown_var& model = _rare.Get().referenceModel)
  {
    if (const VORIWflCMMParser_var parser = model)
    {
      // The model is handed the configuration's own element, not a fresh child as list items are.
      hr = parser->Write(document, element);
      if (FAILED(hr)) return hr;
    }
    else
    {
      result = S_FALSE;  // skipped
    }
  }
  hr = WriteItems(document, element, VORWflCMMXMLDefs::ELEMNAME_CHILDCONFIGS, VORWflCMMXMLDefs::ELEMNAME_CHILDCONFIG,
                  _rare.Get().childConfigurations);
  return FAILED(hr) ? hr : result;
}
