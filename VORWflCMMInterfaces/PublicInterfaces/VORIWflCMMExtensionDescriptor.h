/*
 * Exposes the descriptor's content through getters alone, from simple identity texts to lists of
 * nested descriptor objects. A reader can go from an interface kind to its implementations, from
 * there to their stream references, and match a reference's stream name against the streams listed
 * here.
 */
#ifndef VORIWflCMMExtensionDescriptor_H
#define VORIWflCMMExtensionDescriptor_H

// The in-memory form of an extension's "descriptor.xml". Read-only: it is
// filled by reading the file.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// Several getters have the same signatures as those of VORIWflCMMExtensionDefinition, so a change
// to one of them should be checked against the other. Attributes and streams differ: here they
// come back as objects, there as values and paths.
DUN_FORWARD_INTERFACE(VORIWflCMMIString)
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionAttribute)
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionStream)
DUN_FORWARD_INTERFACE(VORIWflCMMExtensionInterface)
DUN_FORWARD_INTERFACE(VORIWflCMMProperty)
DUN_FORWARD_INTERFACE(VORIWflCMMParameter)
DUN_FORWARD_INTERFACE(VORIWflCMMReferenceModel)

#define DUN_OPS_VORIWflCMMExtensionDescriptor(OP) \
  OP(VIRTUAL, HRESULT, GetKind, (DUNUnicodeString& kind), (kind), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, GetDisplayName, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetLongDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetAttributes, (DUNListValVORIWflCMMExtensionAttribute& attributes), (attributes), ) \
  OP(VIRTUAL, HRESULT, GetStreams, (DUNListValVORIWflCMMExtensionStream& streams), (streams), ) \
  OP(VIRTUAL, HRESULT, GetInterfaces, (DUNListValVORIWflCMMExtensionInterface& interfaces), (interfaces), ) \
  OP(VIRTUAL, HRESULT, GetProperties, (DUNListValVORIWflCMMProperty& properties), (properties), ) \
  OP(VIRTUAL, HRESULT, GetParameters, (DUNListValVORIWflCMMParameter& parameters), (parameters), ) \
  OP(VIRTUAL, HRESULT, GetReferenceModel, (VORIWflCMMReferenceModel_var& model), (model), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionDescriptor, DUNBaseUnknown)

#endif
