#ifndef VORWflCMMPropertyChangeEvent_H
#define VORWflCMMPropertyChangeEvent_H

// Changes of a property. Source and subject are the property, the member is
// null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMPropertyChangeState
{
  DUNUnicodeString name;
  DUNUnicodeString description;
  VORIWflCMMParameter::Mode mode = VORIWflCMMParameter::ModeLocal;
  VORIWflCMMVariable_var variable;
};

class VORWflCMMPropertyChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMPropertyChangeEvent, VORWflCMMPropertyChangeState>
{
public:
  using State = VORWflCMMPropertyChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindName = 1,  // name
    KindDescription = 2,  // description
    KindMode = 3,  // mode
    KindVariable = 4  // variable
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMPropertyChangeEvent, VORWflCMMPropertyChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
