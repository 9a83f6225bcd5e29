#ifndef VORWflCMMExtensionDefinitionBase_H
#define VORWflCMMExtensionDefinitionBase_H

// How the rest of the system sees one extension. A definition does not find
// its folder itself: the extension services hand it a library object. It
// reads its own descriptor from the folder's "descriptor.xml" on the first
// operation that needs it and keeps it from then on; after a failed read it
// has none and the next operation reads the file again. Read-only: no lock
// checks, no events.
//
// The two concrete kinds, native and custom, differ in IsCustom and GetIcon.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionLibraryObject.h"

class VORWflCMMExtensionDefinitionBase : public VORIWflCMMExtensionDefinition
{
  DUNDeclareClass
public:
  HRESULT SetLibraryObject(VORIWflCMMExtensionLibraryObject* libraryObject) override;
  HRESULT GetDescriptor(VORIWflCMMExtensionDescriptor_var& descriptor) override;
  HRESULT GetKind(DUNUnicodeString& kind) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetVersion(DUNUnicodeString& version) override;
  HRESULT GetDisplayName(VORIWflCMMIString_var& text) override;
  HRESULT GetDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetLongDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetAttributeValues(const DUNUnicodeString& attributeName, DUNListValDUNUnicodeString& values) override;
  HRESULT GetInterfaces(DUNListValVORIWflCMMExtensionInterface& interfaces) override;
  HRESULT GetProperties(DUNListValVORIWflCMMProperty& properties) override;
  HRESULT GetParameters(DUNListValVORIWflCMMParameter& parameters) override;
  HRESULT CreateImplementation(const DUNUnicodeString& interfaceName, const DUNUnicodeString& platform,
                               const DUNUnicodeString& language, const DUNUnicodeString& locale, const DUNIID& iid,
                               DUNBaseUnknown_var& object) override;
  HRESULT GetStreamPath(const DUNUnicodeString& streamName, DUNUnicodeString& path) override;
  HRESULT GetImplementationStreamPaths(const DUNUnicodeString& interfaceName, const DUNUnicodeString& platform,
                                       const DUNUnicodeString& language, const DUNUnicodeString& locale,
                                       DUNListValDUNUnicodeString& paths) override;
  HRESULT GetStreamPaths(const DUNUnicodeString& streamKind, DUNListValDUNUnicodeString& paths) override;
  HRESULT GetReferenceModel(VORIWflCMMReferenceModel_var& model) override;

  // Reads the descriptor unless one is held: 0, or the failure (no library
  // object, no path, no factory, an unreadable, oversized or malformed file,
  // a failing Read).
  virtual HRESULT LoadDescriptor();

  // The implementation of interface kind N for platform P, language L and
  // locale C: the first of platform P (or none) and locale C whose language
  // is L or "cpp", else the last "java" one, else the first other one. 0
  // with it, 1 without; a failing look-up is returned.
  HRESULT ChooseImplementation(const DUNUnicodeString& interfaceName, const DUNUnicodeString& platform,
                               const DUNUnicodeString& language, const DUNUnicodeString& locale,
                               VORIWflCMMExtensionImplementation_var& chosen);

  // An object of a registered class of that name for the interface, else a
  // late-typed object of that name. Only what the process registered is
  // reached; nothing is loaded.
  static HRESULT CreateFromClassName(const DUNUnicodeString& className, const DUNIID& iid,
                                     DUNBaseUnknown_var& object);

protected:
  // The descriptor after LoadDescriptor: the load's failure, or E_FAIL
  // without descriptor.
  HRESULT LoadedDescriptor(HRESULT& loaded);

  VORIWflCMMExtensionLibraryObject_var _libraryObject;
  VORIWflCMMExtensionDescriptor_var _descriptor;
};

#endif
