#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "stg/stage/boss_file.h"
#include "stg/stage/plural_path_data.h"
#include "tests/support/program_directory.h"

namespace {

constexpr const char* kDir = "C:\\game\\";

std::vector<PluralStepPath> Steps(const std::string& text, const std::string& plural = "C:\\game\\script\\p\\plural.txt") {
  return ReadPluralStepPaths(text, plural, kDir);
}

TEST(PluralPathDataTest, ExampleGivesThreeStepsInTwoGroupsWithBothPathRules) {
  const std::string text =
      "#ScriptPathData\r\n#ScriptPath[.\\a.txt]\r\n#ScriptPath[.\\b.txt]\r\n#ScriptNextStep\r\n"
      "#ScriptPath[script\\c.txt]\r\n#EndScriptPathData\r\n#ScriptPath[after.txt]\r\n";
  std::vector<PluralStepPath> steps = Steps(text);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].path, "C:\\game\\script\\p\\a.txt");
  EXPECT_EQ(steps[1].path, "C:\\game\\script\\p\\b.txt");
  EXPECT_EQ(steps[2].path, "C:\\game\\script\\c.txt");
  EXPECT_EQ(steps[0].group, 0);
  EXPECT_EQ(steps[1].group, 0);
  EXPECT_EQ(steps[2].group, 1);
}

TEST(PluralPathDataTest, ScanEndsAndPassesOverAsWritten) {
  struct Case {
    const char* text;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"", {}},
      {"no path data here", {}},
      // The scan starts at the first "#ScriptPath", whatever comes before.
      {"junk [x] #ScriptPath[a]", {"C:\\game\\a"}},
      // Unclosed bracket ends the data; so does a missing one.
      {"#ScriptPath[a] #ScriptPath[b", {"C:\\game\\a"}},
      {"#ScriptPath[a] #ScriptPath", {"C:\\game\\a"}},
      // Case-sensitive whole tokens: "#scriptpath" and "#ScriptPathX" are other tokens.
      {"#ScriptPath[a] #scriptpath[b] #ScriptPathX[c] #ScriptPath[d]", {"C:\\game\\a", "C:\\game\\d"}},
      // Comments between steps are skipped by the token reader.
      {"#ScriptPath[a] // #ScriptPath[b]\n#ScriptPath[c]", {"C:\\game\\a", "C:\\game\\c"}},
      // A space before the bracket still opens the step.
      {"#ScriptPath [a] #EndScriptPathData #ScriptPath[b]", {"C:\\game\\a"}},
      // A lead byte as the last character takes only itself.
      {"#ScriptPath[a] x\x82", {"C:\\game\\a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const PluralStepPath& s : Steps(c.text)) got.push_back(s.path);
    EXPECT_EQ(got, c.paths) << c.text;
  }
}

TEST(PluralPathDataTest, SetLifeWeightTable) {
  struct Case {
    const char* text;
    std::optional<int32_t> weight;
  };
  const Case cases[] = {
      {"SetLife(2500);", 2500},
      {"SetLife( \t-12);", -12},
      {"SetLife(+7 * 2);", 7},
      {"SetLife(life);", 0},
      {"SetLife(99999999999);", 2147483647},
      {"SetLife(-99999999999);", -2147483647 - 1},
      {"SetLife;", 0},
      {"SetLife(3", 0},
      {"life = 3;", std::nullopt},
      // From the first "enemy_script_main" on when present.
      {"SetLife(1); script_enemy_main { SetLife(2); }", 1},
      {"SetLife(1); enemy_script_main { SetLife(2); }", 2},
      {"SetLife(1); enemy_script_main { }", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadSetLifeWeight(c.text), c.weight) << c.text;
}

TEST(PluralPathDataTest, ReaderStopsAtTheFirstMissingStepOrStepWithoutSetLife) {
  const std::string text = "#ScriptPath[a.txt] #ScriptNextStep #ScriptPath[b.txt] #ScriptPath[c.txt]";
  auto opener = [](std::optional<std::string> b) {
    return [b](const std::string& path) -> std::optional<std::string> {
      if (path == "a.txt") return std::string("SetLife(300);");
      if (path == "b.txt") return b;
      return std::string("SetLife(5);");
    };
  };
  PluralPathData ok = ReadPluralPathData(text, "p.txt", "", opener(std::string("SetLife(100);")));
  EXPECT_EQ(ok.failure, PluralReadFailure::None);
  ASSERT_EQ(ok.steps.size(), 3u);
  EXPECT_EQ(ok.steps[1].group, 1);
  EXPECT_EQ(ok.steps[1].weight, 100);

  PluralPathData missing = ReadPluralPathData(text, "p.txt", "", opener(std::nullopt));
  EXPECT_EQ(missing.failure, PluralReadFailure::Missing);
  EXPECT_EQ(missing.failedPath, "b.txt");
  ASSERT_EQ(missing.steps.size(), 1u);
  EXPECT_EQ(missing.steps[0].weight, 300);

  PluralPathData noLife = ReadPluralPathData(text, "p.txt", "", opener(std::string("Shoot();")));
  EXPECT_EQ(noLife.failure, PluralReadFailure::NoSetLife);
  EXPECT_EQ(noLife.failedPath, "b.txt");
}

TEST(PluralPathDataTest, EscapingStepIsMissingAndNeverOpened) {
  int opened = 0;
  PluralPathData data = ReadPluralPathData("#ScriptPath[..\\..\\secret.txt]", "p.txt", "", [&](const std::string&) {
    ++opened;
    return std::optional<std::string>("SetLife(1);");
  });
  EXPECT_EQ(data.failure, PluralReadFailure::Missing);
  EXPECT_EQ(opened, 0);
}

TEST(PluralPathDataTest, EachFileIsOpenedOnceAndTooManyStepsOpenNone) {
  std::vector<std::string> opened;
  auto open = [&](const std::string& path) {
    opened.push_back(path);
    return std::optional<std::string>("SetLife(" + std::to_string(opened.size()) + ");");
  };
  // The limit itself: every step weighed, each of the two files read once.
  std::string text;
  for (size_t i = 0; i < kMaxPluralSteps; ++i) text += i % 2 == 0 ? "#ScriptPath[a.txt]" : "#ScriptPath[b.txt]";
  PluralPathData data = ReadPluralPathData(text, "p.txt", "", open);
  EXPECT_EQ(data.failure, PluralReadFailure::None);
  ASSERT_EQ(data.steps.size(), kMaxPluralSteps);
  EXPECT_EQ(opened, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(data.steps[kMaxPluralSteps - 2].weight, 1);
  EXPECT_EQ(data.steps[kMaxPluralSteps - 1].weight, 2);
  // One step more (and a hundred thousand more) fails with the plural's path, nothing opened.
  for (size_t extra : {size_t{1}, size_t{100000}}) {
    opened.clear();
    std::string more = text;
    for (size_t i = 0; i < extra; ++i) more += "#ScriptPath[c.txt]";
    PluralPathData past = ReadPluralPathData(more, "p.txt", "", open);
    EXPECT_EQ(past.failure, PluralReadFailure::TooManySteps) << extra;
    EXPECT_EQ(past.failedPath, "p.txt");
    EXPECT_TRUE(past.steps.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ReadPluralStepPaths(more, "p.txt", "").size(), kMaxPluralSteps + 1) << "the reading stops there";
  }
}

struct BossFileWorld {
  testsupport::ProgramDirectory program;
  std::string dir = program.dir().internal();
  ScriptPathList list;
  void WritePack(const std::string& name, std::vector<PackWriterEntry> entries) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
    program.dir().Write(name, std::vector<unsigned char>(image.begin(), image.end()));
  }
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(BossFileTest, SingleScriptGivesOneRecordOfWeightZero) {
  BossFileWorld w;
  w.program.dir().Write("script/boss.txt", "script_enemy_main { @Initialize { SetLife(2500); } }");
  w.list.Add(3, 3, "stale");
  BossFileLoad load = LoadBossFile("script\\boss.txt", w.dir, "", w.list);
  EXPECT_EQ(load.failure, PluralReadFailure::None);
  EXPECT_EQ(load.record.pluralFlag, 0);
  EXPECT_EQ(load.record.fromPackFlag, 0);
  EXPECT_EQ(load.record.path, "script\\boss.txt");
  ASSERT_EQ(w.list.GetRecords().size(), 1u);
  EXPECT_EQ(w.list.GetRecords()[0].weight, 0);
  EXPECT_EQ(w.list.GetRecords()[0].group, 0);
  EXPECT_EQ(w.list.GetCurrentPath(), w.dir + "script\\boss.txt");
}

TEST(BossFileTest, PluralFileFromDiskWeighsEveryStep) {
  BossFileWorld w;
  w.program.dir().Write("script/p/plural.txt",
                        "#ScriptPathData\n#ScriptPath[.\\x.txt]\n#ScriptNextStep\n#ScriptPath[script\\y.txt]\n"
                        "#EndScriptPathData\n");
  w.program.dir().Write("script/p/x.txt", "script_enemy_main { @Initialize { SetLife(2500); } }");
  w.program.dir().Write("script/y.txt", "enemy_script_main SetLife(-40);");
  BossFileLoad load = LoadBossFile("script\\p\\plural.txt", w.dir, "", w.list);
  EXPECT_EQ(load.failure, PluralReadFailure::None);
  EXPECT_EQ(load.record.pluralFlag, 1);
  ASSERT_EQ(w.list.GetRecords().size(), 2u);
  EXPECT_EQ(w.list.GetRecords()[0].path, w.dir + "script\\p\\x.txt");
  EXPECT_EQ(w.list.GetRecords()[0].weight, 2500);
  EXPECT_EQ(w.list.GetRecords()[1].path, w.dir + "script\\y.txt");
  EXPECT_EQ(w.list.GetRecords()[1].group, 1);
  EXPECT_EQ(w.list.GetRecords()[1].weight, -40);
  EXPECT_EQ(w.list.GetCurrentStep(), 0);
}

TEST(BossFileTest, PluralFileFromThePackReadsItsStepsFromThePackOnly) {
  BossFileWorld w;
  w.WritePack("main.dat", {{"plural.txt", Bytes("#ScriptPathData #ScriptPath[.\\one.txt] #ScriptPath[.\\two.txt]")},
                           {"one.txt", Bytes("SetLife(10);")}});
  // On disk only: a pack play never reads its steps from the disk.
  w.program.dir().Write("script/two.txt", "SetLife(20);");
  BossFileLoad load = LoadBossFile("script\\plural.txt", w.dir, "main.dat", w.list);
  EXPECT_EQ(load.record.fromPackFlag, 1);
  EXPECT_EQ(load.failure, PluralReadFailure::Missing);
  EXPECT_EQ(load.failedPath, w.dir + "script\\two.txt");
  ASSERT_EQ(w.list.GetRecords().size(), 1u);
  EXPECT_EQ(w.list.GetRecords()[0].weight, 10);
}

TEST(BossFileTest, MissingOrEscapingBossFileIsMissing) {
  BossFileWorld w;
  w.WritePack("main.dat", {{"outside.txt", Bytes("SetLife(1);")}});
  for (const char* path : {"script\\none.txt", "..\\outside.txt"}) {
    w.list.Add(0, 1, "kept until the load");
    BossFileLoad load = LoadBossFile(path, w.dir, "main.dat", w.list);
    EXPECT_EQ(load.failure, PluralReadFailure::Missing) << path;
    EXPECT_EQ(load.failedPath, w.dir + path);
    EXPECT_TRUE(w.list.GetRecords().empty()) << path;
  }
}

}  // namespace
