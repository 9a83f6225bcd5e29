#ifndef VORIWflCMMObject_H
#define VORIWflCMMObject_H

// Identity of a model object: id, name and description.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// Initialize sets the id only: no process-lock check, no event.
#define DUN_OPS_VORIWflCMMObject(OP)                                                       \
  OP(VIRTUAL, HRESULT, GetId, (DUNUnicodeString & id), (id), )                             \
  OP(VIRTUAL, HRESULT, Initialize, (const DUNUnicodeString& id), (id), )                   \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString & name), (name), )                       \
  OP(VIRTUAL, HRESULT, SetName, (const DUNUnicodeString& name), (name), )                  \
  OP(VIRTUAL, HRESULT, GetDescription, (DUNUnicodeString & description), (description), ) \
  OP(VIRTUAL, HRESULT, SetDescription, (const DUNUnicodeString& description), (description), )
DUN_DECLARE_INTERFACE(VORIWflCMMObject, DUNBaseUnknown)

#endif
