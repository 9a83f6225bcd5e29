/*
 * Answers for an extension definition that reports itself as not custom and whose icon is an image
 * file found on the image path. GetIcon loads the descriptor, picks one of its streams by locale
 * and size, turns that stream's file name into a path, and hands the created image over.
 */
#include "VORWflCMMNativeExtensionDefinition.h"

#include "DUNFile.h"
#include "DUNPixelImage.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMExtensionIcon.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMNativeExtensionDefinition, 1, VORWflCMMExtensionDefinitionBase::MetaObject(),
                       BOA(VORIWflCMMExtensionDefinition), CREATE)

HRESULT VORWflCMMNativeExtensionDefinition::IsCustom(boolean& custom)
{
  return VORWflCMMOperation("VORWflCMMNativeExtensionDefinition::IsCustom", [&] {
    custom = 0;
    return S_OK;
  });
}

HRESULT VORWflCMMNativeExtensionDefinition::GetIcon(const DUNUnicodeString& locale, const DUNUnicodeString& size,
                                                    DUNPixelImage*& image)
{
  return VORWflCMMOperation("VORWflCMMNativeExtensionDefinition::GetIcon", [&]() -> HRESULT {
    if (FAILED(LoadDescriptor()) || !_descriptor || !_libraryObject) return E_FAIL;
    DUNListValVORIWflCMMExtensionStream streams;
    const HRESULT listed = _descriptor->GetStreams(streams);
    if (FAILED(listed)) return listed;
    const VORWflCMMIconChoice choice = VORWflCMMChooseIconStream(streams, locale, size, false);
    // Having no matching stream is no error: the listing's success code is returned and image is
    // not touched.
    if (!choice.stream) return listed;
    DUNUnicodeString fileName;
    HRESULT hr = choice.stream->GetTargetFilename(fileName);
    // The source name is tried only when the target call fails, not when it succeeds with an empty
    // name.
    if (FAILED(hr)) hr = choice.stream->GetSourceFilename(fileName);
    if (fileName.IsEmpty()) return hr;
    // Looked up along the image path by name alone, never outside it.
    if (!DUNIsSafeRelativeFileName(fileName)) return E_INVALIDARG;
    const DUNUnicodeString path = DUNGetImagePathName(fileName);
    // An unresolved path still returns hr, so success alone does not promise an image.
    if (!path.IsEmpty()) VORWflCMMHandOverIcon(DUNPixelImage::CreateFromFile(path, 1, 0), choice, image);
    return hr;
  });
}
