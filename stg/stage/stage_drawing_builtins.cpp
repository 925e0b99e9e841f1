/*
 * Script functions for the stage's drawing routines. SetGraphicRect stores a rectangle in the
 * calling stage script, and the two draw functions use it together with that script's drawing
 * state, so it has to be set before them. The view, depth and fog functions do not look at the
 * calling script: they act on the one graphics object, so their settings are shared with whatever
 * else draws through it. When the object a call needs is missing, it does nothing.
 */
#include "stg/stage/stage_drawing_builtins.h"

#include <array>

#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "script/script_machine.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/script_graphic_draw.h"
#include "stg/stage/stage_script.h"

namespace stg {

namespace {

using builtin::ArgFlag;
using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::ArgReal;
using script::script_machine;
using script::script_value;

constexpr uint32_t kNoSpecular = 0xFFFFFF;

// A row of the calling stage script's drawing state.
template <typename Body>
script_value* OnStage(script_value* r, script_machine* m, Body&& body) {
  // For a machine without a stage script the body is not run and the result slot goes back as it
  // came.
  if (CSTGStageScriptVosk* stage = StageScriptOfMachine(m)) body(*stage);
  return r;
}

script_value* SetGraphicRect(script_value* r, script_machine* m, int, script_value* a) {
  return OnStage(r, m, [&](CSTGStageScriptVosk& s) {
    // The order is left, top, right, bottom: DrawGraphic3D takes entry 2 minus entry 0 as the
    // width and entry 3 minus entry 1 as the height.
    for (int i = 0; i < 4; ++i) s.GraphicRect()[i] = ArgInt(a[i]);
  });
}
script_value* DrawGraphic(script_value* r, script_machine* m, int, script_value* a) {
  return OnStage(r, m, [&](CSTGStageScriptVosk& s) {
    builtin::DrawScriptGraphic(s, s.GraphicRect(), ArgFloat(a[0]), ArgFloat(a[1]));
  });
}

// The graphic rectangle as a world quad centred on its own middle, scaled, turned in whole degrees
// (yaw about y, pitch about x, roll about z) and placed at (x, y, z).
script_value* DrawGraphic3D(script_value* r, script_machine* m, int, script_value* a) {
  return OnStage(r, m, [&](CSTGStageScriptVosk& s) {
    CTextureManager* textures = GetTextureManager();
    CTexture* texture = textures != nullptr ? textures->FindTexture(s.GetDrawTexture()) : nullptr;
    // This leaves only the lambda; the script function still returns its result slot.
    if (texture == nullptr) return;
    const std::array<int32_t, 4>& g = s.GraphicRect();
    // Integer halves: a rectangle 65 wide gives 32, so the quad runs from -32 to 32 and is 64 wide
    // before scaling.
    const int32_t halfWidth = (g[2] - g[0]) / 2, halfHeight = (g[3] - g[1]) / 2;
    float angleX, angleY, angleZ, sx, sy;
    s.GetDrawAngles(&angleX, &angleY, &angleZ);
    s.GetDrawScale(&sx, &sy);
    // The angles are read in the order x, y, z but handed over as y, x, z, so the two lists must
    // not be lined up by position. The fraction is cut off, not rounded: 45.9 turns by 45 degrees.
    // The quad is flat, hence the fixed z scale of 1.
    texture->Draw3D(g[0], g[1], g[2], g[3], -halfWidth, -halfHeight, halfWidth, halfHeight, ArgFloat(a[0]),
                    ArgFloat(a[1]), ArgFloat(a[2]), sx, sy, 1.0f, TruncateToInt32(angleY), TruncateToInt32(angleX),
                    TruncateToInt32(angleZ), builtin::ScriptDrawColour(s), kNoSpecular);
  });
}

// Null when either the graphics object or its camera is missing, so callers need a single check.
CCamera* Camera() {
  CDirectGraphics* graphics = GetDirectGraphics();
  return graphics != nullptr ? graphics->GetCamera() : nullptr;
}

script_value* SetViewTo(script_value* r, script_machine*, int, script_value* a) {
  if (CCamera* camera = Camera()) camera->SetFocus(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]));
  return r;
}
// (radius, azimuth, elevation) around the focus; the camera keeps the elevation within +-89.9.
script_value* SetViewFrom(script_value* r, script_machine*, int, script_value* a) {
  if (CCamera* camera = Camera()) camera->SetPosition(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]));
  return r;
}
// A near distance of 10 or less becomes 10.
script_value* SetPerspectiveClip(script_value* r, script_machine*, int, script_value* a) {
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetPerspectiveClip(ArgReal(a[0]), ArgReal(a[1]));
  return r;
}

// Goes straight to the device, and a Direct3D render state holds until it is set again, so a
// script that switches depth testing or writing off has to switch it back on itself.
void SetDeviceState(platform::D3DRENDERSTATETYPE state, bool on) {
  CDirectGraphics* graphics = GetDirectGraphics();
  platform::GraphicsDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
  if (device != nullptr) device->SetRenderState(state, on ? 1 : 0);
}
script_value* WriteZBuffer(script_value* r, script_machine*, int, script_value* a) {
  SetDeviceState(platform::D3DRS_ZWRITEENABLE, ArgFlag(a[0]));
  return r;
}
script_value* UseZBuffer(script_value* r, script_machine*, int, script_value* a) {
  SetDeviceState(platform::D3DRS_ZENABLE, ArgFlag(a[0]));
  return r;
}

// Linear fog of an opaque colour (the "Device" fog-off setting wins in the graphics object).
script_value* SetFog(script_value* r, script_machine*, int, script_value* a) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return r;
  // Keeps the low 8 bits and does not clamp: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
  // Without the mask a large value would spill into the neighbouring channel.
  const auto low = [](const script_value& v) { return static_cast<uint32_t>(ArgInt(v)) & 0xFF; };
  // Components 128, 64 and 32 give 0xFF804020.
  const uint32_t colour = 0xFF000000u | low(a[2]) << 16 | low(a[3]) << 8 | low(a[4]);
  graphics->SetFog(1, ArgFloat(a[0]), ArgFloat(a[1]), colour);
  return r;
}

}  // namespace

const BuiltinRows& StageDrawingRows() {
  static const BuiltinRows rows = {
      {"SetGraphicRect", SetGraphicRect, 4},
      {"DrawGraphic", DrawGraphic, 2},
      {"DrawGraphic3D", DrawGraphic3D, 3},
      {"SetViewTo", SetViewTo, 3},
      {"SetViewFrom", SetViewFrom, 3},
      {"SetPerspectiveClip", SetPerspectiveClip, 2},
      {"WriteZBuffer", WriteZBuffer, 1},
      {"UseZBuffer", UseZBuffer, 1},
      {"SetFog", SetFog, 5},
  };
  return rows;
}

}  // namespace stg
