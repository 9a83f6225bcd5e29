// Generated TIE adapters of catalogue interfaces forward every operation,
// overloads and const operations included, to the implementation's member
// of the same signature; read interfaces are answered through edit entries.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "DUNRegistration.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMFlowItemContainer.h"

// An implementation generated from the interface's own operation list: each
// member records its name and parameter list, so the test sees which overload
// the adapter reached.
#define VORTEST_RECORD(kind, ret, name, params, args, cv) VORTEST_RECORD_##kind(ret, name, params, args, cv)
// The literal joins name, parameter list, a blank and the qualifier, so an operation that is not
// const ends in a blank, as in "GetValue(int& value) ". Stringizing keeps the spacing of the
// operation list, so respacing a parameter there breaks the texts expected below. The result is
// ret{}, zero for a number.
#define VORTEST_RECORD_VIRTUAL(ret, name, params, args, cv) \
  ret name params cv                                        \
  {                                                         \
    DUNIgnore args;                                         \
    calls.push_back(#name #params " " #cv);                 \
    return ret{};                                           \
  }
#define VORTEST_RECORD_DEFAULT(ret, name, params, args, cv) VORTEST_RECORD_VIRTUAL(ret, name, params, args, cv)
// Expands to nothing, so the recorder declares no member for this kind.
#define VORTEST_RECORD_DELETED(ret, name, params, args, cv)

// Derives from DUNBaseUnknown and not from the interface, so a call made on an interface pointer
// reaches these members only through the registered TIE adapter.
class RecordingValue : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  mutable std::vector<std::string_view> calls;  // literals: static storage
  DUN_OPS_VORIWflCMMValue(VORTEST_RECORD)
};
DUNRegisterClass(RecordingValue, 1, nullptr, "VORTests", TIE(VORIWflCMMEditValue), CREATE)

class RecordingFlowItem : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  // Mutable because the const operations append to it as well.
  mutable std::vector<std::string_view> calls;  // literals: static storage
  DUN_OPS_VORIWflCMMFlowItem(VORTEST_RECORD)
};
DUNRegisterClass(RecordingFlowItem, 1, nullptr, "VORTests", TIE(VORIWflCMMFlowItem), CREATE)

namespace
{
// Gives back the interface handle and, in impl, the object behind it. On failure the handle is
// null and impl stays as it was, so callers start it at null and assert the handle before using
// it.
template <class Impl, class I>
DUNVar<I> Make(const char* name, Impl*& impl)
{
  void* p = nullptr;
  // The cast below from void* adjusts nothing, so the class id asked for and the cast must name
  // the same I.
  if (DUNInstantiateComponent(name, I::ClassId(), &p) < 0) return nullptr;
  DUNVar<I> v = DUNVar<I>::Adopt(static_cast<I*>(p));
  // An unchecked downcast: Impl has to be the class registered under name.
  impl = static_cast<Impl*>(v->GetImpl(0));
  return v;
}
}  // namespace

TEST(CatalogueAdapters, OverloadsReachTheirOwnMember)
{
  RecordingValue* impl = nullptr;
  VORIWflCMMEditValue_var edit = Make<RecordingValue, VORIWflCMMEditValue>("RecordingValue", impl);
  ASSERT_TRUE(edit);
  VORIWflCMMValue_var value = edit;  // the read interface through the edit entry
  ASSERT_TRUE(value);
  // Equal pointers show that the edit entry itself answers the read interface, with no second
  // adapter made for it.
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(value.get()), static_cast<DUNBaseUnknown*>(edit.get()));

  DUNUnicodeString text;
  boolean flag = 0;
  double real = 0;
  int integer = 0;
  value->GetValue(text);
  value->GetValue(flag);
  value->GetValue(real);
  value->GetValue(integer);
  edit->SetValue(DUNUnicodeString("x"));
  edit->SetValue(static_cast<const boolean&>(flag));
  // The literal's type picks the overload: 2.5 is exactly a double, and the 2 below exactly an
  // int.
  edit->SetValue(2.5);
  edit->SetValue(2);
  // Comparing the whole list also catches a call forwarded twice, dropped or out of order.
  EXPECT_EQ((std::vector<std::string_view>{
                "GetValue(DUNUnicodeString & value) ", "GetValue(boolean & value) ", "GetValue(double& value) ",
                "GetValue(int& value) ", "SetValue(const DUNUnicodeString& value) ",
                "SetValue(const boolean& value) ", "SetValue(double value) ", "SetValue(int value) "}),
            impl->calls);
}

TEST(CatalogueAdapters, ConstOperationsAndOverloadsOnOutArguments)
{
  RecordingFlowItem* impl = nullptr;
  VORIWflCMMFlowItem_var item = Make<RecordingFlowItem, VORIWflCMMFlowItem>("RecordingFlowItem", impl);
  ASSERT_TRUE(item);
  // Through a pointer to const only const operations can be called, so these calls cannot slip to
  // a non-const overload.
  const VORIWflCMMFlowItem* constItem = item.get();
  VORIWflCMMFlowItemContainer_var container;
  DUNBaseUnknown_var any;
  constItem->GetParent(container);
  constItem->GetParent(any);
  // The 0 is the recorder's ret{}.
  EXPECT_EQ(0, constItem->GetNumberOfParameters());
  EXPECT_EQ((std::vector<std::string_view>{"GetParent(VORIWflCMMFlowItemContainer_var & parent) const",
                                      "GetParent(DUNBaseUnknown_var & parent) const",
                                      "GetNumberOfParameters() const"}),
            impl->calls);
  EXPECT_EQ(impl, item->GetImpl(0));
}
