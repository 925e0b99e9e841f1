#pragma once
// What the player's own shots share: the areas outside which they remove themselves, the test for a
// running full-screen screen effect (some are drawn dimmer under it), and their quads in the shot
// manager's batches.
#include <cstdint>

#include "stg/shot/task_shot.h"
#include "stg/source_rect.h"

namespace stg {

// Outside the play field widened by 50 on every side.
bool OutsidePlayerShotField(float x, float y);
// Outside x -100 ... screen width + 100, y -100 ... screen height + 100.
bool OutsidePlayerShotScreen(float x, float y);
// A full-screen screen effect (task 0x10000) exists.
bool ScreenEffectRunning();
// The opaque grey whose red, green and blue are n (its low 8 bits).
uint32_t OpaqueGrey(int32_t n);
// One quad of the rectangle centred at (x, y), depth 0.5, into the shot manager's batch.
void AddPlayerShotQuad(CSTGTaskShot::Batch batch, const SourceRect& rect, float x, float y, float scaleX,
                       float scaleY, float roll, uint32_t colour);

}  // namespace stg
