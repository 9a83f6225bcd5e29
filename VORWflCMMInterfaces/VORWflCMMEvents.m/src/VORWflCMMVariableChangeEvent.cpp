/*
 * Gives variable change events a class name with static lifetime.
 */
#include "VORWflCMMVariableChangeEvent.h"

const char* VORWflCMMVariableChangeEvent::ClassName() { return "VORWflCMMVariableChangeEvent"; }
