#ifndef VORWflCMMStepChangeEvent_H
#define VORWflCMMStepChangeEvent_H

// Changes of a step. Source and subject are the step, the member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMPropertySet.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMStepChangeState
{
  DUNUnicodeString name;
  DUNUnicodeString description;
  VORIWflCMMExtensionConfig_var stepConfig;
  VORIWflCMMPropertySet_var executionConfig;
};

class VORWflCMMStepChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMStepChangeEvent, VORWflCMMStepChangeState>
{
public:
  using State = VORWflCMMStepChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindName = 1,  // name
    KindDescription = 2,  // description
    KindStepConfig = 3,  // stepConfig
    KindExecutionConfig = 4  // executionConfig
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMStepChangeEvent, VORWflCMMStepChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
