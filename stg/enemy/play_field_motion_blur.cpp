/*
 * Turns a script's alpha into a blur strength and adds a motion-blur task covering the play field.
 * The two steps are separate: the caller converts the alpha first and passes the strength in.
 */
#include "stg/enemy/play_field_motion_blur.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "framework/task/task_ids.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_manager.h"
#include "stg/play_field.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

constexpr int32_t kBlurWorkLayer = 0;
// The companion ends the trails after the shots' layer.
constexpr int32_t kBlurCompanionLayer = 4;

}  // namespace

float MotionBlurStrength(int32_t alpha) {
  // An alpha of 300 is held at 244 and gives about 0.957; -5 gives 0.
  return static_cast<float>(std::clamp(alpha, 0, 244) * 0.00392156862745098);
}

void AddPlayFieldMotionBlur(int32_t frames, float strength, int32_t renderLayer, int32_t trailMode) {
  CTaskManager* taskList = GetGameTaskManager();
  CDirectGraphics* graphics = GetDirectGraphics();
  if (taskList == nullptr || graphics == nullptr) return;
  const PlayField field = GetPlayField();
  CTaskManager& tasks = *taskList;
  // The effect takes edges, not a size, so width and height are added to the left and top corner.
  tasks.AddTask(new CScreenEffect_MotionBlurA(graphics, &tasks, GetTextureManager(), frames, field.left, field.top,
                                              field.left + field.width, field.top + field.height, strength,
                                              kBlurCompanionLayer, trailMode),
                kScreenEffectTaskId, kBlurWorkLayer, renderLayer);
}

}  // namespace stg
