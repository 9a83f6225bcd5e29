#ifndef VORWflCMMViewObject_H
#define VORWflCMMViewObject_H

// The view data of one step, activity or variable: an entry list of the
// application-data container, always with an empty index, whose new entries
// are view data. The two extensions below decide which event a change is.

#include "VORIWflCMMViewData.h"
#include "VORIWflCMMViewObject.h"
#include "VORWflCMMAppDataContainerBase.h"

class VORWflCMMViewObject : public VORWflCMMAppDataContainerBase
{
  DUNDeclareClass
public:
  ~VORWflCMMViewObject() override = default;

  // The container's GetValue with an empty index.
  virtual HRESULT GetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                   DUNUnicodeString& value);
  // Empties `list`, then every entry as a view data (null for an entry that
  // is none); S_OK.
  virtual HRESULT GetViewData(DUNListValVORIWflCMMViewData& list);
  // The container's SetValue with an empty index; new entries are
  // "VORWflCMMViewData".
  virtual HRESULT SetViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                   const DUNUnicodeString& value);
  // Replaces the list (parents unchanged); no lock check, no event;
  // E_INVALIDARG (list kept) when it holds a null entry.
  virtual HRESULT SetViewData(const DUNListValVORIWflCMMViewData& list);
  // The container's RemoveAppData with an empty index.
  virtual HRESULT RemoveViewDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey);

protected:
  VORWflCMMViewObject() = default;
};

#endif
