#pragma once
// Base of the backgrounds drawn under (and, for the top layer, over) the play field: the stage
// background (task 1002), the spell-card background (task 1003) and the stage script's two drawing
// layers (1005 under the field, 1004 over it). It keeps what every kind shares: the frame count,
// the light and its rate (the 3-D kinds), the opacity, and whether the frame around the play field
// is drawn. The bombs, the player's spell cards and the border darken the stage background through
// SetDark on task 1002.
#include <cstdint>
#include <string>

#include "framework/task/task_work_space.h"

class CSTGBackGroundBase : public CTaskWorkSpace {
 public:

  CSTGBackGroundBase() = default;
  ~CSTGBackGroundBase() override = default;

  // The stage layers go with the stage background: their work counters follow its own.
  void OnSuspend() override;
  void OnResume() override;
  // On: the light falls by 0.1 per frame and the opacity drops to 0.1; off: the light rises by 0.1.
  virtual void SetDark(int32_t on);

  int32_t GetFrameCount() const { return frameCount_; }
  const std::string& GetName() const { return name_; }
  float GetLight() const { return light_; }
  float GetLightRate() const { return lightRate_; }
  float GetAlpha() const { return alpha_; }
  uint8_t GetDrawFrame() const { return drawFrame_; }
  // The stage builtin SetRenderFrame: 0 hides the four frame rectangles.
  void SetDrawFrame(uint8_t on) { drawFrame_ = on; }

 protected:
  // The frame around the play field from the frame image, in place: the strip under the field while
  // a boss exists, then, during the first 91 frames, every frame the "Device" settings ask for, or
  // while the graphics' frame-redraw counter runs, the four rectangles around the field.
  void DrawFrame() const;
  // How the 3-D kinds' light went this frame.
  enum class LightStep { UnderSpellBackground, Dimmed, Clear };
  // The light of the 3-D kinds: under a spell-card background it sinks by 1/60 per frame to 0;
  // otherwise, with a bomb or the border it follows the rate SetDark gave, without them it rises at
  // once (rate 1), always kept within [floor, 1].
  LightStep StepLight(float floor);
  // The opacity rises by 1/60 per frame up to 1 (the kinds that fade in over one second).
  void FadeInAlpha();
  // Sets the field viewport, blend alpha and linear filtering, as the flat kinds draw.
  static void SetFieldDrawing(int32_t blendMode);

  int32_t frameCount_ = 0;
  std::string name_;
  float light_ = 1.0f;
  float lightRate_ = 0.0f;
  float alpha_ = 1.0f;
  uint8_t drawFrame_ = 1;
};
