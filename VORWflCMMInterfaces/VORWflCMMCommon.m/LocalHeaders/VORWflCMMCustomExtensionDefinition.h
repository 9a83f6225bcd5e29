#ifndef VORWflCMMCustomExtensionDefinition_H
#define VORWflCMMCustomExtensionDefinition_H

// The definition of an extension made by users and served by the custom-adapter library.

#include "VORWflCMMExtensionDefinitionBase.h"

class VORWflCMMCustomExtensionDefinition : public VORWflCMMExtensionDefinitionBase
{
  DUNDeclareClass
public:
  HRESULT IsCustom(boolean& custom) override;
  HRESULT GetIcon(const DUNUnicodeString& locale, const DUNUnicodeString& size, DUNPixelImage*& image) override;
};

#endif
