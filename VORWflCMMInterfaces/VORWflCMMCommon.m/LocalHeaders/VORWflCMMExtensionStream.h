#ifndef VORWflCMMExtensionStream_H
#define VORWflCMMExtensionStream_H

// One file an extension ships, element "Stream" of a descriptor's
// "Streams", attributes only. Read-only: filled by Read, no events, no lock.
// Reading defaults an empty source file name to the name and an empty
// target file name to the source file name, so a stream written after
// reading carries both explicitly; "sharedLoader" is always written.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"

class VORWflCMMExtensionStream : public VORIWflCMMExtensionStream
{
  DUNDeclareClass
public:
  HRESULT GetKind(DUNUnicodeString& kind) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetSourceFilename(DUNUnicodeString& fileName) override;
  HRESULT GetTargetFilename(DUNUnicodeString& fileName) override;
  HRESULT GetLocale(DUNUnicodeString& locale) override;
  HRESULT GetPlatform(DUNUnicodeString& platform) override;
  // Always S_OK.
  HRESULT IsSharedLoader(boolean& sharedLoader) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  DUNUnicodeString _kind;
  DUNUnicodeString _name;
  DUNUnicodeString _sourceFilename;
  DUNUnicodeString _targetFilename;
  DUNUnicodeString _locale;
  DUNUnicodeString _platform;
  boolean _sharedLoader = 0;
};

#endif
