/*
 * Names the activity change event class; the literal outlives every event.
 */
#include "VORWflCMMActivityChangeEvent.h"

const char* VORWflCMMActivityChangeEvent::ClassName() { return "VORWflCMMActivityChangeEvent"; }
