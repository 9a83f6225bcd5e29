#ifndef VORWflCMMExtensionLibrary_H
#define VORWflCMMExtensionLibrary_H

// One folder whose sub-folders are extensions, each a library object, in
// directory order. Filled once by Initialize and never rescanned.
//
// Fetch and QueryNames answer exactly what a walk over the objects in order
// answers (an object without descriptor has empty kind and name and no
// attributes; the first attribute of a name counts; a name in two folders
// is listed twice), from indexes built on the first query once every
// descriptor is loaded, so a query costs the size of its answer, not of the
// library. Exported: custom-adapter libraries of other components derive
// from it.

#include <memory>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"

class VORWflCMMExtensionLibrary : public VORIWflCMMExtensionLibrary
{
  DUNDeclareClass
public:
  VORWflCMMExtensionLibrary();
  ~VORWflCMMExtensionLibrary() override;

  // 0x80070057 for an empty folder, 0x80004005 when it does not open as a
  // folder (the library stays empty) or no library object can be made.
  HRESULT Initialize(const DUNUnicodeString& folder, boolean custom) override;
  HRESULT InitAllDescriptors() override;
  HRESULT IsCustom(boolean& custom) override;
  // 0x80070057 when the name and value lists differ in size; 1 for no name.
  HRESULT QueryNames(const DUNUnicodeString& kind, const DUNListValDUNUnicodeString& attributeNames,
                     const DUNListValDUNUnicodeString& attributeValues, DUNListValDUNUnicodeString& names) override;
  HRESULT QueryNames(const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues,
                     DUNListValDUNUnicodeString& names) override;
  HRESULT QueryNames(const DUNUnicodeString& kind, DUNListValDUNUnicodeString& names) override;
  // The first object of that kind (any, when empty) and name (any, when
  // empty), whatever its version: 0, or 1 and null.
  HRESULT Fetch(const DUNUnicodeString& name, const DUNUnicodeString& version,
                VORIWflCMMExtensionLibraryObject_var& object) override;
  HRESULT Fetch(const DUNUnicodeString& kind, const DUNUnicodeString& name, const DUNUnicodeString& version,
                VORIWflCMMExtensionLibraryObject_var& object) override;

  // For listings: the folder given to Initialize (with a final "\\"; empty
  // before) and its library objects in directory order.
  const DUNUnicodeString& GetFolder() const { return _folder; }
  const DUNListValVORIWflCMMExtensionLibraryObject& GetObjects() const { return _objects; }

protected:
  // A library object of the factory for the folder, with this library's
  // custom flag; null when the factory or the creation fails.
  VORIWflCMMExtensionLibraryObject_var CreateLibraryObject(const DUNUnicodeString& folder);
  // Every version matches every other.
  bool VersionsMatch(const DUNUnicodeString& first, const DUNUnicodeString& second) const;

private:
  struct Index;
  Index& TheIndex();

  DUNListValVORIWflCMMExtensionLibraryObject _objects;
  DUNUnicodeString _folder;
  boolean _custom = 0;
  std::unique_ptr<Index> _index;
};

#endif
