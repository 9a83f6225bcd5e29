/*
 * Gives property change events a class name with static lifetime.
 */
#include "VORWflCMMPropertyChangeEvent.h"

const char* VORWflCMMPropertyChangeEvent::ClassName() { return "VORWflCMMPropertyChangeEvent"; }
