/*
 * Names the array variable change event class; callers never free it.
 */
#include "VORWflCMMArrayVariableChangeEvent.h"

const char* VORWflCMMArrayVariableChangeEvent::ClassName() { return "VORWflCMMArrayVariableChangeEvent"; }
