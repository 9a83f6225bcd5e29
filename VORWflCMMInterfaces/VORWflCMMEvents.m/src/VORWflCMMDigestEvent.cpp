/*
 * Names the digest event class; the returned literal is never null.
 */
#include "VORWflCMMDigestEvent.h"

const char* VORWflCMMDigestEvent::ClassName() { return "VORWflCMMDigestEvent"; }
