// The four built-in player types: their numbers, the shots each fires at each frame of a volley
// (focused and not), the chaining of volleys, the beams of type 11, the options, the slowing bombs,
// the stage start's creator, and what each draws in each state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "front/program_task_creators.h"
#include "stg/bomb/bomb_1a.h"
#include "stg/bomb/bomb_1b.h"
#include "stg/bomb/bomb_2a.h"
#include "stg/bomb/bomb_2b.h"
#include "stg/effect/bomb_base.h"
#include "stg/effect/cut_in_flash.h"
#include "stg/effect/player_cut_in.h"
#include "stg/play_field.h"
#include "stg/player/builtin_player.h"
#include "stg/player/builtin_player_factory.h"
#include "stg/player/player11_type02.h"
#include "stg/shot/beam_player_shots.h"
#include "stg/shot/bursting_player_shot.h"
#include "stg/shot/homing_player_shots.h"
#include "stg/shot/missile_player_shots.h"
#include "stg/shot/straight_player_shot.h"
#include "stg/stage/task_creators.h"
#include "tests/player/player_world.h"

namespace playertest {
namespace {

// One shot as fired: its class, where from (P the player, L and R the options) with an offset, its
// angle and damage.
struct Fired {
  std::string kind;
  // Besides P, L and R, Describe also gives M, the midpoint between the two options, for kind 111.
  char from;
  float dx, dy;
  float angle;
  double damage;
};

// Compares exact types, so a class derived from one of these is not taken for its base. An
// unlisted class gives "?", which matches no expected entry and so shows up as a failed
// comparison.
std::string KindOf(const CSTGShotBase& shot) {
  if (typeid(shot) == typeid(CSTGShot001)) return "001";
  if (typeid(shot) == typeid(CSTGShot101)) return "101";
  if (typeid(shot) == typeid(CSTGShot102)) return "102";
  if (typeid(shot) == typeid(CSTGShot103)) return "103";
  if (typeid(shot) == typeid(CSTGShot111)) return "111";
  if (typeid(shot) == typeid(CSTGShot112)) return "112";
  if (typeid(shot) == typeid(CSTGShot121)) return "121";
  if (typeid(shot) == typeid(CSTGShot122)) return "122";
  return "?";
}

class BuiltinPlayerTest : public PlayerWorld {
 protected:
  // Takes out the task under the player's id, so that the tests can put a built-in player in its
  // place through Use, and clears player_ so that nothing goes on using the old one.
  void SetUp() override {
    PlayerWorld::SetUp();
    services_->tasks.DeleteTask(CSTGPlayerBase::kTaskId);
    player_ = nullptr;
  }
  // Puts a fresh player of the type in place of the last one and removes leftover shots, so that a
  // volley starts from its beginning. A pointer returned by an earlier call must not be used
  // afterwards. ResetPosition brings the player to (224, 400) with the options at their unfocused
  // places.
  CSTGBuiltinPlayer* Use(int32_t type) {
    services_->tasks.DeleteTask(CSTGPlayerBase::kTaskId);
    shots_->DeleteAllShots();
    builtin_ = dynamic_cast<CSTGBuiltinPlayer*>(CreateBuiltinPlayer(type));
    EXPECT_NE(builtin_, nullptr);
    services_->tasks.AddTask(builtin_, CSTGPlayerBase::kTaskId, 1, 3);
    builtin_->ResetPosition();
    return builtin_;
  }
  // One frame of the player: the shots it fired (then removed) and whether the volley's sound played.
  struct Volley {
    std::vector<Fired> shots;
    bool sound = false;
    std::vector<int32_t> beamBrightness;  // of the options' beams
  };
  // Steps the player by hand instead of running the task list: the shots never get a frame of
  // their own, so they are read exactly where they were fired. The player keeps its timers between
  // calls, so sixty calls of Run(1) make the same sixty frames as one Run(60).
  std::vector<Volley> Run(int frames) {
    std::vector<Volley> volleys;
    for (int i = 0; i < frames; ++i) {
      // Cleared in each frame, so that the sound count below covers this frame only.
      log_.clear();
      // Has to come before Work, or the player would act on the keys of the frame before.
      input_->Update();
      builtin_->Work();
      // The hit records of the frame are dropped by hand, so that they do not pile up over a long
      // run.
      hit_->ClearRecords();
      Volley v;
      shots_->ForEachShot([&](const CSTGShotBase& s) {
        EXPECT_EQ(s.side, CSTGShotBase::kSidePlayer);
        EXPECT_EQ(s.owner, 0x10000);
        v.shots.push_back(Describe(s));
        if (const auto* beam = dynamic_cast<const CSTGShot122*>(&s)) v.beamBrightness.push_back(beam->brightness);
      });
      // True only for exactly one play; a sound played twice in a frame would read as false.
      v.sound = Count("se 0") == 1;
      volleys.push_back(v);
      // Without this the next frame's volley would list these shots again.
      shots_->DeleteAllShots();
    }
    return volleys;
  }
  // A shot as fired: from the player, from the option on its row nearest to it, or (M) from between
  // the options.
  Fired Describe(const CSTGShotBase& s) const {
    const CSTGBuiltinPlayer::Option& l = builtin_->leftOption;
    const CSTGBuiltinPlayer::Option& r = builtin_->rightOption;
    Fired f{KindOf(s), 'P', s.x - builtin_->x, s.y - builtin_->y, s.angle, s.damage};
    // Kind 111 is measured from the midpoint of the options: with them at x 204 and 244 that is
    // 224, the player's own column, so the general rule below could not place it.
    if (f.kind == "111") return {f.kind, 'M', s.x - (l.x + r.x) / 2.0f, s.y - (l.y + r.y) / 2.0f, s.angle, s.damage};
    const bool onL = std::abs(s.y - l.y) < 1e-3f, onR = std::abs(s.y - r.y) < 1e-3f;
    // A shot level with the player stays the player's, whatever row the options are on. Otherwise
    // it must share a row with an option.
    if (std::abs(f.dy) >= 1e-3f && (onL || onR)) {
      // Both options often share a row, so the nearer one wins, and a tie goes to the left. With
      // options at x 204 and 244, a shot at 220 is 16 from the left and 24 from the right, so it
      // reads as L with dx 16.
      const bool left = onL && (!onR || std::abs(s.x - l.x) <= std::abs(s.x - r.x));
      const CSTGBuiltinPlayer::Option& o = left ? l : r;
      f = {f.kind, left ? 'L' : 'R', s.x - o.x, s.y - o.y, s.angle, s.damage};
    }
    return f;
  }
  // Shots fired from a position: an option's or the player's, with an offset.
  static bool Same(const Fired& a, const Fired& e) {
    return a.kind == e.kind && a.from == e.from && std::abs(a.dx - e.dx) < 1e-3f && std::abs(a.dy - e.dy) < 1e-3f &&
           std::abs(a.angle - e.angle) < 1e-3f && a.damage == e.damage;
  }
  static std::string Text(const std::vector<Fired>& shots) {
    std::string s;
    for (const Fired& f : shots)
      s += f.kind + " " + f.from + "(" + std::to_string(f.dx) + "," + std::to_string(f.dy) + ") " +
           std::to_string(f.angle) + " " + std::to_string(f.damage) + "\n";
    return s;
  }

  // The player that Use made last, which Run steps and Describe measures from; null until the
  // first Use.
  CSTGBuiltinPlayer* builtin_ = nullptr;
};

TEST_F(BuiltinPlayerTest, EachTypeStartsWithItsNumbers) {
  // The collect lines are expected relative to the top of the play field, not as fixed screen
  // heights.
  const stg::PlayField field = stg::GetPlayField();
  const struct {
    int32_t type;
    std::string texture;
    int32_t rebirth, bombs;
    float fast, slow;
    int32_t collectLine;
  } cases[] = {
      {0, "img\\STG_Player01.png", 15, 3, 4.0f, 1.6f, field.top + 128},
      {1, "img\\STG_Player01.png", 15, 3, 4.0f, 1.6f, field.top + 128},
      {10, "img\\STG_Player11.png", 10, 2, 5.0f, 2.0f, field.top + 160},
      {11, "img\\STG_Player11.png", 10, 2, 5.0f, 2.0f, field.top + 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CSTGBuiltinPlayer* p = Use(c.type);
    EXPECT_EQ(p->GetType(), c.type);
    EXPECT_EQ(p->lifeTexture, c.texture);
    EXPECT_EQ(p->lifeRect, (SourceRect{1, 1, 47, 47}));
    EXPECT_EQ(p->rebirthFrames, c.rebirth);
    EXPECT_EQ(p->maxRebirthFrames, c.rebirth);
    EXPECT_EQ(p->initialBombs, c.bombs);
    EXPECT_EQ(p->bombs, static_cast<float>(c.bombs));
    EXPECT_EQ(p->fastSpeed, c.fast);
    EXPECT_EQ(p->slowSpeed, c.slow);
    EXPECT_EQ(p->itemCollectLine, c.collectLine);
    EXPECT_EQ(p->lives, 3);
    EXPECT_EQ(p->x, 224.0f);
    EXPECT_EQ(p->y, 400.0f);
    EXPECT_EQ(p->leftOption.x, 204.0f);
    // The options start 20 pixels to each side of the player and 8 above: 224 - 20 = 204, 224 + 20
    // = 244 and 400 - 8 = 392.
    EXPECT_EQ(p->leftOption.y, 392.0f);
    EXPECT_EQ(p->rightOption.x, 244.0f);
    EXPECT_EQ(p->state, CSTGPlayerBase::kNormal);
    // The stage start's entry makes the same type.
    stg::TaskCreators creators = MakeProgramTaskCreators();
    // This player never joins the task list, so the test owns it and frees it at the end of each
    // round.
    std::unique_ptr<CTaskWorkSpace> made(creators.builtinPlayer(c.type));
    ASSERT_NE(dynamic_cast<CSTGBuiltinPlayer*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CSTGBuiltinPlayer*>(made.get())->GetType(), c.type);
  }
  // A number that is not a built-in type, negative or in a gap between types, gives null instead
  // of a default player.
  EXPECT_EQ(CreateBuiltinPlayer(2), nullptr);
  EXPECT_EQ(CreateBuiltinPlayer(-1), nullptr);
}

TEST_F(BuiltinPlayerTest, EachTypeFiresItsPatternAtEachFrameOfAVolley) {
  using F = Fired;
  struct Case {
    int32_t type;
    bool focused;
    // The frame within the volley, counted from 0 at the frame that sees the key down.
    int32_t timer;
    bool sound;
    std::vector<Fired> shots;
  };
  // The order of the shots within a case matters, as they are compared one by one in the order the
  // shot manager visits them. The cases also pick frames where parts of a pattern fall apart: for
  // type 0 unfocused, the player's own fan comes at 0 and 5 while the options fire at 0 and 3, and
  // frames 1 and 27 fire nothing.
  const Case cases[] = {
      {0, false, 0, true,
       {F{"001", 'P', -10, 0, 260, 3.0}, F{"001", 'P', -10, 0, 270, 3.0}, F{"001", 'P', 10, 0, 270, 3.0},
        F{"001", 'P', 10, 0, 280, 3.0}, F{"101", 'L', 0, 0, 260, 2.0}, F{"101", 'R', 0, 0, 280, 2.0}}},
      {0, false, 1, false, {}},
      {0, false, 3, false, {F{"101", 'L', 0, 0, 240, 2.0}, F{"101", 'R', 0, 0, 300, 2.0}}},
      {0, false, 5, true,
       {F{"001", 'P', -10, 0, 260, 3.0}, F{"001", 'P', -10, 0, 270, 3.0}, F{"001", 'P', 10, 0, 270, 3.0},
        F{"001", 'P', 10, 0, 280, 3.0}}},
      {0, false, 21, false, {F{"101", 'L', 0, 0, 220, 2.0}, F{"101", 'R', 0, 0, 320, 2.0}}},
      {0, false, 24, false, {F{"101", 'L', 0, 0, 200, 2.0}, F{"101", 'R', 0, 0, 340, 2.0}}},
      {0, false, 27, false, {}},
      {0, true, 0, true,
       {F{"001", 'P', 0, 0, 260, 3.4}, F{"001", 'P', 0, 0, 270, 3.5}, F{"001", 'P', 0, 0, 280, 3.4},
        F{"102", 'L', 0, 0, 260, 2.2}, F{"102", 'L', 0, 0, 240, 3.2}, F{"102", 'R', 0, 0, 280, 3.2},
        F{"102", 'R', 0, 0, 300, 2.2}}},
      {0, true, 5, true, {F{"001", 'P', 0, 0, 260, 3.4}, F{"001", 'P', 0, 0, 270, 3.5}, F{"001", 'P', 0, 0, 280, 3.4}}},
      {0, true, 6, false,
       {F{"102", 'L', 0, 0, 260, 2.2}, F{"102", 'L', 0, 0, 240, 3.2}, F{"102", 'R', 0, 0, 280, 3.2},
        F{"102", 'R', 0, 0, 300, 2.2}}},
      {1, false, 0, true,
       {F{"001", 'P', 0, 0, 250, 3.0}, F{"001", 'P', 0, 0, 260, 3.0}, F{"001", 'P', 0, 0, 270, 3.0},
        F{"001", 'P', 0, 0, 280, 3.0}, F{"001", 'P', 0, 0, 290, 3.0}, F{"001", 'L', -10, 0, 270, 1.0},
        F{"001", 'L', 10, 0, 270, 1.0}, F{"001", 'R', -10, 0, 270, 1.0}, F{"001", 'R', 10, 0, 270, 1.0},
        F{"001", 'L', 0, 0, 270, 1.0}, F{"001", 'L', 8, 0, 270, 1.0}, F{"001", 'L', 16, 0, 270, 1.0},
        F{"001", 'R', 0, 0, 270, 1.0}, F{"001", 'R', -8, 0, 270, 1.0}, F{"001", 'R', -16, 0, 270, 1.0}}},
      {1, false, 4, false,
       {F{"001", 'L', -10, 0, 270, 1.0}, F{"001", 'L', 10, 0, 270, 1.0}, F{"001", 'R', -10, 0, 270, 1.0},
        F{"001", 'R', 10, 0, 270, 1.0}}},
      {1, false, 1, false, {}},
      {1, true, 0, true,
       {F{"001", 'P', 0, 0, 260, 2.0}, F{"001", 'P', 0, 0, 270, 2.0}, F{"001", 'P', 0, 0, 280, 2.0},
        F{"103", 'P', 0, 0, 270, 1.0}}},
      {1, true, 2, false, {F{"103", 'P', 0, 0, 270, 1.0}}},
      {1, true, 5, true, {F{"001", 'P', 0, 0, 260, 2.0}, F{"001", 'P', 0, 0, 270, 2.0}, F{"001", 'P', 0, 0, 280, 2.0}}},
      {10, false, 0, true,
       {F{"001", 'P', 0, 0, 270, 1.0}, F{"001", 'P', 0, 0, 265, 2.0}, F{"001", 'P', 0, 0, 275, 1.0},
        F{"112", 'L', 0, 0, 268, 1.0}, F{"112", 'R', 0, 0, 272, 1.0}}},
      {10, false, 4, true, {F{"001", 'P', 0, 0, 265, 2.0}, F{"001", 'P', 0, 0, 275, 1.0}}},
      {10, false, 8, true,
       {F{"001", 'P', 0, 0, 270, 1.0}, F{"001", 'P', 0, 0, 265, 2.0}, F{"001", 'P', 0, 0, 275, 1.0},
        F{"112", 'L', 0, 0, 272, 1.0}, F{"112", 'R', 0, 0, 268, 1.0}}},
      {10, false, 2, false, {}},
      {10, true, 4, true, {F{"001", 'P', 0, 0, 265, 2.0}, F{"001", 'P', 0, 0, 275, 1.0}, F{"111", 'M', 0, 0, 270, 1.0}}},
      {11, false, 0, true,
       {F{"001", 'P', 0, 0, 270, 1.0}, F{"001", 'P', 0, 0, 265, 2.0}, F{"001", 'P', 0, 0, 275, 1.0},
        F{"001", 'P', 0, 0, 260, 1.0}, F{"001", 'P', 0, 0, 280, 1.0}}},
      {11, false, 1, false, {F{"122", 'L', 0, 0, 270, 1.0}, F{"122", 'R', 0, 0, 270, 1.0}}},
      {11, true, 0, true,
       {F{"001", 'P', 0, 0, 270, 1.0}, F{"001", 'P', 0, 0, 265, 2.0}, F{"001", 'P', 0, 0, 275, 1.0},
        F{"121", 'P', 0, 0, 270, 1.0}}},
      {11, true, 1, false, {F{"121", 'P', 0, 0, 270, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + (c.focused ? " focused" : "") + " timer " +
                 std::to_string(c.timer));
    Use(c.type);
    Hold(kDikZ);
    // Set in both directions, because a focused case would otherwise leave the key down for the
    // next one.
    Hold(kDikShift, c.focused);
    // Timer 0 is the first frame, so timer 5 needs six frames, of which only the last is looked
    // at.
    const Volley v = Run(c.timer + 1).back();
    const std::vector<Fired>& fired = v.shots;
    EXPECT_EQ(v.sound, c.sound);
    // Stops here on a different count, since the loop below reads both lists by the same index.
    ASSERT_EQ(fired.size(), c.shots.size()) << Text(fired);
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_TRUE(Same(fired[i], c.shots[i])) << i << "\n" << Text(fired);
  }
}

// The sound marks the frames of the player's own fan, so its times show how long a volley runs.
// One press of type 0 sounds six times, up to frame 25, and a held key goes on at 30 with the same
// spacing of 5; for type 10 the last is at 44 and the next at 48.
TEST_F(BuiltinPlayerTest, HoldingTheShotKeyChainsVolleysAndAPressFiresOneWholeVolley) {
  const struct {
    int32_t type;
    bool hold;
    std::vector<int> soundFrames;
  } cases[] = {
      {0, true, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}},
      {0, false, {0, 5, 10, 15, 20, 25}},
      {10, true, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56}},
      {10, false, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.hold ? " held" : " pressed"));
    Use(c.type);
    Hold(kDikZ);
    std::vector<int> soundFrames;
    for (int frame = 0; frame < 60; ++frame) {
      // Released after frame 0 has seen the key, so the rest of the volley has to run on without
      // it.
      if (frame == 1 && !c.hold) Hold(kDikZ, false);
      if (Run(1).back().sound) soundFrames.push_back(frame);
    }
    EXPECT_EQ(soundFrames, c.soundFrames);
    Hold(kDikZ, false);
  }
}

TEST_F(BuiltinPlayerTest, TheBeamTypesOptionBeamsBrightenFadeAndRestAndNothingFiresDuringItsBomb) {
  auto* p = dynamic_cast<CSTGPlayer11Type02*>(Use(11));
  ASSERT_NE(p, nullptr);
  Hold(kDikZ);
  // Brightness of the options' beams by laser timer; -1 for none.
  std::vector<int32_t> brightness;
  // Long enough to see the start of a second round: the timer runs from 0 to 420, so frame 422 is
  // at 0 again.
  for (int frame = 0; frame < 430; ++frame) {
    const Volley v = Run(1).back();
    // Both options must have a beam, and both beams must be equally bright.
    if (!v.beamBrightness.empty()) EXPECT_EQ(v.beamBrightness, std::vector<int32_t>(2, v.beamBrightness[0]));
    // A beam at brightness 0 is still a shot, so a frame without beams needs a value of its own,
    // -1.
    brightness.push_back(v.beamBrightness.empty() ? -1 : v.beamBrightness[0]);
  }
  // Frame f fires with laser timer f - 1.
  const struct {
    int d;
    int32_t b;
  } expected[] = {{-1, -1}, {0, 0}, {1, 4}, {63, 252}, {64, 255}, {300, 255}, {301, 252},
                  {359, 20}, {360, -1}, {420, -1}, {0, 0}};
  // The frame for each entry above. Brightness rises by 4 a frame and stops at 255 (63 gives 252,
  // 64 would give 256), then falls by 4 from timer 301: 58 frames later, at 359, it is 252 - 232 =
  // 20. From 360 there is no beam until the timer starts over.
  const int frames[] = {0, 1, 2, 64, 65, 301, 302, 360, 361, 421, 422};
  for (size_t i = 0; i < std::size(frames); ++i)
    EXPECT_EQ(brightness[static_cast<size_t>(frames[i])], expected[i].b) << "laser timer " << expected[i].d;

  // During a bomb: no shot at all, and the laser timer goes on.
  const int32_t before = p->laserTimer;
  auto* effects = GetSTGTaskEffect();
  // A bare base effect under the bomb's id is enough to count as a running bomb, without the work
  // of a real one.
  effects->AddEffect(std::make_unique<CSTGBombBase>(), CSTGTaskEffect::kBombId);
  for (int frame = 0; frame < 12; ++frame) EXPECT_TRUE(Run(1).back().shots.empty()) << frame;
  // The timer stands near 8 here, so twelve more frames do not reach its wrap after 420 and the
  // plain sum holds.
  EXPECT_EQ(p->laserTimer, before + 12);
  effects->DeleteById(CSTGTaskEffect::kBombId);
  EXPECT_FALSE(Run(1).back().shots.empty());
}

TEST_F(BuiltinPlayerTest, OptionsCloseASixthOfTheDistanceAndComeInWhileFocused) {
  CSTGBuiltinPlayer* p = Use(0);
  const auto distance = [](const CSTGBuiltinPlayer::Option& o, float x, float y) {
    return std::hypot(o.x - x, o.y - y);
  };
  // 36 pixels left of its target, and 36 pixels off it diagonally.
  p->leftOption.x = p->x - 20 - 36;
  // The factors 0.6 and 0.8 make a vector of length 1, so the offset is 36 pixels long. One frame
  // closes a sixth of it, 6 pixels, and leaves 30.
  p->rightOption.x = p->x + 20 + 36 * 0.6f;
  p->rightOption.y = p->y - 8 - 36 * 0.8f;
  Run(1);
  EXPECT_NEAR(distance(p->leftOption, p->x - 20, p->y - 8), 30.0, 1e-3);
  EXPECT_NEAR(distance(p->rightOption, p->x + 20, p->y - 8), 30.0, 0.05);
  EXPECT_EQ(p->leftOption.spin, 6.0f);
  EXPECT_EQ(p->rightOption.spin, -6.0f);
  // Focused (slow key held), they head for (x -+ 10, y - 24).
  Hold(kDikShift);
  // Each frame leaves five sixths of the distance, so 60 frames leave about 0.00002 of it: from
  // some 43 pixels, under a thousandth of a pixel. The player stands still meanwhile, so the
  // targets do not move.
  Run(60);
  EXPECT_NEAR(distance(p->leftOption, p->x - 10, p->y - 24), 0.0, 0.01);
  EXPECT_NEAR(distance(p->rightOption, p->x + 10, p->y - 24), 0.0, 0.01);
  // ResetPosition puts them back.
  p->ResetPosition();
  // Compared exactly, because ResetPosition places the options at once instead of easing them
  // there.
  EXPECT_EQ(p->leftOption.x, p->x - 20);
  EXPECT_EQ(p->rightOption.y, p->y - 8);
  EXPECT_EQ(p->leftOption.spin, 0.0f);
}

TEST_F(BuiltinPlayerTest, ThreeTypesMoveSlowlyDuringTheirBombAndTypeZeroRefillsItsBombsAtAStageStart) {
  for (const int32_t type : {0, 1, 10, 11}) {
    SCOPED_TRACE(type);
    CSTGBuiltinPlayer* p = Use(type);
    GetSTGTaskEffect()->AddEffect(std::make_unique<CSTGBombBase>(), CSTGTaskEffect::kBombId);
    Hold(kDikLeft);
    const float x0 = p->x;
    Run(1);
    // One frame to the left during a bomb: type 0 still covers its fast 4 pixels, type 1 only 1.6,
    // and types 10 and 11 only 2.
    EXPECT_NEAR(x0 - p->x, type == 0 ? p->fastSpeed : p->slowSpeed, 1e-4);
    EXPECT_EQ(p->slow, type == 0 ? 0 : 1);
    Hold(kDikLeft, false);
    GetSTGTaskEffect()->DeleteById(CSTGTaskEffect::kBombId);
    p->bombs = 1;
    // Any running value will do; ResetPosition must bring it back to -1, the value without a
    // volley under way.
    p->shotTimer = 7;
    p->ResetPosition();
    EXPECT_EQ(p->bombs, type == 0 ? static_cast<float>(p->initialBombs) : 1.0f);
    EXPECT_EQ(p->shotTimer, -1);
  }
}

TEST_F(BuiltinPlayerTest, InDialogueThePlayerMovesButNeitherShootsNorBombs) {
  CSTGBuiltinPlayer* p = Use(10);
  p->state = CSTGPlayerBase::kDialogue;
  Hold(kDikZ);
  Hold(kDikX);
  Hold(kDikLeft);
  const float x0 = p->x;
  const std::vector<Volley> volleys = Run(3);
  for (const Volley& v : volleys) EXPECT_TRUE(v.shots.empty());
  // Three frames at the fast speed of 5 make 15 pixels, so the arrows work although the shot and
  // bomb keys held with them do nothing.
  EXPECT_FLOAT_EQ(x0 - p->x, 3 * p->fastSpeed);
  EXPECT_EQ(p->shotTimer, -1);
  EXPECT_EQ(p->bombs, 2.0f);
  EXPECT_EQ(GetSTGTaskEffect()->FindById(CSTGTaskEffect::kBombId), nullptr);
}

TEST_F(BuiltinPlayerTest, EachTypeStartsItsTwoBombsWithTheCutInAndTheFlash) {
  const struct {
    int32_t type;
    bool slow;
    // Held as a pointer because a type_info cannot be copied; the objects behind typeid last for
    // the whole program.
    const std::type_info* bomb;
    int32_t invincibility;
    const char* picture;
  } cases[] = {
      {0, false, &typeid(CSTGBomb1A2), 180, "img\\CutIn_PlayerChar01.png"},
      {0, true, &typeid(CSTGBomb1A1), 360, "img\\CutIn_PlayerChar01.png"},
      {1, false, &typeid(CSTGBomb1B2), 240, "img\\CutIn_PlayerChar01.png"},
      {1, true, &typeid(CSTGBomb1B1), 240, "img\\CutIn_PlayerChar01.png"},
      {10, false, &typeid(CSTGBomb2A2), 240, "img\\CutIn_PlayerChar11.png"},
      {10, true, &typeid(CSTGBomb2A1), 300, "img\\CutIn_PlayerChar11.png"},
      {11, false, &typeid(CSTGBomb2B2), 348, "img\\CutIn_PlayerChar11.png"},
      {11, true, &typeid(CSTGBomb2B1), 408, "img\\CutIn_PlayerChar11.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.slow ? " slow" : ""));
    CSTGBuiltinPlayer* p = Use(c.type);
    const float bombs = p->bombs;
    Hold(kDikX, false);
    for (int i = 0; i < 2; ++i) input_->Update();  // the bomb key up, so that the next frame sees it pressed
    Hold(kDikShift, c.slow);
    Hold(kDikX);
    Run(1);
    CSTGEffectBase* bomb = effects_->FindById(CSTGTaskEffect::kBombId);
    ASSERT_NE(bomb, nullptr);
    // The exact class is compared, so a bomb derived from the expected one would not pass. With
    // the slow key down, the class ending in 1 starts together with the SpellB title, and without
    // it the class ending in 2 with SpellA.
    EXPECT_EQ(typeid(*bomb), *c.bomb);
    const auto* cutIn = dynamic_cast<const CSTGPlayerCutIn01*>(effects_->FindById(CSTGTaskEffect::kPlayerCutInId));
    ASSERT_NE(cutIn, nullptr);
    EXPECT_EQ(cutIn->GetTitle(),
              GetBuiltinSpellCardTitle(c.type, c.slow ? BuiltinBomb::SpellB : BuiltinBomb::SpellA));
    EXPECT_EQ(cutIn->GetImagePath(), c.picture);
    int flashes = 0;
    // The flash is not looked up by an id here but counted by class over all the effects, which
    // also catches a second one.
    effects_->ForEachEffect([&](const CSTGEffectBase& e) { flashes += dynamic_cast<const CSTGCutInEffect*>(&e) ? 1 : 0; });
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(p->bombs, bombs - 1.0f);
    // The bomb's invincibility, one frame of it gone by the end of the player's frame.
    EXPECT_EQ(p->invincibility, c.invincibility - 1);
    // No second bomb while this one runs.
    Hold(kDikX, false);
    // A frame with the key up, so that the next press is a new one and is refused because of the
    // running bomb, not because the key was merely held.
    Run(1);
    Hold(kDikX);
    services_->tasks.SetWorkEnable(CSTGPlayerBase::kTaskId, 1);
    Run(1);
    EXPECT_EQ(p->bombs, bombs - 1.0f);
    Hold(kDikX, false);
    // The next case needs a field without a bomb: one left over would block its own and be found
    // in its place.
    effects_->DeleteAll();
  }
}

}  // namespace
}  // namespace playertest
