/*
 * Draws a boss's remaining time and its life bar. The bar covers either the single script's life
 * or the whole current group of steps, weighted by the records of the script path list. For a
 * group, ticks mark where the steps begin and short bars to the left stand for the groups still to
 * come. DrawBossStatus draws both parts, and each part can also be called by itself.
 */
#include "stg/enemy/boss_status_display.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "stg/builtin_images.h"
#include "stg/enemy/enemy_base.h"
#include "stg/stage/script_path_list.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr float kBarLength = 270.0f;
constexpr uint32_t kBarColour = 0xC0FFFFFF;
constexpr uint32_t kSpecular = 0xFFFFFF;
// The bar's and the group bars' image, and the tick's.
constexpr int32_t kBarSource[4] = {1, 1, 127, 11};
constexpr int32_t kTickSource[4] = {1, 46, 255, 52};
constexpr int32_t kGroupBarsWidth = 58;

// The current group's weights: of the steps from `fromStep` on, and of the whole group.
int64_t GroupWeightFrom(const ScriptPathList& list, int32_t fromStep) {
  int64_t sum = 0;
  for (const ScriptPathList::Record& r : list.GetRecords())
    if (r.group == list.GetCurrentGroup() && r.index >= fromStep) sum += r.weight;
  return sum;
}
int64_t GroupTotal(const ScriptPathList& list) {
  int64_t sum = 0;
  for (const ScriptPathList::Record& r : list.GetRecords())
    if (r.group == list.GetCurrentGroup()) sum += r.weight;
  return sum;
}

void DrawBar(CTexture* sheet, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  sheet->DrawRect(kBarSource[0], kBarSource[1], kBarSource[2], kBarSource[3], left, top, right, bottom, kBarColour,
                  kSpecular);
}

// The source is a wide strip of 254 by 6 texels: scaled to a twentieth of its length and turned a
// quarter, it becomes an upright mark about 13 pixels high.
void DrawTick(CTexture* sheet, float x, float y) {
  sheet->DrawRotated(kTickSource[0], kTickSource[1], kTickSource[2], kTickSource[3], x, y, 0.5f, 0.05f, 1.0f, 0.0f,
                     0.0f, 90.0f, kBarColour, kSpecular);
}

}  // namespace

// The timer counts 60 to a second: 59 shows 0, 150 shows 2, and 6000 or more stays at 99. Negative
// values show 0.
int32_t BossTimerSeconds(int32_t timer) { return std::clamp(timer / 60, 0, 99); }

double BossLifeBarShare(const CSTGEnemyBase& boss, float fill, const ScriptPathList& list) {
  const int32_t maxLife = TruncateToInt32(boss.maxLife);
  // Tested after truncation, so a maximum life of 0.5 also counts as none and cannot cause a
  // division by zero.
  if (maxLife <= 0) return 0.0;
  double share = 0.0;
  if (list.GetRecords().size() == 1) {
    share = TruncateToInt32(boss.life) / static_cast<double>(maxLife);
  } else {
    const int64_t total = GroupTotal(list);
    if (total <= 0) return 0.0;
    const double later = static_cast<double>(GroupWeightFrom(list, list.GetCurrentStep() + 1));
    // Weights are on the same scale as life. With steps of 1000, 500 and 500, the second step at
    // life 250 gives (500 + 250) / 2000 = 0.375, and a full fill draws 101 of the 270 pixels.
    share = TruncateToInt64(later + boss.life) / static_cast<double>(total);
  }
  // Life below zero would otherwise give a negative length and a bar running to the left.
  return std::max(share * fill, 0.0);
}

void DrawBossStatus(const CSTGEnemyBase& boss, float fill) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (GetSTGSystem() == nullptr || graphics == nullptr) return;
  graphics->SetTextureFilter(kFilterLinear);
  graphics->SetBlendMode(kBlendAlpha);
  DrawBossTimer(boss);
  DrawBossLifeBar(boss, fill);
}

void DrawBossTimer(const CSTGEnemyBase& boss) {
  const CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return;
  const stg::PlayField field = stg::GetPlayField();
  if (stg::SystemServices* services = stg::GetSystemServices())
    services->DrawNumber(static_cast<float>(field.left + field.width - 32), static_cast<float>(field.top + 4), BossTimerSeconds(boss.timer), 24, 0, 0, 0xFFFFFFFF);
}

void DrawBossLifeBar(const CSTGEnemyBase& boss, float fill) {
  CSTGSystem* scene = GetSTGSystem();
  CDirectGraphics* graphics = GetDirectGraphics();
  if (scene == nullptr || graphics == nullptr) return;
  // Set here as well as in DrawBossStatus, so the bar does not depend on what was drawn before it.
  graphics->SetTextureFilter(kFilterLinear);
  graphics->SetBlendMode(kBlendAlpha);
  const int32_t left = stg::GetPlayField().left;
  const int32_t top = stg::GetPlayField().top;
  CTextureManager* textures = GetTextureManager();
  CTexture* sheet = textures != nullptr ? textures->FindTexture(stg::kSystemImage) : nullptr;
  if (sheet == nullptr) return;
  ScriptPathList& list = scene->GetScriptPathList();
  // An empty list counts as plural too; its share is 0 because the group total is 0.
  const bool plural = list.GetRecords().size() != 1;
  if (plural && list.GetCurrentPath().empty()) return;
  const int32_t length = TruncateToInt32(BossLifeBarShare(boss, fill, list) * kBarLength);
  DrawBar(sheet, left + 72, top + 8, left + 72 + length, top + 12);
  if (!plural) return;

  const float tickY = static_cast<float>(top + 10);
  DrawTick(sheet, static_cast<float>(left + 72), tickY);
  const int64_t total = GroupTotal(list);
  if (total > 0) {
    for (const ScriptPathList::Record& r : list.GetRecords()) {
      // Each tick stands at the weight left when its step begins: steps of 1000, 500 and 500 give
      // 1, 0.5 and 0.25, so ticks at 270, 135 and 67.5 pixels. A value of 0 would fall on the tick
      // already drawn at the left end.
      const float q = static_cast<float>(GroupWeightFrom(list, r.index)) / static_cast<float>(total);
      if (q != 0.0f) DrawTick(sheet, static_cast<float>(left + 72) + q * kBarLength, tickY);
    }
  }
  // Starting from the current group leaves nothing to draw when no record has a higher one.
  int32_t highestGroup = list.GetCurrentGroup();
  for (const ScriptPathList::Record& r : list.GetRecords()) highestGroup = std::max(highestGroup, r.group);
  const int32_t following = highestGroup - list.GetCurrentGroup();
  // Also keeps the division below from dividing by zero.
  if (following <= 0) return;
  const int32_t w = kGroupBarsWidth / following;
  // Three following groups give w = 19 and bars at 6 to 23, 25 to 42 and 44 to 61 from the field's
  // left edge, with 2 pixels between them and clear of the life bar at 72.
  for (int32_t k = 0; k < following; ++k) DrawBar(sheet, left + w * k + 6, top + 8, left + w * (k + 1) + 4, top + 12);
}
