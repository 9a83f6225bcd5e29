/*
 * Accepts a flow item as child if it converts to a gateway or an activity; a null item gives
 * E_INVALIDARG, anything else E_FAIL.
 */
#include "VORWflCMMOuterChildFlow.h"

#include "VORIWflCMMActivity.h"
#include "VORIWflCMMGateway.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMOuterChildFlow, 1, VORIWflCMMChildFlow::MetaObject(), BOA(VORIWflCMMChildFlow), CREATE)

HRESULT VORWflCMMOuterChildFlow::IsValidChild(VORIWflCMMFlowItem_var& item)
{
  if (!item) return E_INVALIDARG;
  if (VORIWflCMMGateway_var gateway = item) return S_OK;
  if (VORIWflCMMActivity_var other = item) return S_OK;
  return E_FAIL;
}
