/*
 * Holds four strings that describe a reference and moves them to and from XML attributes. The
 * table kAttributes pairs each attribute name with a member field, and both Read and Write loop
 * over it, so an attribute added there is handled in both directions. The accessors store and copy
 * plain strings, with no change events or lock choice.
 */
#include "VORWflCMMReferenceModel.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"

#include <utility>

VORWflCMMRegisterClass(VORWflCMMReferenceModel, 1, VORIWflCMMReferenceModel::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMReferenceModel), CREATE)

// The attributes of "reference" and the fields they hold.
const VORWflCMMReferenceModel::Attribute VORWflCMMReferenceModel::kAttributes[4] = {
    {"name", &VORWflCMMReferenceModel::_name},
    {"ver", &VORWflCMMReferenceModel::_version},
    {"type", &VORWflCMMReferenceModel::_type},
    {"fetchMode", &VORWflCMMReferenceModel::_fetchMode},
};

namespace
{

// Takes any string, including an empty one, and so cannot refuse a value; it returns S_OK to suit
// the operation wrapper.
HRESULT Store(DUNUnicodeString& field, const DUNUnicodeString& value)
{
  field = value;
  return S_OK;
}

HRESULT Copy(DUNUnicodeString& out, const DUNUnicodeString& field)
{
  out = field;
  return S_OK;
}
}  // namespace

HRESULT VORWflCMMReferenceModel::SetName(const DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::SetName", [&] { return Store(_name, name); });
}

HRESULT VORWflCMMReferenceModel::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::GetName", [&] { return Copy(name, _name); });
}

HRESULT VORWflCMMReferenceModel::SetVersion(const DUNUnicodeString& version)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::SetVersion", [&] { return Store(_version, version); });
}

HRESULT VORWflCMMReferenceModel::GetVersion(DUNUnicodeString& version)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::GetVersion", [&] { return Copy(version, _version); });
}

HRESULT VORWflCMMReferenceModel::SetType(const DUNUnicodeString& type)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::SetType", [&] { return Store(_type, type); });
}

HRESULT VORWflCMMReferenceModel::GetType(DUNUnicodeString& type)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::GetType", [&] { return Copy(type, _type); });
}

HRESULT VORWflCMMReferenceModel::SetFetchMode(const DUNUnicodeString& fetchMode)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::SetFetchMode", [&] { return Store(_fetchMode, fetchMode); });
}

HRESULT VORWflCMMReferenceModel::GetFetchMode(DUNUnicodeString& fetchMode)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::GetFetchMode", [&] { return Copy(fetchMode, _fetchMode); });
}

// Needs no factory, as it creates no child objects. Fields are overwritten even when their
// attribute is missing, so nothing of an earlier state survives a read.
HRESULT VORWflCMMReferenceModel::Read(VORIWflCMMFactory*, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::Read", [&]() -> HRESULT {
    if (!element) return E_INVALIDARG;
    for (const Attribute& attribute : kAttributes)
    {
      // A failing read leaves the field empty, like an absent attribute.
      DUNUnicodeString text;
      element->GetAttribute(attribute.name, text);
      this->*attribute.field = std::move(text);
    }
    return S_OK;
  });
}

// Creates its own element under the given parent, unlike Read, which expects the reference element
// itself. All four attributes are written, also when empty: a model with only a name still gets an
// empty "ver".
HRESULT VORWflCMMReferenceModel::Write(DUNIDOMDocument* document, DUNIDOMElement_var& parentElement)
{
  return VORWflCMMOperation("VORWflCMMReferenceModel::Write", [&]() -> HRESULT {
    if (!document || !parentElement) return E_INVALIDARG;
    DUNIDOMElement_var element;
    document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_REFERENCE, element);
    // The element itself is tested, which covers a failed creation as well.
    if (!element) return E_FAIL;
    for (const Attribute& attribute : kAttributes)
    {
      const HRESULT hr = element->SetAttribute(attribute.name, this->*attribute.field);
      if (FAILED(hr)) return hr;
    }
    // Appended only once its attributes are set, so a failure above leaves the parent unchanged.
    const HRESULT hr = parentElement->AppendChild(element);
    return FAILED(hr) ? hr : S_OK;
  });
}
