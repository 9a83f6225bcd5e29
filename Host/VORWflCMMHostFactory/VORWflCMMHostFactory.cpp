#include "VORWflCMMHostFactory.h"

#include "DUNRegistration.h"
#include "VORWflCMMCommonUtils.h"

// An extension instance is made beside the late-typed object on its first
// query for VORIWflCMMFactory and shares its identity.
DUNRegisterClass(VORWflCMMHostFactory, 2, VORIWflCMMFactory::MetaObject(), "VORWflCMMHost",
                 EXTENDS(VORWflCMMHostFactory::TypeName()), BOA(VORIWflCMMFactory))

HRESULT VORWflCMMHostFactory::CreateActivity(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreateActivity");
  return E_NOTIMPL;
}

HRESULT VORWflCMMHostFactory::CreateProcess(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreateProcess");
  return E_NOTIMPL;
}

HRESULT VORWflCMMHostFactory::CreateExtensionConfigValue(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreateExtensionConfigValue");
  return E_NOTIMPL;
}

HRESULT VORWflCMMHostFactory::CreatePLMObjectValue(DUNBaseUnknown_var&)
{
  VORWflCMMTraceCall("VORWflCMMHostFactory::CreatePLMObjectValue");
  return E_NOTIMPL;
}
