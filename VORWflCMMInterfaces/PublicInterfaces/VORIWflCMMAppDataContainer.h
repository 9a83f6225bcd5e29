/*
 * Gives access to application data in two ways: single values addressed by key, sub-key and index,
 * or whole lists of entry objects. GetAppData takes an index beside the list, but SetAppData takes
 * the list alone, so there the index can come only from the entries themselves.
 */
#ifndef VORIWflCMMAppDataContainer_H
#define VORIWflCMMAppDataContainer_H

// The list of application data of one variable, attached to it as an
// extension. NotifyAppDataChange takes 0 (entries set) or 1 (entries removed).

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// SetValue takes the value before the index. Both are texts, so swapping them still compiles and
// would store the index as the value.
DUN_FORWARD_INTERFACE(VORIWflCMMAppData)

#define DUN_OPS_VORIWflCMMAppDataContainer(OP) \
  OP(VIRTUAL, HRESULT, GetValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, DUNUnicodeString& value, const DUNUnicodeString& index), (key, subKey, value, index), ) \
  OP(VIRTUAL, HRESULT, GetAppData, (DUNListValVORIWflCMMAppData& list, const DUNUnicodeString& index), (list, index), ) \
  OP(VIRTUAL, HRESULT, SetValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& value, const DUNUnicodeString& index), (key, subKey, value, index), ) \
  OP(VIRTUAL, HRESULT, SetAppData, (const DUNListValVORIWflCMMAppData& list), (list), ) \
  OP(VIRTUAL, HRESULT, RemoveAppData, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index), (key, subKey, index), ) \
  OP(VIRTUAL, HRESULT, NotifyAppDataChange, (int change, const DUNListValVORIWflCMMAppData& oldList, const DUNListValVORIWflCMMAppData& newList), (change, oldList, newList), )
DUN_DECLARE_INTERFACE(VORIWflCMMAppDataContainer, DUNBaseUnknown)

#endif
