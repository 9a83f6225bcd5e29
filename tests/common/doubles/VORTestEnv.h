#ifndef VORTestEnv_H
#define VORTestEnv_H

// Sets (or, with nullopt, removes) an environment variable for one scope and
// restores what was there before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "DUNEnv.h"

class VORTestScopedEnv
{
public:
  VORTestScopedEnv(const char* name, std::optional<std::string> value) : _name(name)
  {
    if (const char* old = std::getenv(name)) _old = old;
    if (value)
      EXPECT_EQ(DUNSetEnv(name, value->c_str()), S_OK);
    else
      EXPECT_EQ(DUNUnsetEnv(name), S_OK);
  }
  ~VORTestScopedEnv()
  {
    if (_old)
      DUNSetEnv(_name.c_str(), _old->c_str());
    else
      DUNUnsetEnv(_name.c_str());
  }
  VORTestScopedEnv(const VORTestScopedEnv&) = delete;
  VORTestScopedEnv& operator=(const VORTestScopedEnv&) = delete;

private:
  std::string _name;
  std::optional<std::string> _old;
};

#endif
