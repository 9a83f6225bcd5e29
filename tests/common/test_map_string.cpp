// The string-keyed object map: insertion and sorted modes, copies as handles
// on one map, and the release of values when their entries go.

#include "VORWflCMMMapString2SPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Map = VORWflCMMMapString2SPtr;

// Goes up in the constructor of Counted and down in its destructor. Null map values are not
// counted, so it equals the map size only when each entry holds its own value.
int g_alive = 0;

// A value that knows its name and is counted while alive; `onRelease` runs in
// its destructor (for values that use the map while they go).
class Counted : public DUNBaseUnknown
{
public:
  explicit Counted(std::string n, std::function<void()> onRelease = {})
    : name(std::move(n)), _onRelease(std::move(onRelease))
  {
    ++g_alive;
  }
  ~Counted() override
  {
    // The count drops before the callback runs, so a callback already sees this value as gone. The
    // members still exist at this point, because they are destroyed only after the destructor
    // body.
    --g_alive;
    if (_onRelease)
      _onRelease();
  }
  const std::string name;

private:
  std::function<void()> _onRelease;
};

// The returned handle holds the only reference. A value passed to Put as a temporary is therefore
// owned by the map alone once the statement ends, and goes as soon as its entry does.
DUNBaseUnknown_var Value(const std::string& name, std::function<void()> onRelease = {})
{
  return DUNBaseUnknown_var::Adopt(new Counted(name, std::move(onRelease)));
}

// Turns null and foreign objects into marker texts, so that whole lists can be compared as strings
// without a crash on a null entry.
std::string NameOf(const DUNBaseUnknown_var& v)
{
  if (v.IsNull())
    return "<null>";
  auto* c = dynamic_cast<Counted*>(v.get());
  return c ? c->name : "<other>";
}

std::vector<std::string> Names(const DUNListValDUNBaseUnknown_var& list)
{
  std::vector<std::string> out;
  for (const DUNBaseUnknown_var& v : list)
    out.push_back(NameOf(v));
  return out;
}

// Starts from an empty list because GetOrderedByKey appends. The list dies on return and only
// names leave the function, so a read does not disturb g_alive or the reference counts.
std::vector<std::string> Ordered(const Map& map)
{
  DUNListValDUNBaseUnknown_var values;
  EXPECT_EQ(map.GetOrderedByKey(values), S_OK);
  return Names(values);
}

// The keys come in table order in both modes. Tests that care only about which keys exist pass the
// result through Sorted.
std::vector<std::string> Keys(const Map& map)
{
  DUNListValDUNUnicodeString keys;
  EXPECT_EQ(map.GetKeys(keys), S_OK);
  std::vector<std::string> out;
  for (const DUNUnicodeString& k : keys)
    out.push_back(k.str());
  return out;
}

// std::string compares bytes as unsigned values, which for UTF-8 gives the same order as comparing
// code points. It therefore suits the non-ASCII keys too.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

// Each key is put with a value named after it.
void PutAll(Map& map, const std::vector<std::string>& keys)
{
  // ASSERT_EQ leaves only this helper, not the calling test, so after a failed Put the test goes
  // on with a partly filled map.
  for (const std::string& k : keys)
    ASSERT_EQ(map.Put(k.c_str(), Value(k)), S_OK) << k;
}

// Built by appending: g++ 12 misjudges literal + std::string at -O3 (-Wrestrict).
std::string Numbered(const char* prefix, long number)
{
  std::string s(prefix);
  s += std::to_string(number);
  return s;
}

// Encodes by code point range into one to four bytes. Surrogates and values above U+10FFFF are not
// checked for, so the key alphabets must not contain them.
std::string Utf8(const std::u32string& text)
{
  std::string out;
  for (char32_t c : text)
  {
    if (c < 0x80)
      out += static_cast<char>(c);
    else if (c < 0x800)
    {
      // U+00E9, for example, gives 0xC0 | 0x03 = 0xC3 and then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
      // U+1F600, for example, gives the bytes F0 9F 98 80.
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Every test ends with every value released: maps live inside the test body.
class MapStringTest : public ::testing::Test
{
protected:
  void SetUp() override { g_alive = 0; }
  // Runs after the locals of the test body are destroyed, so any value still counted here is held
  // by something other than the test's own maps and handles.
  void TearDown() override { EXPECT_EQ(g_alive, 0) << "values outlived their map"; }
};

// --- lookups -----------------------------------------------------------------

using MapStringLookup = MapStringTest;

// The empty string is an ordinary key and null an ordinary value. Get returns S_OK for a stored
// null, so only the result code or Has tells it from a missing key.
TEST_F(MapStringLookup, PutGetHasAndMissingKeys)
{
  Map map(10, 0);
  EXPECT_EQ(map.GetSize(), 0);
  EXPECT_FALSE(map.Has("a"));

  DUNBaseUnknown_var a = Value("a");
  EXPECT_EQ(map.Put("a", a), S_OK);
  EXPECT_EQ(map.Put("", Value("empty")), S_OK);
  EXPECT_EQ(map.Put("n", nullptr), S_OK);
  EXPECT_EQ(map.GetSize(), 3);

  DUNBaseUnknown_var out;
  EXPECT_EQ(map.Get("a", out), S_OK);
  EXPECT_EQ(out.get(), a.get());
  EXPECT_EQ(map.Get("", out), S_OK);
  EXPECT_EQ(NameOf(out), "empty");
  EXPECT_EQ(map.Get("n", out), S_OK);
  EXPECT_TRUE(out.IsNull());
  EXPECT_TRUE(map.Has("n"));

  // Keys are case-sensitive; a missing key leaves the out argument alone.
  out = a;
  EXPECT_EQ(map.Get("A", out), E_FAIL);
  EXPECT_EQ(map.Get("missing", out), E_FAIL);
  EXPECT_EQ(out.get(), a.get());
  EXPECT_FALSE(map.Has("A"));

  // Deleting a key that is not there changes neither the size nor the order.
  map.Del("missing");
  EXPECT_EQ(map.GetSize(), 3);
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"a", "empty", "<null>"}));
}

TEST_F(MapStringLookup, GetKeysEmptiesTheListAndGetOrderedByKeyAppends)
{
  for (unsigned char sorted : {0, 1})
  {
    Map map(0, sorted);
    PutAll(map, {"b", "a"});

    DUNListValDUNUnicodeString keys;
    keys.Append("stale");
    EXPECT_EQ(map.GetKeys(keys), S_OK);
    EXPECT_EQ(keys.Size(), 2);
    // Locate gives 0 for an element that is not in the list.
    EXPECT_EQ(keys.Locate("stale"), 0);

    DUNListValDUNBaseUnknown_var values;
    values.Append(Value("kept"));
    EXPECT_EQ(map.GetOrderedByKey(values), S_OK);
    EXPECT_EQ(Names(values), sorted ? (std::vector<std::string>{"kept", "a", "b"})
                                     : (std::vector<std::string>{"kept", "b", "a"}));
  }
}

// The table iterates bucket by bucket (hash % dimension), in insertion order
// within a bucket: GetKeys shows the dimension the map was built with.
struct DimensionCase
{
  // The size passed to the constructor. The cases expect anything below 257, zero and negative
  // numbers included, to be raised to 257, and larger sizes to be used as they are.
  int size;
  unsigned int dimension;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// in its messages.
void PrintTo(const DimensionCase& c, std::ostream* os)
{
  *os << "size " << c.size;
}

class MapStringDimension : public MapStringTest, public ::testing::WithParamInterface<DimensionCase>
{
};

// Predicts the result of GetKeys. The sort must be stable, since keys of one bucket compare equal
// and have to stay in insertion order. With dimension 257, keys hashing to 5, 260 and 262 fall
// into buckets 5, 3 and 5, so the second comes first, then the first and the third.
std::vector<std::string> TableOrder(const std::vector<std::string>& inserted, unsigned int dimension)
{
  std::vector<std::string> order(inserted);
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return DUNUnicodeString(a).ComputeHashKey() % dimension < DUNUnicodeString(b).ComputeHashKey() % dimension;
  });
  return order;
}

TEST_P(MapStringDimension, KeysComeInTheOrderOfTheEffectiveDimension)
{
  const DimensionCase c = GetParam();
  std::vector<std::string> inserted;
  // 7919 and 600 have no common factor, so the products modulo 600 run through 0 to 599 once each
  // in scattered order: 0, 119, 238 and so on. The keys are therefore distinct.
  for (int i = 0; i < 600; ++i)
    inserted.push_back(Numbered("key", i * 7919 % 600));
  for (unsigned char sorted : {0, 1})
  {
    Map map(c.size, sorted);
    PutAll(map, inserted);
    EXPECT_EQ(Keys(map), TableOrder(inserted, c.dimension)) << "size " << c.size;
  }
  // Guards the test itself: if both dimensions gave the same key order, the comparison above would
  // prove nothing. Zero and negative sizes are left out because they cannot serve as a modulus.
  if (c.size > 0 && static_cast<unsigned int>(c.size) != c.dimension)
  {
    EXPECT_NE(TableOrder(inserted, c.dimension), TableOrder(inserted, static_cast<unsigned int>(c.size)))
      << "keys do not tell the two dimensions apart";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapStringDimension,
                         ::testing::Values(DimensionCase{10, 257}, DimensionCase{-3, 257}, DimensionCase{0, 257},
                                           DimensionCase{256, 257}, DimensionCase{257, 257},
                                           DimensionCase{1000, 1000}, DimensionCase{10007, 10007}));

// --- insertion order ---------------------------------------------------------

using MapStringInsertionOrder = MapStringTest;

// Position belongs to the entry and not to the value: a replaced value stays where its key was
// first put, while a deleted key loses its place and is appended when put again.
TEST_F(MapStringInsertionOrder, ReplaceKeepsTheFirstPositionAndDeletedKeysComeBackLast)
{
  Map map(10007, 0);
  PutAll(map, {"c", "a", "b"});
  EXPECT_EQ(map.Put("a", Value("a2")), S_OK);
  EXPECT_EQ(map.GetSize(), 3);
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"c", "a2", "b"}));

  map.Del("c");
  EXPECT_EQ(map.Put("c", Value("c2")), S_OK);
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"a2", "b", "c2"}));
}

TEST_F(MapStringInsertionOrder, ManyDeletionsKeepTheOrderOfTheRest)
{
  Map map(10007, 0);
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i)
    keys.push_back(Numbered("p", i));
  PutAll(map, keys);
  // Delete all but every 97th, then interleave new keys with deletions.
  std::vector<std::string> expected;
  // Keeps the indices 0, 97, ... 4947, which are 52 of the 5000 keys.
  for (int i = 0; i < 5000; ++i)
    if (i % 97 == 0)
      expected.push_back(keys[static_cast<size_t>(i)]);
    else
      map.Del(keys[static_cast<size_t>(i)].c_str());
  for (int i = 0; i < 300; ++i)
  {
    const std::string k = Numbered("q", i);
    ASSERT_EQ(map.Put(k.c_str(), Value(k)), S_OK);
    expected.push_back(k);
    // Every third step removes the oldest remaining key, 100 in all. That uses up the 52 old
    // survivors and then q0 to q47, leaving 52 + 300 - 100 = 252 entries.
    if (i % 3 == 0)
    {
      map.Del(expected.front().c_str());
      expected.erase(expected.begin());
    }
  }
  EXPECT_EQ(map.GetSize(), static_cast<int>(expected.size()));
  EXPECT_EQ(Ordered(map), expected);
}

// --- sorted mode -------------------------------------------------------------

using MapStringSorted = MapStringTest;

// The second read must give the same order again. Its values follow those of the first, since the
// list is not emptied between the calls.
TEST_F(MapStringSorted, SortsByKeyAndRepeatsWithoutChange)
{
  Map map(10, 1);
  PutAll(map, {"b", "a", "c"});
  DUNListValDUNBaseUnknown_var values;
  EXPECT_EQ(map.GetOrderedByKey(values), S_OK);
  EXPECT_EQ(map.GetOrderedByKey(values), S_OK);
  EXPECT_EQ(Names(values), (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
}

TEST_F(MapStringSorted, EmptyAndSingleEntry)
{
  Map map(10, 1);
  DUNListValDUNBaseUnknown_var values;
  EXPECT_EQ(map.GetOrderedByKey(values), S_OK);
  EXPECT_EQ(values.Size(), 0);
  EXPECT_EQ(map.Put("only", Value("only")), S_OK);
  EXPECT_EQ(Ordered(map), std::vector<std::string>{"only"});
  // The entry read alone must not leave a stale buffer behind.
  EXPECT_EQ(map.Put("a", Value("a")), S_OK);
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"a", "only"}));
}

// The order is read after each change, so a sorted order kept from an earlier read would show up
// as a wrong result if a change failed to refresh it.
TEST_F(MapStringSorted, FollowsEveryChangeOfTheKeySet)
{
  Map map(10, 1);
  PutAll(map, {"m", "x", "d"});
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"d", "m", "x"}));

  // A replaced value shows in the sorted place of its key.
  EXPECT_EQ(map.Put("m", Value("m2")), S_OK);
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"d", "m2", "x"}));

  EXPECT_EQ(map.Put("a", Value("a")), S_OK);
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"a", "d", "m2", "x"}));

  map.Del("d");
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"a", "m2", "x"}));
  map.Del("absent");
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"a", "m2", "x"}));

  map.Clear();
  EXPECT_EQ(map.GetSize(), 0);
  EXPECT_TRUE(Ordered(map).empty());
  // The new keys are put in reverse order, so the result shows both that the old entries are gone
  // and that sorting still works after Clear.
  PutAll(map, {"z", "y"});
  EXPECT_EQ(Ordered(map), (std::vector<std::string>{"y", "z"}));
}

// Key families for the sort; the expected order compares code points.
using KeyGenerator = std::function<std::set<std::u32string>(std::mt19937&, size_t)>;

// Draws keys of 1 to 12 characters until the set holds the wanted number; duplicates are dropped
// by the set and drawn again. A count beyond the number of possible keys would loop forever.
std::set<std::u32string> RandomIds(std::mt19937& rng, size_t count)
{
  static const std::u32string alphabet = U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  std::set<std::u32string> keys;
  while (keys.size() < count)
  {
    std::u32string k(1 + rng() % 12, U' ');
    for (char32_t& c : k)
      c = alphabet[rng() % alphabet.size()];
    keys.insert(k);
  }
  return keys;
}

// Short texts over two letters: nearly every key is a prefix of others.
std::set<std::u32string> SharedPrefixes(std::mt19937& rng, size_t count)
{
  std::vector<std::u32string> all;
  // Adds all 2^length texts of one length before checking the total again. For a count of 1000 it
  // stops after length 10, with 2046 texts.
  for (size_t length = 1; all.size() < count * 2; ++length)
    for (unsigned bits = 0; bits < (1u << length); ++bits)
    {
      std::u32string k;
      // Bit i chooses character i, so length 2 with bits 1 gives "ba". Each text is built exactly
      // once, so the set returned below has the full count.
      for (size_t i = 0; i < length; ++i)
        k += (bits >> i) & 1 ? U'b' : U'a';
      all.push_back(k);
    }
  std::shuffle(all.begin(), all.end(), rng);
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)};
}

// One- to four-byte characters: code point order is what counts, not case
// and not any language's collation.
std::set<std::u32string> NonAscii(std::mt19937& rng, size_t count)
{
  // U+FFEE stands beside characters above U+FFFF, where the encodings disagree: UTF-16 stores
  // U+1F600 with the leading unit D83D, which sorts before FFEE, while by code point it sorts
  // after.
  static const std::u32string alphabet = U"aAzZ\u00e9\u00c9\u00df\u00ff\u0100\u03a9\u044f\u2013\u4e2d\u6587"
                                         U"\uffee\U0001F600\U0001F4A9\U0010FFFF";
  std::set<std::u32string> keys;
  while (keys.size() < count)
  {
    std::u32string k(1 + rng() % 5, U' ');
    for (char32_t& c : k)
      c = alphabet[rng() % alphabet.size()];
    keys.insert(k);
  }
  return keys;
}

struct SortCase
{
  const char* name;
  KeyGenerator generate;
  // Number of distinct keys the generator must deliver; the test asserts it before using them.
  size_t count;
};

void PrintTo(const SortCase& c, std::ostream* os)
{
  *os << c.name;
}

class MapStringSortedKeys : public MapStringTest, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P(MapStringSortedKeys, ComeOutInCodePointOrderThroughEveryHandle)
{
  const SortCase& c = GetParam();
  // The seed depends only on the count, so a failing case gets the same generated keys when it is
  // run again.
  std::mt19937 rng(20240611u + static_cast<unsigned>(c.count));
  const std::set<std::u32string> generated = c.generate(rng, c.count);
  ASSERT_EQ(generated.size(), c.count);

  std::vector<std::string> expected;  // std::set orders by code point
  for (const std::u32string& k : generated)
    expected.push_back(Utf8(k));
  // The shuffled copy keeps insertion order from passing for sorted order, while expected stays in
  // the order of the set.
  std::vector<std::string> inserted(expected);
  std::shuffle(inserted.begin(), inserted.end(), rng);

  Map map(10, 1);
  PutAll(map, inserted);
  EXPECT_EQ(map.GetSize(), static_cast<int>(c.count));
  EXPECT_EQ(Ordered(map), expected);

  // Delete every third key through a copy; both handles see one map.
  Map copy(map);
  std::vector<std::string> rest;
  // Removes the indices 1, 4, 7 and so on. Of eleven keys four go and seven stay; of two keys only
  // the second goes, which leaves a single entry to read. The order was read before, so these
  // deletions change a map that has already been sorted.
  for (size_t i = 0; i < expected.size(); ++i)
    if (i % 3 == 1)
      copy.Del(expected[i].c_str());
    else
      rest.push_back(expected[i]);
  EXPECT_EQ(Ordered(map), rest);
  EXPECT_EQ(Ordered(copy), rest);
  // GetKeys follows the buckets even in sorted mode, so both sides are sorted before they are
  // compared.
  EXPECT_EQ(Sorted(Keys(map)), Sorted(rest));
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
  Families, MapStringSortedKeys,
  ::testing::Values(SortCase{"Two", RandomIds, 2}, SortCase{"Eleven", RandomIds, 11},
                    SortCase{"Twelve", RandomIds, 12}, SortCase{"Thirteen", RandomIds, 13},
                    SortCase{"BufferStart", RandomIds, 257}, SortCase{"PastFirstRegrowth", RandomIds, 386},
                    SortCase{"Ids1000", RandomIds, 1000}, SortCase{"Prefixes1000", SharedPrefixes, 1000},
                    SortCase{"NonAscii1000", NonAscii, 1000}, SortCase{"Ids20000", RandomIds, 20000}),
  [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// --- copies: handles on one map ------------------------------------------------

class MapStringCopies : public MapStringTest, public ::testing::WithParamInterface<unsigned char>
{
protected:
  // Gives the order expected in the mode under test. It sorts value names instead of keys, so it
  // fits only maps whose values are named after their keys.
  std::vector<std::string> InOrder(std::vector<std::string> insertion) const
  {
    return GetParam() ? Sorted(std::move(insertion)) : insertion;
  }
};

TEST_P(MapStringCopies, DelThroughOneCopyShowsThroughTheOther)
{
  Map map(10, GetParam());
  PutAll(map, {"k2", "k1", "k3", "k0"});
  EXPECT_EQ(Ordered(map), InOrder({"k2", "k1", "k3", "k0"}));  // sorts once, if sorted
  {
    Map copy(map);
    copy.Del("k1");
    EXPECT_EQ(map.GetSize(), 3);
    EXPECT_FALSE(map.Has("k1"));
    EXPECT_EQ(Ordered(map), InOrder({"k2", "k3", "k0"}));
    EXPECT_EQ(Sorted(Keys(map)), (std::vector<std::string>{"k0", "k2", "k3"}));

    EXPECT_EQ(map.Put("k4", Value("k4")), S_OK);
    EXPECT_EQ(Ordered(copy), InOrder({"k2", "k3", "k0", "k4"}));
    // Compared without sorting, because two handles on one table must give even the bucket order
    // alike.
    EXPECT_EQ(Keys(copy), Keys(map));
  }
  // The copy is gone; the map and its values stay.
  EXPECT_EQ(g_alive, 4);
  EXPECT_EQ(Ordered(map), InOrder({"k2", "k3", "k0", "k4"}));
}

TEST_P(MapStringCopies, ClearThroughOneCopyEmptiesBoth)
{
  Map map(10, GetParam());
  PutAll(map, {"b", "a"});
  Map copy(map);
  copy.Clear();
  // Clear releases the values at once although two handles still exist; handles keep the map
  // alive, not its entries.
  EXPECT_EQ(g_alive, 0);
  EXPECT_EQ(map.GetSize(), 0);
  EXPECT_TRUE(Ordered(map).empty());
  PutAll(map, {"c"});
  EXPECT_EQ(Ordered(copy), std::vector<std::string>{"c"});
}

TEST_P(MapStringCopies, AssignmentSharesTheSourceAndDropsTheOldMap)
{
  Map source(10, GetParam());
  PutAll(source, {"s2", "s1"});
  // Starts as a separate map in insertion mode, whatever mode the source has.
  Map target(10, 0);
  PutAll(target, {"old"});
  Map oldHandle(target);

  target = source;
  // Counts s1, s2 and old. Assigning to target moved only that handle, so oldHandle alone now
  // keeps the old map alive.
  EXPECT_EQ(g_alive, 3) << "the old map still has a handle";
  EXPECT_EQ(Ordered(oldHandle), std::vector<std::string>{"old"});
  oldHandle = source;
  EXPECT_EQ(g_alive, 2) << "the old map lost its last handle";

  target.Del("s1");
  EXPECT_EQ(Ordered(source), std::vector<std::string>{"s2"});
  EXPECT_EQ(Ordered(oldHandle), std::vector<std::string>{"s2"});
}

// An assignment that let go of its own map before taking the source's would destroy both values
// here, as there is only one handle.
TEST_P(MapStringCopies, SelfAssignmentKeepsTheMap)
{
  Map map(10, GetParam());
  PutAll(map, {"b", "a"});
  const Map& same = map;
  map = same;
  EXPECT_EQ(g_alive, 2);
  EXPECT_EQ(Ordered(map), InOrder({"b", "a"}));
  Map copy(map);
  // These are two different handles already on one map, a case that comparing the addresses of the
  // handles would not recognise as self-assignment.
  copy = map;
  EXPECT_EQ(Ordered(copy), InOrder({"b", "a"}));
}

// Random edits through two handles against a plain model of the map.
TEST_P(MapStringCopies, RandomEditsMatchAModel)
{
  const bool sorted = GetParam() != 0;
  std::mt19937 rng(7u);
  Map first(10, GetParam());
  Map second(first);
  std::vector<std::pair<std::string, std::string>> model;  // key, value name; insertion order
  // Makes each value name unique, such as "k17#5", so a value that should have been replaced is
  // told from its successor.
  int version = 0;

  // Works on a copy, as sorting the model itself would lose the insertion order. Keys are unique
  // in the model, so the value names never decide the sort.
  auto expected = [&] {
    std::vector<std::pair<std::string, std::string>> m(model);
    if (sorted)
      std::sort(m.begin(), m.end());
    std::vector<std::string> names;
    for (auto& kv : m)
      names.push_back(kv.second);
    return names;
  };
  // Searches afresh for each edit, since adding to or erasing from the vector may invalidate
  // earlier iterators.
  auto find = [&](const std::string& key) {
    return std::find_if(model.begin(), model.end(), [&](auto& kv) { return kv.first == key; });
  };

  for (int step = 0; step < 20000; ++step)
  {
    Map& map = rng() % 2 ? first : second;
    const std::string key = Numbered("k", rng() % 300);
    const unsigned op = rng() % 100;
    // Half of the steps put and 49 in 100 delete. The remaining one in 100 clears only when the
    // step number is divisible by five, about 40 times in 20000 steps, so the map has time to fill
    // up between clears.
    if (op < 50)
    {
      const std::string name = Numbered((key + "#").c_str(), ++version);
      ASSERT_EQ(map.Put(key.c_str(), Value(name)), S_OK);
      auto it = find(key);
      if (it == model.end())
        model.emplace_back(key, name);
      else
        it->second = name;
    }
    else if (op < 99)
    {
      map.Del(key.c_str());
      auto it = find(key);
      if (it != model.end())
        model.erase(it);
    }
    else if (step % 5 == 0)
    {
      map.Clear();
      model.clear();
    }
    ASSERT_EQ(map.GetSize(), static_cast<int>(model.size()));
    // No null is ever put here, so each entry stands for exactly one live value. The check after
    // every step catches a replaced or deleted value that is released late.
    ASSERT_EQ(g_alive, static_cast<int>(model.size()));
    // Reading the order only now and then lets edits from both handles pile up between two reads.
    if (step % 37 == 0)
    {
      ASSERT_EQ(Ordered(map), expected()) << "step " << step;
    }
  }
  EXPECT_EQ(Ordered(first), expected());
  // All edits are checked once more by key through the second handle, whichever handle made them.
  for (auto& [key, name] : model)
  {
    DUNBaseUnknown_var v;
    ASSERT_EQ(second.Get(key.c_str(), v), S_OK);
    EXPECT_EQ(NameOf(v), name);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, MapStringCopies, ::testing::Values<unsigned char>(0, 1),
                         [](const ::testing::TestParamInfo<unsigned char>& info) {
                           return std::string(info.param ? "Sorted" : "Insertion");
                         });

// --- release of values -------------------------------------------------------

struct ReleaseCase
{
  const char* name;
  // Takes the optional rather than the map, so that a case can also destroy the handle itself.
  std::function<void(std::optional<Map>& map)> act;
  // Measured after the action but before the test drops the map, so it includes values still in
  // their entries.
  int aliveAfter;  // of the two values "a" and "b"
};

void PrintTo(const ReleaseCase& c, std::ostream* os)
{
  *os << c.name;
}

class MapStringRelease : public MapStringTest, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(MapStringRelease, ValuesGoWithTheirEntries)
{
  for (unsigned char sorted : {0, 1})
  {
    std::optional<Map> map(std::in_place, 10, sorted);
    PutAll(*map, {"a", "b"});
    DUNBaseUnknown_var probe;
    ASSERT_EQ(map->Get("a", probe), S_OK);
    // One reference is the map's and one is the probe's; more would mean that something else holds
    // the value.
    EXPECT_EQ(probe->GetRefCount(), 2u);
    // The probe must let go first, or "a" would outlive its entry and spoil the count after the
    // action.
    probe = nullptr;

    GetParam().act(map);
    EXPECT_EQ(g_alive, GetParam().aliveAfter) << (sorted ? "sorted" : "insertion");
    // Resetting an optional that the action has already emptied does nothing, so this line fits
    // every case.
    map.reset();
    EXPECT_EQ(g_alive, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
  Ways, MapStringRelease,
  ::testing::Values(
    ReleaseCase{"Del", [](std::optional<Map>& m) { m->Del("a"); }, 1},
    ReleaseCase{"Replace", [](std::optional<Map>& m) { m->Put("a", nullptr); }, 1},
    ReleaseCase{"Clear", [](std::optional<Map>& m) { m->Clear(); }, 0},
    ReleaseCase{"LastHandleGoes", [](std::optional<Map>& m) { m.reset(); }, 0},
    ReleaseCase{"AssignedOver", [](std::optional<Map>& m) { *m = Map(); }, 0},
    ReleaseCase{"CopyOutlivesOriginal",
                [](std::optional<Map>& m) {
                  // This copy lives only inside the lambda. Both values survive the reset of the
                  // original, checked here, and go when the lambda returns, which gives the 0
                  // below.
                  Map copy(*m);
                  m.reset();
                  EXPECT_EQ(g_alive, 2);
                  EXPECT_EQ(copy.GetSize(), 2);
                },
                0},
    ReleaseCase{"ReadingHoldsNothing",
                [](std::optional<Map>& m) {
                  // Both lists end with the lambda. The values then remain only in their entries,
                  // and the test's own reset must bring the count to zero.
                  DUNListValDUNBaseUnknown_var values;
                  m->GetOrderedByKey(values);
                  DUNListValDUNUnicodeString keys;
                  m->GetKeys(keys);
                },
                2}),
  [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// A value's destructor may use the map it is leaving: the map must be whole
// by then, also when the value drops the map's last handle.
using MapStringReentry = MapStringTest;

// Each callback runs inside the Del or Clear that releases its value. The entry must be out of the
// map before the value is released, and the map must not be touched afterwards in a way that
// relies on its earlier state.
TEST_F(MapStringReentry, ValuesMayUseTheMapWhileTheyGo)
{
  for (unsigned char sorted : {0, 1})
  {
    Map map(10, sorted);
    PutAll(map, {"b", "c"});
    ASSERT_EQ(map.Put("a", Value("a", [&] {
                map.Del("b");
                map.Put("z", Value("z"));
              })),
              S_OK);
    // Releasing "a" removes b and adds z while Del is still running, which leaves c and z, the
    // same order in both modes.
    map.Del("a");
    EXPECT_EQ(Ordered(map), (std::vector<std::string>{"c", "z"}));

    ASSERT_EQ(map.Put("r", Value("r", [&] { map.Put("after", Value("after")); })), S_OK);
    // The entry added by the callback must survive the Clear in progress, so the old entries have
    // to be detached before their values go.
    map.Clear();
    EXPECT_EQ(Ordered(map), std::vector<std::string>{"after"});

    ASSERT_EQ(map.Put("last", Value("last", [&] { map = Map(); })), S_OK);
    // The callback replaces the handle on which Del is running, and with it goes the last hold on
    // the old map. The entry "after" is released along with that map, so the count reaches zero
    // while the new empty map is still in scope.
    map.Del("last");
    EXPECT_EQ(map.GetSize(), 0);
    EXPECT_EQ(g_alive, 0);
  }
}
}  // namespace
