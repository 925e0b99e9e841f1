#pragma once
// The six lights that orbit a boss while it lives with its magic circle enabled: each pulses between
// dark and bright and turns on a tilted orbit around the boss.
#include <cstdint>
#include <vector>

class BossAura {
 public:
  static constexpr int32_t kCount = 6;

  // One light from seven draws of the game generator, in this order: pulse step, roll, roll step,
  // yaw, pitch, distance, and the sign of the roll step (a draw below 128 of 256 negates it).
  static BossAura Make();
  // The boss's six lights, made one after the other.
  static std::vector<BossAura> MakeSet();

  // One living frame: the pulse moves by its step and turns back at 0 and 255; the roll turns.
  void Step();
  // The point (distance, 0, 0) turned by yaw, pitch and roll: its offset on the screen.
  void Offset(float* dx, float* dy) const;

  int32_t pulse = 0;  // brightness, 0..255
  int32_t pulseStep = 0;
  float yaw = 0.0f;    // degrees
  float pitch = 0.0f;  // degrees
  float roll = 0.0f;   // degrees
  float rollStep = 0.0f;
  float distance = 0.0f;
};

// Draws the lights around (x, y) from "img\System.png" with additive blending (nothing without the
// image). Draws no random number.
void DrawBossAuras(const std::vector<BossAura>& auras, float x, float y);
