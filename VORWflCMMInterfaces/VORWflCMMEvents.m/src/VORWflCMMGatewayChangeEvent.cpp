/*
 * Gives gateway change events a class name with static lifetime.
 */
#include "VORWflCMMGatewayChangeEvent.h"

const char* VORWflCMMGatewayChangeEvent::ClassName() { return "VORWflCMMGatewayChangeEvent"; }
