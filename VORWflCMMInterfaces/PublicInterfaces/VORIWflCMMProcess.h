#ifndef VORIWflCMMProcess_H
#define VORIWflCMMProcess_H

// A process as the host serves it: the jobs run on it and its lock state.
// This library only calls it, so every operation answers E_NOTIMPL until an
// implementation (or a test stand-in) overrides it.

#include "DUNInterface.h"

DUN_FORWARD_INTERFACE(VORIWflCMMJobContainer)

// Lock states: 1 edits go on (the user chose so), 2 a job of the process is
// running, 3 a job has finished since the process was loaded, 4 the process
// awaits reloading (every edit is refused).
// provisional: the reserved position 2.
#define DUN_OPS_VORIWflCMMProcess(OP)                                                        \
  OP(DEFAULT, HRESULT, GetJobContainer, (VORIWflCMMJobContainer_var & container), (container), ) \
  OP(DEFAULT, HRESULT, Reserved02, (), (), )                                                 \
  OP(DEFAULT, HRESULT, GetLockState, (int& state), (state), )                                \
  OP(DEFAULT, HRESULT, SetLockState, (int state), (state), )
DUN_DECLARE_INTERFACE(VORIWflCMMProcess, DUNBaseUnknown)

#endif
