// Registering pack archives: once per name, missing files ignored, entry-name clashes refused with the
// "error" box, names that would lead outside the program directory refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/file/pack_writer.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "tests/support/read_call_count.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes archives and plain files into a temporary program directory, registers them by name with
// a bare CGameAppBase, and checks the resulting list, the message boxes and, in some tests, how
// much was read. A hook stands in for the message box: it answers IDOK and keeps caption and text,
// which is how a test sees why an archive was refused. Files have to be written before their names
// are registered, since a missing one is passed over without a box. The list keeps the order of
// registration, and a clash text names the new archive first and the one already holding the entry
// second.
struct Box {
  std::string caption, text;
};

class AppPackListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetApplicationDirectory(dir_.internal());
    platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
      boxes_.push_back({std::string(caption), std::string(text)});
      return platform::IDOK;
    });
    // The directory and the hook are in place before the app starts, so a box raised from here on
    // is recorded instead of shown.
    app_.Init(nullptr);
  }
  // The hook captures the fixture, so it has to be taken out before the fixture is destroyed.
  void TearDown() override { platform::SetMessageBoxHook({}); }

  void Archive(const std::string& file, const std::vector<std::string>& names) {
    std::vector<PackWriterEntry> entries;
    // The contents are the same three bytes for every entry, because registration is judged by the
    // entry names.
    for (const std::string& n : names) entries.push_back({n, {1, 2, 3}, false});
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
    dir_.Write(file, image);
  }
  // prefix0.png, prefix1.png and so on.
  static std::vector<std::string> Names(const char* prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i) + ".png");
    return out;
  }
  std::vector<std::string> List() const { return {app_.GetPackList().begin(), app_.GetPackList().end()}; }

  testsupport::TempDir dir_;
  CGameAppBase app_;
  std::vector<Box> boxes_;
};

TEST_F(AppPackListTest, SameNameTwiceRegistersOnceAndMissingFilesAreIgnored) {
  Archive("a.dat", {"one.png", "two.wav"});
  app_.AddPackFile("a.dat");
  // The repeated name is dropped before its entries are compared; otherwise one.png would clash
  // with itself and raise a box.
  app_.AddPackFile("a.dat");
  app_.AddPackFile("missing.dat");
  EXPECT_EQ(List(), std::vector<std::string>{"a.dat"});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(AppPackListTest, AFileThatIsNoArchiveHasNoEntriesAndIsRegistered) {
  Archive("a.dat", {"one.png"});
  dir_.Write("plain.txt", std::string("not an archive"));
  app_.AddPackFile("a.dat");
  app_.AddPackFile("plain.txt");
  EXPECT_EQ(List(), (std::vector<std::string>{"a.dat", "plain.txt"}));
}

TEST_F(AppPackListTest, AnEntryNameClashIsRefusedWithTheErrorBox) {
  Archive("first.dat", {"a.png", "shared.wav"});
  Archive("second.dat", {"b.png"});
  Archive("third.dat", {"c.png", "shared.wav"});
  app_.AddPackFile("first.dat");
  app_.AddPackFile("second.dat");
  // One shared name refuses the whole archive, although c.png is new. The text points past
  // second.dat to first.dat, which holds the name.
  app_.AddPackFile("third.dat");
  EXPECT_EQ(List(), (std::vector<std::string>{"first.dat", "second.dat"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "error");
  EXPECT_EQ(boxes_[0].text,
            "アーカイブファイル[third.dat]は走査対象に追加できません。\n"
            "アーカイブ[third.dat]のshared.wavは\n"
            "アーカイブ[first.dat]のshared.wavと同名です。");
}

TEST_F(AppPackListTest, NamesCompareByteForByteSoOtherLetterCaseClashesWithItself) {
  Archive("pack.dat", {"x.png"});
  app_.AddPackFile("pack.dat");
  // The name differs in its bytes, so it gets past the check for repeated names, and the clash is
  // found only among the entries.
  app_.AddPackFile("PACK.DAT");  // opens the same file: its entries clash with themselves
  EXPECT_EQ(List(), std::vector<std::string>{"pack.dat"});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].text.find("[PACK.DAT]"), std::string::npos);
  EXPECT_NE(boxes_[0].text.find("アーカイブ[pack.dat]のx.png"), std::string::npos);
}

TEST_F(AppPackListTest, RegisteringReadsEachDirectoryOnceWhateverItsSize) {
  // The reads registering costs do not grow with the entry counts: each archive's directory is read
  // whole, not entry by entry and once per entry.
  Archive("a.dat", Names("a", 200));
  Archive("b.dat", Names("b", 1000));
  Archive("c.dat", Names("c", 3000));
  app_.AddPackFile("a.dat");
  app_.AddPackFile("b.dat");
  // The counter runs on from the earlier registrations, so only the difference across c.dat is
  // measured. Reading its 3,000 entries one at a time would go far over the bound of 8.
  const uint64_t before = testsupport::ReadCallCount();
  app_.AddPackFile("c.dat");
  const uint64_t reads = testsupport::ReadCallCount() - before;
  EXPECT_EQ(List(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
  EXPECT_LE(reads, 8u) << "three directories of 4,200 entries in all";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(AppPackListTest, RegisteringReadsOnlyTheArchiveItAdds) {
  // The registered archives' directories are kept from their own registration: neither a new
  // registration nor its clash check reads them again, however large they are.
  Archive("a.dat", Names("a", 3000));
  Archive("b.dat", Names("b", 3000));
  std::vector<std::string> clashing = Names("d", 200);
  // This is the last of a.dat's names, which run from a0.png to a2999.png, so the clash is found
  // only if the whole kept directory is searched.
  clashing.push_back("a2999.png");
  Archive("c.dat", Names("c", 200));
  Archive("clash.dat", clashing);
  // The limit serves both additions: c.dat has 200 entries with names as long as those in
  // clash.dat, which has one entry more. Reading a 3,000-entry directory again would exceed it.
  const uint64_t newSize = std::filesystem::file_size(dir_.path() / "clash.dat");
  app_.AddPackFile("a.dat");
  app_.AddPackFile("b.dat");
  for (const char* added : {"c.dat", "clash.dat"}) {
    EXPECT_LE(testsupport::ReadBytesOf([&] { app_.AddPackFile(added); }), newSize) << added;
  }
  EXPECT_EQ(List(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            "アーカイブファイル[clash.dat]は走査対象に追加できません。\n"
            "アーカイブ[clash.dat]のa2999.pngは\n"
            "アーカイブ[a.dat]のa2999.pngと同名です。");
}

TEST_F(AppPackListTest, AnArchiveOfMoreEntriesThanTheLimitIsRefusedFromItsHeader) {
  std::vector<std::string> names;
  // The loop includes the limit itself and so makes one name too many; taking the last one off
  // below leaves exactly the limit, which is still accepted.
  for (uint32_t i = 0; i <= kMaxPackEntries; ++i) names.push_back("e" + std::to_string(i) + ".txt");
  Archive("over.dat", names);
  names.pop_back();
  Archive("limit.dat", names);
  EXPECT_LE(testsupport::ReadBytesOf([&] { app_.AddPackFile("over.dat"); }), 65536u)
      << "the directory's first block at most";
  // Every name in this archive was also in over.dat, so its registration without a second box
  // shows that the refused archive left no names behind.
  app_.AddPackFile("limit.dat");
  EXPECT_EQ(List(), std::vector<std::string>{"limit.dat"});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "error");
  EXPECT_EQ(boxes_[0].text, "アーカイブファイル[over.dat]は走査対象に追加できません。\nエントリ数" +
                                std::to_string(kMaxPackEntries + 1) + "は上限" + std::to_string(kMaxPackEntries) +
                                "を超えています。");
}

TEST_F(AppPackListTest, ARegistrationTellsWhatItHolds) {
  Archive("a.dat", {"one.png", "two.wav", "three.txt"});
  dir_.Write("plain.txt", std::string("not an archive"));
  app_.AddPackFile("a.dat");
  app_.AddPackFile("plain.txt");
  const PackHoldings held = app_.GetPackHoldings("a.dat");
  EXPECT_EQ(held.entries, 3u);
  // At least the directory's bytes: header, and per entry its length, name, offset and size.
  EXPECT_GE(held.directoryBytes, 14u + 3 * 12 + 7 + 7 + 9);
  // The lower bound above comes to 14 + 36 + 23 = 73 bytes; the upper one leaves room for
  // bookkeeping but keeps the cost small.
  EXPECT_LT(held.directoryBytes, 4096u);
  EXPECT_EQ(app_.GetPackHoldings("plain.txt").entries, 0u);
  app_.RemovePackFile("a.dat");
  // A registered file without entries, such as plain.txt, reports 0 entries too, so the missing
  // directory below is checked as well.
  EXPECT_EQ(app_.GetPackHoldings("a.dat").entries, 0u);
  EXPECT_EQ(app_.GetPackHoldings("a.dat").directoryBytes, 0u);
  EXPECT_EQ(app_.GetPackDirectory("a.dat"), nullptr);
}

TEST_F(AppPackListTest, EntryNamesClashOnlyWhenEqualInCase) {
  Archive("a.dat", {"Image.png"});
  Archive("b.dat", {"image.png"});
  app_.AddPackFile("a.dat");
  app_.AddPackFile("b.dat");
  EXPECT_EQ(List(), (std::vector<std::string>{"a.dat", "b.dat"}));
}

TEST_F(AppPackListTest, NamesInTheSystemCodePageAreShownAsUtf8) {
  const std::string name = platform::Utf8ToSystem("数据.dat");
  Archive("数据.dat", {"z.png"});  // on disk in UTF-8; the engine names it in system-code-page bytes
  Archive("z.dat", {"z.png"});
  // The clash over z.png is deliberate: it raises the box whose text shows how the archive's name
  // is converted.
  app_.AddPackFile("z.dat");
  app_.AddPackFile(name);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].text.find("アーカイブファイル[数据.dat]"), std::string::npos);
}

TEST_F(AppPackListTest, RemoveTakesEveryEqualNameAndIgnoresUnknownOnes) {
  Archive("a.dat", {"one.png"});
  Archive("b.dat", {"two.png"});
  app_.AddPackFile("a.dat");
  app_.AddPackFile("b.dat");
  // Removal compares names byte for byte, so neither the other letter case nor the empty name
  // matches anything.
  app_.RemovePackFile("A.DAT");
  app_.RemovePackFile("");
  EXPECT_EQ(List(), (std::vector<std::string>{"a.dat", "b.dat"}));
  app_.RemovePackFile("a.dat");
  EXPECT_EQ(List(), std::vector<std::string>{"b.dat"});
  // Its entry names went with the removal, so one.png does not clash with its own earlier
  // registration.
  app_.AddPackFile("a.dat");  // registered again at the end
  EXPECT_EQ(List(), (std::vector<std::string>{"b.dat", "a.dat"}));
}

TEST_F(AppPackListTest, NamesLeadingOutsideTheProgramDirectoryAreRefused) {
  Archive("sub/inner.dat", {"in.png"});
  app_.AddPackFile("sub\\inner.dat");
  app_.AddPackFile("sub\\..\\sub\\inner.dat");  // stays inside: opened, and refused for its clash
  EXPECT_EQ(List(), std::vector<std::string>{"sub\\inner.dat"});
  // The box from the clash above is dropped, so the last check covers the refused names alone.
  boxes_.clear();
  // The second name goes down one folder and up two, ending above the program directory, while the
  // path accepted for opening above goes down, up and down again without leaving it.
  const std::string escapes[] = {"..\\x.dat", "sub\\..\\..\\x.dat", "/etc/passwd", "\\x.dat", "C:\\x.dat"};
  for (const std::string& name : escapes) {
    app_.AddPackFile(name);
    EXPECT_EQ(List().size(), 1u) << name;
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
