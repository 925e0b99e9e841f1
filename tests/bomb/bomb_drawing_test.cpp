// The bombs' images and their own drawing: each bomb loads its image for its lifetime and deletes
// it at its end only when its load made it; the rings and beams as submitted (the draw log).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_manager.h"
#include "stg/bomb/bomb_1a.h"
#include "stg/bomb/bomb_1b.h"
#include "stg/bomb/bomb_2a.h"
#include "stg/bomb/bomb_2b.h"
#include "stg/builtin_images.h"
#include "tests/effect/effect_world.h"
#include "tests/effect/expect_sprite.h"
#include "tests/graphics/image_fixtures.h"

namespace bombtest {
namespace {

using platform::DrawRecord;

// Checks what the bombs submit for drawing and who owns their images, on an effect manager without
// a player or background. A bomb enters under its fixed id, and each WorkAndRender call then works
// layer 3 once and renders it, so a test's loop index is the bomb's frame counted from 0. Expected
// scales, angles and colours are read from the bomb's own fields after that work, so the tests
// compare the drawing with the state it came from.
class BombDrawingTest : public effecttest::EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    services_.tasks = &tasks_;
    Effects();
  }
  void TearDown() override {
    EffectWorld::TearDown();
    // Removes by name whatever a test left loaded: a leftover image would look to a later bomb
    // like one loaded by someone else.
    for (const char* name : {stg::kBomb1AImage, stg::kBomb1B1Image, stg::kBomb1B2Image, stg::kBomb2AImage,
                             stg::kBomb2BImage})
      manager_->DeleteTexture(name);
  }
  void AddBomb(std::unique_ptr<CSTGBombBase> bomb) { Effects().AddEffect(std::move(bomb), CSTGTaskEffect::kBombId); }
  bool BombRuns() { return Effects().FindById(CSTGTaskEffect::kBombId) != nullptr; }
  std::vector<DrawRecord> WorkAndRender() {
    Effects().WorkLayer(3);
    // Cleared after the work and recorded only around the render, so the result holds the draws of
    // this one frame.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    Effects().RenderLayer(3);
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  CTaskManager tasks_;  // no player, no background

  // "img/Name.png" in the program directory for the image "img\Name.png".
  void WriteImage(const std::string& image) {
    std::string relative = image;
    // Index 3 is the backslash after "img", so the name must start with a three-letter directory.
    relative[3] = '/';
    dir_->dir().Write(relative, sorvane_test::MakeTga(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)));
  }
};

struct BombKind {
  const char* name;
  const char* image;
  // Makes a new bomb on each call, since a test adds the same kind more than once and the effect
  // manager takes ownership.
  std::function<std::unique_ptr<CSTGBombBase>()> make;
};

// The 1A bombs keep to a position given by pointer, so it needs storage that outlives them.
float g_playerX = 224.0f, g_playerY = 400.0f;

// The order matters: the beam test picks entries 6 and 7 by index.
const BombKind kBombs[] = {
    {"1A1", stg::kBomb1AImage, [] { return std::make_unique<CSTGBomb1A1>(&g_playerX, &g_playerY); }},
    {"1A2", stg::kBomb1AImage, [] { return std::make_unique<CSTGBomb1A2>(&g_playerX, &g_playerY); }},
    {"1B1", stg::kBomb1B1Image, [] { return std::make_unique<CSTGBomb1B1>(224.0f, 400.0f); }},
    {"1B2", stg::kBomb1B2Image, [] { return std::make_unique<CSTGBomb1B2>(224.0f, 400.0f); }},
    {"2A1", stg::kBomb2AImage, [] { return std::make_unique<CSTGBomb2A1>(224.0f, 400.0f); }},
    {"2A2", stg::kBomb2AImage, [] { return std::make_unique<CSTGBomb2A2>(224.0f, 400.0f); }},
    {"2B1", stg::kBomb2BImage, [] { return std::make_unique<CSTGBomb2B1>(); }},
    {"2B2", stg::kBomb2BImage, [] { return std::make_unique<CSTGBomb2B2>(); }},
};

TEST_F(BombDrawingTest, EachBombDeletesOnlyTheImageItsOwnLoadMade) {
  for (const BombKind& kind : kBombs) {
    SCOPED_TRACE(kind.name);
    // From the program directory: loaded for the bomb's life, gone with it.
    WriteImage(kind.image);
    AddBomb(kind.make());
    EXPECT_NE(manager_->FindTexture(kind.image), nullptr);
    Effects().DeleteById(CSTGTaskEffect::kBombId);
    EXPECT_EQ(manager_->FindTexture(kind.image), nullptr);
    // Already loaded by someone else (a script): left to its owner.
    AddPixels(kind.image, 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    AddBomb(kind.make());
    Effects().DeleteById(CSTGTaskEffect::kBombId);
    EXPECT_NE(manager_->FindTexture(kind.image), nullptr);
    // The bomb rightly left this image, so the test removes it; otherwise 1A2, which shares its
    // name with 1A1, would find it loaded in the first half of its turn.
    manager_->DeleteTexture(kind.image);
    Effects().DeleteAll();
  }
}

TEST_F(BombDrawingTest, TheRingsShowFromFrame48WithTheirBrightness) {
  CTexture* image = AddPixels(stg::kBomb1B1Image, 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
  auto bomb = std::make_unique<CSTGBomb1B1>(200.0f, 300.0f);
  // Taken before the move; it stays valid because the loops stop at frame 199, while the bomb
  // still runs.
  CSTGBomb1B1* rings = bomb.get();
  AddBomb(std::move(bomb));
  for (int32_t frame = 0; frame < 47; ++frame) EXPECT_TRUE(WorkAndRender().empty()) << frame;
  for (int32_t frame = 47; frame < 200; ++frame) {
    const std::vector<DrawRecord> draws = WorkAndRender();
    // Every frame has to be worked to move the bomb on, but only three are compared: the first
    // drawn, one while the rings change size and one in the fade.
    if (frame != 47 && frame != 120 && frame != 199) continue;
    ASSERT_EQ(draws.size(), 3u) << frame;
    for (int i = 0; i < 3; ++i) {
      const CSTGBomb1B1::Ring& r = rings->rings[i];
      // The brightness goes into all three colour channels while alpha stays 255; with additive
      // blending a darker grey is a fainter ring.
      const auto grey = static_cast<uint32_t>(r.brightness);
      effecttest::ExpectSprite(draws[i], *image,
                               {{1, 1, 255, 255}, 200, 300, 0.5f, r.scale, 0, 0, r.angle,
                                platform::D3DCOLOR_ARGB(255, grey, grey, grey)},
                               std::to_string(frame));
      effecttest::ExpectAdditiveLinear(draws[i], std::to_string(frame));
    }
  }
  // Frames 181 to 199 are 19 steps of 2, so 128 falls to 90.
  EXPECT_EQ(rings->rings[0].brightness, 128 - 2 * 19);  // fading since frame 181
}

// The beams are drawn from the bomb's own batch in one call, a quad per beam in its colour, from
// frame 49; while the image is missing nothing is drawn and no quads pile up.
TEST_F(BombDrawingTest, TheBeamsAreOneBatchOfTheirColours) {
  for (const BombKind& kind : {kBombs[6], kBombs[7]}) {
    SCOPED_TRACE(kind.name);
    // Loaded before the bomb is added, so the bomb does not own it and the test can take it away
    // and put it back.
    AddPixels(stg::kBomb2BImage, 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF));
    AddBomb(kind.make());
    // The cast holds only for the two beam bombs picked above.
    auto* bomb = static_cast<CSTGBombBeamsBase*>(Effects().FindById(CSTGTaskEffect::kBombId));
    for (int32_t frame = 0; frame < 48; ++frame) EXPECT_TRUE(WorkAndRender().empty()) << frame;
    auto expectBeams = [&](const std::vector<DrawRecord>& draws, const std::string& where) {
      ASSERT_EQ(draws.size(), 1u) << where;
      // A quad is two triangles of three vertices each: three beams give 6 triangles and 18
      // vertices, and vertices 6 to 11 belong to beam 1, hence the division by 6 below.
      EXPECT_EQ(draws[0].primitiveCount, 2 * bomb->beams.size()) << where;
      effecttest::ExpectAdditiveLinear(draws[0], where);
      const std::vector<platform::ScreenVertex> v = draws[0].ScreenVertices();
      ASSERT_EQ(v.size(), 6 * bomb->beams.size()) << where;
      for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].diffuse, bomb->beams[i / 6].colour) << where << " " << i;
    };
    expectBeams(WorkAndRender(), "frame 48");
    manager_->DeleteTexture(stg::kBomb2BImage);
    for (int32_t frame = 49; frame < 60; ++frame) EXPECT_TRUE(WorkAndRender().empty()) << frame;
    AddPixels(stg::kBomb2BImage, 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF));
    // Eleven frames passed without the image. Had their quads been kept, this draw would hold
    // twelve times the beams' number instead of one quad each.
    expectBeams(WorkAndRender(), "image back");
    Effects().DeleteAll();
    manager_->DeleteTexture(stg::kBomb2BImage);
  }
}

}  // namespace
}  // namespace bombtest
