#ifndef VORWflCMMNativeExtensionDefinition_H
#define VORWflCMMNativeExtensionDefinition_H

// The definition of an extension installed with the product's reference files.

#include "VORWflCMMExtensionDefinitionBase.h"

class VORWflCMMNativeExtensionDefinition : public VORWflCMMExtensionDefinitionBase
{
  DUNDeclareClass
public:
  HRESULT IsCustom(boolean& custom) override;
  HRESULT GetIcon(const DUNUnicodeString& locale, const DUNUnicodeString& size, DUNPixelImage*& image) override;
};

#endif
