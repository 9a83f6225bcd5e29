#ifndef VORWflCMMExtensionImplementation_H
#define VORWflCMMExtensionImplementation_H

// One implementation of an interface kind: element "Implementation" with
// "language", "platform", "locale" (and "name", written when set, never
// read), the class name as the text of a "Class" child for language "java"
// and of a "LateType" child for every other language (reading takes
// "LateType" first, at any depth, then "Class"), and a "StreamRefs" child of
// stream references. Read-only: filled by Read.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionStreamReference.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"

class VORWflCMMExtensionImplementation : public VORIWflCMMExtensionImplementation
{
  DUNDeclareClass
public:
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetLanguage(DUNUnicodeString& language) override;
  HRESULT GetPlatform(DUNUnicodeString& platform) override;
  HRESULT GetLocale(DUNUnicodeString& locale) override;
  HRESULT GetClassName(DUNUnicodeString& className) override;
  HRESULT GetStreamReferences(DUNListValVORIWflCMMExtensionStreamReference& references) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  HRESULT ReadClassName(DUNIDOMElement* element);

  DUNUnicodeString _name;
  DUNUnicodeString _language;
  DUNUnicodeString _platform;
  DUNUnicodeString _locale;
  DUNUnicodeString _className;
  DUNListValVORIWflCMMExtensionStreamReference _streamReferences;
};

#endif
