#ifndef VORWflCMMFunctionStep_H
#define VORWflCMMFunctionStep_H

// A step that runs one function: the extension its step configuration names,
// with its execution configuration. Only the XML is its own; everything else
// is the step base's.

#include "VORWflCMMStepBase.h"

class VORWflCMMFunctionStep : public VORWflCMMStepBase
{
  DUNDeclareClass
public:
  VORWflCMMFunctionStep();

  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  // S_FALSE without an execution configuration.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);
};

#endif
