#ifndef VORWflCMMExtensionDescriptor_H
#define VORWflCMMExtensionDescriptor_H

// The in-memory form of an extension's "descriptor.xml". Read-only: Read
// fills it from the root element (whose own name is not examined); Write
// fills an element in the same order, so a written descriptor reads back to
// the same content.
//
// The root's "extensionKind", "name" and "version" (for a name holding
// "com.nortavel", "*.*.*" instead of the attribute), then, each the first
// direct child with its tag: "DisplayName", "Description",
// "LongDescription" (labels given the extension's name and version),
// "Attributes", "Streams", "Interfaces" (items at any depth), "Properties"
// and "ParameterList" (direct children), "reference". A list is replaced
// only when all its items were read. Repeated attribute names and interface
// kinds are kept (the first counts in look-ups) and reported as warnings.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMReferenceModel.h"

class VORWflCMMExtensionDescriptor : public VORIWflCMMExtensionDescriptor
{
  DUNDeclareClass
public:
  HRESULT GetKind(DUNUnicodeString& kind) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT GetVersion(DUNUnicodeString& version) override;
  HRESULT GetDisplayName(VORIWflCMMIString_var& text) override;
  HRESULT GetDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetLongDescription(VORIWflCMMIString_var& text) override;
  HRESULT GetAttributes(DUNListValVORIWflCMMExtensionAttribute& attributes) override;
  HRESULT GetStreams(DUNListValVORIWflCMMExtensionStream& streams) override;
  HRESULT GetInterfaces(DUNListValVORIWflCMMExtensionInterface& interfaces) override;
  HRESULT GetProperties(DUNListValVORIWflCMMProperty& properties) override;
  HRESULT GetParameters(DUNListValVORIWflCMMParameter& parameters) override;
  HRESULT GetReferenceModel(VORIWflCMMReferenceModel_var& model) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  HRESULT ReadLabel(VORIWflCMMFactory* factory, DUNIDOMElement* element, VORIWflCMMIString_var& label);
  HRESULT ReadProperties(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT ReadReference(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT WriteLabel(DUNIDOMDocument* document, DUNIDOMElement* element, const DUNUnicodeString& tag,
                     const VORIWflCMMIString_var& label);
  void ReportRepeats(DUNIDOMElement* element) const;

  DUNUnicodeString _kind;
  DUNUnicodeString _name;
  DUNUnicodeString _version;
  VORIWflCMMIString_var _displayName;
  VORIWflCMMIString_var _description;
  VORIWflCMMIString_var _longDescription;
  DUNListValVORIWflCMMExtensionAttribute _attributes;
  DUNListValVORIWflCMMExtensionStream _streams;
  DUNListValVORIWflCMMExtensionInterface _interfaces;
  DUNListValVORIWflCMMProperty _properties;
  DUNListValVORIWflCMMParameter _parameters;
  VORIWflCMMReferenceModel_var _referenceModel;
};

#endif
