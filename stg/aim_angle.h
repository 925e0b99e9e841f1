#pragma once
// The direction of a vector (dx, dy) in degrees, as the game aims from one position at another:
// atan2 turned into degrees with pi taken as 3.14, then brought into [0, 360) by one wrap step.
namespace stg {

float AimAngle(float dx, float dy);

}  // namespace stg
