#ifndef VORWflCMMExtensionInterface_H
#define VORWflCMMExtensionInterface_H

// An interface kind an extension implements: element "Interface" with
// "interfaceKind" and an "Implementations" child holding one
// "Implementation" per implementation. Read-only: filled by Read.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"

class VORWflCMMExtensionInterface : public VORIWflCMMExtensionInterface
{
  DUNDeclareClass
public:
  HRESULT GetInterfaceKind(DUNUnicodeString& kind) override;
  HRESULT GetImplementations(DUNListValVORIWflCMMExtensionImplementation& implementations) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  DUNUnicodeString _kind;
  DUNListValVORIWflCMMExtensionImplementation _implementations;
};

#endif
