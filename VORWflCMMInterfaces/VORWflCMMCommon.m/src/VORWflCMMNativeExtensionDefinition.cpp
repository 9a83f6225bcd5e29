#include "VORWflCMMNativeExtensionDefinition.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMNativeExtensionDefinition, 1, VORWflCMMExtensionDefinitionBase::MetaObject(),
                       BOA(VORIWflCMMExtensionDefinition), CREATE)

HRESULT VORWflCMMNativeExtensionDefinition::IsCustom(boolean& custom)
{
  return VORWflCMMOperation("VORWflCMMNativeExtensionDefinition::IsCustom", [&] {
    custom = 0;
    return S_OK;
  });
}

HRESULT VORWflCMMNativeExtensionDefinition::GetIcon(const DUNUnicodeString& /*locale*/, const DUNUnicodeString& /*size*/,
                                                     DUNPixelImage*& /*image*/)
{
  return VORWflCMMOperation("VORWflCMMNativeExtensionDefinition::GetIcon", [&]() -> HRESULT { return E_NOTIMPL; });
}
