#ifndef VORWflCMMIString_H
#define VORWflCMMIString_H

// A label: a default text, and a message catalogue name and key whose
// message, when the catalogue has one, replaces the default text. The
// extension name and version are set by the descriptor that owns the label
// and never written.
//
// The object itself is the label (VORIWflCMMIString); VORIWflCMMParser is
// served by an adapter. The owner creates the element ("DisplayName" and the
// like); the label fills the attributes "nlsFile" and "nlsID" (when not
// empty) and its text (a CDATA section for a text beginning with "<"). No
// operation consults the process lock or fires an event.

#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMModelHelpers.h"

class VORWflCMMIString : public VORIWflCMMIString
{
  DUNDeclareClass
public:
  VORWflCMMIString() = default;
  ~VORWflCMMIString() override = default;

  // ---- VORIWflCMMIString ----
  // S_OK, also without parent.
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // Getters answer S_FALSE when empty.
  HRESULT GetDefaultText(DUNUnicodeString& text) override;
  HRESULT SetDefaultText(const DUNUnicodeString& text) override;
  HRESULT GetNlsFile(DUNUnicodeString& catalogue) override;
  HRESULT SetNlsFile(const DUNUnicodeString& catalogue) override;
  HRESULT GetNlsID(DUNUnicodeString& key) override;
  HRESULT SetNlsID(const DUNUnicodeString& key) override;
  HRESULT GetExtensionName(DUNUnicodeString& name) override;
  HRESULT SetExtensionName(const DUNUnicodeString& name) override;
  HRESULT GetExtensionVersion(DUNUnicodeString& version) override;
  HRESULT SetExtensionVersion(const DUNUnicodeString& version) override;
  // The reserved slot keeps its default answer, E_NOTIMPL.
  // Lists of different lengths: E_INVALIDARG. Otherwise the resolved text
  // (the lists' contents are not used); S_FALSE when it is empty.
  HRESULT GetText(const DUNListValDUNUnicodeString& names, const DUNListValDUNUnicodeString& values,
                  DUNUnicodeString& text) override;
  // The catalogue's message when name, key and message are not empty, else
  // the default text; S_FALSE when empty.
  HRESULT GetText(DUNUnicodeString& text) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  DUNUnicodeString ResolvedText() const;

  VORWflCMMParentLink _parent;
  DUNUnicodeString _defaultText;
  DUNUnicodeString _nlsFile;
  DUNUnicodeString _nlsID;
  DUNUnicodeString _extensionName;
  DUNUnicodeString _extensionVersion;
};

#endif
