#ifndef VORTestFreshProcess_H
#define VORTestFreshProcess_H

// For tests of process-wide state made on first use (the trace, the test id
// counter, the kept factory): they are only meaningful as the first test of
// their process. ctest runs every test case in a process of its own; when a
// test binary runs several cases in one process, the later ones skip.

#include <gtest/gtest.h>

class VORTestFreshProcess : public testing::Test
{
protected:
  void SetUp() override
  {
    static int started = 0;
    if (++started > 1) GTEST_SKIP() << "needs a process of its own (run it through ctest or --gtest_filter)";
  }
};

template <class Param>
class VORTestFreshProcessWithParam : public VORTestFreshProcess, public testing::WithParamInterface<Param>
{
};

#endif
