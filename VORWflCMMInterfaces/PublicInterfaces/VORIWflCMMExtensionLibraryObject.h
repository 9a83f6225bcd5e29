#ifndef VORIWflCMMExtensionLibraryObject_H
#define VORIWflCMMExtensionLibraryObject_H

// One extension folder of a library: it reads the folder's descriptor once
// and gives the paths of its streams, copying a stream into a target folder
// on request.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

#define DUN_OPS_VORIWflCMMExtensionLibraryObject(OP) \
  OP(VIRTUAL, HRESULT, Initialize, (const DUNUnicodeString& folder, boolean custom), (folder, custom), ) \
  OP(VIRTUAL, HRESULT, LoadDescriptor, (), (), ) \
  OP(VIRTUAL, HRESULT, IsCustom, (boolean& custom), (custom), ) \
  OP(VIRTUAL, HRESULT, GetKind, (DUNUnicodeString& kind), (kind), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, GetAttributeValues, (const DUNUnicodeString& attributeName, DUNListValDUNUnicodeString& values), (attributeName, values), ) \
  OP(VIRTUAL, HRESULT, GetStreamNames, (DUNListValDUNUnicodeString& names), (names), ) \
  OP(VIRTUAL, HRESULT, GetStreamPath, (const DUNUnicodeString& streamName, const DUNUnicodeString& targetFolder, DUNUnicodeString& path), (streamName, targetFolder, path), ) \
  OP(VIRTUAL, HRESULT, GetStreamPath, (const DUNUnicodeString& streamName, DUNUnicodeString& path), (streamName, path), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionLibraryObject, DUNBaseUnknown)

#endif
