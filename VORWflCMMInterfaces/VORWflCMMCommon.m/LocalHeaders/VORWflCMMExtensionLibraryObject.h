#ifndef VORWflCMMExtensionLibraryObject_H
#define VORWflCMMExtensionLibraryObject_H

// One extension folder of a library. It reads the folder's "descriptor.xml"
// at most once and keeps the outcome, a failure included (a partly read
// descriptor answers later questions; an unreadable one makes them fail
// without reading the file again). Stream paths are the folder joined with
// the stream's file names, copied into a target folder on request; a file
// name that could leave either folder is refused before any file is touched.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionLibraryObject.h"

class VORWflCMMExtensionLibraryObject : public VORIWflCMMExtensionLibraryObject
{
  DUNDeclareClass
public:
  HRESULT Initialize(const DUNUnicodeString& folder, boolean custom) override;
  HRESULT LoadDescriptor() override;
  HRESULT IsCustom(boolean& custom) override;
  HRESULT GetKind(DUNUnicodeString& kind) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetVersion(DUNUnicodeString& version) override;
  HRESULT GetAttributeValues(const DUNUnicodeString& attributeName, DUNListValDUNUnicodeString& values) override;
  HRESULT GetStreamNames(DUNListValDUNUnicodeString& names) override;
  HRESULT GetStreamPath(const DUNUnicodeString& streamName, const DUNUnicodeString& targetFolder,
                        DUNUnicodeString& path) override;
  HRESULT GetStreamPath(const DUNUnicodeString& streamName, DUNUnicodeString& path) override;

  // The folder given to Initialize, with a final separator; known also
  // when its descriptor does not read.
  const DUNUnicodeString& GetFolder() const { return _folder; }

private:
  // LoadDescriptor, then the descriptor: its failure, or E_FAIL without one.
  HRESULT Loaded();

  DUNUnicodeString _folder;
  VORIWflCMMExtensionDescriptor_var _descriptor;
  boolean _custom = 0;
  bool _loadTried = false;
  HRESULT _loadResult = E_FAIL;
};

#endif
