#ifndef VORWflCMMScalarVariable_H
#define VORWflCMMScalarVariable_H

// A variable holding one value with data type, sub-type, units, limit and
// expression; it owns the limit, the expression and the value (their parent
// is the variable) and keeps the value inside the limit.
//
// Created by name ("VORWflCMMScalarVariable", the factory's
// CreateScalarVariable). The object itself is its VORIWflCMMEditVariable;
// VORIWflCMMEditScalarVariable and VORIWflCMMParser are served by adapters.
// Edits fire VORWflCMMScalarVariableChangeEvent (kinds 1 data type,
// 2 sub-type, 3 units, 4 limit, 5 expression, 6 value) after the process
// lock allowed them.
//
// Limit validation (SetDataType, SetLimit, SetValue): the limit is prepared
// for the data type and judges the value's text. An empty text lies inside
// every limit. A text outside is replaced by the limit's proposal, stored as
// the value would store it under this variable, with only the limit test
// skipped. A limit that cannot be prepared or cannot judge the text refuses
// the change with E_FAIL.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditScalarVariable.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMVariableBase.h"

class VORWflCMMScalarVariable : public VORWflCMMVariableBase
{
  DUNDeclareClass
public:
  VORWflCMMScalarVariable();
  ~VORWflCMMScalarVariable() override;

  // ---- VORIWflCMMEditScalarVariable (through the adapter) ----
  HRESULT GetDataType(VORIWflCMMValue::DataType& type);
  HRESULT GetDataType(DUNUnicodeString& type);
  // Lock check; with a limit, the new type is tried first (limit prepared,
  // value validated) and a failure keeps the old one; kind 1, also for the
  // same type.
  HRESULT SetDataType(const VORIWflCMMValue::DataType& type);
  HRESULT SetDataType(const DUNUnicodeString& type);
  // S_OK, also when empty.
  HRESULT GetSubType(DUNUnicodeString& subType);
  HRESULT SetSubType(const DUNUnicodeString& subType);
  HRESULT GetUnits(DUNUnicodeString& units);
  HRESULT SetUnits(const DUNUnicodeString& units);
  HRESULT GetLimit(VORIWflCMMLimit_var& limit);
  // Lock check; the value is validated against the new limit (null: none),
  // a failure keeps the old limit; kind 4.
  HRESULT SetLimit(VORIWflCMMLimit_var& limit);
  HRESULT GetExpression(VORIWflCMMExpression_var& expression);
  HRESULT SetExpression(VORIWflCMMExpression_var& expression);
  HRESULT GetValue(VORIWflCMMValue_var& value);
  // Lock check; the new value is validated against the limit, a failure
  // installs nothing; kind 6.
  HRESULT SetValue(VORIWflCMMValue_var& value);

  // ---- VORIWflCMMParser (through the adapter): the "ScalarVariable" element ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  // Keeps `value` inside `limit` for `type` (see the header comment).
  HRESULT Validate(VORIWflCMMLimit* limit, VORIWflCMMValue* value, VORIWflCMMValue::DataType type);
  // Detaches the old member, installs the new one with this variable as parent.
  template <class I>
  void Attach(DUNVar<I>& member, const DUNVar<I>& replacement);

  VORIWflCMMValue::DataType _dataType = VORIWflCMMValue::DataTypeString;
  // Most variables of a model have a value and none of these.
  struct Rare
  {
    DUNUnicodeString subType;
    DUNUnicodeString units;
    VORIWflCMMLimit_var limit;
    VORIWflCMMExpression_var expression;
  };
  VORWflCMMRareMembers<Rare> _rare;
  VORIWflCMMValue_var _value;
  // While a replacement is stored, the value sees no limit here.
  bool _limitSuspended = false;
};

#endif
