/*
 * Declares the operations of a setting that carries its data in a variable, much as a parameter
 * does. It derives from DUNBaseUnknown and not from the parameter interface, so a property cannot
 * be passed where a parameter is expected, and a change to an operation both have must be made in
 * both lists. The read-only, required and visible flags can be queried but not set here.
 */
#ifndef VORIWflCMMProperty_H
#define VORIWflCMMProperty_H

// A named, typed setting of an extension configuration or descriptor: a
// parameter without id and transient flag, with presentation flags that come
// from XML only. The read and edit interfaces share these operations.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"

// The parameter header is included in full because GetMode and SetMode use its nested Mode type,
// which cannot be forward declared on its own. That header already forwards these same three
// names, so DUN_FORWARD_INTERFACE has to tolerate repetition within one translation unit.
DUN_FORWARD_INTERFACE(VORIWflCMMIString)
DUN_FORWARD_INTERFACE(VORIWflCMMVariable)
DUN_FORWARD_INTERFACE(VORIWflCMMAppData)

#define DUN_OPS_VORIWflCMMProperty(OP) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, SetName, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetDescription, (DUNUnicodeString& description), (description), ) \
  OP(VIRTUAL, HRESULT, SetDescription, (const DUNUnicodeString& description), (description), ) \
  OP(VIRTUAL, HRESULT, GetMode, (VORIWflCMMParameter::Mode& mode), (mode), ) \
  OP(VIRTUAL, HRESULT, SetMode, (const VORIWflCMMParameter::Mode& mode), (mode), ) \
  OP(VIRTUAL, HRESULT, GetDisplayName, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetShortDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetLongDescription, (VORIWflCMMIString_var& text), (text), ) \
  OP(VIRTUAL, HRESULT, GetVariable, (VORIWflCMMVariable_var& variable), (variable), ) \
  OP(VIRTUAL, HRESULT, SetVariable, (VORIWflCMMVariable_var& variable), (variable), ) \
  OP(VIRTUAL, HRESULT, GetAppDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, DUNUnicodeString& value), (key, subKey, value), ) \
  OP(VIRTUAL, HRESULT, GetAppData, (DUNListValVORIWflCMMAppData& list), (list), ) \
  OP(VIRTUAL, HRESULT, RemoveAppDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey), (key, subKey), ) \
  OP(VIRTUAL, HRESULT, SetAppDataValue, (const DUNUnicodeString& key, const DUNUnicodeString& subKey, const DUNUnicodeString& value), (key, subKey, value), ) \
  OP(VIRTUAL, HRESULT, IsReadOnly, (boolean& readOnly), (readOnly), ) \
  OP(VIRTUAL, HRESULT, IsRequired, (boolean& required), (required), ) \
  OP(VIRTUAL, HRESULT, IsVisible, (boolean& visible), (visible), )
DUN_DECLARE_INTERFACE(VORIWflCMMProperty, DUNBaseUnknown)

#endif
