// Script enemies: loading from disk, from the script's pack and from named blocks, the compiled-script
// cache, the start, the bad-file messages, families and the destructor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/file/pack_writer.h"
#include "framework/file/parsed_file_limit.h"
#include "framework/task/task_ids.h"
#include "tests/enemy/script_enemy_world.h"
#include "tests/support/read_call_count.h"
#include "tests/support/sparse_files.h"
#include "tests/support/play_boxes.h"

namespace {

using enemytest::ScriptEnemyWorld;

// Runs script enemies from text written into a temporary program directory and judges them by the
// script's own log lines, the recorded message boxes and the scene's script cache. Spawning
// compiles the file or takes it from the cache, then runs the top level and "Initialize" before it
// returns; Frame or the manager's Work drives what follows. The cache is keyed by path and block
// name, so a test that rewrites a file under the same name has to call ClearAllByteCodeCache
// before the next Spawn, or the old compilation is used.
class EnemyScriptLoad : public ScriptEnemyWorld {};

// The routines log different words, so a test can count from the log how often each one ran.
constexpr const char* kSimple =
    "script_enemy_main {\n"
    "  let n = 0;\n"
    "  @Initialize { SetLife(10); Log(\"init\"); }\n"
    "  @MainLoop { n++; Log(\"main\"); }\n"
    "  @DrawLoop { Log(\"draw\"); }\n"
    "  @Finalize { Log(\"fin\"); }\n"
    "}\n";

TEST_F(EnemyScriptLoad, AFileOnDiskRunsTopLevelAndInitializeAtOnceThenItsLoopsEachFrame) {
  Write("a.txt", kSimple);
  CSTGEnemyScriptVosk* e = Spawn("a.txt");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->HasErrorFlag());
  EXPECT_EQ(Starting("init").size(), 1u);
  // Spawn alone runs no loop; the two Frame calls below account for both "main" and both "draw"
  // lines.
  EXPECT_TRUE(Starting("main").empty());
  Frame();
  Frame();
  EXPECT_EQ(Starting("main").size(), 2u);
  EXPECT_EQ(Starting("draw").size(), 2u);
  EXPECT_EQ(e->life, 10.0);
  // An enemy that no other enemy created is its own master; enemies made from a script take over
  // the master of their creator instead.
  EXPECT_EQ(e->GetMasterId(), e->GetId());
  EXPECT_TRUE(e->IsMaster());
  // Registered as a loaded script of the stage.
  ASSERT_FALSE(scene_->GetLoadedResources().GetEntries().empty());
  EXPECT_EQ(scene_->GetLoadedResources().GetEntries().back().kind, 2);
  EXPECT_EQ(scene_->GetLoadedResources().GetEntries().back().path, Path("a.txt"));
  // An ordinary deletion runs "Finalize" before DeleteEnemy returns. The retry teardown tested
  // further down is the case that skips it.
  manager_->DeleteEnemy(e);
  EXPECT_EQ(Starting("fin").size(), 1u);
}

TEST_F(EnemyScriptLoad, AFileIsCompiledOncePerStageAndItsEnemiesShareTheEngine) {
  Write("a.txt", kSimple);
  CSTGEnemyScriptVosk* first = Spawn("a.txt");
  // The second enemy never reads the file: a changed file on disk does not matter.
  Write("a.txt", "script_enemy_main { @Initialize { Log(\"changed\"); } }");
  CSTGEnemyScriptVosk* second = Spawn("a.txt");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both enemies hold the same engine object, not two equal compilations. "init" is still logged
  // twice, because "Initialize" runs per enemy.
  EXPECT_EQ(first->GetEngine(), second->GetEngine());
  EXPECT_EQ(Starting("init").size(), 2u);
  EXPECT_TRUE(Starting("changed").empty());
  EXPECT_EQ(scene_->GetScriptCache().GetEntryCount(), 1u);
  EXPECT_EQ(scene_->GetScriptCache().Find(Path("a.txt"), "")->engine, first->GetEngine());
  // A new stage (the cache emptied) reads and compiles it again.
  scene_->ClearAllByteCodeCache();
  CSTGEnemyScriptVosk* third = Spawn("a.txt");
  ASSERT_NE(third, nullptr);
  // The first enemy is still alive and keeps its old engine, so the two engines exist side by side
  // and can be compared.
  EXPECT_NE(third->GetEngine(), first->GetEngine());
  EXPECT_EQ(Starting("changed").size(), 1u);
  // The enemies of the dropped compilation still run on it.
  Frame();
  // The third enemy's script has no "MainLoop", so the two lines come from the first two enemies
  // in this single frame.
  EXPECT_EQ(Starting("main").size(), 2u);
}

TEST_F(EnemyScriptLoad, AScriptFoundOnlyInThePackKeepsItsRegisteredPathAndItsBlockEnemiesFindTheCache) {
  // The child is created by block name alone, so its lookup succeeds only if the creator remembers
  // the path under which the file was cached.
  const std::string file =
      "script_enemy_main { @Initialize { Log(\"packed\"); CreateEnemyFromScript(\"Child\", 1, 2, 0, 0, 0); } "
      "@MainLoop {} }\n"
      "script_enemy Child { @Initialize { Log(\"child\"); } @MainLoop {} }\n";
  std::vector<uint8_t> image;
  std::string error;
  // No loose p.txt is written to disk, so the pack is the one place this script can come from.
  ASSERT_TRUE(BuildPackArchive({{"p.txt", std::vector<uint8_t>(file.begin(), file.end())}}, &image, &error)) << error;
  dir_->dir().Write("script.pak", std::vector<unsigned char>(image.begin(), image.end()));
  scene_->SetScriptPackPath("script.pak");
  CSTGEnemyScriptVosk* e = Spawn("p.txt");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->HasErrorFlag());
  // The two paths differ for a packed script: GetPath names the archive that was opened, while
  // GetCachePath keeps the requested name. Cache lookups and the stage's list of loaded scripts go
  // by the second one.
  EXPECT_EQ(e->GetPath(), Path("script.pak"));
  EXPECT_EQ(e->GetCachePath(), Path("p.txt"));
  EXPECT_TRUE(scene_->GetScriptCache().Contains(Path("p.txt")));
  EXPECT_EQ(Starting("child").size(), 1u);
  EXPECT_EQ(manager_->GetEnemyNum(), 2);
  // The creator took slot 0 before its "Initialize" ran, which puts the child in slot 1.
  const CSTGEnemyBase* child = manager_->EnemyAt(1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(dynamic_cast<const CSTGEnemyScriptVosk*>(child)->GetCachePath(), Path("p.txt"));
  EXPECT_EQ(scene_->GetLoadedResources().GetEntries().back().path, Path("p.txt"));
}

TEST_F(EnemyScriptLoad, AFileLargerThanTheParseLimitIsAMissingFileAndIsNotRead) {
  // A sound script followed by a hole of zeros: read whole, it would run.
  const std::string script = "script_enemy_main { @Initialize { Log(\"big\"); } @MainLoop {} }";
  // One byte over the limit is the smallest size that has to be refused.
  const uint32_t over = kMaxParsedFileSize + 1;
  testsupport::WriteSparseFile(dir_->dir().path() / "big.txt", script, over);
  testsupport::WriteSparsePack(dir_->dir().path() / "big.pak", "packed.txt", script, over);
  // big.txt lies loose on disk and packed.txt exists only inside this pack, so the loop covers the
  // size check of both sources.
  scene_->SetScriptPackPath("big.pak");
  for (const char* name : {"big.txt", "packed.txt"}) {
    SCOPED_TRACE(name);
    boxes_.clear();
    // The counter keeps running over the whole process, so only the difference around Spawn says
    // what this load read.
    const uint64_t before = testsupport::ReadByteCount();
    CSTGEnemyScriptVosk* e = Spawn(name);
    // The bound of 1048576 bytes leaves room for small reads, such as the pack's directory,
    // without accepting a read of the whole oversized script.
    EXPECT_LT(testsupport::ReadByteCount() - before, uint64_t{1} << 20);
    // A failed load still answers an enemy: it has its slot and carries the error flag. Null is
    // the answer only when the manager refuses the enemy, as in ARefusedEnemyIsNeverStarted.
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->HasErrorFlag());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].first, "ScriptError");
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // message holds the path, which differs from run to run.
    EXPECT_EQ(boxes_[0].second.rfind("文件未找到\n(", 0), 0u) << boxes_[0].second;
  }
  EXPECT_TRUE(Starting("big").empty());
}

TEST_F(EnemyScriptLoad, AScriptPackOutsideTheProgramDirectoryIsNeverOpened) {
  const std::string file = "script_enemy_main { @Initialize { Log(\"packed\"); } }";
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"q.txt", std::vector<uint8_t>(file.begin(), file.end())}}, &image, &error)) << error;
  const std::filesystem::path outside = dir_->dir().path().parent_path() / "outside_script.pak";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Spawn could look for the file.
  std::ofstream(outside, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                 static_cast<std::streamsize>(image.size()));
  scene_->SetScriptPackPath("..\\outside_script.pak");
  CSTGEnemyScriptVosk* e = Spawn("q.txt");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->HasErrorFlag());
  // The archive and its script are well formed, so the line would appear if the pack had been
  // opened.
  EXPECT_TRUE(Starting("packed").empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].second.rfind("文件未找到\n(", 0), 0u);
  // The archive was written beside the program directory, not in it, so the test removes it
  // itself.
  std::filesystem::remove(outside);
}

TEST_F(EnemyScriptLoad, BlockEnemiesShareTheCachedBlockJoinTheFamilyAndShotBlocksAreCompiled) {
  // The blocks nest their creation: the root's "Initialize" makes Child, whose own "Initialize"
  // makes Grandchild, so the three enemies exist when Spawn returns. Nothing creates Bullet, which
  // shows that shot blocks are compiled along with the file.
  Write("f.txt",
        "script_enemy_main { @Initialize { let id = CreateEnemyFromScript(\"Child\", 10, 20, 1, 90, \"arg\");\n"
        "  Log(id); } @MainLoop {} }\n"
        "script_enemy Child { @Initialize { Log(\"child \" ~ GetArgument());\n"
        "  CreateEnemyFromScript(\"Grandchild\", 0, 0, 0, 0, 0); } @MainLoop {} }\n"
        "script_enemy Grandchild { @Initialize { Log(\"grandchild\"); } @MainLoop {} }\n"
        "script_shot Bullet { @MainLoop {} }\n");
  CSTGEnemyScriptVosk* root = Spawn("f.txt");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(manager_->GetEnemyNum(), 3);
  // EnemyAt hands out a const pointer; the cast is needed because the test later passes the child
  // to DeleteEnemy.
  auto* child = dynamic_cast<CSTGEnemyScriptVosk*>(const_cast<CSTGEnemyBase*>(manager_->EnemyAt(1)));
  auto* grandchild = dynamic_cast<CSTGEnemyScriptVosk*>(const_cast<CSTGEnemyBase*>(manager_->EnemyAt(2)));
  ASSERT_NE(child, nullptr);
  ASSERT_NE(grandchild, nullptr);
  EXPECT_EQ(Starting("child ").front(), "child arg");
  EXPECT_EQ(child->x, 10.0f);
  EXPECT_EQ(child->angle, 90.0f);
  EXPECT_TRUE(child->IsMadeFromBlock());
  // A block enemy runs on the engine stored under the file's path plus the block's name, not on
  // the engine of the main script.
  EXPECT_EQ(child->GetEngine(), scene_->GetScriptCache().Find(Path("f.txt"), "Child")->engine);
  // Both joined the root's family and are registered on it.
  EXPECT_EQ(child->GetMasterId(), root->GetId());
  // The master is inherited, not set to the direct creator: Child made this enemy, yet it belongs
  // to the root.
  EXPECT_EQ(grandchild->GetMasterId(), root->GetId());
  EXPECT_FALSE(child->IsMaster());
  std::vector<const CSTGEnemyBase*> children;
  root->ForEachLiveChild([&](CSTGEnemyBase& c) { children.push_back(&c); });
  // The order matters in this comparison: the child comes before the grandchild, although the
  // grandchild is made while the child's "Initialize" is still running.
  EXPECT_EQ(children, (std::vector<const CSTGEnemyBase*>{child, grandchild}));
  // The shot block is compiled with the shot table against the play's registry.
  CompiledScriptCache::Record shot = scene_->GetScriptCache().Find(Path("f.txt"), "Bullet");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->kind, ScriptBlockKind::Shot);
  ASSERT_NE(shot->engine, nullptr);
  EXPECT_FALSE(shot->engine->get_error()) << shot->engine->get_error_message();
  // Engines of one play share a registry, which lets script values pass between enemy and shot
  // scripts.
  EXPECT_EQ(shot->engine->get_shared_registry(), child->GetEngine()->get_shared_registry());
  // The stored source is the text strictly between the block's braces, with its blanks kept.
  EXPECT_EQ(*shot->sourceText, " @MainLoop {} ");
  // Five line breaks stand before the shot block, which is on the sixth line of the file. The
  // offset turns line numbers inside the block into line numbers of the file.
  EXPECT_EQ(shot->lineOffset, 5);
  // The child's destruction leaves the shared block alone.
  manager_->DeleteEnemy(child);
  EXPECT_NE(scene_->GetScriptCache().Find(Path("f.txt"), "Child")->engine, nullptr);
}

TEST_F(EnemyScriptLoad, CreateEnemyFromScriptRefusesMissingAndNonEnemyBlocks) {
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"Nobody", "未定义敌方脚本(Nobody)。"}, Case{"Bullet", "不是敌方脚本(Bullet)。"}}) {
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    // The call stands in "MainLoop", so loading and "Initialize" succeed and the error appears
    // only in the Work call below.
    Write("g.txt", std::string("script_enemy_main { @Initialize { SetLife(1); } @MainLoop { CreateEnemyFromScript(\"") + c.name +
                       "\", 0, 0, 0, 0, 0); } }\nscript_shot Bullet { }\n");
    // Both cases use g.txt, so without this the second one would run the first one's compilation
    // and report the wrong name.
    scene_->ClearAllByteCodeCache();
    CSTGEnemyScriptVosk* e = Spawn("g.txt");
    ASSERT_NE(e, nullptr);
    manager_->Work();
    EXPECT_TRUE(e->HasErrorFlag()) << c.name;
    ASSERT_EQ(boxes_.size(), 1u) << c.name;
    EXPECT_EQ(boxes_[0].second.rfind(c.message, 0), 0u) << boxes_[0].second;
    // The frame that fails only flags the enemy; it keeps its slot until the following Work.
    EXPECT_EQ(manager_->GetEnemyNum(), 1);
    EXPECT_EQ(log_.back(), "returnToMenu 1");
    // FakeServices::ReturnToMenu left this flag set and nothing in the fake resets it, so the test
    // ends the pending return by hand before the next frame and the next case.
    services_->pending = false;
    manager_->Work();  // removed by its next frame
    EXPECT_EQ(manager_->GetEnemyNum(), 0);
  }
}

TEST_F(EnemyScriptLoad, BadFilesShowTheirMessageAndTheEnemyIsRemovedNextFrame) {
  struct Case {
    const char* file;  // null: no file at all
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {nullptr, "ScriptError", "文件未找到\n("},
      {"script_enemy { }", "ScriptError", "script_enemy_main不存在。"},
      {"script_enemy_main { @MainLoop { }", "ScriptError", "script_enemy_main中的\n「{...}」没有对应。"},
      {"script_enemy_main { }\nscript_enemy A { }\nscript_enemy A { }", "ScriptError(Enemy)", "定义了同名的脚本(A)。"},
      {"script_enemy_main { }\nscript_enemy B { @MainLoop {", "ScriptError", "script(B)中\n「{...}」没有对应。"},
      {"script_enemy_main { #include_function \"missing.txt\" }", "ScriptError", "#include_function引入的文件["},
      {"\n\nscript_enemy_main {\n@MainLoop {\nundefined_name;\n} }", "ScriptError「", "undefined_nameは未定義の識別子です(5行目)"},
      {"script_enemy_main { @Initialize { let v; Log(v); } }", "ScriptError「",
       "一回も代入していない変数を使おうとしました"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A name of its own per case keeps one case's file and cache entry out of the next.
    const std::string name = "bad" + std::to_string(n++) + ".txt";
    if (c.file != nullptr) Write(name, c.file);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    // Set to 1 so that the 0 checked at the end of the case must come from the failure.
    scene_->recordingFlag = 1;
    CSTGEnemyScriptVosk* e = Spawn(name);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->HasErrorFlag()) << name;
    ASSERT_EQ(boxes_.size(), 1u) << name;
    EXPECT_EQ(boxes_[0].first.rfind(c.caption, 0), 0u) << name << " " << boxes_[0].first;
    EXPECT_NE(boxes_[0].second.find(c.text), std::string::npos) << name << " " << boxes_[0].second;
    manager_->Work();
    EXPECT_EQ(manager_->GetEnemyNum(), 0) << name;
    EXPECT_EQ(scene_->recordingFlag, 0) << name;
  }
  // A file that failed on its blocks is not cached; one that failed later is evicted with its enemy.
  EXPECT_EQ(scene_->GetScriptCache().GetEntryCount(), 0u);
  EXPECT_TRUE(Starting("fin").empty());
}

TEST_F(EnemyScriptLoad, AnEvictionOrACacheClearLeavesLiveEnemiesOfTheFileRunning) {
  // The argument decides the outcome: with 1 the script reads a variable that was never assigned,
  // after its child has already been created. Block C appends to a string in each frame, so it
  // keeps using its engine's data after the cache has let go of it.
  Write("h.txt",
        "script_enemy_main { let fail = GetArgument(); @Initialize { SetLife(1); CreateEnemyFromScript(\"C\", 0, 0, 0, 0, 0);"
        " if (fail == 1) { let v; Log(v); } } @MainLoop { Log(\"m\"); } }\n"
        "script_enemy C { let s = \"abc\"; @Initialize { SetLife(1); } @MainLoop { s = s ~ \"d\"; Log(\"c\"); } }\n");
  CSTGEnemySpawnRecord good = Record(Path("h.txt"));
  good.argument = script::script_value(scene_->GetTypeRegistry()->real_type(), 0.0);
  CSTGEnemyScriptVosk* survivor = SpawnRecord(good);
  ASSERT_NE(survivor, nullptr);
  // Same path as the survivor, so both enemies run on one cached compilation and differ only in
  // the argument.
  CSTGEnemySpawnRecord bad = Record(Path("h.txt"));
  bad.argument = script::script_value(scene_->GetTypeRegistry()->real_type(), 1.0);
  CSTGEnemyScriptVosk* failing = SpawnRecord(bad);
  ASSERT_NE(failing, nullptr);
  EXPECT_TRUE(failing->HasErrorFlag());
  // Two main enemies and one C child for each of them; the failing one is still present in the
  // frame it failed.
  EXPECT_EQ(manager_->GetEnemyNum(), 4);
  manager_->Work();  // the failing enemy leaves with its own child and evicts the file
  EXPECT_EQ(manager_->GetEnemyNum(), 2);
  EXPECT_FALSE(scene_->GetScriptCache().Contains(Path("h.txt")));
  scene_->ClearAllByteCodeCache();
  // Together with the Work call above these make four frames, the number both loops are expected
  // to have logged.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Starting("m").size(), 4u);  // the survivor's main loop, frames 1-4
  EXPECT_EQ(Starting("c").size(), 4u);  // its block child
}

TEST_F(EnemyScriptLoad, CreateEnemyFromFileReadsOnlyInsideTheProgramDirectory) {
  Write("sub/child.txt", "script_enemy_main { @Initialize { Log(\"child here\"); } @MainLoop {} }");
  const std::filesystem::path outside = dir_->dir().path().parent_path() / "outside_enemy.txt";
  std::ofstream(outside) << "script_enemy_main { @Initialize { Log(\"outside\"); } }";
  struct Case {
    std::string argument;
    bool found;
  };
  // As text this path begins with the program directory, but its ".." leads to the parent. A plain
  // prefix comparison would let it through, so the path has to be resolved before it is judged.
  const std::string absolute = dir_->dir().internal() + "..\\outside_enemy.txt";
  // The first path also contains "..", yet it ends inside the directory and must be found: what
  // counts is where a path leads, not how it is written.
  const Case cases[] = {{"sub\\..\\sub\\child.txt", true}, {"..\\outside_enemy.txt", false}, {absolute, false}};
  for (const Case& c : cases) {
    log_.clear();
    boxes_.clear();
    Write("maker.txt", "script_enemy_main { @Initialize { CreateEnemyFromFile(\"" + c.argument +
                           "\", 0, 0, 0, 0, 0); } @MainLoop {} }");
    // maker.txt is rewritten for each case, so the earlier compilation has to go.
    scene_->ClearAllByteCodeCache();
    ASSERT_NE(Spawn("maker.txt"), nullptr);
    EXPECT_EQ(Starting("child here").size(), c.found ? 1u : 0u) << c.argument;
    EXPECT_TRUE(Starting("outside").empty()) << c.argument;
    if (!c.found) {
      ASSERT_EQ(boxes_.size(), 1u) << c.argument;
      EXPECT_EQ(boxes_[0].second.rfind("文件未找到\n(", 0), 0u);
    }
    // Empties the manager so that the next case starts without the previous maker and child.
    manager_->DeleteAllEnemy();
  }
  std::filesystem::remove(outside);
}

TEST_F(EnemyScriptLoad, ABossTakesEverythingOfItsFightWithItAndARetryTeardownRunsNoFinalize) {
  Write("boss.txt", kSimple);
  Write("minion.txt", kSimple);
  // Starts from the other direction type, so the absolute one seen below can only come from the
  // boss's arrival.
  shots_->directionType = CSTGTaskShot::kDirectionPlayer;
  CSTGEnemyScriptVosk* boss = Spawn("boss.txt", true);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(shots_->directionType, CSTGTaskShot::kDirectionAbsolute);  // the boss's shots aim absolutely
  // The minion is spawned on its own and is no child of the boss, yet it has to leave with it.
  ASSERT_NE(Spawn("minion.txt"), nullptr);
  struct Probe : CSTGEffectBase {
    void Work() override {}
    void Render() override {}
  };
  effects_->AddEffect(std::make_unique<Probe>(), CSTGTaskEffect::kEnemyCutInId);
  effects_->AddEffect(std::make_unique<Probe>(), CSTGTaskEffect::kEnemyCaptionId);
  services_->tasks.AddTask(new CTaskWorkSpace(), 0x10000, 0, 3);
  services_->tasks.AddTask(new CTaskWorkSpace(), kEventScriptTaskId, 1, 1);
  scene_->enemyMarkerFlag = 1;
  // With this flag set the deletion skips "Finalize"; both scripts would log "fin" otherwise.
  scene_->retryTeardownFlag = 1;
  manager_->DeleteEnemy(boss);
  EXPECT_TRUE(Starting("fin").empty());
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
  EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kEnemyCutInId), nullptr);
  EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kEnemyCaptionId), nullptr);
  EXPECT_EQ(services_->tasks.GetTask(0x10000), nullptr);
  EXPECT_EQ(services_->tasks.GetTask(kEventScriptTaskId), nullptr);
  // The line FakeServices::SetSlow writes for index 1 and level 0. Being last, it shows the
  // slowdown reset as the final logged step of the teardown.
  EXPECT_EQ(log_.back(), "slow 1 0");
  EXPECT_EQ(scene_->enemyMarkerFlag, 0);
}

TEST_F(EnemyScriptLoad, ACreatorInAFullManagerGetsTheNoneIdAndNoChild) {
  Write("full.txt",
        "script_enemy_main { @Initialize { SetLife(1); let id = CreateEnemyFromScript(\"C\", 0, 0, 0, 0, 0);\n"
        "  if (id == -1) { Log(\"none\"); } } }\n"
        "script_enemy C { @Initialize { Log(\"child\"); } }\n");
  // Leaves exactly one slot free: the script enemy takes it, and its own child then finds the
  // manager full.
  for (int i = 0; i < CSTGTaskEnemy::kSlotCount - 1; ++i) ASSERT_NE(Add("p" + std::to_string(i)), nullptr);
  CSTGEnemyScriptVosk* e = Spawn("full.txt");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(Starting("child").empty());
  EXPECT_TRUE(e->GetChildren().empty());
  // The script gets -1 as the id and can test for it. A full manager is an ordinary result here,
  // without error flag or message box.
  EXPECT_EQ(Starting("none").size(), 1u);
  EXPECT_FALSE(e->HasErrorFlag());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(EnemyScriptLoad, ProgramsLeftUnfiredAreDestroyedWithTheirEnemy) {
  Write("programs.txt",
        "script_enemy_main { @Initialize { SetLife(1); CreateShotA(1, 10, 20, 0); CreateShotA(2, 30, 40, 0);\n"
        "  FireShot(1); } @MainLoop {} }");
  CSTGEnemyScriptVosk* e = Spawn("programs.txt");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->HasErrorFlag());
  EXPECT_EQ(shots_->GetShotCount(), 1);
  // Two shots were prepared and FireShot(1) released the first, so the one prepared under 2 still
  // waits with the enemy.
  EXPECT_EQ(e->PendingShots().Size(), 1u);
  manager_->DeleteEnemy(e);
  EXPECT_EQ(shots_->GetShotCount(), 1);  // the second program never fired
}

TEST_F(EnemyScriptLoad, ARefusedEnemyIsNeverStarted) {
  Write("a.txt", kSimple);
  // Fills the last slot too, unlike the full-manager test above, so the script enemy itself is
  // turned away.
  for (int i = 0; i < CSTGTaskEnemy::kSlotCount; ++i) ASSERT_NE(Add("p" + std::to_string(i)), nullptr);
  EXPECT_EQ(Spawn("a.txt"), nullptr);
  EXPECT_TRUE(Starting("init").empty());
  EXPECT_TRUE(Starting("fin").empty());
  EXPECT_TRUE(boxes_.empty());
  // The refusal comes before the file is compiled, so not even a cache entry remains.
  EXPECT_FALSE(scene_->GetScriptCache().Contains(Path("a.txt")));
}

}  // namespace
