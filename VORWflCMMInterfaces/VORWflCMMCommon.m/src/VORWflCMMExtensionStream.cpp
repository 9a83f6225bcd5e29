/*
 * Holds the description of one stream of an extension and converts it to and from the attributes
 * of an XML element. Read fills the fields and completes missing file names, the getters hand the
 * fields out, and Write puts them back on an element. Until Read has run, the getters have no
 * descriptor data to give.
 */
#include "VORWflCMMExtensionStream.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExtensionStream, 1, VORIWflCMMExtensionStream::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMExtensionStream), CREATE)

using Defs = VORWflCMMXMLDefs;

HRESULT VORWflCMMExtensionStream::GetKind(DUNUnicodeString& kind)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::GetKind", [&] { return VORWflCMMCopyOut(kind, _kind); });
}

HRESULT VORWflCMMExtensionStream::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::GetName", [&] { return VORWflCMMCopyOut(name, _name); });
}

HRESULT VORWflCMMExtensionStream::GetSourceFilename(DUNUnicodeString& fileName)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::GetSourceFilename",
                            [&] { return VORWflCMMCopyOut(fileName, _sourceFilename); });
}

HRESULT VORWflCMMExtensionStream::GetTargetFilename(DUNUnicodeString& fileName)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::GetTargetFilename",
                            [&] { return VORWflCMMCopyOut(fileName, _targetFilename); });
}

HRESULT VORWflCMMExtensionStream::GetLocale(DUNUnicodeString& locale)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::GetLocale", [&] { return VORWflCMMCopyOut(locale, _locale); });
}

HRESULT VORWflCMMExtensionStream::GetPlatform(DUNUnicodeString& platform)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::GetPlatform",
                            [&] { return VORWflCMMCopyOut(platform, _platform); });
}

HRESULT VORWflCMMExtensionStream::IsSharedLoader(boolean& sharedLoader)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::IsSharedLoader", [&] {
    sharedLoader = _sharedLoader;
    return S_OK;
  });
}

// Takes the fields over one by one, so a failure midway leaves the earlier ones already replaced;
// a failed object should not be used further.
HRESULT VORWflCMMExtensionStream::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    HRESULT hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_STREAMKIND, _kind))) return hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_NAME, _name))) return hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_SOURCEFILENAME, _sourceFilename))) return hr;
    // File names fall back in a chain, which is why the order of these steps matters. With only
    // the name "a.dll", source and target both become "a.dll"; with source "b.dll" and no target,
    // the target becomes "b.dll".
    if (_sourceFilename.IsEmpty()) _sourceFilename = _name;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_TARGETFILENAME, _targetFilename))) return hr;
    if (_targetFilename.IsEmpty()) _targetFilename = _sourceFilename;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_LOCALE, _locale))) return hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_PLATFORM, _platform))) return hr;
    DUNUnicodeString shared;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_SHAREDLOADER, shared))) return hr;
    // The 0 is the fallback value, so the flag is off unless the attribute says otherwise.
    _sharedLoader = VORWflCMMXMLUtils::BooleanFromString(shared, 0);
    return S_OK;
  });
}

// Writes onto an element that the caller has already created; none is made here. File names that
// Read filled in by default are written out as explicit attributes, so the result can hold more
// than the element that was read.
HRESULT VORWflCMMExtensionStream::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionStream::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    // Pairs each attribute name with its field by address, so no strings are copied; the table is
    // used only within this call.
    const std::pair<const DUNUnicodeString*, const DUNUnicodeString*> texts[] = {
        {&Defs::ATTRNAME_STREAMKIND, &_kind},         {&Defs::ATTRNAME_NAME, &_name},
        {&Defs::ATTRNAME_SOURCEFILENAME, &_sourceFilename}, {&Defs::ATTRNAME_TARGETFILENAME, &_targetFilename},
        {&Defs::ATTRNAME_LOCALE, &_locale},           {&Defs::ATTRNAME_PLATFORM, &_platform}};
    HRESULT hr;
    for (const auto& [name, value] : texts)
      if (!value->IsEmpty() && FAILED(hr = element->SetAttribute(*name, *value))) return hr;
    // Written in both states, unlike the texts, so the flag is explicit in the output.
    return element->SetAttribute(Defs::ATTRNAME_SHAREDLOADER, VORWflCMMXMLUtils::StringFromBoolean(_sharedLoader));
  });
}
