/*
 * Declares access to a group of properties, either one at a time or as a whole list. There is no
 * lookup by name: a caller fetches the list and searches it, then hands the property itself to
 * RemoveProperty.
 */
#ifndef VORIWflCMMPropertySet_H
#define VORIWflCMMPropertySet_H

// An ordered collection of properties that owns its members.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

// Supplies the handle and list types used in the signatures below.
DUN_FORWARD_INTERFACE(VORIWflCMMProperty)

#define DUN_OPS_VORIWflCMMPropertySet(OP) \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var& parent), (parent), ) \
  OP(VIRTUAL, HRESULT, GetProperties, (DUNListValVORIWflCMMProperty& properties), (properties), ) \
  OP(VIRTUAL, HRESULT, AddProperty, (VORIWflCMMProperty_var& property), (property), ) \
  OP(VIRTUAL, HRESULT, RemoveProperty, (VORIWflCMMProperty_var& property), (property), ) \
  OP(VIRTUAL, HRESULT, SetProperties, (const DUNListValVORIWflCMMProperty& properties), (properties), )
DUN_DECLARE_INTERFACE(VORIWflCMMPropertySet, DUNBaseUnknown)

#endif
