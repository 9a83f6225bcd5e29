/*
 * Finds extensions in one folder and hands them out as library objects. A caller initializes the
 * library with its folder and custom flag, queries for names by kind, by attributes or by both,
 * and then fetches an object by name and version.
 */
#ifndef VORIWflCMMExtensionLibrary_H
#define VORIWflCMMExtensionLibrary_H

// A folder whose sub-folders are extensions. Other components (the
// custom-adapter libraries) implement it too.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// Fetch returns a handle to this type. Its overloads differ by a leading kind, so the two-text
// form reads as name and version, not kind and name.
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionLibraryObject)

#define DUN_OPS_VORIWflCMMExtensionLibrary(OP) \
  OP(VIRTUAL, HRESULT, Initialize, (const DUNUnicodeString& folder, boolean custom), (folder, custom), ) \
  OP(VIRTUAL, HRESULT, InitAllDescriptors, (), (), ) \
  OP(VIRTUAL, HRESULT, IsCustom, (boolean& custom), (custom), ) \
  OP(VIRTUAL, HRESULT, QueryNames, (const DUNUnicodeString& kind, const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues, DUNListValDUNUnicodeString& names), (kind, attributeNames, attributeValues, names), ) \
  OP(VIRTUAL, HRESULT, QueryNames, (const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues, DUNListValDUNUnicodeString& names), (attributeNames, attributeValues, names), ) \
  OP(VIRTUAL, HRESULT, QueryNames, (const DUNUnicodeString& kind, DUNListValDUNUnicodeString& names), (kind, names), ) \
  OP(VIRTUAL, HRESULT, Fetch, (const DUNUnicodeString& name, const DUNUnicodeString& version, VORIWflCMMExtensionLibraryObject_var& object), (name, version, object), ) \
  OP(VIRTUAL, HRESULT, Fetch, (const DUNUnicodeString& kind, const DUNUnicodeString& name, const DUNUnicodeString& version, VORIWflCMMExtensionLibraryObject_var& object), (kind, name, version, object), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionLibrary, DUNBaseUnknown)

#endif
