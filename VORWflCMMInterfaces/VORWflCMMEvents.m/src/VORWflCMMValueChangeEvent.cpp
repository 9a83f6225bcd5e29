/*
 * Gives value change events a class name with static lifetime.
 */
#include "VORWflCMMValueChangeEvent.h"

const char* VORWflCMMValueChangeEvent::ClassName() { return "VORWflCMMValueChangeEvent"; }
