/*
 * Lets one element of an array be used as a scalar variable, by holding the element's value object
 * and looking up the rest on demand. Element() is the shared path: it gets the value, asks it for
 * its parent array and its index, and hands all three to the body given to VOR_WITH_ELEMENT. Name,
 * mode, data type, limit, expression, formulation and application data then come from the array,
 * while units and value come from the element itself. Setting and removing a single
 * application-data value are passed on to the array; the other setters go to Refuse() and change
 * nothing.
 */
#include "VORWflCMMArrayValueAsVariable.h"

#include "VORIWflCMMExpression.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflUICommonServices.h"
#include "VORWflCMMArrayVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMArrayValueAsVariable, 1, VORIWflCMMVariable::MetaObject(),
                       TIE(VORIWflCMMScalarVariable), BOA(VORIWflCMMVariable))

VORWflCMMArrayValueAsVariable::VORWflCMMArrayValueAsVariable(VORIWflCMMValue* value) { _value.Set(value); }

VORWflCMMArrayValueAsVariable::~VORWflCMMArrayValueAsVariable() = default;

// Resolves value, array and index afresh on each call, so nothing about the array is cached in the
// view. A missing value, a failing GetParent or a failing GetIndex gives E_FAIL, whatever code the
// call itself returned, and a success code such as S_FALSE from GetIndex becomes S_OK.
HRESULT VORWflCMMArrayValueAsVariable::Element(VORIWflCMMValue_var& value, VORIWflCMMArrayVariable_var& array,
                                               DUNUnicodeString& index, bool needArray) const
{
  value = _value.Get();
  if (!value) return E_FAIL;
  DUNBaseUnknown_var owner;
  if (FAILED(value->GetParent(owner))) return E_FAIL;
  // The assignment asks the parent for the array interface and leaves array null when the parent
  // is absent or is something else. That is an error only with needArray, so a body run with
  // needArray false must not use array.
  array = owner;
  if (needArray && !array) return E_FAIL;
  return FAILED(value->GetIndex(index)) ? E_FAIL : S_OK;
}

// Common end of the setters an element does not support: it names the field in a catalog message
// and returns E_NOTIMPL. Without UI services the message is skipped and the return code is the
// only sign.
HRESULT VORWflCMMArrayValueAsVariable::Refuse(const char* field)
{
  if (const VORIWflUICommonServices_var services = VORWflCMMCommonUtils::GetUICommonServices())
  {
    DUNListValDUNUnicodeString parameters;
    parameters.Append(DUNUnicodeString(field));
    (void)services->ShowCatalogMessage("VORWflCMMArrayValueAsVariable", "SetErrorTitle", "SetErrorMsg", parameters);
  }
  return E_NOTIMPL;
}

// Runs `body` with the element; the element's failure when there is none.
#define VOR_WITH_ELEMENT(Name, NeedArray, Body)                                          \
  VORWflCMMOperation("VORWflCMMArrayValueAsVariable::" Name, [&]() -> HRESULT {          \
    VORIWflCMMValue_var elementValue;                                                    \
    VORIWflCMMArrayVariable_var array;                                                   \
    DUNUnicodeString index;                                                              \
    const HRESULT found = Element(elementValue, array, index, NeedArray);                \
    if (FAILED(found)) return found;                                                     \
    Body                                                                                 \
  })

#define VOR_REFUSE(Name, Field) \
  VORWflCMMOperation("VORWflCMMArrayValueAsVariable::" Name, [&]() { return Refuse(Field); })

// ---- VORIWflCMMVariable ------------------------------------------------------------------

HRESULT VORWflCMMArrayValueAsVariable::GetParent(DUNBaseUnknown_var& parent)
{
  return VORWflCMMOperation("VORWflCMMArrayValueAsVariable::GetParent", [&]() -> HRESULT {
    // Element() is bypassed here, so an element without a parent, or a view without a value, gives
    // S_OK and a null parent. Callers have to test the parent, not the result.
    parent = nullptr;
    const VORIWflCMMValue_var value = _value.Get();
    if (value) (void)value->GetParent(parent);
    return S_OK;
  });
}

HRESULT VORWflCMMArrayValueAsVariable::SetParent(DUNBaseUnknown_var&) { return VOR_REFUSE("SetParent", "parent"); }

HRESULT VORWflCMMArrayValueAsVariable::GetName(DUNUnicodeString& name)
{
  // Joins the array's name and the index text: array A with index text [2] gives A[2]. A failed
  // name lookup is ignored, which leaves the index alone, and S_FALSE is returned if the joined
  // text is empty. The macro takes the body as one argument, so a comma outside parentheses would
  // split it.
  return VOR_WITH_ELEMENT("GetName", true, {
    DUNUnicodeString own;
    (void)VORWflCMMCommonUtils::GetName(array, own);
    own.Append(index);
    name = own;
    return name.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMArrayValueAsVariable::SetName(const DUNUnicodeString&) { return VOR_REFUSE("SetName", "name"); }

HRESULT VORWflCMMArrayValueAsVariable::GetTag(DUNUnicodeString& tag)
{
  // Elements carry no tag, so the answer is an empty string with S_FALSE; E_FAIL still comes back
  // when the element cannot be resolved.
  return VOR_WITH_ELEMENT("GetTag", false, {
    tag = DUNUnicodeString();
    return S_FALSE;
  });
}

HRESULT VORWflCMMArrayValueAsVariable::SetTag(const DUNUnicodeString&) { return VOR_REFUSE("SetTag", "tag"); }

HRESULT VORWflCMMArrayValueAsVariable::GetMode(VORIWflCMMParameter::Mode& mode)
{
  // The mode is read through the array's general variable interface, and an array object without
  // that interface gives E_FAIL.
  return VOR_WITH_ELEMENT("GetMode", true, {
    const VORIWflCMMVariable_var variable = array;
    if (!variable) return E_FAIL;
    return variable->GetMode(mode);
  });
}

HRESULT VORWflCMMArrayValueAsVariable::SetMode(const VORIWflCMMParameter::Mode&)
{
  return VOR_REFUSE("SetMode", "mode");
}

HRESULT VORWflCMMArrayValueAsVariable::GetFormulation(VORIWflCMMVariableFormulation_var& formulation)
{
  return VOR_WITH_ELEMENT("GetFormulation", true, { return array->GetFormulation(index, formulation); });
}

HRESULT VORWflCMMArrayValueAsVariable::GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                       DUNUnicodeString& value)
{
  return VOR_WITH_ELEMENT("GetAppDataValue", true, { return array->GetAppDataValue(key, subKey, index, value); });
}

HRESULT VORWflCMMArrayValueAsVariable::GetAppData(DUNListValVORIWflCMMAppData& appData)
{
  return VOR_WITH_ELEMENT("GetAppData", true, { return array->GetAppData(index, appData); });
}

HRESULT VORWflCMMArrayValueAsVariable::SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                       const DUNUnicodeString& text)
{
  return VOR_WITH_ELEMENT("SetAppDataValue", true, { return array->SetAppDataValue(key, subKey, index, text); });
}

HRESULT VORWflCMMArrayValueAsVariable::SetAppData(const DUNListValVORIWflCMMAppData&)
{
  return VOR_REFUSE("SetAppData", "AppData list");
}

HRESULT VORWflCMMArrayValueAsVariable::RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey)
{
  return VOR_WITH_ELEMENT("RemoveAppDataValue", true, { return array->RemoveAppDataValue(key, subKey, index); });
}

// ---- VORIWflCMMScalarVariable ----------------------------------------------------------------

HRESULT VORWflCMMArrayValueAsVariable::GetDataType(VORIWflCMMValue::DataType& type)
{
  return VOR_WITH_ELEMENT("GetDataType", true, { return array->GetDataType(type); });
}

HRESULT VORWflCMMArrayValueAsVariable::GetDataType(DUNUnicodeString& type)
{
  return VOR_WITH_ELEMENT("GetDataType", true, { return array->GetDataType(type); });
}

HRESULT VORWflCMMArrayValueAsVariable::SetDataType(const VORIWflCMMValue::DataType&)
{
  return VOR_REFUSE("SetDataType", "data type");
}

HRESULT VORWflCMMArrayValueAsVariable::SetDataType(const DUNUnicodeString&)
{
  return VOR_REFUSE("SetDataType", "data type");
}

HRESULT VORWflCMMArrayValueAsVariable::GetSubType(DUNUnicodeString& subType)
{
  return VOR_WITH_ELEMENT("GetSubType", true, { return array->GetSubType(subType); });
}

HRESULT VORWflCMMArrayValueAsVariable::SetSubType(const DUNUnicodeString&)
{
  return VOR_REFUSE("SetSubType", "data sub-type");
}

HRESULT VORWflCMMArrayValueAsVariable::GetUnits(DUNUnicodeString& units)
{
  // Units are asked of the value, not the array, so a value whose parent is not an array can still
  // answer.
  return VOR_WITH_ELEMENT("GetUnits", false, { return elementValue->GetUnits(units); });
}

HRESULT VORWflCMMArrayValueAsVariable::SetUnits(const DUNUnicodeString&) { return VOR_REFUSE("SetUnits", "units"); }

HRESULT VORWflCMMArrayValueAsVariable::GetLimit(VORIWflCMMLimit_var& limit)
{
  return VOR_WITH_ELEMENT("GetLimit", true, { return array->GetLimit(limit); });
}

HRESULT VORWflCMMArrayValueAsVariable::SetLimit(VORIWflCMMLimit_var&) { return VOR_REFUSE("SetLimit", "limit"); }

HRESULT VORWflCMMArrayValueAsVariable::GetExpression(VORIWflCMMExpression_var& expression)
{
  return VOR_WITH_ELEMENT("GetExpression", true, {
    // The library's arrays answer from their map; others are walked.
    if (auto* own = dynamic_cast<VORWflCMMArrayVariable*>(array->GetImpl(0)))
    {
      // FindExpression() gives a null handle for an index without an expression, and this becomes
      // S_FALSE, the same answer the walk below ends with.
      expression = own->FindExpression(index);
      return expression ? S_OK : S_FALSE;
    }
    expression = nullptr;
    DUNListValVORIWflCMMExpression expressions;
    if (FAILED(array->GetExpressions(expressions))) return E_FAIL;
    DUNUnicodeString text;
    for (const VORIWflCMMExpression_var& candidate : expressions)
    {
      // Cleared for each candidate, so that a GetIndex that succeeds without writing anything is
      // not judged by the previous candidate's index.
      text = DUNUnicodeString();
      if (candidate && SUCCEEDED(candidate->GetIndex(text)) && text.Compare(index) != 0)
      {
        expression = candidate;
        return S_OK;
      }
    }
    return S_FALSE;
  });
}

HRESULT VORWflCMMArrayValueAsVariable::SetExpression(VORIWflCMMExpression_var&)
{
  return VOR_REFUSE("SetExpression", "expression");
}

HRESULT VORWflCMMArrayValueAsVariable::GetValue(VORIWflCMMValue_var& value)
{
  return VOR_WITH_ELEMENT("GetValue", false, {
    value = elementValue;
    return S_OK;
  });
}

HRESULT VORWflCMMArrayValueAsVariable::SetValue(VORIWflCMMValue_var&) { return VOR_REFUSE("SetValue", "value object"); }
