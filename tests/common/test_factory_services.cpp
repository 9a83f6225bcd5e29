// The process-wide extension services of the factory: made once, kept only
// after a successful Initialize, shared by every factory. The kept object
// lives as long as the process, so the whole life cycle is one test.

#include <gtest/gtest.h>

#include "DUNMetaClass.h"
#include "VORWflCMMFactoryBase.h"
#include "doubles/VORTestFactoryDoubles.h"

// One process-wide object is followed through its life, so the order of the steps matters. A
// missing class fails first, then two failed initialisations are thrown away, and the third object
// is kept and handed to both factories. The counters are totals for the whole test.
TEST(FactoryExtensionServices, KeptAfterTheFirstSuccessfulInitializeAndSharedByAllFactories)
{
  VORTestFactoryScope doubles;
  VORIWflCMMFactory_var factory = VORIWflCMMFactory_var::Adopt(new VORTestConcreteFactory);
  DUNBaseUnknown_var stale = DUNBaseUnknown_var::Adopt(new VORTestPlainObject);

  {
    // The withdrawal is confined to this block, because the attempts below need the class to be
    // creatable again.
    DUNRegistrationScope noServices;
    DUNRegistry::WithdrawCreation("VORWflCMMExtensionServices");
    DUNBaseUnknown_var out = stale;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, factory->CreateExtensionServices(out));
    EXPECT_EQ(stale.get(), out.get()) << "a failed creation leaves the out-argument";
  }

  VORTestFactoryKnobs::servicesFailingInitializes = 2;
  // S_FALSE differs from the S_OK of later calls, so the results show which call did the loading.
  VORTestFactoryKnobs::servicesInitAllDescriptors = S_FALSE;
  for (int attempt = 1; attempt <= 2; ++attempt)
  {
    // Starting from a non-null handle shows that a failed Initialize clears the argument, unlike
    // the failed creation above.
    DUNBaseUnknown_var out = stale;
    EXPECT_EQ(E_FAIL, factory->CreateExtensionServices(out)) << attempt;
    EXPECT_FALSE(out) << "nothing is kept, and the caller gets nothing";
    EXPECT_EQ(attempt, VORTestFactoryKnobs::servicesMade) << "every call after a failure tries again";
  }
  EXPECT_EQ(0, VORTestFactoryKnobs::servicesInitAllDescriptorsCalls) << "only initialised services are loaded";

  DUNBaseUnknown_var kept;
  EXPECT_EQ(S_FALSE, factory->CreateExtensionServices(kept)) << "the first load's result";
  ASSERT_NE(nullptr, VORTestDoubleOf<VORTestCreatedServices>(kept));
  EXPECT_TRUE(VORIWflCMMExtensionServices_var(kept));
  EXPECT_EQ(1, VORTestFactoryKnobs::servicesInitAllDescriptorsCalls);

  VORIWflCMMFactory_var other = VORIWflCMMFactory_var::Adopt(new VORTestConcreteFactory);
  for (VORIWflCMMFactory* f : {factory.get(), other.get()})
  {
    DUNBaseUnknown_var again;
    EXPECT_EQ(S_OK, f->CreateExtensionServices(again));
    EXPECT_TRUE(again == kept);
  }
  // Three objects are the two that failed plus the kept one; the calls through either factory
  // since then made none.
  EXPECT_EQ(3, VORTestFactoryKnobs::servicesMade);
  EXPECT_EQ(3, VORTestFactoryKnobs::servicesInitializeCalls);
  EXPECT_EQ(1, VORTestFactoryKnobs::servicesInitAllDescriptorsCalls);

  DUNRegistry::WithdrawCreation("VORWflCMMExtensionServices");
  DUNBaseUnknown_var afterWithdrawal;
  EXPECT_EQ(S_OK, factory->CreateExtensionServices(afterWithdrawal)) << "the kept object needs no class any more";
  EXPECT_TRUE(afterWithdrawal == kept);
}
