#include "framework/graphics/sprite_list.h"

#include "framework/graphics/direct_graphics.h"

using namespace platform;

CSpriteList::CSpriteList(CDirectGraphics* graphics) : graphics_(graphics) { vertices_.reserve(6 * 1024); }

void CSpriteList::SetTexture(const std::string& name) {
  textureName_ = name;
  cached_.reset();
  cachedTexture_ = nullptr;
}

CTexture* CSpriteList::Lookup() {
  // Checked without taking a reference: a quad is filled on the thread that owns the textures, and the
  // reference count's atomic updates cost more than the rest of a bullet's quad.
  if (cachedTexture_ != nullptr && !cached_.expired()) return cachedTexture_;
  CTextureManager* manager = graphics_ ? graphics_->GetTextureManager() : nullptr;
  std::shared_ptr<CTexture> texture = manager ? manager->GetTextureHandle(textureName_).lock() : nullptr;
  cached_ = texture;
  cachedTexture_ = texture.get();
  return cachedTexture_;
}

void CSpriteList::Append(const ScreenVertex (&q)[4]) {
  // Two triangles, 0 1 2 and 3 2 1, appended at once.
  vertices_.insert(vertices_.end(), {q[0], q[1], q[2], q[3], q[2], q[1]});
  for (int i = 0; i < 4; ++i) last_[i] = q[i];
  ++count_;
}

int32_t CSpriteList::AddSpriteRect(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                   int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                   D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  ScreenVertex q[4];
  const float xs[4] = {float(dstLeft), float(dstRight), float(dstLeft), float(dstRight)};
  const float ys[4] = {float(dstTop), float(dstTop), float(dstBottom), float(dstBottom)};
  for (int i = 0; i < 4; ++i) q[i] = ScreenVertex{xs[i], ys[i], 0.5f, 1.0f, color, specular, 0, 0};
  quad::SetUV(q, *texture, srcLeft, srcTop, srcRight, srcBottom);
  Append(q);
  return 1;
}

int32_t CSpriteList::AddSprite(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x,
                               float y, float z, float sx, float sy, float yaw, float pitch, float roll,
                               D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  ScreenVertex q[4];
  quad::BuildCentred(q, *texture, srcLeft, srcTop, srcRight, srcBottom, x, y, z, sx, sy, yaw, pitch, roll, color,
                     specular);
  Append(q);
  return 1;
}

int32_t CSpriteList::AddSpriteRolled(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x,
                                     float y, float z, float sx, float sy, float rollCos, float rollSin,
                                     D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  ScreenVertex q[4];
  quad::BuildCentredRolled(q, *texture, srcLeft, srcTop, srcRight, srcBottom, x, y, z, sx, sy, rollCos, rollSin,
                           color, specular);
  Append(q);
  return 1;
}

int32_t CSpriteList::AddSprite3D(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                 int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x,
                                 float y, float z, float sx, float sy, float yaw, float pitch, float roll,
                                 D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  ScreenVertex q[4];
  quad::Build(q, *texture, srcLeft, srcTop, srcRight, srcBottom, float(dstLeft), float(dstTop), float(dstRight),
              float(dstBottom), x, y, z, sx, sy, yaw, pitch, roll, color, specular);
  Append(q);
  return 1;
}

int32_t CSpriteList::AddSpriteEx(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                 int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                 int32_t previousA, int32_t previousB, int32_t newA, int32_t newB, float x, float y,
                                 float yaw, float pitch, float roll, D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  ScreenVertex previous[4];
  for (int i = 0; i < 4; ++i) previous[i] = last_[i];
  ScreenVertex q[4];
  quad::Transform(q, float(dstLeft), float(dstTop), float(dstRight), float(dstBottom), x, y, 1.0f, 1.0f, 1.0f, yaw,
                  pitch, roll);
  for (ScreenVertex& p : q) p.diffuse = color, p.specular = specular;
  quad::SetUV(q, *texture, srcLeft, srcTop, srcRight, srcBottom);
  auto join = [&](int32_t to, int32_t from) {
    if (to < 0 || to > 3 || from < 0 || from > 3) return;  // no such corner: nothing to join
    q[to].x = previous[from].x;
    q[to].y = previous[from].y;
    q[to].z = previous[from].z;
    q[to].rhw = previous[from].rhw;
    q[to].u = previous[from].u;
  };
  join(newA, previousA);
  join(newB, previousB);
  Append(q);
  return 1;
}

int32_t CSpriteList::Draw() {
  CTexture* texture = Lookup();
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!texture || !device) return 1;
  if (count_ > 0) {
    device->SetTexture(0, texture->GetDeviceTexture());
    device->SetVertexShader(kScreenVertexFormat);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(2 * count_), vertices_.data(),
                            sizeof(ScreenVertex));
  }
  count_ = 0;
  vertices_.clear();
  return 1;
}
