#ifndef VORWflCMMViewObjectFlowItem_H
#define VORWflCMMViewObjectFlowItem_H

// The view data of a step or of an activity of the simulation library: its
// changes are the flow item's, VORWflCMMFlowItemChangeEvent kind 1 (set) or
// 2 (removed) with the entry lists before and after.

#include "VORWflCMMViewObject.h"

class VORWflCMMViewObjectFlowItem : public VORWflCMMViewObject
{
  DUNDeclareClass
public:
  VORWflCMMViewObjectFlowItem() = default;
  ~VORWflCMMViewObjectFlowItem() override = default;

  HRESULT NotifyAppDataChange(int change, const DUNListValVORIWflCMMAppData& oldList,
                              const DUNListValVORIWflCMMAppData& newList) override;
};

#endif
