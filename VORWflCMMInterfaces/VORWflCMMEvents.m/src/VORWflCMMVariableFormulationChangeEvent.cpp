/*
 * Gives variable formulation change events a class name with static lifetime.
 */
#include "VORWflCMMVariableFormulationChangeEvent.h"

const char* VORWflCMMVariableFormulationChangeEvent::ClassName()
{
  return "VORWflCMMVariableFormulationChangeEvent";
}
