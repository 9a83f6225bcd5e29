#ifndef VORIWflCMMExpression_H
#define VORIWflCMMExpression_H

// A condition or formula text with the syntax it is written in and an index
// text. The library stores and persists the text; it never evaluates it.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMEnumerations.h"

#define DUN_OPS_VORIWflCMMExpression(OP)                                                                 \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, GetSyntax, (VORIWflCMMExpression::Syntax & syntax), (syntax), )                   \
  OP(VIRTUAL, HRESULT, SetSyntax, (VORIWflCMMExpression::Syntax syntax), (syntax), )                     \
  OP(VIRTUAL, HRESULT, GetIndex, (DUNUnicodeString & index), (index), )                                  \
  OP(VIRTUAL, HRESULT, SetIndex, (const DUNUnicodeString& index), (index), )                             \
  OP(VIRTUAL, HRESULT, GetExpression, (DUNUnicodeString & text), (text), )                               \
  OP(VIRTUAL, HRESULT, SetExpression, (const DUNUnicodeString& text), (text), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMExpression, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMExpression)

#endif
