#ifndef VORWflCMMContentBase_H
#define VORWflCMMContentBase_H

// An item of browsable content for other libraries to derive from. The
// derived class fills the fields and gives the identity operations (GetId,
// GetDisplayName, GetTypeName, IsEditable, GetVersion); the base answers the
// rest from the fields. The parent is weak: an item never keeps its parent
// alive. Nothing here asks the process lock or fires an event.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNWeakRef.h"
#include "VORIWflCMMContent.h"
#include "VORIWflCMMImageHolder.h"

class VORWflCMMContentBase : public VORIWflCMMContent
{
public:
  ~VORWflCMMContentBase() override;

  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetImpactRelation(VORIWflCMMContent::ImpactRel& relation) override;
  HRESULT GetType(VORIWflCMMContent::Type& type) override;
  boolean IsOwned() override;
  HRESULT GetDescription(DUNUnicodeString& description) override;
  // Keeps the implementation behind `parent` weakly (null clears). Always 0.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // 0 and the parent; 0x80004005 without a live parent, `parent` untouched.
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // No attributes here: 0x80004001.
  HRESULT GetAttributeValue(const char* attributeName, DUNUnicodeString& value) override;
  // 0 and the image; 0x80004005 without one.
  HRESULT GetImage(VORIWflCMMImageHolder_var& image) override;

protected:
  VORWflCMMContentBase() = default;

  DUNUnicodeString _name;
  DUNUnicodeString _description;
  VORIWflCMMContent::ImpactRel _impactRelation = VORIWflCMMContent::ImpactNone;
  VORIWflCMMContent::Type _type = VORIWflCMMContent::TypeUnknown;
  boolean _owned = 0;
  DUNWeakVar<DUNBaseUnknown> _parent;
  VORIWflCMMImageHolder_var _image;
};

#endif
