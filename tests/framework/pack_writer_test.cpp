/*
 * Checks what BuildPackArchive and the sorvane_pack tool write: the bytes themselves for one small
 * archive, and for others what CPackFile finds when it opens the result. The writer has to refuse
 * names that a lookup could not reach, since the reader drops directories and folds case.
 */
#include "framework/file/pack_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/file/pack_file.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PackWriter, WritesTheExactLayout) {
  Bytes image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"a.t", B("xy"), false}, {"bc", B("z"), false}}, &image, &error));
  // Header, n = 2, entry (3, "a.t", offset 43, size 2), entry (2, "bc", offset 45, size 1), data.
  const std::string expected = std::string("PACK_FILE\0\2\0\0\0", 14) +
                               std::string("\3\0\0\0a.t\x2B\0\0\0\2\0\0\0", 15) +
                               std::string("\2\0\0\0bc\x2D\0\0\0\1\0\0\0", 14) + "xyz";
  // 0x2B is 43 = 14 + (12 + 3) + (12 + 2), where the data begins, and 0x2D lies the 2 bytes of a.t
  // further on.
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);

  Bytes again;
  ASSERT_TRUE(BuildPackArchive({{"a.t", B("xy"), true}, {"bc", B("z"), true}}, &image, &error));
  ASSERT_TRUE(BuildPackArchive({{"a.t", B("xy"), true}, {"bc", B("z"), true}}, &again, &error));
  EXPECT_EQ(image, again);
}

TEST(PackWriter, RefusesNamesThatCouldNotBeFound) {
  Bytes image;
  for (const std::string& name : {std::string(), std::string("dir\\a.txt"), std::string("d/a.txt"),
                                   std::string(256, 'n')}) {
    std::string error;
    // A lookup strips everything up to the last separator, so a stored name that holds one could
    // not be asked for; 256 is one more than the longest name allowed.
    EXPECT_FALSE(BuildPackArchive({{name, B("x"), false}}, &image, &error)) << name;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(BuildPackArchive({{"Same.txt", B("1"), false}, {"same.TXT", B("2"), false}}, &image,
                                &error));
  // The 0x5C here is the second byte of a double-byte character, not a backslash, so this name is
  // accepted.
  EXPECT_TRUE(BuildPackArchive({{std::string(255, 'n'), B("x"), false}, {"\x81\x5C.txt", B("y"), false}},
                               &image, &error))
      << error;
}

TEST(PackWriter, RawBytesThatLookCompressedSurviveTheRoundTrip) {
  TempDir dir;
  // A raw entry that starts with the 13-byte marker would be taken for a compressed one on
  // loading. So although no compression is asked for, it has to be stored in a form that brings
  // these 24 bytes back.
  Bytes tricky = B(std::string("COMPRESS_ZIP\0\5\0\0\0garbage", 24));
  Bytes image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"t.bin", tricky, false}}, &image, &error));
  dir.Write("t.dat", image);
  CPackFile pack;
  ASSERT_EQ(pack.Open(dir.internal() + "t.dat", 1), 1);
  ASSERT_EQ(pack.LoadEntry("t.bin"), 1);
  EXPECT_EQ(Bytes(pack.GetData(), pack.GetData() + pack.GetDataSize()), tricky);
}

TEST(PackWriter, CommandLineTool) {
  // The tool sits in the build directory's tools/, beside the tests/ folder of this executable.
  const char* bin = std::getenv("SORVANE_BINARY_DIR");
  std::filesystem::path build =
      bin ? std::filesystem::path(bin) : std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
  std::filesystem::path tool = build / "tools" / "sorvane_pack";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "sorvane_pack is not built";
  TempDir dir;
  dir.Write("in/one.txt", "first");
  dir.Write("in/two.txt", "second");
  dir.Write("in/\xE4\xB8\xAD.txt", "gbk name");
  // Covers a comment, an empty line, a rename, leading blanks and a CR before the line end. The
  // paths in it carry no directory and are looked up beside the list, in in/.
  dir.Write("in/list.txt", "# entries\n\nthree.txt=two.txt\n  one.txt\r\n");
  const std::string d = dir.path().string();
  const std::string cmd = tool.string() + " -z " + d + "/out.dat -l " + d + "/in/list.txt renamed.bin=" +
                          d + "/in/two.txt " + d + "/in/\xE4\xB8\xAD.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  CPackFile pack;
  ASSERT_EQ(pack.Open(dir.internal() + "out.dat", 1), 1);
  // Entries in argument order, the list's where it is named; names converted to the code page.
  const char* names[] = {"three.txt", "one.txt", "renamed.bin", "\xD6\xD0.txt", ""};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pack.GetEntryName(i), names[i]) << i;
  const char* contents[] = {"second", "first", "second", "gbk name"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(pack.LoadEntry(names[i]), 1) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack.GetData()), pack.GetDataSize()), contents[i]);
  }

  // Failures exit non-zero and leave no archive behind.
  EXPECT_NE(std::system((tool.string() + " " + d + "/bad.dat " + d + "/in/missing.txt 2>/dev/null").c_str()),
            0);
  // ONE.txt and one.txt differ in case alone, so the second could not be found by name and the
  // archive is refused.
  EXPECT_NE(std::system((tool.string() + " " + d + "/bad.dat " + d + "/in/one.txt " + d +
                         "/in/ONE.txt=" + d + "/in/two.txt 2>/dev/null").c_str()),
            0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.dat"));
  EXPECT_EQ(std::system((tool.string() + " --help >/dev/null").c_str()), 0);
}

}  // namespace
