/*
 * Keeps a script's vertices in the object's own space and draws them as one textured mesh. The
 * setters write vertices_, Work moves only the object's position, and Render transforms a copy
 * into drawn_, so movement and rounding never build up in the script's values. A script has to
 * size the mesh before filling it, and set the texture before the texture coordinates, which are
 * divided by its size as they are stored. CSTGObjSpell hands its damage shapes straight to the hit
 * task, apart from the mesh.
 */
#include "stg/effect/obj_effect.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/world_transform.h"
#include "platform/gl/d3dx_math.h"
#include "stg/hit/task_hit.h"

namespace {

// A negative count has to become 0 here, because the vector would take it as a huge unsigned size.
int32_t BoundedCount(int32_t n) { return std::clamp(n, 0, CSTGObjEffect::kMaxVertexCount); }

// The triangles a mesh of n vertices makes as that primitive: 0 for an unknown type.
uint32_t TriangleCount(int32_t type, size_t n) {
  // Vertices left over in a list are ignored: 8 make 2 triangles as a list, but 6 as a strip or
  // fan. The test for 3 keeps the unsigned n - 2 from wrapping round.
  switch (type) {
    case CSTGObjEffect::kTriangleList:
      return static_cast<uint32_t>(n / 3);
    case CSTGObjEffect::kTriangleStrip:
    case CSTGObjEffect::kTriangleFan:
      return n >= 3 ? static_cast<uint32_t>(n - 2) : 0;
    default:
      return 0;
  }
}

}  // namespace

CSTGObjEffect::CSTGObjEffect() = default;

ObjEffectVertex CSTGObjEffect::ResetVertex() { return {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, 0xFFFFFFFF, 0.0f, 0.0f}; }

CTexture* CSTGObjEffect::SetTexture(const std::string& name) {
  CTextureManager* textures = GetTextureManager();
  // An unknown name also drops the texture kept before. Coordinates already stored are not
  // recomputed when the new texture has another size.
  texture_ = textures != nullptr && textures->FindTexture(name) != nullptr ? textures->GetTextureHandle(name)
                                                                          : CTextureHandle{};
  return GetTexture();
}

void CSTGObjEffect::CreateVertex(int32_t n) { vertices_.assign(BoundedCount(n), ResetVertex()); }

void CSTGObjEffect::ResizeVertexCount(int32_t n) { vertices_.resize(BoundedCount(n), ResetVertex()); }

ObjEffectVertex* CSTGObjEffect::Vertex(int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < vertices_.size() ? &vertices_[i] : nullptr;
}

void CSTGObjEffect::SetVertexXY(int32_t i, float vx, float vy) {
  if (ObjEffectVertex* v = Vertex(i)) {
    v->x = vx - 0.5f;
    v->y = vy - 0.5f;
  }
}

void CSTGObjEffect::SetVertexColor(int32_t i, int32_t a, int32_t r, int32_t g, int32_t b) {
  ObjEffectVertex* v = Vertex(i);
  if (v == nullptr) return;
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(a, 0, 255));
  // Red 200 at alpha 128 is stored as 200 x 128 / 255 = 100, rounded down; alpha 0 makes every
  // channel 0.
  const auto premultiplied = [alpha](int32_t c) { return static_cast<uint32_t>(std::clamp(c, 0, 255)) * alpha / 255; };
  v->diffuse = alpha << 24 | premultiplied(r) << 16 | premultiplied(g) << 8 | premultiplied(b);
}

void CSTGObjEffect::SetVertexUV(int32_t i, int32_t u, int32_t v) {
  const CTexture* texture = GetTexture();
  ObjEffectVertex* vertex = Vertex(i);
  if (texture == nullptr || vertex == nullptr) return;
  // The texture's own size; a texture without one takes the pixels as they are.
  const float w = texture->GetWidth() > 0 ? static_cast<float>(texture->GetWidth()) : 1.0f;
  const float h = texture->GetHeight() > 0 ? static_cast<float>(texture->GetHeight()) : 1.0f;
  // Pixel 32 of a texture 256 wide becomes 0.125; pixels past the texture's size give values above
  // 1.
  vertex->u = static_cast<float>(u) / w;
  vertex->v = static_cast<float>(v) / h;
}

void CSTGObjEffect::Work() {
  // This angle is the heading of the movement alone; angleX, angleY and angleZ turn the drawn mesh
  // and do not steer it.
  const float radians = angle * platform::kDegreeToRadian;
  x += std::cos(radians) * speed;
  y += std::sin(radians) * speed;
}

void CSTGObjEffect::Render() {
  // The object holds only a weak handle, so this shared pointer keeps the texture alive until the
  // draw is done.
  std::shared_ptr<CTexture> texture = texture_.lock();
  CDirectGraphics* graphics = GetDirectGraphics();
  platform::GraphicsDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
  const uint32_t triangles = TriangleCount(primitiveType, vertices_.size());
  // A count of 0 also stands for an unknown primitive type, so the cast in the draw call below
  // sees only the three known ones.
  if (texture == nullptr || device == nullptr || triangles == 0) return;
  const platform::D3DXMATRIX m = WorldTransform(x, y, 0.0f, scaleX, scaleY, 0.0f, angleY, angleX, angleZ);
  // Each copy is (vx, vy, 0, 1) . M, row vector times matrix.
  const float(&a)[4][4] = m.m;
  drawn_.resize(vertices_.size());
  for (size_t i = 0; i < vertices_.size(); ++i) {
    const ObjEffectVertex& v = vertices_[i];
    // With z 0 the matrix's third row drops out, and with w 1 the fourth is added whole. At scale
    // 2, x 100 and no rotation, a stored 9.5 lands at 119.
    drawn_[i] = ObjEffectVertex{v.x * a[0][0] + v.y * a[1][0] + a[3][0], v.x * a[0][1] + v.y * a[1][1] + a[3][1],
                                v.x * a[0][2] + v.y * a[1][2] + a[3][2], v.x * a[0][3] + v.y * a[1][3] + a[3][3],
                                v.diffuse, v.specular, v.u, v.v};
  }
  graphics->SetBlendMode(renderState);
  device->SetTexture(0, texture->GetDeviceTexture());
  device->SetVertexShader(platform::kScreenVertexFormat);
  device->DrawPrimitiveUP(static_cast<platform::D3DPRIMITIVETYPE>(primitiveType), triangles, drawn_.data(),
                          sizeof(ObjEffectVertex));
}

// The centre and radius go on unchanged: the object's position, scale and angles do not affect
// them. The effect id names this object as the owner.
void CSTGObjSpell::AddDamageCircle(float cx, float cy, float r, double damage, int32_t hitsShots) const {
  if (CSTGTaskHit* hit = GetSTGTaskHit()) hit->AddDamageCircle(cx, cy, r, kSpellSide, damage, hitsShots, GetEffectId());
}

// The end points are absolute too, so a script that moves the object has to work them out anew for
// each call.
void CSTGObjSpell::AddDamageLine(float x1, float y1, float x2, float y2, float halfWidth, double damage,
                                 int32_t hitsShots) const {
  if (CSTGTaskHit* hit = GetSTGTaskHit())
    hit->AddDamageLine(x1, y1, x2, y2, halfWidth, kSpellSide, damage, hitsShots, GetEffectId());
}
