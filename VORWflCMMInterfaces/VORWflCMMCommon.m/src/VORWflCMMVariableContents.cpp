/*
 * Turns an XML element into a variable with its contents and writes such a variable back.
 * FindChildren sorts the element's children once, CreateVariable picks the class from the
 * attributes, and Read fills in name, type, limit, expressions, values, application data and view
 * data. The order matters: members are linked to their owner before they read themselves, and the
 * limit is in place before the value. Aggregates come back to Read and WriteChildren for their
 * members, guarded by a nesting count. VORWflCMMVariableHolder keeps one variable with its labels
 * and exchanges them only after a complete read.
 */
#include "VORWflCMMVariableContents.h"

#include <type_traits>
#include <utility>

#include "DUNRegistration.h"
#include "VORIWflCMMAggregateVariable.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMViewData.h"
#include "VORIWflCMMViewObject.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMLimit.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMOwnClass.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMScalarVariable.h"
#include "VORWflCMMSlice.h"
#include "VORWflCMMValueBase.h"
#include "VORWflCMMViewObjectVariable.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// The DOM's node type for elements; text, comments and other nodes between the children are passed
// over.
constexpr int kElementNode = 1;

using CreateOperation = HRESULT (VORIWflCMMFactory::*)(DUNBaseUnknown_var&);

// The Read and Write of a member seen as I: the library's own limits and
// values are called directly, any other object through its parser adapter.
template <class I>
class MemberParser
{
  using Own = std::conditional_t<std::is_same_v<I, VORIWflCMMLimit>, VORWflCMMLimit,
                                 std::conditional_t<std::is_same_v<I, VORIWflCMMValue>, VORWflCMMValueBase, void>>;

public:
  // False when the object has no parser.
  bool Find(DUNBaseUnknown* object)
  {
    if constexpr (!std::is_void_v<Own>)
      if ((_own = VORWflCMMOwnClass<Own>(object->GetImpl(0)))) return true;
    _parser = object;
    return static_cast<bool>(_parser);
  }
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
  {
    if constexpr (!std::is_void_v<Own>)
      if (_own) return _own->Read(factory, element);
    return _parser->Read(factory, element);
  }
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
  {
    if constexpr (!std::is_void_v<Own>)
      if (_own) return _own->Write(document, element);
    return _parser->Write(document, element);
  }

private:
  std::add_pointer_t<Own> _own = nullptr;
  VORIWflCMMParser_var _parser;
};

// A new object made by the factory, seen as I with its parser. A null object
// gives E_FAIL, one without I or without a parser E_NOINTERFACE.
template <class I>
HRESULT Create(VORIWflCMMFactory* factory, CreateOperation create, DUNVar<I>& object, MemberParser<I>& parser)
{
  DUNBaseUnknown_var made;
  const HRESULT hr = (factory->*create)(made);
  if (FAILED(hr)) return hr;
  if (!made) return E_FAIL;
  object = made;
  if (!object || !parser.Find(made)) return E_NOINTERFACE;
  return S_OK;
}

// Sets the parent of a member; null detaches it.
template <class I>
HRESULT Parent(const DUNVar<I>& member, DUNBaseUnknown* parent)
{
  // SetParent takes a changeable smart pointer, which a temporary could not bind to, hence the
  // named local.
  DUNBaseUnknown_var link(parent);
  return member->SetParent(link);
}

// Reads the element into a new member owned by `owner` while it reads; on
// failure the member is detached again.
template <class I>
HRESULT ReadMember(VORIWflCMMFactory* factory, CreateOperation create, DUNIDOMElement* element, DUNBaseUnknown* owner,
                   DUNVar<I>& member)
{
  MemberParser<I> parser;
  // The mark is taken before creation, so that the general entry below is added only when nothing
  // more exact was reported meanwhile.
  const size_t mark = VORWflCMMReadReport::Mark();
  HRESULT hr = Create(factory, create, member, parser);
  // The owner is linked before the read because a value asks its owner for the data type, and with
  // it for the number form. If the link is refused, the element is not read at all.
  if (SUCCEEDED(hr)) hr = Parent(member, owner);
  if (SUCCEEDED(hr))
  {
    hr = parser.Read(factory, element);
    if (FAILED(hr)) (void)Parent(member, nullptr);
  }
  if (FAILED(hr))
  {
    VORWflCMMReadReport::AddIfNoneSince(mark, element, hr);
    // Cleared on failure, so that the caller does not hold a half-read member.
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
  // S_FALSE marks a text that names no enumerator, and the reason then tells which fallback
  // applies. Empty text means the attribute was absent or blank and is not reported.
  if (XMLStringToEnum(text, value) == S_FALSE && !text.IsEmpty()) VORWflCMMReadReport::Add(element, S_FALSE, reason);
}
}  // namespace

// ---- finding children --------------------------------------------------------------------

HRESULT VORWflCMMVariableContents::FindChildren(DUNIDOMElement* element, VORWflCMMOwnerChildren& children)
{
  using Defs = VORWflCMMXMLDefs;
  // One pass over the direct children sorts them by tag. Values and expressions go both into a
  // single slot and into a list, because a scalar reads the first and an array reads them all: two
  // value elements leave the first in value and make values 2 long. Other tags are skipped without
  // a report. The caller passes an empty children, as nothing is cleared here.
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
      // A second element with the same tag does not displace the first.
      const auto first = [&](DUNIDOMElement_var& slot) {
        if (!slot) slot = node;
      };
      if (tag == Defs::ELEMNAME_VALUE)
      {
        first(children.value);
        children.values.emplace_back(node);
      }
      else if (tag == Defs::ELEMNAME_LIMIT)
        first(children.limit);
      else if (tag == Defs::ELEMNAME_DESCRIPTION)
        first(children.description);
      else if (tag == Defs::ELEMNAME_EXPRESSION)
      {
        first(children.expression);
        children.expressions.emplace_back(node);
      }
      else if (tag == Defs::ELEMNAME_PARAMETER)
        children.parameters.emplace_back(node);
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
  // Null answers both no such child and a failing DOM call, so HasChild takes an unreadable
  // element as having none.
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

HRESULT VORWflCMMVariableContents::Children(DUNIDOMElement* element, const DUNUnicodeString& tag,
                                            std::vector<DUNIDOMElement_var>& children)
{
  // Found elements are appended to what the list already holds. When a sibling cannot be fetched,
  // the error comes back with the elements found so far still in the list.
  if (!element) return E_INVALIDARG;
  DUNIDOMNode_var node;
  HRESULT hr = element->GetFirstChild(node);
  if (FAILED(hr)) return hr;
  DUNUnicodeString name;
  while (node)
  {
    int type = 0;
    if (SUCCEEDED(node->GetNodeType(type)) && type == kElementNode && SUCCEEDED(node->GetNodeName(name)) &&
        name == tag)
      children.emplace_back(node);
    DUNIDOMNode_var next;
    if (FAILED(hr = node->GetNextSibling(next))) return hr;
    node = std::move(next);
  }
  return S_OK;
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
  // Set before decoding, since String and scalar are what an element without these attributes
  // stands for.
  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
  Decode(element, text, type, "unknown data type, read as String");

  text = DUNUnicodeString();
  hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_VALUETYPE, text);
  if (FAILED(hr)) return hr;
  VORIWflCMMVariable::ValueType valueType = VORIWflCMMVariable::ValueTypeScalar;
  Decode(element, text, valueType, "unknown value type, read as scalar");

  // Scalar unless something else is asked for. The data type is looked at before the value type:
  // an element marked both aggregate and array gives an aggregate.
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
  // The conversion yields null when the factory gave nothing or an object that is no variable;
  // both end as E_NOINTERFACE, without a report from here.
  variable = made;
  return variable ? S_OK : E_NOINTERFACE;
}

namespace
{
// The "Limit" child: with text, a new limit owned by the variable while it
// reads, installed by `install`.
template <class Install>
HRESULT ReadLimit(VORIWflCMMFactory* factory, DUNIDOMElement* limitElement, DUNBaseUnknown* self, Install&& install)
{
  if (!limitElement) return S_OK;
  DUNUnicodeString text;
  HRESULT hr = VORWflCMMXMLUtils::GetTextContent(DUNIDOMElement_var(limitElement), text);
  if (FAILED(hr)) return hr;
  // A limit element without text counts as no limit, and nothing is created for it.
  if (text.IsEmpty()) return S_OK;
  VORIWflCMMLimit_var limit;
  if (FAILED(hr = ReadMember(factory, &VORIWflCMMFactory::CreateLimit, limitElement, self, limit))) return hr;
  // The limit has read itself by now; the variable can still refuse it, and then it is detached
  // and the refusal reported on the limit's element.
  hr = install(limit);
  if (FAILED(hr))
  {
    (void)Parent(limit, nullptr);
    VORWflCMMReadReport::Add(limitElement, hr, "the limit does not fit the variable");
  }
  return hr;
}

// The value class the element and the variable's data type ask for.
CreateOperation ValueCreation(DUNIDOMElement* valueElement, VORIWflCMMValue::DataType type)
{
  // The child element outranks the data type: with it, a variable of type PLMObject gets an
  // extension configuration value too.
  if (HasChild(valueElement, VORWflCMMXMLDefs::ELEMNAME_EXTENSIONCONFIG))
    return &VORIWflCMMFactory::CreateExtensionConfigValue;
  if (type == VORIWflCMMValue::DataTypePLMObject) return &VORIWflCMMFactory::CreatePLMObjectValue;
  return &VORIWflCMMFactory::CreateValue;
}

// The "Value" child of a scalar variable, seen as S (see ReadScalar).
template <class S>
HRESULT ReadScalarValue(VORIWflCMMFactory* factory, DUNIDOMElement* valueElement, DUNBaseUnknown* variable, S* scalar)
{
  if (!factory || !valueElement || !scalar) return E_INVALIDARG;
  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
  // The type comes from the variable and not from the XML, so SetDataType has to have run. It
  // selects the value's class and serves the limit check in the error path.
  HRESULT hr = scalar->GetDataType(type);
  if (FAILED(hr)) return hr;
  const CreateOperation create = ValueCreation(valueElement, type);

  // The value reads as the variable's, so numbers take the user's form.
  VORIWflCMMValue_var value;
  if (FAILED(hr = ReadMember(factory, create, valueElement, variable, value))) return hr;
  // Kept for the comparison below, as SetValue may replace the text of a value outside the limit.
  DUNUnicodeString before;
  (void)value->GetValue(before);
  hr = scalar->SetValue(value);
  if (FAILED(hr))
  {
    (void)Parent(value, nullptr);
    VORIWflCMMLimit_var limit;
    // Asked only to choose the message: preparing once more tells whether the limit itself cannot
    // be used or the check of this value failed. The returned code stays that of SetValue.
    const bool unprepared = scalar->GetLimit(limit) == S_OK && limit && FAILED(limit->Prepare(type));
    VORWflCMMReadReport::Add(valueElement, hr,
                             unprepared ? "the limit cannot be prepared for the data type"
                                        : "the value cannot be checked against its limit");
    return hr;
  }
  // A text changed by SetValue is a note and no error: 12 before and 10 after would add one
  // S_FALSE entry and still return S_OK. Without an active report the comparison is spared.
  if (VORWflCMMReadReport::Active())
  {
    DUNUnicodeString after;
    (void)value->GetValue(after);
    if (!(after == before)) VORWflCMMReadReport::Add(valueElement, S_FALSE, "value outside its limit, replaced");
  }
  return S_OK;
}

// The library's scalar variable (S = VORWflCMMScalarVariable) is read
// without its adapter; any other through VORIWflCMMScalarVariable.
template <class S>
HRESULT ReadScalar(VORIWflCMMFactory* factory, DUNIDOMElement* element, const VORWflCMMOwnerChildren& children,
                   S* scalar, DUNBaseUnknown* self)
{
  using Defs = VORWflCMMXMLDefs;
  // Type and subtype come first, since a limit is prepared for the type; the limit precedes the
  // value, so the value is checked against it when it is set. A failing step ends the read with
  // its code.
  DUNUnicodeString text;
  HRESULT hr = element->GetAttribute(Defs::ATTRNAME_DATATYPE, text);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = scalar->SetDataType(text))) return hr;
  // Emptied so that an absent attribute cannot hand on the text of the one before; ReadArray does
  // the same between its attributes.
  text = DUNUnicodeString();
  if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_DATASUBTYPE, text))) return hr;
  if (FAILED(hr = scalar->SetSubType(text))) return hr;

  hr = ReadLimit(factory, children.limit, self, [&](VORIWflCMMLimit_var& limit) { return scalar->SetLimit(limit); });
  if (FAILED(hr)) return hr;
  if (children.expression)
  {
    VORIWflCMMExpression_var expression;
    hr = ReadMember(factory, &VORIWflCMMFactory::CreateExpression, children.expression, self, expression);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = scalar->SetExpression(expression))) return hr;
  }
  if (children.value && FAILED(hr = ReadScalarValue(factory, children.value, self, scalar))) return hr;
  return S_OK;
}

HRESULT ReadArray(VORIWflCMMFactory* factory, DUNIDOMElement* element, const VORWflCMMOwnerChildren& children,
                  VORIWflCMMArrayVariable* array, DUNBaseUnknown* self)
{
  using Defs = VORWflCMMXMLDefs;
  // Follows the order of ReadScalar, with dimensions and sizability before the limit and the
  // values last. Expressions and values are gathered first and handed to the array as whole lists.
  DUNUnicodeString text;
  HRESULT hr = element->GetAttribute(Defs::ATTRNAME_DATATYPE, text);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = array->SetDataType(text))) return hr;
  text = DUNUnicodeString();
  if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_DATASUBTYPE, text))) return hr;
  if (FAILED(hr = array->SetSubType(text))) return hr;
  text = DUNUnicodeString();
  if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_DIMENSIONS, text))) return hr;
  if (FAILED(hr = array->SetArrayDimension(text))) return hr;
  text = DUNUnicodeString();
  if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_SIZABLE, text))) return hr;
  // An absent attribute reads as sizable, which is why WriteArrayAttributes writes it only for
  // false.
  if (FAILED(hr = array->SetSizable(VORWflCMMXMLUtils::BooleanFromString(text, 1)))) return hr;

  hr = ReadLimit(factory, children.limit, self, [&](VORIWflCMMLimit_var& limit) { return array->SetLimit(limit); });
  if (FAILED(hr)) return hr;

  DUNListValVORIWflCMMExpression expressions;
  // Each gathered expression is already linked to the array, so leaving early has to undo the
  // links. The one that failed was detached by ReadMember and is not in the list.
  const auto detachExpressions = [&]() {
    for (const VORIWflCMMExpression_var& expression : expressions) (void)Parent(expression, nullptr);
  };
  for (const DUNIDOMElement_var& child : children.expressions)
  {
    VORIWflCMMExpression_var expression;
    hr = ReadMember(factory, &VORIWflCMMFactory::CreateExpression, child, self, expression);
    if (FAILED(hr))
    {
      detachExpressions();
      return hr;
    }
    expressions.Append(expression);
  }
  if (!expressions.IsEmpty() && FAILED(hr = array->SetExpressions(expressions)))
  {
    detachExpressions();
    return hr;
  }

  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
  if (FAILED(hr = array->GetDataType(type))) return hr;
  DUNListValVORIWflCMMValue values;
  hr = VORWflCMMVariableContents::ReadArrayValues(factory, children.values, self, type, values);
  if (FAILED(hr)) return hr;
  DUNUnicodeString declared;
  DUNUnicodeString adjusted;
  if (FAILED(hr = array->GetArrayDimension(declared))) return hr;
  // Grows the declared dimensions to cover the indexes that were read. This has to come before
  // SetValues, so that the array has its final dimensions when the values arrive.
  if (VORWflCMMVariableContents::AdjustDimensions(declared, values, adjusted))
    hr = array->SetArrayDimension(adjusted);
  // Left out for an array without values; a failed dimension change skips it too, and both
  // failures detach the values.
  if (SUCCEEDED(hr) && !values.IsEmpty()) hr = array->SetValues(values);
  if (FAILED(hr)) VORWflCMMVariableContents::DetachValues(values, self);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT ReadAggregate(VORIWflCMMFactory* factory, DUNIDOMElement* element, const VORWflCMMOwnerChildren& children,
                      VORIWflCMMAggregateVariable* aggregate, DUNBaseUnknown* self)
{
  // Counts this call for as long as it runs, so aggregates nested through Read add up, and a
  // document nested too deeply ends with an error instead of exhausting the stack.
  VORWflCMMNestingLevel level;
  if (!level.Entered())
  {
    VORWflCMMReadReport::Add(element, E_FAIL, "nested deeper than 256 levels");
    return E_FAIL;
  }
  DUNListValVORIWflCMMVariable members;
  const auto detachMembers = [&]() {
    for (const VORIWflCMMVariable_var& member : members) (void)Parent(member, nullptr);
  };
  for (const DUNIDOMElement_var& child : children.parameters)
  {
    VORIWflCMMVariable_var member;
    // From here each step runs only if those before it succeeded, and one place below undoes the
    // links. The link to the aggregate comes before the contents are read.
    HRESULT hr = VORWflCMMVariableContents::CreateVariable(factory, child, member);
    if (SUCCEEDED(hr)) hr = Parent(member, self);
    VORWflCMMOwnerChildren nested;
    if (SUCCEEDED(hr)) hr = VORWflCMMVariableContents::FindChildren(child, nested);
    DUNUnicodeString name;
    if (SUCCEEDED(hr)) hr = child->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, name);
    DUNUnicodeString text;
    if (SUCCEEDED(hr)) hr = child->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_MODE, text);
    if (SUCCEEDED(hr))
    {
      VORIWflCMMParameter::Mode mode = VORIWflCMMParameter::ModeLocal;
      Decode(child, text, mode, "unknown mode, read as local");
      hr = member->SetMode(mode);
    }
    // Comes back to ReadAggregate for a member that is itself an aggregate; the nested children
    // were sorted just above because Read expects them ready.
    if (SUCCEEDED(hr)) hr = VORWflCMMVariableContents::Read(factory, child, nested, name, member);
    if (FAILED(hr))
    {
      // The failing member is not in the list yet and is detached by itself; it is null when it
      // could not be created.
      if (member) (void)Parent(member, nullptr);
      detachMembers();
      return hr;
    }
    members.Append(member);
  }
  if (members.IsEmpty()) return S_OK;
  const HRESULT hr = aggregate->SetVariables(members);
  if (FAILED(hr)) detachMembers();
  return FAILED(hr) ? hr : S_OK;
}
}  // namespace

HRESULT VORWflCMMVariableContents::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                        const VORWflCMMOwnerChildren& children, const DUNUnicodeString& name,
                                        VORIWflCMMVariable* variable)
{
  if (!factory || !element || !variable) return E_INVALIDARG;
  DUNBaseUnknown* const self = variable->GetImpl(0);

  HRESULT hr = variable->SetName(name);
  if (FAILED(hr)) return hr;

  // The library's scalar is recognised by class first, which saves the interface query; then
  // scalar, array and aggregate are tried in turn. An object that is none of them gives
  // E_NOINTERFACE after its name was set.
  if (auto* own = VORWflCMMOwnClass<VORWflCMMScalarVariable>(self))
    hr = ReadScalar(factory, element, children, own, self);
  else if (const VORIWflCMMScalarVariable_var scalar = variable)
    hr = ReadScalar(factory, element, children, scalar.get(), self);
  else if (const VORIWflCMMArrayVariable_var array = variable)
    hr = ReadArray(factory, element, children, array, self);
  else if (const VORIWflCMMAggregateVariable_var aggregate = variable)
    hr = ReadAggregate(factory, element, children, aggregate, self);
  else
    hr = E_NOINTERFACE;
  if (FAILED(hr)) return hr;

  // Entries are installed only when some were read.
  DUNListValVORIWflCMMAppData entries;
  for (const DUNIDOMElement_var& child : children.appData)
  {
    VORIWflCMMAppData_var entry;
    if (FAILED(hr = ReadMember(factory, &VORIWflCMMFactory::CreateAppData, child, self, entry))) return hr;
    entries.Append(entry);
  }
  if (!entries.IsEmpty() && FAILED(hr = variable->SetAppData(entries))) return hr;
  // View data goes to the variable's view object, apart from its
  // application data; a variable without one (an aggregate) has none.
  if (children.viewData.empty()) return S_OK;
  VORIWflCMMViewObject_var view = self;
  if (!view)
  {
    VORWflCMMReadReport::Add(children.viewData.front(), E_NOINTERFACE, "this variable keeps no view data");
    return E_NOINTERFACE;
  }
  DUNListValVORIWflCMMViewData viewData;
  for (const DUNIDOMElement_var& child : children.viewData)
  {
    VORIWflCMMViewData_var entry;
    if (FAILED(hr = ReadMember(factory, &VORIWflCMMFactory::CreateViewData, child, self, entry))) return hr;
    viewData.Append(entry);
  }
  return view->SetViewData(viewData);
}

HRESULT VORWflCMMVariableContents::ReadArrayValues(VORIWflCMMFactory* factory,
                                                   const std::vector<DUNIDOMElement_var>& elements,
                                                   DUNBaseUnknown* array, VORIWflCMMValue::DataType type,
                                                   DUNListValVORIWflCMMValue& values)
{
  // Builds the list aside and hands it over only when each element was read; on failure values
  // keeps what it held, and those read so far are detached.
  if (!factory || !array) return E_INVALIDARG;
  DUNListValVORIWflCMMValue read(static_cast<int>(elements.size()));
  for (const DUNIDOMElement_var& element : elements)
  {
    const size_t mark = VORWflCMMReadReport::Mark();
    DUNBaseUnknown_var made;
    HRESULT hr = (factory->*ValueCreation(element, type))(made);
    if (SUCCEEDED(hr) && !made) hr = E_FAIL;
    VORIWflCMMValue_var value = made;
    if (SUCCEEDED(hr) && !value) hr = E_NOINTERFACE;
    if (SUCCEEDED(hr))
    {
      // The library's values are read directly; a fresh value is unowned,
      // so the array's lock check covers linking it.
      if (auto* own = VORWflCMMValueBase::Of(made->GetImpl(0)))
      {
        // Linked before the read, since a value may ask its parent for the data type to choose the
        // number form.
        own->LinkParent(array);
        hr = own->Read(factory, element);
        if (FAILED(hr)) own->LinkParent(nullptr);
      }
      else
      {
        const VORIWflCMMParser_var parser = made;
        // A foreign value is linked through SetParent, whose refusal ends the read, and it must
        // bring a parser.
        hr = parser ? Parent(value, array) : E_NOINTERFACE;
        if (SUCCEEDED(hr))
        {
          hr = parser->Read(factory, element);
          if (FAILED(hr)) (void)Parent(value, nullptr);
        }
      }
    }
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, element, hr);
      DetachValues(read, array);
      return hr;
    }
    read.Append(value);
  }
  values = read;
  return S_OK;
}

void VORWflCMMVariableContents::DetachValues(const DUNListValVORIWflCMMValue& values, DUNBaseUnknown* array)
{
  for (const VORIWflCMMValue_var& value : values)
  {
    if (!value) continue;
    auto* own = VORWflCMMValueBase::Of(value->GetImpl(0));
    // A library value that is unowned or belongs to this array is unlinked directly. One that has
    // gone to another owner, or a foreign one, goes through SetParent, which for library values
    // checks the lock.
    if (own && own->IsUnownedOr(array))
      own->LinkParent(nullptr);
    else
      (void)Parent(value, nullptr);
  }
}

bool VORWflCMMVariableContents::AdjustDimensions(const DUNUnicodeString& declared,
                                                 const DUNListValVORIWflCMMValue& values, DUNUnicodeString& adjusted)
{
  // Gives true with new text only when an index lies outside the declared sizes. Indexes count
  // from 0, so a part needs a size one larger: declared sizes 2 and 3 with an index of parts 2 and
  // 1 need 3 and 2, and the larger of each gives 3 and 3. Sizes never shrink. Declared text that
  // cannot be parsed gives false, and adjusted stays untouched.
  std::vector<int> declaredSizes;
  if (!declared.IsEmpty() && FAILED(VORWflCMMSlice::Parse(declared, declaredSizes))) return false;
  std::vector<int> sizes = declaredSizes;
  std::vector<int> parts;
  DUNUnicodeString index;
  for (const VORIWflCMMValue_var& value : values)
  {
    if (!value) continue;
    // A library value's text is read in place.
    const DUNUnicodeString* text = &index;
    if (const VORWflCMMValueBase* own = VORWflCMMValueBase::Of(value->GetImpl(0)))
      text = &own->IndexText();
    else
    {
      index = DUNUnicodeString();
      if (FAILED(value->GetIndex(index))) continue;
    }
    // A value whose index cannot be parsed has no say in the sizes, like one whose index cannot be
    // fetched; the others still count.
    if (FAILED(VORWflCMMSlice::Parse(*text, parts))) continue;
    // A part of 2147483647 has no size to grow to.
    bool counted = true;
    // One such part drops the whole index, because the + 1 below would overflow int.
    for (const int part : parts) counted = counted && part < 2147483647;
    if (!counted) continue;
    // An index with more parts than there are dimensions adds dimensions starting at 0, which the
    // loop then raises.
    if (parts.size() > sizes.size()) sizes.resize(parts.size(), 0);
    for (size_t d = 0; d < parts.size(); ++d)
      if (parts[d] + 1 > sizes[d]) sizes[d] = parts[d] + 1;
  }
  if (sizes.empty() || sizes == declaredSizes) return false;
  adjusted = VORWflCMMSlice::Format(sizes);
  return true;
}

HRESULT VORWflCMMVariableContents::ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* valueElement,
                                             DUNBaseUnknown* variable)
{
  // Reads a single value element into an existing scalar variable. Another kind of variable turns
  // into a null pointer, which ReadScalarValue answers with E_INVALIDARG.
  if (auto* own = VORWflCMMOwnClass<VORWflCMMScalarVariable>(variable))
    return ReadScalarValue(factory, valueElement, variable, own);
  const VORIWflCMMScalarVariable_var scalar = variable;
  return ReadScalarValue(factory, valueElement, variable, scalar.get());
}

// ---- writing -------------------------------------------------------------------------------

HRESULT VORWflCMMVariableContents::CheckWritable(VORIWflCMMVariable* variable)
{
  // Tells whether WriteAttributes and WriteChildren know the variable's kind, so that a caller can
  // refuse before it makes an element. Null is accepted, as both write nothing for it.
  if (!variable || VORWflCMMOwnClass<VORWflCMMScalarVariable>(variable->GetImpl(0)) ||
      VORIWflCMMScalarVariable_var(variable) || VORIWflCMMArrayVariable_var(variable) ||
      VORIWflCMMAggregateVariable_var(variable))
    return S_OK;
  return E_NOINTERFACE;
}

namespace
{
// A new element `tag` holding the member (seen as I), appended to `element`.
template <class I>
HRESULT WriteMember(DUNIDOMDocument* document, DUNIDOMElement_var& element, const DUNUnicodeString& tag, I* member)
{
  MemberParser<I> parser;
  if (!member || !parser.Find(member)) return E_NOINTERFACE;
  DUNIDOMElement_var child;
  HRESULT hr = document->CreateElement(tag, child);
  if (FAILED(hr)) return hr;
  if (!child) return E_FAIL;
  // The child is appended only once it is completely written, so a failure leaves the parent
  // element without a half-filled child.
  if (FAILED(hr = parser.Write(document, child))) return hr;
  hr = element->AppendChild(child);
  return FAILED(hr) ? hr : S_OK;
}

// Limit, expression and value of a scalar variable, seen as S (see ReadScalar).
template <class S>
HRESULT WriteScalarChildren(DUNIDOMDocument* document, DUNIDOMElement_var& element, S& scalar)
{
  using Defs = VORWflCMMXMLDefs;
  VORIWflCMMLimit_var limit;
  HRESULT hr = scalar.GetLimit(limit);
  if (FAILED(hr)) return hr;
  if (limit && FAILED(hr = WriteMember(document, element, Defs::ELEMNAME_LIMIT, limit.get()))) return hr;
  VORIWflCMMExpression_var expression;
  if (FAILED(hr = scalar.GetExpression(expression))) return hr;
  if (expression && FAILED(hr = WriteMember(document, element, Defs::ELEMNAME_EXPRESSION, expression.get()))) return hr;
  VORIWflCMMValue_var value;
  if (FAILED(hr = scalar.GetValue(value))) return hr;
  if (value && FAILED(hr = WriteMember(document, element, Defs::ELEMNAME_VALUE, value.get()))) return hr;
  return S_OK;
}

template <class V>
HRESULT WriteTypeAndSubType(DUNIDOMElement_var& element, V& variable)
{
  VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeString;
  HRESULT hr = variable.GetDataType(type);
  if (FAILED(hr)) return hr;
  DUNUnicodeString text;
  // String is what CreateVariable assumes without the attribute, so it is not written; an empty
  // subtype is left out as well.
  if (type != VORIWflCMMValue::DataTypeString)
  {
    EnumToXMLString(type, text);
    if (FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATATYPE, text))) return hr;
  }
  if (FAILED(hr = variable.GetSubType(text))) return hr;
  if (!text.IsEmpty() && FAILED(hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATASUBTYPE, text))) return hr;
  return S_OK;
}

HRESULT WriteArrayAttributes(DUNIDOMElement_var& element, VORIWflCMMArrayVariable& array)
{
  using Defs = VORWflCMMXMLDefs;
  HRESULT hr = WriteTypeAndSubType(element, array);
  if (FAILED(hr)) return hr;
  DUNUnicodeString text;
  if (FAILED(hr = array.GetArrayDimension(text))) return hr;
  if (!text.IsEmpty() && FAILED(hr = element->SetAttribute(Defs::ATTRNAME_DIMENSIONS, text))) return hr;
  boolean sizable = 1;
  if (FAILED(hr = array.IsSizable(sizable))) return hr;
  if (!sizable && FAILED(hr = element->SetAttribute(Defs::ATTRNAME_SIZABLE, "false"))) return hr;
  // Written for each array, because without it reading would create a scalar variable.
  EnumToXMLString(VORIWflCMMVariable::ValueTypeArray, text);
  return element->SetAttribute(Defs::ATTRNAME_VALUETYPE, text);
}

HRESULT WriteArrayChildren(DUNIDOMDocument* document, DUNIDOMElement_var& element, VORIWflCMMArrayVariable& array)
{
  using Defs = VORWflCMMXMLDefs;
  VORIWflCMMLimit_var limit;
  HRESULT hr = array.GetLimit(limit);
  if (FAILED(hr)) return hr;
  if (limit && FAILED(hr = WriteMember(document, element, Defs::ELEMNAME_LIMIT, limit.get()))) return hr;
  DUNListValVORIWflCMMExpression expressions;
  if (FAILED(hr = array.GetExpressions(expressions))) return hr;
  for (const VORIWflCMMExpression_var& expression : expressions)
    if (expression &&
        FAILED(hr = VORWflCMMVariableContents::WriteChild(document, element, Defs::ELEMNAME_EXPRESSION, expression)))
      return hr;
  DUNListValVORIWflCMMValue values;
  if (FAILED(hr = array.GetValues(values))) return hr;
  return VORWflCMMVariableContents::WriteArrayValues(document, element, values);
}

// One "Parameter" per member: "id" empty, "name", "mode" when not 3, then
// the member's contents.
HRESULT WriteMembers(DUNIDOMDocument* document, DUNIDOMElement_var& element, VORIWflCMMAggregateVariable& aggregate)
{
  using Defs = VORWflCMMXMLDefs;
  // The same guard as in ReadAggregate: WriteChildren calls back into this function for nested
  // aggregates.
  VORWflCMMNestingLevel level;
  if (!level.Entered()) return E_FAIL;
  DUNListValVORIWflCMMVariable members;
  HRESULT hr = aggregate.GetVariables(members);
  if (FAILED(hr)) return hr;
  for (const VORIWflCMMVariable_var& member : members)
  {
    if (!member) continue;
    // Checked before the element is made, so a member of unknown kind adds nothing to the
    // document.
    if (FAILED(hr = VORWflCMMVariableContents::CheckWritable(member))) return hr;
    DUNIDOMElement_var child;
    if (FAILED(hr = document->CreateElement(Defs::ELEMNAME_PARAMETER, child))) return hr;
    if (!child) return E_FAIL;
    DUNUnicodeString text;
    // text is still empty here; this call has to stay ahead of GetName, which fills it.
    if (FAILED(hr = child->SetAttribute(Defs::ATTRNAME_ID, text))) return hr;
    if (FAILED(hr = member->GetName(text))) return hr;
    if (FAILED(hr = child->SetAttribute(Defs::ATTRNAME_NAME, text))) return hr;
    VORIWflCMMParameter::Mode mode = VORIWflCMMParameter::ModeLocal;
    if (FAILED(hr = member->GetMode(mode))) return hr;
    if (mode != VORIWflCMMParameter::ModeLocal)
    {
      EnumToXMLString(mode, text);
      if (FAILED(hr = child->SetAttribute(Defs::ATTRNAME_MODE, text))) return hr;
    }
    if (FAILED(hr = VORWflCMMVariableContents::WriteAttributes(child, member))) return hr;
    if (FAILED(hr = VORWflCMMVariableContents::WriteChildren(document, child, member))) return hr;
    if (FAILED(hr = element->AppendChild(child))) return hr;
  }
  return S_OK;
}
}  // namespace

HRESULT VORWflCMMVariableContents::WriteAttributes(DUNIDOMElement_var& element, VORIWflCMMVariable* variable)
{
  if (!variable) return S_OK;
  if (auto* own = VORWflCMMOwnClass<VORWflCMMScalarVariable>(variable->GetImpl(0)))
    return WriteTypeAndSubType(element, *own);
  if (const VORIWflCMMScalarVariable_var scalar = variable) return WriteTypeAndSubType(element, *scalar);
  if (const VORIWflCMMArrayVariable_var array = variable) return WriteArrayAttributes(element, *array);
  // The data type alone is enough for an aggregate, since CreateVariable looks at it before the
  // value type.
  if (VORIWflCMMAggregateVariable_var(variable))
  {
    DUNUnicodeString text;
    EnumToXMLString(VORIWflCMMValue::DataTypeAggregate, text);
    return element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DATATYPE, text);
  }
  return E_NOINTERFACE;
}

HRESULT VORWflCMMVariableContents::WriteChildren(DUNIDOMDocument* document, DUNIDOMElement_var& element,
                                                 VORIWflCMMVariable* variable)
{
  using Defs = VORWflCMMXMLDefs;
  if (!variable) return S_OK;
  HRESULT hr = S_OK;
  // Taken up front because it is needed twice: to accept a variable that is neither scalar nor
  // array, and at the end to write the members after the data entries.
  const VORIWflCMMAggregateVariable_var aggregate = variable;
  if (auto* own = VORWflCMMOwnClass<VORWflCMMScalarVariable>(variable->GetImpl(0)))
  {
    if (FAILED(hr = WriteScalarChildren(document, element, *own))) return hr;
  }
  else if (const VORIWflCMMScalarVariable_var scalar = variable)
  {
    if (FAILED(hr = WriteScalarChildren(document, element, *scalar))) return hr;
  }
  else if (const VORIWflCMMArrayVariable_var array = variable)
  {
    if (FAILED(hr = WriteArrayChildren(document, element, *array))) return hr;
  }
  else if (!aggregate)
  {
    return E_NOINTERFACE;
  }

  // No container: no entries to write.
  DUNListValVORIWflCMMAppData entries;
  hr = variable->GetAppData(entries);
  // E_NOINTERFACE is an answer here and no failure: the variable has no container, and writing
  // goes on with the view data.
  if (FAILED(hr) && hr != E_NOINTERFACE) return hr;
  for (const VORIWflCMMAppData_var& entry : entries)
    if (entry && FAILED(hr = WriteChild(document, element, Defs::ELEMNAME_APPDATA, entry))) return hr;
  // A view object not made yet holds no view data: its answer is given
  // without making one (the same trace, an empty list).
  if (DUNPendingExtension(variable->GetImpl(0), VORIWflCMMViewObject::ClassId()) ==
      VORWflCMMViewObjectVariable::MetaObject())
    VORWflCMMTraceCall("VORWflCMMViewObject::GetViewData");
  else if (VORIWflCMMViewObject_var view = variable)
  {
    DUNListValVORIWflCMMViewData viewData;
    view->GetViewData(viewData);
    for (const VORIWflCMMViewData_var& entry : viewData)
      if (entry && FAILED(hr = WriteChild(document, element, Defs::ELEMNAME_VIEWDATA, entry))) return hr;
  }
  return aggregate ? WriteMembers(document, element, *aggregate) : S_OK;
}

HRESULT VORWflCMMVariableContents::WriteArrayValues(DUNIDOMDocument* document, DUNIDOMElement_var& element,
                                                    const DUNListValVORIWflCMMValue& values)
{
  // Stops at the first value that cannot be written; values before it stay appended. The order is
  // that of the list, and a library value writes its own index attribute when it has one.
  for (const VORIWflCMMValue_var& value : values)
  {
    if (!value) continue;
    DUNIDOMElement_var child;
    HRESULT hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_VALUE, child);
    if (FAILED(hr)) return hr;
    if (!child) return E_FAIL;
    // The library's values are written directly, without their adapter.
    if (auto* own = VORWflCMMValueBase::Of(value->GetImpl(0)))
    {
      hr = own->Write(document, child);
    }
    else
    {
      const VORIWflCMMParser_var parser = value;
      hr = parser ? parser->Write(document, child) : E_NOINTERFACE;
    }
    if (FAILED(hr)) return hr;
    if (FAILED(hr = element->AppendChild(child))) return hr;
  }
  return S_OK;
}

HRESULT VORWflCMMVariableContents::WriteChild(DUNIDOMDocument* document, DUNIDOMElement_var& element,
                                              const DUNUnicodeString& tag, DUNBaseUnknown* object)
{
  // Called with a plain object, for which MemberParser has no own class, so the object writes
  // through its parser interface.
  return WriteMember(document, element, tag, object);
}

// ---- the holder of labels and variable -------------------------------------------------------

HRESULT VORWflCMMVariableHolder::Replace(const VORIWflCMMVariable_var& variable, DUNBaseUnknown* owner)
{
  // The new variable is linked before the old one is let go: if it refuses the owner, the holder
  // keeps the old one unchanged. Setting the variable already held does not detach it, and null
  // empties the holder.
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
  // Without a variable this and the three calls below answer E_FAIL; otherwise the variable
  // decides.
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
  // Works in two phases. Labels, description and variable are read aside, the objects linked to
  // the owner, and a failure undoes these links and leaves the holder as it was. Only after the
  // last step that can fail do the new objects replace the old ones.
  VORWflCMMOwnerChildren children;
  HRESULT hr = VORWflCMMVariableContents::FindChildren(element, children);
  if (FAILED(hr)) return hr;

  // Read aside, installed only when everything was read.
  struct Label
  {
    // References into children and the holder, so the table is valid only while this call runs.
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
  // The variable has no element of its own: its attributes and contents sit on the same element as
  // the labels, so element and children are used again.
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

  // Nothing below can fail the read any more. A label the XML does not mention keeps its old
  // object, and the description too is kept without its element; the variable is replaced each
  // time.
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
  // The variable's type goes onto the holder's element itself; a null variable adds neither
  // attributes nor children.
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
