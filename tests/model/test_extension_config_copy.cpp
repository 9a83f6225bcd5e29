// A configuration made from a definition: its property and parameter copies
// go through the XML form and then take what a save drops, the labels and
// the property flags.

#include <gtest/gtest.h>

#include <string>

#include "VORIWflCMMEditExtensionConfig.h"
#include "VORWflCMMPresentationCopy.h"
#include "../common/doubles/VORTestExtensionDoubles.h"
#include "test_extension_config_doubles.h"

namespace
{
// Checks that a configuration made from a definition holds its own copies of the properties and
// parameters, with labels and flags carried over, and which objects the presentation copy accepts.
// NewLabel derives a label's text, catalogue and key from one word, and Fields flattens a label
// into one string, so a single comparison covers its contents and its parent. The tests need the
// fixture's class registrations, because the copies are cast back to the test doubles.
VORIWflCMMIString_var NewLabel(const char* text)
{
  DUNBaseUnknown_var object;
  VORTestHostFactory()->CreateIString(object);
  VORIWflCMMIString_var label = object;
  label->SetDefaultText(text);
  label->SetNlsFile(std::string("Cat") + text);
  label->SetNlsID(std::string("Key") + text);
  label->SetExtensionName("ext");
  label->SetExtensionVersion("1.2");
  return label;
}

// text|catalogue|key|extension|version|parented to owner
std::string Fields(const VORIWflCMMIString_var& label, DUNBaseUnknown* owner)
{
  // A missing label stays distinct from an empty one, which would give "|||||other".
  if (!label) return "null";
  DUNUnicodeString text, file, key, name, version;
  label->GetDefaultText(text);
  label->GetNlsFile(file);
  label->GetNlsID(key);
  label->GetExtensionName(name);
  label->GetExtensionVersion(version);
  DUNBaseUnknown_var parent;
  label->GetParent(parent);
  // Compares the implementation objects, since one object can be held through different interface
  // pointers. A null parent or owner counts as "other".
  const bool parented = parent && owner && parent->GetImpl(0) == owner->GetImpl(0);
  return text.str() + "|" + file.str() + "|" + key.str() + "|" + name.str() + "|" + version.str() + "|" +
         (parented ? "owner" : "other");
}

class ConfigCopy : public testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(factory); }

  // Declared before the factory, so the doubles are registered first and stay registered until the
  // factory handle is gone.
  VORTestConfigClasses classes;
  VORIWflCMMFactory_var factory = VORTestHostFactory();
};

TEST_F(ConfigCopy, CopiesTakeTheLabelsAndFlagsOfTheirSource)
{
  VORTestConfigProperty_var property = VORTestMake<VORTestConfigProperty>();
  property->name = "Mode";
  property->displayName = NewLabel("Shown");
  property->shortDescription = NewLabel("Short");
  property->longDescription = NewLabel("Long");
  // The three flags are the opposite of the double's defaults (0, 0, 1), so a flag that was not
  // carried over shows up below.
  property->required = 1;
  property->readOnly = 1;
  property->visible = 0;
  VORTestConfigParameter_var parameter = VORTestMake<VORTestConfigParameter>();
  parameter->name = "In";
  parameter->displayName = NewLabel("Input");

  VORTestExtensionDefinition_var definition = VORTestMake<VORTestExtensionDefinition>("acme.solver", "2.0");
  definition->properties.Append(VORIWflCMMProperty_var(property));
  definition->parameters.Append(VORIWflCMMParameter_var(parameter));

  VORIWflCMMExtensionConfig_var config;
  ASSERT_EQ(S_OK, VORWflCMMCommonUtils::CreateExtensionConfig(definition, config));
  ASSERT_TRUE(config);
  DUNListValVORIWflCMMProperty properties;
  config->GetProperties(properties);
  ASSERT_EQ(1, properties.Size());
  // Lists count from 1, so this is the first item. The cast holds only because the double is
  // registered under the library's property class name.
  auto* copy = static_cast<VORTestConfigProperty*>(properties[1]->GetImpl(0));
  EXPECT_NE(property.get(), copy);
  EXPECT_EQ("Mode", copy->name.str());
  // The double writes only its name to XML, so the labels must come from the later copy step. The
  // last field checks that the label's parent is the copy and not the source property.
  EXPECT_EQ("Shown|CatShown|KeyShown|ext|1.2|owner", Fields(copy->displayName, copy));
  EXPECT_EQ("Short|CatShort|KeyShort|ext|1.2|owner", Fields(copy->shortDescription, copy));
  EXPECT_EQ("Long|CatLong|KeyLong|ext|1.2|owner", Fields(copy->longDescription, copy));
  EXPECT_NE(property->displayName.get(), copy->displayName.get()) << "a copy, not the source's label";
  EXPECT_EQ(1, copy->required);
  EXPECT_EQ(1, copy->readOnly);
  EXPECT_EQ(0, copy->visible);

  DUNListValVORIWflCMMParameter parameters;
  config->GetParameters(parameters);
  ASSERT_EQ(1, parameters.Size());
  auto* parameterCopy = static_cast<VORTestConfigParameter*>(parameters[1]->GetImpl(0));
  EXPECT_EQ("In", parameterCopy->name.str());
  EXPECT_EQ("Input|CatInput|KeyInput|ext|1.2|owner", Fields(parameterCopy->displayName, parameterCopy));
  // The source parameter had only a display name, so the other labels stay null instead of
  // becoming empty labels.
  EXPECT_FALSE(parameterCopy->shortDescription);
  EXPECT_FALSE(parameterCopy->longDescription);
}

TEST_F(ConfigCopy, OnlyTheLibrarysClassesTakeThem)
{
  VORTestConfigProperty_var source = VORTestMake<VORTestConfigProperty>();
  source->displayName = NewLabel("Shown");
  VORTestProperty_var foreign = VORTestMake<VORTestProperty>("x");  // no presentation target
  // S_FALSE is a success code: an object that cannot take part is passed over, while a null
  // argument below is an error.
  EXPECT_EQ(S_FALSE, VORWflCMMCopyPresentation(factory, source.get(), foreign.get()));
  VORTestConfigProperty_var copy = VORTestMake<VORTestConfigProperty>();
  VORTestEventCounter_var neither = VORTestMake<VORTestEventCounter>();
  EXPECT_EQ(S_FALSE, VORWflCMMCopyPresentation(factory, neither.get(), copy.get()));
  EXPECT_FALSE(copy->displayName);
  EXPECT_EQ(E_INVALIDARG, VORWflCMMCopyPresentation(nullptr, source.get(), copy.get()));
  EXPECT_EQ(E_INVALIDARG, VORWflCMMCopyPresentation(factory, nullptr, copy.get()));
  EXPECT_EQ(E_INVALIDARG, VORWflCMMCopyPresentation(factory, source.get(), nullptr));
}
}  // namespace
