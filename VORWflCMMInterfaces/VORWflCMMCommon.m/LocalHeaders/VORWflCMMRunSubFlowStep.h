#ifndef VORWflCMMRunSubFlowStep_H
#define VORWflCMMRunSubFlowStep_H

// A step that runs another flow, given by its step configuration alone. It
// neither reads nor writes free-form attributes or an execution configuration.

#include "VORWflCMMStepBase.h"

class VORWflCMMRunSubFlowStep : public VORWflCMMStepBase
{
  DUNDeclareClass
public:
  VORWflCMMRunSubFlowStep();

  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  // S_FALSE without a step configuration.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);
};

#endif
