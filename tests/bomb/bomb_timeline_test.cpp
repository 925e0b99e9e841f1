// The eight built-in bombs frame by frame: when each ends, the sounds, the pieces it spawns, the
// damage shapes it registers itself, the frames it pulls the items, the invincibility it gives, the
// background's dimming and the numbers it draws from the play's generator.
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "stg/bomb/bomb_1a.h"
#include "stg/bomb/bomb_1b.h"
#include "stg/bomb/bomb_2a.h"
#include "stg/bomb/bomb_2b.h"
#include "stg/effect/bomb_explosions.h"
#include "stg/effect/bomb_spheres.h"
#include "stg/effect/bomb_square.h"
#include "stg/effect/bomb_stars.h"
#include "tests/bomb/bomb_world.h"

namespace bombtest {
namespace {

// Frames first, first + every, ... up to last, each repeated perFrame times.
struct FrameRun {
  // Both ends are included when the step lands on them: {60, 180, 20, 1} is 60, 80 ... 180, seven
  // entries, and {359, 359, 1, 7} is 359 seven times. The step must be positive or the expansion
  // never ends.
  int32_t first, last, every, perFrame;
};

std::vector<int32_t> Frames(const std::vector<FrameRun>& runs) {
  std::vector<int32_t> frames;
  for (const FrameRun& r : runs)
    for (int32_t f = r.first; f <= r.last; f += r.every)
      for (int32_t k = 0; k < r.perFrame; ++k) frames.push_back(f);
  // Sorted because the recorded lists grow frame by frame, so several runs must merge into the
  // same ascending order. No runs give an empty list, which means nothing is expected.
  std::sort(frames.begin(), frames.end());
  return frames;
}

// A piece of an unlisted class becomes "other", which no case expects, so it fails the comparison
// instead of passing unnoticed.
const char* PieceKind(const CSTGEffectBase& e) {
  if (dynamic_cast<const CSTGBomb1A1_Sphere1*>(&e)) return "chasing sphere";
  if (dynamic_cast<const CSTGBomb1A2_Sphere1*>(&e)) return "returning sphere";
  if (dynamic_cast<const CSTGBomb1A_Explosion*>(&e)) return "sphere explosion";
  if (dynamic_cast<const CSTGBomb1B2_Explosion*>(&e)) return "rain explosion";
  if (dynamic_cast<const CSTGBomb1B2_Square*>(&e)) return "seal";
  if (dynamic_cast<const CSTGBomb2A1_Star*>(&e)) return "stream star";
  if (dynamic_cast<const CSTGBomb2A2_Star*>(&e)) return "burst star";
  return "other";
}

// Numbers drawn from the play's generator when a piece of the kind is spawned (its bomb's and its
// own).
int DrawsPerPiece(const std::string& kind) {
  static const std::map<std::string, int> draws = {
      {"chasing sphere", 1 + 3}, {"returning sphere", 3}, {"sphere explosion", 5}, {"rain explosion", 7},
      {"seal", 0},               {"stream star", 6},      {"burst star", 1}};
  // Throws for a kind without an entry, so a misspelt kind in a case cannot pass as zero draws.
  return draws.at(kind);
}

struct Timeline {
  // Stays -1 if the bomb is still running when the frame limit is reached.
  int32_t goneAt = -1;
  std::map<int32_t, std::vector<int32_t>> sounds;      // id -> frames
  std::map<std::string, std::vector<int32_t>> pieces;  // kind -> frames
  // A frame appears once per shape, so a bomb with seven beams enters it seven times.
  std::vector<int32_t> shapeFrames;                    // one entry per own damage shape
  std::vector<int32_t> collectFrames;
  std::vector<int32_t> drawMismatches;  // frames whose generator draws differ from the pieces'
};

class BombTimelineTest : public BombWorld {
 protected:
  // Runs the bomb to its end. Generator draws per frame are checked against the pieces spawned,
  // given the expected piece frames.
  Timeline RunToEnd(const std::map<std::string, std::vector<FrameRun>>& expectedPieces) {
    // Total draws by frame: seven sphere explosions at frame 359 make 7 * 5 = 35. Frames without
    // pieces read as 0 through operator[], so a stray draw there is a mismatch too.
    std::map<int32_t, int> expectedDraws;
    for (const auto& [kind, runs] : expectedPieces)
      for (int32_t f : Frames(runs)) expectedDraws[f] += DrawsPerPiece(kind);
    Timeline t;
    std::set<int32_t> seen;
    // The ids already present, the bomb's own among them, must not count as spawned pieces.
    effects_->ForEachEffect([&](const CSTGEffectBase& e) { seen.insert(e.GetEffectId()); });
    // Called only to skip the sounds logged before the first frame.
    NewSounds();
    StartCountingDraws();
    // The limit ends the test for a bomb that never finishes; the longest case is gone at 409.
    for (int32_t frame = 0; frame < 1000; ++frame) {
      // Reset before the work, so that the value read below belongs to this frame; 2A1 pulls only
      // every third frame, which an old 1 would hide.
      item_->collecting = 0;
      effects_->WorkLayer(3);
      if (!BombRuns()) {
        t.goneAt = frame;
        break;
      }
      for (int32_t id : NewSounds()) t.sounds[id].push_back(frame);
      effects_->ForEachEffect([&](const CSTGEffectBase& e) {
        // The insertion succeeds only the first time an id is seen, so each piece is logged once,
        // at the frame it appears.
        if (seen.insert(e.GetEffectId()).second) t.pieces[PieceKind(e)].push_back(frame);
      });
      for (size_t i = 0; i < hit_->GetDamageCount(); ++i)
        if (hit_->GetDamage(i).ownerId == CSTGTaskEffect::kBombId) t.shapeFrames.push_back(frame);
      if (item_->collecting == 1) t.collectFrames.push_back(frame);
      if (!DrewExactly(expectedDraws[frame])) t.drawMismatches.push_back(frame);
      // The records are cleared only after they were counted, and before the next frame adds its
      // own. The hit pass is not run here, because its overlaps draw from the same generator and
      // would upset the count.
      effects_->WorkLayer(7);
      hit_->ClearRecords();
    }
    return t;
  }
};

TEST_F(BombTimelineTest, EachBombRunsItsTimeline) {
  struct Case {
    const char* name;
    // Takes the player so that a case can pass on pointers to the position, its current values or
    // nothing.
    std::function<std::unique_ptr<CSTGBombBase>(CSTGPlayerBase&)> make;
    int32_t invincibility;
    // In each case one more than the invincibility: the bomb is last seen in the frame numbered by
    // that value and is gone in the next.
    int32_t goneAt;
    std::map<int32_t, std::vector<FrameRun>> sounds;
    std::map<std::string, std::vector<FrameRun>> pieces;
    std::vector<FrameRun> shapes;
    std::vector<FrameRun> collects;
  };
  // Related runs show how events pair up. In 1A2 eight spheres leave at 50 to 85 and explode 90
  // frames later, at 140 to 175. In 1B2 the rain explosions come every 5 frames but sound 9 only
  // every 10, so every second one is silent.
  const Case cases[] = {
      {"1A1", [](CSTGPlayerBase& p) { return std::make_unique<CSTGBomb1A1>(&p.x, &p.y); }, 360, 361,
       {{3, {{60, 180, 20, 1}}}, {9, {{359, 359, 1, 7}}}},
       {{"chasing sphere", {{60, 180, 20, 1}}}, {"sphere explosion", {{359, 359, 1, 7}}}},
       {},
       {{49, 360, 1, 1}}},
      {"1A2", [](CSTGPlayerBase& p) { return std::make_unique<CSTGBomb1A2>(&p.x, &p.y); }, 180, 181,
       {{3, {{50, 85, 5, 1}}}, {9, {{140, 175, 5, 1}}}},
       {{"returning sphere", {{50, 85, 5, 1}}}, {"sphere explosion", {{140, 175, 5, 1}}}},
       {},
       {{49, 180, 1, 1}}},
      {"1B1", [](CSTGPlayerBase& p) { return std::make_unique<CSTGBomb1B1>(p.x, p.y); }, 240, 241,
       {{4, {{48, 48, 1, 1}}}},
       {},
       {{49, 240, 1, 3}},
       {{49, 240, 1, 1}}},
      {"1B2", [](CSTGPlayerBase& p) { return std::make_unique<CSTGBomb1B2>(p.x, p.y); }, 240, 241,
       {{4, {{48, 48, 1, 1}}}, {9, {{80, 130, 10, 1}}}},
       {{"seal", {{48, 48, 1, 4}}}, {"rain explosion", {{80, 135, 5, 1}}}},
       {},
       {{49, 240, 1, 1}}},
      {"2A1", [](CSTGPlayerBase& p) { return std::make_unique<CSTGBomb2A1>(p.x, p.y); }, 300, 301,
       {{5, {{48, 48, 1, 1}}}, {6, {{60, 168, 12, 1}}}},
       {{"stream star", {{51, 177, 3, 1}}}},
       {},
       {{51, 177, 3, 1}}},
      {"2A2", [](CSTGPlayerBase& p) { return std::make_unique<CSTGBomb2A2>(p.x, p.y); }, 240, 241,
       {{5, {{48, 48, 1, 1}}}},
       {{"burst star", {{48, 48, 1, 24}}}},
       {},
       {{49, 240, 1, 1}}},
      {"2B1", [](CSTGPlayerBase&) { return std::make_unique<CSTGBomb2B1>(); }, 408, 409,
       {{7, {{48, 48, 1, 1}}}},
       {},
       {{49, 359, 1, 7}},
       {{49, 408, 1, 1}}},
      {"2B2", [](CSTGPlayerBase&) { return std::make_unique<CSTGBomb2B2>(); }, 348, 349,
       {{7, {{48, 48, 1, 1}}}},
       {},
       {{49, 348, 1, 6}},
       {{49, 348, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All bombs share one player and background, so what the previous case left must go before the
    // bomb is added, which sets both at once.
    player_->invincibility = 0;
    background_->darks.clear();
    AddBomb(c.make(*player_));
    EXPECT_EQ(player_->invincibility, c.invincibility);
    EXPECT_EQ(background_->darks, std::vector<int32_t>{1});
    const Timeline t = RunToEnd(c.pieces);
    EXPECT_EQ(t.goneAt, c.goneAt);
    std::map<int32_t, std::vector<int32_t>> sounds;
    for (const auto& [id, runs] : c.sounds) sounds[id] = Frames(runs);
    // Whole maps are compared, so an unexpected sound id fails just as a missing one does.
    EXPECT_EQ(t.sounds, sounds);
    std::map<std::string, std::vector<int32_t>> pieces;
    for (const auto& [kind, runs] : c.pieces) pieces[kind] = Frames(runs);
    EXPECT_EQ(t.pieces, pieces);
    EXPECT_EQ(t.shapeFrames, Frames(c.shapes));
    EXPECT_EQ(t.collectFrames, Frames(c.collects));
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(t.drawMismatches.empty()) << "first frame with other draws: " << t.drawMismatches.front();
    EXPECT_EQ(background_->darks, (std::vector<int32_t>{1, 0}));
    // Pieces can outlive their bomb; left in place they would go on working during the next case.
    effects_->DeleteAll();
  }
}

}  // namespace
}  // namespace bombtest
