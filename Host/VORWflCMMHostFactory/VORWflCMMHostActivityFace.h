#ifndef VORWflCMMHostActivityFace_H
#define VORWflCMMHostActivityFace_H

// VORIWflCMMActivity of the host's activity, as an extension on its class
// name: this GetWorkflow is the activity's own workflow (the active
// implementation), while the flow item's, on the activity itself, is the
// owning one. Operations 2 to 5 forward to the activity's.

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMActivity.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMWorkflow.h"

class VORWflCMMHostActivity;

class VORWflCMMHostActivityFace : public VORIWflCMMActivity
{
  DUNDeclareClass
public:
  HRESULT GetWorkflow(VORIWflCMMWorkflow_var& workflow) override;
  HRESULT GetContentReferences(DUNListValVORIWflCMMContentReference& references) override;
  HRESULT AddContentReference(VORIWflCMMContentReference_var& reference) override;
  HRESULT RemoveContentReference(VORIWflCMMContentReference_var& reference) override;
  HRESULT SetContentReferences(const DUNListValVORIWflCMMContentReference& references) override;
  HRESULT SetModified(boolean modified) override;

private:
  VORWflCMMHostActivity* Activity() const;
};

#endif
