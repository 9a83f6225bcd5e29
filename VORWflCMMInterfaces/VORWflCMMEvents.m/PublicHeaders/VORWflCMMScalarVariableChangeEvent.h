#ifndef VORWflCMMScalarVariableChangeEvent_H
#define VORWflCMMScalarVariableChangeEvent_H

// Changes of a scalar variable. Source and subject are the variable, the
// member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMScalarVariableChangeState
{
  VORIWflCMMValue::DataType dataType = VORIWflCMMValue::DataTypeString;
  DUNUnicodeString subType;
  DUNUnicodeString units;
  VORIWflCMMLimit_var limit;
  VORIWflCMMExpression_var expression;
  VORIWflCMMValue_var value;
};

class VORWflCMMScalarVariableChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMScalarVariableChangeEvent, VORWflCMMScalarVariableChangeState>
{
public:
  using State = VORWflCMMScalarVariableChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindDataType = 1,  // dataType
    KindSubType = 2,  // subType
    KindUnits = 3,  // units
    KindLimit = 4,  // limit
    KindExpression = 5,  // expression
    KindValue = 6  // value
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMScalarVariableChangeEvent, VORWflCMMScalarVariableChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
