#ifndef VORWflCMMPropertySet_H
#define VORWflCMMPropertySet_H

// An ordered collection of properties that owns its members (their parent is
// the set); the configurations of workflows, activities, gateways and
// executions are property sets. The object itself is its
// VORIWflCMMPropertySet; an adapter serves VORIWflCMMParser. Edits fire
// VORWflCMMPropertySetChangeEvent (kind 1 added, 2 removed, with the
// property as member; kind 3 list replaced) and do not consult the process
// lock (a property's SetParent does).
//
// Membership is counted per object, so "already in the set" needs no scan.
// XML: a "Properties" child with one "Property" element per property, only
// when the set is not empty.

#include <unordered_map>

#include "DUNInterface.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMPropertySet.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"

class VORWflCMMPropertySet : public VORIWflCMMPropertySet, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  VORWflCMMPropertySet();
  ~VORWflCMMPropertySet() override;

  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  // The weak link; no lock check, no event.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // A copy; S_FALSE when empty.
  HRESULT GetProperties(DUNListValVORIWflCMMProperty& properties) override;
  // Null: E_INVALIDARG; held already: S_FALSE; else parent set (its failure
  // returned), appended, kind 1.
  HRESULT AddProperty(VORIWflCMMProperty_var& property) override;
  // Null: E_INVALIDARG; not held: S_FALSE; else removed (first place),
  // detached, kind 2.
  HRESULT RemoveProperty(VORIWflCMMProperty_var& property) override;
  // A null entry: E_INVALIDARG and nothing changes. Else the old properties
  // detached, the new ones attached, kind 3.
  HRESULT SetProperties(const DUNListValVORIWflCMMProperty& properties) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  // The "Property" children of the first "Properties" child replace the
  // list; without "Properties" nothing changes. The first failing property
  // stops the read and the list stays.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  void Count(DUNBaseUnknown* property, int delta);

  VORWflCMMParentLink _parent;
  DUNListValVORIWflCMMProperty _properties;
  std::unordered_map<const DUNBaseUnknown*, int> _held;  // implementation object -> places in the list
};

#endif
