#ifndef VORWflCMMAttributeGroupBase_H
#define VORWflCMMAttributeGroupBase_H

// An empty attribute group for classes of other libraries to derive from:
// every operation answers E_NOTIMPL and changes nothing until a derived
// class replaces it.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMAttributeGroup.h"

class VORWflCMMAttributeGroupBase : public VORIWflCMMAttributeGroup
{
public:
  ~VORWflCMMAttributeGroupBase() override;

  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetAttributes(DUNListValDUNUnicodeString& names, DUNListValDUNUnicodeString& values) override;
  HRESULT GetAttributeMode(const DUNUnicodeString& attribute, VORIWflCMMParameter::Mode& mode) override;
  HRESULT GetValueType(const DUNUnicodeString& attribute, DUNUnicodeString& valueType) override;
  HRESULT GetDefaultValue(const DUNUnicodeString& attribute, DUNUnicodeString& value) override;
  HRESULT GetLimits(const DUNUnicodeString& attribute, DUNUnicodeString& lower, DUNUnicodeString& upper) override;

protected:
  VORWflCMMAttributeGroupBase() = default;
};

#endif
