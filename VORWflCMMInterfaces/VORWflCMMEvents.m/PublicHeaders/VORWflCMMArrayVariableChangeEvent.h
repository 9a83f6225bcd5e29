#ifndef VORWflCMMArrayVariableChangeEvent_H
#define VORWflCMMArrayVariableChangeEvent_H

// Changes of an array variable. Source and subject are the variable, the
// member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMArrayVariableChangeState
{
  VORIWflCMMValue::DataType dataType = VORIWflCMMValue::DataTypeString;
  DUNUnicodeString subType;
  boolean sizable = 0;
  DUNUnicodeString dimension;  // the dimension text, such as [3,4]
  DUNUnicodeString units;
  VORIWflCMMLimit_var limit;
  DUNListValVORIWflCMMExpression expressions;
  DUNListValVORIWflCMMValue values;
};

class VORWflCMMArrayVariableChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMArrayVariableChangeEvent, VORWflCMMArrayVariableChangeState>
{
public:
  using State = VORWflCMMArrayVariableChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindDataType = 1,  // dataType
    KindSubType = 2,  // subType
    KindDimension = 3,  // dimension
    KindSizable = 4,  // sizable
    KindUnits = 5,  // units
    KindLimit = 6,  // limit
    KindExpressions = 7,  // expressions
    KindValues = 8  // values
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMArrayVariableChangeEvent, VORWflCMMArrayVariableChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
