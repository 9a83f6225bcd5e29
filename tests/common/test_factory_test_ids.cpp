// Identifiers in test mode: with "VORWFL_ODT_ID" defined before the first
// identifier of the process, the factory's objects are numbered in creation
// order across all prefixes. The counter is process-wide, so this file holds
// one test.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DUNEnv.h"
#include "VORWflCMMFactoryBase.h"
#include "doubles/VORTestFactoryDoubles.h"

TEST(FactoryTestModeIds, NumberedAcrossPrefixesInCreationOrder)
{
  ASSERT_EQ(S_OK, DUNSetEnv("VORWFL_ODT_ID", ""));
  VORTestFactoryScope doubles;
  VORIWflCMMFactory_var factory = VORIWflCMMFactory_var::Adopt(new VORTestConcreteFactory);

  using Create = std::function<HRESULT(DUNBaseUnknown_var&)>;
  const Create creations[] = {
      [&](DUNBaseUnknown_var& o) { return factory->CreateFunctionStep(o); },
      [&](DUNBaseUnknown_var& o) { return factory->CreateProcessStep(o); },
      [&](DUNBaseUnknown_var& o) { return factory->CreateRunSubFlowStep(o); },
      [&](DUNBaseUnknown_var& o) { return factory->CreateGateway(o); },
      [&](DUNBaseUnknown_var& o) { return factory->CreateWorkflow(VORIWflCMMWorkflow::DomainPhysical, o); },
      [&](DUNBaseUnknown_var& o) { return factory->CreateFunctionStep(o); },
  };
  std::vector<std::string> ids;
  for (const Create& create : creations)
  {
    DUNBaseUnknown_var object;
    ASSERT_EQ(S_OK, create(object));
    ids.push_back(VORTestIdOf(object));
  }

  const std::vector<std::string> expected = {"FunctionStep1", "ProcessStep2", "RunSubFlowStep3",
                                             "Gateway4",      "Workflow5",    "FunctionStep6"};
  EXPECT_EQ(expected, ids);
}
