/*
 * Declares a plain description of which model is meant; no operation here fetches or returns the
 * model itself.
 */
#ifndef VORIWflCMMReferenceModel_H
#define VORIWflCMMReferenceModel_H

// A reference to a model by name, version, type and fetch mode.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// All four fields are text, including type and fetch mode, so the compiler cannot catch an invalid
// value. Setters precede getters here, unlike in the parameter and property lists.
#define DUN_OPS_VORIWflCMMReferenceModel(OP) \
  OP(VIRTUAL, HRESULT, SetName, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, SetVersion, (const DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, GetVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, SetType, (const DUNUnicodeString& type), (type), ) \
  OP(VIRTUAL, HRESULT, GetType, (DUNUnicodeString& type), (type), ) \
  OP(VIRTUAL, HRESULT, SetFetchMode, (const DUNUnicodeString& fetchMode), (fetchMode), ) \
  OP(VIRTUAL, HRESULT, GetFetchMode, (DUNUnicodeString& fetchMode), (fetchMode), )
DUN_DECLARE_INTERFACE(VORIWflCMMReferenceModel, DUNBaseUnknown)

#endif
