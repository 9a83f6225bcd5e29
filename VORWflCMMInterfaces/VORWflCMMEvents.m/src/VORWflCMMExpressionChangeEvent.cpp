/*
 * Gives expression change events a class name with static lifetime.
 */
#include "VORWflCMMExpressionChangeEvent.h"

const char* VORWflCMMExpressionChangeEvent::ClassName() { return "VORWflCMMExpressionChangeEvent"; }
