/*
 * Places a dialogue portrait by its state and draws it. Move turns the state into a target point
 * and eases the anchor towards it, and Render hangs the source rectangle on that anchor. Both read
 * the state on each call, so a state written between frames takes effect without any further call.
 */
#include "stg/event/event_portrait.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "stg/play_field.h"

namespace stg::event {

namespace {

// Share of the remaining distance covered per Move: rising 256 pixels from hidden to front takes
// 32 in the first frame, then 28, so the motion slows as it nears the target.
constexpr float kEasing = 0.125f;

float SideX(PortraitSide side, const PlayField& f) {
  return static_cast<float>(side == PortraitSide::Left ? f.left : f.left + f.width);
}

}  // namespace

EventPortrait::EventPortrait(PortraitSide side, PortraitStates states) : side_(side), states_(states) {
  const PlayField f = GetPlayField();
  x = targetX = SideX(side, f);
  y = targetY = static_cast<float>(f.top + f.height + 256);
  state = states.hidden;
}

void EventPortrait::Move() {
  const PlayField f = GetPlayField();
  const float bottom = static_cast<float>(f.top + f.height);
  // Away from the field's centre: stepping back moves a left portrait 8 pixels left and a right
  // one 8 pixels right.
  const float outward = side_ == PortraitSide::Left ? -8.0f : 8.0f;
  if (state == states_.front) {
    targetX = SideX(side_, f);
    targetY = bottom;
  } else if (state == states_.back) {
    targetX = SideX(side_, f) + outward;
    targetY = bottom + 16.0f;
  } else if (state == states_.hidden) {
    // targetX is left alone, so a portrait sinks at the horizontal target it last had.
    targetY = bottom + 256.0f;
  }
  x += (targetX - x) * kEasing;
  y += (targetY - y) * kEasing;
}

void EventPortrait::Render() const {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr) return;
  // Locking the handle keeps the texture alive until the draw is done.
  const std::shared_ptr<CTexture> texture = textures->GetTextureHandle(textureName).lock();
  if (!texture) return;
  // Script rectangles can be anything: sizes and corners in 64 bits, then truncated.
  const double w = static_cast<double>(int64_t{right} - left);
  const double h = static_cast<double>(int64_t{bottom} - top);
  const double anchorX = x;
  const double anchorY = y;
  const double dstLeft = side_ == PortraitSide::Left ? anchorX : anchorX - w;
  const double dstRight = side_ == PortraitSide::Left ? anchorX + w : anchorX;
  graphics->SetTextureFilter(kFilterLinear);
  graphics->SetBlendMode(kBlendAlpha);
  const uint32_t colour = state == states_.front ? 0xFFFFFFFFu : 0x80FFFFFFu;
  texture->DrawRect(left, top, right, bottom, TruncateToInt32(dstLeft), TruncateToInt32(anchorY - h),
                    TruncateToInt32(dstRight), TruncateToInt32(anchorY), colour, 0xFFFFFFu);
}

}  // namespace stg::event
