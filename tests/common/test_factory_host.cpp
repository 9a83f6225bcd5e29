// The host's concrete factory: found through the late type it extends, the
// one process-wide factory, and the operations it adds to the factory base.

#include <gtest/gtest.h>

#include <utility>

#include "DUNMetaClass.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORIWflCMMValue.h"

TEST(FactoryHost, FoundThroughItsLateTypeAndKept)
{
  EXPECT_EQ(DUNMetaClass::Extension, VORWflCMMHostFactory::MetaObject()->GetKind());

  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  ASSERT_TRUE(factory);
  EXPECT_EQ(VORWflCMMHostFactory::MetaObject(), factory->GetMetaObject()) << "the factory itself, no adapter";
  EXPECT_TRUE(factory->GetImpl(0)->IsA(VORWflCMMHostFactory::TypeName())) << "it extends the late-typed object";
  EXPECT_TRUE(VORWflCMMCommonUtils::GetFactory() == factory);
  EXPECT_TRUE(VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()) == factory);

  // The factory base's behaviour comes with it.
  DUNBaseUnknown_var out;
  EXPECT_EQ(E_INVALIDARG, factory->CreateWorkflow(VORIWflCMMWorkflow::DomainUndefined, out));
}

TEST(FactoryHost, OperationsLeftToTheHostAnswerNotImplemented)
{
  DUNBaseUnknown_var host = DUNBaseUnknown_var::Adopt(new DUNObject(VORWflCMMHostFactory::TypeName()));
  VORIWflCMMFactory_var factory = host;
  ASSERT_TRUE(factory);
  const std::pair<const char*, HRESULT (VORIWflCMMFactory::*)(DUNBaseUnknown_var&)> operations[] = {
      {"CreateProcess", &VORIWflCMMFactory::CreateProcess},
      {"CreatePLMObjectValue", &VORIWflCMMFactory::CreatePLMObjectValue},
  };
  DUNBaseUnknown_var sentinel = DUNBaseUnknown_var::Adopt(new DUNObject("VORWflCMMTestSentinel"));
  for (const auto& [name, operation] : operations)
  {
    DUNBaseUnknown_var out = sentinel;
    EXPECT_EQ(E_NOTIMPL, (factory.get()->*operation)(out)) << name;
    EXPECT_EQ(sentinel.get(), out.get()) << name << " leaves the out-argument";
  }
}

TEST(FactoryHost, CreateActivityMakesTheHostsActivity)
{
  DUNBaseUnknown_var host = DUNBaseUnknown_var::Adopt(new DUNObject(VORWflCMMHostFactory::TypeName()));
  VORIWflCMMFactory_var factory = host;
  ASSERT_TRUE(factory);
  DUNBaseUnknown_var out;
  ASSERT_EQ(S_OK, factory->CreateActivity(out));
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->GetImpl(0)->IsA("VORWflCMMHostActivity"));
}

TEST(FactoryHost, AnotherTypeNameHasNoFactory)
{
  DUNBaseUnknown_var other = DUNBaseUnknown_var::Adopt(new DUNObject("VORWflCMMNoFactoryHere"));
  EXPECT_FALSE(VORIWflCMMFactory_var(other));
}

TEST(FactoryHost, MakesConfigurationValuesThatKnowTheProcessFactory)
{
  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  DUNBaseUnknown_var object;
  ASSERT_EQ(S_OK, factory->CreateExtensionConfigValue(object));
  EXPECT_TRUE(VORIWflCMMEditExtensionConfigValue_var(object));
  EXPECT_TRUE(VORIWflCMMValue_var(object));
  EXPECT_TRUE(object->GetImpl(0)->IsAKindOf("VORWflCMMExtensionConfigValue"));
}
