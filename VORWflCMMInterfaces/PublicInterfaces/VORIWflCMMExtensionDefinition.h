/*
 * Gives callers a single object to ask about an extension, combining descriptive data, stream
 * paths and object creation. A library object is handed in through SetLibraryObject, while the
 * other operations return data or create something. CreateImplementation and
 * GetImplementationStreamPaths take the same four selectors in the same order, interface name,
 * platform, language and locale, so one selection can be used both to find the files and to make
 * the object. The created object comes back as a base handle, with the wanted interface given by
 * the iid argument.
 */
#ifndef VORIWflCMMExtensionDefinition_H
#define VORIWflCMMExtensionDefinition_H

// How the rest of the system sees one extension: its descriptor (read on
// first use), its icon, its stream paths and the creation of the object that
// implements one of its interface kinds.
// GetIcon hands over an image of the platform's image service; the caller
// owns it.

#include "DUNInterface.h"
#include "DUNPixelImage.h"
#include "DUNUnicodeString.h"

// Forward declarations are enough here because the operations pass these types just as pointers,
// handles or lists. Take care with the text arguments further down: the selectors share one string
// type, so swapping platform and language, for example, still compiles. GetStreamPath looks up one
// stream by its name, whereas GetStreamPaths takes a stream kind and fills a list.
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionLibraryObject)
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionDescriptor)
DUN_FORWARD_INTERFACE(VORIWflCMMIString)
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionInterface)
DUN_FORWARD_INTERFACE(VORIWflCMMProperty)
DUN_FORWARD_INTERFACE(VORIWflCMMParameter)
DUN_FORWARD_INTERFACE(VORIWflCMMReferenceModel)

#define DUN_OPS_VORIWflCMMExtensionDefinition(OP) \
  OP(VIRTUAL, HRESULT, SetLibraryObject, (VORIWflCMMExtensionLibraryObject* libraryObject), (libraryObject), ) \
  OP(VIRTUAL, HRESULT, IsCustom, (boolean& custom), (custom), ) \
  OP(VIRTUAL, HRESULT, GetDescriptor, (VORIWflCMMExtensionDescriptor_var& descriptor), (descriptor), ) \
  OP(VIRTUAL, HRESULT, GetKind, (DUNUnicodeString& kind), (kind), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, GetDisplayName, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetLongDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetIcon, (const DUNUnicodeString& locale, const DUNUnicodeString& size, DUNPixelImage*& image), (locale, size, image), ) \
  OP(VIRTUAL, HRESULT, GetAttributeValues, (const DUNUnicodeString& attributeName, DUNListValDUNUnicodeString& values), (attributeName, values), ) \
  OP(VIRTUAL, HRESULT, GetInterfaces, (DUNListValVORIWflCMMExtensionInterface& interfaces), (interfaces), ) \
  OP(VIRTUAL, HRESULT, GetProperties, (DUNListValVORIWflCMMProperty& properties), (properties), ) \
  OP(VIRTUAL, HRESULT, GetParameters, (DUNListValVORIWflCMMParameter& parameters), (parameters), ) \
  OP(VIRTUAL, HRESULT, CreateImplementation, (const DUNUnicodeString& interfaceName, const DUNUnicodeString& platform, const DUNUnicodeString& language, const DUNUnicodeString& locale, const DUNIID& iid, DUNBaseUnknown_var& object), (interfaceName, platform, language, locale, iid, object), ) \
  OP(VIRTUAL, HRESULT, GetStreamPath, (const DUNUnicodeString& streamName, DUNUnicodeString& path), (streamName, path), ) \
  OP(VIRTUAL, HRESULT, GetImplementationStreamPaths, (const DUNUnicodeString& interfaceName, const DUNUnicodeString& platform, const DUNUnicodeString& language, const DUNUnicodeString& locale, DUNListValDUNUnicodeString& paths), (interfaceName, platform, language, locale, paths), ) \
  OP(VIRTUAL, HRESULT, GetStreamPaths, (const DUNUnicodeString& streamKind, DUNListValDUNUnicodeString& paths), (streamKind, paths), ) \
  OP(VIRTUAL, HRESULT, GetReferenceModel, (VORIWflCMMReferenceModel_var& model), (model), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionDefinition, DUNBaseUnknown)

#endif
