#ifndef VORWflCMMVariableFormulation_H
#define VORWflCMMVariableFormulation_H

// How an optimisation tool treats a variable: bounds, objective, target,
// weights and scales. A formulation keeps no data: each attribute is an
// application-data entry of the variable, key "Formulation", the attribute's
// name as sub-key, and, for one element of an array variable, the element's
// index. A formulation object is a light handle on (variable, index); the
// static members do the same for a variable and index given.
//
// Numbers are stored in the "." form and answered in the user's. An element
// without an attribute of its own answers its array's. Changes fire
// VORWflCMMVariableFormulationChangeEvent on the variable, with the
// attribute and the texts before and after.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMVariable.h"
#include "VORIWflCMMVariableFormulation.h"

class VORWflCMMVariableFormulation : public VORIWflCMMVariableFormulation
{
  DUNDeclareClass
public:
  VORWflCMMVariableFormulation() = default;
  VORWflCMMVariableFormulation(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& index);
  // Copies the variable and the index only.
  VORWflCMMVariableFormulation(const VORWflCMMVariableFormulation& other);
  VORWflCMMVariableFormulation& operator=(const VORWflCMMVariableFormulation& other);
  ~VORWflCMMVariableFormulation() override = default;

  // ---- VORIWflCMMVariableFormulation ----
  HRESULT SetVariable(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& index) override;
  HRESULT SetIndex(const DUNUnicodeString& index) override;
  HRESULT GetAttribute(const DUNUnicodeString& name, DUNUnicodeString& value) override;
  HRESULT GetAttribute(const VORIWflCMMVariableFormulation::Attribute& attribute, DUNUnicodeString& value) override;
  HRESULT SetAttribute(const DUNUnicodeString& name, const DUNUnicodeString& value) override;
  HRESULT SetAttribute(const VORIWflCMMVariableFormulation::Attribute& attribute,
                       const DUNUnicodeString& value) override;
  HRESULT RemoveAttribute(const DUNUnicodeString& name) override;
  HRESULT RemoveAttribute(const VORIWflCMMVariableFormulation::Attribute& attribute) override;
  // Copies every formulation attribute of the other handle's variable (per
  // element for arrays) onto this one's, without formulation events.
  // E_INVALIDARG for a null or foreign formulation, a missing variable, or
  // variables of different kinds.
  HRESULT CopyAllAttributes(const VORIWflCMMVariableFormulation_var& other) override;

  // ---- names ----
  static const DUNUnicodeString s_usFormulation;
  static const DUNUnicodeString s_usLower;
  static const DUNUnicodeString s_usUpper;
  static const DUNUnicodeString s_usObjective;
  static const DUNUnicodeString s_usObjValMinimize;
  static const DUNUnicodeString s_usObjValMaximize;
  static const DUNUnicodeString s_usObjValTarget;
  static const DUNUnicodeString s_usTarget;
  static const DUNUnicodeString s_usObjWeight;
  static const DUNUnicodeString s_usObjScale;
  static const DUNUnicodeString s_usBoundWeight;
  static const DUNUnicodeString s_usBoundScale;

  static HRESULT EnumToString(const VORIWflCMMVariableFormulation::Attribute& attribute, DUNUnicodeString& name);
  static HRESULT StringToEnum(const DUNUnicodeString& name, VORIWflCMMVariableFormulation::Attribute& attribute);

  // ---- the same for a variable and index given (empty: the variable) ----
  // Empties `value` first. E_INVALIDARG for a null variable or an index on a
  // variable that is not an array.
  static HRESULT GetAttribute(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& name,
                              DUNUnicodeString& value, const DUNUnicodeString& index);
  // An empty value removes the attribute. E_INVALIDARG as GetAttribute, and
  // for an empty name with a value.
  static HRESULT SetAttribute(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& name,
                              const DUNUnicodeString& value, const DUNUnicodeString& index);
  // Removing "Target" while "Objective" is "target" removes "Objective" too
  // (its event first).
  static HRESULT RemoveAttribute(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& name,
                                 const DUNUnicodeString& index);

private:
  static HRESULT RemoveAttributeImpl(const VORIWflCMMVariable_var& variable, const DUNUnicodeString& name,
                                     const DUNUnicodeString& index, const boolean& fireEvents);
  static HRESULT CopyAllAttributesImpl(const VORIWflCMMVariable_var& target, const VORIWflCMMVariable_var& source);

  VORIWflCMMVariable_var _spVariable;
  DUNUnicodeString _usIndex;
};

#endif
