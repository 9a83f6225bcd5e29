/*
 * Registers VORWflCMMViewData as a creatable class derived from VORWflCMMAppData.
 */
#include "VORWflCMMViewData.h"

#include "VORIWflCMMViewData.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMViewData, 1, VORWflCMMAppData::MetaObject(), TIE(VORIWflCMMViewData), CREATE)
