// First-generation enemies: where their text comes from, the main block and the named blocks, the
// messages of bad files, the boss's start, refused enemies and the version-1 boss of a play.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "stg/effect/explosions.h"
#include "stg/enemy/firstgen_boss.h"
#include "stg/game_random.h"
#include "tests/enemy/firstgen_enemy_world.h"
#include "tests/support/play_boxes.h"

namespace enemytest {
namespace {

// Starts first-generation enemies from good, broken and unreachable scripts and checks what is
// ready right after they are added. Spawn and Main take script text, SpawnPath takes a path, and
// all of them go through the same manager. An enemy whose script fails is still handed back with
// IsFailed set and leaves at the next Work, whereas one refused by a full manager gives a null
// pointer and runs none of its blocks. Script variables, shot counts and the captured message
// boxes show how far a start got.
class FirstGenEnemyStart : public FirstGenEnemyWorld {};

TEST_F(FirstGenEnemyStart, TheTextComesFromTheCreatorTheDiskOrTheScriptPack) {
  const std::string file = "script_enemy_main { real v; @Initialize { v = 7; } @MainLoop { } }";
  // With an empty path, the text passed in is the only source the enemy has.
  auto given = std::make_unique<CSTGEnemyScript>("", file, 0, 0, 0, 0, 0, 0, 0);
  CSTGEnemyScript* fromText = given.get();
  ASSERT_EQ(manager_->AddEnemy(std::move(given)), 1);
  EXPECT_EQ(Var(fromText, "v"), 7);

  CSTGEnemyScript* fromDisk = Spawn(file);
  EXPECT_EQ(Var(fromDisk, "v"), 7);

  std::vector<uint8_t> image;
  std::string error;
  // The archive holds packed.txt, a name the test never writes to disk, so only the pack can
  // supply it.
  ASSERT_TRUE(BuildPackArchive({{"packed.txt", std::vector<uint8_t>(file.begin(), file.end())}}, &image, &error));
  dir_->dir().Write("script.pak", std::vector<unsigned char>(image.begin(), image.end()));
  // The scene must know the pack before the enemy is created, since the script is read while it
  // starts.
  scene_->SetScriptPackPath("script.pak");
  CSTGEnemyScript* fromPack = SpawnPath(Path("packed.txt"));
  EXPECT_EQ(fromPack->IsFailed(), 0);
  EXPECT_EQ(Var(fromPack, "v"), 7);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(manager_->GetEnemyNum(), 3);
}

TEST_F(FirstGenEnemyStart, AnEnemyWithNothingToReadFailsSilentlyAndGoesWithRecordingOff) {
  struct Case {
    const char* name;
    std::string path;
  };
  // An empty path marks the case that uses noinit.txt, a file that can be read but lacks the block
  // an enemy needs to start.
  const Case cases[] = {
      {"missing", "nowhere.txt"},
      {"climbing out", "..\\..\\outside.txt"},
      {"absolute", "/etc/passwd"},
      {"no @Initialize", ""},
  };
  Write("noinit.txt", "script_enemy_main { @MainLoop { SetScore(5); } }");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_->recordingFlag = 1;
    // A failed start still yields an enemy; failure is a state it carries until the next Work
    // removes it.
    CSTGEnemyScript* e = SpawnPath(c.path.empty() ? Path("noinit.txt") : Path(c.path));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->IsFailed(), 1);
    manager_->Work();
    EXPECT_EQ(manager_->GetEnemyNum(), 0);
    EXPECT_EQ(scene_->recordingFlag, 0);
    EXPECT_EQ(scene_->GetScore().score, 0);  // removed, not killed
    EXPECT_EQ(Count<CSTGExplosion001>(), 0);
  }
  // Checked after the loop, so it covers all four cases: none of them may show a message.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FirstGenEnemyStart, APathThatStaysInsideWithDotDotWorks) {
  Write("sub/e.txt", "script_enemy_main { real v; @Initialize { v = 3; } @MainLoop { } }");
  // The path goes down, up and down again but ends inside the program directory, so ".." alone is
  // no ground for refusal. It also mixes backslashes with a file written under a forward slash.
  CSTGEnemyScript* e = SpawnPath(Path("sub\\..\\sub\\e.txt"));
  EXPECT_EQ(e->IsFailed(), 0);
  EXPECT_EQ(Var(e, "v"), 3);
}

TEST_F(FirstGenEnemyStart, BadFilesShowTheirMessages) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
    int failed;
  };
  // The last column separates mere reports from failures. Misplaced or repeated blocks show a
  // message and the enemy lives on (0); unbalanced braces or a call to an unknown block also fail
  // it (1).
  const std::vector<Case> cases = {
      {"shot block without a main block", "@Initialize { } script_shot A { } script_shot B { }",
       {"「script_shot」不能在没有「script_enemy_main」的情况下定义。"}, 0},
      {"enemy block without a main block", "@Initialize { } script_enemy A { }",
       {"「script_enemy」不能在没有「script_enemy_main」的情况下定义。"}, 0},
      {"event block without a main block", "@Initialize { } script_event A { }",
       {"「script_event」不能在没有「script_enemy_main」的情况下定义。"}, 0},
      // The first of its three messages: the play's first script error box is its last.
      {"all three without a main block", "@Initialize { } script_event E { } script_enemy N { } script_shot S { }",
       {"「script_shot」不能在没有「script_enemy_main」的情况下定义。"}, 0},
      {"duplicate shot blocks", "script_enemy_main { @Initialize { } } script_shot A { } script_shot A { }",
       {"定义了同名的子弹脚本。"}, 0},
      {"duplicate enemy blocks", "script_enemy_main { @Initialize { } } script_enemy A { } script_enemy A { }",
       {"同名の敵スクリプトが登録されています。"}, 0},
      {"duplicate event blocks", "script_enemy_main { @Initialize { } } script_event A { } script_event A { }",
       {"同名のイベントスクリプトが登録されています。"}, 0},
      {"unbalanced braces", "script_enemy_main { @Initialize { }", {"「{」「}」の対応がとれていない部分があります。"}, 1},
      {"unknown shot block", "script_enemy_main { @Initialize { CreateShotFromScript(Nope, 0, 0, 0, 0, 0, 0); } }",
       {"未定义子弹脚本。"}, 1},
      {"unknown enemy block", "script_enemy_main { @Initialize { CreateEnemyFromScript(Nope, 0, 0, 0, 0, 0); } }",
       {"未定义敌方脚本。"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    CSTGEnemyScript* e = Spawn(c.text);
    ASSERT_NE(e, nullptr);
    // An exact count, so an extra box fails the case as surely as a missing one.
    ASSERT_EQ(boxes_.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_NE(boxes_[i].text.find(c.messages[i]), std::string::npos) << boxes_[i].text;
      EXPECT_EQ(boxes_[i].caption, "ScriptError「" + e->GetPath() + "」");
    }
    EXPECT_EQ(e->IsFailed(), c.failed);
    manager_->DeleteAllEnemy();
  }
}

TEST_F(FirstGenEnemyStart, TheMainBlocksRangeIsUsedAndTheFirstOfTwoNamedBlocksKept) {
  // The @Initialize in front of the main block would set w. It must be ignored in favour of the
  // one inside, which sets v to 2.
  CSTGEnemyScript* e = Spawn(
      "@Initialize { w = 1; } script_enemy_main { real v; @Initialize { v = 2; } @MainLoop { } "
      "@DrawLoop { } } script_shot A { @Initialize { } } script_shot A { @Initialize { } }");
  EXPECT_EQ(e->IsFailed(), 0);
  EXPECT_EQ(Var(e, "v"), 2);
  EXPECT_TRUE(e->HasDrawBody());
  ASSERT_EQ(e->GetShotBlocks().size(), 1u);
  const std::string source(e->GetSourceText());
  // "script_shot A" is 13 characters long, so the block starts right behind its name. find returns
  // the first occurrence, which shows that the earlier of the two blocks was kept.
  EXPECT_EQ(static_cast<size_t>(e->GetShotBlocks().at("A").start), source.find("script_shot A") + 13);
  // "@DrawLoop" of a later block is not the main block's.
  CSTGEnemyScript* none = Spawn("script_enemy_main { @Initialize { } @MainLoop { } } script_enemy X { @DrawLoop { } }");
  EXPECT_FALSE(none->HasDrawBody());
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(FirstGenEnemyStart, ABossSetsTheAbsoluteDirectionAndDrawsFortyTwoNumbersForItsLights) {
  // Starts from the other direction type, so that the change made by the boss can be seen.
  shots_->directionType = CSTGTaskShot::kDirectionPlayer;
  dir_->app().SeedStageRand(77);
  CSTGEnemyScript* boss = Main("", "", true);
  // The first number left over after the boss has started. Seeding again and discarding 42 must
  // lead to the same one, so the comparison can be exact even for doubles. One draw more or less
  // at the start would shift all later random numbers of a stage.
  const double next = stg::RandReal(0.0, 1.0);
  dir_->app().SeedStageRand(77);
  for (int i = 0; i < 42; ++i) stg::RandReal(0.0, 1.0);
  EXPECT_EQ(stg::RandReal(0.0, 1.0), next);
  EXPECT_EQ(shots_->directionType, CSTGTaskShot::kDirectionAbsolute);
  EXPECT_EQ(boss->GetAuras().size(), 6u);
  // An ordinary enemy gets no lights, which ties them to the boss start.
  CSTGEnemyScript* ordinary = Main("");
  EXPECT_TRUE(ordinary->GetAuras().empty());
}

TEST_F(FirstGenEnemyStart, AnEnemyAFullManagerRefusesRunsNothing) {
  // Fills every slot, so the next enemy has nowhere to go.
  for (int i = 0; i < CSTGTaskEnemy::kSlotCount; ++i) ASSERT_NE(Add("p" + std::to_string(i)), nullptr);
  // Both blocks would fire a shot, so a count of 0 proves that neither the start nor the clean-up
  // of a refused enemy ran.
  Write("refused.txt", "script_enemy_main { @Initialize { CreateShot01(0, 0, 1, 0, RED01, 0); } "
                       "@Finalize { CreateShot01(0, 0, 1, 0, RED01, 0); } }");
  EXPECT_EQ(SpawnPath(Path("refused.txt")), nullptr);
  EXPECT_EQ(shots_->GetShotCount(), 0);
  // A block enemy made by a script into the full manager: refused the same way.
  manager_->DeleteEnemyById(5);
  CSTGEnemyScript* maker = Spawn(
      "script_enemy_main { @Initialize { CreateEnemyFromScript(C, 0, 0, 0, 0, 0); } } "
      "script_enemy C { @Initialize { CreateShot01(0, 0, 1, 0, RED01, 0); } @Finalize { CreateShot01(0, 0, 1, 0, RED01, 0); } }");
  ASSERT_NE(maker, nullptr);
  // The refusal of the child is not an error of the script that asked for it.
  EXPECT_EQ(maker->IsFailed(), 0);
  EXPECT_EQ(shots_->GetShotCount(), 0);
}

TEST_F(FirstGenEnemyStart, ABlockEnemySharesItsMakersTextAndShowsItsOwnMessages) {
  CSTGEnemyScript* maker = Spawn(
      "script_enemy_main { @Initialize { CreateEnemyFromScript(C, 0, 0, 0, 0, 0); } }\n"
      "script_enemy C { real v; @Initialize { v = 7; SetLife(v); } }\n"
      "script_enemy C { }");
  ASSERT_NE(maker, nullptr);
  const CSTGEnemyScript* child = nullptr;
  // The script gives no handle to the child, so the slots are searched for a script enemy other
  // than the maker.
  for (int32_t i = 0; i < CSTGTaskEnemy::kSlotCount; ++i)
    if (const auto* e = dynamic_cast<const CSTGEnemyScript*>(manager_->EnemyAt(i)); e != nullptr && e != maker)
      child = e;
  ASSERT_NE(child, nullptr);
  // Both hold the same source object rather than two equal copies of the text.
  EXPECT_EQ(child->GetSharedSource(), maker->GetSharedSource());
  EXPECT_EQ(child->life, 7);
  EXPECT_EQ(child->GetPath(), "");
  // The repeated block is reported by the maker's scan, at its line; the child's report of it again
  // would be the play's second script error box, which is never shown.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].text.find("同名の敵スクリプトが登録されています。"), std::string::npos) << boxes_[0].text;
  EXPECT_NE(boxes_[0].text.find("(3行目)"), std::string::npos) << boxes_[0].text;
}

TEST_F(FirstGenEnemyStart, ASelfSpawningEnemyBlockStopsAtTheNestingBound) {
  CSTGEnemyScript* e = Spawn(
      "script_enemy_main { @Initialize { CreateEnemyFromScript(C, 0, 0, 0, 0, 0); } } "
      "script_enemy C { @Initialize { CreateEnemyFromScript(C, 0, 0, 0, 0, 0); } }");
  EXPECT_EQ(e->IsFailed(), 0);
  // Each C creates another C while it starts, which would never end by itself. The bound stops it
  // at 64 nested enemies, plus the one that began the chain, without failing anyone or showing a
  // message.
  EXPECT_EQ(manager_->GetEnemyNum(), 1 + 64);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FirstGenEnemyStart, TheVersionOneBossStandsAtTheFieldCentreAndNinety) {
  Write("boss.txt", "script_enemy_main { @Initialize { SetLife(10); } @MainLoop { } }");
  // Nothing is spawned by the test: the boss's script is taken from the current step, so the list
  // must be filled before the call.
  scene_->GetScriptPathList().Add(0, 100, Path("boss.txt"));
  scene_->GetScriptPathList().SetCurrentStep(0);
  stg::CreateFirstGenerationBoss();
  const auto* boss = dynamic_cast<const CSTGEnemyScript*>(manager_->GetBoss());
  ASSERT_NE(boss, nullptr);
  EXPECT_FLOAT_EQ(boss->x, 224.0f);
  EXPECT_FLOAT_EQ(boss->y, 90.0f);
  EXPECT_EQ(boss->life, 10);
  EXPECT_EQ(boss->GetPath(), Path("boss.txt"));
  // Destroys the manager and the boss with it, so the boss pointer must not be used from here on.
  manager_.reset();
  stg::CreateFirstGenerationBoss();  // without the manager nothing happens
}

}  // namespace
}  // namespace enemytest
