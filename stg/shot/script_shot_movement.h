#pragma once
// The movement program a script-driven shot carries: started by SetMovePosition01 (towards a point
// at a speed), 02 (in a number of frames), 03 (an approach that slows down), Hermite (along a curve)
// or Random01 (an approach to a random nearby point), and stepped once per frame by the shot's Work,
// which also moves it by its speed and angle when no program runs. It acts on the shot's position,
// speed and angle; everything is f32, and angles from positions take pi as 3.14.
#include <cstdint>

class CSTGShotBase;

class ScriptShotMovement {
 public:
  enum Mode : int32_t { kNone = 0, kTimed = 1, kApproach = 2, kHermite = 3 };

  // (cx, cy) below is the shot's position at the call.
  // Towards (x, y) at `speed` for distance / speed frames (truncated).
  void SetMovePosition01(CSTGShotBase& shot, float x, float y, float speed);
  // Towards (x, y) in `frames` frames (with 0 frames the shot stops at its first step).
  void SetMovePosition02(CSTGShotBase& shot, float x, float y, float frames);
  // Approaches (x, y): each frame the remaining distance / weight, at most the maximum speed.
  void SetMovePosition03(CSTGShotBase& shot, float x, float y, float weight, float maximumSpeed);
  // Along the Hermite curve from (cx, cy) to (x, y) with the tangents (speed, angle), t rising by
  // 1 / frames per frame.
  void SetMovePositionHermite(CSTGShotBase& shot, float x, float y, float startSpeed, float startAngle,
                              float endSpeed, float endAngle, float frames);
  // An approach at weight 15 to (cx + dx, cy + dy), each offset negated at random (the application
  // generator, x first) and turned back into the rectangle where one step can stay in it.
  void SetMovePositionRandom01(CSTGShotBase& shot, float dx, float dy, float maximumSpeed, float left, float top,
                               float right, float bottom);

  // One frame of movement.
  void Step(CSTGShotBase& shot);

  int32_t mode = kNone;
  float directionX = 0.0f;  // timed: the velocity; approach and curve: the signs of the motion
  float directionY = 0.0f;
  float targetX = 0.0f;
  float targetY = 0.0f;
  float weight = 0.0f;
  float maximumSpeed = 0.0f;
  float framesLeft = -1.0f;
  float startX = 0.0f, startY = 0.0f;
  float startTangentX = 0.0f, startTangentY = 0.0f;
  float endX = 0.0f, endY = 0.0f;
  float endTangentX = 0.0f, endTangentY = 0.0f;
  float t = 0.0f;
  float tStep = 0.0f;

 private:
  void Stop(CSTGShotBase& shot);
};
