/*
 * Describes one extension file by kind, name, locale and platform, with separate source and target
 * file names.
 */
#ifndef VORIWflCMMExtensionStream_H
#define VORIWflCMMExtensionStream_H

// One file shipped with an extension (icon, library, resource).

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// Each row pairs a parameter list with the matching argument names, so change both together.
#define DUN_OPS_VORIWflCMMExtensionStream(OP) \
  OP(VIRTUAL, HRESULT, GetKind, (DUNUnicodeString& kind), (kind), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetSourceFilename, (DUNUnicodeString& fileName), (fileName), ) \
  OP(VIRTUAL, HRESULT, GetTargetFilename, (DUNUnicodeString& fileName), (fileName), ) \
  OP(VIRTUAL, HRESULT, GetLocale, (DUNUnicodeString& locale), (locale), ) \
  OP(VIRTUAL, HRESULT, GetPlatform, (DUNUnicodeString& platform), (platform), ) \
  OP(VIRTUAL, HRESULT, IsSharedLoader, (boolean& sharedLoader), (sharedLoader), )
// The rows are expanded here, which fixes their slot order.
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionStream, DUNBaseUnknown)

#endif
