#ifndef VORIWflCMMEditGateway_H
#define VORIWflCMMEditGateway_H

// Editing a gateway uses the operations of the read interface; a class that
// serves this interface therefore answers VORIWflCMMGateway too.

#include "VORIWflCMMGateway.h"

#define DUN_OPS_VORIWflCMMEditGateway(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditGateway, VORIWflCMMGateway)

#endif
