#ifndef VORIWflCMMLifecycle_H
#define VORIWflCMMLifecycle_H

// Lifecycle notifications of a flow item that another library defines. This
// library only calls it, so every operation answers E_NOTIMPL until an
// implementation (or a test stand-in) overrides it.

#include "DUNInterface.h"

// OnRemoved: the item has just left a logical workflow.
#define DUN_OPS_VORIWflCMMLifecycle(OP) OP(DEFAULT, HRESULT, OnRemoved, (), (), )
DUN_DECLARE_INTERFACE(VORIWflCMMLifecycle, DUNBaseUnknown)

#endif
