/*
 * Gives flow item container change events a class name with static lifetime.
 */
#include "VORWflCMMFlowItemContainerChangeEvent.h"

const char* VORWflCMMFlowItemContainerChangeEvent::ClassName() { return "VORWflCMMFlowItemContainerChangeEvent"; }
