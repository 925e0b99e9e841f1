// Player scripts: loading (bad files and their boxes, archives, the cache entry), their events by
// state, the body they register, their bombs and spells, the rows that make shots and objects, and
// the movement rules they keep.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "script/script_boxes.h"
#include "stg/effect/aurelith_border.h"
#include "stg/enemy/enemy_script.h"
#include "stg/shot/player_shot01.h"
#include "tests/scriptobj/player_script_world.h"
#include "tests/support/play_boxes.h"

namespace scriptobjtest {
namespace {

using PlayerScript = PlayerScriptWorld;

constexpr const char* kEvents =
    "script_player_main {\n"
    "  @Initialize { Log(\"init\"); }\n"
    "  @MainLoop { Log(\"main\"); }\n"
    "  @Missed { Log(\"missed\"); }\n"
    "  @DrawLoop { Log(\"draw\"); }\n"
    "  @SpellCard { Log(\"spell\"); }\n"
    "  @Finalize { Log(\"fin\"); }\n"
    "}\n";

// A bad player file: its box (caption and text), the error flag, and at its first work the return
// to the script list; nothing is left in the cache.
TEST_F(PlayerScript, ABadFileShowsItsBoxAndReturnsToTheListAtItsFirstWork) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none: the file is missing
    std::string caption;              // empty: the script error caption with the file's path
    std::string text;                 // a part of the box's text (empty: any)
  };
  const std::string scriptCaption = "ScriptError「" + PlayerPath("p.txt") + "」";
  const Case cases[] = {
      {"missing file", std::nullopt, "ScriptError", "文件未找到\n(" + PlayerPath("p.txt") + ")"},
      {"no main block", "script_spell A { }", "ScriptError", "script_player_main不存在。"},
      {"unbalanced main block", "script_player_main { @MainLoop { }", "ScriptError",
       "script_enemy_main中的\n「{...}」没有对应。"},
      {"duplicate spells", "script_player_main { } script_spell A { } script_spell A { }", "ScriptError(Enemy)",
       "定义了同名的脚本(A)。"},
      {"unnamed spell", "script_player_main { } script_spell { }", "ScriptError(Enemy)", "定义了同名的脚本()。"},
      {"unbalanced spell", "script_player_main { } script_spell A { @MainLoop {", "ScriptError",
       "script(A)中\n「{...}」没有对应。"},
      {"include failure", "script_player_main { #include_function \".\\player\\none.txt\" }", "", ""},
      {"compile error", "script_player_main {\n@Initialize {\n let x = ; }\n}\n", scriptCaption, "(3行目)"},
      {"run-time error", "script_player_main {\n@Initialize {\n let a = [1];\n a[4] = 0; }\n}\n", scriptCaption,
       "(4行目)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    log_.clear();
    services_->pending = false;
    scene_->GetScriptCache().ClearAll();
    std::filesystem::remove(dir_->dir().path() / "player" / "p.txt");
    CSTGPlayerScriptVosk* player = c.file ? MakePlayerOf(*c.file) : MakePlayer("p.txt");
    ASSERT_EQ(boxes_.size(), 1u);
    if (!c.caption.empty()) EXPECT_EQ(boxes_[0].first, c.caption);
    EXPECT_NE(boxes_[0].second.find(c.text), std::string::npos) << boxes_[0].second;
    EXPECT_TRUE(player->HasErrorFlag());
    if (std::string(c.name) != "compile error" && std::string(c.name) != "run-time error") {
      EXPECT_EQ(scene_->GetScriptCache().GetEntryCount(), 0u);
    }
    EXPECT_TRUE(Lines("returnToMenu 1").empty());
    player->Work();
    EXPECT_EQ(Lines("returnToMenu 1").size(), 1u);
    DeletePlayer();
    EXPECT_EQ(boxes_.size(), 1u);  // no Finalize after an error
  }
}

// The events each state runs in a frame's work and drawing; "Initialize" once, "Finalize" at the end.
TEST_F(PlayerScript, EachStateRunsItsEvents) {
  CSTGPlayerScriptVosk* player = MakePlayerOf(kEvents);
  EXPECT_EQ(EventLines(), std::vector<std::string>{"init"});
  struct Case {
    int32_t state;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0, {"main", "draw"}}, {1, {"missed"}}, {2, {"main", "draw"}}, {3, {"missed"}}, {4, {"missed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    log_.clear();
    player->state = c.state;
    player->stateTimer = 100;
    player->Work();
    player->Render();
    EXPECT_EQ(EventLines(), c.lines);
  }
  log_.clear();
  player->state = 0;
  DeletePlayer();
  EXPECT_EQ(EventLines(), std::vector<std::string>{"fin"});
  // Under a retry's teardown no "Finalize".
  MakePlayerOf(kEvents);
  scene_->retryTeardownFlag = 1;
  log_.clear();
  DeletePlayer();
  EXPECT_TRUE(EventLines().empty());
  scene_->retryTeardownFlag = 0;
}

// The player is hit only through the circles its script registers, and those are registered only
// while it is not invincible and in the normal state.
TEST_F(PlayerScript, ItIsHitOnlyThroughTheCirclesItsScriptRegisters) {
  struct Case {
    const char* name;
    bool circle;
    int32_t invincibility;
    int32_t state;
    int32_t stateAfter;
  };
  const Case cases[] = {
      {"no circle", false, 0, 0, 0},
      {"circle", true, 0, 0, 4},
      {"invincible", true, 50, 0, 0},
      {"dialogue", true, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_->GetScriptCache().ClearAll();
    CSTGPlayerScriptVosk* player = MakePlayerOf(std::string("script_player_main { @MainLoop { ") +
                                                (c.circle ? "SetIntersectionCircle(GetPlayerX(), GetPlayerY(), 2);" : "") +
                                                " } }");
    player->invincibility = c.invincibility;
    player->state = c.state;
    hittest::ProbeBullet* bullet = Bullet(1, 5, player->x, player->y);
    player->Work();
    hit_->AddShotCircle(bullet->x, bullet->y, 4.0f, 1, 0, bullet);
    hit_->Work();
    hit_->ClearRecords();
    EXPECT_EQ(player->state, c.stateAfter);
    EXPECT_EQ(player->bodyCircles.size(), c.circle && c.invincibility == 0 && c.state == 0 ? 1u : 0u);
    DeletePlayer();
    shots_->DeleteAllShots();
  }
}

// A hit and a bomb in the death-bomb window: the window took 15 frames, the next one 12.
TEST_F(PlayerScript, TheRebirthFramesShrinkByTheReductionAfterAHitAndADeathBomb) {
  CSTGPlayerScriptVosk* player = MakePlayerOf(
      "script_player_main { @Missed { CallSpellCard(); } @MainLoop { } "
      "  @SpellCard { Log(ToString(GetRibirthFrame())); } }");
  player->OnHit();
  EXPECT_EQ(player->state, 4);
  EXPECT_EQ(player->stateTimer, 15);
  PlayerFrame();
  EXPECT_EQ(player->state, 0);
  EXPECT_EQ(EventLines(), std::vector<std::string>{"12.000000"});
  EXPECT_FLOAT_EQ(player->bombs, 2.0f);
}

struct LastSpellBoss : enemytest::ProbeEnemy {
  explicit LastSpellBoss(enemytest::Log* log) : ProbeEnemy("boss", log) {}
  bool IsLastSpell() const override { return true; }
};

// The bomb rules: CallSpellCard asks for a bomb at the end of this frame's "MainLoop"; what it
// costs and counts in each case.
TEST_F(PlayerScript, CallSpellCardBombsByTheBombRules) {
  const std::string withSpell =
      "script_player_main { @MainLoop { CallSpellCard(); } @SpellCard { Log(\"spell\"); UseSpellCard(\"A\", 7); } }\n"
      "script_spell A { @MainLoop { Log(\"card \" ~ ToString(GetArgument())); } }\n";
  struct Case {
    const char* name;
    std::string file;
    std::function<void(CSTGPlayerScriptVosk&)> before;
    float bombsAfter;
    int32_t bombsCounted;
    bool spell;       // "SpellCard" ran
    bool spellObject; // a spell runs under 65538 afterwards
    bool error;
  };
  const Case cases[] = {
      {"a bomb", withSpell, [](CSTGPlayerScriptVosk&) {}, 2.0f, 1, true, true, false},
      {"a bomb running", withSpell,
       [this](CSTGPlayerScriptVosk&) { effects_->AddEffect(std::make_unique<CSTGBombBase>(), CSTGTaskEffect::kBombId); },
       3.0f, 0, false, true, false},
      {"forbidden", withSpell, [](CSTGPlayerScriptVosk& p) { p.forbidBomb = 1; }, 3.0f, 0, false, false, false},
      {"no bombs", withSpell, [](CSTGPlayerScriptVosk& p) { p.bombs = 0.5f; }, 0.5f, 0, false, false, false},
      {"the boss's last spell", withSpell,
       [this](CSTGPlayerScriptVosk&) { manager_->AddBoss(std::make_unique<LastSpellBoss>(&log_)); }, 3.0f, 0, false,
       false, false},
      {"no SpellCard event", "script_player_main { @MainLoop { CallSpellCard(); } }", [](CSTGPlayerScriptVosk&) {},
       2.0f, 1, false, false, false},
      {"SpellCard fails", "script_player_main { @MainLoop { CallSpellCard(); } @SpellCard { Log(\"spell\"); let a = [1]; a[3] = 1; } }",
       [](CSTGPlayerScriptVosk&) {}, 2.0f, 0, true, false, true},
      {"a border breaks", withSpell,
       [this](CSTGPlayerScriptVosk&) { effects_->AddEffect(std::make_unique<CSTGAurelith>(300), CSTGTaskEffect::kBorderId); },
       3.0f, 1, false, false, false},
      {"a border already breaking", withSpell,
       [this](CSTGPlayerScriptVosk&) {
         auto border = std::make_unique<CSTGAurelith>(300);
         border->Break();
         effects_->AddEffect(std::move(border), CSTGTaskEffect::kBorderId);
       },
       3.0f, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_->GetScriptCache().ClearAll();
    scene_->bombCount = 0;
    scene_->bombInSpell = 0;
    scene_->spellCardBonusFlag = 1;
    CSTGPlayerScriptVosk* player = MakePlayerOf(c.file);
    c.before(*player);
    log_.clear();
    PlayerFrame();
    EXPECT_FLOAT_EQ(player->bombs, c.bombsAfter);
    EXPECT_EQ(scene_->bombCount, c.bombsCounted);
    EXPECT_EQ(scene_->bombInSpell, c.bombsCounted);
    EXPECT_EQ(scene_->spellCardBonusFlag, c.bombsCounted == 1 ? 0 : 1);
    const std::vector<std::string> lines = EventLines();
    EXPECT_EQ(!lines.empty() && lines[0] == "spell", c.spell);
    EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kBombId) != nullptr, c.spellObject);
    if (c.bombsCounted == 1 && c.spellObject) EXPECT_EQ(lines.back(), "card 7.000000");  // its first work ran
    EXPECT_EQ(player->HasErrorFlag(), c.error);
    EXPECT_EQ(player->bombRequest, c.error ? 1 : 0);  // an error ends the work before the request is cleared
    DeletePlayer();
    effects_->DeleteAll();
    manager_->DeleteAllEnemy();
  }
}

// UseSpellCard of a name that is no spell block of the file (the main block's empty name
// included) stops the player with the message; the scene returns to the list at its next work. A
// spell block whose compile failed is reported each time it is used.
TEST_F(PlayerScript, UseSpellCardOfNoSpellBlockStopsThePlayer) {
  for (const std::string name : {"Nope", ""}) {
    SCOPED_TRACE(name);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    services_->pending = false;
    log_.clear();
    scene_->GetScriptCache().ClearAll();
    CSTGPlayerScriptVosk* player = MakePlayerOf("script_player_main { @MainLoop { UseSpellCard(\"" + name +
                                                "\", 0); Log(\"after\"); } }\nscript_spell A { }");
    player->Work();
    EXPECT_TRUE(player->HasErrorFlag());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].second.find("未定义符卡(" + name + ")。"), std::string::npos) << boxes_[0].second;
    EXPECT_TRUE(EventLines().empty());
    EXPECT_FALSE(effects_->FindById(CSTGTaskEffect::kBombId));
    EXPECT_TRUE(Lines("returnToMenu 1").empty());
    player->Work();
    EXPECT_EQ(Lines("returnToMenu 1").size(), 1u);
    DeletePlayer();
  }
  boxes_.clear();
  testsupport::StartPlayBoxesAfresh();  // a play of its own
  scene_->GetScriptCache().ClearAll();
  CSTGPlayerScriptVosk* player =
      MakePlayerOf("script_player_main { @MainLoop { UseSpellCard(\"A\", 0); } }\nscript_spell A {\n@MainLoop { x = ; } }");
  EXPECT_TRUE(boxes_.empty());
  for (int i = 0; i < 2; ++i) {
    PlayerFrame();
    PlayerFrame();
  }
  // The first frame's spell reports its compile error; the next one's is the same file failing again,
  // which shows nothing: the spell is not used and the player's script goes on.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].second.find("(3行目)"), std::string::npos) << boxes_[0].second;
  EXPECT_FALSE(player->HasErrorFlag());
}

// Shots and objects: refused outside the normal state or under a shot ban, effect objects always;
// CreatePlayerShot01 truncates x only.
TEST_F(PlayerScript, ShotsAndObjectsComeOnlyInTheNormalStateWithoutAShotBan) {
  CSTGPlayerScriptVosk* player = MakePlayerOf(
      "script_player_main { @MainLoop {\n"
      "  Log(ToString(CreatePlayerShot01(100.7, 100.7, 3, 270, 1.5, 2, 1)));\n"
      "  Log(ToString(Obj_Create(2))); Log(ToString(Obj_Create(5))); Log(ToString(Obj_Create(6)));\n"
      "} @Missed {\n"
      "  Log(ToString(CreatePlayerShot01(100.7, 100.7, 3, 270, 1.5, 2, 1)));\n"
      "  Log(ToString(Obj_Create(2))); Log(ToString(Obj_Create(5)));\n"
      "} }");
  player->Work();
  std::vector<std::string> lines = EventLines();
  ASSERT_EQ(lines.size(), 4u);
  const auto* shot = dynamic_cast<const CSTGPlayerShot01*>(shots_->GetById(std::stoi(lines[0])));
  ASSERT_NE(shot, nullptr);
  EXPECT_FLOAT_EQ(shot->x, 100.0f);
  EXPECT_FLOAT_EQ(shot->y, 100.7f);
  EXPECT_EQ(shot->side, 0);
  EXPECT_EQ(shot->owner, 0x10000);
  EXPECT_EQ(shot->life, 2);
  const CSTGShotBase* object = shots_->GetById(std::stoi(lines[1]));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->side, 0);
  EXPECT_EQ(object->owner, 0x10000);
  EXPECT_NE(effects_->GetById(std::stoi(lines[2])), nullptr);
  EXPECT_EQ(lines[3], "-1.000000");  // no spell objects in the player table
  for (const char* how : {"window", "ban"}) {
    SCOPED_TRACE(how);
    log_.clear();
    if (std::string(how) == "window") {
      player->state = 4;
      player->stateTimer = 100;
    } else {
      player->state = 0;
      player->forbidShot = 1;
    }
    player->Work();
    lines = EventLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "-1.000000");
    EXPECT_EQ(lines[1], "-1.000000");
    EXPECT_NE(effects_->GetById(std::stoi(lines[2])), nullptr);
  }
}

// Obj_Delete of the player table deletes object shots but leaves any other shot alone.
TEST_F(PlayerScript, ObjDeleteTakesOnlyObjectShots) {
  hittest::ProbeBullet* bullet = Bullet(1, 5, 10, 10);
  const std::string id = std::to_string(bullet->id);
  CSTGPlayerScriptVosk* player = MakePlayerOf(
      "script_player_main { @MainLoop { let s = Obj_Create(2); Obj_Delete(s); Obj_Delete(" + id +
      "); Log(ToString(s)); } }");
  player->Work();
  const std::vector<std::string> lines = EventLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(shots_->GetById(std::stoi(lines[0]))->dying, 1);
  EXPECT_EQ(bullet->dying, 0);
}

// The rows that set the player's numbers.
TEST_F(PlayerScript, ItsRowsSetThePlayersNumbers) {
  CSTGPlayerScriptVosk* player = MakePlayerOf(
      "script_player_main { @Initialize { SetGrazeCircle(40); SetSpeed(5, 2); SetRebirthFrame(20);\n"
      "  SetRebirthFrameReduction(-4); SetInitialBombCount(5); SetItemCollectLine(120); SetAutoEffect(false);\n"
      "  SetPlayerLifeImage(\"img\\life.png\", 1, 2, 3, 4); SetGraphicRect(5, 6, 7, 8); } @MainLoop {} }");
  EXPECT_DOUBLE_EQ(player->grazeRadius, 20.0);
  EXPECT_FLOAT_EQ(player->fastSpeed, 5.0f);
  EXPECT_FLOAT_EQ(player->slowSpeed, 2.0f);
  EXPECT_EQ(player->rebirthFrames, 20);
  EXPECT_EQ(player->maxRebirthFrames, 20);
  EXPECT_EQ(player->rebirthFrameReduction, 0);
  EXPECT_EQ(player->initialBombs, 5);
  EXPECT_FLOAT_EQ(player->bombs, 5.0f);
  EXPECT_EQ(player->itemCollectLine, 120);
  EXPECT_FALSE(player->AutomaticEffect());
  EXPECT_EQ(player->lifeTexture, "img\\life.png");
  EXPECT_EQ(player->lifeRect, (SourceRect{1, 2, 3, 4}));
  EXPECT_EQ(player->graphicRect, (std::array<int32_t, 4>{5, 6, 7, 8}));
  // ResetPosition: the start position, the normal state and the initial bombs again.
  player->bombs = 0.0f;
  player->x = 10.0f;
  player->state = 3;
  player->ResetPosition();
  EXPECT_FLOAT_EQ(player->bombs, 5.0f);
  EXPECT_FLOAT_EQ(player->x, 224.0f);
  EXPECT_FLOAT_EQ(player->y, 400.0f);
  EXPECT_EQ(player->state, 0);
}

// A player put at a huge or infinite coordinate is on the field's bound after its next move.
TEST_F(PlayerScript, AHugeCoordinateEndsOnTheBoundAfterTheNextMove) {
  CSTGPlayerScriptVosk* player = MakePlayerOf(
      "script_player_main { let n = 0; let v = 1000000000000000000000000000000;\n"
      "  @MainLoop { if (n == 0) { SetX(v); SetY(-(v * v * v * v * v * v * v * v * v * v * v)); } n++; } }");
  player->Work();
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_[0].second);
  EXPECT_FLOAT_EQ(player->x, 32.0f + 384.0f - 12.0f);
  EXPECT_FLOAT_EQ(player->y, 16.0f + 16.0f);
}

// The death-bomb window that runs out switches to the respawn without raising the invincibility.
TEST_F(PlayerScript, TheRespawnAfterTheWindowKeepsTheInvincibilityRunningDown) {
  CSTGPlayerScriptVosk* player = MakePlayerOf("script_player_main { @MainLoop {} }");
  const int32_t lives = player->lives = 3;
  player->OnHit();
  ASSERT_EQ(player->invincibility, 120);
  for (int f = 0; f < 15; ++f) player->Work();
  EXPECT_EQ(player->state, 3);
  EXPECT_EQ(player->lives, lives - 1);
  EXPECT_EQ(player->invincibility, 105);
}

// A player file inside a registered archive: shown under the archive's directory, kept by archive
// and entry (two files of one archive keep their own entries).
TEST_F(PlayerScript, APlayerFromAnArchiveIsShownUnderTheArchivesDirectory) {
  WritePack("player/pack.dat",
            {{"a.txt", "script_player_main { @Initialize { Log(GetCurrentScriptDirectory()); } }\n"
                       "script_spell S { @Initialize { Log(\"spell \" ~ GetCurrentScriptDirectory()); } }"},
             {"b.txt", "script_player_main { @MainLoop { } }"}});
  dir_->app().AddPackFile("player\\pack.dat");
  const std::string pack = dir_->dir().internal() + "player\\pack.dat";
  CSTGPlayerScriptVosk* a = new CSTGPlayerScriptVosk(dir_->dir().internal() + "script\\x\\a.txt");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(a->GetPath(), dir_->dir().internal() + "player\\a.txt");
  EXPECT_EQ(a->GetCachePath(), ScriptCacheKey(pack, "a.txt"));
  EXPECT_EQ(a->GetScriptCachePath(), a->GetCachePath());
  EXPECT_EQ(EventLines(), std::vector<std::string>{"player\\"});
  services_->tasks.AddTask(a, CSTGPlayerBase::kTaskId, 1, 3);
  ASSERT_EQ(a->UseSpellCard("S", {}), CSTGTaskEffect::kBombId);
  Frame();
  EXPECT_EQ(EventLines(), (std::vector<std::string>{"player\\", "spell player\\"}));
  CSTGPlayerScriptVosk b(dir_->dir().internal() + "player\\b.txt");
  EXPECT_EQ(b.GetCachePath(), ScriptCacheKey(pack, "b.txt"));
  EXPECT_TRUE(scene_->GetScriptCache().Contains(a->GetCachePath()));
  EXPECT_TRUE(scene_->GetScriptCache().Contains(b.GetCachePath()));
  EXPECT_EQ(scene_->GetScriptCache().GetEntryCount(), 2u);
}

// A player made while its file's entry exists uses the entry as it is (spell blocks not read
// again) and keeps its own compilation; an enemy of the same path does not take the player's main.
TEST_F(PlayerScript, AnExistingEntryIsUsedAsItIsAndTheMainRecordIsOnlyThePlayers) {
  const std::string first = "script_player_main { @Initialize { Log(\"first\"); } } script_spell A { @Initialize { Log(\"A\"); } }";
  CSTGPlayerScriptVosk* player = MakePlayerOf(first);
  const CompiledScriptCache::Record spellA = scene_->GetScriptCache().Find(PlayerPath("p.txt"), "A");
  ASSERT_TRUE(spellA);
  EXPECT_EQ(spellA->kind, ScriptBlockKind::SpellCard);
  EXPECT_EQ(scene_->GetScriptCache().Find(PlayerPath("p.txt"), "")->kind, ScriptBlockKind::PlayerMain);
  DeletePlayer();
  // The file changes; the entry stays: the new main is compiled, the spells are the old ones.
  log_.clear();
  player = MakePlayerOf("script_player_main { @Initialize { Log(\"second\"); } } script_spell B { }");
  EXPECT_EQ(EventLines(), std::vector<std::string>{"second"});
  EXPECT_EQ(scene_->GetScriptCache().Find(PlayerPath("p.txt"), "A"), spellA);
  EXPECT_FALSE(scene_->GetScriptCache().Find(PlayerPath("p.txt"), "B"));
  EXPECT_EQ(player->UseSpellCard("A", {}), CSTGTaskEffect::kBombId);
  DeletePlayer();
  effects_->DeleteAll();
  // An enemy of the player file's path reads the file itself rather than run the player's main.
  boxes_.clear();
  CSTGEnemySpawnRecord record;
  record.scriptPath = PlayerPath("p.txt");
  auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(record));
  CSTGEnemyScriptVosk* raw = enemy.get();
  manager_->AddEnemy(std::move(enemy));
  EXPECT_TRUE(raw->HasErrorFlag());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].second, "script_enemy_main不存在。");
}

}  // namespace
}  // namespace scriptobjtest
