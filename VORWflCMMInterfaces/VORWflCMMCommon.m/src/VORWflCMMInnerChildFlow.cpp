/*
 * Decides which items may be children of such a flow: gateways and steps pass, other items give
 * E_FAIL and null gives E_INVALIDARG.
 */
#include "VORWflCMMInnerChildFlow.h"

#include "VORIWflCMMStep.h"
#include "VORIWflCMMGateway.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMInnerChildFlow, 1, VORIWflCMMChildFlow::MetaObject(), BOA(VORIWflCMMChildFlow), CREATE)

HRESULT VORWflCMMInnerChildFlow::IsValidChild(VORIWflCMMFlowItem_var& item)
{
  if (!item) return E_INVALIDARG;
  if (VORIWflCMMGateway_var gateway = item) return S_OK;
  if (VORIWflCMMStep_var other = item) return S_OK;
  return E_FAIL;
}
