#ifndef VORIWflCMMViewObject_H
#define VORIWflCMMViewObject_H

// The view data of one step, activity or variable, attached to it as an
// extension. All entries have an empty index.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMViewData)

#define DUN_OPS_VORIWflCMMViewObject(OP) \
  OP(VIRTUAL, HRESULT, GetViewDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, DUNUnicodeString& value), (key, subKey, value), ) \
  OP(VIRTUAL, HRESULT, GetViewData, (DUNListValVORIWflCMMViewData& list), (list), ) \
  OP(VIRTUAL, HRESULT, SetViewDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& value), (key, subKey, value), ) \
  OP(VIRTUAL, HRESULT, SetViewData, (const DUNListValVORIWflCMMViewData& list), (list), ) \
  OP(VIRTUAL, HRESULT, RemoveViewDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey), (key, subKey), )
DUN_DECLARE_INTERFACE(VORIWflCMMViewObject, DUNBaseUnknown)

#endif
