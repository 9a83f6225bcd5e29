// The application-data container of a variable: set, get and remove by key,
// sub-key and index, with the variable's events; look-ups that keep the
// walk's answer through key changes, duplicates, foreign entries and gaps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/doubles/VORTestAppDataHolders.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMAppDataContainer.h"
#include "VORWflCMMAppDataContainerBase.h"
#include "VORWflCMMVariableChangeEvent.h"

namespace
{
using Event = VORWflCMMVariableChangeEvent;
using Log = VORTestEventLog<Event>;
constexpr int kSet = Event::KindAppDataSet;
constexpr int kRemoved = Event::KindAppDataRemoved;

// "key.sub@index=value" per entry, in order.
std::vector<std::string> Describe(const DUNListValVORIWflCMMAppData& list)
{
  // The getters' results are not checked, because a getter may answer S_FALSE for an empty field
  // and the empty text is what should be shown. An entry with key k, sub-key a, index [1] and
  // value 3 becomes "k.a@[1]=3"; with an empty index and value 1 it is "k.a@=1".
  std::vector<std::string> out;
  for (const VORIWflCMMAppData_var& entry : list)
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

// Without the values.
std::vector<std::string> Identities(std::vector<std::string> described)
{
  // Cuts at the first '=', so "k.s@[0]=w" becomes "k.s@[0]". The vector was passed by value, which
  // leaves the caller's list as it is.
  for (std::string& d : described) d = d.substr(0, d.find('='));
  return described;
}

std::vector<std::string> Entries(VORIWflCMMAppDataContainer* container)
{
  // The empty index filter returns the entries of every index, so this is the container's whole
  // content in list order.
  DUNListValVORIWflCMMAppData list;
  container->GetAppData(list, DUNUnicodeString());
  return Describe(list);
}

struct Entry
{
  const char* key;
  const char* sub;
  const char* index;
  const char* value;
};

// Entry lists the index before the value, while SetValue takes the value before the index. A
// failed ASSERT leaves only this helper, not the calling test. S_FALSE fails too, so the same
// entry must not be given twice with the same value.
void Fill(VORIWflCMMAppDataContainer* container, const std::vector<Entry>& entries)
{
  for (const Entry& e : entries) ASSERT_EQ(S_OK, container->SetValue(e.key, e.sub, e.value, e.index));
}

struct EditCase
{
  const char* name;
  std::vector<Entry> before;
  enum
  {
    Set,
    Remove
  } op;
  Entry args;  // for Remove, value unused
  HRESULT result;
  // The expected event kinds in order; empty when the edit must stay silent.
  std::vector<int> kinds;
  std::vector<std::string> after;
};

// The entries differ from the first one in sub-key, in index or in key, so an edit that matches on
// too few of the three removes or changes a neighbour and shows up in the result.
const std::vector<Entry> kTwoKeys = {{"k", "a", "", "1"}, {"k", "b", "", "2"}, {"k", "a", "[1]", "3"}, {"j", "a", "", "4"}};

// The event kind tells which method was called, not what became of the list: a Set with an empty
// value or sub-key removes entries and still reports kSet. With kTwoKeys, setting k with an empty
// sub-key and index drops k.a@ and k.b@ but keeps k.a@[1], and the value "x" is ignored. The
// character checks spare the first position for a '.' in the key and a '<' in the sub-key, so ".a"
// and "<s" are accepted.
const EditCase kEdits[] = {
    {"a new entry", {}, EditCase::Set, {"k", "s", "", "v"}, S_OK, {kSet}, {"k.s@=v"}},
    {"the value it holds", {{"k", "s", "", "v"}}, EditCase::Set, {"k", "s", "", "v"}, S_FALSE, {}, {"k.s@=v"}},
    {"a new value", {{"k", "s", "", "v"}}, EditCase::Set, {"k", "s", "", "w"}, S_OK, {kSet}, {"k.s@=w"}},
    {"another index is another entry", {{"k", "s", "", "v"}}, EditCase::Set, {"k", "s", "[0]", "w"}, S_OK, {kSet},
     {"k.s@=v", "k.s@[0]=w"}},
    {"an empty value removes the entry", kTwoKeys, EditCase::Set, {"k", "a", "", ""}, S_OK, {kSet},
     {"k.b@=2", "k.a@[1]=3", "j.a@=4"}},
    {"an empty sub-key removes the key at that index", kTwoKeys, EditCase::Set, {"k", "", "", "x"}, S_OK, {kSet},
     {"k.a@[1]=3", "j.a@=4"}},
    {"an empty sub-key with nothing to remove still notifies", {}, EditCase::Set, {"k", "", "", "x"}, S_OK, {kSet},
     {}},
    {"an empty key", kTwoKeys, EditCase::Set, {"", "a", "", "x"}, E_INVALIDARG, {},
     {"k.a@=1", "k.b@=2", "k.a@[1]=3", "j.a@=4"}},
    {"a dot after the key's first character", {}, EditCase::Set, {"a.b", "s", "", "x"}, E_INVALIDARG, {}, {}},
    {"a leading dot is a key", {}, EditCase::Set, {".a", "s", "", "x"}, S_OK, {kSet}, {".a.s@=x"}},
    {"a '<' in the key", {}, EditCase::Set, {"a<", "s", "", "x"}, E_INVALIDARG, {}, {}},
    {"a '>' in the sub-key", {}, EditCase::Set, {"a", "s>t", "", "x"}, E_INVALIDARG, {}, {}},
    {"a '.' in the sub-key", {}, EditCase::Set, {"a", "s.t", "", "x"}, E_INVALIDARG, {}, {}},
    {"a leading '<' in the sub-key", {}, EditCase::Set, {"a", "<s", "", "x"}, S_OK, {kSet}, {"a.<s@=x"}},
    {"removing an absent entry", kTwoKeys, EditCase::Remove, {"k", "c", "", ""}, S_FALSE, {},
     {"k.a@=1", "k.b@=2", "k.a@[1]=3", "j.a@=4"}},
    {"removing an entry", kTwoKeys, EditCase::Remove, {"k", "b", "", ""}, S_OK, {kRemoved},
     {"k.a@=1", "k.a@[1]=3", "j.a@=4"}},
    {"removing every sub-key of a key at an index", kTwoKeys, EditCase::Remove, {"k", "", "", ""}, S_OK, {kRemoved},
     {"k.a@[1]=3", "j.a@=4"}},
    {"removing with an empty key", kTwoKeys, EditCase::Remove, {"", "a", "", ""}, E_INVALIDARG, {},
     {"k.a@=1", "k.b@=2", "k.a@[1]=3", "j.a@=4"}},
};

TEST(AppDataContainer, EditsWithTheirEvents)
{
  // Declared first and so destroyed last, after the variables made inside the loop.
  VORTestDataHolderScope holders;
  for (const EditCase& c : kEdits)
  {
    SCOPED_TRACE(c.name);
    // A new variable for each case, so no entry or listener carries over from the case before.
    auto variable = VORTestMake<VORTestDataScalar>();
    VORIWflCMMAppDataContainer_var container = variable->Container();
    ASSERT_TRUE(container);
    Fill(container, c.before);
    const std::vector<std::string> before = Entries(container);
    auto log = VORTestMake<Log>();
    // Listening starts only after Fill, otherwise the preparing edits would appear among the
    // logged kinds.
    log->Listen(variable.get());

    const Entry& a = c.args;
    // The value goes before the index here, the reverse of the order in Entry.
    const HRESULT hr = c.op == EditCase::Set ? container->SetValue(a.key, a.sub, a.value, a.index)
                                             : container->RemoveAppData(a.key, a.sub, a.index);
    EXPECT_EQ(c.result, hr);
    EXPECT_EQ(c.kinds, log->Kinds());
    EXPECT_EQ(c.after, Entries(container));
    // Runs for the logged events only; the cases that expect none have already been checked
    // through Kinds.
    for (const Log::Seen& seen : log->seen)
    {
      // Both source and subject are the variable, although the edit was made on its container.
      // GetImpl(0) gives the pointer that can be compared for identity.
      EXPECT_EQ(variable->GetImpl(0), seen.source);
      EXPECT_EQ(variable->GetImpl(0), seen.subject);
      // The lists hold the entries themselves: an entry set in place shows
      // its new value in both.
      EXPECT_EQ(Identities(before), Identities(Describe(seen.before.appData)));
      EXPECT_EQ(c.after, Describe(seen.after.appData));
    }
  }
}

TEST(AppDataContainer, GettersAnswerTheFirstMatchAndSayWhenEmpty)
{
  VORTestDataHolderScope holders;
  auto variable = VORTestMake<VORTestDataScalar>();
  VORIWflCMMAppDataContainer_var container = variable->Container();
  Fill(container, {{"k", "s", "", "v"}, {"k", "s", "[1]", "w"}});

  DUNUnicodeString value = "old";
  // The same key and sub-key exist with an empty index, so "w" shows that the index takes part in
  // the match.
  EXPECT_EQ(S_OK, container->GetValue("k", "s", value, "[1]"));
  EXPECT_EQ("w", value.str());
  value = "old";
  EXPECT_EQ(S_OK, container->GetValue("k", "t", value, "")) << "a miss answers for the text left";
  EXPECT_EQ("old", value.str());
  value = DUNUnicodeString();
  // The same miss as before, but now the text left is empty and the answer turns to S_FALSE. S_OK
  // alone therefore does not prove a hit; a caller must empty the text first.
  EXPECT_EQ(S_FALSE, container->GetValue("k", "t", value, ""));

  DUNListValVORIWflCMMAppData list;
  EXPECT_EQ(S_OK, container->GetAppData(list, "[1]"));
  EXPECT_EQ(std::vector<std::string>{"k.s@[1]=w"}, Describe(list));
  EXPECT_EQ(S_FALSE, container->GetAppData(list, "[2]"));
  // The list still held the entry found for "[1]", so a search without a match has to empty it.
  EXPECT_TRUE(list.IsEmpty());

  // Entries whose index is empty are found by the empty filter, which lists all.
  EXPECT_EQ(S_OK, container->GetAppData(list, ""));
  EXPECT_EQ(2, list.Size());

  // A new entry belongs to the variable, whose data type decides the
  // number form from the first value on.
  VORTestDecimalChar comma(",");
  // With a comma as decimal character, "1,5" set on a real variable reads back as "1.5".
  variable->dataType = VORIWflCMMValue::DataTypeReal;
  ASSERT_EQ(S_OK, container->SetValue("n", "s", "1,5", ""));
  container->GetAppData(list, "");
  DUNBaseUnknown_var parent;
  // The DUN list counts from 1 and the vector from Describe from 0, so list[3] and
  // Describe(list)[2] are the same entry.
  list[3]->GetParent(parent);
  EXPECT_TRUE(parent == variable.get());
  EXPECT_EQ("n.s@=1.5", Describe(list)[2]);
  // The entry exists now, so this takes the path that changes a value in place; it must convert
  // the number just as the creating path does.
  ASSERT_EQ(S_OK, container->SetValue("n", "s", "2,5", ""));
  EXPECT_EQ("n.s@=2.5", Entries(container)[2]);
  variable->dataType = VORIWflCMMValue::DataTypeString;
  ASSERT_EQ(S_OK, container->SetValue("t", "s", "1,5", ""));
  EXPECT_EQ("t.s@=1,5", Entries(container)[3]) << "a text variable keeps its text";
}

TEST(AppDataContainer, SetAppDataReplacesWithoutEventAndRefusesNulls)
{
  VORTestDataHolderScope holders;
  auto variable = VORTestMake<VORTestDataScalar>();
  VORIWflCMMAppDataContainer_var container = variable->Container();
  Fill(container, {{"k", "s", "", "v"}});
  auto log = VORTestMake<Log>();
  log->Listen(variable.get());

  VORIWflCMMAppData_var entry = VORTestCreate<VORIWflCMMAppData>("VORWflCMMAppData");
  entry->SetKey("n");
  entry->SetSubKey("t");
  entry->SetValue("x");
  DUNListValVORIWflCMMAppData withNull;
  // The valid entry stands before the null, so a container that took entries over one by one until
  // it met the null would already have changed.
  withNull.Append(entry);
  withNull.Append(VORIWflCMMAppData_var());
  EXPECT_EQ(E_INVALIDARG, container->SetAppData(withNull));
  EXPECT_EQ(std::vector<std::string>{"k.s@=v"}, Entries(container));

  DUNListValVORIWflCMMAppData list;
  list.Append(entry);
  list.Append(entry);  // twice: look-ups find the first, removal takes both
  EXPECT_EQ(S_OK, container->SetAppData(list));
  EXPECT_EQ((std::vector<std::string>{"n.t@=x", "n.t@=x"}), Entries(container));
  // Checked before the removal below, which would add an event of its own.
  EXPECT_TRUE(log->seen.empty());
  // One call removes both places of the entry; stopping at the first match would leave one
  // "n.t@=x" behind.
  EXPECT_EQ(S_OK, container->RemoveAppData("n", "t", ""));
  EXPECT_TRUE(Entries(container).empty());
}

TEST(AppDataContainer, LookUpsFollowEntriesThatChangeTheirKeyOrIndex)
{
  VORTestDataHolderScope holders;
  auto variable = VORTestMake<VORTestDataScalar>();
  VORIWflCMMAppDataContainer_var container = variable->Container();
  Fill(container, {{"k", "s", "", "1"}, {"k", "s", "[1]", "2"}});
  DUNListValVORIWflCMMAppData list;
  container->GetAppData(list, "");
  DUNUnicodeString value;
  ASSERT_EQ(S_OK, container->GetValue("k", "s", value, ""));  // the look-up is built

  // The list holds the container's own entries, so a setter called on list[1], the first entry,
  // changes what the container must find without the container being called.
  ASSERT_EQ(S_OK, list[1]->SetIndex("[1]"));  // now a duplicate, ahead of the other
  // Emptied because a miss answers S_OK while the text still holds something, here the "1" of the
  // earlier hit.
  value = DUNUnicodeString();
  EXPECT_EQ(S_FALSE, container->GetValue("k", "s", value, ""));
  EXPECT_EQ(S_OK, container->GetValue("k", "s", value, "[1]"));
  EXPECT_EQ("1", value.str()) << "the first in list order";
  // The second entry was hidden behind the duplicate at "[1]"; under its new key it can be found
  // again.
  ASSERT_EQ(S_OK, list[2]->SetKey("j"));
  EXPECT_EQ(S_OK, container->GetValue("j", "s", value, "[1]"));
  EXPECT_EQ("2", value.str());
  ASSERT_EQ(S_OK, list[2]->SetSubKey("t"));
  // Removal has to see the changed key and sub-key as well, not only the getters. The entry left
  // is the first one, under its new index.
  EXPECT_EQ(S_OK, container->RemoveAppData("j", "t", "[1]"));
  EXPECT_EQ(std::vector<std::string>{"k.s@[1]=1"}, Entries(container));
}

// Many removals leave gaps that are closed up: order and look-ups hold.
TEST(AppDataContainer, RemovalsKeepOrderAndLookUps)
{
  VORTestDataHolderScope holders;
  auto variable = VORTestMake<VORTestDataScalar>();
  VORIWflCMMAppDataContainer_var container = variable->Container();
  // Of the 400 entries, those with a number divisible by 5 survive, which makes 80. Half of them,
  // 5, 15 and so on up to 395, are odd and lie at "[1]"; the other 40 have an empty index.
  constexpr int kCount = 400;
  for (int i = 0; i < kCount; ++i)
    ASSERT_EQ(S_OK, container->SetValue("k", ("s" + std::to_string(i)).c_str(), std::to_string(i).c_str(),
                                        i % 2 ? "[1]" : ""));
  for (int i = 0; i < kCount; ++i)
  {
    if (i % 5 == 0) continue;
    // The index must be worked out as it was when setting, since a removal with the other index
    // would find nothing and answer S_FALSE.
    ASSERT_EQ(S_OK, container->RemoveAppData("k", ("s" + std::to_string(i)).c_str(), i % 2 ? "[1]" : ""));
  }
  std::vector<std::string> expected;
  for (int i = 0; i < kCount; i += 5)
    expected.push_back("k.s" + std::to_string(i) + "@" + (i % 2 ? "[1]" : "") + "=" + std::to_string(i));
  EXPECT_EQ(expected, Entries(container));
  DUNUnicodeString value;
  // 395 is divisible by 5 and odd, so it survived at "[1]", and it is the last entry, the one with
  // the most gaps before it.
  EXPECT_EQ(S_OK, container->GetValue("k", "s395", value, "[1]"));
  EXPECT_EQ("395", value.str());
  DUNListValVORIWflCMMAppData list;
  EXPECT_EQ(S_OK, container->GetAppData(list, "[1]"));
  EXPECT_EQ(kCount / 10, list.Size());
  // The empty sub-key removes the 40 entries at "[1]" in one call and leaves the 40 with an empty
  // index.
  EXPECT_EQ(S_OK, container->SetValue("k", "", "x", "[1]"));
  EXPECT_EQ(kCount / 10, static_cast<int>(Entries(container).size()));
}

// One key removed and set again, over and over, between entries of the
// same key and index: each look-up still sees exactly the live entries, in
// order, whether the removal ends a chain, begins it or sits inside it.
TEST(AppDataContainer, AKeySetAndRemovedAgainAndAgainIsFoundOnceAndInOrder)
{
  VORTestDataHolderScope holders;
  auto variable = VORTestMake<VORTestDataScalar>();
  VORIWflCMMAppDataContainer_var container = variable->Container();
  // This entry stays through all rounds, so the key and index always have a live entry in front of
  // the one being removed.
  ASSERT_EQ(S_OK, container->SetValue("k", "first", "1", "[0]"));
  for (int round = 0; round < 300; ++round)
  {
    ASSERT_EQ(S_OK, container->SetValue("k", "again", std::to_string(round).c_str(), "[0]"));
    const std::string other = "s" + std::to_string(round);
    if (round % 3 == 0)
    {
      // In every third round another entry follows, as in first, again, s0, and "again" is then
      // taken out of the middle. In the other rounds it is the last one.
      ASSERT_EQ(S_OK, container->SetValue("k", other.c_str(), "x", "[0]"));
    }
    DUNUnicodeString value;
    ASSERT_EQ(S_OK, container->GetValue("k", "again", value, "[0]"));
    ASSERT_EQ(std::to_string(round), value.str());
    ASSERT_EQ(S_OK, container->RemoveAppData("k", "again", "[0]"));
    // The second removal must find nothing; S_OK here would mean that a removed entry can still be
    // reached.
    ASSERT_EQ(S_FALSE, container->RemoveAppData("k", "again", "[0]"));
    if (round % 3 == 0)
    {
      ASSERT_EQ(S_OK, container->RemoveAppData("k", other.c_str(), "[0]"));
    }
  }
  EXPECT_EQ(std::vector<std::string>{"k.first@[0]=1"}, Entries(container));
  // After 300 rounds of adding and removing, a new entry must still be linked behind "first", and
  // both the index filter and the removal by key must reach the two.
  ASSERT_EQ(S_OK, container->SetValue("k", "last", "2", "[0]"));
  DUNListValVORIWflCMMAppData list;
  EXPECT_EQ(S_OK, container->GetAppData(list, "[0]"));
  EXPECT_EQ(2, list.Size());
  EXPECT_EQ(S_OK, container->RemoveAppData("k", "", "[0]"));
  EXPECT_TRUE(Entries(container).empty());
}

// An entry of another class: the container walks and asks it.
VOR_TEST_BOA_STUB(VORIWflCMMAppData)
class ForeignEntry final : public VORTestBoa_VORIWflCMMAppData
{
  VOR_TEST_CLASS(ForeignEntry, VORIWflCMMAppData::MetaObject())
public:
  // The index is not a parameter and stays empty, so the look-ups for these entries pass an empty
  // index.
  ForeignEntry(const char* k, const char* s, const char* v) : key(k), sub(s), value(v) {}
  HRESULT GetKey(DUNUnicodeString& out) override { return Copy(out, key); }
  HRESULT GetSubKey(DUNUnicodeString& out) override { return Copy(out, sub); }
  HRESULT GetIndex(DUNUnicodeString& out) override { return Copy(out, index); }
  HRESULT GetValue(DUNUnicodeString& out) override { return Copy(out, value); }
  HRESULT SetValue(const DUNUnicodeString& v) override
  {
    value = v;
    return S_OK;
  }
  // Public, so that a test can change a field without going through any method.
  DUNUnicodeString key, sub, index, value;

private:
  // Always overwrites the out-argument, also with an empty text, for which it answers S_FALSE.
  static HRESULT Copy(DUNUnicodeString& out, const DUNUnicodeString& in)
  {
    out = in;
    return in.IsEmpty() ? S_FALSE : S_OK;
  }
};

TEST(AppDataContainer, EntriesOfAnotherClassAreWalked)
{
  VORTestDataHolderScope holders;
  auto variable = VORTestMake<VORTestDataScalar>();
  VORIWflCMMAppDataContainer_var container = variable->Container();
  auto foreign = VORTestMake<ForeignEntry>("k", "s", "v");
  DUNListValVORIWflCMMAppData list;
  list.Append(VORIWflCMMAppData_var(foreign.get()));
  ASSERT_EQ(S_OK, container->SetAppData(list));
  // An entry of the container's own class joins the foreign one, so the list is mixed while the
  // foreign key changes.
  ASSERT_EQ(S_OK, container->SetValue("k", "t", "w", ""));
  foreign->key = "j";  // no setter, no counter: only a walk sees this
  DUNUnicodeString value;
  EXPECT_EQ(S_OK, container->GetValue("j", "s", value, ""));
  EXPECT_EQ("v", value.str());
  // The existing entry is found by its changed key and written through its own SetValue; a second
  // entry added instead would leave foreign->value at "v".
  EXPECT_EQ(S_OK, container->SetValue("j", "s", "x", ""));
  EXPECT_EQ("x", foreign->value.str());
  // Takes the foreign entry away and leaves k.t, which has the same index but another key.
  EXPECT_EQ(S_OK, container->RemoveAppData("j", "", ""));
  EXPECT_EQ(std::vector<std::string>{"k.t@=w"}, Entries(container));
  EXPECT_EQ(S_OK, container->GetValue("k", "t", value, "")) << "back on the look-up";
  EXPECT_EQ("w", value.str());
}

TEST(AppDataContainer, ALockRefusalChangesNothing)
{
  VORTestDataHolderScope holders;
  VORTestHostScope host;
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(4));
  auto variable = VORTestMake<VORTestDataScalar>();
  // Filled before the parent is set, because afterwards each edit answers E_ABORT.
  Fill(variable->Container(), {{"k", "s", "", "v"}});
  DUNBaseUnknown_var parameter(model.parameter.get());
  variable->SetParent(parameter);
  VORIWflCMMAppDataContainer_var container = variable->Container();
  auto log = VORTestMake<Log>();
  log->Listen(variable.get());
  EXPECT_EQ(E_ABORT, container->SetValue("k", "s", "w", ""));
  // The removal by an empty sub-key runs inside SetValue and has to respect the lock like the
  // other edits.
  EXPECT_EQ(E_ABORT, container->SetValue("k", "", "w", ""));
  EXPECT_EQ(E_ABORT, container->RemoveAppData("k", "s", ""));
  // Counted after the three refused edits, so whatever those asked the host does not enter the
  // comparison below.
  const size_t asked = host.Script().asked.size();
  EXPECT_EQ(E_INVALIDARG, container->SetValue("a.b", "s", "w", ""));
  EXPECT_EQ(E_INVALIDARG, container->SetValue("k", "s.t", "w", ""));
  EXPECT_EQ(asked, host.Script().asked.size()) << "refused before the lock is consulted";
  EXPECT_EQ(std::vector<std::string>{"k.s@=v"}, Entries(container));
  EXPECT_TRUE(log->seen.empty());
}

// A container derived in a test: what it is told, and when.
class TestContainer final : public VORWflCMMAppDataContainerBase
{
  VOR_TEST_CLASS(TestContainer, VORIWflCMMAppDataContainer::MetaObject())
public:
  HRESULT NotifyAppDataChange(int change, const DUNListValVORIWflCMMAppData& oldList,
                              const DUNListValVORIWflCMMAppData& newList) override
  {
    // Turned into text at once: the lists share the entries, and a later edit in place would
    // change what was recorded.
    told.push_back({change, Describe(oldList), Describe(newList)});
    return answer;
  }
  struct Told
  {
    int change;
    std::vector<std::string> before, after;
  };
  std::vector<Told> told;
  // Returned by each notification, and set by the test to see it arrive as the result of the edit.
  HRESULT answer = S_OK;
};

TEST(AppDataContainerBase, NobodyListeningMeansEmptyListsAndTheNotificationsAnswerIsTheResult)
{
  auto container = VORTestMake<TestContainer>();
  ASSERT_EQ(S_OK, container->SetValue("k", "s", "v", ""));
  container->answer = E_FAIL;
  // The failing answer does not undo the removal: further down the same value is set again and
  // gives S_OK, not the S_FALSE of an unchanged value.
  EXPECT_EQ(E_FAIL, container->RemoveAppData("k", "s", ""));
  ASSERT_EQ(2u, container->told.size());
  // The change argument is 0 for a set and 1 for a removal.
  EXPECT_EQ(0, container->told[0].change);
  EXPECT_EQ(1, container->told[1].change);
  for (const auto& told : container->told)
  {
    EXPECT_TRUE(told.before.empty());
    EXPECT_TRUE(told.after.empty());
  }

  // Somebody listening anywhere: the lists come.
  auto log = VORTestMake<Log>();
  auto elsewhere = VORTestMake<TestContainer>();
  // The listener is attached to a different container, so the lists are filled as soon as there is
  // a listener at all, not only one on the container being edited.
  log->Listen(elsewhere.get());
  container->answer = S_OK;
  ASSERT_EQ(S_OK, container->SetValue("k", "s", "v", ""));
  // Empty because the container held nothing before this edit; that the lists are supplied shows
  // only in the one after it.
  EXPECT_TRUE(container->told.back().before.empty());
  EXPECT_EQ(std::vector<std::string>{"k.s@=v"}, container->told.back().after);
}
}  // namespace
