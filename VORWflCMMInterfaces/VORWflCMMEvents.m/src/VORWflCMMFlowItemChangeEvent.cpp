/*
 * Gives flow item change events a class name with static lifetime.
 */
#include "VORWflCMMFlowItemChangeEvent.h"

const char* VORWflCMMFlowItemChangeEvent::ClassName() { return "VORWflCMMFlowItemChangeEvent"; }
