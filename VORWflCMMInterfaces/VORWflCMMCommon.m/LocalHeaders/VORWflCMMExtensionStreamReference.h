#ifndef VORWflCMMExtensionStreamReference_H
#define VORWflCMMExtensionStreamReference_H

// A reference of an implementation to a stream: element "StreamRef" with
// "refStreamName" and "refExtensionName" (empty: a stream of the same
// extension). Read-only: filled by Read.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionStreamReference.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"

class VORWflCMMExtensionStreamReference : public VORIWflCMMExtensionStreamReference
{
  DUNDeclareClass
public:
  HRESULT GetRefStreamName(DUNUnicodeString& name) override;
  HRESULT GetRefExtensionName(DUNUnicodeString& name) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  DUNUnicodeString _refStreamName;
  DUNUnicodeString _refExtensionName;
};

#endif
