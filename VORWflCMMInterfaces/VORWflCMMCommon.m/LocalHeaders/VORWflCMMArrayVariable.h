#ifndef VORWflCMMArrayVariable_H
#define VORWflCMMArrayVariable_H

// A variable holding one value per element, each value carrying its
// position as its index text ("[0,2]"), with data type, sub-type, units, a
// dimension text ("[3,4]") kept apart from the values, a sizable flag, a
// limit and one expression per element (by the expression's index). It owns
// limit, expressions and values (their parent is the array). Per-element
// formulations and application data live on the array, qualified by index.
//
// Created by name ("VORWflCMMArrayVariable", the factory's
// CreateArrayVariable). The object itself is its VORIWflCMMEditVariable;
// VORIWflCMMEditArrayVariable and VORIWflCMMParser are served by adapters.
// Every setter asks the process lock, none short-cuts an unchanged field,
// none checks values against the limit; events are
// VORWflCMMArrayVariableChangeEvent (kinds 1 data type, 2 sub-type,
// 3 dimension, 4 sizable, 5 units, 6 limit, 7 expressions, 8 values).
//
// Elements are found by index (ignoring case, the first in list order) from
// maps kept beside the lists.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditArrayVariable.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMIndexLookup.h"
#include "VORWflCMMVariableBase.h"

class VORWflCMMArrayVariable : public VORWflCMMVariableBase
{
  DUNDeclareClass
public:
  VORWflCMMArrayVariable();
  ~VORWflCMMArrayVariable() override;

  using VORWflCMMVariableBase::GetAppData;
  using VORWflCMMVariableBase::GetAppDataValue;
  using VORWflCMMVariableBase::GetFormulation;
  using VORWflCMMVariableBase::RemoveAppDataValue;
  using VORWflCMMVariableBase::SetAppDataValue;

  // ---- VORIWflCMMEditArrayVariable (through the adapter) ----
  HRESULT GetDataType(VORIWflCMMValue::DataType& type);
  HRESULT GetDataType(DUNUnicodeString& type);
  HRESULT SetDataType(const VORIWflCMMValue::DataType& type);
  HRESULT SetDataType(const DUNUnicodeString& type);
  // S_OK, also when empty.
  HRESULT GetSubType(DUNUnicodeString& subType);
  HRESULT SetSubType(const DUNUnicodeString& subType);
  HRESULT IsSizable(boolean& sizable);
  HRESULT SetSizable(const boolean& sizable);
  // S_FALSE when empty.
  HRESULT GetArrayDimension(DUNUnicodeString& dimension);
  // "[" + the sizes joined by "," + "]"; an empty list gives E_FAIL.
  HRESULT SetArrayDimension(const DUNListValDUNUnicodeString& sizes);
  // Stored as given: no parsing, the values stay as they are.
  HRESULT SetArrayDimension(const DUNUnicodeString& dimension);
  HRESULT GetUnits(DUNUnicodeString& units);
  HRESULT SetUnits(const DUNUnicodeString& units);
  HRESULT GetLimit(VORIWflCMMLimit_var& limit);
  // Detaches the old limit, attaches the new one (null: none).
  HRESULT SetLimit(VORIWflCMMLimit_var& limit);
  HRESULT GetExpressions(DUNListValVORIWflCMMExpression& expressions);
  // A list holding a null gives E_INVALIDARG and changes nothing; else the
  // old expressions are detached and the new ones attached.
  HRESULT SetExpressions(const DUNListValVORIWflCMMExpression& expressions);
  HRESULT GetValues(DUNListValVORIWflCMMValue& values);
  // As SetExpressions, for the values.
  HRESULT SetValues(const DUNListValVORIWflCMMValue& values);
  // The variable's formulation, set to the element's index; E_FAIL when
  // none was made.
  HRESULT GetFormulation(const DUNUnicodeString& index, VORIWflCMMVariableFormulation_var& formulation);
  // The application-data container's operations for one element;
  // E_NOINTERFACE while the array has no container.
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,
                          DUNUnicodeString& value);
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& index,
                          const DUNUnicodeString& value);
  HRESULT GetAppData(const DUNUnicodeString& index, DUNListValVORIWflCMMAppData& appData);
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                             const DUNUnicodeString& index);
  // A view of the first value with that index as a scalar variable; S_FALSE
  // and null when no value has it; E_FAIL without factory.
  HRESULT GetElementAsVariable(const DUNUnicodeString& index, VORIWflCMMScalarVariable_var& element);

  // ---- VORIWflCMMParser (through the adapter): the "ArrayVariable" element ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

  // The first expression whose index equals `index` ignoring case, or null.
  VORIWflCMMExpression_var FindExpression(const DUNUnicodeString& index);

private:
  struct OwnValue
  {
    bool operator()(const VORIWflCMMValue_var& value) const;
  };
  struct OwnExpression
  {
    bool operator()(const VORIWflCMMExpression_var& expression) const;
  };

  VORIWflCMMValue::DataType _dataType = VORIWflCMMValue::DataTypeString;
  DUNUnicodeString _subType;
  boolean _sizable = 1;
  DUNUnicodeString _dimension;
  DUNUnicodeString _units;
  VORIWflCMMLimit_var _limit;
  DUNListValVORIWflCMMExpression _expressions;
  DUNListValVORIWflCMMValue _values;
  VORWflCMMIndexLookup<VORIWflCMMValue, OwnValue> _valueByIndex;
  VORWflCMMIndexLookup<VORIWflCMMExpression, OwnExpression> _expressionByIndex;
};

#endif
