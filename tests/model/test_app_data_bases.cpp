// The two exported bases, through classes derived in the test as another
// library derives them: the attribute group answers E_NOTIMPL everywhere,
// the product-data value keeps its text and hands the object to its class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/doubles/VORTestLimitOwners.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "DUNXMLInterfaces.h"
#include "VORWflCMMAttributeGroupBase.h"
#include "VORWflCMMPLMObjectValueBase.h"
#include "VORWflCMMValueChangeEvent.h"

namespace
{
class Group final : public VORWflCMMAttributeGroupBase
{
  VOR_TEST_CLASS(Group, VORIWflCMMAttributeGroup::MetaObject())
};

TEST(AttributeGroupBase, EveryOperationAnswersNotImplementedAndChangesNothing)
{
  auto group = VORTestMake<Group>();
  // Each out-argument starts with a recognisable content, so a method that cleared or overwrote
  // one before answering E_NOTIMPL would fail the comparisons at the end.
  DUNUnicodeString text = "keep", other = "keep";
  DUNListValDUNUnicodeString names, values;
  names.Append("keep");
  VORIWflCMMParameter::Mode mode = VORIWflCMMParameter::Mode(3);
  EXPECT_EQ(E_NOTIMPL, group->GetName(text));
  EXPECT_EQ(E_NOTIMPL, group->GetAttributes(names, values));
  EXPECT_EQ(E_NOTIMPL, group->GetAttributeMode("a", mode));
  EXPECT_EQ(E_NOTIMPL, group->GetValueType("a", text));
  EXPECT_EQ(E_NOTIMPL, group->GetDefaultValue("a", text));
  EXPECT_EQ(E_NOTIMPL, group->GetLimits("a", text, other));
  EXPECT_EQ("keep", text.str());
  EXPECT_EQ("keep", other.str());
  EXPECT_EQ(1, names.Size());
  EXPECT_EQ(3, static_cast<int>(mode));
}

class PLMValue final : public VORWflCMMPLMObjectValueBase
{
  VOR_TEST_CLASS(PLMValue, VORIWflCMMEditValue::MetaObject())
public:
  struct Call
  {
    // A bare pointer, used for identity comparison only; held keeps the reference.
    DUNBaseUnknown* object;
    boolean flag;
    std::string text;
  };
  std::vector<Call> sets;
  DUNBaseUnknown_var held;
  // Returned by both SetPLMObject and GetPLMObject, so a test can tell whether the base hands the
  // derived class's result on unchanged.
  HRESULT answer = S_OK;

protected:
  HRESULT ReadValue(VORIWflCMMFactory*, DUNIDOMElement*) override { return S_OK; }
  HRESULT WriteValue(DUNIDOMDocument*, DUNIDOMElement_var&) override { return S_OK; }
  HRESULT SetPLMObject(const DUNBaseUnknown_var& object, boolean flag, const DUNUnicodeString& text) override
  {
    sets.push_back({object.get(), flag, text.str()});
    held = object;
    return answer;
  }
  HRESULT GetPLMObject(DUNBaseUnknown_var& object) override
  {
    object = held;
    return answer;
  }
};

TEST(PLMObjectValueBase, TypedFormsFailAndTheObjectGoesToTheDerivedClass)
{
  auto value = VORTestMake<PLMValue>();
  // 7 is neither 0 nor 1, so a getter that stored either boolean before failing would be noticed.
  boolean flag = 7;
  double real = 2.5;
  int integer = 4;
  EXPECT_EQ(E_FAIL, value->GetValue(flag));
  EXPECT_EQ(E_FAIL, value->GetValue(real));
  EXPECT_EQ(E_FAIL, value->GetValue(integer));
  // The cast selects the boolean overload; a plain 1 would call the integer one, which is tested
  // two lines further down.
  EXPECT_EQ(E_FAIL, value->SetValue(static_cast<boolean>(1)));
  EXPECT_EQ(E_FAIL, value->SetValue(1.5));
  EXPECT_EQ(E_FAIL, value->SetValue(3));
  EXPECT_EQ(7, flag);
  EXPECT_EQ(2.5, real);
  EXPECT_EQ(4, integer);

  DUNBaseUnknown_var object = DUNBaseUnknown_var::Adopt(new DUNObject("PLMPart"));
  // S_FALSE differs from both S_OK and E_FAIL, so a base that answered with a fixed code of its
  // own could not pass.
  value->answer = S_FALSE;
  EXPECT_EQ(S_FALSE, value->SetValue(object, 1, "part-7"));
  // An ASSERT, because the next lines index sets[0], which must not be touched when the vector is
  // empty.
  ASSERT_EQ(1u, value->sets.size());
  EXPECT_EQ(object.get(), value->sets[0].object);
  EXPECT_EQ(1, value->sets[0].flag);
  EXPECT_EQ("part-7", value->sets[0].text);
  DUNBaseUnknown_var got;
  EXPECT_EQ(S_FALSE, value->GetValue(got));
  EXPECT_TRUE(got == object.get());
}

TEST(PLMObjectValueBase, TextSetterFiresOnChangeAndRespectsTheLock)
{
  auto value = VORTestMake<PLMValue>();
  DUNUnicodeString text = "stale";
  EXPECT_EQ(S_OK, value->GetValue(text)) << "S_OK also when empty";
  EXPECT_TRUE(text.IsEmpty());
  VORTestEventRecorder<VORWflCMMValueChangeEvent>* recorder = nullptr;
  // Listen fills recorder, a bare pointer, and the reference it returns stays in scope until the
  // last use of that pointer.
  DUNBaseUnknown_var keep = VORTestEventRecorder<VORWflCMMValueChangeEvent>::Listen(value.get(), recorder);
  EXPECT_EQ(S_OK, value->SetValue(DUNUnicodeString("part-1")));
  // Setting the same text again still answers S_OK but adds no event, so the recorder holds one
  // entry after two calls.
  EXPECT_EQ(S_OK, value->SetValue(DUNUnicodeString("part-1")));
  ASSERT_EQ(1u, recorder->seen.size());
  EXPECT_EQ(VORWflCMMValueChangeEvent::KindValue, recorder->seen[0].kind);
  EXPECT_EQ("", recorder->seen[0].oldState.value.str());
  EXPECT_EQ("part-1", recorder->seen[0].newState.value.str());
  value->GetValue(text);
  EXPECT_EQ("part-1", text.str());

  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(4));
  DUNBaseUnknown_var parent(model.variable.get());
  // The parent is set after the first edits, which therefore run without a process. From here on
  // the value belongs to a model whose process was made with 4, and the setter answers E_ABORT.
  ASSERT_EQ(S_OK, value->SetParent(parent));
  EXPECT_EQ(E_ABORT, value->SetValue(DUNUnicodeString("part-2")));
  value->GetValue(text);
  EXPECT_EQ("part-1", text.str());
  // Still the single event for "part-1": the refused edit must leave neither a new text nor a
  // notification.
  EXPECT_EQ(1u, recorder->seen.size());
}
}  // namespace
