/*
 * Offers the activity interface for the host's activity without holding any state. Each call looks
 * up the activity this extension belongs to and forwards to it, or answers E_UNEXPECTED when there
 * is none.
 */
#include "VORWflCMMHostActivityFace.h"

#include "DUNRegistration.h"
#include "VORWflCMMHostActivity.h"

// Looked up along the base records, so classes derived from the host's
// activity carry it too.
DUNRegisterClass(VORWflCMMHostActivityFace, 2, VORIWflCMMActivity::MetaObject(), "VORWflCMMHost",
                 EXTENDS("VORWflCMMHostActivity"), BOA(VORIWflCMMActivity))

VORWflCMMHostActivity* VORWflCMMHostActivityFace::Activity() const
{
  // The cast accepts classes derived from VORWflCMMHostActivity too. A missing outer object and
  // one of another class both give null.
  DUNBaseUnknown* outer = DUNGetOuter();
  return outer ? dynamic_cast<VORWflCMMHostActivity*>(outer->GetImpl(0)) : nullptr;
}

HRESULT VORWflCMMHostActivityFace::GetWorkflow(VORIWflCMMWorkflow_var& workflow)
{
  VORWflCMMHostActivity* activity = Activity();
  if (!activity) return E_UNEXPECTED;
  // The result code is not used; the variable decides. An activity without an active
  // implementation therefore answers S_FALSE, which is still a success code, so callers must test
  // workflow.
  activity->GetActiveImplementation(workflow);
  return workflow ? S_OK : S_FALSE;
}

HRESULT VORWflCMMHostActivityFace::GetContentReferences(DUNListValVORIWflCMMContentReference& references)
{
  VORWflCMMHostActivity* activity = Activity();
  return activity ? activity->GetContentReferences(references) : E_UNEXPECTED;
}

HRESULT VORWflCMMHostActivityFace::AddContentReference(VORIWflCMMContentReference_var& reference)
{
  VORWflCMMHostActivity* activity = Activity();
  return activity ? activity->AddContentReference(reference) : E_UNEXPECTED;
}

HRESULT VORWflCMMHostActivityFace::RemoveContentReference(VORIWflCMMContentReference_var& reference)
{
  VORWflCMMHostActivity* activity = Activity();
  return activity ? activity->RemoveContentReference(reference) : E_UNEXPECTED;
}

HRESULT VORWflCMMHostActivityFace::SetContentReferences(const DUNListValVORIWflCMMContentReference& references)
{
  VORWflCMMHostActivity* activity = Activity();
  return activity ? activity->SetContentReferences(references) : E_UNEXPECTED;
}

HRESULT VORWflCMMHostActivityFace::SetModified(boolean modified)
{
  VORWflCMMHostActivity* activity = Activity();
  if (!activity) return E_UNEXPECTED;
  // Any nonzero value counts as true. This sets the flag directly, outside the edit mechanism that
  // SetName uses.
  activity->SetModified(modified != 0);
  return S_OK;
}
