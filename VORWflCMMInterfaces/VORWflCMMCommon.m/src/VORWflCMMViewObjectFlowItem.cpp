/*
 * Attaches view data to flow items and to the activity classes named in the registration, and
 * turns its changes into flow item events. The container calls in with a change code and the lists
 * before and after.
 */
#include "VORWflCMMViewObjectFlowItem.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowItemChangeEvent.h"
#include "VORWflCMMRegistration.h"

// "KRVMemSimulation" and "KRVMemSimulation_Activity" are activity classes
// of another library, named only.
VORWflCMMRegisterClass(VORWflCMMViewObjectFlowItem, 2, VORIWflCMMViewObject::MetaObject(),
                       EXTENDS("KRVMemSimulation"), EXTENDS("KRVMemSimulation_Activity"),
                       EXTENDS("VORWflCMMFunctionStep"), EXTENDS("VORWflCMMProcessStep"), TIE(VORIWflCMMViewObject))

HRESULT VORWflCMMViewObjectFlowItem::NotifyAppDataChange(int change, const DUNListValVORIWflCMMAppData& oldList,
                                                         const DUNListValVORIWflCMMAppData& newList)
{
  return VORWflCMMOperation("VORWflCMMViewObjectFlowItem::NotifyAppDataChange", [&]() -> HRESULT {
    // Code 0 becomes the "set" event and 1 the "removed" event; other codes succeed silently. The
    // test must stay, because the choice of kind below treats anything but 0 as a removal.
    if (change != 0 && change != 1) return S_OK;
    if (!VORWflCMMEvent::HasSubscribers()) return S_OK;
    VORWflCMMFlowItemChangeEvent::State before;
    VORWflCMMFlowItemChangeEvent::State after;
    before.viewData = oldList;
    after.viewData = newList;
    // The event is sent for the extended object, not for this extension.
    DUNBaseUnknown* item = Holder();
    return VORWflCMMFlowItemChangeEvent::FireEvent(
        item,
        change == 0 ? VORWflCMMFlowItemChangeEvent::KindViewDataSet : VORWflCMMFlowItemChangeEvent::KindViewDataRemoved,
        item, nullptr, before, after);
  });
}
