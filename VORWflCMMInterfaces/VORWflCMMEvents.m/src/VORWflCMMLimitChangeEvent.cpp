/*
 * Gives limit change events a class name with static lifetime.
 */
#include "VORWflCMMLimitChangeEvent.h"

const char* VORWflCMMLimitChangeEvent::ClassName() { return "VORWflCMMLimitChangeEvent"; }
