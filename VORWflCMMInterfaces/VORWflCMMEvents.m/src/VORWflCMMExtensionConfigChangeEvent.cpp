/*
 * Gives extension configuration change events a class name with static lifetime.
 */
#include "VORWflCMMExtensionConfigChangeEvent.h"

const char* VORWflCMMExtensionConfigChangeEvent::ClassName() { return "VORWflCMMExtensionConfigChangeEvent"; }
