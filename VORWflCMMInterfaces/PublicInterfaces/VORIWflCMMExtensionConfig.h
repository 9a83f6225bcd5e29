/*
 * Carries the configuration of one extension through get and set pairs, so that whoever fills it
 * in and the extension that later uses it meet on the same object. The extension is identified by
 * plug-in name and extension name, with two separate version texts, one for written and one for
 * load. A configuration can hold further configurations, which makes the settings a tree with a
 * parent link. The handler and the reference model are attached as plain interface pointers, and
 * the model has a setter here but no getter.
 */
#ifndef VORIWflCMMExtensionConfig_H
#define VORIWflCMMExtensionConfig_H

// The per-use settings of an extension: which extension, its properties,
// parameters and nested configurations, and at run time its handler. The
// read and edit interfaces share these operations.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// The operation list takes lists and handles of these types, and the list is expanded at the
// declaration below, so their names must exist first. The interface forwards itself as well,
// because its child configurations are a list of its own type.
DUN_FORWARD_INTERFACE(VORIWflCMMProperty)
DUN_FORWARD_INTERFACE(VORIWflCMMParameter)
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionConfig)

#define DUN_OPS_VORIWflCMMExtensionConfig(OP) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetPluginName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, SetPluginName, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetExtensionName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, SetExtensionName, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetExtensionWrittenVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, SetExtensionWrittenVersion, (const DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, GetExtensionLoadVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, SetExtensionLoadVersion, (const DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, GetProperties, (DUNListValVORIWflCMMProperty& properties), (properties), ) \
  OP(VIRTUAL, HRESULT, SetProperties, (const DUNListValVORIWflCMMProperty& properties), (properties), ) \
  OP(VIRTUAL, HRESULT, GetProperty, (const DUNUnicodeString& name, VORIWflCMMProperty_var& property), (name, property), ) \
  OP(VIRTUAL, HRESULT, GetParameters, (DUNListValVORIWflCMMParameter& parameters), (parameters), ) \
  OP(VIRTUAL, HRESULT, SetParameters, (const DUNListValVORIWflCMMParameter& parameters), (parameters), ) \
  OP(VIRTUAL, HRESULT, GetChildConfigurations, (DUNListValVORIWflCMMExtensionConfig& configurations), (configurations), ) \
  OP(VIRTUAL, HRESULT, SetChildConfigurations, (const DUNListValVORIWflCMMExtensionConfig& configurations), (configurations), ) \
  OP(VIRTUAL, HRESULT, SetHandler, (DUNBaseUnknown* handler), (handler), ) \
  OP(VIRTUAL, HRESULT, GetHandler, (DUNBaseUnknown_var& handler), (handler), ) \
  OP(VIRTUAL, HRESULT, SetReferenceModel, (DUNBaseUnknown* model), (model), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionConfig, DUNBaseUnknown)

#endif
