/*
 * Makes the host's activities and configuration values by class name and hands them out as
 * DUNBaseUnknown. The two kinds without a host class answer E_NOTIMPL.
 */
#include "VORWflCMMHostFactory.h"

#include "DUNMetaClass.h"
#include "DUNRegistration.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostActivity.h"

// An extension instance is made beside the late-typed object on its first
// query for VORIWflCMMFactory and shares its identity.
DUNRegisterClass(VORWflCMMHostFactory, 2, VORIWflCMMFactory::MetaObject(), "VORWflCMMHost",
                 EXTENDS(VORWflCMMHostFactory::TypeName()), BOA(VORIWflCMMFactory))

HRESULT VORWflCMMHostFactory::CreateActivity(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreateActivity");
  void* raw = nullptr;
  const HRESULT hr = DUNInstantiateComponent(VORWflCMMHostActivity::ClassName(), IID_VORIWflCMMFlowItem, &raw);
  if (FAILED(hr)) return hr;
  // A success code with no pointer is treated as a failure, so S_OK means that object was set.
  if (!raw) return E_OUTOFMEMORY;
  // raw is a void pointer to the interface asked for above, so the cast must name that same
  // interface. Changing the IID alone would make the pointer be read as the wrong type.
  object = DUNBaseUnknown_var::Adopt(static_cast<VORIWflCMMFlowItem*>(raw));
  return S_OK;
}

HRESULT VORWflCMMHostFactory::CreateProcess(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreateProcess");
  return E_NOTIMPL;
}

HRESULT VORWflCMMHostFactory::CreateExtensionConfigValue(DUNBaseUnknown_var& object)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreateExtensionConfigValue");
  void* raw = nullptr;
  // This class is named by a string, which must match its registered name exactly; a mismatch
  // shows only at run time.
  const HRESULT hr = DUNInstantiateComponent("VORWflCMMHostExtensionConfigValue", IID_DUNBaseUnknown, &raw);
  if (FAILED(hr)) return hr;
  if (!raw) return E_OUTOFMEMORY;
  object = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
  return S_OK;
}

HRESULT VORWflCMMHostFactory::CreatePLMObjectValue(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreatePLMObjectValue");
  return E_NOTIMPL;
}
