/*
 * Turns changes to a variable's app data into variable change events, for the scalar, array and
 * aggregate variable classes it extends. The base container calls NotifyAppDataChange with the
 * lists before and after; this passes them on with the holder as the variable.
 */
#include "VORWflCMMAppDataContainer.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMVariableChangeEvent.h"

VORWflCMMRegisterClass(VORWflCMMAppDataContainer, 2, VORIWflCMMAppDataContainer::MetaObject(),
                       EXTENDS("VORWflCMMScalarVariable"), EXTENDS("VORWflCMMArrayVariable"),
                       EXTENDS("VORWflCMMAggregateVariable"), BOA(VORIWflCMMAppDataContainer))

HRESULT VORWflCMMAppDataContainer::NotifyVariable(DUNBaseUnknown* variable, int change,
                                                  const DUNListValVORIWflCMMAppData& oldList,
                                                  const DUNListValVORIWflCMMAppData& newList)
{
  // Change 0 means set and 1 means removed, the codes the base container sends; another code is
  // ignored with S_OK.
  if (change != 0 && change != 1) return S_OK;
  // Without subscribers the two states are not built at all.
  if (!VORWflCMMEvent::HasSubscribers() || !variable) return S_OK;
  VORWflCMMVariableChangeEvent::State before;
  VORWflCMMVariableChangeEvent::State after;
  before.appData = oldList;
  after.appData = newList;
  // The event is given the implementing object, not the interface pointer that came in.
  DUNBaseUnknown* self = variable->GetImpl(0);
  return VORWflCMMVariableChangeEvent::FireEvent(
      self,
      change == 0 ? VORWflCMMVariableChangeEvent::KindAppDataSet : VORWflCMMVariableChangeEvent::KindAppDataRemoved,
      self, nullptr, before, after);
}

HRESULT VORWflCMMAppDataContainer::NotifyAppDataChange(int change, const DUNListValVORIWflCMMAppData& oldList,
                                                       const DUNListValVORIWflCMMAppData& newList)
{
  return VORWflCMMOperation("VORWflCMMAppDataContainer::NotifyAppDataChange",
                            [&]() { return NotifyVariable(Holder(), change, oldList, newList); });
}
