#ifndef VORWflCMMAggregateVariableChangeEvent_H
#define VORWflCMMAggregateVariableChangeEvent_H

// Changes of an aggregate variable. Source and subject are the variable, the
// member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMAggregateVariableChangeState
{
  DUNListValVORIWflCMMVariable variables;  // the members
};

class VORWflCMMAggregateVariableChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMAggregateVariableChangeEvent, VORWflCMMAggregateVariableChangeState>
{
public:
  using State = VORWflCMMAggregateVariableChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindVariables = 1  // variables
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMAggregateVariableChangeEvent, VORWflCMMAggregateVariableChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
