#ifndef VORWflCMMInnerChildFlow_H
#define VORWflCMMInnerChildFlow_H

// A child flow of steps and gateways.

#include "VORWflCMMChildFlowBase.h"

class VORWflCMMInnerChildFlow : public VORWflCMMChildFlowBase
{
  DUNDeclareClass
public:
  // S_OK for a gateway or a step, else E_FAIL; null: E_INVALIDARG.
  HRESULT IsValidChild(VORIWflCMMFlowItem_var& item) override;
};

#endif
