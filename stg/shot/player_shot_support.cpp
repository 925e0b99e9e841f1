/*
 * Decides where player shots may live, tells whether a screen effect is running, and puts shot
 * quads into the shot manager's batches. The services are looked up at the call and nothing is
 * kept between calls; without a graphics object, task manager or shot manager the answer is a
 * default screen size, false or no quad.
 */
#include "stg/shot/player_shot_support.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "framework/graphics/sprite_list.h"
#include "framework/task/task_manager.h"
#include "stg/play_field.h"
#include "stg/stage/system_services.h"

namespace stg {
namespace {

constexpr float kFieldMargin = 50.0f;
constexpr float kScreenMargin = 100.0f;
constexpr int32_t kDefaultScreenWidth = 640;
constexpr int32_t kDefaultScreenHeight = 480;
constexpr float kDepth = 0.5f;
constexpr uint32_t kSpecular = 0x00FFFFFF;

}  // namespace

bool OutsidePlayerShotField(float x, float y) {
  const PlayField field = GetPlayField();
  // The comparisons are strict: with the field's left at 32, x = -18 still counts as inside.
  return x < static_cast<float>(field.left) - kFieldMargin ||
         x > static_cast<float>(field.left + field.width) + kFieldMargin ||
         y < static_cast<float>(field.top) - kFieldMargin ||
         y > static_cast<float>(field.top + field.height) + kFieldMargin;
}

bool OutsidePlayerShotScreen(float x, float y) {
  // With no graphics object the default size applies, so shots live in x -100 to 740 and y -100 to
  // 580.
  const CDirectGraphics* graphics = GetDirectGraphics();
  const int32_t width = graphics != nullptr ? graphics->GetScreenWidth() : kDefaultScreenWidth;
  const int32_t height = graphics != nullptr ? graphics->GetScreenHeight() : kDefaultScreenHeight;
  return x < -kScreenMargin || x > static_cast<float>(width) + kScreenMargin || y < -kScreenMargin ||
         y > static_cast<float>(height) + kScreenMargin;
}

bool ScreenEffectRunning() {
  CTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(kScreenEffectTaskId) != nullptr;
}

uint32_t OpaqueGrey(int32_t n) {
  // The low byte is kept, not clamped: 300 becomes 44 and gives 0xFF2C2C2C.
  const auto c = static_cast<uint32_t>(n) & 0xFFu;
  return 0xFF000000u | c << 16 | c << 8 | c;
}

void AddPlayerShotQuad(CSTGTaskShot::Batch batch, const SourceRect& rect, float x, float y, float scaleX,
                       float scaleY, float roll, uint32_t colour) {
  CSTGTaskShot* manager = GetShotManager();
  if (manager == nullptr) return;
  manager->GetBatch(batch)->AddSprite(rect.left, rect.top, rect.right, rect.bottom, x, y, kDepth, scaleX, scaleY,
                                      0.0f, 0.0f, roll, colour, kSpecular);
}

}  // namespace stg
