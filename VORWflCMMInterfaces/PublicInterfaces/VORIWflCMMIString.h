/*
 * Declares the contract for a label whose text is looked up on demand: the setters supply the
 * catalogue, the key and the default text, and either GetText overload delivers the result through
 * its last argument.
 */
#ifndef VORIWflCMMIString_H
#define VORIWflCMMIString_H

// A label resolved from a message catalogue, with a default text for when the
// catalogue has no such message. The reserved slot keeps its position and
// answers E_NOTIMPL.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// The inner parentheses keep the commas of a parameter list from splitting the macro arguments, as
// in the three-parameter GetText. New rows belong after Reserved, or its position shifts.
#define DUN_OPS_VORIWflCMMIString(OP) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetDefaultText, (DUNUnicodeString& text), (text), ) \
  OP(VIRTUAL, HRESULT, SetDefaultText, (const DUNUnicodeString& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetNlsFile, (DUNUnicodeString& catalogue), (catalogue), ) \
  OP(VIRTUAL, HRESULT, SetNlsFile, (const DUNUnicodeString& catalogue), (catalogue), ) \
  OP(VIRTUAL, HRESULT, GetNlsID, (DUNUnicodeString& key), (key), ) \
  OP(VIRTUAL, HRESULT, SetNlsID, (const DUNUnicodeString& key), (key), ) \
  OP(VIRTUAL, HRESULT, GetExtensionName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, SetExtensionName, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetExtensionVersion, (DUNUnicodeString& version), (version), ) \
  OP(VIRTUAL, HRESULT, SetExtensionVersion, (const DUNUnicodeString& version), (version), ) \
  OP(DEFAULT, HRESULT, Reserved, (), (), ) \
  OP(VIRTUAL, HRESULT, GetText, (const DUNListValDUNUnicodeString& names, const DUNListValDUNUnicodeString& values, DUNUnicodeString& text), (names, values, text), ) \
  OP(VIRTUAL, HRESULT, GetText, (DUNUnicodeString& text), (text), )
// A class that overrides just one GetText hides the other overload from callers using that class
// directly.
DUN_DECLARE_INTERFACE(VORIWflCMMIString, DUNBaseUnknown)

#endif
