// The content reference: made by the factory, plain setters, a parented
// variable, and its "ContentReference" element.

#include <gtest/gtest.h>

#include <string>

#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMEditContentReference.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMEditScalarVariable.h"
#include "test_extension_config_doubles.h"

namespace
{
// Exercises a content reference through its interfaces, from the empty state the factory gives to
// a write and reread of its element. No reference is shared between tests: each takes new ones
// from the host factory and adds scalar variables where it needs them. Parent links are compared
// through GetImpl(0), since handles to different interfaces of one object need not be equal. The
// reading tests parse XML text, pass its root to the parser interface and then query the
// reference.
VORIWflCMMEditContentReference_var NewReference()
{
  DUNBaseUnknown_var made;
  EXPECT_EQ(S_OK, VORTestHostFactory()->CreateContentReference(made));
  return made;
}

VORIWflCMMVariable_var NewScalar(const char* name)
{
  VORIWflCMMEditScalarVariable_var scalar;
  EXPECT_EQ(S_OK, DUNInstantiateComponent("VORWflCMMScalarVariable", IID_VORIWflCMMEditScalarVariable,
                                          scalar.OutPtr()));
  VORIWflCMMVariable_var variable = scalar;
  variable->SetName(name);
  return variable;
}

// The result serves as an identity to compare, null when there is no parent. The local handle is
// released on return, so the caller does not own the pointer.
DUNBaseUnknown* ParentOf(VORIWflCMMVariable* variable)
{
  DUNBaseUnknown_var parent;
  variable->GetParent(parent);
  return parent ? parent->GetImpl(0) : nullptr;
}

TEST(ContentReference, ANewOneIsEmptyNotOwnedWithoutVariable)
{
  VORIWflCMMEditContentReference_var reference = NewReference();
  ASSERT_TRUE(reference);
  // Starts non-empty, so the check below proves that GetId cleared it.
  DUNUnicodeString text("x");
  EXPECT_EQ(S_FALSE, reference->GetId(text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(S_FALSE, reference->GetName(text));
  boolean owned = 1;
  EXPECT_EQ(S_OK, reference->IsOwned(owned));
  EXPECT_EQ(0, owned);
  VORIWflCMMVariable_var variable;
  EXPECT_EQ(S_FALSE, reference->GetVariable(variable));
  EXPECT_FALSE(variable);
  DUNBaseUnknown_var parent;
  EXPECT_EQ(S_FALSE, reference->GetParent(parent));
}

TEST(ContentReference, SettersStoreAndTheVariableIsParented)
{
  VORIWflCMMEditContentReference_var reference = NewReference();
  reference->SetId("c1");
  reference->SetName("drawing");
  reference->SetOwned(1);
  DUNUnicodeString text;
  EXPECT_EQ(S_OK, reference->GetId(text));
  EXPECT_EQ("c1", text.str());
  boolean owned = 0;
  reference->IsOwned(owned);
  EXPECT_EQ(1, owned);
  {
    // The holder lives only inside this block. The reference must not keep it alive, so GetParent
    // answers S_OK here and S_FALSE after the closing brace.
    DUNBaseUnknown_var holder(NewScalar("holder").get());
    reference->SetParent(holder);
    DUNBaseUnknown_var parent;
    EXPECT_EQ(S_OK, reference->GetParent(parent));
    EXPECT_EQ(holder->GetImpl(0), parent->GetImpl(0));
  }
  DUNBaseUnknown_var parent;
  EXPECT_EQ(S_FALSE, reference->GetParent(parent)) << "the parent is weak";

  VORIWflCMMVariable_var first = NewScalar("v1"), second = NewScalar("v2");
  EXPECT_EQ(S_OK, reference->SetVariable(first));
  EXPECT_EQ(reference->GetImpl(0), ParentOf(first));
  // Replacing v1 has to clear its parent as well as set that of v2, or v1 would still point to a
  // reference that no longer holds it.
  EXPECT_EQ(S_OK, reference->SetVariable(second));
  EXPECT_EQ(nullptr, ParentOf(first)) << "the old one detached";
  EXPECT_EQ(reference->GetImpl(0), ParentOf(second));
  // A null variable is accepted as a removal, and the variable held until then loses its parent.
  VORIWflCMMVariable_var none;
  EXPECT_EQ(S_OK, reference->SetVariable(none));
  EXPECT_EQ(nullptr, ParentOf(second));
}

TEST(ContentReference, WritesAndReadsItsElement)
{
  VORIWflCMMEditContentReference_var reference = NewReference();
  reference->SetId("c1");
  reference->SetName("n");
  HRESULT hr = E_FAIL;
  // The owned attribute is written as false even though SetOwned was not called.
  EXPECT_EQ(VORTestCanonicalText(R"(<ContentReference id="c1" name="n" owned="false"/>)"),
            VORTestWritten(reference, "ContentReference", &hr));
  EXPECT_EQ(S_OK, hr);

  VORIWflCMMVariable_var variable = NewScalar("v");
  reference->SetOwned(1);
  reference->SetVariable(variable);
  const std::string written = VORTestWritten(reference, "ContentReference", &hr);
  EXPECT_EQ(S_OK, hr);
  EXPECT_NE(std::string::npos, written.find("owned=\"true\"")) << written;
  EXPECT_NE(std::string::npos, written.find("<ScalarVariable")) << written;

  VORIWflCMMEditContentReference_var copy = NewReference();
  VORTestParsed xml(written);
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(copy)->Read(VORTestHostFactory(), xml.root));
  // Writing the copy again compares id, name, owned and variable in one step; the parent link is
  // checked separately below.
  EXPECT_EQ(written, VORTestWritten(copy, "ContentReference"));
  VORIWflCMMVariable_var read;
  ASSERT_EQ(S_OK, copy->GetVariable(read));
  EXPECT_EQ(copy->GetImpl(0), ParentOf(read));

  // The copy still holds a variable from the first read. Reading an element without a child must
  // drop it, not leave it in place.
  VORTestParsed bare(R"(<ContentReference id="c2" name="m"/>)");
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(copy)->Read(VORTestHostFactory(), bare.root));
  EXPECT_EQ(S_FALSE, copy->GetVariable(read)) << "no child: no variable";
}

// Variables of classes not registered yet: the factory's code, the
// attributes read, no variable set.
TEST(ContentReference, ReadsArrayAndAggregateVariables)
{
  for (const char* tag : {"ArrayVariable", "AggregateVariable"})
  {
    VORIWflCMMEditContentReference_var reference = NewReference();
    VORTestParsed xml(std::string(R"(<ContentReference id="c" name="n" owned="true"><)") + tag + "/></ContentReference>");
    EXPECT_EQ(S_OK, VORIWflCMMParser_var(reference)->Read(VORTestHostFactory(), xml.root)) << tag;
    DUNUnicodeString id;
    reference->GetId(id);
    EXPECT_EQ("c", id.str());
    boolean owned = 0;
    reference->IsOwned(owned);
    EXPECT_EQ(1, owned);
    VORIWflCMMVariable_var variable;
    // S_OK, where an empty reference gives S_FALSE, shows that the child element led to a
    // variable.
    EXPECT_EQ(S_OK, reference->GetVariable(variable)) << tag;
  }
}

// Each call has exactly one null argument, so each check is proven on its own.
TEST(ContentReference, NullArguments)
{
  VORIWflCMMParser_var parser = NewReference();
  VORTestParsed xml("<ContentReference/>");
  EXPECT_EQ(E_INVALIDARG, parser->Read(nullptr, xml.root));
  EXPECT_EQ(E_INVALIDARG, parser->Read(VORTestHostFactory(), nullptr));
  DUNIDOMElement_var none;
  EXPECT_EQ(E_INVALIDARG, parser->Write(xml.document, none));
  EXPECT_EQ(E_INVALIDARG, parser->Write(nullptr, xml.root));
}
}  // namespace
