#include "stg/background/background_user.h"

#include <algorithm>

#include "framework/graphics/clamped_colour_byte.h"
#include "framework/graphics/texture.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_ids.h"
#include "platform/path_confinement.h"
#include "stg/background/background_play_state.h"
#include "stg/stage/stg_system.h"

namespace {

// One axis of the scroll: moves by the speed and wraps by one image size in the direction it runs.
void Scroll(float& position, float speed, float size) {
  position += speed;
  if (speed > 0.0f && position > size) position -= size;
  if (speed < 0.0f && position < -size) position += size;
}

}  // namespace

CSTGBackGround_User::CSTGBackGround_User(const std::string& image, float speedX, float speedY)
    : speedX_(speedX), speedY_(speedY) {
  name_ = image;
  // Opaque at once: the first frame may be drawn before the first Work brings it into 0..1.
  alpha_ = 255.0f;
  if (platform::IsWithinApplicationDirectory(image)) texture_.Load(image, 0xFF000000, 21);
  if (const CTexture* texture = texture_.Get()) {
    wrapWidth_ = static_cast<float>(texture->GetImageWidth());
    wrapHeight_ = static_cast<float>(texture->GetImageHeight());
  }
}

void CSTGBackGround_User::SetDark(int32_t on) { fadeRate_ = on != 0 ? -0.1f : 0.1f; }

void CSTGBackGround_User::Work() {
  if (GetTaskParam() == 0) {
    if (stg::background::IsTimeStopped()) return;
    Scroll(scrollX_, speedX_, wrapWidth_);
    Scroll(scrollY_, speedY_, wrapHeight_);
  }
  if (stg::background::TaskExists(kSpellCardBackgroundTaskId)) {
    fadeRate_ = -1.0f / 30.0f;
    alpha_ = std::clamp(alpha_ - 1.0f / 30.0f, 0.0f, 1.0f);
  } else {
    if (!stg::background::IsDimmingEffectRunning()) fadeRate_ = 1.0f;
    alpha_ = std::clamp(alpha_ + fadeRate_, 0.1f, 1.0f);
  }
  ++frameCount_;
}

void CSTGBackGround_User::Render() {
  DrawFrame();
  SetFieldDrawing(1);
  CTexture* texture = texture_.Get();
  const CSTGSystem* scene = GetSTGSystem();
  if (texture == nullptr || scene == nullptr) return;
  const int32_t x = TruncateToInt32(scrollX_), y = TruncateToInt32(scrollY_);
  const stg::PlayField field = stg::GetPlayField();
  const int32_t left = field.left, top = field.top;
  // The source runs past the image's edge: the texture repeats there.
  texture->DrawRect(x, y, TruncateToInt32(scrollX_ + field.width), TruncateToInt32(scrollY_ + field.height),
                    left, top, left + field.width, top + field.height,
                    static_cast<uint32_t>(ClampedColourByte(alpha_)) << 24 | 0xFFFFFF, 0);
}
