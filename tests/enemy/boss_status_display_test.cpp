// The boss's time and life bar, from the digits asked for and the recorded draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/graphics/texture.h"
#include "stg/enemy/boss_status_display.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"
#include "tests/graphics/graphics_fixture.h"

namespace enemytest {
namespace {

using platform::DrawRecord;

// The arguments of one DrawNumber call, kept in parameter order because the recorder fills it by
// position.
struct Number {
  float x, y;
  int64_t value;
  int32_t size, digits, backing;
  uint32_t colour;
};

// Stands in for the game's services and stores each number asked for, so the time can be checked
// without looking at drawn digits.
class NumberServices : public FakeServices {
 public:
  using FakeServices::FakeServices;
  void DrawNumber(float x, float y, int64_t value, int32_t size, int32_t digits, int32_t backing,
                  uint32_t colour) override {
    numbers.push_back({x, y, value, size, digits, backing, colour});
  }
  std::vector<Number> numbers;
};

// Whole seconds at 60 frames each: 5939 / 60 gives 98 with the rest dropped. Negative timers give
// 0 and a boss without a timer shows 99.
TEST(BossTimerSecondsTest, SecondsAreClampedToTwoDigits) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {CSTGEnemyBase::kNoTimer, 99}, {1800, 30}, {5999, 99}, {5939, 98}, {60, 1}, {59, 0}, {0, 0}, {-1, 0}, {-600, 0}};
  for (auto [timer, seconds] : cases) EXPECT_EQ(BossTimerSeconds(timer), seconds) << timer;
}

// Builds a stage scene and a sheet but no enemy manager: the boss is a plain member handed
// straight to the functions under test.
class BossStatusDisplayTest : public sorvane_test::GraphicsTest {
 public:
  void SetUp() override {
    GraphicsTest::SetUp();
    stg::InstallSystemServices(&services_);
    scene_ = std::make_unique<CSTGSystem>();
    sheet_ = AddPixels("img\\System.png", 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
  }
  // The services are a member of this fixture, so the installed pointer must be cleared before the
  // fixture goes. The scene is destroyed first, while they are still installed.
  void TearDown() override {
    scene_.reset();
    stg::InstallSystemServices(nullptr);
    manager_->DeleteTexture("img\\System.png");
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
  }
  // Used for the display's own draws and for the expected ones alike, so both pass through the
  // same sheet and device before their corners are compared.
  std::vector<DrawRecord> Record(const std::function<void()>& draw) {
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    draw();
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  // The bar, tick and group-bar draws as the display should make them.
  void Bar(int32_t l, int32_t t, int32_t r, int32_t b) { sheet_->DrawRect(1, 1, 127, 11, l, t, r, b, 0xC0FFFFFF, 0xFFFFFF); }
  // Centred at y 26, halfway down the bar's 24 to 28.
  void Tick(float x) { sheet_->DrawRotated(1, 46, 255, 52, x, 26, 0.5f, 0.05f, 1.0f, 0, 0, 90, 0xC0FFFFFF, 0xFFFFFF); }
  // The count is asserted first because the loop indexes both lists by the same number. A failed
  // ASSERT leaves this helper only; the calling test goes on.
  void ExpectDraws(const std::vector<DrawRecord>& got, const std::vector<DrawRecord>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].texture, sheet_->GetDeviceTexture()) << i;
      EXPECT_EQ(got[i].srcBlend, platform::D3DBLEND_SRCALPHA) << i;
      const auto g = got[i].ScreenVertices();
      const auto w = want[i].ScreenVertices();
      ASSERT_EQ(g.size(), w.size()) << i;
      for (size_t k = 0; k < g.size(); ++k) {
        EXPECT_FLOAT_EQ(g[k].x, w[k].x) << "draw " << i << " corner " << k;
        EXPECT_FLOAT_EQ(g[k].y, w[k].y) << "draw " << i << " corner " << k;
        EXPECT_FLOAT_EQ(g[k].u, w[k].u) << "draw " << i << " corner " << k;
        EXPECT_FLOAT_EQ(g[k].v, w[k].v) << "draw " << i << " corner " << k;
        EXPECT_EQ(g[k].diffuse, w[k].diffuse) << "draw " << i;
      }
    }
  }
  // Reaches through the scene, so it must not be called once scene_ has been reset.
  ScriptPathList& List() { return scene_->GetScriptPathList(); }
  // Group 0: steps 0 (1000) and 1 (2000); group 1: step 2 (3000); at the first step.
  void ThreeSteps(int32_t w0 = 1000, int32_t w1 = 2000) {
    List().Add(0, w0, "a.txt");
    List().Add(0, w1, "b.txt");
    List().Add(1, 3000, "c.txt");
    List().SetCurrentStep(0);
  }

  // Declared before the services and the boss, which both hold its address. Members are destroyed
  // in reverse order, so the log is still there when the boss logs its destruction.
  Log log_;
  NumberServices services_{&log_};
  std::unique_ptr<CSTGSystem> scene_;
  CTexture* sheet_ = nullptr;
  ProbeEnemy boss_{"boss", &log_};
};

// With one record the share is life over maximum, both cut to whole numbers, times the fill. In a
// plural list it is the life plus the weights of the group's later steps, over the group's total:
// (500 + 2000) / 3000 for half the first boss. A divisor of 0, also one cut down from 0.5, gives
// 0.
TEST_F(BossStatusDisplayTest, TheLifeBarShare) {
  struct Case {
    const char* name;
    std::function<void(BossStatusDisplayTest&)> list;
    double life, maxLife;
    float fill;
    double share;
  };
  const std::vector<Case> cases = {
      {"one record: life over maximum", [](auto& t) { t.List().Add(0, 1000, "a.txt"); }, 500, 1000, 1, 0.5},
      {"the fill scales it", [](auto& t) { t.List().Add(0, 1000, "a.txt"); }, 500, 1000, 0.5f, 0.25},
      {"truncated life and maximum", [](auto& t) { t.List().Add(0, 1000, "a.txt"); }, 1000.7, 1000.9, 1, 1},
      {"a maximum of 0", [](auto& t) { t.List().Add(0, 1000, "a.txt"); }, 500, 0, 1, 0},
      {"a maximum below 1", [](auto& t) { t.List().Add(0, 1000, "a.txt"); }, 0.5, 0.5, 1, 0},
      {"plural: later steps plus life", [](auto& t) { t.ThreeSteps(); }, 1000, 1000, 1, 1},
      {"plural: half the first boss", [](auto& t) { t.ThreeSteps(); }, 500, 1000, 1, 2500.0 / 3000.0},
      {"plural: the group's last step",
       [](auto& t) {
         t.ThreeSteps();
         t.List().SetCurrentStep(1);
       },
       1000, 2000, 1, 1000.0 / 3000.0},
      {"plural: a group weighing 0", [](auto& t) { t.ThreeSteps(0, 0); }, 1000, 1000, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene is shared by the cases, so the records of the last one have to go first.
    List().Clear();
    c.list(*this);
    List().GetCurrentPath();
    boss_.life = c.life;
    boss_.maxLife = c.maxLife;
    EXPECT_DOUBLE_EQ(BossLifeBarShare(boss_, c.fill, List()), c.share);
  }
}

TEST_F(BossStatusDisplayTest, OneRecordDrawsTheTimeAndTheBar) {
  List().Add(0, 1000, "a.txt");
  boss_.life = 500;
  boss_.maxLife = 1000;
  boss_.timer = 1800;
  const auto got = Record([&] { DrawBossStatus(boss_, 1.0f); });
  ASSERT_EQ(services_.numbers.size(), 1u);
  const Number& n = services_.numbers[0];
  EXPECT_EQ(n.x, 384);
  EXPECT_EQ(n.y, 20);
  EXPECT_EQ(n.value, 30);
  EXPECT_EQ(n.size, 24);
  EXPECT_EQ(n.digits, 0);
  EXPECT_EQ(n.backing, 0);
  EXPECT_EQ(n.colour, 0xFFFFFFFFu);
  // The full bar spans 270 pixels, from 104 to 374. Half the life covers 135 of them and ends at
  // 239.
  ExpectDraws(got, Record([&] { Bar(104, 24, 239, 28); }));

  // These two calls run outside Record, so just their numbers are looked at: entry 1 for no timer,
  // entry 2 for a negative one.
  boss_.timer = CSTGEnemyBase::kNoTimer;
  DrawBossStatus(boss_, 1.0f);
  boss_.timer = -5;
  DrawBossStatus(boss_, 1.0f);
  EXPECT_EQ(services_.numbers[1].value, 99);
  EXPECT_EQ(services_.numbers[2].value, 0);
}

// A tick stands where the bar will end when a step begins: 104 + 270 x 3000 / 3000 = 374 for step
// 0 and 104 + 270 x 2000 / 3000 = 284 for step 1.
TEST_F(BossStatusDisplayTest, APluralListAddsTicksAndTheGroupsToCome) {
  ThreeSteps();
  boss_.life = 1000;
  boss_.maxLife = 1000;
  const auto got = Record([&] { DrawBossStatus(boss_, 1.0f); });
  ExpectDraws(got, Record([&] {
                Bar(104, 24, 374, 28);
                Tick(104);
                Tick(374);  // from step 0 on: the whole group
                Tick(284);  // from step 1 on: two thirds
                Bar(38, 24, 94, 28);  // one group to come
              }));
}

// With a total of 0 the bar is still drawn, but with no width, and the step ticks are left out.
// The groups to come share the strip from 38 to 94: each bar is 27 wide with a gap of 2, which
// makes the pitch of 29.
TEST_F(BossStatusDisplayTest, AGroupWeighingNothingKeepsOnlyTheLeftTick) {
  List().Add(0, 0, "a.txt");
  List().Add(0, 0, "b.txt");
  List().Add(1, 3000, "c.txt");
  List().Add(2, 10, "d.txt");
  List().SetCurrentStep(0);
  boss_.life = 1000;
  boss_.maxLife = 1000;
  const auto got = Record([&] { DrawBossStatus(boss_, 1.0f); });
  ExpectDraws(got, Record([&] {
                Bar(104, 24, 104, 28);
                Tick(104);
                Bar(38, 24, 65, 28);  // two groups to come, 29 px each
                Bar(67, 24, 94, 28);
              }));
}

TEST_F(BossStatusDisplayTest, NothingButTheTimeOnceThePluralPathHasEnded) {
  ThreeSteps();
  // Step 3 is one past the last index, 2, so there is no current boss to weigh; the time is still
  // asked for once.
  List().SetCurrentStep(3);
  boss_.life = 1000;
  boss_.maxLife = 1000;
  EXPECT_TRUE(Record([&] { DrawBossStatus(boss_, 1.0f); }).empty());
  EXPECT_EQ(services_.numbers.size(), 1u);
  // Destroyed in the middle of the test on purpose; the reset in TearDown then finds an empty
  // pointer and does nothing.
  scene_.reset();
  DrawBossStatus(boss_, 1.0f);  // no stage scene: nothing at all
  EXPECT_EQ(services_.numbers.size(), 1u);
}

}  // namespace
}  // namespace enemytest
