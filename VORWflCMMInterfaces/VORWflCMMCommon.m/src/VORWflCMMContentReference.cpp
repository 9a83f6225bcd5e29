/*
 * Holds a reference to a content: its ID, name, owned flag and an optional variable, together with
 * a link to its parent. Read fills these from an element and Write puts them back, with the
 * variable as a child element whose tag tells its kind. ReadVariable makes and reads that variable
 * through the factory, and SetVariable then installs it, so the parent link of a variable read
 * from XML is set in the same way as one set by a caller. The tags tried in reading and those
 * chosen in writing must stay in step.
 */
#include "VORWflCMMContentReference.h"

#include "VORIWflCMMAggregateVariable.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMContentReference, 1, VORIWflCMMEditContentReference::MetaObject(),
                       TIE(VORIWflCMMContentReference), TIE(VORIWflCMMParser), BOA(VORIWflCMMEditContentReference),
                       CREATE, PUBLISHER)

VORWflCMMContentReference::~VORWflCMMContentReference() = default;

HRESULT VORWflCMMContentReference::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMContentReference::GetParent", [&] { return _parent.Get(parent); });
}

HRESULT VORWflCMMContentReference::SetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMContentReference::SetParent", [&]() -> HRESULT {
    _parent.Set(parent.get());
    return S_OK;
  });
}

HRESULT VORWflCMMContentReference::GetId(DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMContentReference::GetId", [&] { return VORWflCMMCopyOut(id, _id); });
}

HRESULT VORWflCMMContentReference::SetId(const DUNUnicodeString& id)
{
  return VORWflCMMOperation("VORWflCMMContentReference::SetId", [&]() -> HRESULT {
    _id = id;
    return S_OK;
  });
}

HRESULT VORWflCMMContentReference::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMContentReference::GetName", [&] { return VORWflCMMCopyOut(name, _name); });
}

HRESULT VORWflCMMContentReference::SetName(const DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMContentReference::SetName", [&]() -> HRESULT {
    _name = name;
    return S_OK;
  });
}

HRESULT VORWflCMMContentReference::IsOwned(boolean& owned)
{
  return VORWflCMMOperation("VORWflCMMContentReference::IsOwned", [&]() -> HRESULT {
    owned = _owned;
    return S_OK;
  });
}

HRESULT VORWflCMMContentReference::SetOwned(boolean owned)
{
  return VORWflCMMOperation("VORWflCMMContentReference::SetOwned", [&]() -> HRESULT {
    // Any non-zero value is stored as 1.
    _owned = owned ? 1 : 0;
    return S_OK;
  });
}

HRESULT VORWflCMMContentReference::GetVariable(VORIWflCMMVariable_var& variable)
{
  return VORWflCMMOperation("VORWflCMMContentReference::GetVariable",
                            [&] { return VORWflCMMCopyOut(variable, _variable); });
}

HRESULT VORWflCMMContentReference::SetVariable(VORIWflCMMVariable_var& variable)
{
  return VORWflCMMOperation("VORWflCMMContentReference::SetVariable", [&]() -> HRESULT {
    // Needed for more than speed: with the same variable on both sides, the steps below would set
    // its parent and then clear it again.
    if (variable == _variable) return S_OK;
    if (variable)
    {
      // The new variable is attached before the old one is let go, so if it refuses its parent the
      // reference keeps the old variable unchanged.
      DUNBaseUnknown_var self(GetImpl(0));
      const HRESULT hr = variable->SetParent(self);
      if (FAILED(hr)) return hr;
    }
    if (_variable)
    {
      // The old variable must not go on naming this object as its parent. Passing null to
      // SetVariable ends up here too and leaves the reference without a variable.
      DUNBaseUnknown_var none;
      _variable->SetParent(none);
    }
    _variable = variable;
    return S_OK;
  });
}

// Looks for a scalar, then an array, then an aggregate child element and reads the first kind it
// finds. An element holding both an array and an aggregate therefore yields the array. With none
// of them the result is S_OK and the output is left as it was, since a variable is optional.
HRESULT VORWflCMMContentReference::ReadVariable(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                                VORIWflCMMVariable_var& variable)
{
  using Create = HRESULT (VORIWflCMMFactory::*)(DUNBaseUnknown_var&);
  struct Kind
  {
    // A reference, not a copy, so the tag constants must outlive the table.
    const DUNUnicodeString& tag;
    Create create;
  };
  const Kind kinds[] = {
      {VORWflCMMXMLDefs::ELEMNAME_VARIABLE_SCALAR, &VORIWflCMMFactory::CreateScalarVariable},
      {VORWflCMMXMLDefs::ELEMNAME_VARIABLE_ARRAY, &VORIWflCMMFactory::CreateArrayVariable},
      {VORWflCMMXMLDefs::ELEMNAME_VARIABLE_AGGREGATE, &VORIWflCMMFactory::CreateAggregateVariable},
  };
  for (const Kind& kind : kinds)
  {
    DUNIDOMNode_var node = VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), kind.tag);
    if (!node) continue;
    DUNIDOMElement_var child = node;
    if (!child) return E_FAIL;
    // Taken before the factory call, so the same mark serves for a failure in making the variable
    // and for one in reading it.
    const size_t mark = VORWflCMMReadReport::Mark();
    DUNBaseUnknown_var made;
    HRESULT hr = (factory->*kind.create)(made);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, child, hr);
      return hr;
    }
    VORIWflCMMVariable_var read = made;
    if (!made || !read)
    {
      VORWflCMMReadReport::Add(child, E_FAIL, "no variable made");
      return E_FAIL;
    }
    // The made object has to offer two interfaces: the variable one, which is returned, and the
    // parser one, which reads the child element.
    VORIWflCMMParser_var parser = made;
    if (!parser)
    {
      VORWflCMMReadReport::Add(child, E_NOINTERFACE, "could not be read");
      return E_NOINTERFACE;
    }
    hr = parser->Read(factory, child);
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, child, hr);
      return hr;
    }
    // Handed out only after its parser has succeeded, so the caller does not get a half-read
    // variable.
    variable = read;
    return S_OK;
  }
  return S_OK;
}

// Fields are set as they are read, so a later failure leaves the new ID or name in place. The old
// variable, by contrast, stays until the new one has been read completely.
HRESULT VORWflCMMContentReference::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMContentReference::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    DUNUnicodeString id, name, owned;
    HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, id);
    if (FAILED(hr)) return hr;
    _id = id;
    hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, name);
    if (FAILED(hr)) return hr;
    _name = name;
    // The result is not checked, so a failure to get this attribute does not end the read, as it
    // does for the ID and name.
    element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_ISOWNEDCONTENT, owned);
    _owned = VORWflCMMXMLUtils::BooleanFromString(owned, 0);

    VORIWflCMMVariable_var variable;
    hr = ReadVariable(factory, element, variable);
    if (FAILED(hr)) return hr;
    // When the element held no variable this passes null, which drops a variable left from an
    // earlier read.
    return SetVariable(variable);
  });
}

HRESULT VORWflCMMContentReference::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMContentReference::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, _id);
    if (FAILED(hr)) return hr;
    hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, _name);
    if (FAILED(hr)) return hr;
    hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_ISOWNEDCONTENT, VORWflCMMXMLUtils::StringFromBoolean(_owned));
    if (FAILED(hr)) return hr;
    // A reference without a variable is complete with its attributes and gets no child element.
    if (!_variable) return S_OK;

    VORIWflCMMParser_var parser = _variable;
    if (!parser) return E_NOINTERFACE;
    const DUNUnicodeString* tag = nullptr;
    // The kind is found by asking for each interface in turn, and the first one offered decides
    // the tag. A new kind of variable needs a branch here and a row in the table of ReadVariable.
    if (VORIWflCMMScalarVariable_var(_variable))
      tag = &VORWflCMMXMLDefs::ELEMNAME_VARIABLE_SCALAR;
    else if (VORIWflCMMArrayVariable_var(_variable))
      tag = &VORWflCMMXMLDefs::ELEMNAME_VARIABLE_ARRAY;
    else if (VORIWflCMMAggregateVariable_var(_variable))
      tag = &VORWflCMMXMLDefs::ELEMNAME_VARIABLE_AGGREGATE;
    if (!tag) return E_FAIL;
    DUNIDOMElement_var child;
    hr = document->CreateElement(*tag, child);
    if (FAILED(hr)) return hr;
    if (!child) return E_FAIL;
    hr = parser->Write(document, child);
    if (FAILED(hr)) return hr;
    // Appended last, so a variable that fails to write leaves no child element behind, although
    // the attributes are already set by then.
    return element->AppendChild(child);
  });
}
