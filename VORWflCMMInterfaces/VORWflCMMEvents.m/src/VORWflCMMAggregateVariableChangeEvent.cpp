/*
 * Names the aggregate variable change event class with a static literal.
 */
#include "VORWflCMMAggregateVariableChangeEvent.h"

const char* VORWflCMMAggregateVariableChangeEvent::ClassName() { return "VORWflCMMAggregateVariableChangeEvent"; }
