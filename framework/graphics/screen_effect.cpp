/*
 * Fades a full-screen picture out and blurs a rectangle with trails, each for a number of frames
 * counted in Work, after which the task deletes itself. The blur is a pair: A's Render sends
 * drawing to an off-screen target, and B's Render, which has to run later in the same frame, mixes
 * in the last frame's target and adds the result to the target used before. Two named targets swap
 * roles by A's parity_, which B reads through its owner.
 */
#include "framework/graphics/screen_effect.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/power_of_two.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"

// hasTexture_ is fixed here, so a texture deleted later leaves nothing to draw and does not bring
// in "BACK2"; a handle already expired now counts as empty. With 30 frames step_ is 8.5.
CScreenEffect_FadeOut::CScreenEffect_FadeOut(CDirectGraphics* graphics, CTaskManager* tasks, CTextureHandle texture,
                                             int32_t frames)
    : graphics_(graphics),
      tasks_(tasks),
      texture_(texture),
      hasTexture_(!texture.expired()),
      step_(255.0f / static_cast<float>(frames)),
      frames_(frames) {}

std::unique_ptr<CScreenEffect_FadeOut> CScreenEffect_FadeOut::WithoutPicture(CDirectGraphics* graphics,
                                                                             CTaskManager* tasks, int32_t frames) {
  auto fade = std::make_unique<CScreenEffect_FadeOut>(graphics, tasks, CTextureHandle(), frames);
  fade->hasTexture_ = true;  // its own texture, which is none: not "BACK2"
  return fade;
}

void CScreenEffect_FadeOut::Work() {
  // With frames_ 30, alpha_ reaches 0 on the 30th call, the 31st still counts, and the 32nd asks
  // for the deletion.
  if (counter_ > frames_) {
    if (tasks_) tasks_->DeleteTask(GetTaskId());
    return;
  }
  ++counter_;
  alpha_ -= step_;
  if (alpha_ < 0.0f) alpha_ = 0.0f;
}

void CScreenEffect_FadeOut::Render() {
  if (!graphics_) return;
  const std::string previous = graphics_->GetRenderTargetName();
  graphics_->SetRenderTarget("DEFAULT");
  graphics_->SetBlendMode(kBlendAlpha);
  std::shared_ptr<CTexture> texture = texture_.lock();
  CTextureManager* manager = graphics_->GetTextureManager();
  CTexture* drawn = texture.get();
  if (!hasTexture_ && manager) drawn = manager->FindTexture("BACK2");
  if (drawn) {
    // The truncated alpha becomes the top byte over white: after 10 of 30 frames alpha_ is 170,
    // giving 0xAAFFFFFF.
    const uint32_t alpha = static_cast<uint32_t>(TruncateToInt32(alpha_)) & 0xFF;
    drawn->DrawRotated(0, 0, 640, 480, 320, 240, 0.5f, 1, 1, 0, 0, 0, alpha << 24 | 0xFFFFFF, 0xFFFFFF);
  }
  graphics_->SetRenderTarget(previous);
  // What draws after the fade keeps the clip of the pass (the play field while a stage runs).
  graphics_->ReapplyViewport();
}

CScreenEffect_MotionBlurA::CScreenEffect_MotionBlurA(CDirectGraphics* graphics, CTaskManager* tasks,
                                                     CTextureManager* textures, int32_t frames, int32_t left,
                                                     int32_t top, int32_t right, int32_t bottom, float strength,
                                                     int32_t companionRenderLayer, int32_t trailMode)
    : graphics_(graphics),
      tasks_(tasks),
      textures_(textures),
      frames_(frames),
      strength_(strength),
      left_(left),
      top_(top),
      right_(right),
      bottom_(bottom) {
  // A newer effect replaces an older one (whose destructor removes its companion and targets).
  if (tasks_ && tasks_->GetTask(kScreenEffectTaskId)) {
    // The old pair goes before the new targets are made, because A's destructor deletes textures
    // by the same names.
    tasks_->DeleteTask(kScreenEffectTaskId);
    tasks_->DeleteTask(kMotionBlurCompanionTaskId);
  }
  // Work and the destructor look for the companion at this task's id plus one, so this effect has
  // to be added at the id just below kMotionBlurCompanionTaskId.
  if (tasks_)
    tasks_->AddTask(new CScreenEffect_MotionBlurB(this, trailMode), kMotionBlurCompanionTaskId, 3,
                    companionRenderLayer);
  if (!textures_ || !graphics_) return;
  // The targets are square, of the power of two above max(right, bottom): they reach past the
  // rectangle, so its viewport always fits them.
  const int32_t side = PowerOfTwoAbove(std::max(right, bottom));
  if (textures_->CreateRenderTarget("MotionBlurA", side, side)) {
    textures_->CreateRenderTarget("MotionBlurB", side, side);
    graphics_->ClearRenderTarget("MotionBlurA");
    graphics_->ClearRenderTarget("MotionBlurB");
    graphics_->SetBorderRepaintCounter(5);
  }
}

CScreenEffect_MotionBlurA::~CScreenEffect_MotionBlurA() {
  if (tasks_) tasks_->DeleteTask(GetTaskId() + 1);
  if (textures_) {
    textures_->DeleteTexture("MotionBlurA");
    textures_->DeleteTexture("MotionBlurB");
  }
}

bool CScreenEffect_MotionBlurA::TargetsExist() const {
  return textures_ && textures_->IsTextureLoaded("MotionBlurA") && textures_->IsTextureLoaded("MotionBlurB");
}

void CScreenEffect_MotionBlurA::Work() {
  if (counter_ > frames_) {
    if (tasks_) {
      // The companion goes first, as it holds a bare pointer to this object. The id is read
      // beforehand, and nothing of this object is used after its own deletion is asked for.
      const int32_t id = GetTaskId();
      tasks_->DeleteTask(id + 1);
      tasks_->DeleteTask(id);
    }
    return;
  }
  ++counter_;
}

void CScreenEffect_MotionBlurA::Render() {
  if (!TargetsExist() || !graphics_) return;
  previousTarget_ = graphics_->GetRenderTargetName();
  // parity_ starts at -1, which is odd, so the first frame fills "MotionBlurB".
  const char* target = (parity_ & 1) == 0 ? "MotionBlurA" : "MotionBlurB";
  graphics_->SetRenderTarget(target);
  graphics_->ClearRenderTarget(target);
  ++parity_;
  graphics_->SetViewport(left_, top_, right_ - left_, bottom_ - top_);
}

CScreenEffect_MotionBlurB::CScreenEffect_MotionBlurB(CScreenEffect_MotionBlurA* owner, int32_t trailMode)
    : owner_(owner), trailMode_(trailMode) {}

void CScreenEffect_MotionBlurB::Render() {
  CScreenEffect_MotionBlurA& a = *owner_;
  if (!a.TargetsExist() || !a.graphics_) return;
  CDirectGraphics& g = *a.graphics_;
  CTextureManager& textures = *a.textures_;
  const int32_t k = a.parity_;
  const int32_t l = a.left_, t = a.top_, r = a.right_, b = a.bottom_;
  // A has already advanced parity_, so an even value means this frame's picture is in
  // "MotionBlurB" and the last one in "MotionBlurA". On the first frame k is 0 and there is no
  // last one.
  const bool even = (k & 1) == 0;
  if (k != 0) {
    // Last frame's picture, weakened, under this frame's.
    g.SetRenderTarget(even ? "MotionBlurB" : "MotionBlurA");
    CTexture* previous = textures.GetTexture(even ? "MotionBlurA" : "MotionBlurB");
    // strength_ 0.5 gives level 127. The mixed picture is mixed in again next frame, so a trail
    // keeps weakening. Mode 2 scales the colours, mode 1 the opacity; another mode leaves no
    // trail.
    const uint32_t level = static_cast<uint32_t>(TruncateToInt32(a.strength_ * 255.0f)) & 0xFF;
    if (trailMode_ == 2) {
      g.SetBlendMode(kBlendAdd);
      previous->DrawRect(l, t, r, b, l, t, r, b, 0xFF000000 | level << 16 | level << 8 | level, 0xFFFFFF);
    } else if (trailMode_ == 1) {
      g.SetBlendMode(kBlendAlpha);
      previous->DrawRect(l, t, r, b, l, t, r, b, level << 24 | 0xFFFFFF, 0xFFFFFF);
    }
  }
  g.SetRenderTarget(a.previousTarget_);
  g.SetBlendMode(kBlendAdd);
  textures.GetTexture(even ? "MotionBlurB" : "MotionBlurA")->DrawRect(l, t, r, b, l, t, r, b, 0xFFFFFFFF, 0xFFFFFF);
  g.SetViewport(l, t, r - l, b - t);
}
