/*
 * Represents one extension kept in a folder and answers questions about it from the descriptor.xml
 * found there. Initialize fixes the folder and the custom flag and must come first; the descriptor
 * is then read on the first query that needs it and kept for the later ones. Those queries pass
 * through Loaded, which makes sure that a descriptor object exists before it is dereferenced.
 * GetStreamPath goes further than the descriptor: it turns a stream name into a file path and can
 * bring a copy in another folder up to date.
 */
#include "VORWflCMMExtensionLibraryObject.h"

#include "DUNFile.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMDescriptorFile.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMExtensionLibraryObject, 1, VORIWflCMMExtensionLibraryObject::MetaObject(),
                       BOA(VORIWflCMMExtensionLibraryObject), CREATE)

namespace
{
// Serves both as the file that LoadDescriptor reads and as a stream name that GetStreamPath
// accepts without any entry in the descriptor.
const DUNUnicodeString kDescriptorFile("descriptor.xml");

// The emptiness test has to come first, since back() on an empty view is undefined.
bool EndsWith(const DUNUnicodeString& text, char c) { return !text.IsEmpty() && text.view().back() == c; }
}  // namespace

HRESULT VORWflCMMExtensionLibraryObject::Initialize(const DUNUnicodeString& folder, boolean custom)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibraryObject::Initialize", [&] {
    _folder = folder;
    // File names are appended directly to _folder later on, so it must end in a separator: '/' for
    // a URL, '\' otherwise. "\A\X" becomes "\A\X\". An empty folder stays empty, which
    // LoadDescriptor takes as not initialized.
    const char separator = VORWflCMMCommonUtils::IsUrl(folder) ? '/' : '\\';
    if (!_folder.IsEmpty() && !EndsWith(_folder, separator)) _folder.Append(DUNUnicodeString(std::string(1, separator)));
    _custom = custom;
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionLibraryObject::LoadDescriptor()
{
  return VORWflCMMOperation("VORWflCMMExtensionLibraryObject::LoadDescriptor", [&]() -> HRESULT {
    // The first attempt is final, a failed one included: later calls get the stored result without
    // touching the file again. Initialize does not reset this, so the folder has to be set before
    // the first query.
    if (_loadTried) return _loadResult;
    // These failures are returned before _loadTried is set, so a call made too early can be
    // repeated once the folder and the factory are there.
    if (_folder.IsEmpty() || !VORWflCMMCommonUtils::GetFactory()) return E_FAIL;
    _loadTried = true;
    DUNUnicodeString path = _folder;
    path.Append(kDescriptorFile);
    _loadResult = VORWflCMMReadDescriptorFile(path, _descriptor);
    return _loadResult;
  });
}

// Reduces each success code to S_OK and turns a successful load without a descriptor object into
// E_FAIL, so callers may use _descriptor after testing with FAILED alone.
HRESULT VORWflCMMExtensionLibraryObject::Loaded()
{
  const HRESULT hr = LoadDescriptor();
  if (FAILED(hr)) return hr;
  return _descriptor ? S_OK : E_FAIL;
}

HRESULT VORWflCMMExtensionLibraryObject::IsCustom(boolean& custom)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibraryObject::IsCustom", [&] {
    custom = _custom;
    return S_OK;
  });
}

// Generates getters that pass the call to the descriptor method of the same name. Whatever stopped
// the descriptor from loading, the caller sees E_FAIL; the code from the descriptor's own getter
// is passed on unchanged.
#define VOR_LIBRARY_OBJECT_FORWARD(Name)                                                  \
  HRESULT VORWflCMMExtensionLibraryObject::Name(DUNUnicodeString& out)                    \
  {                                                                                       \
    return VORWflCMMOperation("VORWflCMMExtensionLibraryObject::" #Name, [&]() -> HRESULT { \
      if (FAILED(Loaded())) return E_FAIL;                                                \
      return _descriptor->Name(out);                                                      \
    });                                                                                   \
  }

VOR_LIBRARY_OBJECT_FORWARD(GetKind)
VOR_LIBRARY_OBJECT_FORWARD(GetName)
VOR_LIBRARY_OBJECT_FORWARD(GetVersion)

#undef VOR_LIBRARY_OBJECT_FORWARD

HRESULT VORWflCMMExtensionLibraryObject::GetAttributeValues(const DUNUnicodeString& attributeName,
                                                            DUNListValDUNUnicodeString& values)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibraryObject::GetAttributeValues", [&]() -> HRESULT {
    HRESULT hr = Loaded();
    if (FAILED(hr)) return hr;
    DUNListValVORIWflCMMExtensionAttribute attributes;
    if (FAILED(hr = _descriptor->GetAttributes(attributes))) return hr;
    // Cleared only once the attributes are at hand, so an earlier failure leaves the caller's list
    // as it was.
    values.RemoveAll();
    for (const VORIWflCMMExtensionAttribute_var& attribute : attributes)
    {
      DUNUnicodeString name;
      attribute->GetName(name);
      if (name != attributeName) continue;
      attribute->GetValues(values);
      // The first attribute of that name decides; a second one is not merged in. S_FALSE therefore
      // covers both an unknown attribute and one without values.
      break;
    }
    return values.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMExtensionLibraryObject::GetStreamNames(DUNListValDUNUnicodeString& names)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibraryObject::GetStreamNames", [&]() -> HRESULT {
    HRESULT hr = Loaded();
    if (FAILED(hr)) return hr;
    DUNListValVORIWflCMMExtensionStream streams;
    if (FAILED(hr = _descriptor->GetStreams(streams))) return hr;
    names.RemoveAll();
    for (const VORIWflCMMExtensionStream_var& stream : streams)
    {
      DUNUnicodeString name;
      stream->GetName(name);
      names.Append(name);
    }
    return names.IsEmpty() ? S_FALSE : S_OK;
  });
}

// The empty target folder asks for the file where it lies, so this form never copies.
HRESULT VORWflCMMExtensionLibraryObject::GetStreamPath(const DUNUnicodeString& streamName, DUNUnicodeString& path)
{
  return GetStreamPath(streamName, DUNUnicodeString(), path);
}

HRESULT VORWflCMMExtensionLibraryObject::GetStreamPath(const DUNUnicodeString& streamName,
                                                       const DUNUnicodeString& targetFolder, DUNUnicodeString& path)
{
  return VORWflCMMOperation("VORWflCMMExtensionLibraryObject::GetStreamPath", [&]() -> HRESULT {
    HRESULT hr = Loaded();
    if (FAILED(hr)) return hr;
    DUNUnicodeString extensionName;
    if (FAILED(hr = _descriptor->GetName(extensionName))) return hr;
    DUNUnicodeString source, target;
    hr = S_OK;
    if (streamName == kDescriptorFile)
    {
      // The descriptor does not have to list itself as a stream, so its name is resolved before
      // the stream list is searched.
      source = target = kDescriptorFile;
    }
    else
    {
      DUNListValVORIWflCMMExtensionStream streams;
      if (FAILED(hr = _descriptor->GetStreams(streams))) return hr;
      VORIWflCMMExtensionStream_var found;
      for (const VORIWflCMMExtensionStream_var& stream : streams)
      {
        DUNUnicodeString name;
        stream->GetName(name);
        if (name == streamName)
        {
          found = stream;
          break;
        }
      }
      // An unknown stream is not an error; path keeps its former content.
      if (!found) return S_FALSE;
      found->GetSourceFilename(source);
      found->GetTargetFilename(target);
      if (target.IsEmpty()) target = streamName;
      hr = S_OK;
    }
    if (source.IsEmpty() || target.IsEmpty()) return hr;
    // Names come from the descriptor: none may reach outside its folder.
    if (!DUNIsSafeRelativeFileName(source) || !DUNIsSafeRelativeFileName(target)) return E_INVALIDARG;
    DUNUnicodeString sourcePath = _folder;
    sourcePath.Append(source);
    // Without a target folder the source is used in place, and the target name has been checked
    // but has no further effect.
    if (targetFolder.IsEmpty())
    {
      path = sourcePath;
      return hr;
    }
    DUNUnicodeString targetPath = targetFolder;
    if (!EndsWith(targetPath, '\\')) targetPath.Append(DUNUnicodeString("\\"));
    targetPath.Append(target);
    DUNFileInfo sourceInfo, targetInfo;
    const bool targetKnown = SUCCEEDED(DUNGetFileInfo(targetPath, targetInfo)) && targetInfo.exists;
    const bool sourceKnown = SUCCEEDED(DUNGetFileInfo(sourcePath, sourceInfo));
    // Copies when there is no target yet or the source is newer: times 200 against 100 copy, 100
    // against 100 do not. If the source's information cannot be read, an existing target is used
    // as it is.
    if (!targetKnown || (sourceKnown && sourceInfo.modificationTime > targetInfo.modificationTime))
    {
      // The copy replaces whatever the target is, a link included, instead
      // of writing through it.
      const HRESULT copied = DUNFCopy(sourcePath, targetPath, 0);
      if (FAILED(copied))
      {
        // The caller gets the failure code together with the path of the source.
        path = sourcePath;
        return copied;
      }
    }
    path = targetPath;
    return hr;
  });
}
