// The flash and the charge-ups draw their numbers in Work only, so a play's logic is the same
// whichever frames are drawn, also when something else draws numbers while rendering.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/app/game_app_base.h"
#include "stg/effect/concentration.h"
#include "stg/effect/cut_in_flash.h"
#include "stg/enemy/enemy_manager.h"
#include "tests/effect/stage_effects_world.h"

namespace effecttest {
namespace {

// Plays one scripted stretch of effects several times from the same seed and demands bit-identical
// logic. Play builds a fresh set of effects and enemies, adds two charge-ups on a moving enemy and
// a flash at intervals, and records a vector of words after each frame. The test compares runs
// that render at different rates, so a render that touched the logic would show up as differing
// words.
class ParticleDeterminismTest : public StageEffectsWorld {
 protected:
  // The charge-ups hold references obtained from the enemy manager, so the effects go before the
  // enemies, and both go before the base world is torn down.
  void TearDown() override {
    effects_.reset();
    enemies_.reset();
    StageEffectsWorld::TearDown();
  }

  // The bit pattern is stored instead of the value, so the later comparison is exact, with no
  // tolerance that could hide a small drift.
  static void Append(std::vector<uint32_t>& state, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    state.push_back(bits);
  }
  template <class Particle>
  static void AppendLook(std::vector<uint32_t>& state, const Particle& p) {
    for (float v : {p.alpha, p.scale, p.angle3}) Append(state, v);
  }

  // The logic state after each of 150 frames: the generator's words and every particle of every
  // flash and charge-up. Drawn every `drawEvery` frames.
  std::vector<std::vector<uint32_t>> Play(int32_t drawEvery) {
    effects_.reset();
    enemies_ = std::make_unique<CSTGTaskEnemy>();
    auto enemy = std::make_unique<CSTGEnemyBase>();
    CSTGEnemyBase* owner = enemy.get();
    enemies_->AddEnemy(std::move(enemy));
    // Seeded before any effect is added, so each run starts from the same generator state.
    dir_->app().SeedStageRand(kSeed);
    effecttest::ProbeEffect* drawer = AddProbe("drawer");
    // Takes a number at every render: 150 times when each frame is drawn, 50 times when one in
    // three is. If those draws reached the generator the logic uses, the runs would part.
    drawer->onRender = [](effecttest::ProbeEffect&) { GetGameApp()->GetRandReal(0, 1); };
    Effects().AddEffect(std::make_unique<CSTGEnemyConcentration01>(enemies_->RefOf(owner), 90, 0xFFFF8040), 0);
    Effects().AddEffect(std::make_unique<CSTGEnemyConcentration02>(enemies_->RefOf(owner), 60, 0xFF4080FF), 0);
    std::vector<std::vector<uint32_t>> states;
    for (int32_t frame = 0; frame < 150; ++frame) {
      owner->x = 100.0f + frame;
      owner->y = 200.0f - frame * 0.5f;
      // Starts a flash at frames 0, 25, 50, 75, 100 and 125, so new particles keep being made
      // throughout the run.
      if (frame % 25 == 0) Effects().AddEffect(std::make_unique<CSTGCutInEffect>(owner->x, 300.0f, 0xFFFFFFFF), 0);
      PlayFrame(frame % drawEvery == 0);
      // The generator's words come first, so a stray draw is caught even on a frame where no
      // particle has used the number yet.
      std::vector<uint32_t> state = GeneratorState();
      Effects().ForEachEffect([&state](const CSTGEffectBase& e) {
        state.push_back(static_cast<uint32_t>(e.GetEffectId()));
        state.push_back(static_cast<uint32_t>(e.frameCounter));
        if (auto* flash = dynamic_cast<const CSTGCutInEffect*>(&e)) {
          for (const CutInParticle& p : flash->GetParticles()) {
            Append(state, p.x);
            Append(state, p.y);
            AppendLook(state, p);
          }
        }
        if (auto* charge = dynamic_cast<const CSTGEnemyConcentrationBase*>(&e)) {
          for (const ConcentrationParticle& p : charge->GetParticles()) {
            Append(state, p.radius);
            Append(state, p.positionAngle);
            AppendLook(state, p);
          }
        }
      });
      states.push_back(std::move(state));
    }
    return states;
  }

  std::unique_ptr<CSTGTaskEnemy> enemies_;
};

TEST_F(ParticleDeterminismTest, TheLogicIsTheSameWhicheverFramesAreDrawn) {
  const std::vector<std::vector<uint32_t>> everyFrame = Play(1);
  const std::vector<std::vector<uint32_t>> again = Play(1);
  const std::vector<std::vector<uint32_t>> oneInThree = Play(3);
  ASSERT_EQ(everyFrame.size(), 150u);
  // Guards against an empty comparison: if the recorded state never changed, the equalities below
  // would prove nothing.
  EXPECT_NE(everyFrame[40], everyFrame[41]);
  EXPECT_EQ(everyFrame, again);
  // Compared frame by frame so that a failure names the frames that differ.
  for (size_t frame = 0; frame < everyFrame.size(); ++frame) EXPECT_EQ(everyFrame[frame], oneInThree[frame]) << frame;
}

}  // namespace
}  // namespace effecttest
