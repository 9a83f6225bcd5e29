#ifndef VORIWflCMMViewData_H
#define VORIWflCMMViewData_H

// A keyed text entry that a user interface stores on a flow item or variable:
// an application-data entry of its own class, with the same operations.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMAppData.h"

#define DUN_OPS_VORIWflCMMViewData(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMViewData, VORIWflCMMAppData)

#endif
