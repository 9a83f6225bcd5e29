#include "VORWflCMMHostExtensionConfigValue.h"

#include "DUNRegistration.h"
#include "VORWflCMMCommonUtils.h"

// The library class's record is the base, so its adapters and publisher serve this class.
DUNRegisterClass(VORWflCMMHostExtensionConfigValue, 1, VORWflCMMExtensionConfigValue::MetaObject(), "VORWflCMMHost",
                 CREATE)

HRESULT VORWflCMMHostExtensionConfigValue::GetFactory(VORIWflCMMFactory_var& factory)
{
  factory = VORWflCMMCommonUtils::GetFactory();
  return factory ? S_OK : E_FAIL;
}
