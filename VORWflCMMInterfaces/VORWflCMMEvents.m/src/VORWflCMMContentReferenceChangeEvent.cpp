/*
 * Names the content reference change event class with a static literal.
 */
#include "VORWflCMMContentReferenceChangeEvent.h"

const char* VORWflCMMContentReferenceChangeEvent::ClassName() { return "VORWflCMMContentReferenceChangeEvent"; }
