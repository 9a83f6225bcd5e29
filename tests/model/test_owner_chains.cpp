// Owner chains have no small cap: an edit far below the process still asks
// its lock and still reaches a subscriber at the top; a cycle of owners ends.

#include <gtest/gtest.h>

#include <vector>

#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORIWflCMMEditValue.h"

namespace
{
constexpr int kAwaitingReload = 4;
// Deeper than the caps the walks once had (64 objects, 256 owners).
constexpr int kDepth = 300;

// A value under kDepth nested variables, under the parameter of an activity
// whose workflow belongs to the process.
struct DeepValue
{
  VORTestModel<VORTestProcess> model;
  std::vector<VORTestVariable_var> owners;  // held here: parents are weak
  VORIWflCMMEditValue_var value = VORTestNewValue();

  explicit DeepValue(int lockState) : model(VORTestMake<VORTestProcess>(lockState))
  {
    DUNBaseUnknown* above = model.variable.get();
    for (int i = 0; i < kDepth; ++i)
    {
      owners.push_back(VORTestMake<VORTestVariable>("nested"));
      owners.back()->parent = above;
      above = owners.back().get();
    }
    VORTestSetOwner(value, above);
  }
};

std::string IndexOf(VORIWflCMMValue* value)
{
  DUNUnicodeString index;
  value->GetIndex(index);
  return index.str();
}

TEST(OwnerChains, AnEditFarBelowALockedProcessIsRefused)
{
  VORTestHostScope host;
  DeepValue deep(kAwaitingReload);
  ASSERT_TRUE(deep.value);
  EXPECT_EQ(static_cast<HRESULT>(0x80004004u), deep.value->SetIndex("i"));
  EXPECT_EQ("", IndexOf(deep.value));
}

TEST(OwnerChains, AnEditFarBelowReachesASubscriberOnTheProcess)
{
  VORTestHostScope host;
  DeepValue deep(0);
  ASSERT_TRUE(deep.value);
  auto log = VORTestMake<VORTestValueEventLog>();
  log->Listen(deep.model.process.get());

  EXPECT_EQ(S_OK, deep.value->SetIndex("i"));
  ASSERT_EQ(1u, log->seen.size());
  EXPECT_EQ(deep.model.process->GetImpl(0), log->seen[0].publisher);
  EXPECT_EQ(deep.value->GetImpl(0), log->seen[0].source);
}

TEST(OwnerChains, ACycleOfOwnersEnds)
{
  VORTestHostScope host;
  VORTestVariable_var a = VORTestMake<VORTestVariable>("a");
  VORTestVariable_var b = VORTestMake<VORTestVariable>("b");
  a->parent = b.get();
  b->parent = a.get();
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  VORTestSetOwner(value, a);
  auto log = VORTestMake<VORTestValueEventLog>();
  log->Listen(b.get());

  // No process above: the lock lets the edit pass, and each owner hears it once.
  EXPECT_EQ(S_OK, value->SetIndex("i"));
  EXPECT_EQ("i", IndexOf(value));
  EXPECT_EQ(1u, log->seen.size());
}
}  // namespace
