#ifndef VORWflCMMExtensionConfig_H
#define VORWflCMMExtensionConfig_H

// The per-use settings of an extension: name and versions, properties,
// parameters, nested configurations, an optional model reference and, at run
// time, the extension's handler, which hears the events of the process the
// configured object stands in.
//
// The object itself is its VORIWflCMMEditExtensionConfig; adapters serve
// VORIWflCMMExtensionConfig (the same operations) and VORIWflCMMParser. The
// owner chooses the element; the configuration fills it with its three
// attributes and the children "Properties", "ParameterList", "reference"
// and "ChildConfigurations".
//
// The three lists are owned: their items have the configuration as parent.
// A list replacement (SetProperties, SetParameters, SetChildConfigurations)
// checks the lock and fires VORWflCMMExtensionConfigChangeEvent (kinds 2, 1,
// 3) with the old and the new list. A list with a null entry, and a child
// list holding this configuration or an object above it, give 0x80070057
// and change nothing.
//
// Subscription: while a handler is set and the parent stands in a process,
// the configuration listens to all workflow events and to variable
// formulation events on that process and passes each to the handler's
// Notify. SetParent and SetHandler move the subscription; it ends with the
// configuration.

#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "DUNWeakRef.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditExtensionConfig.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMExtensionConfigChangeEvent.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMRareMembers.h"

class VORWflCMMEvent;

class VORWflCMMExtensionConfig : public VORIWflCMMEditExtensionConfig, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  VORWflCMMExtensionConfig() = default;
  // Ends the subscription.
  ~VORWflCMMExtensionConfig() override;

  // ---- VORIWflCMMEditExtensionConfig ----
  // Always S_OK; null once the parent is gone.
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  // Lock check; with a handler the subscription moves to the new parent's
  // process and that result is returned, else the lock check's (0 or 1).
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // The text of the value of the property "PluginName" (its variable must be
  // scalar, else E_FAIL); S_FALSE and "" without property or value.
  HRESULT GetPluginName(DUNUnicodeString& name) override;
  // Sets that text. Without the property, a value, a scalar variable and the
  // property are made with the process factory and the property is appended
  // (SetProperties); a property whose scalar variable has no value gets one.
  HRESULT SetPluginName(const DUNUnicodeString& name) override;
  // Getters copy (S_FALSE when empty); setters check the lock, fire nothing.
  HRESULT GetExtensionName(DUNUnicodeString& name) override;
  HRESULT SetExtensionName(const DUNUnicodeString& name) override;
  HRESULT GetExtensionWrittenVersion(DUNUnicodeString& version) override;
  HRESULT SetExtensionWrittenVersion(const DUNUnicodeString& version) override;
  HRESULT GetExtensionLoadVersion(DUNUnicodeString& version) override;
  HRESULT SetExtensionLoadVersion(const DUNUnicodeString& version) override;
  HRESULT GetProperties(DUNListValVORIWflCMMProperty& properties) override;
  HRESULT SetProperties(const DUNListValVORIWflCMMProperty& properties) override;
  // The first property of exactly that name; S_FALSE and null when none.
  HRESULT GetProperty(const DUNUnicodeString& name, VORIWflCMMProperty_var& property) override;
  HRESULT GetParameters(DUNListValVORIWflCMMParameter& parameters) override;
  HRESULT SetParameters(const DUNListValVORIWflCMMParameter& parameters) override;
  HRESULT GetChildConfigurations(DUNListValVORIWflCMMExtensionConfig& configurations) override;
  HRESULT SetChildConfigurations(const DUNListValVORIWflCMMExtensionConfig& configurations) override;
  // A second handler replaces the first and keeps the subscription (S_OK).
  // Otherwise the handler is stored and the subscription made anew: S_OK,
  // S_FALSE without parent, or the failure of finding the process or
  // subscribing (then there is none). A null handler ends it (S_OK).
  HRESULT SetHandler(DUNBaseUnknown* handler) override;
  // Always S_OK.
  HRESULT GetHandler(DUNBaseUnknown_var& handler) override;
  // No lock check, no event; S_OK.
  HRESULT SetReferenceModel(DUNBaseUnknown* model) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  // Lists read completely replace the old ones through the setters (lock,
  // events 2, 1, 3); a failing item leaves its list as it was, lists
  // replaced before stay. The load version is never read; the written
  // version is not read for a "com.nortavel" extension. 0x80004005 beyond
  // the nesting limit.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  // The three attributes, then the non-empty lists and the model reference.
  // The first failure is returned; a model reference without parser is
  // skipped with S_FALSE. 0x80004005 beyond the nesting limit.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // The subscription's callback.
  void OnProcessEvent(DUNBaseUnknown* publisher, VORWflCMMEvent* event, void* data);

private:
  using State = VORWflCMMExtensionConfigChangeEvent::State;

  // Most configurations of a model have only a name, a written version and
  // properties; the rest waits in a block made on first use.
  struct Rare
  {
    DUNUnicodeString loadVersion;
    DUNListValVORIWflCMMParameter parameters;
    DUNListValVORIWflCMMExtensionConfig childConfigurations;
    DUNBaseUnknown_var handler;
    DUNBaseUnknown_var referenceModel;
    DUNWeakVar<DUNBaseUnknown> subscribedProcess;
  };

  // `current` answers the list held, `store` replaces it.
  template <class Item, class Current, class Store>
  HRESULT ReplaceList(const char* qualifiedName, int kind, Current current, Store store,
                      DUNListVal<DUNVar<Item>> State::*member, const DUNListVal<DUNVar<Item>>& list);
  // Lock check, then `store`; no event.
  template <class Store>
  HRESULT SetNoEventField(const char* qualifiedName, Store store);
  // Whether the list holds this configuration or an object above it.
  bool HoldsSelfOrAbove(const DUNListValVORIWflCMMExtensionConfig& configurations);

  // The "PluginName" property and its value (either may come back null).
  HRESULT FindPluginValue(VORIWflCMMProperty_var& property, VORIWflCMMValue_var& value);
  HRESULT AddPluginProperty(VORIWflCMMValue_var& value);
  HRESULT AddPluginValue(const VORIWflCMMProperty_var& property, VORIWflCMMValue_var& value);

  void DropSubscription();
  HRESULT Subscribe();

  HRESULT ReadContent(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT WriteContent(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  VORWflCMMParentLink _parent;
  DUNUnicodeString _extensionName;
  DUNUnicodeString _writtenVersion;
  DUNListValVORIWflCMMProperty _properties;
  VORWflCMMRareMembers<Rare> _rare;
};

#endif
