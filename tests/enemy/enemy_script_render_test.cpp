// What a script enemy draws after its "DrawLoop": a boss's six lights while it lives with its circle
// enabled, then its time and life bar (the draw log and the digits asked for).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/texture.h"
#include "script/script_services.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"

namespace {

// Checks what a boss adds to the screen by recording two outputs: the draws that reach the device
// and the numbers asked of the system services. Boss writes a fresh script and hands the enemy to
// the manager; Rendered then captures exactly one render pass, and Additive tells the lights from
// the bar by their blend mode. The services and the message handler have to be installed before
// the scene and managers are built, and are taken away only after those are destroyed.
struct Number {
  float x, y;
  int64_t value;
};

class NumberServices : public enemytest::FakeServices {
 public:
  using FakeServices::FakeServices;
  // Keeps only position and value and draws nothing, so digits never add to the device's draw log
  // and its counts stay those of lights and bar.
  void DrawNumber(float x, float y, int64_t value, int32_t, int32_t, int32_t, uint32_t) override {
    numbers.push_back({x, y, value});
  }
  std::vector<Number> numbers;
};

class EnemyScriptRender : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    dir_->app().SeedStageRand(99);
    stg::InstallSystemServices(&services_);
    script::set_script_message_box([this](const std::string&, const std::string& text) { boxes_.push_back(text); });
    scene_ = std::make_unique<CSTGSystem>();
    effects_ = std::make_unique<CSTGTaskEffect>();
    enemies_ = std::make_unique<CSTGTaskEnemy>();
    sheet_ = AddPixels("img\\System.png", 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
    scene_->GetScriptPathList().Add(0, 100, "boss");
    scene_->GetScriptPathList().SetCurrentStep(0);
  }
  void TearDown() override {
    // Reverse order of SetUp: enemies, effects and scene go while the services they may call are
    // still installed.
    enemies_.reset();
    effects_.reset();
    scene_.reset();
    // The installed handler captures this fixture, so it must not outlive it.
    script::set_script_message_box(nullptr);
    stg::InstallSystemServices(nullptr);
    manager_->DeleteTexture("img\\System.png");
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
    dir_.reset();
  }
  // The file counter gives each boss a new script name, so a cached compilation of an earlier boss
  // is never picked up. Answers null when the manager refuses the boss.
  CSTGEnemyScriptVosk* Boss(const std::string& initialize, const std::string& drawLoop = "") {
    const std::string name = "b" + std::to_string(files_++) + ".txt";
    dir_->dir().Write(name, "script_enemy_main { @Initialize { SetLife(100); " + initialize +
                                   " } @MainLoop {} @DrawLoop { " + drawLoop + " } }");
    CSTGEnemySpawnRecord record;
    record.scriptPath = dir_->dir().internal() + name;
    record.x = 200.0f;
    record.y = 100.0f;
    auto boss = std::make_unique<CSTGEnemyScriptVosk>(std::move(record));
    // Taken before the move, since the manager owns the boss afterwards and the unique_ptr here is
    // empty.
    CSTGEnemyScriptVosk* raw = boss.get();
    return enemies_->AddBoss(std::move(boss)) == 1 ? raw : nullptr;
  }
  // The draws of one render pass of the enemy manager.
  std::vector<platform::DrawRecord> Rendered() {
    // Clears the earlier pass first, so the log holds just the draws of this one.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    enemies_->Render();
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  // Counts draws whose destination factor is ONE, which adds to the picture instead of covering
  // it. The lights are drawn this way and the bar is not.
  static int Additive(const std::vector<platform::DrawRecord>& draws) {
    int n = 0;
    for (const platform::DrawRecord& d : draws) n += d.destBlend == platform::D3DBLEND_ONE ? 1 : 0;
    return n;
  }

  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  enemytest::Log log_;
  NumberServices services_{&log_};
  std::vector<std::string> boxes_;
  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEffect> effects_;
  std::unique_ptr<CSTGTaskEnemy> enemies_;
  CTexture* sheet_ = nullptr;
  int files_ = 0;
};

TEST_F(EnemyScriptRender, ALivingBossDrawsItsLightsThenItsTimeAndLifeBar) {
  ASSERT_NE(Boss("SetTimer(30);"), nullptr);
  // SetTimer(30) gives 30 x 60 = 1800 frames and this frame takes one. 1799 / 60 is 29.98, cut to
  // the 29 expected below.
  enemies_->Work();
  const std::vector<platform::DrawRecord> draws = Rendered();
  ASSERT_EQ(draws.size(), 7u);  // six lights, the bar
  EXPECT_EQ(Additive(draws), 6);
  // The last draw is not additive, which puts the bar after the six lights.
  EXPECT_NE(draws.back().destBlend, platform::D3DBLEND_ONE);
  ASSERT_EQ(services_.numbers.size(), 1u);
  EXPECT_EQ(services_.numbers[0].x, 384.0f);
  EXPECT_EQ(services_.numbers[0].y, 20.0f);
  EXPECT_EQ(services_.numbers[0].value, 29);  // 1799 frames left
}

TEST_F(EnemyScriptRender, AHiddenCircleOrNoLifeHidesTheLightsAndAnErrorDrawsNothing) {
  CSTGEnemyScriptVosk* boss = Boss("MagicCircle(false);");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(Additive(Rendered()), 0);
  boss->SetMagicCircle(true);
  EXPECT_EQ(Additive(Rendered()), 6);
  boss->life = 0.0;
  EXPECT_EQ(Additive(Rendered()), 0);
  // The list grows over the three passes, so the last entry belongs to the pass just made. A boss
  // without a timer shows 99.
  EXPECT_EQ(services_.numbers.back().value, 99);  // no timer
  // An error in "DrawLoop" stops the enemy: from then on nothing is drawn for it.
  enemies_->DeleteAllEnemy();
  services_.numbers.clear();
  // Reading the unassigned v fails only when the routine runs, so the boss loads normally and
  // breaks in its first render pass.
  ASSERT_NE(Boss("", "let v; let w = v + 1;"), nullptr);
  EXPECT_TRUE(Rendered().empty());
  EXPECT_EQ(boxes_.size(), 1u);
  // The time is left out in the very pass that failed, not just from the next one on.
  EXPECT_TRUE(services_.numbers.empty());
  EXPECT_TRUE(Rendered().empty());
  // Still one box after the second pass: the broken routine is not run again.
  EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
