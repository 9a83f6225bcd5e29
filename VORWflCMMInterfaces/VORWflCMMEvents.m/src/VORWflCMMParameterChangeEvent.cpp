/*
 * Gives parameter change events a class name with static lifetime.
 */
#include "VORWflCMMParameterChangeEvent.h"

const char* VORWflCMMParameterChangeEvent::ClassName() { return "VORWflCMMParameterChangeEvent"; }
