#pragma once
// The timeline of a dying boss. From its first death frame on, the boss counts its death countdown
// down by one each frame (95 unless its script changed it) and acts on the value reached:
//   above 0 and divisible by 6   a burst within 32 pixels of it (90, 84 ... 6 by default);
//   0                            the spell-card capture check;
//   -2, -4 ... -24               a smaller burst within 16 pixels (the zero-life effect ends);
//   below -24                    the end: the boss is removed (and a plural successor starts).
// By default the boss is removed on the 120th frame after its first death frame.
#include <cstdint>

enum class BossDeathStep {
  kNone,
  kLargeBurst,
  kCaptureCheck,
  kSmallBurst,
  kEnd,
};

// What the frame whose countdown (after this frame's decrement) is `countdown` does.
BossDeathStep BossDeathStepAt(int32_t countdown);

// A burst of the sequence: a CSTGExplosion004 at (x + a, y + b), a then b drawn from the game
// generator within +-jitter, fading by 8 a frame, growing by `growth`, for 30 frames, under a running
// effect id. Nothing without an effect manager.
void AddBossDeathBurst(float x, float y, float jitter, float growth);
// The burst of a large step (jitter 32, growth 0.3) or a small one (jitter 16, growth 0.6).
void AddBossDeathBurst(float x, float y, BossDeathStep step);
