#ifndef VORWflCMMExtensionServices_H
#define VORWflCMMExtensionServices_H

// The process-wide entry point to extensions: the libraries in search order
// (a custom-adapter library first, then one per "VORWflExtensions" folder
// below each absolute entry of "DUNReffilesPath"), merged searches, the
// definitions made so far and the classes registered for interfaces.
//
// A definition is cached under its name when first made; a request with a
// version the cached one does not carry makes and caches one more for that
// name and version, which later requests with the pair get. When a name is
// first resolved, every later library holding it is reported as shadowed.

#include <string>
#include <unordered_map>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionServices.h"

class VORWflCMMExtensionServices : public VORIWflCMMExtensionServices
{
  DUNDeclareClass
public:
  HRESULT Initialize() override;
  HRESULT InitAllDescriptors() override;
  // 0x80070057 for null.
  HRESULT AddLibrary(VORIWflCMMExtensionLibrary* library) override;
  HRESULT QueryNames(const DUNUnicodeString& kind, const DUNListValDUNUnicodeString& attributeNames,
                     const DUNListValDUNUnicodeString& attributeValues, DUNListValDUNUnicodeString& names) override;
  HRESULT QueryNames(const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues,
                     DUNListValDUNUnicodeString& names) override;
  HRESULT QueryNames(const DUNUnicodeString& kind, DUNListValDUNUnicodeString& names) override;
  HRESULT GetDefinition(const DUNUnicodeString& name, const DUNUnicodeString& version,
                        VORIWflCMMExtensionDefinition_var& definition) override;
  HRESULT GetDefinitions(const DUNUnicodeString& kind, const DUNListValDUNUnicodeString& attributeNames,
                         const DUNListValDUNUnicodeString& attributeValues,
                         DUNListValVORIWflCMMExtensionDefinition& definitions) override;
  HRESULT GetDefinitions(const DUNListValDUNUnicodeString& attributeNames,
                         const DUNListValDUNUnicodeString& attributeValues,
                         DUNListValVORIWflCMMExtensionDefinition& definitions) override;
  HRESULT GetDefinitions(const DUNUnicodeString& kind, DUNListValVORIWflCMMExtensionDefinition& definitions) override;
  HRESULT CreateExtensionConfig(VORIWflCMMExtensionDefinition* definition, DUNBaseUnknown_var& configuration) override;
  // 1 and an empty name when none is registered.
  HRESULT GetClassForInterface(const DUNIID& iid, DUNUnicodeString& className) override;
  // A second registration replaces the first (traced).
  HRESULT RegisterClassForInterface(const DUNIID& iid, const DUNUnicodeString& className) override;

  // The libraries in search order, for listings.
  const DUNListValVORIWflCMMExtensionLibrary& GetLibraries() const { return _libraries; }

private:
  template <class Query>
  HRESULT Merge(Query&& query, DUNListValDUNUnicodeString& names);
  HRESULT Definitions(const DUNListValDUNUnicodeString& names, HRESULT named,
                      DUNListValVORIWflCMMExtensionDefinition& definitions);
  HRESULT MakeDefinition(const DUNUnicodeString& name, const DUNUnicodeString& version,
                         VORIWflCMMExtensionDefinition_var& definition);

  DUNListValVORIWflCMMExtensionLibrary _libraries;
  // The first definition of each name, and those made for a name and a
  // version the first did not carry (key: name, NUL, version).
  std::unordered_map<std::string, VORIWflCMMExtensionDefinition_var> _definitions;
  std::unordered_map<std::string, VORIWflCMMExtensionDefinition_var> _versionedDefinitions;
  std::unordered_map<std::string, std::string> _classes;
};

#endif
