/*
 * Gives property set change events a class name with static lifetime.
 */
#include "VORWflCMMPropertySetChangeEvent.h"

const char* VORWflCMMPropertySetChangeEvent::ClassName() { return "VORWflCMMPropertySetChangeEvent"; }
