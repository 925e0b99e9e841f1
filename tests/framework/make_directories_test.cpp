// Creating every directory of an internal path, inside a temporary program directory.
#include "framework/file/make_directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/path_resolver.h"
#include "platform/program_directory.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class MakeDirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetApplicationDirectory(dir_.internal()); }
  void TearDown() override { platform::SetApplicationDirectory(""); }
  testsupport::TempDir dir_;
};

TEST_F(MakeDirectoriesTest, CreatesEveryMissingLevel) {
  struct Case {
    const char* path;
    const char* made;  // relative to the program directory, '/' separated
  } cases[] = {
      {"replay", "replay"},
      {"save\\a\\b", "save/a/b"},
      {"snap\\shot\\", "snap/shot"},
      {"mixed/sep\\deep", "mixed/sep/deep"},
      {"replay\\again", "replay/again"},  // an existing level is kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeDirectories(c.path), 1) << c.path;
    EXPECT_TRUE(fs::is_directory(dir_.path() / c.made)) << c.path;
  }
}

TEST_F(MakeDirectoriesTest, AbsolutePathsSkipTheirRoot) {
  const std::string absolute = dir_.internal() + "abs\\x";
  ASSERT_EQ(absolute.front(), '\\');
  EXPECT_EQ(MakeDirectories(absolute), 1);
  EXPECT_TRUE(fs::is_directory(dir_.path() / "abs" / "x"));
}

TEST_F(MakeDirectoriesTest, TrailByteFiveCIsPartOfTheName) {
  // "\x81\x5C" is one GBK character: one directory, not a split.
  EXPECT_EQ(MakeDirectories("g\\\x81\x5C" "d"), 1);
  EXPECT_TRUE(platform::IsDirectory("g\\\x81\x5C" "d"));
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir_.path() / "g")) entries += e.is_directory() ? 1 : 100;
  EXPECT_EQ(entries, 1);
}

TEST_F(MakeDirectoriesTest, RefusesFilesInTheWayAndOverlongPaths) {
  dir_.Write("file", "x");
  EXPECT_EQ(MakeDirectories("file\\below"), 0);
  EXPECT_EQ(MakeDirectories("file"), 0);
  EXPECT_FALSE(fs::exists(dir_.path() / "file" / "below"));

  EXPECT_EQ(MakeDirectories(std::string(261, 'a')), 0);
  EXPECT_EQ(MakeDirectories(""), 1);
  // 260 bytes are allowed: the check is the length, not whether the system can hold the name.
  EXPECT_EQ(MakeDirectories(std::string(100, 'b') + "\\" + std::string(159, 'c')), 1);
  EXPECT_TRUE(fs::is_directory(dir_.path() / std::string(100, 'b') / std::string(159, 'c')));
}

}  // namespace
