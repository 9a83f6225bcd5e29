#ifndef VORWflCMMVariableFormulationChangeEvent_H
#define VORWflCMMVariableFormulationChangeEvent_H

// Changes of a formulation attribute of a variable (or of one element of an
// array variable). Source and subject are the variable; the kind is the
// attribute, AttributeNone for a name that names no attribute.

#include "DUNUnicodeString.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORWflCMMEvent.h"

struct VORWflCMMVariableFormulationChangeState
{
  DUNUnicodeString value;  // the attribute's text; empty when absent
};

class VORWflCMMVariableFormulationChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMVariableFormulationChangeEvent, VORWflCMMVariableFormulationChangeState>
{
public:
  using State = VORWflCMMVariableFormulationChangeState;

  static const char* ClassName();

  // Its own form: an attribute instead of a kind, and no member. Always S_OK.
  static HRESULT FireEvent(DUNBaseUnknown* source, VORIWflCMMVariableFormulation::Attribute attribute,
                           DUNBaseUnknown* subject, const State& oldState, const State& newState)
  {
    return VORWflCMMEventOf::FireEvent(source, attribute, subject, nullptr, oldState, newState);
  }

  VORIWflCMMVariableFormulation::Attribute GetAttribute() const
  {
    return static_cast<VORIWflCMMVariableFormulation::Attribute>(GetKind());
  }

private:
  friend class VORWflCMMEventOf<VORWflCMMVariableFormulationChangeEvent, VORWflCMMVariableFormulationChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
