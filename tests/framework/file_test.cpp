/*
 * Runs one file object through opening, seeking, reading, writing and closing on real files in a
 * temporary directory. Calls answer 1 or a byte count on success and 0 on failure, and the
 * position is compared after each step that moves it.
 */
#include "framework/file/file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(File, PositionCounterFollowsSeeksAndRequestedCounts) {
  TempDir dir;
  dir.Write("data.bin", std::string(130, 'x'));
  CFile f;
  ASSERT_EQ(f.Open(dir.internal() + "data.bin", 1), 1);
  EXPECT_EQ(f.GetSize(), 130u);
  EXPECT_EQ(f.GetPosition(), 0);
  EXPECT_EQ(f.Seek(100, FILE_BEGIN), 1);
  EXPECT_EQ(f.GetPosition(), 100);
  char buf[64];
  EXPECT_EQ(f.Read(buf, 20), 20);
  EXPECT_EQ(f.GetPosition(), 120);
  // A short read at the end returns what was there; the counter runs ahead by the request.
  EXPECT_EQ(f.Read(buf, 20), 10);
  EXPECT_EQ(f.GetPosition(), 140);
  EXPECT_EQ(f.Seek(-30, FILE_END), 1);
  // 130 - 30 = 100: the seek counts from the real end, which also drops the 10 bytes the counter
  // had run ahead.
  EXPECT_EQ(f.GetPosition(), 100);
  EXPECT_EQ(f.Seek(5, FILE_CURRENT), 1);
  EXPECT_EQ(f.GetPosition(), 105);
  EXPECT_EQ(f.Seek(-1000, FILE_BEGIN), 0);
  EXPECT_EQ(f.Seek(0, 7), 0);
  // Both refused seeks, one before the start and one with an unknown origin, leave the counter at
  // 105.
  EXPECT_EQ(f.GetPosition(), 105);
}

TEST(File, OpenModesAndWriting) {
  TempDir dir;
  CFile f;
  EXPECT_EQ(f.Open(dir.internal() + "missing.bin", 1), 0);
  EXPECT_FALSE(f.IsOpen());

  ASSERT_EQ(f.OpenForWrite(dir.internal() + "out.bin"), 1);
  EXPECT_EQ(f.Write("hello", 5), 5);
  EXPECT_EQ(f.GetPosition(), 5);
  EXPECT_EQ(f.GetSize(), 5u);
  EXPECT_EQ(f.Seek(0, FILE_BEGIN), 1);
  char buf[5];
  EXPECT_EQ(f.Read(buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.GetSize(), 0u);

  // Mode 0 truncates an existing file.
  ASSERT_EQ(f.Open(dir.internal() + "OUT.bin", 0), 1);
  EXPECT_EQ(f.GetSize(), 0u);
  f.Close();
  // Opening by the upper-case name reached this same file.
  EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "out.bin"), "");

  // Reading and writing a closed file fail.
  EXPECT_EQ(f.Read(buf, 1), 0);
  EXPECT_EQ(f.Write(buf, 1), 0);
}

}  // namespace
