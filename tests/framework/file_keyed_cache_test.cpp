// The cache of what loads make of a file: one value per key while any name holds it, counted once
// in each play's ledger while that play holds it, and failures remembered for the play alone.
#include "framework/file/file_keyed_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Cache = FileKeyedCache<std::string>;

TEST(FileKeyedCache, AValueIsCountedOnceInEachLedgerWhileItsHoldsLast) {
  Cache cache;
  auto play = std::make_shared<MemoryLedger>(1000);
  auto next = std::make_shared<MemoryLedger>(1000);
  std::vector<Cache::Hold> names;
  names.push_back(cache.Keep("file", std::make_shared<const std::string>("pixels"), 100, play));
  ASSERT_TRUE(names.back());
  // More names of the same file share the value and its count.
  for (int i = 0; i < 3; ++i) names.push_back(cache.Find("file", play));
  EXPECT_EQ(play->Held(), 100u);
  EXPECT_EQ(names[3].Shared(), names[0].Shared());
  // Held by the program (no ledger) and by the next play too: each play is counted for it.
  Cache::Hold program = cache.Find("file", nullptr);
  Cache::Hold other = cache.Find("file", next);
  EXPECT_EQ(next->Held(), 100u);
  names.clear();
  EXPECT_EQ(play->Held(), 0u) << "given back with the play's last hold";
  EXPECT_EQ(*other, "pixels");
  other = {};
  program = {};
  EXPECT_EQ(next->Held(), 0u);
  EXPECT_EQ(cache.Size(), 0u) << "no name holds it: forgotten";
  EXPECT_FALSE(cache.Find("file", play));
}

TEST(FileKeyedCache, AValueTheLedgerRefusesIsNotKept) {
  Cache cache;
  auto play = std::make_shared<MemoryLedger>(1000);
  Cache::Hold first = cache.Keep("a", std::make_shared<const std::string>("a"), 800, play);
  ASSERT_TRUE(first);
  EXPECT_FALSE(Cache::Fits(play, 300));
  EXPECT_FALSE(cache.Keep("b", std::make_shared<const std::string>("b"), 300, play));
  EXPECT_FALSE(cache.Find("b", play));
  EXPECT_EQ(play->Held(), 800u);
  // The program's own loads are not counted anywhere.
  EXPECT_TRUE(cache.Keep("b", std::make_shared<const std::string>("b"), 300, nullptr));
}

TEST(FileKeyedCache, AFailureIsRememberedForItsPlayOnly) {
  Cache cache;
  auto play = std::make_shared<MemoryLedger>();
  auto next = std::make_shared<MemoryLedger>();
  cache.NoteFailure("broken", play);
  EXPECT_TRUE(cache.Failed("broken", play));
  EXPECT_FALSE(cache.Failed("other", play));
  EXPECT_FALSE(cache.Failed("broken", next)) << "the next play reads the file afresh";
  EXPECT_FALSE(cache.Failed("broken", nullptr));
  cache.NoteFailure("broken2", next);
  EXPECT_FALSE(cache.Failed("broken", play)) << "the earlier play's failures are gone";
  EXPECT_TRUE(cache.Failed("broken2", next));
}

}  // namespace
