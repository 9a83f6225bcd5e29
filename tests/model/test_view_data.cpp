// View data: entries of their own class, kept by view objects on steps,
// activities of the simulation library and variables, with the holder's
// events; the entry's element.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/doubles/VORTestAppDataHolders.h"
#include "../common/doubles/VORTestLimitOwners.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMAppDataContainer.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMViewData.h"
#include "VORIWflCMMViewObject.h"
#include "VORWflCMMFlowItemChangeEvent.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// Puts an entry into one string as key.subkey@index=value, in list order, so a test compares key,
// sub key, index and value at once. An empty index leaves nothing between "@" and "=", as in
// "pos.x@=<12>".
std::vector<std::string> Describe(const DUNListValVORIWflCMMViewData& list)
{
  std::vector<std::string> out;
  for (const VORIWflCMMViewData_var& entry : list)
  {
    DUNUnicodeString key, sub, index, value;
    entry->GetKey(key);
    entry->GetSubKey(sub);
    entry->GetIndex(index);
    entry->GetValue(value);
    out.push_back(key.str() + "." + sub.str() + "@" + index.str() + "=" + value.str());
  }
  return out;
}

// Uses EXPECT, not ASSERT, because a function that returns a value cannot leave through ASSERT;
// after a failure the list is still described.
std::vector<std::string> ViewData(VORIWflCMMViewObject* view)
{
  DUNListValVORIWflCMMViewData list;
  EXPECT_EQ(S_OK, view->GetViewData(list));
  return Describe(list);
}

TEST(ViewData, TheEntryIsAnApplicationDataEntryOfItsOwnClass)
{
  VORIWflCMMViewData_var entry = VORTestCreate<VORIWflCMMViewData>("VORWflCMMViewData");
  ASSERT_TRUE(entry);
  VORIWflCMMAppData_var asAppData = entry;
  VORIWflCMMParser_var parser = entry;
  ASSERT_TRUE(asAppData);
  ASSERT_TRUE(parser);
  // GetImpl(0) gives the object behind an interface, so equal pointers mean that both interfaces
  // belong to one object and not to a wrapper.
  EXPECT_EQ(entry->GetImpl(0), asAppData->GetImpl(0));
  EXPECT_EQ(E_INVALIDARG, entry->SetKey(""));
  ASSERT_EQ(S_OK, entry->SetKey("pos"));
  ASSERT_EQ(S_OK, entry->SetSubKey("x"));
  ASSERT_EQ(S_FALSE, asAppData->SetValue("<12>")) << "it was empty";

  DUNIDOMDocument_var document;
  ASSERT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocument(document));
  DUNIDOMElement_var element;
  ASSERT_EQ(S_OK, document->CreateElement("ViewData", element));
  ASSERT_EQ(S_OK, document->AppendChild(element));
  // Write fills an element the caller has made and attached; it does not create its own.
  ASSERT_EQ(S_OK, parser->Write(document, element));
  DUNUnicodeString xml;
  VORWflCMMXMLUtils::CreateXMLText(document, xml);
  // Key and sub key are joined by a dot in one attribute, the index is written even when empty,
  // and CDATA keeps the angle brackets of the value unescaped.
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ViewData index=\"\" key=\"pos.x\"><![CDATA[<12>]]></ViewData>\n",
            xml.str());

  // A second, fresh entry reads the same element. The joined key has to be split again: left
  // whole, it would describe as "pos.x.@=<12>" with an empty sub key.
  VORIWflCMMViewData_var again = VORTestCreate<VORIWflCMMViewData>("VORWflCMMViewData");
  ASSERT_EQ(S_OK, VORIWflCMMParser_var(again)->Read(VORTestLimitFactory::Make(), element));
  DUNListValVORIWflCMMViewData list;
  list.Append(again);
  EXPECT_EQ(std::vector<std::string>{"pos.x@=<12>"}, Describe(list));
}

// The holders a view object extends, with the event their changes fire.
struct HolderCase
{
  // For late types this is the class name given to DUNObject, so it must match a registered name;
  // for the variable it is just trace text.
  const char* name;
  bool variable;  // a scalar variable double; else a late type of that name
};

const HolderCase kHolders[] = {
    {"VORWflCMMProcessStep", false}, {"VORWflCMMFunctionStep", false}, {"KRVMemSimulation", false},
    {"KRVMemSimulation_Activity", false}, {"scalar variable", true},
};

// One body for both event classes: E is the event, the two kinds are those expected for setting
// and removing, and member picks the list in the event's state that shows the edit. The holder
// must come without view data, since the counts below start from none.
template <class E>
void ExpectEdits(DUNBaseUnknown* holder, int setKind, int removedKind,
                 const DUNListValVORIWflCMMAppData E::State::*member)
{
  VORIWflCMMViewObject_var view(holder);
  ASSERT_TRUE(view);
  EXPECT_TRUE(ViewData(view).empty()) << "a fresh view object";
  auto log = VORTestMake<VORTestEventLog<E>>();
  log->Listen(holder);

  ASSERT_EQ(S_OK, view->SetViewDataValue("pos", "x", "10"));
  // Setting the value already held answers S_FALSE and fires nothing.
  EXPECT_EQ(S_FALSE, view->SetViewDataValue("pos", "x", "10"));
  ASSERT_EQ(S_OK, view->SetViewDataValue("pos", "y", "20"));
  // The dot separates key and sub key in the written form, so a key that contains one is refused.
  EXPECT_EQ(E_INVALIDARG, view->SetViewDataValue("p.s", "y", "20"));
  EXPECT_EQ(S_FALSE, view->RemoveViewDataValue("size", "w")) << "absent";
  ASSERT_EQ(S_OK, view->RemoveViewDataValue("pos", "x"));
  // Six calls but three events: x set, y set, x removed. The repeated set, the refused key and the
  // absent removal add none.
  EXPECT_EQ((std::vector<int>{setKind, setKind, removedKind}), log->Kinds());
  // Stops here on a wrong count, because the lines below index seen[2].
  ASSERT_EQ(3u, log->seen.size());
  EXPECT_EQ(holder->GetImpl(0), log->seen[2].source);
  // The removal event carries the list on both sides of the edit: pos.x and pos.y before, pos.y
  // alone after.
  EXPECT_EQ(2, ((log->seen[2].before).*member).Size());
  EXPECT_EQ(1, ((log->seen[2].after).*member).Size());

  DUNUnicodeString value;
  EXPECT_EQ(S_OK, view->GetViewDataValue("pos", "y", value));
  EXPECT_EQ("20", value.str());
  value = DUNUnicodeString();
  EXPECT_EQ(S_FALSE, view->GetViewDataValue("pos", "x", value));

  // The entries are view data with an empty index, parented to the holder.
  DUNListValVORIWflCMMViewData list;
  view->GetViewData(list);
  // These lists count from 1, so list[1] is the first entry, and the size must be sure before it
  // is used.
  ASSERT_EQ(1, list.Size());
  ASSERT_TRUE(list[1]);
  DUNBaseUnknown_var parent;
  list[1]->GetParent(parent);
  EXPECT_TRUE(parent == holder->GetImpl(0));
  EXPECT_EQ(std::vector<std::string>{"pos.y@=20"}, Describe(list));

  // Replacing the list: no event, the same entries in order; nulls refused.
  VORIWflCMMViewData_var other = VORTestCreate<VORIWflCMMViewData>("VORWflCMMViewData");
  other->SetKey("size");
  other->SetSubKey("w");
  other->SetValue("3");
  DUNListValVORIWflCMMViewData replacement;
  replacement.Append(other);
  // The entry already held goes in second place, so the check below shows that the given order is
  // kept, not the old one.
  replacement.Append(list[1]);
  // Emptied here so that the check for no events covers both the accepted and the refused
  // replacement.
  log->seen.clear();
  ASSERT_EQ(S_OK, view->SetViewData(replacement));
  EXPECT_EQ((std::vector<std::string>{"size.w@=3", "pos.y@=20"}), ViewData(view));
  DUNListValVORIWflCMMViewData withNull = replacement;
  withNull.Append(VORIWflCMMViewData_var());
  EXPECT_EQ(E_INVALIDARG, view->SetViewData(withNull));
  // A refused list changes nothing: the two entries of the accepted replacement remain.
  EXPECT_EQ(2u, ViewData(view).size());
  EXPECT_TRUE(log->seen.empty());
  // Still points to the holder from the check above; cleared so that the result rests on what
  // GetParent gives for the new entry.
  parent = nullptr;
  other->GetParent(parent);
  EXPECT_FALSE(parent) << "parents stay as they were";
}

TEST(ViewData, ViewObjectsOnEveryHolderWithItsEvent)
{
  // Declared before the loop, so it outlives the holders made inside it.
  VORTestDataHolderScope holders;
  for (const HolderCase& c : kHolders)
  {
    SCOPED_TRACE(c.name);
    if (c.variable)
    {
      auto scalar = VORTestMake<VORTestDataScalar>();
      // A variable reports view data edits under its application data kinds and in its appData
      // state, while steps and activities below have kinds and a state list of their own.
      ExpectEdits<VORWflCMMVariableChangeEvent>(scalar.get(), VORWflCMMVariableChangeEvent::KindAppDataSet,
                                                VORWflCMMVariableChangeEvent::KindAppDataRemoved,
                                                &VORWflCMMVariableChangeEvent::State::appData);
      // Apart from its application data.
      DUNListValVORIWflCMMAppData appData;
      // ExpectEdits has left size.w and pos.y on this variable, yet its application data container
      // still finds nothing.
      EXPECT_EQ(S_FALSE, scalar->Container()->GetAppData(appData, DUNUnicodeString()));
    }
    else
    {
      DUNBaseUnknown_var late = DUNBaseUnknown_var::Adopt(new DUNObject(c.name));
      ExpectEdits<VORWflCMMFlowItemChangeEvent>(late, VORWflCMMFlowItemChangeEvent::KindViewDataSet,
                                                VORWflCMMFlowItemChangeEvent::KindViewDataRemoved,
                                                &VORWflCMMFlowItemChangeEvent::State::viewData);
    }
  }
}

TEST(ViewData, OneViewObjectPerHolder)
{
  DUNBaseUnknown_var step = DUNBaseUnknown_var::Adopt(new DUNObject("VORWflCMMProcessStep"));
  VORIWflCMMViewObject_var first(step.get());
  ASSERT_EQ(S_OK, first->SetViewDataValue("k", "s", "v"));
  // Asked for a second time, the holder shows the data set through the first pointer, so the data
  // belongs to the holder and not to the pointer.
  VORIWflCMMViewObject_var second(step.get());
  EXPECT_EQ(std::vector<std::string>{"k.s@=v"}, ViewData(second));
  EXPECT_EQ(step->GetImpl(0), second->GetImpl(0));
  DUNBaseUnknown_var gateway = DUNBaseUnknown_var::Adopt(new DUNObject("VORWflCMMGateway"));
  EXPECT_FALSE(VORIWflCMMViewObject_var(gateway.get())) << "gateways carry none";
}
}  // namespace

namespace
{
// The names each extension is registered for, named classes or not.
TEST(ViewData, ExtensionsNameTheirHolders)
{
  // The names are compared as vectors, so their order counts too. Aggregate variables take
  // application data but no view object.
  const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
      {"VORWflCMMAppDataContainer", {"VORWflCMMScalarVariable", "VORWflCMMArrayVariable", "VORWflCMMAggregateVariable"}},
      {"VORWflCMMViewObjectFlowItem",
       {"KRVMemSimulation", "KRVMemSimulation_Activity", "VORWflCMMFunctionStep", "VORWflCMMProcessStep"}},
      {"VORWflCMMViewObjectVariable", {"VORWflCMMScalarVariable", "VORWflCMMArrayVariable"}},
  };
  for (const auto& [extension, names] : expected)
  {
    SCOPED_TRACE(extension);
    DUNMetaClass* meta = fct_FindMetaObject(extension);
    // The meta class is used on the next line, so a name that is not found ends the test.
    ASSERT_NE(nullptr, meta);
    EXPECT_EQ(names, meta->GetExtendedNames());
    for (const std::string& name : names)
    {
      DUNBaseUnknown_var late = DUNBaseUnknown_var::Adopt(new DUNObject(name.c_str()));
      const bool isViewObject = std::string(extension) != "VORWflCMMAppDataContainer";
      // The registered name alone is not enough: an object of that name must also answer for the
      // interface. The casts give both branches one type, as the two smart pointers differ.
      EXPECT_TRUE(isViewObject ? static_cast<bool>(VORIWflCMMViewObject_var(late.get()))
                               : static_cast<bool>(VORIWflCMMAppDataContainer_var(late.get())))
          << name;
    }
  }
}
}  // namespace
