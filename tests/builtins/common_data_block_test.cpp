// The COMMON_DATA block on the area classes alone: the bytes written, the values and types read back,
// damaged and crafted blocks, key normalisation, and the replay record of the area list.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "stg/stage/common_data_area_list.h"
#include "tests/builtins/common_data_bytes.h"

namespace builtintest {
namespace {

using script::script_value;


// Checks the byte form of common data and the list that holds its areas, with no scene or script
// machine. Most block tests build an area with Set or a block from hex text, pass it through
// Serialize or LoadFromBytes, and compare bytes, entries and types. The expected blocks are
// written by hand, so an error shared by writer and reader can't cancel itself out. The later
// tests cover the nesting limit on both sides, the cutting of keys, and the order of areas and
// entries that decides which copy a replay carries.
class CommonDataBlockTest : public ::testing::Test {
 protected:
  script_value Real(double d) { return script_value(types_.real_type(), d); }
  script_value Text(const std::u16string& s) { return script_value(types_.string_type(), s); }
  // Starts from an empty string value and lets each append give the array its type from the
  // element. With no elements the value therefore stays of string type, which is what the empty
  // array case expects back.
  script_value ArrayOf(std::vector<script_value> elements) {
    script_value array(types_.string_type(), std::u16string_view());
    for (const script_value& e : elements) array.append_element(types_.array_type_of(e.get_type()), e);
    return array;
  }
  // An array nested `levels` deep around the real 1.
  script_value Nested(int levels) {
    // Each round wraps the value so far in a one-element array, so Nested(2) is [[1.0]]. The real
    // inside doesn't count as a level.
    script_value v = Real(1.0);
    for (int i = 0; i < levels; ++i) v = ArrayOf({v});
    return v;
  }
  // The bytes of an array `levels` deep around the real 1, as one entry "k".
  static std::string NestedEntry(int levels) {
    // The key "k" comes first, then eight bytes for each level (the array tag 3 and a count of 1),
    // then the real. Two levels give 5 + 16 + 12 = 33 bytes.
    std::string s = "01 00 00 00 6B ";
    for (int i = 0; i < levels; ++i) s += "03 00 00 00 01 00 00 00 ";
    return s + kRealOne;
  }

  // Values are built with this registry and blocks are loaded against it, so the tests can compare
  // a loaded value's type directly with the registry's own.
  script::type_registry types_;
};

// Each case runs both ways: fill and Serialize must give the hand-written block, and a second area
// loaded from that block must pass the case's read checks. Loading from the expected bytes rather
// than the written ones keeps the two directions independent.
TEST_F(CommonDataBlockTest, GoldenWritesAndWhatTheyReadBackAs) {
  struct Case {
    const char* what;
    std::function<void(CCommonDataArea&)> fill;
    Bytes block;
    std::function<void(const CCommonDataArea&)> read;
  };
  const Case cases[] = {
      {"the real 1.0 under k", [this](CCommonDataArea& a) { a.Set("k", Real(1.0)); },
       Block(1, "01 00 00 00 6B " + kRealOne),
       [this](const CCommonDataArea& a) {
         EXPECT_EQ(a.Find("k")->get_type(), types_.real_type());
         EXPECT_EQ(a.Find("k")->as_real(), 1.0);
       }},
      {"the string ab", [this](CCommonDataArea& a) { a.Set("s", Text(u"ab")); },
       Block(1, "01 00 00 00 73 03 00 00 00 02 00 00 00 01 00 00 00 61 00 01 00 00 00 62 00"),
       [this](const CCommonDataArea& a) {
         EXPECT_EQ(a.Find("s")->get_type(), types_.string_type());
         EXPECT_EQ(a.Find("s")->as_string(), u"ab");
       }},
      {"an empty array", [this](CCommonDataArea& a) { a.Set("e", ArrayOf({})); },
       Block(1, "01 00 00 00 65 03 00 00 00 00 00 00 00"),
       [this](const CCommonDataArea& a) {
         EXPECT_EQ(a.Find("e")->get_type(), types_.string_type());
         EXPECT_EQ(a.Find("e")->length(), 0u);
       }},
      {"a boolean", [this](CCommonDataArea& a) { a.Set("b", script_value(types_.boolean_type(), true)); },
       Block(1, "01 00 00 00 62 02 00 00 00 01"),
       [this](const CCommonDataArea& a) {
         EXPECT_EQ(a.Find("b")->get_type(), types_.boolean_type());
         EXPECT_TRUE(a.Find("b")->as_boolean());
       }},
      {"a char", [this](CCommonDataArea& a) { a.Set("c", script_value(types_.char_type(), u'\u6587')); },
       Block(1, "01 00 00 00 63 01 00 00 00 87 65"),
       [this](const CCommonDataArea& a) {
         EXPECT_EQ(a.Find("c")->get_type(), types_.char_type());
         // The two payload bytes 87 65 are the code unit 0x6587 with its low byte first.
         EXPECT_EQ(a.Find("c")->as_char(), u'\u6587');
       }},
      {"[[1.0], [2.0]]", [this](CCommonDataArea& a) { a.Set("n", ArrayOf({ArrayOf({Real(1)}), ArrayOf({Real(2)})})); },
       Block(1, "01 00 00 00 6E 03 00 00 00 02 00 00 00 03 00 00 00 01 00 00 00 " + kRealOne +
                    " 03 00 00 00 01 00 00 00 " + kRealTwo),
       [this](const CCommonDataArea& a) {
         const script_value& n = *a.Find("n");
         // The type has to be rebuilt from the inside out: two arrays of reals make an array of
         // arrays of reals, though the block stores a tag for each value and no element type.
         EXPECT_EQ(n.get_type(), types_.array_type_of(types_.array_type_of(types_.real_type())));
         ASSERT_EQ(n.length(), 2u);
         EXPECT_EQ(n.element(1).element(0).as_real(), 2.0);
       }},
      {"the empty value", [](CCommonDataArea& a) { a.Set("z", script_value()); }, Block(1, "01 00 00 00 7A 04 00 00 00"),
       [](const CCommonDataArea& a) {
         // An entry that holds the empty value is still an entry. Find gives null only for a key
         // that isn't there, so the two cases stay apart.
         ASSERT_NE(a.Find("z"), nullptr);
         EXPECT_TRUE(a.Find("z")->is_empty());
       }},
      {"a Set of an existing key keeps its place",
       [this](CCommonDataArea& a) {
         // The second Set of "a" changes its value to 2 but not its place, so "a" is still written
         // before "b".
         a.Set("a", Real(1));
         a.Set("b", Real(2));
         a.Set("a", Real(2));
       },
       Block(2, "01 00 00 00 61 " + kRealTwo + " 01 00 00 00 62 " + kRealTwo),
       [](const CCommonDataArea& a) {
         ASSERT_EQ(a.GetEntries().size(), 2u);
         EXPECT_EQ(a.GetEntries()[0].key, "a");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCommonDataArea written("");
    c.fill(written);
    const auto block = written.Serialize();
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(HexOf(*block), HexOf(c.block));
    CCommonDataArea read("");
    // This has to stop the test on failure, because the read checks dereference what Find returns.
    ASSERT_TRUE(read.LoadFromBytes(c.block.data(), c.block.size(), types_));
    c.read(read);
    // Idempotent: what was read writes the same bytes.
    EXPECT_EQ(HexOf(read.Serialize().value()), HexOf(c.block));
  }
}

TEST_F(CommonDataBlockTest, DuplicateKeysAndUnknownTags) {
  CCommonDataArea area("");
  // Three entries are stated: k = 1, j = 1, k = 2. The later k overwrites the value but keeps the
  // first place, which leaves k = 2 and then j.
  const Bytes duplicate =
      Block(3, "01 00 00 00 6B " + kRealOne + " 01 00 00 00 6A " + kRealOne + " 01 00 00 00 6B " + kRealTwo);
  ASSERT_TRUE(area.LoadFromBytes(duplicate.data(), duplicate.size(), types_));
  ASSERT_EQ(area.GetEntries().size(), 2u);
  EXPECT_EQ(area.GetEntries()[0].key, "k");
  EXPECT_EQ(area.GetEntries()[0].value.as_real(), 2.0);
  // Tag 7 reads as the empty value without payload; the bytes after it are the next entry.
  const Bytes unknown = Block(2, "01 00 00 00 61 07 00 00 00 01 00 00 00 62 " + kRealOne);
  ASSERT_TRUE(area.LoadFromBytes(unknown.data(), unknown.size(), types_));
  // The area still held k and j from the load before. A size of 2 with a and b shows that a load
  // replaces the entries and doesn't merge into them.
  ASSERT_EQ(area.GetEntries().size(), 2u);
  EXPECT_TRUE(area.Find("a")->is_empty());
  EXPECT_EQ(area.Find("b")->as_real(), 1.0);
  // Bytes after the last stated entry are ignored.
  Bytes trailing = Block(1, "01 00 00 00 6B " + kRealOne + " FF FF");
  EXPECT_TRUE(area.LoadFromBytes(trailing.data(), trailing.size(), types_));
}

// A load that fails partway must not leave the entries read so far, nor those the area had before.
// Each case must return false and end with an empty area.
TEST_F(CommonDataBlockTest, DamagedBlocksLoadAsNothing) {
  struct Case {
    const char* what;
    Bytes block;
  };
  Bytes wrongMagic = Block(1, "01 00 00 00 6B " + kRealOne);
  // Index 11 is the last of the twelve magic bytes, the zero after the text, so the comparison has
  // to cover the terminator too.
  wrongMagic[11] = 'X';
  // The cut cases state more than they hold: a key of 5 bytes with 2 present, or a real with 3 of
  // its 8 payload bytes. The counts of 2^32 - 1 must be refused in the same way, as the few bytes
  // left can't hold that much.
  const Case cases[] = {
      {"wrong magic", wrongMagic},
      {"magic only", Hex(kMagic)},
      {"a count larger than the entries", Block(2, "01 00 00 00 6B " + kRealOne)},
      {"cut in a key", Block(1, "05 00 00 00 6B 6B")},
      {"cut in a real", Block(1, "01 00 00 00 6B 00 00 00 00 00 00 F0")},
      {"cut in an array count", Block(1, "01 00 00 00 6B 03 00 00 00 02 00")},
      {"a key length of 2^32 - 1", Block(1, "FF FF FF FF 6B " + kRealOne)},
      {"an array count of 2^32 - 1", Block(1, "01 00 00 00 6B 03 00 00 00 FF FF FF FF " + kRealOne)},
      {"an entry count of 2^32 - 1", Hex(kMagic + " FF FF FF FF 01 00 00 00 6B " + kRealOne)},
      {"257 nested arrays", Block(1, NestedEntry(257))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCommonDataArea area("");
    // Without an entry beforehand, the emptiness checked below would prove nothing.
    area.Set("old", Real(5));
    EXPECT_FALSE(area.LoadFromBytes(c.block.data(), c.block.size(), types_));
    EXPECT_TRUE(area.GetEntries().empty());
    EXPECT_EQ(area.Find("old"), nullptr);
  }
  CCommonDataArea deep("");
  // The limit from the other side: 256 levels load and write back unchanged, while 257 in the
  // table above fail.
  const Bytes deepest = Block(1, NestedEntry(256));
  ASSERT_TRUE(deep.LoadFromBytes(deepest.data(), deepest.size(), types_));
  EXPECT_EQ(HexOf(deep.Serialize().value()), HexOf(deepest));
}

// The writer keeps the same limit as the loader, 256 levels, so an area never writes a block that
// it would refuse to load for its depth.
TEST_F(CommonDataBlockTest, ValuesNestedTooDeepAreNotWritten) {
  CCommonDataArea area("");
  area.Set("k", Nested(256));
  EXPECT_TRUE(area.Serialize().has_value());
  area.Set("k", Nested(257));
  EXPECT_FALSE(area.Serialize().has_value());
  // The replay copy depends on the same serialization, so it fails too and no partial copy is
  // kept.
  EXPECT_FALSE(area.StoreReplayCopy());
  EXPECT_TRUE(area.GetReplayCopy().empty());
}

TEST_F(CommonDataBlockTest, KeysAreCutAt255BytesAndNeverInsideACharacter) {
  const std::string longKey(300, 'a');
  // With 254 letters and a two-byte character the limit of 255 falls between the character's two
  // bytes. The whole character is dropped, which leaves 254 bytes and not 255.
  std::string straddling(254, 'a');
  straddling += "\x81\x40zz";  // a double-byte character at bytes 254 and 255
  struct Case {
    std::string key;
    size_t stored;
  };
  // The third key is given its length of 5 explicitly so that the zero byte is part of the string.
  // The key ends at that zero, which leaves "ab".
  const Case cases[] = {{longKey, 255}, {straddling, 254}, {std::string("ab\0cd", 5), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CCommonDataArea area("");
    area.Set(c.key, Real(1));
    ASSERT_EQ(area.GetEntries().size(), 1u);
    EXPECT_EQ(area.GetEntries()[0].key.size(), c.stored);
    EXPECT_NE(area.Find(c.key), nullptr);  // found by the key as given
    // The same key read from a block.
    std::string entry;
    char length[16];
    // The length goes low byte first: 300 is 0x012C and becomes "2C 01 00 00". It is the uncut
    // length, so the loader has to consume all 300 bytes and cut afterwards to find the value that
    // follows.
    std::snprintf(length, sizeof length, "%02X %02X 00 00 ", static_cast<unsigned>(c.key.size() & 0xFF),
                  static_cast<unsigned>(c.key.size() >> 8));
    entry = length;
    // The unsigned type matters for 0x81: a negative char would be widened and print more than two
    // digits.
    for (unsigned char b : c.key) {
      char pair[4];
      std::snprintf(pair, sizeof pair, "%02X ", b);
      entry += pair;
    }
    const Bytes block = Block(1, entry + kRealOne);
    CCommonDataArea read("");
    ASSERT_TRUE(read.LoadFromBytes(block.data(), block.size(), types_));
    EXPECT_EQ(read.GetEntries()[0].key, area.GetEntries()[0].key);
  }
}

TEST(CommonDataAreaListTest, ManyAreasAndKeysKeepTheirOrderThroughDeletes) {
  script::type_registry types;
  CCommonDataAreaList list;
  std::vector<CCommonDataArea*> areas;
  // Add returns the listed area. The pointers are kept while thousands more are added and compared
  // below, so growth of the list must not move an area.
  for (int i = 0; i < 5000; ++i) areas.push_back(list.Add(CCommonDataAreaList::Create("area" + std::to_string(i))));
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(list.Find("area" + std::to_string(i)), areas[i]) << i;
  EXPECT_EQ(list.Find("area5000"), nullptr);
  // The replay record is still the first area in creation order that has a copy.
  ASSERT_TRUE(areas[4000]->StoreReplayCopy());
  // This copy is taken after the one of area 4000 but belongs to an earlier area, so it shows that
  // list order decides and not the time of copying.
  ASSERT_TRUE(areas[7]->StoreReplayCopy());
  EXPECT_EQ(list.GetReplayRecord()->first, "CommonData_area7");

  // Keys deleted here and there (more than half, so the places close up, and fewer after), one set
  // again: insertion order of what is left, and the block of an area made with those entries alone.
  CCommonDataArea area("");
  CCommonDataArea expected("");
  // Of the keys k0 to k2999 the loop below deletes the 2000 whose number isn't a multiple of 3.
  // That leaves 1000, and deleting k0 leaves 999.
  for (int i = 0; i < 3000; ++i) area.Set("k" + std::to_string(i), script_value(types.real_type(), double(i)));
  for (int i = 0; i < 3000; ++i)
    if (i % 3 != 0) area.Delete("k" + std::to_string(i));
  area.Delete("k0");
  // Deleting a key that is already gone must change nothing.
  area.Delete("k0");
  // k1 was deleted above, so this Set makes a new entry at the end and doesn't bring back the old
  // place.
  area.Set("k1", script_value(types.real_type(), -1.0));
  EXPECT_EQ(area.Find("k2"), nullptr);
  ASSERT_NE(area.Find("k3"), nullptr);
  EXPECT_EQ(area.Find("k3")->as_real(), 3.0);
  for (int i = 3; i < 3000; i += 3) expected.Set("k" + std::to_string(i), script_value(types.real_type(), double(i)));
  expected.Set("k1", script_value(types.real_type(), -1.0));
  EXPECT_EQ(area.Serialize().value(), expected.Serialize().value());
  const std::vector<CCommonDataEntry>& entries = area.GetEntries();
  ASSERT_EQ(entries.size(), 1000u);
  EXPECT_EQ(entries[0].key, "k3");
  // The multiples of 3 from 3 to 2997 fill indices 0 to 998, since 2997 / 3 - 1 = 998, and the new
  // k1 follows at 999.
  EXPECT_EQ(entries[998].key, "k2997");
  EXPECT_EQ(entries[999].key, "k1");
  EXPECT_EQ(area.Find("k2997")->as_real(), 2997.0) << "found after the places closed up";
  area.Delete("k3");
  EXPECT_EQ(area.GetEntries().front().key, "k6");
}

TEST(CommonDataAreaListTest, AreasByNameAndTheReplayRecord) {
  script::type_registry types;
  CCommonDataAreaList list;
  // The default area has the empty name and exists from the start, without an Add.
  ASSERT_TRUE(list.Exists(""));
  EXPECT_FALSE(list.GetReplayRecord().has_value());
  CCommonDataArea* scores = list.Add(CCommonDataAreaList::Create("scores"));
  scores->Set("x", script_value(types.real_type(), 1.0));
  // An area of a listed name is dropped; the listed one keeps its entries.
  EXPECT_EQ(list.Add(CCommonDataAreaList::Create("scores")), scores);
  EXPECT_EQ(scores->GetEntries().size(), 1u);
  EXPECT_FALSE(list.Exists("Scores"));
  // The first area in list order with a copy; an area without entries still has 16 bytes of copy.
  ASSERT_TRUE(scores->StoreReplayCopy());
  auto record = list.GetReplayRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->first, "CommonData_scores");
  EXPECT_EQ(record->second, scores->Serialize().value());
  ASSERT_TRUE(list.Default()->StoreReplayCopy());
  record = list.GetReplayRecord();
  // The default area stands before "scores" in the list, so once it has a copy it becomes the
  // record, although it was copied later.
  EXPECT_EQ(record->first, "CommonData");
  // Twelve magic bytes and a four-byte entry count of zero.
  EXPECT_EQ(record->second.size(), 16u);
  // After this the named areas are gone, so the scores pointer isn't used again.
  list.Reset();
  EXPECT_FALSE(list.Exists("scores"));
  EXPECT_TRUE(list.Default()->GetEntries().empty());
  EXPECT_FALSE(list.GetReplayRecord().has_value());
}

}  // namespace
}  // namespace builtintest
