#ifndef VORWflCMMProperty_H
#define VORWflCMMProperty_H

// A named, typed setting of an extension configuration or descriptor: a
// parameter without id and transient flag, with three presentation flags
// (required, read-only, visible) and three labels that come from XML only.
// The object itself is its VORIWflCMMEditProperty; an adapter serves
// VORIWflCMMParser. Edits fire VORWflCMMPropertyChangeEvent (kinds 1 name,
// 2 description, 3 mode, 4 variable) after the process lock allowed them.
//
// The owner creates the "Property" element. The flags and the labels are
// read, never written.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditProperty.h"
#include "VORIWflCMMFactory.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMPresentationCopy.h"
#include "VORWflCMMRareMembers.h"
#include "VORWflCMMVariableContents.h"

class VORWflCMMProperty : public VORIWflCMMEditProperty, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  VORWflCMMProperty();
  ~VORWflCMMProperty() override;

  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  // Lock check, then the weak link; no event.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  // The current name: S_FALSE. Else lock check, store, kind 1; the variable
  // keeps its name.
  HRESULT SetName(const DUNUnicodeString& name) override;
  HRESULT GetDescription(DUNUnicodeString& description) override;
  HRESULT SetDescription(const DUNUnicodeString& description) override;
  HRESULT GetMode(VORIWflCMMParameter::Mode& mode) override;
  HRESULT SetMode(const VORIWflCMMParameter::Mode& mode) override;
  HRESULT GetDisplayName(VORIWflCMMIString_var& text) override;
  HRESULT GetShortDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetLongDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetVariable(VORIWflCMMVariable_var& variable) override;
  // As the parameter's: lock check, old detached, new attached, names
  // exchanged; kind 4. Null clears.
  HRESULT SetVariable(VORIWflCMMVariable_var& variable) override;
  // The variable's; E_FAIL without one.
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          DUNUnicodeString& value) override;
  HRESULT GetAppData(DUNListValVORIWflCMMAppData& list) override;
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey) override;
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          const DUNUnicodeString& value) override;
  HRESULT IsReadOnly(boolean& readOnly) override;
  HRESULT IsRequired(boolean& required) override;
  HRESULT IsVisible(boolean& visible) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // ---- VORIWflCMMPresentationTarget (through the adapter): what a copy made
  // through the XML form takes from its source ----
  HRESULT TakeLabels(VORIWflCMMIString* displayName, VORIWflCMMIString* shortDescription,
                     VORIWflCMMIString* longDescription);
  HRESULT TakeFlags(boolean required, boolean readOnly, boolean visible);

private:
  VORWflCMMParentLink _parent;
  DUNUnicodeString _name;
  // Most properties of a model have no description.
  struct Rare
  {
    DUNUnicodeString description;
  };
  VORWflCMMRareMembers<Rare> _rare;
  VORWflCMMVariableHolder _held;
  // Mode and flags side by side: one word, no padding between them.
  VORIWflCMMParameter::Mode _mode = VORIWflCMMParameter::ModeLocal;
  boolean _required = 0;
  boolean _readOnly = 0;
  boolean _visible = 1;
};

#endif
