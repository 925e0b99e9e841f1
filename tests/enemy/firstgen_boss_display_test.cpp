// What a first-generation boss draws: its "@DrawLoop", its magic circle, six lights, time and life
// bar (the draw log of the headless device and the digits asked for), the plural bar's ticks and
// group bars, and the pixels of it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/texture.h"
#include "platform/message_box.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"

namespace {

// Renders a first-generation boss on a headless device and checks the result three ways: the
// recorded draw calls, the numbers requested, and the pixels. The fixture builds the scene, effect
// and enemy managers. Each test then fills the step list with Steps before Boss compiles a script
// and adds the enemy. Work advances frames, while Rendered records a single Render call, so a test
// can change the boss's fields between renders without letting a frame react to them. The number
// list is never emptied, so it grows with each render of a test.
class NumberServices : public enemytest::FakeServices {
 public:
  using FakeServices::FakeServices;
  // Keeps the value alone; position and formatting are dropped, so the tests can judge which
  // number was asked for but not where it went.
  void DrawNumber(float, float, int64_t value, int32_t, int32_t, int32_t, uint32_t) override {
    numbers.push_back(value);
  }
  std::vector<int64_t> numbers;
};

// An axis-aligned bounding box in screen space, so a rotated quad measures wider than its own
// side; AreaOf is the measure that rotation leaves alone.
struct Extent {
  float width, height, centreX, centreY;
};

// The area the record's triangles cover (a rotated quad keeps its area).
float AreaOf(const platform::DrawRecord& d) {
  const auto v = d.ScreenVertices();
  auto tri = [&](size_t a, size_t b, size_t c) {
    // Half the absolute cross product of two edges, so the winding order does not matter: (0,0),
    // (4,0), (0,3) gives |4 * 3 - 0 * 0| / 2 = 6.
    return std::abs((v[b].x - v[a].x) * (v[c].y - v[a].y) - (v[c].x - v[a].x) * (v[b].y - v[a].y)) / 2;
  };
  float area = 0;
  // The primitive type decides which vertices form a triangle: separate triples in a list, vertex
  // 0 plus two neighbours in a fan, and a sliding window of three for anything else, which is read
  // as a strip. The bounds add to i rather than subtract from size(), since an unsigned size below
  // 2 would wrap round.
  if (d.type == platform::D3DPT_TRIANGLELIST) {
    for (size_t i = 0; i + 2 < v.size(); i += 3) area += tri(i, i + 1, i + 2);
  } else if (d.type == platform::D3DPT_TRIANGLEFAN) {
    for (size_t i = 1; i + 1 < v.size(); ++i) area += tri(0, i, i + 1);
  } else {
    for (size_t i = 0; i + 2 < v.size(); ++i) area += tri(i, i + 1, i + 2);
  }
  return area;
}

Extent ExtentOf(const platform::DrawRecord& d) {
  const auto v = d.ScreenVertices();
  // The limits start inverted so that the first vertex replaces all four. A record without
  // vertices would come out with a width of -2e9.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& p : v) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {maxX - minX, maxY - minY, (minX + maxX) / 2, (minY + maxY) / 2};
}

class FirstGenBossDisplay : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    dir_->app().SeedStageRand(5);
    stg::InstallSystemServices(&services_);
    // The comma expression counts the box and then answers 1, so no real dialog waits for input.
    // The hook captures this fixture, which is why TearDown has to remove it.
    platform::SetMessageBoxHook([this](std::string_view, std::string_view, unsigned) { return ++boxes_, 1; });
    scene_ = std::make_unique<CSTGSystem>();
    effects_ = std::make_unique<CSTGTaskEffect>();
    enemies_ = std::make_unique<CSTGTaskEnemy>();
    AddPixels("img\\System.png", 256, 512, std::vector<uint32_t>(256 * 512, 0xFFFFFFFF));
  }
  // The managers go in the reverse of their creation order while the services and the message hook
  // are still installed, so whatever runs during their destruction still finds both.
  void TearDown() override {
    enemies_.reset();
    effects_.reset();
    scene_.reset();
    platform::SetMessageBoxHook(nullptr);
    stg::InstallSystemServices(nullptr);
    manager_->DeleteTexture("img\\System.png");
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
    dir_.reset();
  }
  // SetLife(100) comes before the caller's statements, so init may override it. The boss stands at
  // (200, 150), the point the position and pixel checks rely on.
  CSTGEnemyScript* Boss(const std::string& init, const std::string& draw = "") {
    const std::string text =
        "script_enemy_main { @Initialize { SetLife(100); " + init + " } @MainLoop { } @DrawLoop { " + draw + " } }";
    auto boss = std::make_unique<CSTGEnemyScript>("boss.txt", text, 0, 0, 200.0f, 150.0f, 0.0f, 0.0f, 0.0);
    CSTGEnemyScript* raw = boss.get();
    // The raw pointer is taken before the move empties the unique_ptr, and is handed out only if
    // the manager accepted the boss. The manager owns it, so the pointer is valid only until the
    // boss is removed.
    return enemies_->AddBoss(std::move(boss)) == 1 ? raw : nullptr;
  }
  // Clearing first and recording only around Render keeps draws from set-up or earlier renders out
  // of the returned list.
  std::vector<platform::DrawRecord> Rendered() {
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    enemies_->Render();
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  // Counts the records whose destination blend is ONE. The circle and the lights draw that way and
  // the life bar does not, which lets a test tell them apart.
  static int Additive(const std::vector<platform::DrawRecord>& draws) {
    return static_cast<int>(std::count_if(draws.begin(), draws.end(), [](const platform::DrawRecord& d) {
      return d.destBlend == platform::D3DBLEND_ONE;
    }));
  }
  // Adds one step per listed group number, each with 100 as its life share, and makes the first
  // current. {0, 0, 1} means two steps in group 0 followed by one in group 1.
  void Steps(std::initializer_list<int32_t> groups) {
    for (int32_t g : groups) scene_->GetScriptPathList().Add(g, 100, "step");
    scene_->GetScriptPathList().SetCurrentStep(0);
  }

  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  enemytest::Log log_;
  // Takes the address of log_, so log_ must stay declared before it.
  NumberServices services_{&log_};
  int boxes_ = 0;
  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEffect> effects_;
  std::unique_ptr<CSTGTaskEnemy> enemies_;
};

TEST_F(FirstGenBossDisplay, ASpellCardBossDrawsItsCircleLightsTimeAndBar) {
  Steps({0});
  CSTGEnemyScript* boss = Boss("SetScore(1000); SetTimer(30);");
  ASSERT_NE(boss, nullptr);
  // Thirty seconds are 1800 frames, and ten frames of Work leave 1790, the number the circle's
  // size is computed from below.
  for (int i = 0; i < 10; ++i) enemies_->Work();
  const auto draws = Rendered();
  ASSERT_EQ(draws.size(), 8u);  // circle, six lights, bar
  EXPECT_EQ(Additive(draws), 7);
  const Extent circle = ExtentOf(draws[0]);
  // 1790 * 0.0005 + 0.1 = 0.995, still under the cap of 1.5. The scale enters the area squared.
  const float s = std::min(1790 * 0.0005f + 0.1f, 1.5f);
  EXPECT_NEAR(AreaOf(draws[0]) / (126.0f * 127.0f * s * s), 1.0f, 0.02f);  // corners land on whole pixels
  EXPECT_NEAR(circle.centreX, 200.0f, 1.5f);
  EXPECT_EQ(draws[0].ScreenVertices()[0].diffuse, 0xFF050505u);  // grey 10 / 2
  for (size_t i = 1; i <= 6; ++i) {
    const uint32_t c = draws[i].ScreenVertices()[0].diffuse;
    EXPECT_EQ(c >> 24, c & 0xFF);  // every byte the light's brightness
  }
  EXPECT_NE(draws.back().destBlend, platform::D3DBLEND_ONE);
  ASSERT_EQ(services_.numbers.size(), 1u);
  // 1790 / 60 is 29.8, and the fraction is dropped rather than rounded.
  EXPECT_EQ(services_.numbers[0], 29);
}

TEST_F(FirstGenBossDisplay, WithoutATimerTheCircleIsAtItsLargestAndTheTimeShows99) {
  Steps({0});
  CSTGEnemyScript* boss = Boss("SetScore(1000);");
  enemies_->Work();
  auto draws = Rendered();
  ASSERT_EQ(draws.size(), 8u);
  // 2.25 is the capped scale 1.5 squared.
  EXPECT_NEAR(AreaOf(draws[0]) / (126.0f * 127.0f * 2.25f), 1.0f, 0.02f);
  EXPECT_EQ(services_.numbers.back(), 99);
  // Minus five seconds, written straight into the field. No Work follows, so the time-out cannot
  // remove the boss before the render.
  boss->timer = -5 * 60;
  Rendered();
  EXPECT_EQ(services_.numbers.back(), 0);  // held within 0..99
  boss->score = 0;
  EXPECT_EQ(Rendered().size(), 7u);  // no score: no circle
  boss->life = 0;
  EXPECT_EQ(Additive(Rendered()), 0);  // no life: no lights either
}

TEST_F(FirstGenBossDisplay, APluralBarHasTicksForItsStepsAndBarsForTheGroupsToCome) {
  Steps({0, 0, 1});
  ASSERT_NE(Boss(""), nullptr);
  for (int i = 0; i < 60; ++i) enemies_->Work();
  const auto draws = Rendered();
  // Six lights; the bar; ticks at the start, at the whole group and at the second step; one group bar.
  ASSERT_EQ(draws.size(), 6u + 1u + 3u + 1u);
  const Extent bar = ExtentOf(draws[6]);
  EXPECT_NEAR(bar.width, 270.0f, 1.01f);  // (life 100 + the later step's 100) / the group's 200
  const Extent groupBar = ExtentOf(draws.back());
  // The right end L + 62 less the left end L + 6 leaves 56.
  EXPECT_NEAR(groupBar.width, 56.0f, 0.01f);  // 58 / 1 from L + 6 to L + 4 + 58
}

TEST_F(FirstGenBossDisplay, TheDisplayShowsInPixels) {
  Steps({0});
  CSTGEnemyScript* boss = Boss("SetScore(1000);");
  for (int i = 0; i < 60; ++i) enemies_->Work();
  // Opaque black leaves every colour byte at zero, so a lit pixel can only come from the render
  // that follows. The lit test masks the alpha out because the clear sets it.
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  graphics_->SetBlendMode(1);
  enemies_->Render();
  const auto lit = [](uint32_t argb) { return (argb & 0xFFFFFF) != 0; };
  EXPECT_TRUE(lit(Pixel(32 + 72 + 100, 16 + 10)));   // the life bar
  // x is 379, five pixels beyond 104 + 270, where a full bar stops.
  EXPECT_FALSE(lit(Pixel(32 + 72 + 275, 16 + 10)));  // past its end
  EXPECT_TRUE(lit(Pixel(200, 150)));                 // the magic circle at the boss
  // This point is 250 pixels below the boss. Even at scale 1.5 the circle's half diagonal is only
  // about 134.
  EXPECT_FALSE(lit(Pixel(200, 400)));
  EXPECT_EQ(boss->IsFailed(), 0);
}

TEST_F(FirstGenBossDisplay, AFailingDrawLoopClearsEveryEnemyAndShotAndDrawsNothingMore) {
  Steps({0});
  auto* shots = new CSTGTaskShot();
  services_.tasks.AddTask(shots, CSTGTaskShot::kTaskId, 3, 4);
  // Raised by hand so that its fall to 0 proves the failure stopped the recording.
  scene_->recordingFlag = 1;
  auto other = std::make_unique<CSTGEnemyScript>("o.txt", std::string("script_enemy_main { @Initialize { SetLife(1); } "
                                                                       "@Finalize { CreateShot01(0, 0, 1, 0, RED01, 0); } }"),
                                                 0, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(enemies_->AddEnemy(std::move(other)), 1);
  // The End sits in @DrawLoop, so the boss starts normally and fails only once Render runs. Its
  // @Initialize shot and the other enemy's @Finalize shot are there to show that none is left
  // afterwards.
  ASSERT_NE(Boss("CreateShot01(0, 0, 1, 0, RED01, 0);", "End;"), nullptr);
  const auto draws = Rendered();
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(enemies_->GetEnemyNum(), 0);
  EXPECT_EQ(shots->GetShotCount(), 0);
  EXPECT_EQ(scene_->recordingFlag, 0);
  services_.tasks.DeleteAllTasks();
}

TEST_F(FirstGenBossDisplay, ImagesAScriptLoadsAreTheStagesAndItDeletesOnlyThose) {
  dir_->dir().Write("img/mine.tga", sorvane_test::MakeTga(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)));
  dir_->dir().Write("img/up.tga", sorvane_test::MakeTga(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)));
  AddPixels("img\\Shot.png", 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF));
  Steps({0});
  // Three cases in one script: a name inside the program directory, a name that climbs out of it,
  // and the deletion of a texture the test registered itself rather than through the script.
  ASSERT_NE(Boss("LoadGraphic(img\\mine.tga); LoadGraphic(..\\..\\up.tga); DeleteGraphic(img\\Shot.png);"), nullptr);
  EXPECT_EQ(manager_->IsTextureLoaded("img\\mine.tga"), 1);
  EXPECT_EQ(manager_->IsTextureLoaded("img\\Shot.png"), 1);  // not the stage's: it stays
  EXPECT_TRUE(scene_->GetLoadedResources().OwnsTexture("img\\mine.tga"));
  ASSERT_EQ(scene_->GetLoadedResources().GetEntries().size(), 1u);  // the escaping name loaded nothing
  scene_->GetLoadedResources().Release();  // what the stage end does
  EXPECT_EQ(manager_->IsTextureLoaded("img\\mine.tga"), 0);
  // The stage's release leaves this texture alone because the stage does not own it, so the test
  // has to remove it.
  manager_->DeleteTexture("img\\Shot.png");
}

}  // namespace
