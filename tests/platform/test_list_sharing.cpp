// Typed lists share their elements between copies; appending to the copy that
// holds the whole shared storage must not copy it, and no other copy may see
// or lose anything by that.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DUNBaseUnknown.h"
#include "DUNList.h"

namespace
{
// Copies what begin() to end() spans into a plain vector, so one comparison checks the length, the
// order and the values of a list.
std::vector<int> Items(const DUNListVal<int>& l)
{
  return std::vector<int>(l.begin(), l.end());
}

// Gives each element a std::string of its own, so the result stays valid when the list changes
// later.
std::vector<std::string> Texts(const DUNListValDUNUnicodeString& l)
{
  std::vector<std::string> out;
  for (const DUNUnicodeString& s : l) out.emplace_back(s.ConvertToChar());
  return out;
}

DUNUnicodeString Text(int i)
{
  // Long enough to live on the heap, so a dangling read shows.
  return DUNUnicodeString(("element number " + std::to_string(i) + " of a shared list").c_str());
}

// Number of Counted objects alive. It must be back at 0 once every list and variable that holds
// one is gone.
int g_live = 0;
class Counted : public DUNBaseUnknown
{
public:
  Counted() { ++g_live; }
  ~Counted() override { --g_live; }
};
// Adopt takes over the reference the new object starts with. The test below relies on a count of 1
// here, since a single Append then has to give 2.
DUNBaseUnknown_var NewCounted()
{
  return DUNBaseUnknown_var::Adopt(new Counted);
}
}  // namespace

TEST(ListSharing, SnapshotsTakenBetweenAppendsKeepTheirContents)
{
  constexpr int kCount = 1000;
  DUNListVal<int> list;
  std::vector<DUNListVal<int>> snapshots;
  std::set<const int*> storages;
  for (int i = 1; i <= kCount; ++i)
  {
    snapshots.push_back(list);  // what an event state does
    list.Append(i * 10);
    // The address of the first element stands for the storage. The snapshots keep older storages
    // alive, so a freed address cannot come back and hide a copy.
    storages.insert(list.begin());
  }
  for (int n = 0; n < kCount; ++n)
  {
    // snapshots[n] was taken in round n + 1, before that round's append, so it holds n elements:
    // snapshots[3] reads 10, 20, 30, and its position 4 gives 0.
    const DUNListVal<int>& s = snapshots[static_cast<size_t>(n)];
    ASSERT_EQ(n, s.Size());
    for (int i = 1; i <= n; ++i) ASSERT_EQ(i * 10, s[i]) << "snapshot " << n;
    EXPECT_EQ(0, s[n + 1]) << "a snapshot never sees what was appended after it";
  }
  // Copying on every append would give every append storage of its own.
  EXPECT_LT(storages.size(), 20u) << "appending to the list a snapshot shares copies it";
}

// Both copies hold 1, 2, 3 and then append in turn. The first one may take the next slot of the
// shared storage. The second finds that slot taken and has to move to storage of its own, or its 9
// would overwrite the 4.
TEST(ListSharing, AppendingToASnapshotCopiesAndLeavesTheOriginal)
{
  DUNListVal<int> original;
  for (int i = 1; i <= 3; ++i) original.Append(i);
  DUNListVal<int> snapshot = original;
  original.Append(4);
  snapshot.Append(9);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Items(original));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 9}), Items(snapshot));
  EXPECT_NE(original.begin(), snapshot.begin());

  // The snapshot appends first: now the original is the one that copies.
  DUNListVal<int> later = original;
  later.Append(5);
  original.Append(6);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), Items(later));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 6}), Items(original));
}

TEST(ListSharing, InterleavedAppendsOnBothCopies)
{
  DUNListVal<int> a;
  a.Append(0);
  DUNListVal<int> b = a;
  std::vector<int> wantA{0}, wantB{0};
  // (i / 7) % 2 changes the target every seven steps: b takes 1 to 6, a takes 7 to 13, b takes 14
  // to 20.
  for (int i = 1; i <= 300; ++i)
  {
    // Runs of different lengths, so each list is sometimes the tip and sometimes not.
    DUNListVal<int>& target = (i / 7) % 2 ? a : b;
    (&target == &a ? wantA : wantB).push_back(i);
    target.Append(i);
    // Every 50 steps b gives up its contents and shares a's elements again, so the appends that
    // follow start from a shared end once more.
    if (i % 50 == 0) b = a, wantB = wantA;
  }
  EXPECT_EQ(wantA, Items(a));
  EXPECT_EQ(wantB, Items(b));
}

// Every write on any of several copies, checked against plain vectors.
TEST(ListSharing, EveryWriteOnSharedCopiesMatchesPlainVectors)
{
  constexpr size_t kLists = 4;
  std::vector<DUNListVal<int>> lists(kLists);
  std::vector<std::vector<int>> want(kLists);
  // The fixed seed repeats the same operations in each run, so the step number in a failure
  // message can be reached again.
  std::mt19937 rng(20240611);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int step = 0; step < 20000; ++step)
  {
    const size_t l = pick(kLists);
    DUNListVal<int>& list = lists[l];
    std::vector<int>& w = want[l];
    const int size = static_cast<int>(w.size());
    const int pos = static_cast<int>(pick(static_cast<size_t>(size) + 2));  // 0..Size+1: out of range too
    const int value = step;
    // Cases 0 to 8 take nine of the twenty draws and the default takes eleven, so lists grow in
    // spite of the removals.
    switch (pick(20))
    {
      // Positions are 1-based, and InsertAt also takes size + 1, which appends: with 3 elements 1
      // to 4 succeed and 0 is refused. The vector changes only when the call should succeed, so a
      // refused call that alters the list shows up below.
      case 0:
        EXPECT_EQ(pos >= 1 && pos <= size + 1, list.InsertAt(pos, value) == 1);
        if (pos >= 1 && pos <= size + 1) w.insert(w.begin() + (pos - 1), value);
        break;
      // RemovePosition, like Replace, needs an existing position, so size + 1 is refused here
      // although InsertAt takes it.
      case 1:
        EXPECT_EQ(pos >= 1 && pos <= size, list.RemovePosition(pos) == 1);
        if (pos >= 1 && pos <= size) w.erase(w.begin() + (pos - 1));
        break;
      case 2:
        EXPECT_EQ(pos >= 1 && pos <= size, list.Replace(pos, value) == 1);
        if (pos >= 1 && pos <= size) w[static_cast<size_t>(pos - 1)] = value;
        break;
      case 3:
        if (size > 0)
        {
          // other is always a valid position, so pos alone decides the result. The two may be
          // equal, which still counts as a success. The size check above keeps pick from dividing
          // by zero.
          const int other = 1 + static_cast<int>(pick(static_cast<size_t>(size)));
          EXPECT_EQ(pos >= 1 && pos <= size, list.Swap(pos, other) == 1);
          if (pos >= 1 && pos <= size)
            std::swap(w[static_cast<size_t>(pos - 1)], w[static_cast<size_t>(other - 1)]);
        }
        break;
      case 4:
        if (pick(10) == 0) list.RemoveAll(), w.clear();
        break;
      case 5:
      case 6:
      {
        // from may equal l, which covers self-assignment. Otherwise two lists share their elements
        // from here on, and later steps write to one of them.
        const size_t from = pick(kLists);
        lists[l] = lists[from];
        want[l] = want[from];
        break;
      }
      case 7:
      {
        const size_t from = pick(kLists);
        // The copy is needed for the vectors: inserting a vector's own range into itself is
        // undefined.
        const std::vector<int> add = want[from];  // may be the same list
        if (w.size() + add.size() < 400)
        {
          list.Append(lists[from]);
          w.insert(w.end(), add.begin(), add.end());
        }
        break;
      }
      case 8:
        // The argument may refer into the storage that Append is about to replace, so its value
        // has to survive the growth.
        if (size > 0) list.Append(list[1]), w.push_back(w.front());  // an element of its own
        break;
      default:
        if (size < 400) list.Append(value), w.push_back(value);
        break;
    }
    // All lists are compared after each step, because a write that leaks through shared storage
    // shows in a list that was not the target.
    for (size_t k = 0; k < kLists; ++k)
      ASSERT_EQ(want[k], Items(lists[k])) << "list " << k << " at step " << step;
  }
}

TEST(ListSharing, IteratingASnapshotWhileTheOriginalAppends)
{
  DUNListValDUNUnicodeString original;
  for (int i = 1; i <= 5; ++i) original.Append(Text(i));
  const DUNListValDUNUnicodeString snapshot = original;
  // This reference and the loop's iterators stay in use while original grows by 200 strings. They
  // hold only if the snapshot keeps its storage alive after original has moved to a larger one.
  const DUNUnicodeString& first = snapshot[1];
  std::vector<std::string> seen;
  int next = 6;
  for (const DUNUnicodeString& s : snapshot)
  {
    // Enough appends to outgrow any spare room of the shared storage.
    for (int k = 0; k < 40; ++k) original.Append(Text(next++));
    seen.emplace_back(s.ConvertToChar());
  }
  EXPECT_EQ(std::string(Text(1).ConvertToChar()), std::string(first.ConvertToChar()));
  std::vector<std::string> want;
  for (int i = 1; i <= 5; ++i) want.emplace_back(Text(i).ConvertToChar());
  EXPECT_EQ(want, seen);
  EXPECT_EQ(want, Texts(snapshot));
  // next runs from 6 to 206, so original ends with 205 elements.
  ASSERT_EQ(next - 1, original.Size());
  for (int i = 1; i < next; ++i) ASSERT_EQ(Text(i), original[i]);
}

TEST(ListSharing, EqualityAndLocateSeeOnlyTheListsOwnElements)
{
  DUNListValDUNUnicodeString original;
  original.Append(Text(1));
  original.Append(Text(2));
  DUNListValDUNUnicodeString snapshot = original;
  EXPECT_TRUE(snapshot == original);
  original.Append(Text(3));
  EXPECT_FALSE(snapshot == original);
  EXPECT_EQ(0, snapshot.Locate(Text(3))) << "the slot after a snapshot's end is not the snapshot's";
  EXPECT_TRUE(snapshot[3] == DUNUnicodeString());
  EXPECT_EQ(3, original.Locate(Text(3)));
  // The second argument is the position where the search starts, itself included: from 2, Text(2)
  // is found and Text(1) at position 1 is not.
  EXPECT_EQ(2, snapshot.Locate(Text(2), 2));
  EXPECT_EQ(0, snapshot.Locate(Text(1), 2));
  snapshot.Append(Text(3));
  // Each list appended its own Text(3), so equality has to come from the values and not from
  // shared storage.
  EXPECT_TRUE(snapshot == original);
  snapshot.Replace(3, Text(4));
  EXPECT_EQ(0, snapshot.Locate(Text(3)));
  EXPECT_EQ(3, original.Locate(Text(3)));
}

TEST(ListSharing, InterfacePointersKeepTheirReferenceCounts)
{
  ASSERT_EQ(0, g_live);
  {
    DUNBaseUnknown_var x = NewCounted();
    DUNBaseUnknown_var y = NewCounted();
    DUNListValDUNBaseUnknown_var list;
    list.Append(x);
    EXPECT_EQ(2u, x->GetRefCount());
    DUNListValDUNBaseUnknown_var snapshot = list;
    EXPECT_EQ(2u, x->GetRefCount()) << "sharing adds no reference";
    list.Append(y);
    EXPECT_EQ(2u, y->GetRefCount());
    {
      DUNListValDUNBaseUnknown_var other = snapshot;
      other.Append(y);  // not the tip: a copy of its own
      // Three holders each: the variable, the storage that list and snapshot share, and the copy
      // made for other.
      EXPECT_EQ(3u, x->GetRefCount());
      EXPECT_EQ(3u, y->GetRefCount());
    }
    EXPECT_EQ(2u, x->GetRefCount());
    EXPECT_EQ(2u, y->GetRefCount());
    list.RemoveAll();
    // The snapshot is now alone with y past its end; its next write lets y go.
    snapshot.Append(x);
    EXPECT_EQ(1u, y->GetRefCount());
    // The variable x plus positions 1 and 2 of the snapshot.
    EXPECT_EQ(3u, x->GetRefCount());
    list.Append(NewCounted());
    list.Append(list);
    snapshot.Append(list);
    // Appending lists copies pointers, not objects: the new object now sits twice in list and
    // twice in snapshot, yet only three objects exist.
    EXPECT_EQ(3, g_live);
  }
  EXPECT_EQ(0, g_live);
}

namespace
{
// Copies throw on demand; `live` counts what was constructed and not destroyed.
struct Fragile
{
  // Value whose copy construction throws. No element in the test has the value -1, so -1 switches
  // throwing off.
  static inline int throwOn = -1;
  static inline int live = 0;
  int v = 0;
  Fragile() { ++live; }
  explicit Fragile(int value) : v(value) { ++live; }
  Fragile(const Fragile& o) : v(o.v)
  {
    // The throw has to come before the count goes up: an object whose constructor fails gets no
    // destructor call, so live would stay one too high.
    if (v == throwOn) throw std::runtime_error("copy");
    ++live;
  }
  ~Fragile() { --live; }
  // Assignment creates and destroys no object, so it leaves live alone, and it does not throw on
  // demand.
  Fragile& operator=(const Fragile&) = default;
  bool operator==(const Fragile& o) const { return v == o.v; }
};
}  // namespace

TEST(ListSharing, AFailedAppendLeavesEveryCopyAsItWas)
{
  const int liveBefore = Fragile::live;
  {
    DUNListVal<Fragile> list;
    for (int i = 1; i <= 3; ++i) list.Append(Fragile(i));
    const DUNListVal<Fragile> snapshot = list;
    const Fragile bad(7);
    Fragile::throwOn = 7;
    EXPECT_THROW(list.Append(bad), std::runtime_error);
    Fragile::throwOn = -1;
    EXPECT_EQ(3, list.Size());
    list.Append(Fragile(4));
    // Equal addresses show that 4 went in behind the shared elements, without a copy. That is why
    // the append of 5 to another copy of the snapshot must go elsewhere.
    EXPECT_EQ(snapshot.begin(), list.begin()) << "the failed slot is free again";
    DUNListVal<Fragile> other = snapshot;
    other.Append(Fragile(5));
    EXPECT_EQ(4, list[4].v);
    EXPECT_EQ(5, other[4].v);
    EXPECT_EQ(3, snapshot.Size());
  }
  EXPECT_EQ(liveBefore, Fragile::live) << "every element destroyed once, and only those constructed";
}

TEST(ListSharing, MovedFromAndReservedListsAreEmptyAndUsable)
{
  // The 8 only reserves room; no elements are created.
  DUNListVal<int> reserved(8);
  EXPECT_TRUE(reserved.IsEmpty());
  EXPECT_EQ(reserved.begin(), reserved.end());
  reserved.Append(1);
  DUNListVal<int> moved = std::move(reserved);
  EXPECT_EQ(0, reserved.Size());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  reserved.Append(2);
  EXPECT_EQ((std::vector<int>{2}), Items(reserved));
  EXPECT_EQ((std::vector<int>{1}), Items(moved));
  // Move assignment discards what moved held: the 1 is gone, the 2 comes over, and the source is
  // empty once more.
  moved = std::move(reserved);
  EXPECT_EQ((std::vector<int>{2}), Items(moved));
  EXPECT_TRUE(reserved.IsEmpty());
}
