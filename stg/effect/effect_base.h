#pragma once
// Base of every object the effect manager holds: explosions, sparks, cut-ins, captions, the border,
// the magic circle, the time stop, bombs and their pieces, and the effect and spell objects scripts
// make. Effects are not tasks: only the effect manager works and draws them, each in its own work
// and render layer (see effect_manager.h).
//
// Making one (the manager owns it from AddEffect on; construct it only when the manager exists,
// since a constructor may draw random numbers from the play's generator):
//   if (CSTGTaskEffect* effects = GetSTGTaskEffect())
//     effects->AddEffect(std::make_unique<CSTGHitEffect>(x, y), 0);   // 0: a running id
//
// Writing one: override Work and Render. Work counts its own frames (frameCounter) and, when the
// effect is over, calls End() as its very last act and returns at once: End destroys the object.
// Render sets the blend mode and filter it needs and draws; it never draws random numbers.
//
// Fields inherited from CSTGObjectBase as effects use them: x, y the screen position in pixels;
// speed, angle (degrees, 0 along +x, clockwise on screen) for the object effects that move; alpha
// 255 and the collision and auto-delete bytes 1 (unused by effects); kind 5 (kKindEffect; spell
// objects set 6); Delete() only sets deleteRequest, which the manager never reads: to remove an
// effect, use CSTGTaskEffect::DeleteById.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "stg/object_base.h"

class CTexture;

class CSTGEffectBase : public CSTGObjectBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  static constexpr int32_t kNoId = -1;
  static constexpr int32_t kDefaultLayer = 3;

  CSTGEffectBase();
  // Clears the manager's id-table entry for this effect's running id, while the manager exists and
  // the entry still names this effect.
  ~CSTGEffectBase() override;

  // The id AddEffect gave it (running or fixed), kNoId before.
  int32_t GetEffectId() const { return taskId_; }
  // Work layer 0 to 7 (8 or more never works); render layer 0 to 8 (8 draws over the whole
  // screen; 9 or more never draws). Both 3 unless set.
  void SetWorkLayer(int32_t layer) { workLayer_ = layer; }
  void SetRenderLayer(int32_t layer) { renderLayer_ = layer; }

  int32_t frameCounter = 0;  // frames worked so far (each effect advances it in its own Work)
  int32_t finishFlag = 0;    // 1: CSTGTaskEffect::DeleteFinished removes it (the boss's defeat)

 protected:
  // The second colour every effect sprite is drawn with.
  static constexpr uint32_t kSpecular = 0xFFFFFF;

  // Removes this effect from its manager and destroys it: the last act of Work, which must return
  // at once afterwards. Without a manager nothing happens.
  void End();
  // A value from the play's random generator, min(a, b) to max(a, b) with both ends possible
  // (a without an application).
  static double RandReal(double a, double b);
  // A colour byte from the play's random generator: RandReal(0, 255) truncated.
  static int32_t RandomColourByte();
  // An opaque colour of the three bytes each times the factor, truncated, low 8 bits kept.
  static uint32_t OpaqueScaledColour(int32_t red, int32_t green, int32_t blue, float factor);
  // "img\Effect.png" as the effect manager holds it; null when it is not loaded (draw nothing).
  static CTexture* EffectTexture();
  // For the sprites of "img\Effect.png" drawn additively: sets additive blending and linear
  // filtering and answers the texture; null (and nothing set) when it or the device is missing.
  static CTexture* BeginAdditiveDraw();
  // The same for a texture of the texture manager, looked up by name on each call (without logging
  // a missing one), so a texture deleted meanwhile draws nothing.
  static CTexture* BeginAdditiveDraw(const std::string& textureName);

 private:
  friend class CSTGTaskEffect;
  void SetEffectId(int32_t id) { taskId_ = id; }
  static CTexture* BeginAdditive(CTexture* texture);
  size_t listIndex_ = 0;  // its place in the manager's list, kept up to date by the manager
  uint64_t registration_ = 0;  // the manager's count of registrations when it came: earlier is lower
};
