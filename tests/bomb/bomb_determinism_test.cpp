// A play of all eight bombs against an enemy, run twice from one seed, gives the same state frame
// by frame: the pieces' random draws come in a fixed order from the play's generator only.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "stg/bomb/bomb_1a.h"
#include "stg/bomb/bomb_1b.h"
#include "stg/bomb/bomb_2a.h"
#include "stg/bomb/bomb_2b.h"
#include "tests/bomb/bomb_world.h"

namespace bombtest {
namespace {

class BombDeterminismTest : public BombWorld {
 protected:
  static void Mix(uint64_t& h, uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  }
  // The effects (id, position, frame count) in list order, the enemy's life and the generator.
  uint64_t StateHash() const {
    uint64_t h = 14695981039346656037ull;
    effects_->ForEachEffect([&](const CSTGEffectBase& e) {
      Mix(h, static_cast<uint32_t>(e.GetEffectId()));
      Mix(h, std::bit_cast<uint32_t>(e.x));
      Mix(h, std::bit_cast<uint32_t>(e.y));
      Mix(h, static_cast<uint32_t>(e.frameCounter));
    });
    Mix(h, std::bit_cast<uint64_t>(enemy_->life));
    const CMersenneTwister& g = dir_->app().GetRandGenerator();
    for (uint32_t word : g.GetState()) Mix(h, word);
    Mix(h, static_cast<uint32_t>(g.GetIndex()));
    return h;
  }
  // Every bomb in turn, each run to its end and 60 frames more, against an enemy whose body is
  // registered each frame; the hit pass runs (its overlaps draw hit points too).
  std::vector<uint64_t> Play(uint32_t seed) {
    dir_->app().SeedStageRand(seed);
    effects_.reset();  // running ids from the start again
    effects_ = std::make_unique<CSTGTaskEffect>();
    const std::function<std::unique_ptr<CSTGBombBase>()> bombs[] = {
        [&] { return std::make_unique<CSTGBomb1A1>(&player_->x, &player_->y); },
        [&] { return std::make_unique<CSTGBomb1A2>(&player_->x, &player_->y); },
        [&] { return std::make_unique<CSTGBomb1B1>(player_->x, player_->y); },
        [&] { return std::make_unique<CSTGBomb1B2>(player_->x, player_->y); },
        [&] { return std::make_unique<CSTGBomb2A1>(player_->x, player_->y); },
        [&] { return std::make_unique<CSTGBomb2A2>(player_->x, player_->y); },
        [] { return std::make_unique<CSTGBomb2B1>(); },
        [] { return std::make_unique<CSTGBomb2B2>(); },
    };
    std::vector<uint64_t> hashes;
    for (const auto& make : bombs) {
      AddBomb(make());
      for (int32_t after = 0; after < 60;) {
        if (!BombRuns()) ++after;
        enemy_->life = 1e9;
        Body(enemy_, 24, 5);
        effects_->WorkLayer(3);
        hit_->Work();
        effects_->WorkLayer(7);
        hit_->ClearRecords();
        hashes.push_back(StateHash());
      }
    }
    effects_->DeleteAll();
    return hashes;
  }

  void SetUp() override {
    BombWorld::SetUp();
    enemy_ = Enemy("target", 224, 150);
  }
  enemytest::ProbeEnemy* enemy_ = nullptr;
};

TEST_F(BombDeterminismTest, TheSameSeedGivesTheSameStateEveryFrame) {
  const std::vector<uint64_t> first = Play(20261215);
  const std::vector<uint64_t> second = Play(20261215);
  ASSERT_GT(first.size(), 2000u);
  EXPECT_EQ(first, second);
  // The stream matters: another seed plays differently.
  EXPECT_NE(Play(7), first);
  std::printf("bomb play state hash: %016llx over %zu frames\n", static_cast<unsigned long long>(first.back()),
              first.size());
}

}  // namespace
}  // namespace bombtest
