/*
 * Gives scalar variable change events a class name with static lifetime.
 */
#include "VORWflCMMScalarVariableChangeEvent.h"

const char* VORWflCMMScalarVariableChangeEvent::ClassName() { return "VORWflCMMScalarVariableChangeEvent"; }
