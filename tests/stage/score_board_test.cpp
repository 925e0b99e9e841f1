/*
 * Checks what the score board draws by rendering a whole scene and looking at the recorded draws
 * and numbers. The fixture adds two small textures and puts a boss manager under the test's
 * control into the scene; each case then sets fields of the player, scene or boss and calls Draws,
 * which renders once and returns the centres of the draws that used one texture. Several items
 * share the System texture, so the tests tell them apart by screen position. Numbers arrive in a
 * separate list in the services, which a test has to clear itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/graphics/texture_manager.h"
#include "stg/stage/scene_managers.h"
#include "tests/stage/stage_world.h"

namespace stagetest {
namespace {

// A boss as the enemy manager reports it.
struct ProbeBossManager : ProbeEnemyManager {
  using ProbeEnemyManager::ProbeEnemyManager;
  // Leaves *status untouched when there is no boss, so a caller may use it only after a true
  // result.
  bool GetBossStatus(stg::BossStatus* status) const override {
    if (!boss) return false;
    *status = state;
    return true;
  }
  bool boss = false;
  stg::BossStatus state;
};

class ScoreBoardTest : public StageWorld {
 protected:
  void SetUp() override {
    StageWorld::SetUp();
    system_ = AddPixels("img\\System.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    life_ = AddPixels("img\\life.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    // The creator has to be in place before the scene is added and started, since bosses_ is set
    // only when the creator runs.
    stg::GetTaskCreators().enemyManager = [this]() -> CTaskWorkSpace* {
      bosses_ = new ProbeBossManager(&log_);
      return bosses_;
    };
    scene_ = AddScene();
    scene_->StartStage();
    player_ = scene_->GetPlayer();
    player_->lifeTexture = "img\\life.png";
    player_->lifeRect = {0, 0, 32, 32};
  }
  void TearDown() override {
    device()->SetDrawRecording(false);
    StageWorld::TearDown();
    // The texture manager outlives the case: the next case adds these names afresh.
    manager_->DeleteTexture("img\\System.png");
    manager_->DeleteTexture("img\\life.png");
  }
  // The draws of one Render with the texture, as their centres.
  std::vector<std::pair<float, float>> Draws(CTexture* texture) {
    // Clearing first limits the log to this one Render, so a test can call Draws repeatedly, for
    // different textures, without counting earlier draws.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    scene_->Render();
    device()->SetDrawRecording(false);
    std::vector<std::pair<float, float>> centres;
    for (const platform::DrawRecord& d : device()->GetDrawLog()) {
      if (d.texture != texture->GetDeviceTexture()) continue;
      std::vector<platform::ScreenVertex> v = d.ScreenVertices();
      float x = 0, y = 0;
      for (const auto& p : v) {
        // Averaging the vertices gives the centre whatever their order, and the rounding below
        // hides the half-pixel shift enough for exact comparison.
        x += p.x / v.size();
        y += p.y / v.size();
      }
      centres.push_back({std::round(x), std::round(y)});
    }
    return centres;
  }
  // Counts the draws in one row, within 2 pixels of y. Bomb icons lie at 230 and a badge at 192,
  // so the rows don't mix.
  size_t At(const std::vector<std::pair<float, float>>& draws, float y) {
    size_t n = 0;
    for (auto [dx, dy] : draws) n += std::fabs(dy - y) < 2 ? 1 : 0;
    return n;
  }

  CTexture* system_ = nullptr;
  CTexture* life_ = nullptr;
  ProbeBossManager* bosses_ = nullptr;
  CSTGSystem* scene_ = nullptr;
  CSTGPlayerBase* player_ = nullptr;
};

TEST_F(ScoreBoardTest, LifeAndBombIconCounts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t lives;
    float bombs;
    size_t lifeIcons, bombIcons;
  };
  // Icons stop at the first that lies wholly past the right edge: 524 + 18k - 8 >= 640 from k = 7,
  // 512 + 20k - 8 >= 640 from k = 7.
  const Case cases[] = {{1, 0.0f, 0, 0}, {2, 1.0f, 1, 1}, {4, 2.5f, 3, 3}, {2000000000, 2e9f, 7, 7},
                        {0, nan, 0, 0},  {-3, -1.0f, 0, 0}};
  for (const Case& c : cases) {
    player_->lives = c.lives;
    player_->bombs = c.bombs;
    EXPECT_EQ(Draws(life_).size(), c.lifeIcons) << c.lives;
    EXPECT_EQ(At(Draws(system_), 230), c.bombIcons) << c.bombs;
  }
}

TEST_F(ScoreBoardTest, BadgesOfTheLastSpellAndForbiddenBombs) {
  // With no bombs the row at 230 has no icons, so the full lists below contain nothing but badges.
  player_->bombs = 0;
  EXPECT_EQ(At(Draws(system_), 192), 0u);
  player_->forbidBomb = 1;
  EXPECT_EQ(Draws(system_), (std::vector<std::pair<float, float>>{{560, 230}}));
  player_->forbidBomb = 0;
  bosses_->boss = true;
  bosses_->state = {100.0, 200.0f, true};
  EXPECT_EQ(Draws(system_), (std::vector<std::pair<float, float>>{{576, 192}, {560, 230}}));
}

TEST_F(ScoreBoardTest, BossMarkerAlphaAndPlace) {
  scene_->enemyMarkerFlag = 1;
  bosses_->boss = true;
  player_->bombs = 0;
  player_->x = 200;
  struct Case {
    float bossX;
    double life;
    int alpha;  // -1: no marker
  };
  // The player stands at 200, and the alpha grows with the distance: 96 at 10 pixels, 150 at 50
  // and 248 at 200. Bosses exactly at 32 or 416 get no marker, and neither does one with no life
  // left.
  const Case cases[] = {{210, 1, 96}, {250, 1, 150}, {400, 1, 248}, {32, 1, -1}, {416, 1, -1}, {250, 0, -1}};
  for (const Case& c : cases) {
    bosses_->state = {c.life, c.bossX, false};
    device()->ClearDrawLog();
    std::vector<std::pair<float, float>> d = Draws(system_);
    if (c.alpha < 0) {
      EXPECT_TRUE(d.empty()) << c.bossX;
      continue;
    }
    ASSERT_EQ(d.size(), 1u) << c.bossX;
    // Corners are truncated to whole pixels and moved by -0.5.
    EXPECT_NEAR(d[0].first, c.bossX, 1.5) << c.bossX;
    EXPECT_NEAR(d[0].second, 474, 1.5) << c.bossX;
    // back() takes the last draw of any texture, so this relies on the marker being drawn last.
    const platform::DrawRecord& rec = device()->GetDrawLog().back();
    EXPECT_EQ(rec.ScreenVertices()[0].diffuse >> 24, static_cast<uint32_t>(c.alpha)) << c.bossX;
  }
}

TEST_F(ScoreBoardTest, NumbersAndNothingWithoutAPlayer) {
  scene_->GetScore().score = 1234;
  scene_->GetScore().normPoint = -1;
  // Draws resets only the device's log, so the numbers of earlier renders would add up without
  // this.
  services_->numbers.clear();
  Draws(system_);
  ASSERT_EQ(services_->numbers.size(), 3u);
  EXPECT_EQ(services_->numbers[0].value, 1234);
  EXPECT_EQ(services_->numbers[0].digits, 10);
  EXPECT_EQ(services_->numbers[2].digits, 4);
  // A normPoint of -1 shows three numbers; a real value adds a fourth.
  scene_->GetScore().normPoint = 50;
  services_->numbers.clear();
  Draws(system_);
  ASSERT_EQ(services_->numbers.size(), 4u);
  EXPECT_EQ(services_->numbers[3].x, 572.0f);

  scene_->statusVisible = 0;
  services_->numbers.clear();
  // Bombs are set so that icons would appear if the hidden status were drawn after all.
  player_->bombs = 3;
  EXPECT_TRUE(Draws(system_).empty());
  EXPECT_TRUE(services_->numbers.empty());

  // Made visible again first, so that the empty result below comes from the deleted task and not
  // from the switch.
  scene_->statusVisible = 1;
  services_->tasks.DeleteTask(1006);
  EXPECT_TRUE(Draws(system_).empty());
  EXPECT_TRUE(services_->numbers.empty());
}

}  // namespace
}  // namespace stagetest
