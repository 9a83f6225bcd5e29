#ifndef VORWflCMMAppData_H
#define VORWflCMMAppData_H

// A keyed text entry that applications attach to a variable or parameter:
// key, optional sub-key and index identify it, the value is its text. The
// holder (a variable, a parameter, a step) is kept weakly.
//
// The object itself is its VORIWflCMMAppData; an adapter serves
// VORIWflCMMParser. The owner creates the "AppData" element; the entry fills
// "index" (always), "key" (key, "." and the sub-key when there is one) and
// its text (CDATA when it begins with "<").
//
// Containers index the entries they hold by key, sub-key and index. An
// entry held by a container that changes one of those three bumps a
// process-wide counter, which sends every container back to rebuild its
// index before its next look-up.

#include <cstdint>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMModelHelpers.h"

class VORWflCMMAppData : public VORIWflCMMAppData
{
  DUNDeclareClass
public:
  VORWflCMMAppData() = default;
  ~VORWflCMMAppData() override = default;

  // ---- VORIWflCMMAppData ----
  // The holder, or null once it is gone; S_OK.
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // No lock check, no event; S_OK.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // S_FALSE when empty.
  HRESULT GetIndex(DUNUnicodeString& index) override;
  HRESULT SetIndex(const DUNUnicodeString& index) override;
  HRESULT GetKey(DUNUnicodeString& key) override;
  // E_INVALIDARG for an empty key.
  HRESULT SetKey(const DUNUnicodeString& key) override;
  HRESULT GetSubKey(DUNUnicodeString& subKey) override;
  // E_INVALIDARG for an empty sub-key.
  HRESULT SetSubKey(const DUNUnicodeString& subKey) override;
  HRESULT GetValue(DUNUnicodeString& value) override;
  // The same text changes nothing. A number in the user's form becomes "."
  // form when the holder's data type is numeric (see NumericHolder). No lock
  // check, no event; S_FALSE when the old value was empty.
  HRESULT SetValue(const DUNUnicodeString& value) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  // E_FAIL for an empty "key"; a key with "." after its first character
  // splits there into key and sub-key.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // ---- for containers ----
  const DUNUnicodeString& KeyText() const { return _key; }
  const DUNUnicodeString& SubKeyText() const { return _subKey; }
  const DUNUnicodeString& IndexText() const { return _index; }
  const DUNUnicodeString& ValueText() const { return _value; }
  void AddHolder() { ++_holders; }
  void DropHolder() { --_holders; }
  // Changes of key, sub-key or index of held entries, process-wide.
  static uint64_t IdentityChanges();

  // The entry of this class behind an interface pointer, or null.
  static VORWflCMMAppData* Of(DUNBaseUnknown* entry);

private:
  void IdentityChanged();
  // Whether the holder's data type counts as a number: a scalar or array
  // variable's own, a parameter's variable's; numeric when nobody tells.
  bool NumericHolder() const;

  VORWflCMMParentLink _parent;
  DUNUnicodeString _index;
  DUNUnicodeString _key;
  DUNUnicodeString _subKey;
  DUNUnicodeString _value;
  int _holders = 0;
};

#endif
