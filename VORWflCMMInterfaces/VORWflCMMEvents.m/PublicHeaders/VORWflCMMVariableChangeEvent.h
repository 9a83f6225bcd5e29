#ifndef VORWflCMMVariableChangeEvent_H
#define VORWflCMMVariableChangeEvent_H

// Changes every variable kind shares. Source and subject are the variable,
// the member is null. The scalar, array and aggregate variables fire their own
// classes for the rest; a subscription names the exact class.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMAppData.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMVariableChangeState
{
  DUNUnicodeString name;
  DUNUnicodeString tag;
  DUNListValVORIWflCMMAppData appData;  // the whole list
};

class VORWflCMMVariableChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMVariableChangeEvent, VORWflCMMVariableChangeState>
{
public:
  using State = VORWflCMMVariableChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindName = 1,  // name
    KindTag = 2,  // tag
    KindAppDataSet = 3,  // appData
    KindAppDataRemoved = 4  // appData
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMVariableChangeEvent, VORWflCMMVariableChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
