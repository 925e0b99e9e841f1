// Plays of the whole program with a built-in player: a stage whose one enemy stands above the player
// and fires rings of bullets, the player moving and firing by scripted keys. The same keys and seed
// give the same logic state in every frame, a recorded play plays back frame by frame, and a frame of
// such a play shows the player, its shots, the bullets and an item where the state says they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/item/item_kinds.h"
#include "stg/item/item_manager.h"
#include "stg/player/builtin_player.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/straight_player_shot.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/headless_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kDikLeft = 0xCB, kDikRight = 0xCD, kDikUp = 0xC8, kDikDown = 0xD0, kDikZ = 0x2C,
                  kDikShift = 0x2A, kDikX = 0x2D;

// Stands at (224, 120) with a body of 16 and fires a ring of twelve bullets every 20 frames, each
// ring turned 4 degrees further; at its frame 45 the bullets within 80 pixels of it start fading.
struct RingEnemy : CSTGEnemyBase {
  RingEnemy() {
    x = 224.0f;
    y = 120.0f;
    SetLife(100000);
  }
  void Work() override {
    if (CSTGTaskHit* hit = GetSTGTaskHit())
      hit->AddBodyCircle(x, y, 16.0f, 1, GetId(), GetSTGTaskEnemy()->RefOf(this));
    if (frame % 20 == 0) {
      const float turn = static_cast<float>(frame / 20 * 4 % 30);
      for (int i = 0; i < 12; ++i)
        GetShotManager()->AddShot(new CSTGShot301(x, y, 3.0f, 30.0f * i + turn, -65535 + i % 8, 0, 5), 1, GetId());
    }
    if (frame == 45) GetShotManager()->DeleteEnemyShotsInCircle(x, y, 80.0, 0, 0);
    ++frame;
  }
  int32_t frame = 0;
};

// The stage script: the enemy and a point item at its first work.
struct RingStage : CTaskWorkSpace {
  void Work() override {
    if (started) return;
    started = true;
    GetSTGTaskEnemy()->AddEnemy(std::make_unique<RingEnemy>());
    GetItemManager()->AddItem(new CSTGItem_Score(60, 300));
  }
  bool started = false;
};

HeadlessDriver::Options PlayOptions(std::vector<std::pair<std::string, std::string>> files = {},
                                    const std::string& background = "Default") {
  HeadlessDriver::Options options;
  options.files = std::move(files);
  options.files.emplace_back("script/stage.txt",
                             "#Sorvane[Stage]\n#Title[Rings]\n#BackGround[" + background + "]\n");
  options.beforeStart = [](CTALVERNApp& app) {
    app.GetTaskCreators().stageScript = [](const std::string&) {
      return stg::StageScriptTask{new RingStage, false};
    };
  };
  return options;
}

GameStartRequest PlayRequest(int32_t type) {
  GameStartRequest request;
  request.path = "script\\stage.txt";
  request.type = 2;
  request.title = "Rings";
  request.player.playerFile = "builtin";
  request.player.builtInType = type;
  return request;
}

// The shot key held throughout, a bomb at frame 330, the slow key now and then, and a seeded walk of
// the arrows.
void ScriptKeys(HeadlessDriver& driver, int32_t from, int32_t frames, uint32_t seed) {
  driver.Hold(kDikZ, from, frames);
  driver.Hold(kDikX, from + 330, 1);
  std::mt19937 random(seed);
  const int32_t keys[] = {kDikLeft, kDikRight, kDikUp, kDikDown, kDikShift};
  for (int32_t f = from + 200; f < from + frames; f += 6) {
    const int32_t key = keys[random() % 5];
    driver.Hold(key, f, 1 + static_cast<int32_t>(random() % 10));
  }
}

struct PlayRun {
  std::vector<uint64_t> hashes;
  int32_t graze = 0, misses = 0, livesLost = 0, bombs = 0;
  double enemyLife = 0.0;
  int32_t maxPlayerShots = 0;
};

PlayRun Play(int32_t type, int32_t frames, uint32_t seed, std::string* replay = nullptr) {
  PlayRun run;
  HeadlessDriver driver(PlayOptions());
  EXPECT_TRUE(driver.Started());
  driver.Step(3);
  EXPECT_TRUE(driver.StartPlay(PlayRequest(type)));
  const size_t base = driver.LastHashIndex();
  auto* player = dynamic_cast<CSTGBuiltinPlayer*>(GetSTGSystem()->GetPlayer());
  EXPECT_NE(player, nullptr);
  if (player == nullptr) return run;
  EXPECT_EQ(player->GetType(), type);
  const int32_t lives = player->lives;
  ScriptKeys(driver, driver.FramesRun(), frames, seed);
  for (int32_t f = 0; f < frames; ++f) {
    driver.Step(1);
    int32_t playerShots = 0;
    GetShotManager()->ForEachShot([&](const CSTGShotBase& s) { playerShots += s.side == 0 ? 1 : 0; });
    run.maxPlayerShots = std::max(run.maxPlayerShots, playerShots);
  }
  run.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  CSTGSystem* scene = GetSTGSystem();
  run.graze = scene->GetScore().graze;
  run.misses = scene->missCount;
  run.bombs = scene->bombCount;
  run.livesLost = lives - scene->GetPlayer()->lives;
  for (int32_t slot = 0; slot < 256; ++slot)
    if (const CSTGEnemyBase* e = GetSTGTaskEnemy()->EnemyAt(slot)) run.enemyLife = e->life;
  if (replay != nullptr) {
    EXPECT_EQ(scene->EndStage(1), 1);
    EXPECT_EQ(scene->SaveReplay("replay\\stage_replay00.dat", "tester"), 1);
    *replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "stage_replay00.dat");
  }
  EXPECT_TRUE(driver.Boxes().empty());
  return run;
}

class DeterminismE2E : public ::testing::TestWithParam<int32_t> {};

TEST_P(DeterminismE2E, TheSameKeysAndSeedGiveTheSameStateInEveryFrame) {
  constexpr int32_t kFrames = 600;
  const int32_t type = GetParam();
  const PlayRun first = Play(type, kFrames, 4242);
  const PlayRun second = Play(type, kFrames, 4242);
  ASSERT_EQ(first.hashes.size(), second.hashes.size());
  for (size_t i = 0; i < first.hashes.size(); ++i) ASSERT_EQ(first.hashes[i], second.hashes[i]) << "frame " << i;
  std::printf("type %d: final state hash %016llx\n", type, static_cast<unsigned long long>(first.hashes.back()));
  // The play happened: the player fired and hit the enemy, grazed, was hit and bombed.
  EXPECT_GT(first.maxPlayerShots, 0);
  EXPECT_LT(first.enemyLife, 100000.0);
  EXPECT_GT(first.graze, 0);
  EXPECT_GT(first.livesLost, 0);
  EXPECT_EQ(first.bombs, 1);
  // Other keys give another play (the walk of the arrows starts at frame 200).
  const PlayRun other = Play(type, 300, 777);
  EXPECT_NE(other.hashes, std::vector<uint64_t>(first.hashes.begin(), first.hashes.begin() + other.hashes.size()));
}

INSTANTIATE_TEST_SUITE_P(BuiltinPlayers, DeterminismE2E, ::testing::Values(0, 11),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

TEST(BuiltinPlayerE2E, ARecordedPlayPlaysBackFrameByFrame) {
  constexpr int32_t kFrames = 400;
  std::string replay;
  const PlayRun recorded = Play(10, kFrames, 99, &replay);
  ASSERT_FALSE(replay.empty());
  HeadlessDriver::Options options = PlayOptions({{"replay/stage_replay00.dat", replay}});
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  GameStartRequest request = PlayRequest(10);
  request.replayPath = "replay\\stage_replay00.dat";
  ASSERT_TRUE(driver.StartPlay(request));
  ASSERT_EQ(GetSTGSystem()->playbackFlag, 1);
  const size_t base = driver.LastHashIndex();
  driver.Step(kFrames);
  const std::vector<uint64_t> played(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base),
                                     driver.LogicHashes().end());
  ASSERT_EQ(played.size(), recorded.hashes.size());
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], recorded.hashes[i]) << "frame " << i;
}

// An image file of one colour (a TGA; the loaders go by the content, not the name).
std::string SolidImage(int w, int h, uint32_t argb) {
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(w, h, std::vector<uint32_t>(size_t(w) * h, argb));
  return std::string(tga.begin(), tga.end());
}

TEST(BuiltinPlayerE2E, AFrameShowsThePlayerItsShotsTheBulletsAndAnItemWhereTheStateHasThem) {
  // One colour per image: the character red, the shots white, the items green, the field dark blue.
  HeadlessDriver driver(PlayOptions({{"img/STG_Player01.png", SolidImage(64, 256, 0xFFFF0000)},
                                     {"img/Shot.png", SolidImage(512, 256, 0xFFFFFFFF)},
                                     {"img/Item.png", SolidImage(128, 64, 0xFF00FF00)},
                                     {"script/img/field.png", SolidImage(64, 64, 0xFF000040)}},
                                    "User, .\\img\\field.png, 0, 0"));
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(driver.StartPlay(PlayRequest(0)));
  driver.Hold(kDikZ, driver.FramesRun(), 50);
  driver.Step(50);
  ASSERT_TRUE(driver.Boxes().empty());
  const std::vector<uint32_t> picture = driver.ReadPicture();
  ASSERT_EQ(picture.size(), 640u * 480u);
  struct Rgb {
    int r, g, b;
  };
  const auto at = [&](float x, float y) {
    const uint32_t p = picture[size_t(int(y)) * 640 + size_t(int(x))];
    return Rgb{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
  };
  const auto near = [](Rgb a, Rgb e) {
    return std::abs(a.r - e.r) <= 3 && std::abs(a.g - e.g) <= 3 && std::abs(a.b - e.b) <= 3;
  };
  const auto text = [](Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
  // The empty field.
  const Rgb field = at(400, 450);
  EXPECT_TRUE(near(field, {0, 0, 64})) << text(field);

  const CSTGPlayerBase* player = GetSTGSystem()->GetPlayer();
  ASSERT_NE(player, nullptr);
  // Every sprite centre, to pick the ones nothing else covers.
  std::vector<std::pair<float, float>> centres{{player->x, player->y}};
  const auto* builtin = static_cast<const CSTGBuiltinPlayer*>(player);
  centres.emplace_back(builtin->leftOption.x, builtin->leftOption.y);
  centres.emplace_back(builtin->rightOption.x, builtin->rightOption.y);
  GetShotManager()->ForEachShot([&](const CSTGShotBase& s) { centres.emplace_back(s.x, s.y); });
  GetItemManager()->ForEachItem([&](const CSTGItemBase& i) { centres.emplace_back(i.x, i.y); });
  // No other sprite centre within the distance (a turned 15-pixel bullet reaches 10.6 pixels out, a
  // straight player shot 18).
  const auto alone = [&](float x, float y, float distance) {
    for (const auto& [cx, cy] : centres)
      if ((cx != x || cy != y) && std::hypot(cx - x, cy - y) < distance) return false;
    return true;
  };

  // The character, alpha-blended.
  EXPECT_TRUE(near(at(player->x, player->y), {255, 0, 0})) << text(at(player->x, player->y));
  // Alive bullets in the alpha batch, white whatever lies under them; fading ones added at their
  // fade alpha; straight player shots added at brightness 64.
  int alive = 0, fading = 0, playerShots = 0;
  GetShotManager()->ForEachShot([&](const CSTGShotBase& s) {
    if (s.x < 40 || s.x > 410 || s.y < 20 || s.y > 460) return;
    const Rgb c = at(s.x, s.y);
    if (s.side == 1 && s.dying == 0) {
      ++alive;
      EXPECT_TRUE(near(c, {255, 255, 255})) << "bullet " << s.id << " " << text(c);
    } else if (s.side == 1 && alone(s.x, s.y, 20.0f)) {
      ++fading;
      EXPECT_TRUE(near(c, {s.fadeAlpha, s.fadeAlpha, std::min(64 + s.fadeAlpha, 255)}))
          << "fading " << s.id << " at " << s.fadeAlpha << ": " << text(c);
    } else if (s.side == 0 && dynamic_cast<const CSTGShot001*>(&s) != nullptr && alone(s.x, s.y, 30.0f)) {
      ++playerShots;
      EXPECT_TRUE(near(c, {64, 64, 128})) << "player shot " << s.id << " " << text(c);
    }
  });
  EXPECT_GT(alive, 5);
  EXPECT_GT(fading, 0);
  EXPECT_GT(playerShots, 0);
  // The point item, alpha-blended.
  int items = 0;
  GetItemManager()->ForEachItem([&](const CSTGItemBase& i) {
    ++items;
    EXPECT_TRUE(near(at(i.x, i.y), {0, 255, 0})) << text(at(i.x, i.y));
  });
  EXPECT_EQ(items, 1);
}

}  // namespace
