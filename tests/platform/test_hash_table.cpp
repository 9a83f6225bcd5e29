// The platform hash table.

#include "DUNHashTable.h"
#include "DUNUnicodeString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The key decides equality; the hash is chosen by the test so that buckets
// and collisions are under control (equal keys always get equal hashes).
struct Entry
{
  int key;
  unsigned int hash;
  int tag;  // tells equal entries apart
};

// The table passes entries as untyped pointers, so this and CompareEntries have to cast them back
// to Entry.
unsigned int HashEntry(void* e)
{
  return e ? static_cast<Entry*>(e)->hash : 0;
}

// Tells only equal (0) from different (-1) and gives no order. A null is equal to nothing, not
// even to another null.
int CompareEntries(void* a, void* b)
{
  if (!a || !b)
    return -1;
  return static_cast<Entry*>(a)->key == static_cast<Entry*>(b)->key ? 0 : -1;
}

// Next moves the position on by itself and returns null at the end. The position must start at 0
// and not be changed in between.
std::vector<void*> Walk(const DUNHashTable& table)
{
  std::vector<void*> seen;
  int position = 0;
  while (void* e = table.Next(position))
    seen.push_back(e);
  return seen;
}

// The obvious table: entries in insertion order; iteration sorts them by
// bucket, keeping insertion order within a bucket.
class ReferenceTable
{
public:
  // The dimension must be above zero, as Order divides by it. It is held unsigned so that hashes
  // near UINT_MAX give the expected remainder.
  explicit ReferenceTable(int dimension) : _dimension(static_cast<unsigned>(dimension)) {}
  void Insert(Entry* e) { _entries.push_back(e); }
  // The first match in insertion order wins, which is the rule for duplicates that the real table
  // is checked against.
  Entry* Locate(const Entry& probe) const
  {
    for (Entry* e : _entries)
      if (e->key == probe.key)
        return e;
    return nullptr;
  }
  Entry* Remove(const Entry& probe)
  {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
      if ((*it)->key == probe.key)
      {
        Entry* e = *it;
        _entries.erase(it);
        return e;
      }
    return nullptr;
  }
  std::vector<void*> Order() const
  {
    std::vector<Entry*> sorted = _entries;
    // The sort has to be stable: entries of one bucket compare as equal and must keep their
    // insertion order.
    std::stable_sort(sorted.begin(), sorted.end(), [this](Entry* a, Entry* b) {
      return a->hash % _dimension < b->hash % _dimension;
    });
    return {sorted.begin(), sorted.end()};
  }
  int Size() const { return static_cast<int>(_entries.size()); }

private:
  unsigned _dimension;
  std::vector<Entry*> _entries;
};

// Deterministic pseudo-random numbers.
struct Lcg
{
  uint64_t state;
  unsigned Next(unsigned bound)
  {
    // The product wraps round at 64 bits, which is well defined for unsigned numbers.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Uses the upper bits, because the low bits of such a generator repeat after short periods.
    return static_cast<unsigned>(state >> 33) % bound;
  }
};
}

// The entry c goes in between the two duplicates and shares their hash. It sits in the same
// bucket, so look-ups have to step over it by comparing keys.
TEST(HashTable, DuplicatesAreKeptAndFoundInInsertionOrder)
{
  DUNHashTable table(257, HashEntry, CompareEntries);
  Entry a{1, 10, 1}, b{1, 10, 2}, c{2, 10, 3}, probe{1, 10, 0};
  ASSERT_EQ(table.Insert(&a), S_OK);
  ASSERT_EQ(table.Insert(&c), S_OK);
  ASSERT_EQ(table.Insert(&b), S_OK);
  EXPECT_EQ(table.Size(), 3);
  EXPECT_EQ(table.Locate(&probe), &a);
  EXPECT_EQ(table.Remove(&probe), &a);
  EXPECT_EQ(table.Locate(&probe), &b);
  EXPECT_EQ(table.Remove(&probe), &b);
  EXPECT_EQ(table.Locate(&probe), nullptr);
  EXPECT_EQ(table.Remove(&probe), nullptr);
  EXPECT_EQ(table.Size(), 1);
  EXPECT_EQ(Walk(table), std::vector<void*>{&c});
}

TEST(HashTable, IteratesBucketByBucketThenByInsertion)
{
  DUNHashTable table(10, HashEntry, CompareEntries);
  // Buckets: 13, 3, 23 -> 3; 5 -> 5; 27 -> 7; UINT_MAX -> 5 (4294967295 % 10).
  Entry e13{13, 13, 0}, e3{3, 3, 0}, e27{27, 27, 0}, e5{5, 5, 0}, e23{23, 23, 0},
    eMax{99, UINT_MAX, 0};
  // The entry with hash UINT_MAX goes in before e5 and so leads bucket 5. A signed hash would be
  // -1 there, with a negative remainder.
  for (Entry* e : {&e13, &e3, &e27, &eMax, &e5, &e23})
    ASSERT_EQ(table.Insert(e), S_OK);
  std::vector<void*> expected = {&e13, &e3, &e23, &eMax, &e5, &e27};
  EXPECT_EQ(Walk(table), expected);
  EXPECT_EQ(table.First(), &e13);
  EXPECT_EQ(table.GetDimension(), 10);
}

// Random inserts (with duplicates), removals and look-ups, checked against
// the obvious table, for dimensions from degenerate to large.
TEST(HashTable, MatchesTheReferenceUnderRandomOperations)
{
  // With dimension 1 every entry shares one bucket, so only insertion order counts; with 10007
  // most buckets stay empty and a walk has to skip them.
  for (int dimension : {1, 7, 257, 10007})
  {
    SCOPED_TRACE(dimension);
    DUNHashTable table(dimension, HashEntry, CompareEntries);
    ReferenceTable reference(dimension);
    // A deque keeps its elements in place when it grows at the end. The table holds plain
    // pointers, which a growing vector would leave dangling.
    std::deque<Entry> storage;
    // Seeded from the dimension, so each run repeats the same sequence and a failure can be
    // reproduced.
    Lcg rng{static_cast<uint64_t>(dimension)};
    for (int step = 0; step < 4000; ++step)
    {
      // With 300 keys over 4000 steps the same key is often inserted again. The hash depends on
      // the key alone, so equal keys share a bucket.
      int key = static_cast<int>(rng.Next(300));
      // Few hash values with many buckets each, and some near the top.
      unsigned hash = key % 3 == 0 ? UINT_MAX - static_cast<unsigned>(key) : static_cast<unsigned>(key) * 37u;
      Entry probe{key, hash, -1};
      // Two of the four values insert and one removes, so the tables tend to grow.
      switch (rng.Next(4))
      {
      case 0:
      case 1:
        storage.push_back(Entry{key, hash, step});
        ASSERT_EQ(table.Insert(&storage.back()), S_OK);
        reference.Insert(&storage.back());
        break;
      case 2:
        // Compares addresses: both tables must give up the same one of several equal entries.
        ASSERT_EQ(table.Remove(&probe), reference.Remove(probe));
        break;
      default:
        ASSERT_EQ(table.Locate(&probe), reference.Locate(probe));
      }
      ASSERT_EQ(table.Size(), reference.Size());
      // A full walk after every step would be slow, so the order is compared every 97 steps and
      // once more at the end.
      if (step % 97 == 0)
      {
        ASSERT_EQ(Walk(table), reference.Order());
      }
    }
    EXPECT_EQ(Walk(table), reference.Order());
    EXPECT_EQ(table.GetDimension(), dimension);
  }
}

// The string map empties itself by always taking the first entry.
TEST(HashTable, TakingFirstUntilEmptyYieldsEveryEntryOnce)
{
  DUNHashTable table(257, HashEntry, CompareEntries);
  ReferenceTable reference(257);
  // A vector is enough here, since it is completely filled before the first pointer is taken.
  std::vector<Entry> entries;
  // The factor is odd, so the products stay distinct after wrapping at 32 bits and no two entries
  // share a hash.
  for (int i = 0; i < 5000; ++i)
    entries.push_back(Entry{i, static_cast<unsigned>(i) * 2654435761u, 0});
  for (Entry& e : entries)
  {
    table.Insert(&e);
    reference.Insert(&e);
  }
  std::vector<void*> taken;
  while (void* first = table.First())
  {
    taken.push_back(first);
    ASSERT_EQ(table.Remove(first), first);
  }
  EXPECT_EQ(taken, reference.Order());
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.First(), nullptr);

  // Refilled after emptying, it orders afresh.
  table.Insert(&entries[3]);
  table.Insert(&entries[1]);
  EXPECT_EQ(table.Size(), 2);
  EXPECT_EQ(Walk(table).size(), 2u);
}

// The entry just returned may be removed while walking: Next must already have moved past it, so
// that its removal skips no neighbour. Of keys 0 to 99 the odd ones go, leaving 50.
TEST(HashTable, RemovingDuringAWalkVisitsEveryEntry)
{
  DUNHashTable table(7, HashEntry, CompareEntries);
  std::vector<Entry> entries;
  for (int i = 0; i < 100; ++i)
    entries.push_back(Entry{i, static_cast<unsigned>(i), 0});
  for (Entry& e : entries)
    table.Insert(&e);
  int position = 0, visited = 0;
  while (void* e = table.Next(position))
  {
    ++visited;
    if (static_cast<Entry*>(e)->key % 2)
      table.Remove(e);
  }
  EXPECT_EQ(visited, 100);
  EXPECT_EQ(table.Size(), 50);
  int stale = 1 << 30;
  EXPECT_EQ(table.Next(stale), nullptr) << "a position past the end";
  int negative = -5;
  EXPECT_NE(table.Next(negative), nullptr) << "a negative position starts over";
}

TEST(HashTable, BadInputIsRefused)
{
  // A dimension below 1 is raised to 1, so there is always a bucket to use.
  DUNHashTable table(0, HashEntry, CompareEntries);
  EXPECT_EQ(table.GetDimension(), 1);
  EXPECT_EQ(DUNHashTable(-5, nullptr, nullptr).GetDimension(), 1);
  EXPECT_EQ(table.Insert(nullptr), E_INVALIDARG);
  EXPECT_EQ(table.Locate(nullptr), nullptr);
  EXPECT_EQ(table.Remove(nullptr), nullptr);
  EXPECT_EQ(table.Size(), 0);
  int position = 0;
  EXPECT_EQ(table.Next(position), nullptr);

  Entry a{1, 5, 0};
  table.Insert(&a);
  // Emptying the table does not touch the entry itself, so it can still serve as the probe below.
  table.RemoveAll();
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Locate(&a), nullptr);
  EXPECT_EQ(table.First(), nullptr);
}

// Without functions the address is the identity: an entry with the same content at another address
// is not found.
TEST(HashTable, WithoutFunctionsEntriesArePointers)
{
  DUNHashTable table(13, nullptr, nullptr);
  Entry a{1, 0, 0}, sameKey{1, 0, 0};
  table.Insert(&a);
  EXPECT_EQ(table.Locate(&a), &a);
  EXPECT_EQ(table.Locate(&sameKey), nullptr);
  EXPECT_EQ(table.Remove(&sameKey), nullptr);
  EXPECT_EQ(table.Remove(&a), &a);
}

// The way the string-keyed map uses it: entries hold a string key, hashed by
// the string's own hash; an entry equals itself or one with the same key.
TEST(HashTable, StringKeyedEntriesAsTheMapUsesThem)
{
  struct Record
  {
    DUNUnicodeString key;
    int value;
  };
  auto hash = [](void* e) -> unsigned int {
    return e ? static_cast<Record*>(e)->key.ComputeHashKey() : 0;
  };
  auto compare = [](void* a, void* b) -> int {
    if (!a || !b)
      return -1;
    // The same object matches without comparing its text.
    if (a == b)
      return 0;
    // For these strings a Compare result of 2 means equal, not 0, so it is translated to the
    // table's convention.
    return static_cast<Record*>(a)->key.Compare(static_cast<Record*>(b)->key) == 2 ? 0 : -1;
  };
  DUNHashTable table(10007, hash, compare);
  // Each record has its own allocation, so the pointers held by the table stay valid when the
  // vector grows.
  std::vector<std::unique_ptr<Record>> records;
  for (int i = 0; i < 2000; ++i)
  {
    records.push_back(std::make_unique<Record>(Record{DUNUnicodeString("param" + std::to_string(i)), i}));
    ASSERT_EQ(table.Insert(records.back().get()), S_OK);
  }
  // The value -1 occurs in no stored record, so finding 1234 shows that the table returned its own
  // entry and not the probe.
  Record probe{DUNUnicodeString("param1234"), -1};
  auto* found = static_cast<Record*>(table.Locate(&probe));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->value, 1234);
  Record otherCase{DUNUnicodeString("PARAM1234"), -1};
  EXPECT_EQ(table.Locate(&otherCase), nullptr) << "keys are case-sensitive";
  EXPECT_EQ(Walk(table).size(), 2000u);
}
