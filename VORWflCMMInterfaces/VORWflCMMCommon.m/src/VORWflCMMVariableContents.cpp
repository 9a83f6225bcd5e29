#include "VORWflCMMVariableContents.h"

#include <utility>

#include "VORIWflCMMAppData.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
constexpr int kElementNode = 1;

using CreateOperation = HRESULT (VORIWflCMMFactory::*)(DUNBaseUnknown_var&);

// A new object made by the factory, seen as I with its parser. A null object
// gives E_FAIL, one without I or without a parser E_NOINTERFACE.
template <class I>
HRESULT Create(VORIWflCMMFactory* factory, CreateOperation create, DUNVar<I>& object, VORIWflCMMParser_var& parser)
{
  DUNBaseUnknown_var made;
  const HRESULT hr = (factory->*create)(made);
  if (FAILED(hr)) return hr;
  if (!made) return E_FAIL;
  object = made;
  parser = made;
  if (!object || !parser) return E_NOINTERFACE;
  return S_OK;
}

// Sets the parent of a member; null detaches it.
template <class I>
HRESULT Parent(const DUNVar<I>& member, DUNBaseUnknown* parent)
{
  DUNBaseUnknown_var link(parent);
  return member->SetParent(link);
}

// Reads the element into a new member owned by `owner` while it reads; on
// failure the member is detached again.
template <class I>
HRESULT ReadMember(VORIWflCMMFactory* factory, CreateOperation create, DUNIDOMElement* element, DUNBaseUnknown* owner,
                   DUNVar<I>& member)
{
  VORIWflCMMParser_var parser;
  const size_t mark = VORWflCMMReadReport::Mark();
  HRESULT hr = Create(factory, create, member, parser);
  if (SUCCEEDED(hr)) hr = Parent(member, owner);
  if (SUCCEEDED(hr))
  {
    hr = parser->Read(factory, element);
    if (FAILED(hr)) (void)Parent(member, nullptr);
  }
  if (FAILED(hr))
  {
    VORWflCMMReadReport::AddIfNoneSince(mark, element, hr);
    member = nullptr;
  }
  return hr;
}

bool HasChild(DUNIDOMElement* element, const DUNUnicodeString& tag)
{
  return static_cast<bool>(VORWflCMMVariableContents::FirstChild(element, tag));
}

template <class E>
void Decode(DUNIDOMElement* element, const DUNUnicodeString& text, E& value, const char* reason)
{
  if (XMLStringToEnum(text, value) == S_FALSE && !text.IsEmpty()) VORWflCMMReadReport::Add(element, S_FALSE, reason);
}
}  // namespace

// ---- finding children --------------------------------------------------------------------

HRESULT VORWflCMMVariableContents::FindChildren(DUNIDOMElement* element, VORWflCMMOwnerChildren& children)
{
  using Defs = VORWflCMMXMLDefs;
  if (!element) return E_INVALIDARG;
  DUNIDOMNode_var node;
  HRESULT hr = element->GetFirstChild(node);
  if (FAILED(hr)) return hr;
  DUNUnicodeString tag;
  while (node)
  {
    int type = 0;
    if (SUCCEEDED(node->GetNodeType(type)) && type == kElementNode && SUCCEEDED(node->GetNodeName(tag)))
    {
      const auto first = [&](DUNIDOMElement_var& slot) {
        if (!slot) slot = node;
      };
      if (tag == Defs::ELEMNAME_VALUE)
        first(children.value);
      else if (tag == Defs::ELEMNAME_LIMIT)
        first(children.limit);
      else if (tag == Defs::ELEMNAME_DESCRIPTION)
        first(children.description);
      else if (tag == Defs::ELEMNAME_EXPRESSION)
        first(children.expression);
      else if (tag == Defs::ELEMNAME_DISPLAYNAME)
        first(children.displayName);
      else if (tag == Defs::ELEMNAME_SHORTDESCRIPTION)
        first(children.shortDescription);
      else if (tag == Defs::ELEMNAME_LONGDESCRIPTION)
        first(children.longDescription);
      else if (tag == Defs::ELEMNAME_APPDATA)
        children.appData.emplace_back(node);
      else if (tag == Defs::ELEMNAME_VIEWDATA)
        children.viewData.emplace_back(node);
    }
    DUNIDOMNode_var next;
    hr = node->GetNextSibling(next);
    if (FAILED(hr)) return hr;
    node = std::move(next);
  }
  return S_OK;
}

DUNIDOMElement_var VORWflCMMVariableContents::FirstChild(DUNIDOMElement* element, const DUNUnicodeString& tag)
{
  if (!element) return nullptr;
  DUNIDOMNode_var node;
  if (FAILED(element->GetFirstChild(node))) return nullptr;
  DUNUnicodeString name;
  while (node)
  {
    int type = 0;
    if (SUCCEEDED(node->GetNodeType(type)) && type == kElementNode && SUCCEEDED(node->GetNodeName(name)) &&
        name == tag)
      return DUNIDOMElement_var(node);
    DUNIDOMNode_var next;
    if (FAILED(node->GetNextSibling(next))) return nullptr;
    node = std::move(next);
  }
  return nullptr;
}

void VORWflCMMVariableContents::DecodeDataType(DUNIDOMElement* element, const DUNUnicodeString& text,
                                               VORIWflCMMValue::DataType& type)
{
  if (StringToEnum(text, type) == S_FALSE && !text.IsEmpty())
    VORWflCMMReadReport::Add(element, S_FALSE, "unknown data type, read as String");
}

// ---- reading -------------------------------------------------------------------------------

HRESULT VORWflCMMVariableContents::CreateVariable(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                                  VORIWflCMMVariable_var& variable)
{
  if (!factory || !element) return E_INVALIDARG;
  DUNUnicodeString text;
  HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATATYPE, text);
  if (FAILED(hr)) return hr;
  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
  Decode(element, text, type, "unknown data type, read as String");

  text = DUNUnicodeString();
  hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_VALUETYPE, text);
  if (FAILED(hr)) return hr;
  VORIWflCMMVariable::ValueType valueType = VORIWflCMMVariable::ValueTypeScalar;
  Decode(element, text, valueType, "unknown value type, read as scalar");

  CreateOperation create = &VORIWflCMMFactory::CreateScalarVariable;
  if (type == VORIWflCMMValue::DataTypeAggregate)
    create = &VORIWflCMMFactory::CreateAggregateVariable;
  else if (valueType == VORIWflCMMVariable::ValueTypeArray)
    create = &VORIWflCMMFactory::CreateArrayVariable;
  DUNBaseUnknown_var made;
  hr = (factory->*create)(made);
  if (FAILED(hr))
  {
    VORWflCMMReadReport::Add(element, hr, "the variable's class is not available");
    return hr;
  }
  variable = made;
  return variable ? S_OK : E_NOINTERFACE;
}

HRESULT VORWflCMMVariableContents::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                        const VORWflCMMOwnerChildren& children, const DUNUnicodeString& name,
                                        VORIWflCMMVariable* variable)
{
  using Defs = VORWflCMMXMLDefs;
  if (!factory || !element || !variable) return E_INVALIDARG;
  const VORIWflCMMScalarVariable_var scalar = variable;
  if (!scalar) return E_NOTIMPL;
  DUNBaseUnknown* const self = variable->GetImpl(0);

  HRESULT hr = variable->SetName(name);
  if (FAILED(hr)) return hr;

  DUNUnicodeString text;
  if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_DATATYPE, text))) return hr;
  if (FAILED(hr = scalar->SetDataType(text))) return hr;
  text = DUNUnicodeString();
  if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_DATASUBTYPE, text))) return hr;
  if (FAILED(hr = scalar->SetSubType(text))) return hr;

  if (children.limit)
  {
    if (FAILED(hr = VORWflCMMXMLUtils::GetTextContent(children.limit, text))) return hr;
    if (!text.IsEmpty())
    {
      VORIWflCMMLimit_var limit;
      if (FAILED(hr = ReadMember(factory, &VORIWflCMMFactory::CreateLimit, children.limit, self, limit))) return hr;
      hr = scalar->SetLimit(limit);
      if (FAILED(hr))
      {
        (void)Parent(limit, nullptr);
        VORWflCMMReadReport::Add(children.limit, hr, "the limit does not fit the variable");
        return hr;
      }
    }
  }
  if (children.expression)
  {
    VORIWflCMMExpression_var expression;
    hr = ReadMember(factory, &VORIWflCMMFactory::CreateExpression, children.expression, self, expression);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = scalar->SetExpression(expression))) return hr;
  }
  if (children.value && FAILED(hr = ReadValue(factory, children.value, self))) return hr;

  // Entries are installed only when some were read.
  DUNListValVORIWflCMMAppData entries;
  for (const DUNIDOMElement_var& child : children.appData)
  {
    VORIWflCMMAppData_var entry;
    if (FAILED(hr = ReadMember(factory, &VORIWflCMMFactory::CreateAppData, child, self, entry))) return hr;
    entries.Append(entry);
  }
  if (!entries.IsEmpty() && FAILED(hr = variable->SetAppData(entries))) return hr;
  for (const DUNIDOMElement_var& child : children.viewData)
  {
    DUNBaseUnknown_var entry;
    if (FAILED(hr = factory->CreateViewData(entry)))
    {
      VORWflCMMReadReport::Add(child, hr, "view data cannot be read yet");
      return hr;
    }
    // Nothing holds view data until variables have view objects.
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT VORWflCMMVariableContents::ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* valueElement,
                                             DUNBaseUnknown* variable)
{
  const VORIWflCMMScalarVariable_var scalar = variable;
  if (!factory || !valueElement || !scalar) return E_INVALIDARG;
  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
  HRESULT hr = scalar->GetDataType(type);
  if (FAILED(hr)) return hr;
  CreateOperation create = &VORIWflCMMFactory::CreateValue;
  if (HasChild(valueElement, VORWflCMMXMLDefs::ELEMNAME_EXTENSIONCONFIG))
    create = &VORIWflCMMFactory::CreateExtensionConfigValue;
  else if (type == VORIWflCMMValue::DataTypePLMObject)
    create = &VORIWflCMMFactory::CreatePLMObjectValue;

  // The value reads as the variable's, so numbers take the user's form.
  VORIWflCMMValue_var value;
  if (FAILED(hr = ReadMember(factory, create, valueElement, variable, value))) return hr;
  DUNUnicodeString before;
  (void)value->GetValue(before);
  hr = scalar->SetValue(value);
  if (FAILED(hr))
  {
    (void)Parent(value, nullptr);
    VORIWflCMMLimit_var limit;
    const bool unprepared = scalar->GetLimit(limit) == S_OK && limit && FAILED(limit->Prepare(type));
    VORWflCMMReadReport::Add(valueElement, hr,
                             unprepared ? "the limit cannot be prepared for the data type"
                                        : "the value cannot be checked against its limit");
    return hr;
  }
  if (VORWflCMMReadReport::Active())
  {
    DUNUnicodeString after;
    (void)value->GetValue(after);
    if (!(after == before)) VORWflCMMReadReport::Add(valueElement, S_FALSE, "value outside its limit, replaced");
  }
  return S_OK;
}

// ---- writing -------------------------------------------------------------------------------

HRESULT VORWflCMMVariableContents::CheckWritable(VORIWflCMMVariable* variable)
{
  if (!variable) return S_OK;
  return VORIWflCMMScalarVariable_var(variable) ? S_OK : E_NOTIMPL;
}

HRESULT VORWflCMMVariableContents::WriteAttributes(DUNIDOMElement_var& element, VORIWflCMMVariable* variable)
{
  const VORIWflCMMScalarVariable_var scalar = variable;
  if (!variable) return S_OK;
  if (!scalar) return E_NOTIMPL;
  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
  HRESULT hr = scalar->GetDataType(type);
  if (FAILED(hr)) return hr;
  DUNUnicodeString text;
  if (type != VORIWflCMMValue::DataTypeString)
  {
    EnumToXMLString(type, text);
    if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATATYPE, text))) return hr;
  }
  if (FAILED(hr = scalar->GetSubType(text))) return hr;
  if (!text.IsEmpty() && FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATASUBTYPE, text))) return hr;
  return S_OK;
}

HRESULT VORWflCMMVariableContents::WriteChildren(DUNIDOMDocument* document, DUNIDOMElement_var& element,
                                                 VORIWflCMMVariable* variable)
{
  using Defs = VORWflCMMXMLDefs;
  const VORIWflCMMScalarVariable_var scalar = variable;
  if (!variable) return S_OK;
  if (!scalar) return E_NOTIMPL;
  VORIWflCMMLimit_var limit;
  HRESULT hr = scalar->GetLimit(limit);
  if (FAILED(hr)) return hr;
  if (limit && FAILED(hr = WriteChild(document, element, Defs::ELEMNAME_LIMIT, limit))) return hr;
  VORIWflCMMExpression_var expression;
  if (FAILED(hr = scalar->GetExpression(expression))) return hr;
  if (expression && FAILED(hr = WriteChild(document, element, Defs::ELEMNAME_EXPRESSION, expression))) return hr;
  VORIWflCMMValue_var value;
  if (FAILED(hr = scalar->GetValue(value))) return hr;
  if (value && FAILED(hr = WriteChild(document, element, Defs::ELEMNAME_VALUE, value))) return hr;

  // No container: nothing to write.
  DUNListValVORIWflCMMAppData entries;
  hr = variable->GetAppData(entries);
  if (hr == E_NOINTERFACE) return S_OK;
  if (FAILED(hr)) return hr;
  for (const VORIWflCMMAppData_var& entry : entries)
    if (entry && FAILED(hr = WriteChild(document, element, Defs::ELEMNAME_APPDATA, entry))) return hr;
  return S_OK;
}

HRESULT VORWflCMMVariableContents::WriteChild(DUNIDOMDocument* document, DUNIDOMElement_var& element,
                                              const DUNUnicodeString& tag, DUNBaseUnknown* object)
{
  const VORIWflCMMParser_var parser = object;
  if (!parser) return E_NOINTERFACE;
  DUNIDOMElement_var child;
  HRESULT hr = document->CreateElement(tag, child);
  if (FAILED(hr)) return hr;
  if (!child) return E_FAIL;
  if (FAILED(hr = parser->Write(document, child))) return hr;
  hr = element->AppendChild(child);
  return FAILED(hr) ? hr : S_OK;
}

// ---- the holder of labels and variable -------------------------------------------------------

HRESULT VORWflCMMVariableHolder::Replace(const VORIWflCMMVariable_var& variable, DUNBaseUnknown* owner)
{
  if (variable)
  {
    const HRESULT hr = Parent(variable, owner);
    if (FAILED(hr)) return hr;
  }
  if (_variable && !(_variable == variable)) (void)Parent(_variable, nullptr);
  _variable = variable;
  return S_OK;
}

HRESULT VORWflCMMVariableHolder::GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                 DUNUnicodeString& value) const
{
  return _variable ? _variable->GetAppDataValue(key, subKey, value) : E_FAIL;
}

HRESULT VORWflCMMVariableHolder::GetAppData(DUNListValVORIWflCMMAppData& list) const
{
  return _variable ? _variable->GetAppData(list) : E_FAIL;
}

HRESULT VORWflCMMVariableHolder::RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey) const
{
  return _variable ? _variable->RemoveAppDataValue(key, subKey) : E_FAIL;
}

HRESULT VORWflCMMVariableHolder::SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                 const DUNUnicodeString& value) const
{
  return _variable ? _variable->SetAppDataValue(key, subKey, value) : E_FAIL;
}

HRESULT VORWflCMMVariableHolder::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element, DUNBaseUnknown* owner,
                                      const DUNUnicodeString& name, DUNUnicodeString& description)
{
  VORWflCMMOwnerChildren children;
  HRESULT hr = VORWflCMMVariableContents::FindChildren(element, children);
  if (FAILED(hr)) return hr;

  // Read aside, installed only when everything was read.
  struct Label
  {
    const DUNIDOMElement_var& element;
    VORIWflCMMIString_var& field;
    VORIWflCMMIString_var read;
  };
  Label labels[] = {{children.displayName, _displayName, nullptr},
                    {children.shortDescription, _shortDescription, nullptr},
                    {children.longDescription, _longDescription, nullptr}};
  const auto detachAll = [&]() {
    for (Label& label : labels)
      if (label.read) (void)Parent(label.read, nullptr);
  };
  for (Label& label : labels)
  {
    if (!label.element) continue;
    hr = ReadMember(factory, &VORIWflCMMFactory::CreateIString, label.element, owner, label.read);
    if (FAILED(hr))
    {
      detachAll();
      return hr;
    }
  }

  DUNUnicodeString text;
  if (children.description && FAILED(hr = VORWflCMMXMLUtils::GetTextContent(children.description, text)))
  {
    detachAll();
    return hr;
  }

  VORIWflCMMVariable_var variable;
  hr = VORWflCMMVariableContents::CreateVariable(factory, element, variable);
  if (SUCCEEDED(hr)) hr = Parent(variable, owner);
  if (SUCCEEDED(hr))
  {
    hr = VORWflCMMVariableContents::Read(factory, element, children, name, variable);
    if (FAILED(hr)) (void)Parent(variable, nullptr);
  }
  if (FAILED(hr))
  {
    detachAll();
    return hr;
  }

  for (Label& label : labels)
  {
    if (!label.read) continue;
    if (label.field) (void)Parent(label.field, nullptr);
    label.field = label.read;
  }
  if (children.description) description = std::move(text);
  if (_variable && !(_variable == variable)) (void)Parent(_variable, nullptr);
  _variable = variable;
  return S_OK;
}

HRESULT VORWflCMMVariableHolder::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element,
                                       const DUNUnicodeString& description) const
{
  HRESULT hr = VORWflCMMVariableContents::WriteAttributes(element, _variable);
  if (FAILED(hr)) return hr;
  if (!description.IsEmpty())
  {
    DUNIDOMElement_var child;
    if (FAILED(hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_DESCRIPTION, child))) return hr;
    if (!child) return E_FAIL;
    if (FAILED(hr = VORWflCMMXMLUtils::SetTextContent(child, description, 0))) return hr;
    if (FAILED(hr = element->AppendChild(child))) return hr;
  }
  return VORWflCMMVariableContents::WriteChildren(document, element, _variable);
}
