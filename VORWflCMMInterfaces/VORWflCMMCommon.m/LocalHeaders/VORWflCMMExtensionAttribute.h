#ifndef VORWflCMMExtensionAttribute_H
#define VORWflCMMExtensionAttribute_H

// A named, multi-valued search attribute of a descriptor: element
// "Attribute" with "name" and one "Value" child per value (CDATA for a value
// beginning with "<"; empty values are not written). Read-only.

#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"

class VORWflCMMExtensionAttribute : public VORIWflCMMExtensionAttribute
{
  DUNDeclareClass
public:
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetValues(DUNListValDUNUnicodeString& values) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  // "Value" elements at any depth below the attribute count; the values are
  // replaced only when all of them were read.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  DUNUnicodeString _name;
  DUNListValDUNUnicodeString _values;
};

#endif
