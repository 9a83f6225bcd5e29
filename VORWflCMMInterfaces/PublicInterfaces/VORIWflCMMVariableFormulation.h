/*
 * Declares the operations that bind a handle to a variable and read, write, remove or copy its
 * attributes. SetVariable takes the variable and index together, while SetIndex takes an index
 * alone. Attributes are addressed by free text or by enumerator, so both overloads of an operation
 * need to stay in step.
 */
#ifndef VORIWflCMMVariableFormulation_H
#define VORIWflCMMVariableFormulation_H

// A light handle on a variable (and optionally one array element) whose
// optimisation attributes live in the variable's application data.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMEnumerations.h"

// VORIWflCMMVariable's GetFormulation names this interface in turn, so forward declarations on
// both sides keep the two headers from including each other. The interface also declares itself
// ahead because CopyAllAttributes takes its own _var type.
DUN_FORWARD_INTERFACE(VORIWflCMMVariable)
DUN_FORWARD_INTERFACE(VORIWflCMMVariableFormulation)

#define DUN_OPS_VORIWflCMMVariableFormulation(OP) \
  OP(VIRTUAL, HRESULT, SetVariable, (const VORIWflCMMVariable_var& variable, const DUNUnicodeString& index), (variable, index), ) \
  OP(VIRTUAL, HRESULT, SetIndex, (const DUNUnicodeString& index), (index), ) \
  OP(VIRTUAL, HRESULT, GetAttribute, (const DUNUnicodeString& name, DUNUnicodeString& value), (name, value), ) \
  OP(VIRTUAL, HRESULT, GetAttribute, (const VORIWflCMMVariableFormulation::Attribute& attribute, DUNUnicodeString& value), (attribute, value), ) \
  OP(VIRTUAL, HRESULT, SetAttribute, (const DUNUnicodeString& name, const DUNUnicodeString& value), (name, value), ) \
  OP(VIRTUAL, HRESULT, SetAttribute, (const VORIWflCMMVariableFormulation::Attribute& attribute, const DUNUnicodeString& value), (attribute, value), ) \
  OP(VIRTUAL, HRESULT, RemoveAttribute, (const DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, RemoveAttribute, (const VORIWflCMMVariableFormulation::Attribute& attribute), (attribute), ) \
  OP(VIRTUAL, HRESULT, CopyAllAttributes, (const VORIWflCMMVariableFormulation_var& other), (other), )
DUN_DECLARE_INTERFACE_WITH_TYPES(VORIWflCMMVariableFormulation, DUNBaseUnknown, VORWflCMMTypes_VORIWflCMMVariableFormulation)

#endif
