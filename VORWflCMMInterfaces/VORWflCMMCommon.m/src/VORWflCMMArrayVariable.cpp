/*
 * Implements an array variable: its type data, limit, expressions and values, access to single
 * elements by index, and its XML form. Getters run inside VORWflCMMOperation, while setters of the
 * array's own members run inside VORWflCMMEdit, which is given the event kind, the lock check and
 * a body that records old and new state. The expression and value lists are the source for two
 * index lookups, which must be invalidated whenever their list is replaced. Limit, expressions and
 * values are linked to the array as their parent when set and unlinked when replaced. Read() fills
 * the plain members directly but passes the values through SetValues().
 */
#include "VORWflCMMArrayVariable.h"

#include <utility>
#include <vector>

#include "VORIWflCMMAppDataContainer.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORWflCMMArrayVariableChangeEvent.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMExpression.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMValueBase.h"
#include "VORWflCMMVariableContents.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMArrayVariable, 1, VORIWflCMMEditVariable::MetaObject(),
                       TIE(VORIWflCMMEditArrayVariable), TIE(VORIWflCMMParser), BOA(VORIWflCMMEditVariable), CREATE,
                       PUBLISHER)

namespace
{
using Event = VORWflCMMArrayVariableChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

template <class I>
void Link(const DUNVar<I>& member, DUNBaseUnknown* parent)
{
  // SetParent takes a reference to a handle, so the raw pointer needs a named one. A null parent
  // unlinks the member. The member itself must not be null, and the result of SetParent is
  // dropped.
  DUNBaseUnknown_var link(parent);
  (void)member->SetParent(link);
}

// A library value that is unowned or already this array's shares the
// array's process, so the array's lock check answered for it.
VORWflCMMValueBase* Covered(const VORIWflCMMValue_var& value, DUNBaseUnknown* array)
{
  // Of() gives null for a value that is not the library's own. A library value that belongs to
  // some other parent is turned down as well, and the null result sends the caller to the ordinary
  // SetParent route.
  auto* own = VORWflCMMValueBase::Of(value->GetImpl(0));
  if (own && own->IsUnownedOr(array)) return own;
  return nullptr;
}

// Here array is the array being edited and parent is the link to set: SetValues() passes null as
// parent to release an old value and the array itself to adopt a new one. Covered values are
// linked directly through LinkParent, the others through their SetParent.
void LinkValue(const VORIWflCMMValue_var& value, DUNBaseUnknown* array, DUNBaseUnknown* parent)
{
  if (VORWflCMMValueBase* own = Covered(value, array))
  {
    // Values read for the array are linked to it already.
    if (!own->IsParent(parent)) own->LinkParent(parent);
  }
  else
    Link(value, parent);
}

template <class I>
bool HoldsNull(const DUNListVal<DUNVar<I>>& list)
{
  // An empty list holds no null, so the setters accept it and it clears the array's list.
  for (const DUNVar<I>& entry : list)
    if (!entry) return true;
  return false;
}

// The array's own application-data container, asked for on every call.
template <class Call>
HRESULT WithContainer(DUNBaseUnknown* array, Call&& call)
{
  // The assignment asks the array object for its container interface, and E_NOINTERFACE tells the
  // caller that it has none.
  VORIWflCMMAppDataContainer_var container = array;
  if (!container) return E_NOINTERFACE;
  return call(*container);
}
}  // namespace

// Tells the library's own value objects from other implementations of the interface. The handle is
// used without a null test, which relies on SetValues() keeping null entries out of the list.
bool VORWflCMMArrayVariable::OwnValue::operator()(const VORIWflCMMValue_var& value) const
{
  return VORWflCMMValueBase::Of(value->GetImpl(0)) != nullptr;
}

// Same test for expressions, with the same need for a non-null handle, which SetExpressions()
// ensures for the list.
bool VORWflCMMArrayVariable::OwnExpression::operator()(const VORIWflCMMExpression_var& expression) const
{
  return dynamic_cast<VORWflCMMExpression*>(expression->GetImpl(0)) != nullptr;
}

VORWflCMMArrayVariable::VORWflCMMArrayVariable() = default;

VORWflCMMArrayVariable::~VORWflCMMArrayVariable() = default;

// ---- data type, sub-type, sizable, dimension, units ---------------------------------------

HRESULT VORWflCMMArrayVariable::GetDataType(VORIWflCMMValue::DataType& type)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetDataType", [&]() -> HRESULT {
    type = _dataType;
    return S_OK;
  });
}

HRESULT VORWflCMMArrayVariable::GetDataType(DUNUnicodeString& type)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetDataType", [&]() -> HRESULT {
    EnumToString(_dataType, type);
    return S_OK;
  });
}

HRESULT VORWflCMMArrayVariable::SetDataType(const VORIWflCMMValue::DataType& type)
{
  return VORWflCMMEdit<Event>("VORWflCMMArrayVariable::SetDataType", this, Event::KindDataType, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // Record comes before the assignment because it reads the old
                                // value from the member; after the assignment, old and new would
                                // be equal. The other single-value setters keep this order too.
                                states.Record(&State::dataType, _dataType, type);
                                _dataType = type;
                                return S_OK;
                              });
}

HRESULT VORWflCMMArrayVariable::SetDataType(const DUNUnicodeString& type)
{
  // DataTypeString is the starting value, so it is what gets set if StringToEnum leaves its output
  // alone. The edit, its lock check and its event come from the enum overload.
  VORIWflCMMValue::DataType value = VORIWflCMMValue::DataTypeString;
  StringToEnum(type, value);
  return SetDataType(value);
}

HRESULT VORWflCMMArrayVariable::GetSubType(DUNUnicodeString& subType)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetSubType", [&]() -> HRESULT {
    subType = _subType;
    return S_OK;
  });
}

HRESULT VORWflCMMArrayVariable::SetSubType(const DUNUnicodeString& subType)
{
  return VORWflCMMEdit<Event>("VORWflCMMArrayVariable::SetSubType", this, Event::KindSubType, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::subType, _subType, subType);
                                _subType = subType;
                                return S_OK;
                              });
}

HRESULT VORWflCMMArrayVariable::IsSizable(boolean& sizable)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::IsSizable", [&]() -> HRESULT {
    sizable = _sizable;
    return S_OK;
  });
}

HRESULT VORWflCMMArrayVariable::SetSizable(const boolean& sizable)
{
  return VORWflCMMEdit<Event>("VORWflCMMArrayVariable::SetSizable", this, Event::KindSizable, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::sizable, _sizable, sizable);
                                _sizable = sizable;
                                return S_OK;
                              });
}

HRESULT VORWflCMMArrayVariable::GetArrayDimension(DUNUnicodeString& dimension)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetArrayDimension",
                            [&]() { return VORWflCMMCopyOut(dimension, _dimension); });
}

HRESULT VORWflCMMArrayVariable::SetArrayDimension(const DUNListValDUNUnicodeString& sizes)
{
  const HRESULT hr = VORWflCMMOperation("VORWflCMMArrayVariable::SetArrayDimension", [&]() -> HRESULT {
    // An empty list is refused here, before any edit starts, and the string overload is not
    // reached.
    return sizes.IsEmpty() ? E_FAIL : S_OK;
  });
  if (FAILED(hr)) return hr;
  // Builds the bracketed text that is stored: sizes 3 and 4 become [3,4], and a single size 5
  // becomes [5]. The list counts from 1, so the comma goes in front of each entry after the first.
  DUNUnicodeString text("[");
  for (int i = 1; i <= sizes.Size(); ++i)
  {
    if (i > 1) text.Append(",");
    text.Append(sizes[i]);
  }
  text.Append("]");
  return SetArrayDimension(text);
}

HRESULT VORWflCMMArrayVariable::SetArrayDimension(const DUNUnicodeString& dimension)
{
  return VORWflCMMEdit<Event>("VORWflCMMArrayVariable::SetArrayDimension", this, Event::KindDimension,
                              VORWflCMMLock::Check, [&](States& states) -> HRESULT {
                                states.Record(&State::dimension, _dimension, dimension);
                                _dimension = dimension;
                                return S_OK;
                              });
}

HRESULT VORWflCMMArrayVariable::GetUnits(DUNUnicodeString& units)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetUnits", [&]() { return VORWflCMMCopyOut(units, _units); });
}

HRESULT VORWflCMMArrayVariable::SetUnits(const DUNUnicodeString& units)
{
  return VORWflCMMEdit<Event>("VORWflCMMArrayVariable::SetUnits", this, Event::KindUnits, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                states.Record(&State::units, _units, units);
                                _units = units;
                                return S_OK;
                              });
}

// ---- limit, expressions, values ------------------------------------------------------------

HRESULT VORWflCMMArrayVariable::GetLimit(VORIWflCMMLimit_var& limit)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetLimit", [&]() { return VORWflCMMCopyOut(limit, _limit); });
}

HRESULT VORWflCMMArrayVariable::SetLimit(VORIWflCMMLimit_var& limit)
{
  return VORWflCMMEdit<Event>("VORWflCMMArrayVariable::SetLimit", this, Event::KindLimit, VORWflCMMLock::Check,
                              [&](States& states) -> HRESULT {
                                // Null is accepted and clears the limit. The old limit is unlinked
                                // before the new one is linked; in the reverse order, setting the
                                // same limit again would leave it stored but without a parent.
                                const VORIWflCMMLimit_var replacement = limit;
                                states.Record(&State::limit, _limit, replacement);
                                if (_limit) Link(_limit, nullptr);
                                _limit = replacement;
                                if (_limit) Link(_limit, this);
                                return S_OK;
                              });
}

HRESULT VORWflCMMArrayVariable::GetExpressions(DUNListValVORIWflCMMExpression& expressions)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetExpressions",
                            [&]() { return VORWflCMMCopyOut(expressions, _expressions); });
}

HRESULT VORWflCMMArrayVariable::SetExpressions(const DUNListValVORIWflCMMExpression& expressions)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMArrayVariable::SetExpressions", this, Event::KindExpressions, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // Null entries are refused before anything changes, since Link() calls through each handle
        // and would fail halfway through the lists.
        if (HoldsNull(expressions)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        // The copy keeps the old entries available for unlinking and for Record, which here runs
        // after the member is overwritten. All old entries are released before the new ones are
        // linked, so an expression present in both lists ends up linked to the array.
        const DUNListValVORIWflCMMExpression before = _expressions;
        for (const VORIWflCMMExpression_var& old : before) Link(old, nullptr);
        _expressions = expressions;
        for (const VORIWflCMMExpression_var& expression : _expressions) Link(expression, this);
        // The lookup is built on the list just replaced; without this call FindExpression() could
        // answer from the old entries.
        _expressionByIndex.Invalidate();
        states.Record(&State::expressions, before, _expressions);
        return S_OK;
      });
}

HRESULT VORWflCMMArrayVariable::GetValues(DUNListValVORIWflCMMValue& values)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetValues", [&]() { return VORWflCMMCopyOut(values, _values); });
}

HRESULT VORWflCMMArrayVariable::SetValues(const DUNListValVORIWflCMMValue& values)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMArrayVariable::SetValues", this, Event::KindValues, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (HoldsNull(values)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        // Follows the same order as SetExpressions(): with old values a, b and new values b, c,
        // first a and b are released, then b and c are linked, so b keeps its parent. LinkValue()
        // replaces Link() because values have the direct route for covered entries.
        const DUNListValVORIWflCMMValue before = _values;
        for (const VORIWflCMMValue_var& old : before) LinkValue(old, this, nullptr);
        _values = values;
        for (const VORIWflCMMValue_var& value : _values) LinkValue(value, this, this);
        // Needed so that GetElementAsVariable() does not find a value that has left the list.
        _valueByIndex.Invalidate();
        states.Record(&State::values, before, _values);
        return S_OK;
      });
}

// ---- per-element formulation and application data -------------------------------------------

HRESULT VORWflCMMArrayVariable::GetFormulation(const DUNUnicodeString& index,
                                               VORIWflCMMVariableFormulation_var& formulation)
{
  // The overload without an index supplies the formulation, and the index is then set on that
  // object to aim it at one element. A success without a formulation counts as E_FAIL, because
  // there is nothing to set the index on.
  const HRESULT hr = GetFormulation(formulation);
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetFormulation", [&]() -> HRESULT {
    if (FAILED(hr)) return hr;
    if (!formulation) return E_FAIL;
    return formulation->SetIndex(index);
  });
}

HRESULT VORWflCMMArrayVariable::GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                const DUNUnicodeString& index, DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetAppDataValue", [&]() {
    return WithContainer(this, [&](VORIWflCMMAppDataContainer& c) { return c.GetValue(key, subKey, value, index); });
  });
}

HRESULT VORWflCMMArrayVariable::SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                const DUNUnicodeString& index, const DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::SetAppDataValue", [&]() {
    // The container takes the value before the index, the reverse of this method's own order. Both
    // are strings of the same type, so swapping them would still compile and store the text under
    // the wrong index.
    return WithContainer(this, [&](VORIWflCMMAppDataContainer& c) { return c.SetValue(key, subKey, value, index); });
  });
}

HRESULT VORWflCMMArrayVariable::GetAppData(const DUNUnicodeString& index, DUNListValVORIWflCMMAppData& appData)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetAppData", [&]() {
    return WithContainer(this, [&](VORIWflCMMAppDataContainer& c) { return c.GetAppData(appData, index); });
  });
}

HRESULT VORWflCMMArrayVariable::RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                                                   const DUNUnicodeString& index)
{
  return VORWflCMMOperation("VORWflCMMArrayVariable::RemoveAppDataValue", [&]() {
    return WithContainer(this, [&](VORIWflCMMAppDataContainer& c) { return c.RemoveAppData(key, subKey, index); });
  });
}

// ---- elements by index ------------------------------------------------------------------------

HRESULT VORWflCMMArrayVariable::GetElementAsVariable(const DUNUnicodeString& index,
                                                     VORIWflCMMScalarVariable_var& element)
{
  // Finds the value for the index and has the factory wrap it as a scalar variable. An unknown
  // index gives S_FALSE, which passes a SUCCEEDED test, so callers must check element for null.
  // E_NOINTERFACE means that the object created does not offer the scalar interface.
  return VORWflCMMOperation("VORWflCMMArrayVariable::GetElementAsVariable", [&]() -> HRESULT {
    element = nullptr;
    const VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
    if (!factory) return E_FAIL;
    const VORIWflCMMValue_var value = _valueByIndex.Find(_values, index);
    if (!value) return S_FALSE;
    DUNBaseUnknown_var view;
    const HRESULT hr = factory->CreateArrayValueAsVariable(value, view);
    if (FAILED(hr)) return hr;
    element = view;
    return element ? S_OK : E_NOINTERFACE;
  });
}

// Direct lookup for callers that hold the class itself, such as the element view's
// GetExpression(). It returns a handle rather than a result code.
VORIWflCMMExpression_var VORWflCMMArrayVariable::FindExpression(const DUNUnicodeString& index)
{
  return _expressionByIndex.Find(_expressions, index);
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMArrayVariable::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  using Defs = VORWflCMMXMLDefs;
  return VORWflCMMOperation("VORWflCMMArrayVariable::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    HRESULT hr = ReadBase(element);
    if (FAILED(hr)) return hr;

    DUNUnicodeString text;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_DATATYPE, text))) return hr;
    // Has to come before the values are read, because ReadArrayValues is given _dataType.
    VORWflCMMVariableContents::DecodeDataType(element, text, _dataType);
    // The text is reset before each reuse, so an attribute that GetAttribute leaves unwritten is
    // not filled with the previous attribute's text. After a move the reset also puts the string
    // back into a known state.
    text = DUNUnicodeString();
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_SIZABLE, text))) return hr;
    _sizable = VORWflCMMXMLUtils::BooleanFromString(text, 0);
    text = DUNUnicodeString();
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_DIMENSIONS, text))) return hr;
    _dimension = std::move(text);
    text = DUNUnicodeString();
    (void)element->GetAttribute(Defs::ATTRNAME_UNITS, text);
    // The result of reading the units is ignored, so a failure there does not stop the load,
    // unlike the attributes above.
    _units = std::move(text);

    std::vector<DUNIDOMElement_var> elements;
    if (FAILED(hr = VORWflCMMVariableContents::Children(element, Defs::ELEMNAME_VALUE, elements))) return hr;
    DUNListValVORIWflCMMValue values;
    if (FAILED(hr = VORWflCMMVariableContents::ReadArrayValues(factory, elements, this, _dataType, values))) return hr;
    // ReadArrayValues is given this array, and the values it returns may already be linked to it.
    // If SetValues() then refuses them, they are detached so that they do not keep a parent that
    // does not list them.
    hr = SetValues(values);
    if (FAILED(hr)) VORWflCMMVariableContents::DetachValues(values, this);
    return FAILED(hr) ? hr : S_OK;
  });
}

HRESULT VORWflCMMArrayVariable::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  using Defs = VORWflCMMXMLDefs;
  return VORWflCMMOperation("VORWflCMMArrayVariable::Write", [&]() -> HRESULT {
    // The element is passed as a handle but must already exist on entry, as attributes and values
    // are added to it.
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = WriteBase(element);
    if (FAILED(hr)) return hr;
    DUNUnicodeString type;
    EnumToString(_dataType, type);
    if (FAILED(hr = element->SetAttribute(Defs::ATTRNAME_DATATYPE, type))) return hr;
    if (FAILED(hr = element->SetAttribute(Defs::ATTRNAME_SIZABLE, _sizable ? "true" : "false"))) return hr;
    // Empty dimensions and units are left out of the XML, whereas data type and sizable are
    // written each time. The first failing call ends the write and leaves the element partly
    // filled.
    if (!_dimension.IsEmpty() && FAILED(hr = element->SetAttribute(Defs::ATTRNAME_DIMENSIONS, _dimension))) return hr;
    if (!_units.IsEmpty() && FAILED(hr = element->SetAttribute(Defs::ATTRNAME_UNITS, _units))) return hr;
    return VORWflCMMVariableContents::WriteArrayValues(document, element, _values);
  });
}
