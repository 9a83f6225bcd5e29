// The model reference: four texts, and its own "reference" element.

#include <gtest/gtest.h>

#include <string>

#include "VORIWflCMMParser.h"
#include "VORIWflCMMReferenceModel.h"
#include "test_extension_config_doubles.h"

namespace
{
// The factory hands out a plain base object, and the return converts it to the model interface.
// Callers check the result for null, since that conversion is where a wrong type would show.
VORIWflCMMReferenceModel_var NewModel()
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, VORTestHostFactory()->CreateModelReference(object));
  return object;
}

// name|ver|type|fetchMode
std::string Fields(const VORIWflCMMReferenceModel_var& model)
{
  DUNUnicodeString name, version, type, fetchMode;
  EXPECT_EQ(S_OK, model->GetName(name));
  EXPECT_EQ(S_OK, model->GetVersion(version));
  EXPECT_EQ(S_OK, model->GetType(type));
  EXPECT_EQ(S_OK, model->GetFetchMode(fetchMode));
  return name.str() + "|" + version.str() + "|" + type.str() + "|" + fetchMode.str();
}

TEST(ReferenceModel, EmptyFieldsWriteFourEmptyAttributes)
{
  VORIWflCMMReferenceModel_var model = NewModel();
  ASSERT_TRUE(model);
  EXPECT_EQ("|||", Fields(model));
  // Starts as a failure, so S_OK below has to come from the write itself.
  HRESULT hr = E_FAIL;
  EXPECT_EQ(VORTestCanonicalText(R"(<Owner><reference fetchMode="" name="" type="" ver=""/></Owner>)"),
            VORTestWritten(model, "Owner", &hr));
  EXPECT_EQ(S_OK, hr);
}

TEST(ReferenceModel, ReadsItsOwnElementAndRoundTrips)
{
  VORIWflCMMReferenceModel_var model = NewModel();
  ASSERT_TRUE(model);
  // Reading takes the reference element itself, while writing takes the owner and adds the
  // reference below it. The unknown attribute "other" is ignored and missing from the output.
  VORTestParsed xml(R"(<reference fetchMode="lazy" name="m" type="t" ver="3" other="x"/>)");
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(model)->Read(VORTestHostFactory(), xml.root));
  EXPECT_EQ("m|3|t|lazy", Fields(model));
  EXPECT_EQ(VORTestCanonicalText(R"(<Owner><reference fetchMode="lazy" name="m" type="t" ver="3"/></Owner>)"),
            VORTestWritten(model, "Owner"));

  // Read into the same model, which still holds the values from above. Reading replaces all four
  // fields, so nothing of the earlier element survives.
  VORTestParsed bare("<reference/>");
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(model)->Read(VORTestHostFactory(), bare.root));
  EXPECT_EQ("|||", Fields(model)) << "absent attributes empty the fields";

  model->SetName("n");
  model->SetVersion("v");
  model->SetType("y");
  model->SetFetchMode("f");
  EXPECT_EQ("n|v|y|f", Fields(model));
}

TEST(ReferenceModel, NullArgumentsAreRefused)
{
  VORIWflCMMParser_var parser = NewModel();
  ASSERT_TRUE(parser);
  VORTestParsed xml("<reference/>");
  EXPECT_EQ(S_OK, parser->Read(nullptr, xml.root)) << "the factory is not needed";
  EXPECT_EQ(E_INVALIDARG, parser->Read(VORTestHostFactory(), nullptr));
  // A null element is refused in both directions, and so is a null document when writing. Only the
  // factory may be null, because a model reference creates no objects while it is read.
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Write(xml.document, none));
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, xml.root));
}
}  // namespace
