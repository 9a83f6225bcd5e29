/*
 * Holds a text that can be translated: a default text, the catalogue file and key of a message,
 * and the name and version of an extension. Both forms of GetText go through ResolvedText, which
 * looks up the message each time and falls back to the default. Nothing is cached, so a changed
 * file, key or default shows in the next call. Read and Write carry the file, the key and the
 * default text; the extension name and version take no part in them.
 */
#include "VORWflCMMIString.h"

#include "VORWflCMMMemberList.h"

#include <utility>

#include "DUNCatalog.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMIString, 1, VORIWflCMMIString::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMIString), CREATE)

HRESULT VORWflCMMIString::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMIString::GetParent", [&]() -> HRESULT {
    _parent.Get(parent);
    return S_OK;
  });
}

HRESULT VORWflCMMIString::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMIString::SetParent", [&]() -> HRESULT {
    _parent.Set(parent.get());
    return S_OK;
  });
}

HRESULT VORWflCMMIString::GetDefaultText(DUNUnicodeString& text)
{
  return VORWflCMMOperation("VORWflCMMIString::GetDefaultText", [&] { return VORWflCMMCopyOut(text, _defaultText); });
}

HRESULT VORWflCMMIString::SetDefaultText(const DUNUnicodeString& text)
{
  return VORWflCMMOperation("VORWflCMMIString::SetDefaultText", [&]() -> HRESULT {
    // Like the other setters of this class, this stores the value directly, without the lock check
    // and change event that the gateway's setters go through.
    _defaultText = text;
    return S_OK;
  });
}

HRESULT VORWflCMMIString::GetNlsFile(DUNUnicodeString& catalogue)
{
  return VORWflCMMOperation("VORWflCMMIString::GetNlsFile", [&] { return VORWflCMMCopyOut(catalogue, _nlsFile); });
}

HRESULT VORWflCMMIString::SetNlsFile(const DUNUnicodeString& catalogue)
{
  return VORWflCMMOperation("VORWflCMMIString::SetNlsFile", [&]() -> HRESULT {
    _nlsFile = catalogue;
    return S_OK;
  });
}

HRESULT VORWflCMMIString::GetNlsID(DUNUnicodeString& key)
{
  return VORWflCMMOperation("VORWflCMMIString::GetNlsID", [&] { return VORWflCMMCopyOut(key, _nlsID); });
}

HRESULT VORWflCMMIString::SetNlsID(const DUNUnicodeString& key)
{
  return VORWflCMMOperation("VORWflCMMIString::SetNlsID", [&]() -> HRESULT {
    _nlsID = key;
    return S_OK;
  });
}

HRESULT VORWflCMMIString::GetExtensionName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMIString::GetExtensionName",
                            [&] { return VORWflCMMCopyOut(name, _extensionName); });
}

HRESULT VORWflCMMIString::SetExtensionName(const DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMIString::SetExtensionName", [&]() -> HRESULT {
    _extensionName = name;
    return S_OK;
  });
}

HRESULT VORWflCMMIString::GetExtensionVersion(DUNUnicodeString& version)
{
  return VORWflCMMOperation("VORWflCMMIString::GetExtensionVersion",
                            [&] { return VORWflCMMCopyOut(version, _extensionVersion); });
}

HRESULT VORWflCMMIString::SetExtensionVersion(const DUNUnicodeString& version)
{
  return VORWflCMMOperation("VORWflCMMIString::SetExtensionVersion", [&]() -> HRESULT {
    _extensionVersion = version;
    return S_OK;
  });
}

DUNUnicodeString VORWflCMMIString::ResolvedText() const
{
  // A lookup needs both the file and the key; with only one of them the default text is the
  // answer.
  if (_nlsFile.IsEmpty() || _nlsID.IsEmpty()) return _defaultText;
  // Without such a message the catalogue answers the (empty) default it is given.
  DUNUnicodeString message = DUNMsgCatalog::BuildMessage(_nlsFile, _nlsID);
  // An empty message counts as missing, so a caller gets an empty text only if the default is
  // empty too.
  return message.IsEmpty() ? _defaultText : message;
}

HRESULT VORWflCMMIString::GetText(const DUNListValDUNUnicodeString& names, const DUNListValDUNUnicodeString& values,
                                  DUNUnicodeString& text)
{
  return VORWflCMMOperation("VORWflCMMIString::GetText", [&]() -> HRESULT {
    // The two lists belong together pair by pair, so different lengths are refused before any
    // lookup. Two empty lists pass.
    if (names.Size() != values.Size()) return E_INVALIDARG;
    return VORWflCMMCopyOut(text, ResolvedText());
  });
}

HRESULT VORWflCMMIString::GetText(DUNUnicodeString& text)
{
  return VORWflCMMOperation("VORWflCMMIString::GetText", [&] { return VORWflCMMCopyOut(text, ResolvedText()); });
}

HRESULT VORWflCMMIString::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMIString::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    DUNUnicodeString file;
    // An error here ends the call before any field has changed. The key and the text below are
    // treated more leniently.
    const HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NLSFILE, file);
    if (FAILED(hr)) return hr;
    _nlsFile = std::move(file);
    DUNUnicodeString key;
    // The result is not passed on. If the key stays empty, ResolvedText simply answers the default
    // text.
    element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NLSKEY, key);
    _nlsID = std::move(key);
    DUNUnicodeString text;
    // The default text is replaced only if the content could be read; otherwise the earlier one is
    // kept.
    if (SUCCEEDED(VORWflCMMXMLUtils::GetTextContent(element, text))) _defaultText = std::move(text);
    return S_OK;
  });
}

HRESULT VORWflCMMIString::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMIString::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = S_OK;
    // An empty file name or key writes no attribute at all, so the element shows only what is set.
    if (!_nlsFile.IsEmpty())
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NLSFILE, _nlsFile);
      if (FAILED(hr)) return hr;
    }
    if (!_nlsID.IsEmpty())
    {
      hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NLSKEY, _nlsID);
      if (FAILED(hr)) return hr;
    }
    // With no default text the element gets no content, which is a success.
    if (_defaultText.IsEmpty()) return S_OK;
    // Character data where plain text would not read back the same.
    return VORWflCMMXMLUtils::SetTextContent(element, _defaultText, VORWflCMMTextNeedsSection(_defaultText) ? 1 : 0);
  });
}
