/*
 * Counts live guards per thread; refused levels count too, so each destructor can decrement
 * unconditionally.
 */
#include "VORWflCMMNesting.h"

namespace
{
thread_local int t_levels = 0;
}

VORWflCMMNestingLevel::VORWflCMMNestingLevel() noexcept : _entered(++t_levels <= kMaxLevels) {}

VORWflCMMNestingLevel::~VORWflCMMNestingLevel() { --t_levels; }

int VORWflCMMNestingLevel::Current() noexcept { return t_levels; }
