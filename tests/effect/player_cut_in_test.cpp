// The player's spell cut-in: the 48-frame hold of the stage's tasks and its one release however and
// whenever the cut-in goes, its slides and fades as drawn, and the textures it owns.
#include "stg/effect/player_cut_in.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "framework/graphics/texture_manager.h"
#include "stg/builtin_images.h"
#include "stg/effect/bomb_base.h"
#include "tests/effect/stage_effects_world.h"

namespace effecttest {
namespace {

// Checks the player's spell cut-in against probe tasks whose work counters show whether they are
// held. Adding a cut-in lowers the counters of the stage's tasks, its 49th work raises them again,
// and deleting it earlier must do the same, without a second raise later. The other tests compare
// the slides and fades with recorded draws, try pictures that cannot be used, and follow which
// textures disappear with the cut-in. The tests step the effects with WorkFrame and run the task
// list separately.
constexpr const char* kPicture = "img\\CutIn.png";
constexpr int32_t kCutInId = CSTGTaskEffect::kPlayerCutInId;

class PlayerCutInTest : public StageEffectsWorld {
 protected:
  void SetUp() override {
    StageEffectsWorld::SetUp();
    WriteImage("img/CutIn.png", 64, 32, 0xFFFFFFFF);
  }
  // The spell background, 1003, is optional so that a test can add it later, while a hold is
  // already running.
  void AddStageTasks(bool withSpellBackground = true) {
    for (int32_t id : {1002, 1006, 1007, 1008, 1009, 1013}) probes_[id] = AddTask(id);
    if (withSpellBackground) probes_[1003] = AddTask(1003);
  }
  CSTGBombBase* AddBomb() {
    auto bomb = std::make_unique<CSTGBombBase>();
    CSTGBombBase* raw = bomb.get();
    Effects().AddEffect(std::move(bomb), CSTGTaskEffect::kBombId);
    return raw;
  }
  CSTGPlayerCutIn01* AddCutIn(const std::string& title = "Test Sign", const std::string& picture = kPicture) {
    auto cutIn = std::make_unique<CSTGPlayerCutIn01>(title, picture);
    CSTGPlayerCutIn01* raw = cutIn.get();
    Effects().AddEffect(std::move(cutIn), kCutInId);
    return raw;
  }
  int32_t Counter(int32_t id) const { return tasks_.GetTask(id)->GetWorkCounter(); }

  // These pointers go stale once the task list deletes its tasks, so the map is cleared after
  // every DeleteAllTasks.
  std::map<int32_t, ProbeTask*> probes_;
};

TEST_F(PlayerCutInTest, HoldIsReleasedExactlyOnceWheneverAndHoweverTheCutInGoes) {
  enum Way { kDeleteById, kBombEnds, kDeleteAll };
  const char* wayNames[] = {"DeleteById", "bomb ends", "DeleteAll"};
  // The values sit on both sides of the release: after 48 works the hold is still on and deletion
  // has to end it, while after 49 the cut-in has released by itself and deletion must change
  // nothing.
  for (int32_t deleteAfter : {0, 20, 47, 48, 49, 60}) {
    for (Way way : {kDeleteById, kBombEnds, kDeleteAll}) {
      const std::string where = std::string(wayNames[way]) + " after " + std::to_string(deleteAfter) + " works";
      AddStageTasks();
      CSTGBombBase* bomb = AddBomb();
      AddCutIn();
      // Task 1002 is not suspended. It keeps its counter at 1 and gets the task parameter 1 for
      // the length of the hold instead.
      for (auto [id, task] : probes_) EXPECT_EQ(Counter(id), id == 1002 ? 1 : 0) << where << " task " << id;
      EXPECT_EQ(tasks_.GetTask(1002)->GetTaskParam(), 1) << where;
      for (int32_t n = 0; n < deleteAfter; ++n) {
        WorkFrame();
        // With n counted from 0, works 0 to 47 leave the hold on and work 48, the 49th, lifts it
        // from the bomb and the tasks together.
        EXPECT_EQ(bomb->cutInHold, n < 48 ? 1 : 0) << where << " work " << n;
        EXPECT_EQ(Counter(1006), n < 48 ? 0 : 1) << where << " work " << n;
      }
      if (way == kDeleteById) {
        EXPECT_EQ(Effects().DeleteById(kCutInId), 1) << where;
      } else if (way == kBombEnds) {
        // Only the bomb is deleted here. The check below that no cut-in is left shows that it goes
        // along with its bomb.
        EXPECT_EQ(Effects().DeleteById(CSTGTaskEffect::kBombId), 1) << where;
      } else {
        Effects().DeleteAll();
      }
      EXPECT_EQ(Effects().FindById(kCutInId), nullptr) << where;
      // The bomb outlives the cut-in in this case alone; after the other two the pointer must not
      // be read.
      if (way == kDeleteById) {
        EXPECT_EQ(bomb->cutInHold, 0) << where;
      }
      // A counter of 0 would mean a missed release, and 2 a second one.
      for (auto [id, task] : probes_) EXPECT_EQ(Counter(id), 1) << where << " task " << id;
      EXPECT_EQ(tasks_.GetTask(1002)->GetTaskParam(), 0) << where;
      // The first run of the task list in this round, so each probe must have worked exactly once,
      // including 1002, which was never suspended.
      tasks_.Work();
      for (auto [id, task] : probes_) EXPECT_EQ(task->works, 1) << where << " task " << id;
      Effects().DeleteAll();
      tasks_.DeleteAllTasks();
      probes_.clear();
    }
  }
}

TEST_F(PlayerCutInTest, ATaskMadeDuringTheHoldIsNotRaisedByTheRelease) {
  AddStageTasks(/*withSpellBackground=*/false);
  AddCutIn();
  for (int32_t n = 0; n < 10; ++n) WorkFrame();
  // The new task starts with a counter of 1. A release that raised every listed task, not just
  // those it had lowered, would leave it at 2.
  ProbeTask* late = AddTask(1003);
  for (int32_t n = 10; n < 60; ++n) WorkFrame();
  EXPECT_EQ(Counter(1003), 1);
  EXPECT_EQ(Counter(1006), 1);
  Effects().DeleteById(kCutInId);
  tasks_.Work();
  EXPECT_EQ(late->works, 1);
}

TEST_F(PlayerCutInTest, PictureBarAndTitleSlideAndFadeAsDrawn) {
  AddStageTasks();
  CSTGPlayerCutIn01* cutIn = AddCutIn();
  EXPECT_EQ(services_.sounds, std::vector<int32_t>{1});
  CTexture* picture = manager_->GetTexture(kPicture);
  CTexture* title = manager_->GetTexture(CSTGPlayerCutIn01::kTextName);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(title, nullptr);
  const int32_t tw = title->GetImageWidth(), th = title->GetImageHeight();
  ASSERT_GT(tw, 0);

  // The picture's x: 160 eased by 1/24 each of the first 48 frames, then 4 a frame back.
  float eased = 160.0f;
  std::vector<float> pictureX;
  // Each step takes off a 24th of what is left, so the position runs 160, 153.33, 146.94 and so
  // on, slowing as it nears 0.
  for (int32_t k = 0; k < 48; ++k) pictureX.push_back(eased -= eased / 24.0f);
  // Picked around the turning points: the title starts to move at 11, the bar is opaque from 16,
  // the title is in place at 30, and the picture turns back at 48.
  const int32_t frames[] = {0, 10, 11, 16, 30, 47, 48, 49, 60};
  int32_t worked = 0;
  for (int32_t k : frames) {
    // Frame k is the state after k + 1 works, hence the comparison with <=.
    while (worked <= k) {
      WorkFrame();
      ++worked;
    }
    const std::string where = "frame " + std::to_string(k);
    const float x = k < 48 ? pictureX[k] : pictureX[47] + 4.0f * (k - 48);
    // 48 steps of 5.3125 make exactly 255, reached at frame 47. Frame 48 still has 255, and frame
    // 60 is down to 191.25.
    const float alpha = k < 48 ? 5.3125f * (k + 1) : std::max(0.0f, 255.0f - 5.3125f * (k - 48));
    const float scale = 1.0f + 0.08f * std::max(0, k - 48);
    EXPECT_NEAR(cutIn->pictureX, x, 1e-3f) << where;
    EXPECT_FLOAT_EQ(cutIn->pictureAlpha, alpha) << where;
    EXPECT_NEAR(cutIn->pictureScale, scale, 1e-5f) << where;
    const int32_t barX = std::min(32, -32 + 4 * (k + 1));
    // The title trails the bar by 11 frames: at frame 10 it is still at -32 with alpha 0, at frame
    // 11 at -28 with alpha 15.
    const int32_t textX = std::min(48, -32 + 4 * std::max(0, k - 10));
    const uint32_t barAlpha = std::min(255, 15 * (k + 1)), textAlpha = std::min(255, 15 * std::max(0, k - 10));

    const std::vector<DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 3u) << where;
    effecttest::ExpectSprite(draws[0], *picture,
                             Sprite{{1, 1, 64, 32},
                                    32 + cutIn->pictureX,
                                    272,
                                    0.1f,
                                    cutIn->pictureScale,
                                    0,
                                    0,
                                    0,
                                    uint32_t(alpha) << 24 | 0xFFFFFF},
                             where);
    EXPECT_EQ(draws[0].srcBlend, platform::D3DBLEND_SRCALPHA) << where;
    EXPECT_EQ(draws[0].magFilter, platform::D3DTEXF_LINEAR) << where;
    EXPECT_EQ(TextureOf(draws[1]), stg::kSystemImage) << where;
    // The bar is 32 wider than the title's text, so its length follows the rendered title.
    ExpectRect(draws[1], barX, 450, barX + tw + 32, 454, barAlpha << 24 | 0xFFFFFF, where + " bar");
    EXPECT_EQ(draws[1].magFilter, platform::D3DTEXF_LINEAR) << where;
    EXPECT_EQ(TextureOf(draws[2]), CSTGPlayerCutIn01::kTextName) << where;
    ExpectRect(draws[2], textX, 440, textX + tw, 452, textAlpha << 24 | 0xFFFFFF, where + " title");
    // The texture can be larger than the text in it, so the far corner's coordinates are the text
    // size over the texture size, not 1.
    EXPECT_FLOAT_EQ(draws[2].ScreenVertices()[3].u, float(tw) / title->GetWidth()) << where;
    EXPECT_FLOAT_EQ(draws[2].ScreenVertices()[3].v, float(th) / title->GetHeight()) << where;
    EXPECT_EQ(draws[2].magFilter, platform::D3DTEXF_NONE) << where;
  }
  // Faded out: the picture is no longer drawn, the bar and title still are.
  while (worked < 97) {
    WorkFrame();
    ++worked;
  }
  // After 97 works the picture is at frame 96, where 255 - 5.3125 * 48 is exactly 0.
  EXPECT_EQ(cutIn->pictureAlpha, 0.0f);
  EXPECT_EQ(Draw().size(), 2u);
  EXPECT_EQ(services_.sounds, std::vector<int32_t>{1});
}

TEST_F(PlayerCutInTest, WithoutItsPictureItDrawsNothingAndStillHoldsAndReleases) {
  for (const char* path : {"img\\Missing.png", "..\\img\\CutIn.png", ""}) {
    AddStageTasks();
    AddCutIn("Sign", path);
    EXPECT_EQ(Counter(1006), 0) << path;
    // 49 works reach the release, and none of them may draw anything, not even the bar or the
    // title.
    for (int32_t n = 0; n < 49; ++n) {
      WorkFrame();
      EXPECT_TRUE(Draw().empty()) << path;
    }
    EXPECT_EQ(Counter(1006), 1) << path;
    Effects().DeleteAll();
    // The release has already happened, so deleting the cut-in must not raise the counter again.
    EXPECT_EQ(Counter(1006), 1) << path;
    tasks_.DeleteAllTasks();
    probes_.clear();
  }
}

TEST_F(PlayerCutInTest, DeletesOnlyTheTexturesItMade) {
  // A script loaded the picture itself: the cut-in draws it and leaves it.
  ASSERT_EQ(manager_->LoadTexture(kPicture, 0xFF000000, kFormatA8R8G8B8), 1);
  CTexture* scripts = manager_->GetTexture(kPicture);
  AddCutIn("First");
  AddCutIn("Second");  // a second one alive at once renders its title under a name of its own
  std::vector<std::string> names;
  // The cast relies on cut-ins being the only effects alive here.
  Effects().ForEachEffect(
      [&](const CSTGEffectBase& e) { names.push_back(static_cast<const CSTGPlayerCutIn01&>(e).GetTextTextureName()); });
  ASSERT_EQ(names, (std::vector<std::string>{"CutInText_Player", "CutInText_Player#2"}));
  WorkFrame();
  const std::vector<DrawRecord> draws = Draw();
  // Two cut-ins with three draws each, so the titles are at index 2 and 5.
  ASSERT_EQ(draws.size(), 6u);
  EXPECT_EQ(draws[0].texture, scripts->GetDeviceTexture());
  EXPECT_EQ(TextureOf(draws[2]), "CutInText_Player");
  EXPECT_EQ(TextureOf(draws[5]), "CutInText_Player#2");
  // Both share one id, and each call removes one of them, the older first. Its title texture goes
  // while the other's stays.
  Effects().DeleteById(kCutInId);
  EXPECT_EQ(manager_->IsTextureLoaded("CutInText_Player"), 0);
  EXPECT_EQ(manager_->IsTextureLoaded("CutInText_Player#2"), 1);
  Effects().DeleteById(kCutInId);
  EXPECT_EQ(manager_->IsTextureLoaded("CutInText_Player#2"), 0);
  // The same texture object is still there after both cut-ins have gone, so neither deleted nor
  // reloaded it.
  EXPECT_EQ(manager_->GetTexture(kPicture), scripts);

  // Loaded by the cut-in itself: gone with it.
  manager_->DeleteTexture(kPicture);
  AddCutIn();
  EXPECT_EQ(manager_->IsTextureLoaded(kPicture), 1);
  Effects().DeleteById(kCutInId);
  EXPECT_EQ(manager_->IsTextureLoaded(kPicture), 0);
}

}  // namespace
}  // namespace effecttest
