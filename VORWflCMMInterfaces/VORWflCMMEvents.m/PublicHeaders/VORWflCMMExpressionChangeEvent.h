#ifndef VORWflCMMExpressionChangeEvent_H
#define VORWflCMMExpressionChangeEvent_H

// Changes of an expression. Source and subject are the expression, the
// member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExpression.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMExpressionChangeState
{
  VORIWflCMMExpression::Syntax syntax = VORIWflCMMExpression::SyntaxPlain;
  DUNUnicodeString index;
  DUNUnicodeString expression;  // the expression text
};

class VORWflCMMExpressionChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMExpressionChangeEvent, VORWflCMMExpressionChangeState>
{
public:
  using State = VORWflCMMExpressionChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindSyntax = 1,  // syntax
    KindIndex = 2,  // index
    KindExpression = 3  // expression
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMExpressionChangeEvent, VORWflCMMExpressionChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
