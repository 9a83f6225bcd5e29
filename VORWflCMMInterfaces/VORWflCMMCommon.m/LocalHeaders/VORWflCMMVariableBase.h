#ifndef VORWflCMMVariableBase_H
#define VORWflCMMVariableBase_H

// What the three variable kinds share: owner, name, tag and mode, the
// formulation made on demand, the application-data operations (forwarded to
// the variable's own application-data container) and the view-data
// operations (forwarded to its view object). The object itself is the
// variable's VORIWflCMMEditVariable.
//
// Renaming goes through the owner first: a parameter or property above the
// variable renames itself, and a refusal keeps the variable's name. Edits
// fire VORWflCMMVariableChangeEvent (kind 1 name, 2 tag).

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditVariable.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMViewData.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMRareMembers.h"

class VORWflCMMVariableBase : public VORIWflCMMEditVariable, public VORWflCMMOwnerStep
{
public:
  ~VORWflCMMVariableBase() override;

  // The owner or null; S_OK.
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  // Lock check, then the weak link; no event.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // S_FALSE when empty.
  HRESULT GetName(DUNUnicodeString& name) override;
  // The current name: S_FALSE. Else lock check; an owning parameter or
  // property renames first (its failure is returned, the name stays); when
  // the owner already passed the name down nothing more happens, else the
  // name is stored and kind 1 fires.
  HRESULT SetName(const DUNUnicodeString& name) override;
  HRESULT GetTag(DUNUnicodeString& tag) override;
  // Lock check, store, kind 2 (also for the same tag).
  HRESULT SetTag(const DUNUnicodeString& tag) override;
  HRESULT GetMode(VORIWflCMMParameter::Mode& mode) override;
  // Stores; no lock check, no event.
  HRESULT SetMode(const VORIWflCMMParameter::Mode& mode) override;
  // A new formulation object for this variable on every call.
  HRESULT GetFormulation(VORIWflCMMVariableFormulation_var& formulation) override;
  // E_NOINTERFACE while the variable has no application-data container.
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          DUNUnicodeString& value) override;
  HRESULT GetAppData(DUNListValVORIWflCMMAppData& appData) override;
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          const DUNUnicodeString& value) override;
  HRESULT SetAppData(const DUNListValVORIWflCMMAppData& appData) override;
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey) override;

  // Forwarded to the variable's view object; E_NOINTERFACE while it has none.
  virtual HRESULT GetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                   DUNUnicodeString& value);
  virtual HRESULT GetViewData(DUNListValVORIWflCMMViewData& viewData);
  virtual HRESULT SetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                   const DUNUnicodeString& value);
  virtual HRESULT SetViewData(const DUNListValVORIWflCMMViewData& viewData);
  virtual HRESULT RemoveViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey);

protected:
  VORWflCMMVariableBase() = default;

  // "name" (SetName), "tag" (SetTag) and "mode" (stored) of the element.
  HRESULT ReadBase(DUNIDOMElement* element);
  // "name" and "tag" when not empty, "mode" when not 3.
  HRESULT WriteBase(DUNIDOMElement_var& element) const;

  const DUNUnicodeString& Name() const { return _name; }
  VORWflCMMParentLink& Parent() { return _parent; }

private:
  VORWflCMMParentLink _parent;
  DUNUnicodeString _name;
  struct Rare
  {
    DUNUnicodeString tag;
  };
  VORWflCMMRareMembers<Rare> _rare;
  VORIWflCMMParameter::Mode _mode = VORIWflCMMParameter::ModeLocal;
};

#endif
