#ifndef VORIWflCMMEditObject_H
#define VORIWflCMMEditObject_H

// The editing view of a model object's identity. The operations are those of
// the read interface, so that an object serving this one answers both.

#include "VORIWflCMMObject.h"

#define DUN_OPS_VORIWflCMMEditObject(OP)
DUN_DECLARE_INTERFACE(VORIWflCMMEditObject, VORIWflCMMObject)

#endif
