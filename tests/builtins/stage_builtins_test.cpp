// The stage table's own rows called from a stage script's machine: enemies from the stage file's
// blocks and from files, the boss rows over the plural path list, compiling without running, the
// stage control rows, the stage's DeleteEnemyShot, and a row called by an object of another class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stg/background/background_base.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/enemy/enemy_script.h"
#include "stg/shot/obj_shot.h"
#include "stg/stage/stage_script.h"
#include "tests/builtins/builtin_world.h"

namespace builtintest {
namespace {

using script::script_kind;

// Runs rows of the stage function table with a stage script as their owner and checks the effect
// on enemies, shots, the script cache, the boss path list and the scene's switches. SetUp writes
// the stage file below and loads it as stage_; Stage wraps statements in a MainLoop, after which
// error_ holds the script's message and the result holds the values passed to Out. Enemies, error
// flags and end requests outlast a call, so table tests use Fresh to rebuild the world between
// cases. The stage script is dropped before the tasks and the world it works on.
constexpr const char* kStageFile =
    "script_stage_main { @MainLoop { } }\n"
    "script_enemy Fairy { @Initialize { SetLife(40); } @MainLoop { } }\n"
    "script_event Talk { }\n";

class StageBuiltinsTest : public BuiltinWorld {
 protected:
  void SetUp() override {
    BuiltinWorld::SetUp();
    Write("stage/s.txt", kStageFile);
    // The stage file must already be written: loading it here also fills the cache entry that
    // CreateEnemyFromScript later reads its blocks from.
    stage_ = std::make_unique<CSTGStageScriptVosk>(Path("stage\\s.txt"));
    ASSERT_FALSE(stage_->HasError());
  }
  // The script goes first, then the tasks while services_ still exists, and the base world last.
  void TearDown() override {
    stage_.reset();
    services_->tasks.DeleteAllTasks();
    BuiltinWorld::TearDown();
  }
  // Runs a MainLoop on the stage table owned by the stage script.
  std::vector<script::script_value> Stage(const std::string& body) {
    // The kind selects the function table and the second argument is the object the rows act on.
    // They have to match, as the last test shows.
    return Run("@MainLoop { " + body + " }", stage_.get(), script_kind::stage);
  }
  // A fresh world and stage script, for one case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // Walks the id table from 1 and skips empty entries, so the result is in id order and not in
  // order of creation.
  std::vector<CSTGEnemyBase*> Enemies() const {
    std::vector<CSTGEnemyBase*> enemies;
    for (int32_t id = 1; id < CSTGTaskEnemy::kIdTableSize; ++id)
      if (CSTGEnemyBase* e = manager_->GetIdTableEntry(id)) enemies.push_back(e);
    return enemies;
  }

  std::unique_ptr<CSTGStageScriptVosk> stage_;
};

TEST_F(StageBuiltinsTest, CreateEnemyFromScriptMakesTheStageFilesEnemyBlocksOnly) {
  std::vector<script::script_value> out = Stage("Out(CreateEnemyFromScript(\"Fairy\", 10, 20, 1, 90, 5));");
  EXPECT_EQ(error_, "");
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(Enemies().size(), 1u);
  auto* fairy = dynamic_cast<CSTGEnemyScriptVosk*>(Enemies()[0]);
  ASSERT_NE(fairy, nullptr);
  // The row answers the new enemy's id, as a real number.
  EXPECT_EQ(out[0].as_real(), fairy->GetId());
  EXPECT_EQ(fairy->x, 10.0f);
  EXPECT_EQ(fairy->y, 20.0f);
  // The life comes from the block's @Initialize, which has therefore run by the time the row
  // returns; no frame is needed.
  EXPECT_EQ(fairy->life, 40.0);
  // The sixth argument, 5, reaches the enemy as its script argument.
  EXPECT_EQ(fairy->GetArgument().as_real(), 5.0);
  // The enemy shares the stage file's cache entry, since its block lives in that file.
  EXPECT_EQ(fairy->GetCachePath(), stage_->GetCachePath());

  struct Refusal {
    const char* name;
    std::string message;
  };
  // Nobody is no block at all, while Talk is a block of the wrong kind, and each has its own
  // message.
  for (const Refusal& r : {Refusal{"Nobody", "未定义敌方脚本(Nobody)。"}, Refusal{"Talk", "不是敌方脚本(Talk)。"}}) {
    Fresh();
    out = Stage(std::string("Out(CreateEnemyFromScript(\"") + r.name + "\", 0, 0, 0, 0, 0)); Out(1);");
    EXPECT_EQ(error_, r.message);
    // Neither Out delivered a value, not even the plain Out(1) behind the call, so the error stops
    // the script at the failing row.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(stage_->HasError()) << r.name;
    EXPECT_TRUE(Enemies().empty());
  }
}

TEST_F(StageBuiltinsTest, EnemyRowsDoNothingWithoutTheManagerOrTheStagesCacheEntry) {
  // Both files exist, so a missing file cannot be why nothing happens below.
  Write("script/enemy.txt", "script_enemy_main { @MainLoop { } }");
  Write("script/boss.txt", "script_enemy_main { @MainLoop { } }");
  const std::string calls =
      "CreateEnemyFromScript(\"Fairy\", 0, 0, 0, 0, 0); CreateEnemyFromFile(\"script\\enemy.txt\", 0, 0, 0, 0, 0);"
      "CompileEnemyFromFile(\"script\\enemy.txt\"); CreateEnemyBossFromFile(\"script\\boss.txt\", 0, 0, 0, 0, 0);"
      "CreateEnemyBossFromSingleScriptFile; Out(CreateEnemyFromScript(\"Fairy\", 0, 0, 0, 0, 0));";
  manager_.reset();
  std::vector<script::script_value> out = Stage(calls);
  EXPECT_EQ(error_, "");
  ASSERT_EQ(out.size(), 1u);
  // An empty value means the row did nothing. A full manager answers -1 instead, as the next test
  // shows.
  EXPECT_TRUE(out[0].is_empty());
  // Compiling is skipped as well when there is no enemy manager, even though it would create no
  // enemy.
  EXPECT_FALSE(scene_->GetScriptCache().Contains(Path("script\\enemy.txt")));
  manager_ = std::make_unique<CSTGTaskEnemy>();
  // The cache lost the stage file's entry: its blocks are unknown, and nothing is an error.
  scene_->GetScriptCache().ClearAll();
  out = Stage("Out(CreateEnemyFromScript(\"Fairy\", 0, 0, 0, 0, 0));");
  EXPECT_EQ(error_, "");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].is_empty());
  EXPECT_TRUE(Enemies().empty());
  EXPECT_FALSE(stage_->HasError());
}

TEST_F(StageBuiltinsTest, AFullEnemyManagerRefusesTheEnemyAndAnswersTheNoneId) {
  // Takes every slot, so the row meets a manager with no room left.
  for (int i = 0; i < CSTGTaskEnemy::kSlotCount; ++i) ASSERT_NE(Add("probe"), nullptr);
  std::vector<script::script_value> out = Stage("Out(CreateEnemyFromScript(\"Fairy\", 0, 0, 0, 0, 0));");
  EXPECT_EQ(error_, "");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].as_real(), -1.0);
  EXPECT_EQ(manager_->GetEnemyNum(), CSTGTaskEnemy::kSlotCount);
}

TEST_F(StageBuiltinsTest, CreateEnemyFromFileStartsTheFileUnderTheProgramDirectory) {
  Write("script/enemy.txt", "script_enemy_main { @Initialize { SetLife(70); } @MainLoop { } }");
  // Neither call raises a script error, not even the one whose path leaves the program directory.
  Stage("CreateEnemyFromFile(\"script\\enemy.txt\", 30, 40, 0, 0, 0);"
        "CreateEnemyFromFile(\"..\\enemy.txt\", 30, 40, 0, 0, 0);");
  EXPECT_EQ(error_, "");
  // The second path leaves the program directory: its enemy finds no file and goes at its first work.
  Frame();
  ASSERT_EQ(Enemies().size(), 1u);
  EXPECT_EQ(Enemies()[0]->x, 30.0f);
  EXPECT_EQ(Enemies()[0]->life, 70.0);
}

// Compiling alone must leave the world as it was: no block is run, no enemy is added, the shot on
// screen stays and the entries already cached are kept.
TEST_F(StageBuiltinsTest, CompileEnemyFromFileFillsTheCacheAndRunsNothing) {
  dir_->app().SetRunning(1);
  Write("script/good.txt", "script_enemy_main { @Initialize { Log(\"ran\"); } @Finalize { Log(\"fin\"); } }");
  // The block name is misspelt on purpose, so that this file fails to load.
  Write("script/bad.txt", "script_enemy_mai { @Initialize { } }");
  Write("script/e.txt", "script_enemy_main { @MainLoop { } }");
  Stage("CreateEnemyFromFile(\"script\\e.txt\", 0, 0, 0, 0, 0);");
  // A shot and an enemy are put in place first, so that any clearing done by the compile would
  // show in the counts at the end.
  shots_->AddShot(new CSTGShot301(100, 100, 1, 90, -65535, 0, 5), 1, 1);
  // Only the increase is compared, so boxes shown earlier do not matter.
  const size_t boxes = boxes_.size();
  Stage("CompileEnemyFromFile(\"script\\good.txt\"); CompileEnemyFromFile(\"script\\bad.txt\");");
  EXPECT_EQ(error_, "");
  EXPECT_TRUE(scene_->GetScriptCache().Contains(Path("script\\good.txt")));
  EXPECT_FALSE(scene_->GetScriptCache().Contains(Path("script\\bad.txt")));
  EXPECT_TRUE(scene_->GetScriptCache().Contains(Path("script\\e.txt"))) << "nothing is evicted";
  // good.txt would log ran from @Initialize and fin from @Finalize. The absence of both shows that
  // no script object was started or ended.
  EXPECT_TRUE(Starting("ran").empty());
  EXPECT_TRUE(Starting("fin").empty());
  EXPECT_EQ(boxes_.size(), boxes + 1) << "the load error has its box";
  EXPECT_EQ(Enemies().size(), 1u);
  EXPECT_EQ(shots_->GetShotCount(), 1);
}

TEST_F(StageBuiltinsTest, CreateEnemyBossFromFileLoadsThePathListAndSpawnsItsFirstStep) {
  // Kept as a function because Fresh builds a new world for each case and the files have to be
  // written into it again.
  const auto files = [this] {
    Write("script/single.txt", "script_enemy_main { @Initialize { SetLife(90); } @MainLoop { } }");
    // Paths count from the list file's own directory, and #ScriptNextStep starts a new group. This
    // list gives a.txt as group 0 with weight 2500 and b.txt as group 1 with weight 500, each
    // weight being the number in that file's SetLife.
    Write("script/p/plural.txt", "#ScriptPathData #ScriptPath[.\\a.txt] #ScriptNextStep #ScriptPath[.\\b.txt]");
    Write("script/p/a.txt", "script_enemy_main { @Initialize { SetLife(2500); } @MainLoop { } }");
    Write("script/p/b.txt", "script_enemy_main { @Initialize { SetLife(500); } @MainLoop { } }");
    Write("script/p/broken.txt", "#ScriptPathData #ScriptPath[.\\a.txt] #ScriptPath[.\\nolife.txt]");
    Write("script/p/nolife.txt", "script_enemy_main { @MainLoop { } }");
    Write("script/p/gap.txt", "#ScriptPathData #ScriptPath[.\\a.txt] #ScriptPath[.\\none.txt]");
  };
  struct Case {
    const char* path;
    const char* error;     // the message before the path, or empty
    const char* errorPath;  // the path in the message, under the program directory
    // A plain enemy file gives one record of weight 0, since only the entries of a path list have
    // their SetLife read.
    std::vector<std::pair<int32_t, int32_t>> records;  // group, weight
    double bossLife;                                   // 0: no boss
  };
  // Entries are recorded one after another, so in the gap and broken lists a.txt is already there
  // when the second path fails. The record stays but no boss is made.
  const Case cases[] = {
      {"script\\single.txt", "", "", {{0, 0}}, 90.0},
      {"script\\p\\plural.txt", "", "", {{0, 2500}, {1, 500}}, 2500.0},
      {"script\\none.txt", "missing", "script\\none.txt", {}, 0.0},
      {"..\\single.txt", "missing", "..\\single.txt", {}, 0.0},
      {"script\\p\\gap.txt", "missing", "script\\p\\none.txt", {{0, 2500}}, 0.0},
      {"script\\p\\broken.txt", "no SetLife", "script\\p\\nolife.txt", {{0, 2500}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Fresh();
    files();
    Stage(std::string("CreateEnemyBossFromFile(\"") + c.path + "\", 200, 80, 0, 0, 0);");
    const std::string path = Path(c.errorPath);
    // The table holds only short marks, because the full message contains a path inside the world
    // just built.
    const std::string error = std::string(c.error) == "missing"      ? "Script文件\n" + path + "\n没有找到"
                              : std::string(c.error) == "no SetLife" ? "SetLife未找到\n" + path
                                                                     : "";
    EXPECT_EQ(error_, error);
    std::vector<std::pair<int32_t, int32_t>> records;
    for (const auto& r : scene_->GetScriptPathList().GetRecords()) records.emplace_back(r.group, r.weight);
    EXPECT_EQ(records, c.records);
    EXPECT_FALSE(stage_->HasError()) << "a boss file's error is only the script's";
    CSTGEnemyBase* boss = manager_->GetBoss();
    EXPECT_EQ(boss != nullptr, c.bossLife > 0.0);
    if (boss != nullptr) {
      // For plural.txt this is 2500, the life of the first step, and not the 500 of the second.
      EXPECT_EQ(boss->life, c.bossLife);
      EXPECT_EQ(boss->x, 200.0f);
      EXPECT_EQ(boss->y, 80.0f);
      // While the boss lives the row does nothing and the list stays.
      Stage("CreateEnemyBossFromFile(\"script\\single.txt\", 0, 0, 0, 0, 0);");
      EXPECT_EQ(manager_->GetBoss(), boss);
      EXPECT_EQ(scene_->GetScriptPathList().GetRecords().size(), c.records.size());
    }
  }
}

// Of the versions tried only 2 creates the boss; 0 and 3 do nothing and raise no error.
TEST_F(StageBuiltinsTest, CreateEnemyBossFromSingleScriptFileSpawnsTheCurrentStepByVersion) {
  for (int32_t version : {0, 2, 3}) {
    SCOPED_TRACE(version);
    Fresh();
    Write("script/boss.txt", "script_enemy_main { @Initialize { SetLife(60); } @MainLoop { } }");
    scene_->scriptVersion = version;
    // Only named here and never written. Step 1 picks the second record, counted from zero,
    // although both are added with the same group.
    scene_->GetScriptPathList().Add(0, 0, Path("script\\other.txt"));
    scene_->GetScriptPathList().Add(0, 0, Path("script\\boss.txt"));
    scene_->GetScriptPathList().SetCurrentStep(1);
    Stage("CreateEnemyBossFromSingleScriptFile;");
    EXPECT_EQ(error_, "");
    CSTGEnemyBase* boss = manager_->GetBoss();
    ASSERT_EQ(boss != nullptr, version == 2);
    if (boss != nullptr) {
      EXPECT_NE(dynamic_cast<CSTGEnemyScriptVosk*>(boss), nullptr);
      // The row takes no arguments, so the boss appears at a fixed place, 224 across and 90 down.
      EXPECT_EQ(boss->x, 224.0f);
      EXPECT_EQ(boss->y, 90.0f);
      EXPECT_EQ(boss->life, 60.0);
    }
  }
}

TEST_F(StageBuiltinsTest, ControlRowsEndTheStageAndSetTheScenesSwitches) {
  // Expert without arguments turns the debug keys off, allows no continues and starts with five
  // lives; ExpertEx below takes the three values itself.
  Stage("SetClearFrameEffectEnable(false); Expert;");
  EXPECT_FALSE(stage_->GetClearEffect());
  EXPECT_EQ(scene_->debugKeysAllowed, 0);
  EXPECT_EQ(scene_->allowedContinues, 0);
  EXPECT_EQ(scene_->startingLives, 5);
  Stage("ExpertEx(true, 3, -4); SetClearFrameEffectEnable(true);");
  EXPECT_TRUE(stage_->GetClearEffect());
  EXPECT_EQ(scene_->debugKeysAllowed, 1);
  EXPECT_EQ(scene_->allowedContinues, 3);
  // The -4 given above is raised to 1.
  EXPECT_EQ(scene_->startingLives, 1) << "at least one life";
  // IsClear reads the scene's flag.
  std::vector<script::script_value> out = Stage("Out(IsClear);");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(out[0].as_boolean());
  scene_->clearedFlag = 1;
  out = Stage("Out(IsClear);");
  EXPECT_TRUE(out[0].as_boolean());
  // The frame switch of the stage background, when there is one.
  Stage("SetRenderFrame(false);");
  // With no background in the task list the row passes without an error.
  EXPECT_EQ(error_, "");
  struct Background : CSTGBackGroundBase {};
  auto* background = new Background;
  // Handed to the task list, which the fixture empties in TearDown, so the test does not delete
  // it.
  services_->tasks.AddTask(background, 1002, 3, 1);
  Stage("SetRenderFrame(false);");
  EXPECT_EQ(background->GetDrawFrame(), 0);
  Stage("SetRenderFrame(true);");
  EXPECT_EQ(background->GetDrawFrame(), 1);
  // Clear and ClearStage only ask for the end.
  for (const char* row : {"Clear;", "ClearStage;"}) {
    // The end request stays set on the script, so each row starts from a new world where it is
    // still 0.
    Fresh();
    EXPECT_EQ(stage_->GetEndRequest(), 0);
    Stage(row);
    EXPECT_EQ(stage_->GetEndRequest(), 1) << row;
  }
}

// Both spellings are rows of the table and behave alike. They answer whether the cache was
// emptied, and one living enemy is enough to refuse.
TEST_F(StageBuiltinsTest, ClearByteCodeCacheOnlyWhileNoEnemyLives) {
  Stage("CreateEnemyFromScript(\"Fairy\", 0, 0, 0, 0, 0);");
  ASSERT_EQ(manager_->GetEnemyNum(), 1);
  std::vector<script::script_value> out = Stage("Out(ClearByteCodeCache); Out(ClearByteCodeCash);");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FALSE(out[0].as_boolean());
  EXPECT_FALSE(out[1].as_boolean());
  EXPECT_TRUE(scene_->GetScriptCache().Contains(stage_->GetCachePath()));
  manager_->DeleteAllEnemy();
  out = Stage("Out(ClearByteCodeCash);");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].as_boolean());
  // The stage file's own entry goes too, while the stage script itself can still be used, as the
  // next call shows.
  EXPECT_EQ(scene_->GetScriptCache().GetEntryCount(), 0u);
  manager_.reset();
  out = Stage("Out(ClearByteCodeCache);");
  // A missing manager counts as a refusal, not as having no enemies.
  EXPECT_FALSE(out[0].as_boolean());
}

TEST_F(StageBuiltinsTest, DeleteEnemyShotFadesAllOrDamagesThem) {
  // The two shots differ in life, 5 and 1000, so that damage and plain deletion can be told apart.
  auto* weak = new CSTGShot301(100, 100, 0, 90, -65535, 0, 5);
  auto* strong = new CSTGShot301(120, 100, 0, 90, -65535, 0, 1000);
  shots_->AddShot(weak, 1, 3);
  shots_->AddShot(strong, 1, 3);
  // A value that is neither SHOT nor ALL leaves the shots untouched.
  Stage("DeleteEnemyShot(5);");
  EXPECT_EQ(weak->life, 5);
  EXPECT_EQ(weak->dying, 0);
  // SHOT: 256 of damage, which a shot of more life survives.
  Stage("DeleteEnemyShot(SHOT);");
  // The damage is subtracted without stopping at zero: 5 becomes -251, while the strong shot keeps
  // 744.
  EXPECT_EQ(weak->life, 5 - 256);
  EXPECT_EQ(strong->life, 1000 - 256);
  EXPECT_EQ(strong->dying, 0);
  Stage("DeleteEnemyShot(ALL);");
  // ALL ignores life: the strong shot fades although it has 744 left, starting from full alpha.
  EXPECT_EQ(strong->dying, 1);
  EXPECT_EQ(strong->fadeAlpha, 255);
}

TEST_F(StageBuiltinsTest, TheStagesShotsCarryTheOwnerNoEnemyHasAndAnswerNothing) {
  std::vector<script::script_value> out = Stage(
      "Out(CreateShot01(10, 10, 1, 90, RED01, 0)); Out(CreateShot02(10, 10, 1, 90, 0, 3, RED01, 0));"
      "Out(CreateShot11(10, 10, 1, 1, RED01, 0)); Out(CreateShot12(10, 10, 1, 1, 0, 0, 2, 2, RED01, 0));"
      "Out(CreateLaser01(10, 10, 1, 90, 60, 8, RED01, 0));"
      "CreateShotA(1, 50, 50, 0); SetShotDataA(1, 0, 2, 90, 0, 0, 2, RED01);"
      "CreateLaserA(2, 50, 50, 100, 8, RED01, 0); SetLaserDataA(2, 0, 90, 0, 0, 0, 0);"
      "CreateLaserC(3, 50, 50, 8, 100, RED01, 0); SetLaserDataC(3, 0, 1, 90, 0, 0, 1);"
      "CreateShotA(4, 60, 60, 0); AddShot(10, 1, 4, 0);"
      "Out(FireShot(1)); Out(FireShot(2)); Out(FireShot(3)); Out(FireShot(4)); Out(FireShot(99));");
  EXPECT_EQ(error_, "");
  ASSERT_EQ(out.size(), 10u);
  // Rows that fire at once answer nothing here, and neither does FireShot, even for 99, an id that
  // was never created.
  for (const script::script_value& v : out) EXPECT_TRUE(v.is_empty());
  std::vector<int32_t> owners;
  shots_->ForEachShot([&](const CSTGShotBase& shot) { owners.push_back(shot.owner); });
  // Five at once and three programs (the fourth is the first one's child).
  EXPECT_EQ(owners, std::vector<int32_t>(8, CSTGStageScriptVosk::kShotOwnerId));
  // Firing takes a program out of the pending set, and adding program 4 to program 1 takes it out
  // as well.
  EXPECT_TRUE(stage_->PendingShots().Empty());
}

TEST_F(StageBuiltinsTest, TheStagesProgramRowsErrorsAndPendingPrograms) {
  struct Case {
    const char* body;
    std::string error;
    // Whether the stage script itself is marked as failed. A message in error_ does not imply it.
    bool errorFlag;
  };
  // An AddShot whose two ids are equal is an error that marks the stage, whether the id is pending
  // or, like 7, unknown. A data row used on the wrong kind of program gives its message but leaves
  // the stage unmarked. The last case passes even though its child id 2 was never created.
  const Case cases[] = {
      {"CreateShotA(1, 0, 0, 0); AddShot(0, 1, 1, 0);", "AddShot与已存在子弹使用了同一个ID", true},
      {"AddShot(0, 7, 7, 0);", "AddShot与已存在子弹使用了同一个ID", true},
      {"CreateLaserA(1, 0, 0, 10, 8, RED01, 0); SetShotDataA(1, 0, 1, 0, 0, 0, 1, RED01);", "无法作为SetShotDataA的对象",
       false},
      {"CreateShotA(1, 0, 0, 0); SetLaserDataA(1, 0, 0, 0, 0, 0, 0);", "无法作为SetLaserDataA的对象", false},
      {"CreateShotA(1, 0, 0, 0); SetLaserDataC(1, 0, 0, 0, 0, 0, 0);", "无法作为SetLaserDataC的对象", false},
      {"CreateLaserC(1, 0, 0, 8, 10, RED01, 0); SetShotDataA_XY(1, 0, 0, 0, 0, 0, 0, 0, RED01);",
       "无法作为SetShotDataA的对象", false},
      {"CreateShotA(1, 0, 0, 0); SetShotDataA_XY(1, 0, 0, 0, 0, 0, 0, 0, RED01); AddShot(0, 1, 2, 0);", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Fresh();
    Stage(c.body);
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(stage_->HasError(), c.errorFlag);
  }
  // A second CreateShotA of a pending id keeps the first; without the shot manager FireShot leaves
  // the program pending.
  Fresh();
  // Deleting the task destroys the shot manager, so the fixture's pointer to it is cleared as
  // well.
  services_->tasks.DeleteTask(CSTGTaskShot::kTaskId);
  shots_ = nullptr;
  Stage("CreateShotA(1, 0, 0, 0); CreateShotA(1, 5, 5, 0); FireShot(1);");
  ASSERT_EQ(stage_->PendingShots().Size(), 1u);
  // The first call placed the shot at 0 and the second asked for 5, so 0 shows which one was kept.
  EXPECT_EQ(stage_->PendingShots().Find(1)->shot->x, 0.0f);
}

TEST_F(StageBuiltinsTest, AStageRowCalledByAnEnemyIsTheWrongOwnersError) {
  Write("script/e.txt", "script_enemy_main { @MainLoop { } }");
  CSTGEnemyScriptVosk* enemy = Spawn("script\\e.txt");
  ASSERT_NE(enemy, nullptr);
  // The stage table is run with an enemy as its owner, a pairing the rows have to detect for
  // themselves.
  Run("@MainLoop { Clear; }", enemy, script_kind::stage);
  EXPECT_EQ(error_, stg::builtin::kWrongOwnerMessage);
  // The refused Clear must not reach the stage script that exists beside the enemy.
  EXPECT_EQ(stage_->GetEndRequest(), 0);
}

}  // namespace
}  // namespace builtintest
