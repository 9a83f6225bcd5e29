#ifndef VORWflCMMParameter_H
#define VORWflCMMParameter_H

// A named, identified port of an activity or extension configuration,
// holding the variable that carries its data and three labels read from
// XML. The object itself is its VORIWflCMMEditParameter; an adapter serves
// VORIWflCMMParser. Edits fire VORWflCMMParameterChangeEvent (kinds 1 name,
// 2 description, 3 mode, 4 transient, 5 variable) after the process lock
// allowed them.
//
// Renaming tells the owning flow item first (ParameterIsRenamed, also for a
// parameter without name yet), then the variable.
//
// The owner creates the "Parameter" element; the parameter fills it with
// its attributes, its description and its variable's contents.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMFactory.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMPresentationCopy.h"
#include "VORWflCMMVariableContents.h"

class VORWflCMMParameter : public VORIWflCMMEditParameter, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  VORWflCMMParameter();
  ~VORWflCMMParameter() override;

  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  // Lock check, then the weak link; no event.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetId(DUNUnicodeString& id) override;
  // Lock check, store; no event; the lock's answer.
  HRESULT SetId(const DUNUnicodeString& id) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  // The current name: S_FALSE. Else lock check; an owning flow item refusing
  // the rename gives E_FAIL; store, kind 1, then the variable takes the name.
  HRESULT SetName(const DUNUnicodeString& name) override;
  HRESULT GetDescription(DUNUnicodeString& description) override;
  HRESULT SetDescription(const DUNUnicodeString& description) override;
  HRESULT GetMode(VORIWflCMMParameter::Mode& mode) override;
  HRESULT SetMode(const VORIWflCMMParameter::Mode& mode) override;
  HRESULT IsTransient(boolean& transient) override;
  HRESULT SetTransient(const boolean& transient) override;
  HRESULT GetDisplayName(VORIWflCMMIString_var& text) override;
  HRESULT GetShortDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetLongDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetVariable(VORIWflCMMVariable_var& variable) override;
  // Lock check; the old variable detached, the new one attached; a
  // parameter without name takes the variable's, then the variable takes
  // the parameter's; kind 5. Null clears.
  HRESULT SetVariable(VORIWflCMMVariable_var& variable) override;
  // The variable's; E_FAIL without one.
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          DUNUnicodeString& value) override;
  HRESULT GetAppData(DUNListValVORIWflCMMAppData& list) override;
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey) override;
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          const DUNUnicodeString& value) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // ---- VORIWflCMMPresentationTarget (through the adapter): what a copy made
  // through the XML form takes from its source ----
  HRESULT TakeLabels(VORIWflCMMIString* displayName, VORIWflCMMIString* shortDescription,
                     VORIWflCMMIString* longDescription);

private:
  // The id, made on first need when none was given.
  const DUNUnicodeString& Id();

  VORWflCMMParentLink _parent;
  DUNUnicodeString _id;
  // No id yet: a unique one is made when first asked for.
  bool _idPending = false;
  DUNUnicodeString _name;
  DUNUnicodeString _description;
  VORIWflCMMParameter::Mode _mode = VORIWflCMMParameter::ModeIn;
  boolean _transient = 0;
  VORWflCMMVariableHolder _held;
};

#endif
