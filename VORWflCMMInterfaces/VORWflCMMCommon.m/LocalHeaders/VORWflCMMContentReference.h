#ifndef VORWflCMMContentReference_H
#define VORWflCMMContentReference_H

// A reference from an activity to outside content: id, name, an "owned"
// flag and optionally a variable carrying its value.
//
// The object itself is VORIWflCMMEditContentReference; adapters serve
// VORIWflCMMContentReference and VORIWflCMMParser. A new one is empty, not
// owned, without variable. Getters copy and answer S_FALSE for an empty
// text or a null reference; setters store without lock check or event (the
// holding activity's operations do those). The parent is weak, the variable
// strong and parented by the reference.
//
// Read and Write take the reference's own "ContentReference" element, made
// by the activity.

#include "DUNInterface.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditContentReference.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMModelHelpers.h"

class VORWflCMMContentReference : public VORIWflCMMEditContentReference
{
  DUNDeclareClass
public:
  VORWflCMMContentReference() = default;
  ~VORWflCMMContentReference() override;

  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetId(DUNUnicodeString& id) override;
  HRESULT SetId(const DUNUnicodeString& id) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT SetName(const DUNUnicodeString& name) override;
  HRESULT IsOwned(boolean& owned) override;
  HRESULT SetOwned(boolean owned) override;
  HRESULT GetVariable(VORIWflCMMVariable_var& variable) override;
  // The old variable loses its parent, the new one gets this reference; a
  // failure to parent the new one is returned with nothing changed.
  HRESULT SetVariable(VORIWflCMMVariable_var& variable) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  // Attributes "id", "name", "owned", then the first of "ScalarVariable",
  // "ArrayVariable", "AggregateVariable" made by the factory (its code,
  // 0x80040154 for a class not registered, is returned with no variable
  // set). Null arguments 0x80070057.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  // The three attributes, then the variable as a child element of its kind.
  // A variable without parser 0x80004002, of no known kind 0x80004005.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  HRESULT ReadVariable(VORIWflCMMFactory* factory, DUNIDOMElement* element, VORIWflCMMVariable_var& variable);

  VORWflCMMParentLink _parent;
  DUNUnicodeString _id;
  DUNUnicodeString _name;
  boolean _owned = 0;
  VORIWflCMMVariable_var _variable;
};

#endif
