#ifndef VORWflCMMLimitChangeEvent_H
#define VORWflCMMLimitChangeEvent_H

// Changes of a limit. Source and subject are the limit, the member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMLimit.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMLimitChangeState
{
  VORIWflCMMLimit::LimitType limitType = VORIWflCMMLimit::LimitChoice;
  DUNUnicodeString limitString;  // the limit text
};

class VORWflCMMLimitChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMLimitChangeEvent, VORWflCMMLimitChangeState>
{
public:
  using State = VORWflCMMLimitChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindLimitType = 1,  // limitType
    KindLimitString = 2  // limitString
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMLimitChangeEvent, VORWflCMMLimitChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
