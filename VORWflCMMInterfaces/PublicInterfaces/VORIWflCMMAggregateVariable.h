#ifndef VORIWflCMMAggregateVariable_H
#define VORIWflCMMAggregateVariable_H

// A record: an ordered list of member variables of any kind, found by name or
// by tag. It has no value of its own. The common variable operations are on
// VORIWflCMMVariable, which every aggregate variable also answers.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMVariable)

#define DUN_OPS_VORIWflCMMAggregateVariable(OP)                                                          \
  OP(VIRTUAL, HRESULT, GetVariables, (DUNListValVORIWflCMMVariable & members), (members), )              \
  OP(VIRTUAL, HRESULT, SetVariables, (const DUNListValVORIWflCMMVariable& members), (members), )         \
  OP(VIRTUAL, HRESULT, FindVariableByName, (const DUNUnicodeString& name, VORIWflCMMVariable_var& member), \
     (name, member), )                                                                                   \
  OP(VIRTUAL, HRESULT, FindVariableByTag, (const DUNUnicodeString& tag, VORIWflCMMVariable_var& member), \
     (tag, member), )
DUN_DECLARE_INTERFACE(VORIWflCMMAggregateVariable, DUNBaseUnknown)

#endif
