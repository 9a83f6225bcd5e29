#ifndef VORIWflCMMJobContainer_H
#define VORIWflCMMJobContainer_H

// The jobs of a process, as the host serves them. This library only calls it,
// so every operation answers E_NOTIMPL until an implementation (or a test
// stand-in) overrides it.

#include "DUNInterface.h"

DUN_FORWARD_INTERFACE(VORIWflCMMJob)

// Refresh brings the list up to date with the job service; GetJobs fills the
// caller's list (the library passes the flag 1).
// provisional: the reserved position 1; the flag as an 8-bit truth value.
#define DUN_OPS_VORIWflCMMJobContainer(OP)                                              \
  OP(DEFAULT, HRESULT, Reserved01, (), (), )                                            \
  OP(DEFAULT, HRESULT, GetJobs, (DUNListValVORIWflCMMJob & jobs, boolean flag), (jobs, flag), ) \
  OP(DEFAULT, HRESULT, Refresh, (), (), )
DUN_DECLARE_INTERFACE(VORIWflCMMJobContainer, DUNBaseUnknown)

#endif
