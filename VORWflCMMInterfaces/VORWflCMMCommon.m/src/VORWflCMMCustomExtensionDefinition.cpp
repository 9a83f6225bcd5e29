#include "VORWflCMMCustomExtensionDefinition.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMCustomExtensionDefinition, 1, VORWflCMMExtensionDefinitionBase::MetaObject(),
                       BOA(VORIWflCMMExtensionDefinition), CREATE)

HRESULT VORWflCMMCustomExtensionDefinition::IsCustom(boolean& custom)
{
  return VORWflCMMOperation("VORWflCMMCustomExtensionDefinition::IsCustom", [&] {
    custom = 1;
    return S_OK;
  });
}

HRESULT VORWflCMMCustomExtensionDefinition::GetIcon(const DUNUnicodeString& /*locale*/, const DUNUnicodeString& /*size*/,
                                                     DUNPixelImage*& /*image*/)
{
  return VORWflCMMOperation("VORWflCMMCustomExtensionDefinition::GetIcon", [&]() -> HRESULT { return E_NOTIMPL; });
}
