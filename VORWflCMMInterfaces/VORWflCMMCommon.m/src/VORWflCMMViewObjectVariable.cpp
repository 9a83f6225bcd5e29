/*
 * Attaches view data to scalar and array variables. Changes are passed on with the extended object
 * to the notification that VORWflCMMAppDataContainer provides for variables, so no event is built
 * here and that function's result is the answer.
 */
#include "VORWflCMMViewObjectVariable.h"

#include "VORWflCMMAppDataContainer.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMViewObjectVariable, 2, VORIWflCMMViewObject::MetaObject(),
                       EXTENDS("VORWflCMMScalarVariable"), EXTENDS("VORWflCMMArrayVariable"),
                       TIE(VORIWflCMMViewObject))

HRESULT VORWflCMMViewObjectVariable::NotifyAppDataChange(int change, const DUNListValVORIWflCMMAppData& oldList,
                                                         const DUNListValVORIWflCMMAppData& newList)
{
  return VORWflCMMOperation("VORWflCMMViewObjectVariable::NotifyAppDataChange", [&]() {
    return VORWflCMMAppDataContainer::NotifyVariable(Holder(), change, oldList, newList);
  });
}
