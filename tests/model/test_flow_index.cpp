// The flat tables under the flow index: the pointer table against a node map
// through long runs of inserts and erases (erasing shifts later entries of a
// probe run back, where a mistake loses or duplicates entries), and the id
// table's first-wins answers, compared against an item's own id text.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "VORWflCMMFlowIndex.h"

namespace
{
const void* Key(std::uintptr_t n) { return reinterpret_cast<const void*>(n * 16); }

TEST(FlowIndexPointerTable, AgreesWithANodeMapThroughInsertsAndErases)
{
  VORWflCMMFlowIndex::PointerTable<int> table;
  std::unordered_map<const void*, int> expected;
  std::mt19937 random(7);
  // Few distinct keys, so that runs collide and erases land inside runs.
  std::uniform_int_distribution<std::uintptr_t> pick(1, 300);
  for (int step = 0; step < 20000; ++step)
  {
    const void* key = Key(pick(random));
    if (random() % 3 == 0)
    {
      table.Erase(key);
      expected.erase(key);
    }
    else
    {
      table[key] = step;
      expected[key] = step;
    }
    ASSERT_EQ(table.Size(), expected.size());
  }
  for (std::uintptr_t n = 1; n <= 300; ++n)
  {
    const auto found = expected.find(Key(n));
    const int* value = table.Find(Key(n));
    ASSERT_EQ(value != nullptr, found != expected.end()) << n;
    if (value)
    {
      EXPECT_EQ(*value, found->second) << n;
    }
  }
  table.Clear();
  EXPECT_EQ(table.Find(Key(1)), nullptr);
  EXPECT_EQ(table.Size(), 0u);
}

TEST(FlowIndexPointerTable, NullKeyIsNeverFound)
{
  VORWflCMMFlowIndex::PointerTable<int> table;
  EXPECT_EQ(table.Find(nullptr), nullptr);
  table[Key(1)] = 1;
  EXPECT_EQ(table.Find(nullptr), nullptr);
  table.Erase(nullptr);
  EXPECT_EQ(table.Size(), 1u);
}

// Items are only compared by address here, never called.
VORIWflCMMFlowItem* Item(std::uintptr_t n) { return reinterpret_cast<VORIWflCMMFlowItem*>(n * 16); }

TEST(FlowIndexIdTable, KeepsTheFirstItemOfEachIdAndComparesLiveTexts)
{
  VORWflCMMFlowIndex::IdTable table;
  DUNUnicodeString liveA("SameStartButLongerThanSmallStrings1");
  table.Add(liveA, Item(1), &liveA);
  table.Add(DUNUnicodeString("B"), Item(2), nullptr);
  table.Add(DUNUnicodeString("SameStartButLongerThanSmallStrings1"), Item(3), nullptr);  // a later duplicate
  table.Add(DUNUnicodeString("B"), Item(4), nullptr);
  for (int i = 0; i < 200; ++i) table.Add(DUNUnicodeString("Id" + std::to_string(i)), Item(10 + i), nullptr);
  EXPECT_EQ(table.Size(), 202u);
  EXPECT_EQ(table.Find(DUNUnicodeString("SameStartButLongerThanSmallStrings1")), Item(1));
  EXPECT_EQ(table.Find(DUNUnicodeString("B")), Item(2));
  EXPECT_EQ(table.Find(DUNUnicodeString("Id199")), Item(209));
  EXPECT_EQ(table.Find(DUNUnicodeString("b")), nullptr);
  EXPECT_EQ(table.Find(DUNUnicodeString()), nullptr);

  // An id text changed behind the table's back matches neither its old nor
  // (under the old hash) its new text.
  liveA = DUNUnicodeString("Renamed");
  EXPECT_EQ(table.Find(DUNUnicodeString("SameStartButLongerThanSmallStrings1")), nullptr);
  EXPECT_EQ(table.Find(DUNUnicodeString("Renamed")), nullptr);

  table.Clear();
  EXPECT_EQ(table.Find(DUNUnicodeString("B")), nullptr);
  table.Add(DUNUnicodeString(), Item(5), nullptr);
  EXPECT_EQ(table.Find(DUNUnicodeString()), Item(5));
}
}  // namespace
