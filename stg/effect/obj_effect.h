#pragma once
// Script effect objects. CSTGObjEffect is a mesh of screen-space vertices that a script fills
// vertex by vertex (position in pixels, premultiplied colour, texture coordinates in pixels) and
// that is drawn every frame moved, scaled and turned as a whole: each vertex (vx, vy) goes through
// scaling (sx, sy), the yaw-pitch-roll rotation (angle y, angle x, angle z in degrees) and the
// translation to (x, y). The object moves by speed along its angle in its Work; it never ends by
// itself (its script, Obj_Delete or the stage's end remove it).
//
// It draws as a triangle list, strip or fan (kTriangleList, kTriangleStrip, kTriangleFan; any
// other type draws nothing) in the blend mode of its render state, with a texture a script loaded
// (looked up by name; the object never loads or frees it, and draws nothing once it is gone). The
// texture filter and object alpha are not touched.
//
// The object builtins make it with a running id, which is the object id the script gets:
//   int32_t id = effects->AddEffect(std::make_unique<CSTGObjEffect>(), 0);
// CSTGObjSpell is the same object with kind 6, whose script gives it damage shapes frame by frame.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/blend_mode.h"
#include "framework/graphics/texture_manager.h"
#include "platform/gl/d3d_types.h"
#include "stg/effect/effect_base.h"

// One vertex as the device draws it pre-transformed (x, y, z, rhw, diffuse, specular, u, v).
using ObjEffectVertex = platform::ScreenVertex;

class CSTGObjEffect : public CSTGEffectBase {
 public:
  // What a mesh of n vertices holds: them and their transformed copy.
  static uint64_t VertexBytes(int32_t n) { return 2 * static_cast<uint64_t>(std::clamp(n, 0, kMaxVertexCount)) * sizeof(ObjEffectVertex); }
  // What the object is counted as with n vertices (a spell object adds nothing to its size).
  static uint64_t CountedBytesWith(int32_t n) { return sizeof(CSTGObjEffect) + VertexBytes(n); }
  uint64_t CountedBytes() const override { return CountedBytesWith(static_cast<int32_t>(vertices_.size())); }
  static constexpr int32_t kTriangleList = 4;
  static constexpr int32_t kTriangleStrip = 5;
  static constexpr int32_t kTriangleFan = 6;
  // The most vertices a mesh holds (8 MB); larger counts are cut to it.
  static constexpr int32_t kMaxVertexCount = 1 << 18;

  CSTGObjEffect();

  void SetRenderState(int32_t mode) { renderState = mode; }
  void SetPrimitiveType(int32_t type) { primitiveType = type; }
  void SetScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
  }
  void SetAngle(float ax, float ay, float az) {
    angleX = ax;
    angleY = ay;
    angleZ = az;
  }
  // Keeps the texture of that name; answers it, or null (and none kept) when there is none.
  CTexture* SetTexture(const std::string& name);

  // Exactly n vertices (0 to kMaxVertexCount), every one reset: (0, 0), colours white, uv (0, 0).
  void CreateVertex(int32_t n);
  // n vertices (0 to kMaxVertexCount): the first min(n, old count) unchanged, the added ones reset.
  void ResizeVertexCount(int32_t n);
  // The vertex setters ignore an index outside 0 .. count - 1.
  // Stored at (x - 0.5, y - 0.5), so that pixel positions fall on pixel centres.
  void SetVertexXY(int32_t i, float vx, float vy);
  // Each value held within 0..255; the colour is stored premultiplied by alpha.
  void SetVertexColor(int32_t i, int32_t a, int32_t r, int32_t g, int32_t b);
  // Texture pixels over the texture's size; nothing without a texture.
  void SetVertexUV(int32_t i, int32_t u, int32_t v);

  void Work() override;
  void Render() override;

  const std::vector<ObjEffectVertex>& GetVertices() const { return vertices_; }
  // The texture kept, or null once it is gone.
  CTexture* GetTexture() const { return texture_.lock().get(); }

  int32_t primitiveType = kTriangleList;
  int32_t renderState = kBlendAlpha;  // the blend mode, 0 to 4
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float angleX = 0.0f;  // degrees
  float angleY = 0.0f;
  float angleZ = 0.0f;

 private:
  static ObjEffectVertex ResetVertex();
  ObjEffectVertex* Vertex(int32_t i);

  std::vector<ObjEffectVertex> vertices_;
  std::vector<ObjEffectVertex> drawn_;  // the transformed copy, reused frame after frame
  CTextureHandle texture_;
};

class CSTGObjSpell : public CSTGObjEffect {
 public:
  // The side of the damage shapes: the player's spells.
  static constexpr int32_t kSpellSide = 2;

  CSTGObjSpell() { kind = kKindSpell; }

  // This frame's damage shapes, owned by this object: they hurt each enemy they touch once in the
  // frame's collision pass and, with hitsShots 1, wear down the enemy bullets they touch.
  void AddDamageCircle(float cx, float cy, float r, double damage, int32_t hitsShots) const;
  void AddDamageLine(float x1, float y1, float x2, float y2, float halfWidth, double damage, int32_t hitsShots) const;
};
