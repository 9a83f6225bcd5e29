/*
 * Offers view data on top of the app data container it derives from: values are addressed by key
 * and sub-key, and the container's index is left empty throughout. Lists are converted between the
 * view data and app data interfaces on the way in and out.
 */
#include "VORWflCMMViewObject.h"

#include "DUNMetaClass.h"
#include "VORWflCMMEditSequence.h"

// A record only: the base is abstract; the extensions below derive from it.
DUNImplementClass(VORWflCMMViewObject, 1, VORWflCMMAppDataContainerBase::MetaObject(), "DUNNull")

namespace
{
// Evaluated for its side effect: asking for the meta object at load time creates the class record
// before a derived extension needs it.
[[maybe_unused]] const bool g_recordMade = VORWflCMMViewObject::MetaObject() != nullptr;
const DUNUnicodeString kNoIndex;
}  // namespace

HRESULT VORWflCMMViewObject::GetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                              DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMViewObject::GetViewDataValue",
                            [&]() { return GetValue(key, subKey, value, kNoIndex); });
}

HRESULT VORWflCMMViewObject::GetViewData(DUNListValVORIWflCMMViewData& list)
{
  return VORWflCMMOperation("VORWflCMMViewObject::GetViewData", [&]() -> HRESULT {
    list.RemoveAll();
    // The list holds handles to the container's own entries, not copies made here.
    for (const VORIWflCMMAppData_var& entry : Entries()) list.Append(VORIWflCMMViewData_var(entry));
    return S_OK;
  });
}

HRESULT VORWflCMMViewObject::SetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                              const DUNUnicodeString& value)
{
  // The last argument names the class for the entry, here the view data class.
  return SetEntryValue("VORWflCMMViewObject::SetViewDataValue", key, subKey, value, kNoIndex, "VORWflCMMViewData");
}

HRESULT VORWflCMMViewObject::SetViewData(const DUNListValVORIWflCMMViewData& list)
{
  return VORWflCMMOperation("VORWflCMMViewObject::SetViewData", [&]() -> HRESULT {
    // Collected in full before anything is stored, so a null entry anywhere in the list leaves the
    // present data unchanged.
    DUNListValVORIWflCMMAppData entries(list.Size());
    for (const VORIWflCMMViewData_var& entry : list)
    {
      if (!entry) return E_INVALIDARG;
      entries.Append(VORIWflCMMAppData_var(entry));
    }
    return SetAppData(entries);
  });
}

HRESULT VORWflCMMViewObject::RemoveViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey)
{
  return VORWflCMMOperation("VORWflCMMViewObject::RemoveViewDataValue",
                            [&]() { return RemoveAppData(key, subKey, kNoIndex); });
}
