#pragma once
// A batch of screen quads sharing one texture (bullets, items, lasers ...), drawn with one call. The
// texture is named and looked up when quads are added and when the batch is drawn. The batch grows as
// needed and never draws early, so every quad is drawn under the blend mode chosen before Draw.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/graphics/rolled_strip.h"
#include "framework/graphics/texture_manager.h"
#include "platform/gl/d3d_types.h"

class CDirectGraphics;

class CSpriteList {
 public:
  explicit CSpriteList(CDirectGraphics* graphics);

  void SetTexture(const std::string& name);
  const std::string& GetTextureName() const { return textureName_; }

  int32_t AddSpriteRect(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                        int32_t dstTop, int32_t dstRight, int32_t dstBottom, platform::D3DCOLOR color,
                        platform::D3DCOLOR specular);
  int32_t AddSprite(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x, float y, float z,
                    float sx, float sy, float yaw, float pitch, float roll, platform::D3DCOLOR color,
                    platform::D3DCOLOR specular);
  // AddSprite with yaw and pitch 0 and the roll given as its cosine and sine (CAngleCosSin): the same
  // quad, cheaper.
  int32_t AddSpriteRolled(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x, float y,
                          float z, float sx, float sy, float rollCos, float rollSin, platform::D3DCOLOR color,
                          platform::D3DCOLOR specular);
  int32_t AddSprite3D(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                      int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x, float y, float z, float sx,
                      float sy, float yaw, float pitch, float roll, platform::D3DCOLOR color,
                      platform::D3DCOLOR specular);
  // AddSprite3D with yaw and pitch 0 and the roll given as its cosine and sine (CAngleCosSin): the same
  // quad, cheaper.
  int32_t AddSprite3DRolled(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                            int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x, float y, float z, float sx,
                            float sy, float rollCos, float rollSin, platform::D3DCOLOR color,
                            platform::D3DCOLOR specular);
  // A quad joined to the last one added: its corners newA and newB take the position and u of the
  // last quad's corners previousA and previousB.
  int32_t AddSpriteEx(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                      int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t previousA, int32_t previousB,
                      int32_t newA, int32_t newB, float x, float y, float yaw, float pitch, float roll,
                      platform::D3DCOLOR color, platform::D3DCOLOR specular);
  // AddSpriteEx with yaw and pitch 0 and the roll given as its cosine and sine (CAngleCosSin): the same
  // quad, cheaper.
  int32_t AddSpriteExRolled(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                            int32_t dstTop, int32_t dstRight, int32_t dstBottom, int32_t previousA, int32_t previousB,
                            int32_t newA, int32_t newB, float x, float y, float rollCos, float rollSin,
                            platform::D3DCOLOR color, platform::D3DCOLOR specular);
  // AddSpriteExRolled once per slice, joining corners 0 and 1 of the quad before as corners 2 and 3
  // (the first slice joins the batch's last quad), the slices sharing the source's left and right and
  // the local left, top and right: the same quads, cheaper (the local bottom never shows, as both
  // bottom corners are joined).
  int32_t AddJoinedRolledStrip(int32_t srcLeft, int32_t srcRight, int32_t dstLeft, int32_t dstTop, int32_t dstRight,
                               std::span<const RolledStripSlice> slices, platform::D3DCOLOR specular);
  // Draws and empties the batch; with its texture missing nothing is drawn and the quads stay.
  int32_t Draw();
  // Room for at least `quads` quads from now on (growing at least twofold when it grows). An empty
  // batch takes fresh storage without copying, so a frame of far more quads than any before need not
  // grow it (and copy it) step by step.
  void Reserve(size_t quads);

  // AddSpriteRolled writes the quads from this one on with non-temporal stores (the same vertices).
  static constexpr int32_t kStreamedFrom = 1024;

  int32_t GetCount() const { return count_; }
  // The quads there is room for without growing.
  size_t GetCapacity() const { return capacity_ / 6; }
  std::span<const platform::ScreenVertex> GetVertices() const { return {vertices_.get(), used_}; }
  // The corners of the last quad added, also once the batch has been drawn (zero before any).
  const platform::ScreenVertex (&GetLastQuad() const)[4];

 private:
  // Checked without taking a reference: a quad is filled on the thread that owns the textures, and the
  // reference count's atomic updates cost more than the rest of a bullet's quad. Inline, as every quad
  // asks.
  CTexture* Lookup() { return cachedTexture_ != nullptr && !cached_.expired() ? cachedTexture_ : LookupByName(); }
  // The texture looked up by its name again, and kept.
  CTexture* LookupByName();
  // Room for one more quad's two triangles (0 1 2 and 3 2 1), and taking what was written there.
  platform::ScreenVertex (&Room())[6];
  void Commit();
  // A quad's corners as those two triangles.
  void Append(const platform::ScreenVertex (&q)[4]);

  CDirectGraphics* graphics_;
  std::string textureName_;
  CTextureHandle cached_;  // the texture of the last lookup, while it lives
  CTexture* cachedTexture_ = nullptr;  // the same, read while cached_ has not expired
  // Raw storage, so that each vertex is written once (a vector would zero it first or copy it in from
  // a temporary), aligned to a cache line so that every quad fills three whole lines. A batch of
  // megabytes lies on large pages.
  struct FreeVertices {
    size_t count = 0;
    void operator()(platform::ScreenVertex* vertices) const;
  };
  using VertexStorage = std::unique_ptr<platform::ScreenVertex[], FreeVertices>;
  static VertexStorage AllocateVertices(size_t count);
  VertexStorage vertices_;
  size_t used_ = 0, capacity_ = 0;
  platform::ScreenVertex last_[4] = {};  // the last quad once drawn; zero until the first quad
  int32_t count_ = 0;
};
