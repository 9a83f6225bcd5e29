#ifndef VORWflCMMActivityChangeEvent_H
#define VORWflCMMActivityChangeEvent_H

// Changes of an activity. Source and subject are the activity; the member is
// the configuration, parameter, data flow, implementation or content
// reference that was set, added or removed, or null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMActivityChangeState
{
  DUNUnicodeString name;
  DUNUnicodeString description;
  VORIWflCMMPropertySet_var activityConfig;
  VORIWflCMMPropertySet_var executionConfig;
  DUNBaseUnknown_var object;
  VORIWflCMMWorkflow_var activeImplementation;
  DUNListValVORIWflCMMParameter parameters;
  DUNListValVORIWflCMMDataFlow dataFlows;
  DUNListValVORIWflCMMWorkflow implementations;
  DUNListValVORIWflCMMContentReference contentReferences;
};

class VORWflCMMActivityChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMActivityChangeEvent, VORWflCMMActivityChangeState>
{
public:
  using State = VORWflCMMActivityChangeState;

  // Change kinds, and the state member each one fills. This library fires no
  // kind that fills name or description.
  enum Kind : int
  {
    KindActivityConfig = 3,  // activityConfig
    KindExecutionConfig = 4,  // executionConfig
    KindActiveImplementation = 5,  // activeImplementation
    KindParameterAdded = 6,  // parameters
    KindParameterRemoved = 7,  // parameters
    KindParameters = 8,  // parameters
    KindDataFlowAdded = 9,  // dataFlows
    KindDataFlowRemoved = 10,  // dataFlows
    KindDataFlows = 11,  // dataFlows
    KindImplementationAdded = 12,  // implementations
    KindImplementationRemoved = 13,  // implementations
    KindImplementations = 14,  // implementations
    KindContentReferenceAdded = 15,  // contentReferences
    KindContentReferenceRemoved = 16,  // contentReferences
    KindContentReferences = 17  // contentReferences
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMActivityChangeEvent, VORWflCMMActivityChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
