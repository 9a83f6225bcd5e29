// Editing an extension configuration: the process lock reached through the
// real navigation, list replacement with its events and refusals, the
// plug-in name, and the handler's subscription to the process's events.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DUNCallback.h"
#include "VORIWflCMMEditExtensionConfig.h"
#include "VORWflCMMExtensionConfigChangeEvent.h"
#include "VORWflCMMVariableFormulationChangeEvent.h"
#include "test_extension_config_doubles.h"

namespace
{
using Event = VORWflCMMExtensionConfigChangeEvent;

// Returning the object as the edit interface leaves a null result if creation failed; SetUp
// catches that for the fixture's own configuration.
VORIWflCMMEditExtensionConfig_var NewConfig()
{
  DUNBaseUnknown_var object;
  VORTestHostFactory()->CreateExtensionConfig(object);
  return object;
}

// Turns a plain pointer to a test double into the variable type that SetParent is called with.
DUNBaseUnknown_var Unknown(DUNBaseUnknown* object) { return object; }

// What an event carried: kind and the sizes of the three lists before and after.
class ListEvents : public DUNBaseUnknown
{
  VOR_TEST_CLASS(ListEvents, nullptr)
public:
  struct Seen
  {
    int kind;
    // In the order parameters, properties, child configurations; ListRow::member indexes this
    // array and the next by the same order.
    int before[3];
    int after[3];
  };
  // Cast gives null for an event of another class, which is then ignored, so seen counts
  // configuration events alone. Sizes are enough here because the tests use lists of different
  // lengths.
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    const Event* e = Event::Cast(event);
    if (!e) return;
    const Event::State& b = e->GetOldState();
    const Event::State& a = e->GetNewState();
    seen.push_back({e->GetKind(),
                    {b.parameters.Size(), b.properties.Size(), b.childConfigurations.Size()},
                    {a.parameters.Size(), a.properties.Size(), a.childConfigurations.Size()}});
  }
  std::vector<Seen> seen;
};

class ConfigEdit : public testing::Test
{
protected:
  // The configuration is created by its member initialiser before this runs. A fatal failure here
  // keeps the test body from running with a null pointer.
  void SetUp() override { ASSERT_TRUE(config); }

  // The configuration becomes the step configuration of the model's step.
  void Attach(VORTestModel<VORTestProcess>& m, const VORIWflCMMEditExtensionConfig_var& c)
  {
    DUNBaseUnknown_var step = Unknown(m.step.get());
    // Any success code will do. A failure ends only this helper, so the step then stays without
    // its configuration while the calling test goes on.
    ASSERT_GE(c->SetParent(step), 0);
    // The link is set in both directions: SetParent leads from the configuration up to the step,
    // and this field leads from the step back down.
    m.step->config = c;
  }

  static VORTestConfigProperty_var NewProperty(const char* name)
  {
    VORTestConfigProperty_var p = VORTestMake<VORTestConfigProperty>();
    p->name = name;
    return p;
  }

  // name|written|load|properties|parameters|children|has parent
  std::string Snapshot(const VORIWflCMMEditExtensionConfig_var& c)
  {
    // Untouched texts stay empty and their result codes are ignored. A configuration with only its
    // three texts set gives "n|w|l|0|0|0|-". Lists count by size alone, so swapping one item for
    // another would not show.
    DUNUnicodeString name, written, load;
    c->GetExtensionName(name);
    c->GetExtensionWrittenVersion(written);
    c->GetExtensionLoadVersion(load);
    DUNListValVORIWflCMMProperty properties;
    DUNListValVORIWflCMMParameter parameters;
    DUNListValVORIWflCMMExtensionConfig children;
    c->GetProperties(properties);
    c->GetParameters(parameters);
    c->GetChildConfigurations(children);
    DUNBaseUnknown_var parent;
    c->GetParent(parent);
    return name.str() + "|" + written.str() + "|" + load.str() + "|" + std::to_string(properties.Size()) + "|" +
           std::to_string(parameters.Size()) + "|" + std::to_string(children.Size()) + "|" + (parent ? "p" : "-");
  }

  // Members are constructed in the order of declaration, so this exists before the model and the
  // configuration are made and goes away after them.
  VORTestConfigClasses classes;
  VORTestModel<VORTestProcess> model{VORTestMake<VORTestProcess>()};
  VORIWflCMMEditExtensionConfig_var config = NewConfig();
};

// ---- lock ----------------------------------------------------------------------------------

struct LockRow
{
  const char* name;
  HRESULT expected;  // under a locked process
  std::function<HRESULT(VORIWflCMMEditExtensionConfig*)> edit;
};

// GoogleTest finds this by argument lookup and shows the row's name; without it a failure would
// print the raw bytes of the row.
void PrintTo(const LockRow& row, std::ostream* os) { *os << row.name; }

class ConfigLock : public ConfigEdit, public testing::WithParamInterface<LockRow>
{
};

// Each refused edit uses a value that differs from what the test has stored: "x" against "n", "w"
// and "l", or an empty list against one item. An edit that got through would therefore change the
// snapshot.
const LockRow kLockRows[] = {
    {"SetParent", E_ABORT, [](VORIWflCMMEditExtensionConfig* c) {
       // The test has attached the configuration, so an accepted null parent would turn the final
       // "p" of the snapshot into "-".
       DUNBaseUnknown_var none;
       return c->SetParent(none);
     }},
    {"SetExtensionName", E_ABORT, [](VORIWflCMMEditExtensionConfig* c) { return c->SetExtensionName("x"); }},
    {"SetExtensionWrittenVersion", E_ABORT,
     [](VORIWflCMMEditExtensionConfig* c) { return c->SetExtensionWrittenVersion("x"); }},
    {"SetExtensionLoadVersion", E_ABORT,
     [](VORIWflCMMEditExtensionConfig* c) { return c->SetExtensionLoadVersion("x"); }},
    {"SetProperties", E_ABORT,
     [](VORIWflCMMEditExtensionConfig* c) { return c->SetProperties(DUNListValVORIWflCMMProperty()); }},
    {"SetParameters", E_ABORT,
     [](VORIWflCMMEditExtensionConfig* c) { return c->SetParameters(DUNListValVORIWflCMMParameter()); }},
    {"SetChildConfigurations", E_ABORT,
     [](VORIWflCMMEditExtensionConfig* c) {
       return c->SetChildConfigurations(DUNListValVORIWflCMMExtensionConfig());
     }},
    {"SetPluginName", E_ABORT, [](VORIWflCMMEditExtensionConfig* c) { return c->SetPluginName("calc"); }},
    {"Read", E_ABORT, [](VORIWflCMMEditExtensionConfig* c) {
       // The property count would stay at 1 after this read, so it is the name "y" in place of "n"
       // that would give it away.
       VORTestParsed xml(R"(<C extensionName="y"><Properties><Property name="a"/></Properties></C>)");
       return VORIWflCMMParser_var(c)->Read(VORTestHostFactory(), xml.root);
     }},
    // Neither consults the lock.
    {"SetReferenceModel", S_OK, [](VORIWflCMMEditExtensionConfig* c) { return c->SetReferenceModel(nullptr); }},
    {"SetHandler", S_OK, [](VORIWflCMMEditExtensionConfig* c) { return c->SetHandler(nullptr); }},
};

TEST_P(ConfigLock, LockedProcessRefusesAndNothingChanges)
{
  const LockRow& row = GetParam();
  Attach(model, config);
  // Everything is filled in while the process is still unlocked, because these same setters refuse
  // once it is locked.
  ASSERT_EQ(S_OK, config->SetExtensionName("n"));
  config->SetExtensionWrittenVersion("w");
  config->SetExtensionLoadVersion("l");
  DUNListValVORIWflCMMProperty properties;
  // Not named PluginName, so a SetPluginName that got through would have to add a second property
  // and change the count.
  properties.Append(VORIWflCMMProperty_var(NewProperty("p0")));
  ASSERT_EQ(S_OK, config->SetProperties(properties));
  DUNListValVORIWflCMMParameter parameters;
  parameters.Append(VORIWflCMMParameter_var(VORTestMake<VORTestConfigParameter>()));
  ASSERT_EQ(S_OK, config->SetParameters(parameters));
  DUNListValVORIWflCMMExtensionConfig children;
  children.Append(VORIWflCMMExtensionConfig_var(NewConfig()));
  ASSERT_EQ(S_OK, config->SetChildConfigurations(children));
  const std::string before = Snapshot(config);

  // Must come after the preparation above. The getters behind Snapshot still have to answer in
  // this state.
  model.process->lockState = 4;
  EXPECT_EQ(row.expected, row.edit(config));
  // Holds for the two S_OK rows as well, since neither the handler nor the reference model is part
  // of the snapshot.
  EXPECT_EQ(before, Snapshot(config));
}

INSTANTIATE_TEST_SUITE_P(Setters, ConfigLock, testing::ValuesIn(kLockRows));

// ---- list replacement -----------------------------------------------------------------------

struct ListRow
{
  const char* name;
  int kind;
  // For properties this is 1, so replacing two items by three is expected as 0, 2, 0 before and 0,
  // 3, 0 after.
  int member;  // index into ListEvents::Seen's sizes
  // Replaces the list with `count` new items (a null one at `nullAt`, 1-based, 0: none).
  std::function<HRESULT(VORIWflCMMEditExtensionConfig*, int count, int nullAt)> replace;
  std::function<int(VORIWflCMMEditExtensionConfig*)> size;
};

void PrintTo(const ListRow& row, std::ostream* os) { *os << row.name; }

// Calls make once for each item, so no object appears twice. With count 3 and nullAt 2 the result
// is item, null, item; a position outside 1 to count gives no null at all.
template <class List, class Make>
List MakeList(int count, int nullAt, Make make)
{
  List list;
  for (int i = 1; i <= count; ++i)
  {
    if (i == nullAt)
      list.Append(nullptr);
    else
      list.Append(make());
  }
  return list;
}

// One row for each list setter, so the same two tests cover all three. The member numbers must
// follow the order in which ListEvents::OnEvent fills its arrays.
const ListRow kListRows[] = {
    {"Parameters", Event::KindParameters, 0,
     [](VORIWflCMMEditExtensionConfig* c, int count, int nullAt) {
       return c->SetParameters(MakeList<DUNListValVORIWflCMMParameter>(
           count, nullAt, [] { return VORIWflCMMParameter_var(VORTestMake<VORTestConfigParameter>()); }));
     },
     [](VORIWflCMMEditExtensionConfig* c) {
       DUNListValVORIWflCMMParameter list;
       c->GetParameters(list);
       return list.Size();
     }},
    {"Properties", Event::KindProperties, 1,
     [](VORIWflCMMEditExtensionConfig* c, int count, int nullAt) {
       return c->SetProperties(MakeList<DUNListValVORIWflCMMProperty>(
           count, nullAt, [] { return VORIWflCMMProperty_var(VORTestMake<VORTestConfigProperty>()); }));
     },
     [](VORIWflCMMEditExtensionConfig* c) {
       DUNListValVORIWflCMMProperty list;
       c->GetProperties(list);
       return list.Size();
     }},
    {"ChildConfigurations", Event::KindChildConfigurations, 2,
     [](VORIWflCMMEditExtensionConfig* c, int count, int nullAt) {
       // The children are real configurations from the factory, whereas the other two rows use
       // test doubles.
       return c->SetChildConfigurations(MakeList<DUNListValVORIWflCMMExtensionConfig>(
           count, nullAt, [] { return VORIWflCMMExtensionConfig_var(NewConfig()); }));
     },
     [](VORIWflCMMEditExtensionConfig* c) {
       DUNListValVORIWflCMMExtensionConfig list;
       c->GetChildConfigurations(list);
       return list.Size();
     }},
};

class ConfigLists : public ConfigEdit, public testing::WithParamInterface<ListRow>
{
protected:
  // Not part of SetUp, so a test can store a first list without that edit being recorded.
  void Listen()
  {
    AddCallback(config.get(), listener.get(), Event::ClassName(), &ListEvents::OnEvent, nullptr);
  }
  DUNVar<ListEvents> listener = VORTestMake<ListEvents>();
};

TEST_P(ConfigLists, OneEventWithTheOldAndTheNewListOnly)
{
  const ListRow& row = GetParam();
  // Two items first and three afterwards: the old and new sizes differ from each other and from 0,
  // so swapped states or an unfilled list would be noticed.
  ASSERT_EQ(S_OK, row.replace(config, 2, 0));
  Listen();
  ASSERT_EQ(S_OK, row.replace(config, 3, 0));
  // Fatal, because element 0 is read next. It also rules out a second event for the same
  // replacement.
  ASSERT_EQ(1u, listener->seen.size());
  const ListEvents::Seen& seen = listener->seen[0];
  EXPECT_EQ(row.kind, seen.kind);
  for (int m = 0; m < 3; ++m)
  {
    EXPECT_EQ(m == row.member ? 2 : 0, seen.before[m]) << "member " << m;
    EXPECT_EQ(m == row.member ? 3 : 0, seen.after[m]) << "member " << m;
  }
}

TEST_P(ConfigLists, NullEntryIsRefusedAndChangesNothing)
{
  const ListRow& row = GetParam();
  ASSERT_EQ(S_OK, row.replace(config, 2, 0));
  Listen();
  // The null comes first, in the middle and last. In the last case two good entries precede it, so
  // the list has to be checked as a whole before any of it is stored.
  for (int nullAt : {1, 2, 3})
  {
    EXPECT_EQ(E_INVALIDARG, row.replace(config, 3, nullAt)) << nullAt;
    // Still the two original items; a partly taken list would have a different size.
    EXPECT_EQ(2, row.size(config));
  }
  EXPECT_TRUE(listener->seen.empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, ConfigLists, testing::ValuesIn(kListRows));

TEST_F(ConfigEdit, ReplacedItemsAreDetachedAndNewOnesAttached)
{
  VORTestConfigProperty_var oldOne = NewProperty("a");
  // Belongs to both lists, while the first property is only in the old one and the third only in
  // the new one.
  VORTestConfigProperty_var kept = NewProperty("b");
  VORTestConfigProperty_var newOne = NewProperty("c");
  DUNListValVORIWflCMMProperty first;
  first.Append(VORIWflCMMProperty_var(oldOne));
  first.Append(VORIWflCMMProperty_var(kept));
  ASSERT_EQ(S_OK, config->SetProperties(first));
  EXPECT_EQ(config->GetImpl(0), oldOne->parent.Get()->GetImpl(0));

  DUNListValVORIWflCMMProperty second;
  second.Append(VORIWflCMMProperty_var(kept));
  second.Append(VORIWflCMMProperty_var(newOne));
  ASSERT_EQ(S_OK, config->SetProperties(second));
  EXPECT_FALSE(oldOne->parent.Get());
  // This one catches a wrong order of steps: if the old items were detached after the new ones
  // were attached, the property in both lists would end up without a parent.
  ASSERT_TRUE(kept->parent.Get());
  EXPECT_EQ(config->GetImpl(0), kept->parent.Get()->GetImpl(0));
  ASSERT_TRUE(newOne->parent.Get());
  EXPECT_EQ(config->GetImpl(0), newOne->parent.Get()->GetImpl(0));

  VORIWflCMMProperty_var found;
  EXPECT_EQ(S_OK, config->GetProperty("c", found));
  EXPECT_EQ(newOne->GetImpl(0), found->GetImpl(0));
  // The variable still holds "c" from the lookup before, so a miss has to clear it as well as
  // answer S_FALSE.
  EXPECT_EQ(S_FALSE, config->GetProperty("a", found));
  EXPECT_FALSE(found);
}

TEST_F(ConfigEdit, ChildListHoldingThisOrAnObjectAboveIsRefused)
{
  // config > parameter > inner > innermost, found as events find parents.
  VORTestConfigParameter_var parameter = VORTestMake<VORTestConfigParameter>();
  DUNListValVORIWflCMMParameter parameters;
  parameters.Append(VORIWflCMMParameter_var(parameter));
  ASSERT_EQ(S_OK, config->SetParameters(parameters));
  VORIWflCMMEditExtensionConfig_var inner = NewConfig();
  DUNBaseUnknown_var parameterObject = Unknown(parameter.get());
  // Only the upward link is made; the parameter is not told about the configuration. The walk
  // towards the top needs no more than that.
  ASSERT_GE(inner->SetParent(parameterObject), 0);
  VORIWflCMMEditExtensionConfig_var innermost = NewConfig();
  DUNListValVORIWflCMMExtensionConfig onlyInnermost;
  onlyInnermost.Append(VORIWflCMMExtensionConfig_var(innermost));
  // Storing the list is what makes inner the parent of innermost; no SetParent call is needed for
  // it.
  ASSERT_EQ(S_OK, inner->SetChildConfigurations(onlyInnermost));

  // These lie zero, one and three steps above innermost. The last is reached only by passing
  // through the parameter, so a check that followed configurations alone would miss it.
  const std::pair<const char*, VORIWflCMMEditExtensionConfig_var> refused[] = {
      {"itself", innermost}, {"its parent", inner}, {"above a parameter", config}};
  for (const auto& [what, candidate] : refused)
  {
    DUNListValVORIWflCMMExtensionConfig list;
    // An acceptable entry comes first, so a refusal that had already stored it would show in the
    // emptiness check after the loop.
    list.Append(VORIWflCMMExtensionConfig_var(NewConfig()));
    list.Append(VORIWflCMMExtensionConfig_var(candidate));
    EXPECT_EQ(E_INVALIDARG, innermost->SetChildConfigurations(list)) << what;
  }
  DUNListValVORIWflCMMExtensionConfig children;
  innermost->GetChildConfigurations(children);
  EXPECT_TRUE(children.IsEmpty());

  // A configuration elsewhere is fine.
  DUNListValVORIWflCMMExtensionConfig other;
  other.Append(VORIWflCMMExtensionConfig_var(NewConfig()));
  EXPECT_EQ(S_OK, innermost->SetChildConfigurations(other));
}

TEST_F(ConfigEdit, NameAndVersionsFireNoEventAndReferenceModelIsKept)
{
  DUNVar<ListEvents> listener = VORTestMake<ListEvents>();
  VORTestEventCounter_var counter = VORTestMake<VORTestEventCounter>();
  // Listens before the three setters, so an event from any of them would be counted.
  AddCallback(config.get(), counter.get(), Event::ClassName(), &VORTestEventCounter::OnEvent, nullptr);
  EXPECT_EQ(S_OK, config->SetExtensionName("n"));
  EXPECT_EQ(S_OK, config->SetExtensionWrittenVersion("w"));
  EXPECT_EQ(S_OK, config->SetExtensionLoadVersion("l"));
  EXPECT_TRUE(counter->kinds.empty());
  EXPECT_EQ("n|w|l|0|0|0|-", Snapshot(config));
  DUNUnicodeString text;
  // Asks a new configuration, as the fixture's one has a name by now.
  EXPECT_EQ(S_FALSE, NewConfig()->GetExtensionName(text));
}

// ---- plug-in name ----------------------------------------------------------------------------

TEST_F(ConfigEdit, PluginNameCreatesItsPropertyOnce)
{
  ASSERT_TRUE(VORTestHostFactory());
  // A stale value proves that the getter empties its output even when there is no plug-in name.
  DUNUnicodeString name = "stale";
  EXPECT_EQ(S_FALSE, config->GetPluginName(name));
  EXPECT_EQ("", name.str());

  VORTestEventCounter_var counter = VORTestMake<VORTestEventCounter>();
  AddCallback(config.get(), counter.get(), Event::ClassName(), &VORTestEventCounter::OnEvent, nullptr);
  ASSERT_EQ(S_OK, config->SetPluginName("calc"));
  // Setting the name for the first time adds a property, which is reported as one change of the
  // property list.
  EXPECT_EQ(std::vector<int>{Event::KindProperties}, counter->kinds);
  // Now the property exists, so only its value is replaced and the list must still have one entry
  // below.
  ASSERT_EQ(S_OK, config->SetPluginName("other"));
  EXPECT_EQ(S_OK, config->GetPluginName(name));
  EXPECT_EQ("other", name.str());
  DUNListValVORIWflCMMProperty properties;
  config->GetProperties(properties);
  ASSERT_EQ(1, properties.Size());
  DUNUnicodeString propertyName;
  // List positions start at 1, so this is the first and only entry.
  properties[1]->GetName(propertyName);
  EXPECT_EQ("PluginName", propertyName.str());
}

TEST_F(ConfigEdit, PluginNamePropertyWithoutValueGetsOnlyAValue)
{
  VORTestConfigProperty_var property = VORTestMake<VORTestConfigProperty>();
  property->name = "PluginName";
  // The property has a variable but the variable has no value yet: halfway between having no such
  // property and having a complete one.
  VORTestConfigScalar_var scalar = VORTestMake<VORTestConfigScalar>();
  property->variable = VORIWflCMMVariable_var(scalar);
  DUNListValVORIWflCMMProperty properties;
  properties.Append(VORIWflCMMProperty_var(property));
  ASSERT_EQ(S_OK, config->SetProperties(properties));

  ASSERT_EQ(S_OK, config->SetPluginName("calc"));
  // Reads into the list used for the setup, which must still come back with one entry: the
  // existing property is completed and no second one is added.
  config->GetProperties(properties);
  EXPECT_EQ(1, properties.Size());
  // Shows that the value went into the variable already there, and that it was set just once.
  EXPECT_EQ(1, scalar->setValueCalls);
  DUNUnicodeString name;
  EXPECT_EQ(S_OK, config->GetPluginName(name));
  EXPECT_EQ("calc", name.str());
}

TEST_F(ConfigEdit, PluginNameLooksAtTheFirstPropertyOfThatName)
{
  DUNListValVORIWflCMMProperty properties;
  // Two properties of the same name are accepted as a list; the lookup decides between them by
  // position, so "first" is found.
  for (const char* text : {"first", "second"})
  {
    VORTestConfigProperty_var property = VORTestMake<VORTestConfigProperty>();
    property->name = "PluginName";
    VORTestConfigScalar_var scalar = VORTestMake<VORTestConfigScalar>();
    DUNBaseUnknown_var value;
    VORTestHostFactory()->CreateValue(value);
    // Here the variables get their values up front, unlike in the test before, so that reading
    // alone can be checked.
    scalar->value = value;
    scalar->value->SetValue(DUNUnicodeString(text));
    property->variable = VORIWflCMMVariable_var(scalar);
    properties.Append(VORIWflCMMProperty_var(property));
  }
  ASSERT_EQ(S_OK, config->SetProperties(properties));
  DUNUnicodeString name;
  EXPECT_EQ(S_OK, config->GetPluginName(name));
  EXPECT_EQ("first", name.str());

  // A variable that is not scalar cannot hold the name.
  VORIWflCMMEditExtensionConfig_var other = NewConfig();
  VORTestConfigProperty_var property = VORTestMake<VORTestConfigProperty>();
  property->name = "PluginName";
  property->variable = VORIWflCMMVariable_var(VORTestMake<VORTestVariable>("v"));
  DUNListValVORIWflCMMProperty one;
  one.Append(VORIWflCMMProperty_var(property));
  ASSERT_EQ(S_OK, other->SetProperties(one));
  // Different from S_FALSE, which stands for having no plug-in name. Here the property exists but
  // its variable is of the wrong sort, and the setter refuses too instead of replacing it.
  EXPECT_EQ(E_FAIL, other->GetPluginName(name));
  EXPECT_EQ(E_FAIL, other->SetPluginName("x"));
}

// ---- handler subscription ----------------------------------------------------------------------

class ConfigHandler : public ConfigEdit
{
protected:
  // Fires a formulation event on the process and an edit of the configuration.
  static void FireOn(VORTestModel<VORTestProcess>& m, const VORIWflCMMEditExtensionConfig_var& c)
  {
    // The same empty state serves as old and new, because these tests look only at which events
    // arrive.
    VORWflCMMVariableFormulationChangeEvent::State state;
    VORWflCMMVariableFormulationChangeEvent::FireEvent(
        m.process.get(), static_cast<VORIWflCMMVariableFormulation::Attribute>(1), m.process.get(), state, state);
    // Null leaves the configuration alone and fires just the process event. An empty list set over
    // an empty one still fires, which the tests rely on when they expect both events.
    if (c) c->SetParameters(DUNListValVORIWflCMMParameter());
  }
  // The order counts, since the tests compare whole vectors: the formulation event is fired first
  // and the configuration's own event second, each expected once.
  static const std::vector<std::string>& Both()
  {
    static const std::vector<std::string> both = {VORWflCMMVariableFormulationChangeEvent::ClassName(),
                                                  Event::ClassName()};
    return both;
  }

  VORTestNotifiedHandler_var first = VORTestMake<VORTestNotifiedHandler>();
  VORTestNotifiedHandler_var second = VORTestMake<VORTestNotifiedHandler>();
  // Initialised after the base fixture has built the model and the configuration, so callbacks
  // that exist by then are included. The tests compare with this number and not with zero.
  const long baseline = DUNCallbackCount.load();
};

TEST_F(ConfigHandler, EventsOfTheProcessReachTheHandler)
{
  // Comes before SetHandler, because the process to listen to is found through the parent.
  Attach(model, config);
  ASSERT_EQ(S_OK, config->SetHandler(first.get()));
  FireOn(model, config);
  EXPECT_EQ(Both(), first->notified);
  DUNBaseUnknown_var handler;
  EXPECT_EQ(S_OK, config->GetHandler(handler));
  // Compared by GetImpl, as the two pointers may be of different interface types.
  EXPECT_EQ(first->GetImpl(0), handler->GetImpl(0));
}

TEST_F(ConfigHandler, SecondHandlerKeepsTheSubscription)
{
  Attach(model, config);
  ASSERT_EQ(S_OK, config->SetHandler(first.get()));
  // The count with one subscription in place, used below to show that changing handlers neither
  // adds a callback nor loses one.
  const long subscribed = DUNCallbackCount.load();
  EXPECT_GT(subscribed, baseline);
  EXPECT_EQ(S_OK, config->SetHandler(second.get()));
  EXPECT_EQ(subscribed, DUNCallbackCount.load());
  FireOn(model, config);
  // The subscription stayed but its events now go to the second handler alone.
  EXPECT_TRUE(first->notified.empty());
  EXPECT_EQ(Both(), second->notified);
}

TEST_F(ConfigHandler, NullThenAHandlerSubscribesAgain)
{
  Attach(model, config);
  ASSERT_EQ(S_OK, config->SetHandler(first.get()));
  const long subscribed = DUNCallbackCount.load();
  EXPECT_EQ(S_OK, config->SetHandler(nullptr));
  // Taking the handler away gives back all the callbacks that setting it had added.
  EXPECT_EQ(baseline, DUNCallbackCount.load());
  FireOn(model, config);
  EXPECT_TRUE(first->notified.empty());
  EXPECT_EQ(S_OK, config->SetHandler(second.get()));
  // Equal to the first count, so subscribing again leaves no duplicate.
  EXPECT_EQ(subscribed, DUNCallbackCount.load());
  FireOn(model, config);
  EXPECT_EQ(Both(), second->notified);
}

TEST_F(ConfigHandler, ReparentingMovesTheSubscription)
{
  Attach(model, config);
  ASSERT_EQ(S_OK, config->SetHandler(first.get()));
  VORTestModel<VORTestProcess> other(VORTestMake<VORTestProcess>());
  DUNBaseUnknown_var otherStep = Unknown(other.step.get());
  // With a handler set, a change of parent has to drop the callbacks on the old process and set up
  // those on the new one. No second SetHandler call follows.
  EXPECT_EQ(S_OK, config->SetParent(otherStep));
  // SetParent does not touch the fields of the step doubles, so the downward links are moved by
  // hand, as Attach does for the first one.
  model.step->config = nullptr;
  other.step->config = config;
  // Without the configuration, since editing it would fire an event that belongs to the other
  // model by now.
  FireOn(model, nullptr);
  EXPECT_TRUE(first->notified.empty()) << "the old process is not heard any more";
  FireOn(other, config);
  EXPECT_EQ(Both(), first->notified);

  // Detached, it hears nothing.
  DUNBaseUnknown_var none;
  // The handler is still set but there is nothing to listen to, which gives S_FALSE and not an
  // error.
  EXPECT_EQ(S_FALSE, config->SetParent(none));
  EXPECT_EQ(baseline, DUNCallbackCount.load());
}

TEST_F(ConfigHandler, WithoutProcessThereIsNoSubscription)
{
  // Three outcomes are kept apart: S_FALSE with no parent, E_FAIL with a parent that leads to no
  // process, and S_OK once subscribed. Neither of the first two may leave a callback behind.
  EXPECT_EQ(S_FALSE, config->SetHandler(first.get())) << "no parent";
  EXPECT_EQ(baseline, DUNCallbackCount.load());
  // Removing a handler needs no process, so it succeeds even without a parent.
  EXPECT_EQ(S_OK, config->SetHandler(nullptr));

  VORTestStep_var loose = VORTestMake<VORTestStep>("L");  // in no workflow
  DUNBaseUnknown_var looseStep = Unknown(loose.get());
  ASSERT_GE(config->SetParent(looseStep), 0);
  EXPECT_EQ(E_FAIL, config->SetHandler(first.get()));
  EXPECT_EQ(baseline, DUNCallbackCount.load());
}

TEST_F(ConfigHandler, NoCallbackOutlivesTheConfiguration)
{
  Attach(model, config);
  ASSERT_EQ(S_OK, config->SetHandler(first.get()));
  EXPECT_GT(DUNCallbackCount.load(), baseline);
  // The step holds a reference too. Unless it is cleared first, the next line would not destroy
  // the configuration and its callbacks would remain.
  model.step->config = nullptr;
  config = nullptr;
  EXPECT_EQ(baseline, DUNCallbackCount.load());
  // The process outlives the configuration, so firing on it now would reach any callback left
  // behind.
  FireOn(model, nullptr);
  EXPECT_TRUE(first->notified.empty());
}
}  // namespace
