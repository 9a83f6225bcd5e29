/*
 * Brings the extension libraries together behind one interface, so that callers need not know
 * which library holds an extension. Libraries are added with AddLibrary, names are found with the
 * same three query forms a library offers, and definitions are obtained singly by name and version
 * or as a list by kind and attributes. A definition can then be turned into a configuration
 * object. A separate pair of operations records and looks up a class name for an interface
 * identifier.
 */
#ifndef VORIWflCMMExtensionServices_H
#define VORIWflCMMExtensionServices_H

// The process-wide entry point to extensions: the libraries in search order,
// the definitions made so far, and the classes registered for interfaces.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// Both types appear in the operation list as pointers or handles, and definitions also as lists,
// so no full declaration is needed. CreateExtensionConfig returns a base handle, which means the
// caller has to query it for the configuration interface before using it.
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionLibrary)
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionDefinition)

#define DUN_OPS_VORIWflCMMExtensionServices(OP) \
  OP(VIRTUAL, HRESULT, Initialize, (), (), ) \
  OP(VIRTUAL, HRESULT, InitAllDescriptors, (), (), ) \
  OP(VIRTUAL, HRESULT, AddLibrary, (VORIWflCMMExtensionLibrary* library), (library), ) \
  OP(VIRTUAL, HRESULT, QueryNames, (const DUNUnicodeString& kind, const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues, DUNListValDUNUnicodeString& names), (kind, attributeNames, attributeValues, names), ) \
  OP(VIRTUAL, HRESULT, QueryNames, (const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues, DUNListValDUNUnicodeString& names), (attributeNames, attributeValues, names), ) \
  OP(VIRTUAL, HRESULT, QueryNames, (const DUNUnicodeString& kind, DUNListValDUNUnicodeString& names), (kind, names), ) \
  OP(VIRTUAL, HRESULT, GetDefinition, (const DUNUnicodeString& name, const DUNUnicodeString& version, VORIWflCMMExtensionDefinition_var& definition), (name, version, definition), ) \
  OP(VIRTUAL, HRESULT, GetDefinitions, (const DUNUnicodeString& kind, const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues, DUNListValVORIWflCMMExtensionDefinition& definitions), (kind, attributeNames, attributeValues, definitions), ) \
  OP(VIRTUAL, HRESULT, GetDefinitions, (const DUNListValDUNUnicodeString& attributeNames, const DUNListValDUNUnicodeString& attributeValues, DUNListValVORIWflCMMExtensionDefinition& definitions), (attributeNames, attributeValues, definitions), ) \
  OP(VIRTUAL, HRESULT, GetDefinitions, (const DUNUnicodeString& kind, DUNListValVORIWflCMMExtensionDefinition& definitions), (kind, definitions), ) \
  OP(VIRTUAL, HRESULT, CreateExtensionConfig, (VORIWflCMMExtensionDefinition* definition, DUNBaseUnknown_var& configuration), (definition, configuration), ) \
  OP(VIRTUAL, HRESULT, GetClassForInterface, (const DUNIID& iid, DUNUnicodeString& className), (iid, className), ) \
  OP(VIRTUAL, HRESULT, RegisterClassForInterface, (const DUNIID& iid, const DUNUnicodeString& className), (iid, className), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionServices, DUNBaseUnknown)

#endif
