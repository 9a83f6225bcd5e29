#ifndef VORWflCMMViewObjectVariable_H
#define VORWflCMMViewObjectVariable_H

// The view data of a scalar or array variable, apart from its application
// data: its changes are the variable's application-data events (kind 3 set,
// 4 removed).

#include "VORWflCMMViewObject.h"

class VORWflCMMViewObjectVariable : public VORWflCMMViewObject
{
  DUNDeclareClass
public:
  VORWflCMMViewObjectVariable() = default;
  ~VORWflCMMViewObjectVariable() override = default;

  HRESULT NotifyAppDataChange(int change, const DUNListValVORIWflCMMAppData& oldList,
                              const DUNListValVORIWflCMMAppData& newList) override;
};

#endif
