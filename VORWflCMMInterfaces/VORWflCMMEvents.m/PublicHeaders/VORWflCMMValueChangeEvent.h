#ifndef VORWflCMMValueChangeEvent_H
#define VORWflCMMValueChangeEvent_H

// Changes of a value. Source and subject are the value, the member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMValueChangeState
{
  DUNUnicodeString index;
  DUNUnicodeString units;
  boolean error = 0;
  DUNUnicodeString value;  // the stored text
  DUNBaseUnknown_var object;  // what the value holds besides text (a configuration value's configuration)
};

class VORWflCMMValueChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMValueChangeEvent, VORWflCMMValueChangeState>
{
public:
  using State = VORWflCMMValueChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindIndex = 1,  // index
    KindUnits = 2,  // units
    KindError = 3,  // error
    KindValue = 4  // value, or object
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMValueChangeEvent, VORWflCMMValueChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
