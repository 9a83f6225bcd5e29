#ifndef VORIWflCMMValue_H
#define VORIWflCMMValue_H

// The leaf of the variable model: one piece of data held as text, with an
// index label, units, an error flag and a markup flag. The data type is not
// stored on the value; the value asks its owning variable.
//
// GetValue and SetValue are overloaded on text, boolean (the platform's 8-bit
// type), double and int. Since bool would otherwise convert to int, the
// deleted SetValue(bool) makes SetValue(true) a compile error; pass a
// boolean. A string literal lands there too: pass a DUNUnicodeString.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMEnumerations.h"

#define DUN_OPS_VORIWflCMMValue(OP)                                                                      \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, GetIndex, (DUNUnicodeString & index), (index), )                                  \
  OP(VIRTUAL, HRESULT, SetIndex, (const DUNUnicodeString& index), (index), )                             \
  OP(VIRTUAL, HRESULT, GetUnits, (DUNUnicodeString & units), (units), )                                  \
  OP(VIRTUAL, HRESULT, SetUnits, (const DUNUnicodeString& units), (units), )                             \
  OP(VIRTUAL, HRESULT, IsError, (boolean & error), (error), )                                            \
  OP(VIRTUAL, HRESULT, SetError, (boolean error), (error), )                                             \
  OP(VIRTUAL, HRESULT, GetValue, (DUNUnicodeString & value), (value), )                                  \
  OP(VIRTUAL, HRESULT, GetValue, (boolean & value), (value), )                                           \
  OP(VIRTUAL, HRESULT, GetValue, (double& value), (value), )                                             \
  OP(VIRTUAL, HRESULT, GetValue, (int& value), (value), )                                                \
  OP(VIRTUAL, HRESULT, SetValue, (const DUNUnicodeString& value), (value), )                             \
  OP(VIRTUAL, HRESULT, SetValue, (const boolean& value), (value), )                                      \
  OP(VIRTUAL, HRESULT, SetValue, (double value), (value), )                                              \
  OP(VIRTUAL, HRESULT, SetValue, (int value), (value), )                                                 \
  OP(DELETED, HRESULT, SetValue, (bool value), (value), )                                                \
  OP(VIRTUAL, HRESULT, IsMarkup, (boolean & markup), (markup), )                                         \
  OP(VIRTUAL, HRESULT, SetMarkup, (boolean markup), (markup), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMValue, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMValue)

#endif
