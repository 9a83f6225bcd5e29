#ifndef VORIWflCMMJob_H
#define VORIWflCMMJob_H

// A job run on a process, as the host serves it. This library only calls it,
// so every operation answers E_NOTIMPL until an implementation (or a test
// stand-in) overrides it.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// A job whose status is not 5 counts as running. GetDocumentText gives the
// text of one of the job's documents by name ("model.xml").
// provisional: the reserved positions 1 to 16 and 18 to 21.
#define DUN_OPS_VORIWflCMMJob(OP)                                                                   \
  OP(DEFAULT, HRESULT, Reserved01, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved02, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved03, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved04, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved05, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved06, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved07, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved08, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved09, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved10, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved11, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved12, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved13, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved14, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved15, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved16, (), (), )                                                        \
  OP(DEFAULT, HRESULT, GetStatus, (int& status), (status), )                                        \
  OP(DEFAULT, HRESULT, Reserved18, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved19, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved20, (), (), )                                                        \
  OP(DEFAULT, HRESULT, Reserved21, (), (), )                                                        \
  OP(DEFAULT, HRESULT, GetDocumentText, (const DUNUnicodeString& name, DUNUnicodeString& text), (name, text), )
DUN_DECLARE_INTERFACE(VORIWflCMMJob, DUNBaseUnknown)

#endif
