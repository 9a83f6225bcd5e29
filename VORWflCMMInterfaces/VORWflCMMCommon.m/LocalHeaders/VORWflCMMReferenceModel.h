#ifndef VORWflCMMReferenceModel_H
#define VORWflCMMReferenceModel_H

// A reference to a model by name, version, type and fetch mode, held by
// extension descriptors and configurations. A plain value object: no parent,
// no lock check, no event.
//
// The object itself is the reference (VORIWflCMMReferenceModel); an adapter
// serves VORIWflCMMParser. Read takes the "reference" element itself; Write
// creates its own "reference" element under the element it is given and
// writes all four attributes, empty ones too.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMReferenceModel.h"

class VORWflCMMReferenceModel : public VORIWflCMMReferenceModel
{
  DUNDeclareClass
public:
  VORWflCMMReferenceModel() = default;
  ~VORWflCMMReferenceModel() override = default;

  // ---- VORIWflCMMReferenceModel: all answer S_OK ----
  HRESULT SetName(const DUNUnicodeString& name) override;
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT SetVersion(const DUNUnicodeString& version) override;
  HRESULT GetVersion(DUNUnicodeString& version) override;
  HRESULT SetType(const DUNUnicodeString& type) override;
  HRESULT GetType(DUNUnicodeString& type) override;
  HRESULT SetFetchMode(const DUNUnicodeString& fetchMode) override;
  HRESULT GetFetchMode(DUNUnicodeString& fetchMode) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  // Absent attributes give empty fields; S_OK for any element.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& parentElement);

private:
  struct Attribute
  {
    const char* name;
    DUNUnicodeString VORWflCMMReferenceModel::*field;
  };
  static const Attribute kAttributes[4];

  DUNUnicodeString _name;
  DUNUnicodeString _version;
  DUNUnicodeString _type;
  DUNUnicodeString _fetchMode;
};

#endif
