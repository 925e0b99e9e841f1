// The quota of what one play's scripts may write: files by their path (a file saved again counts
// once), bytes by every save; a save past either is refused whole and takes nothing.
#include <gtest/gtest.h>

#include <string>

#include "framework/file/write_quota.h"

namespace {

TEST(WriteQuota, FilesCountOnceAndBytesEverySaveAndARefusedSaveTakesNothing) {
  WriteQuota quota;
  ASSERT_TRUE(quota.Take("script\\a.dat", 100));
  ASSERT_TRUE(quota.Take("script\\a.dat", 100));
  EXPECT_EQ(quota.Files(), 1u);
  EXPECT_EQ(quota.Bytes(), 200u);

  // Up to the file quota, new names are taken; past it only files saved before.
  for (uint32_t i = 1; i < WriteQuota::kFiles; ++i) ASSERT_TRUE(quota.Take("script\\f" + std::to_string(i), 1)) << i;
  EXPECT_FALSE(quota.Take("script\\one_more.dat", 1));
  EXPECT_EQ(quota.Files(), WriteQuota::kFiles);
  EXPECT_TRUE(quota.Take("script\\a.dat", 1));

  // The bytes: a save that would pass the quota is refused, one that meets it exactly is taken.
  const uint64_t left = WriteQuota::kBytes - quota.Bytes();
  EXPECT_FALSE(quota.Take("script\\a.dat", left + 1));
  EXPECT_TRUE(quota.Take("script\\a.dat", left));
  EXPECT_EQ(quota.Bytes(), WriteQuota::kBytes);
  EXPECT_FALSE(quota.Take("script\\a.dat", 1));
}

}  // namespace
