#pragma once
// Tasks that act on the whole picture: the fade-out of a picture when a scene is left, and the motion
// blur that leaves fading trails of everything drawn between two render layers inside a rectangle.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_work_space.h"

class CDirectGraphics;
class CTaskManager;

class CScreenEffectBase : public CTaskWorkSpace {};

class CScreenEffect_FadeOut : public CScreenEffectBase {
 public:
  // An empty handle fades the "BACK2" texture; a handle whose texture was deleted draws nothing.
  CScreenEffect_FadeOut(CDirectGraphics* graphics, CTaskManager* tasks, CTextureHandle texture, int32_t frames);
  // A fade that runs its frames as any other but has no picture to draw.
  static std::unique_ptr<CScreenEffect_FadeOut> WithoutPicture(CDirectGraphics* graphics, CTaskManager* tasks,
                                                               int32_t frames);
  void Work() override;
  void Render() override;
  float GetAlpha() const { return alpha_; }

 private:
  CDirectGraphics* graphics_;
  CTaskManager* tasks_;
  CTextureHandle texture_;
  bool hasTexture_;
  float alpha_ = 255.0f;
  float step_;
  int32_t frames_;
  int32_t counter_ = 0;
};

class CScreenEffect_MotionBlurB;

class CScreenEffect_MotionBlurA : public CScreenEffectBase {
 public:
  CScreenEffect_MotionBlurA(CDirectGraphics* graphics, CTaskManager* tasks, CTextureManager* textures, int32_t frames,
                            int32_t left, int32_t top, int32_t right, int32_t bottom, float strength,
                            int32_t companionRenderLayer, int32_t trailMode);
  ~CScreenEffect_MotionBlurA() override;
  float GetStrength() const { return strength_; }
  void Work() override;
  void Render() override;

  int32_t GetParity() const { return parity_; }

 private:
  friend class CScreenEffect_MotionBlurB;
  bool TargetsExist() const;

  CDirectGraphics* graphics_;
  CTaskManager* tasks_;
  CTextureManager* textures_;
  int32_t frames_;
  int32_t counter_ = 0;
  int32_t parity_ = -1;
  float strength_;
  int32_t left_, top_, right_, bottom_;
  std::string previousTarget_;
};

class CScreenEffect_MotionBlurB : public CScreenEffectBase {
 public:
  CScreenEffect_MotionBlurB(CScreenEffect_MotionBlurA* owner, int32_t trailMode);
  void Render() override;

 private:
  CScreenEffect_MotionBlurA* owner_;
  int32_t trailMode_;
};
