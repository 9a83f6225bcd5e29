#ifndef VORWflCMMAppDataContainer_H
#define VORWflCMMAppDataContainer_H

// The application data of a variable: an extension of the scalar, array
// and aggregate variables, made by the platform on the first query for
// VORIWflCMMAppDataContainer and kept with the variable. Its changes are the
// variable's: VORWflCMMVariableChangeEvent kind 3 (set) or 4 (removed),
// with the lists before and after.

#include "VORWflCMMAppDataContainerBase.h"

class VORWflCMMAppDataContainer : public VORWflCMMAppDataContainerBase
{
  DUNDeclareClass
public:
  VORWflCMMAppDataContainer() = default;
  ~VORWflCMMAppDataContainer() override = default;

  HRESULT NotifyAppDataChange(int change, const DUNListValVORIWflCMMAppData& oldList,
                              const DUNListValVORIWflCMMAppData& newList) override;

  // The variable change event of a change of a variable's entries (0 set, 1
  // removed; other changes fire nothing).
  static HRESULT NotifyVariable(DUNBaseUnknown* variable, int change, const DUNListValVORIWflCMMAppData& oldList,
                                const DUNListValVORIWflCMMAppData& newList);
};

#endif
