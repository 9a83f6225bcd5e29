/*
 * Gives workflow change events a class name with static lifetime.
 */
#include "VORWflCMMWorkflowChangeEvent.h"

const char* VORWflCMMWorkflowChangeEvent::ClassName() { return "VORWflCMMWorkflowChangeEvent"; }
