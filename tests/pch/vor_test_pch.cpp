// Carries the precompiled headers the test executables share.
#include <gtest/gtest.h>

TEST(TestHeaders, Compile) { SUCCEED(); }
