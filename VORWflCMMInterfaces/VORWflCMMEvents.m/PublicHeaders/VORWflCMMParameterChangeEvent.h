#ifndef VORWflCMMParameterChangeEvent_H
#define VORWflCMMParameterChangeEvent_H

// Changes of a parameter. Source and subject are the parameter, the member
// is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMParameterChangeState
{
  DUNUnicodeString name;
  DUNUnicodeString description;
  VORIWflCMMParameter::Mode mode = VORIWflCMMParameter::ModeIn;
  boolean transient = 0;
  VORIWflCMMVariable_var variable;
};

class VORWflCMMParameterChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMParameterChangeEvent, VORWflCMMParameterChangeState>
{
public:
  using State = VORWflCMMParameterChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindName = 1,  // name
    KindDescription = 2,  // description
    KindMode = 3,  // mode
    KindTransient = 4,  // transient
    KindVariable = 5  // variable
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMParameterChangeEvent, VORWflCMMParameterChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
