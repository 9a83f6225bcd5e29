#ifndef VORWflCMMOuterChildFlow_H
#define VORWflCMMOuterChildFlow_H

// A child flow of activities and gateways.

#include "VORWflCMMChildFlowBase.h"

class VORWflCMMOuterChildFlow : public VORWflCMMChildFlowBase
{
  DUNDeclareClass
public:
  // S_OK for a gateway or an activity, else E_FAIL; null: E_INVALIDARG.
  HRESULT IsValidChild(VORIWflCMMFlowItem_var& item) override;
};

#endif
