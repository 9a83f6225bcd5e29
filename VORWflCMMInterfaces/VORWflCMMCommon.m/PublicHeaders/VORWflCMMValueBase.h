#ifndef VORWflCMMValueBase_H
#define VORWflCMMValueBase_H

// The base of every value class: parent, index, units, error flag and markup
// flag, the operations on them, and the shared part of the XML of a value.
// The value content itself (a text, a configuration, a product-data object)
// is the derived class's: the GetValue and SetValue forms of the interface
// and the two hooks ReadValue and WriteValue.
//
// The object itself is the VORIWflCMMEditValue of its class; a derived class
// registers adapters for VORIWflCMMValue and VORIWflCMMParser, whose Read and
// Write are the members below.
//
// Parent: held weakly (the owner keeps its values alive, never the reverse).
// Edits follow the library's edit sequence: process-lock check on the value,
// change, value change event (kinds 1 index, 2 units, 3 error). The markup
// flag changes without lock check or event. Reading sets the fields
// directly: no lock check, no event.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMRareMembers.h"

class VORWflCMMValueBase : public VORIWflCMMEditValue, public VORWflCMMOwnerStep
{
public:
  ~VORWflCMMValueBase() override;

  // The owner (a strong reference, null once it is gone or when unowned); S_OK.
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks; the process
  // lock goes on through it. A class that answers GetParent otherwise
  // answers here alike.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  // Process-lock check, then the weak reference is replaced (null: unowned). No event.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // S_FALSE when empty.
  HRESULT GetIndex(DUNUnicodeString& index) override;
  // Lock check, store, event kind 1; the same text again still fires.
  HRESULT SetIndex(const DUNUnicodeString& index) override;
  // S_FALSE when empty.
  HRESULT GetUnits(DUNUnicodeString& units) override;
  // Lock check, store, event kind 2.
  HRESULT SetUnits(const DUNUnicodeString& units) override;
  HRESULT IsError(boolean& error) override;
  // Lock check, store, event kind 3.
  HRESULT SetError(boolean error) override;
  HRESULT IsMarkup(boolean& markup) override;
  // Stores the flag; no lock check, no event; S_OK.
  HRESULT SetMarkup(boolean markup) override;

  // The attributes "index", "units" and "error", then ReadValue. E_INVALIDARG
  // for a null argument; a failing read of "index" or "error" is returned.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  // "index" and "units" when not empty, "error" = "true" when set, then
  // WriteValue. E_INVALIDARG for a null argument; the first failure is returned.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // For the library's holders of many values: the parent link replaced
  // without a lock check of its own, when the holder's check already
  // answered for this value (it was unowned or the holder's).
  void LinkParent(DUNBaseUnknown* parent) { _parent.Set(parent); }
  // Whether the value is unowned or owned by `holder` (by identity).
  bool IsUnownedOr(DUNBaseUnknown* holder) const { return !_parent.Peek() || IsParent(holder); }
  // Whether `holder` is the owner (by identity); unheld, as PeekObjectAbove.
  bool IsParent(DUNBaseUnknown* holder) const
  {
    DUNBaseUnknown* const parent = _parent.Peek();
    return parent && holder && parent->GetImpl(0) == holder->GetImpl(0);
  }
  // The index as stored, without trace or copy.
  const DUNUnicodeString& IndexText() const { return _rare.Get().index; }

  // The library value an implementation (GetImpl(0)) is, or null. Holders
  // ask this once per element, so the answer for the last class seen is
  // kept instead of a cast each time.
  static VORWflCMMValueBase* Of(DUNBaseUnknown* impl);

protected:
  VORWflCMMValueBase() = default;

  // The value content of the element (called by Read, after the attributes).
  virtual HRESULT ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* element) = 0;
  // Writes the value content into the element (called by Write, after the attributes).
  virtual HRESULT WriteValue(DUNIDOMDocument* document, DUNIDOMElement_var& element) = 0;

  // The owner, or null; never keeps it alive beyond the caller's pointer.
  DUNBaseUnknown_var GetParentObject() const { return _parent.Get(); }
  bool HasParent() const { return _parent.Get() != nullptr; }
  // The markup flag without trace or interface call.
  bool GetMarkupFlag() const { return _bMarkup != 0; }
  void SetMarkupFlag(bool markup) { _bMarkup = markup ? 1 : 0; }

private:
  VORWflCMMParentLink _parent;
  // Most values of a model have neither.
  struct Rare
  {
    DUNUnicodeString index;
    DUNUnicodeString units;
  };
  VORWflCMMRareMembers<Rare> _rare;
  boolean _bError = 0;
  boolean _bMarkup = 0;
};

#endif
