#pragma once
// The collision segment a laser registers for one frame, by the side it shoots for: an enemy laser
// hurts the player (damage 1.0, not penetrating), a player laser hurts enemies with its damage and
// penetrates, a spell-side laser is a damage shape that also wears down enemy bullets. The registry
// halves the width of a bullet segment again, so its half width is a quarter of the laser's width.
#include <cstdint>

class CSTGShotBase;
class LaserTrail;

namespace stg {

void RegisterLaserSegment(CSTGShotBase* laser, int32_t side, float x1, float y1, float x2, float y2, float width);

// A curving trail's segments of this frame, from the newest point: the newest eighth and the part past
// seven eighths (but one) never collide, nor does anything past the oldest point.
void RegisterTrailSegments(CSTGShotBase* laser, const LaserTrail& trail, int32_t side, float width);

}  // namespace stg
