#pragma once
// The magic circle: the ring around the boss while a spell card runs. A strip of 64 cells of
// "img\MagicCircle.png" goes once round the ring; each cell's first point (v at the top of the
// strip) lies on the inner radius, its second on the outer one. The inner radius eases towards
// 307.2 x the time left / the card's duration; after 45 frames the outer radius follows a little
// inside it, so the disc becomes a band. On a capture (Release) the ring flies to the player for
// 106 frames and fades; without a boss it ends at once.
//
// The boss's spell start makes it and registers it with a running id:
//   auto circle = std::make_unique<CMagicCircle>();
//   circle->SetDuration(boss->timer);
//   int32_t id = effects->AddEffect(std::move(circle), 0);
// and keeps the id to reach it again (GetById, then SetDuration on each new timer, SetVisible,
// Release at a capture, Remove otherwise).
//
// It neither works nor draws while hidden, and it does not work (it keeps being drawn) while the
// running bomb's cut-in holds the game (the hold flag of the first effect under 65538).
#include <cstdint>
#include <vector>

#include "framework/graphics/sheet_base.h"
#include "stg/effect/effect_base.h"

class CMagicCircle : public CSheetBase, public CSTGEffectBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  static constexpr int32_t kCellCount = 64;
  static constexpr float kBaseRadius = 307.2f;
  // The timer value that means no timer (duration and remaining at construction).
  static constexpr int32_t kNoTimer = 0x3C0000;

  struct Radii {
    float inner = 0.0f;
    float outer = 0.0f;
  };

  // Builds the strip, puts every cell's points on the boss (the origin without one) and plays the
  // spell-card sound.
  CMagicCircle();

  // The spell card's timer in frames (again at every new timer): duration and remaining.
  void SetDuration(int32_t frames);
  void SetVisible(int32_t on) { visible = on; }
  // The capture: the flight to the player starts from (x, y).
  void Release(int32_t px, int32_t py);
  // Ends the circle (the boss's death without a capture).
  void Remove();

  void Work() override;
  void Render() override;

  // Read only: the radius pair of each cell.
  const std::vector<Radii>& GetRadii() const { return radii_; }

  float rotation = 0.0f;      // degrees, the first cell's angle
  float radiusFactor = 1.0f;  // the share of 307.2 the inner radius eases to
  int32_t duration = kNoTimer;
  int32_t remaining = kNoTimer;
  int32_t released = 0;
  int32_t visible = 1;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float intensity = 0.0f;  // 0 to 1, the colour's brightness

 private:
  void FollowBoss();
  // False when there is no player this frame (the flight waits).
  bool FlyToPlayer();
  // Both points of cell i at angle a (degrees) from the centre, at the cell's current radii.
  void PlaceCell(size_t i, float a);
  void PlaceAllAt(float px, float py);

  std::vector<Radii> radii_;
};
