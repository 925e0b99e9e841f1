#pragma once
// A player at the keyboard for the example plays: it holds the shot key, steers away from the enemy
// bullets and lasers it sees coming (each frame it tries the eight directions and standing still, at
// both speeds, a few frames ahead), keeps below the boss, bombs when a bullet is about to hit, and
// holds the skip key while a dialogue runs. Its keys depend only on the play's state, and they are
// recorded like any keys, so a replay of its play plays back without it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "front/game_task_manager.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/player/player_base.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/task_shot.h"
#include "stg/play_field.h"
#include "stg/stage/stg_system.h"
#include "tests/support/headless_driver.h"

namespace exampletest {

// Scan codes of the default bindings.
constexpr int32_t kDikLeft = 0xCB, kDikRight = 0xCD, kDikUp = 0xC8, kDikDown = 0xD0, kDikZ = 0x2C, kDikX = 0x2D,
                  kDikShift = 0x2A, kDikLeftCtrl = 0x1D, kDikSpace = 0x39;

class DodgingPilot {
 public:
  // Bombs on purpose at the given frame of the play (counted by Steer), with the slow key or without:
  // a player script chooses its spell card by it.
  void PlanBomb(int32_t frame, bool slow) { planned_.push_back({frame, slow}); }

  // Sets the keys of the next frame, with `extra` held as well.
  void Steer(testsupport::HeadlessDriver& driver, std::vector<int32_t> extra = {}) {
    std::vector<int32_t> keys = std::move(extra);
    keys.push_back(kDikZ);
    CTTaskManager* tasks = GetGameTaskManager();
    if (tasks != nullptr && tasks->GetTask(kEventScriptTaskId) != nullptr) keys.push_back(kDikLeftCtrl);
    CSTGSystem* scene = GetSTGSystem();
    const CSTGPlayerBase* player = scene != nullptr ? scene->GetPlayer() : nullptr;
    if (player == nullptr || GetShotManager() == nullptr) {
      driver.SetHeld(keys);
      return;
    }
    Gather();
    const float px = player->x, py = player->y;
    const stg::PlayField field = stg::GetPlayField();
    float homeX = field.left + field.width * 0.5f;
    if (const CSTGTaskEnemy* enemies = GetSTGTaskEnemy(); enemies != nullptr && enemies->GetBoss() != nullptr)
      homeX = enemies->GetBoss()->x;
    float best = 1e30f;
    int bestDx = 0, bestDy = 0;
    bool bestSlow = false;
    for (int slow = 0; slow < 2; ++slow) {
      const float speed = slow != 0 ? 1.6f : 4.0f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const float f = (dx != 0 && dy != 0) ? 0.7071f : 1.0f;
          float cost = 0.0f;
          for (int k = 1; k <= kLookAhead; ++k) {
            const float qx = std::clamp(px + dx * speed * f * k, minX_, maxX_);
            const float qy = std::clamp(py + dy * speed * f * k, minY_, maxY_);
            cost += Danger(qx, qy, k) / static_cast<float>(k);
          }
          const float qx = std::clamp(px + dx * speed * f, minX_, maxX_);
          const float qy = std::clamp(py + dy * speed * f, minY_, maxY_);
          cost += (qx - homeX) * (qx - homeX) * 0.00002f + (qy - kHomeY) * (qy - kHomeY) * 0.00005f;
          if (cost < best) {
            best = cost;
            bestDx = dx;
            bestDy = dy;
            bestSlow = slow != 0;
          }
        }
    }
    if (bestDx < 0) keys.push_back(kDikLeft);
    if (bestDx > 0) keys.push_back(kDikRight);
    if (bestDy < 0) keys.push_back(kDikUp);
    if (bestDy > 0) keys.push_back(kDikDown);
    // A bullet right on top of the player even after the best move: bomb, at most every 4 seconds.
    ++sinceBomb_;
    bool bomb = player->state == 0 && player->invincibility == 0 && sinceBomb_ > 240 && Nearest(px, py, 1) < 6.0f;
    for (const auto& [frame, slow] : planned_) {
      if (frame != frame_) continue;
      bomb = true;
      bestSlow = slow;
    }
    if (bestSlow) keys.push_back(kDikShift);
    if (bomb) {
      keys.push_back(kDikX);
      sinceBomb_ = 0;
      ++bombs_;
    }
    ++frame_;
    driver.SetHeld(keys);
  }

  int Bombs() const { return bombs_; }

 private:
  static constexpr int kLookAhead = 8;
  static constexpr float kHomeY = 400.0f;

  // A danger the player should keep away from: a moving circle, or a segment that stays.
  struct Threat {
    float x, y, vx, vy, r;
    bool segment;
    float x2, y2;
  };

  void Gather() {
    const stg::PlayField field = stg::GetPlayField();
    minX_ = field.left + 10.0f;
    maxX_ = field.left + field.width - 10.0f;
    minY_ = field.top + 40.0f;
    maxY_ = field.top + field.height - 18.0f;
    threats_.clear();
    GetShotManager()->ForEachShot([&](const CSTGShotBase& s) {
      if (s.side != CSTGShotBase::kSideEnemy || s.dying != 0) return;
      if (const auto* laser = dynamic_cast<const CSTGObjLaser*>(&s)) {
        const float a = laser->angle * 0.017453292f;
        threats_.push_back({s.x, s.y, 0, 0, laser->width * 0.5f + 4.0f, true, s.x + std::cos(a) * laser->length,
                            s.y + std::sin(a) * laser->length});
        return;
      }
      if (const auto* curve = dynamic_cast<const CSTGObjSinuatableLaser*>(&s)) {
        const LaserTrail& trail = curve->Trail();
        for (size_t i = 0; i < trail.Size(); i += 3)
          threats_.push_back({trail[i].x, trail[i].y, 0, 0, curve->width * 0.5f + 4.0f, false, 0, 0});
      }
      const float a = s.angle * 0.017453292f;
      threats_.push_back({s.x, s.y, std::cos(a) * s.speed, std::sin(a) * s.speed, 6.0f, false, 0, 0});
    });
  }

  static float SegmentDistance(float px, float py, const Threat& t) {
    const float ex = t.x2 - t.x, ey = t.y2 - t.y;
    const float len2 = ex * ex + ey * ey;
    float u = len2 > 0 ? ((px - t.x) * ex + (py - t.y) * ey) / len2 : 0.0f;
    u = std::clamp(u, 0.0f, 1.0f);
    const float dx = px - (t.x + ex * u), dy = py - (t.y + ey * u);
    return std::sqrt(dx * dx + dy * dy);
  }

  // The distance from (x, y) to the nearest threat's edge, k frames ahead.
  float Clearance(float x, float y, int k, const Threat& t) const {
    if (t.segment) return SegmentDistance(x, y, t) - t.r;
    const float dx = x - (t.x + t.vx * k), dy = y - (t.y + t.vy * k);
    return std::sqrt(dx * dx + dy * dy) - t.r;
  }

  float Danger(float x, float y, int k) const {
    float sum = 0.0f;
    for (const Threat& t : threats_) {
      const float d = Clearance(x, y, k, t);
      if (d > 40.0f) continue;
      const float c = std::max(d, 0.5f);
      sum += 1.0f / (c * c);
    }
    return sum;
  }

  float Nearest(float x, float y, int k) const {
    float nearest = 1e30f;
    for (const Threat& t : threats_) nearest = std::min(nearest, Clearance(x, y, k, t));
    return nearest;
  }

  std::vector<Threat> threats_;
  float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  std::vector<std::pair<int32_t, bool>> planned_;
  int32_t frame_ = 0;
  int sinceBomb_ = 1000;
  int bombs_ = 0;
};

}  // namespace exampletest
