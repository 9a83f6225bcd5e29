/*
 * Gives step change events a class name with static lifetime.
 */
#include "VORWflCMMStepChangeEvent.h"

const char* VORWflCMMStepChangeEvent::ClassName() { return "VORWflCMMStepChangeEvent"; }
