#ifndef VORIWflCMMContent_H
#define VORIWflCMMContent_H

// An item of browsable content. IsOwned answers the flag itself. GetId,
// GetDisplayName, GetTypeName, IsEditable and GetVersion (slots 1, 3, 6, 8
// and 10) are given by the deriving libraries.
// provisional: the name of the attribute lookup GetAttributeValue.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMEnumerations.h"

DUN_FORWARD_INTERFACE(VORIWflCMMImageHolder)

#define DUN_OPS_VORIWflCMMContent(OP) \
  OP(VIRTUAL, HRESULT, GetId, (DUNUnicodeString& id), (id), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetDisplayName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetImpactRelation, (VORIWflCMMContent::ImpactRel& relation), (relation), ) \
  OP(VIRTUAL, HRESULT, GetType, (VORIWflCMMContent::Type& type), (type), ) \
  OP(VIRTUAL, HRESULT, GetTypeName, (DUNUnicodeString& typeName), (typeName), ) \
  OP(VIRTUAL, boolean, IsOwned, (), (), ) \
  OP(VIRTUAL, HRESULT, IsEditable, (boolean& editable), (editable), ) \
  OP(VIRTUAL, HRESULT, GetDescription, (DUNUnicodeString& description), (description), ) \
  OP(VIRTUAL, HRESULT, GetVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetAttributeValue, (const char* attributeName, DUNUnicodeString& value), (attributeName, value), ) \
  OP(VIRTUAL, HRESULT, GetImage, (VORIWflCMMImageHolder_var& image), (image), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMContent, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMContent)

#endif
