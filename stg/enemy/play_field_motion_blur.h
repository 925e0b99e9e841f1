#pragma once
// The screen blur enemies start over the play field: trails of everything drawn from a render layer
// on, for a number of frames, replacing a running screen effect. Script builtins and statements of
// both generations and the boss deaths all start it here.
#include <cstdint>

namespace stg {

// The render layers the trails begin at: from the shots on, or from the stage's bottom objects on.
constexpr int32_t kBlurFromShots = 3;
constexpr int32_t kBlurFromAll = 1;
// The trail mode every blur but `MotionBlurEx` asks for (additive trails).
constexpr int32_t kBlurAdditiveTrails = 2;

// The strength a script's motion-blur alpha gives the screen blur: the alpha held within 0..244 (the
// strongest trail that still fades), then taken as a share of 255.
float MotionBlurStrength(int32_t alpha);

// Adds the blur over the play field as the screen-effect task; nothing without the system services or
// a graphics device.
void AddPlayFieldMotionBlur(int32_t frames, float strength, int32_t renderLayer,
                            int32_t trailMode = kBlurAdditiveTrails);

}  // namespace stg
