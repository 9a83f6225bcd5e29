// The array variable and its element view: the index parser, the setters'
// events and lock refusals, elements by index (also after their indices or
// the list changed), what the view answers and refuses, and the array's own
// "ArrayVariable" element.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VORIWflCMMAppDataContainer.h"
#include "VORIWflCMMEditArrayVariable.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMEditVariable.h"
#include "VORIWflCMMExpression.h"
#include "VORWflCMMArrayVariableChangeEvent.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMSlice.h"
#include "../common/doubles/VORTestFactoryDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORTestVariableSupport.h"

namespace
{
using ArrayEvent = VORWflCMMArrayVariableChangeEvent;

// Element views come from the process-wide factory.
void HostFactory() { VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

// Both members refer to one object through two interfaces. variable must stay declared before
// array, because members are initialised in that order and array is obtained from it. The factory
// is made in the constructor body, in time for the element views a test asks for later.
struct Array
{
  Array() { HostFactory(); }
  VORIWflCMMEditVariable_var variable = VORTestCreate<VORIWflCMMEditVariable>("VORWflCMMArrayVariable");
  VORIWflCMMEditArrayVariable_var array = variable;
};

// An empty index or text means that the setter is not called at all, so the value keeps the state
// it was created with.
VORIWflCMMValue_var NewValue(const char* index, const char* text = "")
{
  VORIWflCMMEditValue_var value = VORTestNewValue();
  if (*index) value->SetIndex(index);
  if (*text) value->SetValue(DUNUnicodeString(text));
  return VORIWflCMMValue_var(value);
}

VORIWflCMMExpression_var NewExpression(const char* index, const char* text)
{
  VORIWflCMMExpression_var expression = VORTestCreate<VORIWflCMMExpression>("VORWflCMMExpression");
  expression->SetIndex(index);
  expression->SetExpression(text);
  return expression;
}

// Nulls are passed through into the list, which the tests for refused lists rely on.
DUNListValVORIWflCMMValue Values(std::initializer_list<VORIWflCMMValue_var> values)
{
  DUNListValVORIWflCMMValue list;
  for (const VORIWflCMMValue_var& v : values) list.Append(v);
  return list;
}

// Tries both interfaces, since a conversion to one the object lacks gives null and is skipped.
// Returns null for an object without a parent. The result is for comparison only, as the local
// reference ends with the function.
DUNBaseUnknown* ParentOf(DUNBaseUnknown* object)
{
  DUNBaseUnknown_var parent;
  if (const VORIWflCMMValue_var value = object) value->GetParent(parent);
  if (const VORIWflCMMExpression_var expression = object) expression->GetParent(parent);
  return parent ? parent->GetImpl(0) : nullptr;
}

// The value behind the element view of `index`, or null.
DUNBaseUnknown* ElementValue(VORIWflCMMArrayVariable* array, const char* index)
{
  VORIWflCMMScalarVariable_var element;
  // A miss answers S_FALSE, so the test is for S_OK and not merely for success. Null therefore
  // covers both a missing element and a view without a value.
  if (array->GetElementAsVariable(index, element) != S_OK || !element) return nullptr;
  VORIWflCMMValue_var value;
  element->GetValue(value);
  return value ? value->GetImpl(0) : nullptr;
}
}  // namespace

// ---- the index parser ------------------------------------------------------------------------

TEST(ArraySlice, ReadsBracketedNonNegativeIntegers)
{
  // parts serves as the expected output and as the expected result: an empty vector stands for
  // E_INVALIDARG. Blanks and tabs are accepted around a number inside the brackets but not outside
  // them. 2147483647 is the largest int, and the next number is refused instead of wrapping to a
  // negative one.
  const struct
  {
    const char* text;
    std::vector<int> parts;  // empty: refused
  } cases[] = {
      {"[0]", {0}},
      {"[3,4]", {3, 4}},
      {"[ 1 ,\t2 ]", {1, 2}},
      {"[007]", {7}},
      {"[2147483647]", {2147483647}},
      {"[2147483648]", {}},
      {"[99999999999999999999]", {}},
      {"[]", {}},
      {"[ ]", {}},
      {"[ -1 ]", {}},
      {"[+1]", {}},
      {"[1,]", {}},
      {"[,1]", {}},
      {"[1 2]", {}},
      {"[1x]", {}},
      {"1]", {}},
      {"[1", {}},
      {"[1]]", {}},
      {"[1] ", {}},
      {" [1]", {}},
      {"", {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Starts filled, so a refusal has to clear the vector and a success has to replace its
    // content; appending would give 42 and 0 for "[0]".
    std::vector<int> parts = {42};
    EXPECT_EQ(c.parts.empty() ? E_INVALIDARG : S_OK, VORWflCMMSlice::Parse(DUNUnicodeString(c.text), parts));
    EXPECT_EQ(c.parts, parts);
  }
  // Format writes no blanks, so a text such as "[ 1 ,\t2 ]" does not come back in its original
  // form after parsing.
  EXPECT_EQ("[3,0,2147483647]", VORWflCMMSlice::Format({3, 0, 2147483647}).str());
}

// ---- setters -------------------------------------------------------------------------------

struct ArraySetterCase
{
  const char* name;
  // Builds its arguments anew at each call, so it can run twice on one array and again on another
  // in the lock test.
  std::function<HRESULT(Array&)> op;
  // The number that the event log puts after the class name of the event, as in
  // "VORWflCMMArrayVariableChangeEvent:3" for a dimension.
  int kind;
};

// Setters with two forms have a row for each, both with the same kind. The dimension text "[3, x"
// could not be parsed as an index and is accepted all the same, so this setter stores text without
// checking its form.
const ArraySetterCase kArraySetters[] = {
    {"dataType", [](Array& a) { return a.array->SetDataType(VORIWflCMMValue::DataTypeReal); }, 1},
    {"dataTypeText", [](Array& a) { return a.array->SetDataType(DUNUnicodeString("Integer")); }, 1},
    {"subType", [](Array& a) { return a.array->SetSubType("s"); }, 2},
    {"dimensionText", [](Array& a) { return a.array->SetArrayDimension(DUNUnicodeString("[3, x")); }, 3},
    {"dimensionList",
     [](Array& a) {
       DUNListValDUNUnicodeString sizes;
       sizes.Append("3");
       sizes.Append("4");
       return a.array->SetArrayDimension(sizes);
     },
     3},
    {"sizable", [](Array& a) { return a.array->SetSizable(0); }, 4},
    {"units", [](Array& a) { return a.array->SetUnits("mm"); }, 5},
    {"limit",
     [](Array& a) {
       VORIWflCMMLimit_var l = VORTestLimit(VORIWflCMMLimit::LimitChoice, "a");
       return a.array->SetLimit(l);
     },
     6},
    {"expressions",
     [](Array& a) {
       DUNListValVORIWflCMMExpression list;
       list.Append(NewExpression("[0]", "a+b"));
       return a.array->SetExpressions(list);
     },
     7},
    {"values", [](Array& a) { return a.array->SetValues(Values({NewValue("[0]", "outside the limit")})); }, 8},
};

TEST(ArrayVariable, SettersFireTheirKindEveryTimeAndCheckNoLimit)
{
  for (const ArraySetterCase& c : kArraySetters)
  {
    SCOPED_TRACE(c.name);
    Array a;
    ASSERT_TRUE(a.variable && a.array);
    VORIWflCMMLimit_var narrow = VORTestLimit(VORIWflCMMLimit::LimitChoice, "only");
    // The limit allows just "only", and the values row sets "outside the limit": with the limit in
    // place, S_OK shows that the setter does not consult it. The limit row brings its own.
    if (std::string(c.name) != "limit")
    {
      ASSERT_EQ(S_OK, a.array->SetLimit(narrow));
    }
    auto log = VORTestMake<VORTestEventLog>();
    // Attached after SetLimit, whose event would otherwise come first in the log.
    log->Listen<ArrayEvent>(a.variable);
    EXPECT_EQ(S_OK, c.op(a));
    // The second call sets equal content and must still fire, so callers cannot take an event as
    // proof that something differs.
    EXPECT_EQ(S_OK, c.op(a)) << "no short cut";
    const std::string name = std::string("VORWflCMMArrayVariableChangeEvent:") + std::to_string(c.kind);
    EXPECT_EQ((std::vector<std::string>{name, name}), log->Names());
    // The source is compared by identity with the array itself, not with the value or expression
    // that was set.
    EXPECT_EQ(a.variable->GetImpl(0), log->seen.at(0).source);
  }
}

TEST(ArrayVariable, GettersAndTheDimensionText)
{
  Array a;
  boolean sizable = 0;
  EXPECT_EQ(S_OK, a.array->IsSizable(sizable));
  EXPECT_EQ(1, sizable) << "created sizable";
  DUNUnicodeString text;
  // An empty dimension or unit answers S_FALSE, whereas the sub-type below answers S_OK although
  // none has been set.
  EXPECT_EQ(S_FALSE, a.array->GetArrayDimension(text));
  EXPECT_EQ(S_FALSE, a.array->GetUnits(text));
  EXPECT_EQ(S_OK, a.array->GetSubType(text));
  DUNListValVORIWflCMMValue values;
  EXPECT_EQ(S_FALSE, a.array->GetValues(values));

  // An empty size list is an error and leaves the dimension unset. It does not clear the
  // dimension.
  EXPECT_EQ(E_FAIL, a.array->SetArrayDimension(DUNListValDUNUnicodeString()));
  EXPECT_EQ(S_FALSE, a.array->GetArrayDimension(text));
  DUNListValDUNUnicodeString sizes;
  sizes.Append("3");
  sizes.Append("4");
  ASSERT_EQ(S_OK, a.array->SetArrayDimension(sizes));
  EXPECT_EQ(S_OK, a.array->GetArrayDimension(text));
  // The list form is joined into the same text that the other overload stores, so "3" and "4" read
  // back as "[3,4]".
  EXPECT_EQ("[3,4]", text.str());

  // The dimension text and the values are independent.
  ASSERT_EQ(S_OK, a.array->SetValues(Values({NewValue("[7,7]")})));
  // A dimension of one element does not drop the value at "[7,7]", nor was that value refused
  // while the dimension was "[3,4]".
  ASSERT_EQ(S_OK, a.array->SetArrayDimension(DUNUnicodeString("[1]")));
  EXPECT_EQ(S_OK, a.array->GetValues(values));
  EXPECT_EQ(1, values.Size());

  EXPECT_EQ(S_OK, a.array->SetDataType(DUNUnicodeString("Real")));
  EXPECT_EQ(S_OK, a.array->GetDataType(text));
  EXPECT_EQ("Real", text.str());
}

TEST(ArrayVariable, ListSettersOwnTheirMembersAndRefuseANull)
{
  Array a;
  VORIWflCMMValue_var first = NewValue("[0]");
  VORIWflCMMValue_var second = NewValue("[1]");
  ASSERT_EQ(S_OK, a.array->SetValues(Values({first, second})));
  // SetValues makes the array the parent of each value it takes.
  EXPECT_EQ(a.variable->GetImpl(0), ParentOf(first));

  auto log = VORTestMake<VORTestEventLog>();
  log->Listen<ArrayEvent>(a.variable);
  // The null stands last, so the whole list has to be checked before the first value is given a
  // parent or the old values are released.
  EXPECT_EQ(E_INVALIDARG, a.array->SetValues(Values({NewValue("[2]"), nullptr})));
  DUNListValVORIWflCMMExpression withNull;
  withNull.Append(NewExpression("[0]", "x"));
  withNull.Append(nullptr);
  EXPECT_EQ(E_INVALIDARG, a.array->SetExpressions(withNull));
  EXPECT_TRUE(log->seen.empty());
  DUNListValVORIWflCMMValue values;
  a.array->GetValues(values);
  EXPECT_TRUE(values == Values({first, second})) << "changed nothing";

  // Only second is kept: it must stay owned although it is in both the old and the new list, while
  // first loses its parent.
  ASSERT_EQ(S_OK, a.array->SetValues(Values({second})));
  EXPECT_EQ(nullptr, ParentOf(first)) << "detached";
  EXPECT_EQ(a.variable->GetImpl(0), ParentOf(second));
  // One event in all, which also confirms that the two refused calls above sent none.
  ASSERT_EQ(1u, log->seen.size());
  // The state before the change still lists two values, so it must be taken before the list is
  // replaced.
  EXPECT_EQ(2, log->Before<ArrayEvent>(0).values.Size());
  EXPECT_EQ(1, log->After<ArrayEvent>(0).values.Size());

  // A value held by another array moves over through its own checked setter.
  Array other;
  ASSERT_EQ(S_OK, other.array->SetValues(Values({first})));
  EXPECT_EQ(other.variable->GetImpl(0), ParentOf(first));
}

TEST(ArrayVariable, LockedProcessRefusesEverySetter)
{
  VORTestHostScope host;
  // Starts at lock state 0, so that the parent and the held value can be set before the lock is
  // put on for the one call under test.
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(0));
  for (const ArraySetterCase& c : kArraySetters)
  {
    SCOPED_TRACE(c.name);
    Array a;
    DUNBaseUnknown_var owner(model.config.get());
    // Reached through the configuration: the array finds the process from its parent, and without
    // this call the setters would not be refused.
    ASSERT_EQ(S_OK, a.variable->SetParent(owner));
    VORIWflCMMValue_var held = NewValue("[5]");
    ASSERT_EQ(S_OK, a.array->SetValues(Values({held})));
    // The written element serves as a snapshot that covers several attributes and the values in
    // one comparison.
    const std::string before = VORTestWritten(a.variable, "ArrayVariable");

    model.process->lockState = 4;  // awaiting reload: refused without asking
    auto log = VORTestMake<VORTestEventLog>();
    log->Listen<ArrayEvent>(a.variable);
    EXPECT_EQ(E_ABORT, c.op(a));
    EXPECT_TRUE(log->seen.empty());
    // Set back before the array is written and compared, so the lock is in force for the setter
    // alone.
    model.process->lockState = 0;
    EXPECT_EQ(before, VORTestWritten(a.variable, "ArrayVariable"));
    // A refused SetValues must not already have detached the old values, which the written text
    // would not show.
    EXPECT_EQ(a.variable->GetImpl(0), ParentOf(held));
  }
}

// ---- elements by index ---------------------------------------------------------------------

TEST(ArrayVariableWithoutFactory, HasNoElementViews)
{
  // The factory belongs to the process and stays once made, so this test can run only before any
  // other has made one. It also avoids the Array helper, whose constructor makes it.
  if (VORWflCMMCommonUtils::GetFactory()) GTEST_SKIP() << "a factory was made earlier in this process";
  VORIWflCMMEditArrayVariable_var array = VORTestCreate<VORIWflCMMEditArrayVariable>("VORWflCMMArrayVariable");
  DUNListValVORIWflCMMValue values;
  values.Append(NewValue("[0]"));
  ASSERT_EQ(S_OK, array->SetValues(values));
  VORIWflCMMScalarVariable_var element;
  // E_FAIL and not S_FALSE: the value is in the list, but no view can be made for it.
  EXPECT_EQ(E_FAIL, array->GetElementAsVariable("[0]", element));
  EXPECT_FALSE(element);
}

// Many values, each text held several times in both cases: every look-up
// answers what the walk in list order answers.
TEST(ArrayVariable, ManyElementsWithRepeatedTextsAnswerAsTheWalk)
{
  Array a;
  constexpr int kTexts = 300;
  DUNListValVORIWflCMMValue values;
  for (int i = 0; i < 4 * kTexts; ++i)
  {
    // The four blocks of 300 alternate between "[a" and "[A". As 7 and 300 have no common divisor,
    // each block holds every number from 0 to 299 once, in mixed order. For i = 301 the block is 1
    // and 2107 % 300 is 7, which gives "[A7]".
    const std::string text = ((i / kTexts) % 2 ? "[A" : "[a") + std::to_string((i * 7) % kTexts) + "]";
    values.Append(NewValue(text.c_str()));
  }
  ASSERT_EQ(S_OK, a.array->SetValues(values));
  // No value starts with "[b", so for that prefix both the walk and the look-up must give null.
  // Every seventh number is enough as a sample and keeps the repeated walks short.
  for (const char* prefix : {"[a", "[A", "[b"})
    for (int t = 0; t < kTexts; t += 7)
    {
      const DUNUnicodeString index((prefix + std::to_string(t) + "]").c_str());
      DUNBaseUnknown* walk = nullptr;
      for (const VORIWflCMMValue_var& value : values)
      {
        DUNUnicodeString text;
        value->GetIndex(text);
        // Compare answers nonzero for a match here, not zero as strcmp does. The look-up has to
        // follow the same comparison, and where several texts match, the first in the list counts.
        if (text.Compare(index) != 0)
        {
          walk = value->GetImpl(0);
          break;
        }
      }
      ASSERT_EQ(walk, ElementValue(a.array, index.c_str())) << index.str();
    }
}

TEST(ArrayVariable, ElementsAreFoundByIndexAsTheWalkFindsThem)
{
  Array a;
  VORIWflCMMValue_var v0 = NewValue("[0,0]");
  VORIWflCMMValue_var v1 = NewValue("[0,1]");
  VORIWflCMMValue_var dup = NewValue("[0,1]");
  VORIWflCMMValue_var upper = NewValue("[A]");
  ASSERT_EQ(S_OK, a.array->SetValues(Values({v0, v1, dup, upper})));

  // "[a]" finds the value at "[A]", so case is ignored. "[0, 1]" does not find "[0,1]": the index
  // is compared as text and not parsed. For "[0,1]" the answer is v1, since dup comes later in the
  // list.
  const struct
  {
    const char* index;
    DUNBaseUnknown* found;
  } cases[] = {{"[0,0]", v0.get()}, {"[0,1]", v1.get()}, {"[a]", upper.get()}, {"[9]", nullptr}, {"", nullptr},
               {"[0, 1]", nullptr}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(c.found ? c.found->GetImpl(0) : nullptr, ElementValue(a.array, c.index));
  }
  // Starts with a valid object, so that a miss is seen to clear the out-argument.
  VORIWflCMMScalarVariable_var none = VORIWflCMMScalarVariable_var(a.variable);
  EXPECT_EQ(S_FALSE, a.array->GetElementAsVariable("[9]", none));
  EXPECT_FALSE(none);

  // A held value changing its index, in either direction.
  ASSERT_EQ(S_OK, VORIWflCMMEditValue_var(v1)->SetIndex("[5]"));
  EXPECT_EQ(dup->GetImpl(0), ElementValue(a.array, "[0,1]"));
  EXPECT_EQ(v1->GetImpl(0), ElementValue(a.array, "[5]"));
  // upper moves onto an index that v0 already holds and stands behind it in the list, so the
  // answer does not change until v0 moves away.
  ASSERT_EQ(S_OK, VORIWflCMMEditValue_var(upper)->SetIndex("[0,0]"));
  EXPECT_EQ(v0->GetImpl(0), ElementValue(a.array, "[0,0]")) << "the first in list order";
  ASSERT_EQ(S_OK, VORIWflCMMEditValue_var(v0)->SetIndex("[x]"));
  EXPECT_EQ(upper->GetImpl(0), ElementValue(a.array, "[0,0]"));
  // A held value re-read with another index.
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(dup)->Read(VORTestMake<VORTestConcreteFactory>(),
                                                   VORTestSource(R"(<Value index="[7]">1</Value>)").element));
  // Reading changes the index without a call to SetIndex, so this path must make the look-up
  // notice the change as well.
  EXPECT_EQ(dup->GetImpl(0), ElementValue(a.array, "[7]"));
  // Nothing is left at "[0,1]": v1 is at "[5]" and dup at "[7]" by now.
  EXPECT_EQ(nullptr, ElementValue(a.array, "[0,1]"));

  // A new list.
  VORIWflCMMValue_var fresh = NewValue("[0,0]");
  ASSERT_EQ(S_OK, a.array->SetValues(Values({fresh})));
  EXPECT_EQ(fresh->GetImpl(0), ElementValue(a.array, "[0,0]"));
  // dup still has the index "[7]" but is no longer in the list, so nothing kept from the old list
  // may answer.
  EXPECT_EQ(nullptr, ElementValue(a.array, "[7]"));
}

namespace
{
// A value of another library: its index changes unseen.
class ForeignValue : public VORTestValue
{
  VOR_TEST_CLASS(ForeignValue, VORTestValue::MetaObject())
public:
  HRESULT GetIndex(DUNUnicodeString& out) override
  {
    out = index;
    return S_OK;
  }
  // Accepts any owner without a check, which lets the array take the value over.
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    parent = p.get();
    return S_OK;
  }
  // Public, so that the test can change it with no call that the array could observe.
  DUNUnicodeString index;
};
}  // namespace

TEST(ArrayVariable, ValuesOfAnotherClassAreWalked)
{
  Array a;
  auto foreign = VORTestMake<ForeignValue>();
  foreign->index = "[3]";
  VORIWflCMMValue_var own = NewValue("[3]");
  // The foreign value comes first with the same index as own, so it hides own until its index
  // changes.
  ASSERT_EQ(S_OK, a.array->SetValues(Values({VORIWflCMMValue_var(foreign), own})));
  EXPECT_EQ(foreign->GetImpl(0), ElementValue(a.array, "[3]"));
  foreign->index = "[4]";  // unseen by any counter
  // The first match has moved away, so the array must ask the foreign value again instead of
  // relying on its earlier answer.
  EXPECT_EQ(own->GetImpl(0), ElementValue(a.array, "[3]"));
  EXPECT_EQ(foreign->GetImpl(0), ElementValue(a.array, "[4]"));
}

// ---- the element view ------------------------------------------------------------------------

namespace
{
struct ViewFixture : testing::Test
{
  // Sets up the element at "[1]" so that each getter of the view has a known source. The view is
  // requested last, because the element must already be in the array to be found.
  ViewFixture()
  {
    DUNBaseUnknown_var owner(parameter.get());
    array.variable->SetParent(owner);
    array.array->SetDataType(VORIWflCMMValue::DataTypeReal);
    array.array->SetSubType("len");
    array.variable->SetMode(VORIWflCMMParameter::ModeOut);
    // The unit is set on the value and not on the array, so a view that answers "mm" has read it
    // from the value.
    VORIWflCMMEditValue_var(element)->SetUnits("mm");
    limit = VORTestLimit(VORIWflCMMLimit::LimitRange, "LB 0 Y UB 9 Y");
    array.array->SetLimit(limit);
    DUNListValVORIWflCMMExpression expressions;
    expressions.Append(NewExpression("[0]", "other"));
    // Two expressions share the element's index and one belongs to another element; the view must
    // choose "first".
    expressions.Append(NewExpression("[1]", "first"));
    expressions.Append(NewExpression("[1]", "second"));
    array.array->SetExpressions(expressions);
    array.array->SetValues(Values({NewValue("[0]", "1"), element}));
    array.array->GetElementAsVariable("[1]", view);
  }

  // The parameter's name "x" becomes the first part of the view's name, "x[1]".
  VORTestParameter_var parameter = VORTestMake<VORTestParameter>("x");
  Array array;
  // A reference held by the fixture. Together with the one in the array's list it decides how long
  // the value lives, and a test ends that life by releasing both.
  VORIWflCMMValue_var element = NewValue("[1]", "2.5");
  VORIWflCMMLimit_var limit;
  VORIWflCMMScalarVariable_var view;
};

// The view's getters, each as a text ("S_FALSE", "E_FAIL" or the answer).
std::vector<std::string> Answers(const VORIWflCMMScalarVariable_var& view)
{
  const VORIWflCMMVariable_var variable = view;
  std::vector<std::string> answers;
  // S_OK gives the bare text and S_FALSE the text with a prefix, so what a getter leaves behind on
  // S_FALSE is compared too. Any other result is shown as "E_FAIL", whichever failure code it was.
  const auto add = [&](HRESULT hr, const std::string& text) {
    answers.push_back(hr == S_OK ? text : hr == S_FALSE ? "S_FALSE:" + text : "E_FAIL");
  };
  DUNUnicodeString text;
  HRESULT hr = variable->GetName(text);
  add(hr, text.str());
  // Filled on purpose: the tests expect "S_FALSE:" with nothing after it, so the getter has to
  // empty the text.
  text = DUNUnicodeString("old");
  hr = variable->GetTag(text);
  add(hr, text.str());
  // Differs from the ModeOut set on the array, so a getter that leaves it alone is noticed.
  VORIWflCMMParameter::Mode mode = VORIWflCMMParameter::ModeLocal;
  hr = variable->GetMode(mode);
  add(hr, std::to_string(mode));
  // Emptied before each getter, otherwise one that wrote nothing would appear to give the previous
  // answer.
  text = DUNUnicodeString();
  hr = view->GetDataType(text);
  add(hr, text.str());
  text = DUNUnicodeString();
  hr = view->GetSubType(text);
  add(hr, text.str());
  text = DUNUnicodeString();
  hr = view->GetUnits(text);
  add(hr, text.str());
  VORIWflCMMLimit_var limit;
  hr = view->GetLimit(limit);
  add(hr, limit ? "limit" : "-");
  VORIWflCMMExpression_var expression;
  text = DUNUnicodeString();
  hr = view->GetExpression(expression);
  if (expression) expression->GetExpression(text);
  add(hr, text.str());
  VORIWflCMMValue_var value;
  text = DUNUnicodeString();
  hr = view->GetValue(value);
  if (value) value->GetValue(text);
  add(hr, text.str());
  return answers;
}
}  // namespace

TEST_F(ViewFixture, ReadsThroughToTheArrayAndTheValue)
{
  ASSERT_TRUE(view);
  EXPECT_EQ((std::vector<std::string>{"x[1]", "S_FALSE:", std::to_string(VORIWflCMMParameter::ModeOut), "Real",
                                      "len", "mm", "limit", "first", "2.5"}),
            Answers(view));
  DUNBaseUnknown_var parent;
  EXPECT_EQ(S_OK, VORIWflCMMVariable_var(view)->GetParent(parent));
  EXPECT_EQ(array.variable->GetImpl(0), parent ? parent->GetImpl(0) : nullptr);
  // The two references are the fixture's and the array's. A third would mean that the view keeps
  // its value alive.
  EXPECT_EQ(2u, element->GetRefCount()) << "the view holds its value weakly";

  // The array's first expression for the element follows index changes.
  DUNListValVORIWflCMMExpression expressions;
  array.array->GetExpressions(expressions);
  // The list counts from 1: the second expression, "first", moves to "[9]", and the third,
  // "second", becomes the first match for "[1]".
  expressions[2]->SetIndex("[9]");
  VORIWflCMMExpression_var expression;
  ASSERT_EQ(S_OK, view->GetExpression(expression));
  EXPECT_EQ(expressions[3].get(), expression.get());
}

TEST_F(ViewFixture, AfterTheValueIsGoneOrLeftTheArray)
{
  // Owned by something that is no array: the array's getters fail.
  auto scalarOwner = VORTestMake<VORTestVariable>("s");
  DUNBaseUnknown_var other(scalarOwner.get());
  // Emptying the array detaches the element, which can then be given another owner while the view
  // still refers to it.
  ASSERT_EQ(S_OK, array.array->SetValues(Values({})));
  ASSERT_EQ(S_OK, element->SetParent(other));
  // The unit and the value come from the element itself and survive the change of owner. The empty
  // tag needs no array either. The rest is asked of the owning array and fails.
  EXPECT_EQ((std::vector<std::string>{"E_FAIL", "S_FALSE:", "E_FAIL", "E_FAIL", "E_FAIL", "mm", "E_FAIL", "E_FAIL",
                                      "2.5"}),
            Answers(view));

  // The array has already let go of the value, so this releases the last reference and the view's
  // weak one finds nothing.
  element = nullptr;
  EXPECT_EQ(std::vector<std::string>(9, "E_FAIL"), Answers(view));
  // Starts with a valid object: the getter answers S_OK even without a value and must clear the
  // argument to say that there is no parent.
  DUNBaseUnknown_var parent(array.variable);
  EXPECT_EQ(S_OK, VORIWflCMMVariable_var(view)->GetParent(parent));
  EXPECT_FALSE(parent);
}

struct Refusal
{
  // The last part of the message shown to the user. Both forms of the data type setter give the
  // same one.
  const char* field;
  // Takes both interfaces of the view, because the setters are spread over the two.
  std::function<HRESULT(VORIWflCMMVariable&, VORIWflCMMScalarVariable&)> op;
};

const Refusal kRefusals[] = {
    {"parent",
     [](VORIWflCMMVariable& v, VORIWflCMMScalarVariable&) {
       // Null is passed to the setters that take an object; the refusal has to come regardless of
       // the argument.
       DUNBaseUnknown_var none;
       return v.SetParent(none);
     }},
    {"name", [](VORIWflCMMVariable& v, VORIWflCMMScalarVariable&) { return v.SetName("n"); }},
    {"tag", [](VORIWflCMMVariable& v, VORIWflCMMScalarVariable&) { return v.SetTag("t"); }},
    {"mode", [](VORIWflCMMVariable& v, VORIWflCMMScalarVariable&) { return v.SetMode(VORIWflCMMParameter::ModeIn); }},
    {"AppData list",
     [](VORIWflCMMVariable& v, VORIWflCMMScalarVariable&) { return v.SetAppData(DUNListValVORIWflCMMAppData()); }},
    {"data type",
     [](VORIWflCMMVariable&, VORIWflCMMScalarVariable& s) { return s.SetDataType(VORIWflCMMValue::DataTypeReal); }},
    {"data type", [](VORIWflCMMVariable&, VORIWflCMMScalarVariable& s) { return s.SetDataType(DUNUnicodeString("Real")); }},
    {"data sub-type", [](VORIWflCMMVariable&, VORIWflCMMScalarVariable& s) { return s.SetSubType("s"); }},
    {"units", [](VORIWflCMMVariable&, VORIWflCMMScalarVariable& s) { return s.SetUnits("m"); }},
    {"limit",
     [](VORIWflCMMVariable&, VORIWflCMMScalarVariable& s) {
       VORIWflCMMLimit_var none;
       return s.SetLimit(none);
     }},
    {"expression",
     [](VORIWflCMMVariable&, VORIWflCMMScalarVariable& s) {
       VORIWflCMMExpression_var none;
       return s.SetExpression(none);
     }},
    {"value object",
     [](VORIWflCMMVariable&, VORIWflCMMScalarVariable& s) {
       VORIWflCMMValue_var none;
       return s.SetValue(none);
     }},
};

TEST_F(ViewFixture, EverySetterRefusesAndTellsTheUserWhichField)
{
  // Without the host's services no message can be shown, but the setter must still answer
  // E_NOTIMPL.
  for (const bool withServices : {true, false})
  {
    VORTestHostScope host(withServices);
    const VORIWflCMMVariable_var variable = view;
    for (const Refusal& r : kRefusals)
    {
      SCOPED_TRACE(r.field);
      // Cleared before each setter, so the comparison sees this refusal's message alone and would
      // also catch a second one.
      host.Script().messages.clear();
      EXPECT_EQ(E_NOTIMPL, r.op(*variable, *view));
      // For the mode, for example, the text is
      // "VORWflCMMArrayValueAsVariable/SetErrorTitle/SetErrorMsg/mode".
      const std::vector<std::string> told = {std::string("VORWflCMMArrayValueAsVariable/SetErrorTitle/SetErrorMsg/") +
                                             r.field};
      EXPECT_EQ(withServices ? told : std::vector<std::string>{}, host.Script().messages);
    }
  }
  // The same nine answers as before any setter was called.
  EXPECT_EQ((std::vector<std::string>{"x[1]", "S_FALSE:", std::to_string(VORIWflCMMParameter::ModeOut), "Real",
                                      "len", "mm", "limit", "first", "2.5"}),
            Answers(view))
      << "nothing changed";
}

TEST_F(ViewFixture, PerElementApplicationDataGoesToTheArray)
{
  // Without an application-data container on the array, the array's answer.
  const VORIWflCMMVariable_var variable = view;
  // Depends on whether the array offers the container interface, so the test holds in both
  // situations and takes the matching branch below.
  const HRESULT expected =
      VORIWflCMMAppDataContainer_var(array.variable) ? S_OK : static_cast<HRESULT>(E_NOINTERFACE);
  if (expected != S_OK)
  {
    DUNUnicodeString text;
    DUNListValVORIWflCMMAppData list;
    EXPECT_EQ(E_NOINTERFACE, variable->SetAppDataValue("k", "", "v"));
    EXPECT_EQ(E_NOINTERFACE, variable->GetAppDataValue("k", "", text));
    EXPECT_EQ(E_NOINTERFACE, variable->GetAppData(list));
    EXPECT_EQ(E_NOINTERFACE, variable->RemoveAppDataValue("k", ""));
    // The array called directly gives the same answer, which shows that the view passes on the
    // array's result.
    EXPECT_EQ(E_NOINTERFACE, array.array->SetAppDataValue("k", "", "[1]", "v"));
    return;
  }
  // An empty sub-key removes rather than sets, so the entry has one.
  ASSERT_EQ(S_OK, variable->SetAppDataValue("k", "s", "v"));
  DUNUnicodeString text;
  // The view was given no index. It adds its own, so the entry is found on the array under "[1]"
  // and, further down, not under "[0]".
  ASSERT_EQ(S_OK, array.array->GetAppDataValue("k", "s", "[1]", text));
  EXPECT_EQ("v", text.str());
  // A miss leaves the out-argument as it was: empty it first.
  text = DUNUnicodeString();
  EXPECT_EQ(S_FALSE, array.array->GetAppDataValue("k", "s", "[0]", text));
  ASSERT_EQ(S_OK, variable->RemoveAppDataValue("k", "s"));
  text = DUNUnicodeString();
  // Any answer but S_OK will do here, since only the absence of the entry matters after the
  // removal.
  EXPECT_NE(S_OK, array.array->GetAppDataValue("k", "s", "[1]", text));
}

// ---- the own element -------------------------------------------------------------------------

TEST(ArrayVariable, OwnElementRoundTrip)
{
  // The user's decimal character differs from the point used in the element, so reading and
  // writing both have to convert.
  VORTestDecimalChar comma(",");
  auto factory = VORTestMake<VORTestConcreteFactory>();
  // The value at "[1,1]" stands before "[0,0]", so the comparison below also shows that the list
  // order is kept and not sorted by index.
  const char* const input =
      R"(<ArrayVariable arraydim="[2,2]" mode="in" name="a" sizable="false" tag="t" type="Real" units="mm"><Value index="[1,1]">2.5</Value><Value index="[0,0]">-1</Value></ArrayVariable>)";
  Array a;
  ASSERT_EQ(S_OK, VORTestRead(a.variable, factory.get(), VORTestSource(input)));
  // Written with "2.5" again, although the value answers "2,5" to a user with a decimal comma.
  EXPECT_EQ(VORTestSource(input).Markup(), VORTestWritten(a.variable, "ArrayVariable"));
  VORIWflCMMScalarVariable_var element;
  ASSERT_EQ(S_OK, a.array->GetElementAsVariable("[1,1]", element));
  VORIWflCMMValue_var value;
  element->GetValue(value);
  DUNUnicodeString text;
  value->GetValue(text);
  EXPECT_EQ("2,5", text.str()) << "read as the array's, in the user's form";

  // No values, defaults: "sizable" always written, no "arraydim" for none,
  // an absent "sizable" reads false.
  Array empty;
  // An unknown child element does not make reading fail, and it is not written back.
  ASSERT_EQ(S_OK, VORTestRead(empty.variable, factory.get(), VORTestSource(R"(<ArrayVariable><Other/></ArrayVariable>)")));
  // An element without a type is written as "String".
  EXPECT_EQ(VORTestSource(R"(<ArrayVariable sizable="false" type="String"/>)").Markup(),
            VORTestWritten(empty.variable, "ArrayVariable"));

  // A failing element leaves the values as they were.
  EXPECT_EQ(E_NOTIMPL, VORTestRead(a.variable, factory.get(),
                                   VORTestSource(R"(<ArrayVariable><Value index="[0]"><ExtensionConfig/></Value></ArrayVariable>)")));
  DUNListValVORIWflCMMValue values;
  a.array->GetValues(values);
  // The two values of the first reading remain, so a new list may replace the old one only after
  // all its elements have been read.
  EXPECT_EQ(2, values.Size());
}
