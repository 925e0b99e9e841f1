/*
 * Collects textured quads as plain triangles in one growing block of vertices and draws them with
 * a single call. An add method finds the texture, gets space from Room, writes six vertices and
 * counts them with Commit; a strip does the same for many quads at once. The joined variants also
 * read the corners of the quad before, which stay available after Draw has emptied the batch.
 * Outside a call used_ is six times count_, and capacity_ is a multiple of six.
 */
#include "framework/graphics/sprite_list.h"

#include <algorithm>
#include <new>

#include "framework/graphics/direct_graphics.h"
#include "platform/large_page_block.h"

using namespace platform;

namespace {
constexpr std::align_val_t kVertexAlignment{64};
constexpr size_t kFirstCapacity = 6 * 1024;
// Allocation and release both decide by this test on the same count, so a block is given back the
// way it was taken.
bool OnLargePages(size_t count) { return count * sizeof(ScreenVertex) >= kLargePageBlockBytes; }
}  // namespace

CSpriteList::CSpriteList(CDirectGraphics* graphics)
    : graphics_(graphics), vertices_(AllocateVertices(kFirstCapacity)), capacity_(kFirstCapacity) {}

void CSpriteList::FreeVertices::operator()(ScreenVertex* vertices) const {
  if (OnLargePages(count))
    FreeLargePages(vertices, count * sizeof(ScreenVertex));
  else
    ::operator delete[](vertices, kVertexAlignment);
}

// No vertex is constructed or cleared here, so only the first used_ vertices of a block may be
// read. The count travels in the deleter, which needs it to release the block.
CSpriteList::VertexStorage CSpriteList::AllocateVertices(size_t count) {
  const size_t bytes = count * sizeof(ScreenVertex);
  void* storage = OnLargePages(count) ? AllocateLargePages(bytes) : ::operator new[](bytes, kVertexAlignment);
  return VertexStorage(static_cast<ScreenVertex*>(storage), FreeVertices{count});
}

// Quads already added keep UVs worked out for the old texture, yet Draw uses the new one, so
// change the name while the batch is empty.
void CSpriteList::SetTexture(const std::string& name) {
  textureName_ = name;
  cached_.reset();
  cachedTexture_ = nullptr;
}

// Only a weak handle is kept, so the batch does not hold the texture alive. A failed lookup leaves
// cachedTexture_ null, and the next quad looks again and can find a texture loaded since.
CTexture* CSpriteList::LookupByName() {
  CTextureManager* manager = graphics_ ? graphics_->GetTextureManager() : nullptr;
  std::shared_ptr<CTexture> texture = manager ? manager->GetTextureHandle(textureName_).lock() : nullptr;
  cached_ = texture;
  cachedTexture_ = texture.get();
  return cachedTexture_;
}

ScreenVertex (&CSpriteList::Room())[6] {
  // Asking for one quad more than fits makes Reserve double the block: a full 6144 vertices asks
  // for 1025 quads and gets 12288 vertices. The reference returned is good only until the block
  // grows again.
  if (used_ + 6 > capacity_) Reserve(capacity_ / 6 + 1);
  return *reinterpret_cast<ScreenVertex(*)[6]>(vertices_.get() + used_);
}

void CSpriteList::Reserve(size_t quads) {
  if (quads * 6 <= capacity_) return;
  // At least twice the room, so that a count rising bit by bit allocates rarely.
  const size_t capacity = std::max(quads * 6, capacity_ * 2);
  VertexStorage grown = AllocateVertices(capacity);
  std::copy(vertices_.get(), vertices_.get() + used_, grown.get());
  // The move releases the old block with its own count before taking the new pointer and count.
  // References into the old block end here.
  vertices_ = std::move(grown);
  capacity_ = capacity;
}

void CSpriteList::Commit() {
  used_ += 6;
  ++count_;
}

// q has to lie outside the batch, since Room may move the block before q is read.
void CSpriteList::Append(const ScreenVertex (&q)[4]) {
  // Two triangles, 0 1 2 and 3 2 1.
  ScreenVertex (&out)[6] = Room();
  out[0] = q[0];
  out[1] = q[1];
  out[2] = q[2];
  out[3] = q[3];
  out[4] = q[2];
  out[5] = q[1];
  Commit();
}

// The first four of a quad's six vertices are its corners 0 to 3 in order, because the second
// triangle begins with corner 3. Code that writes triangles straight into Room has to keep that
// layout. With used_ 12 the last quad starts at vertex 6; an empty batch gives the copy kept by
// Draw.
const ScreenVertex (&CSpriteList::GetLastQuad() const)[4] {
  if (count_ == 0) return last_;
  return *reinterpret_cast<const ScreenVertex(*)[4]>(vertices_.get() + used_ - 6);
}

int32_t CSpriteList::AddSpriteRect(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                   int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                   D3DCOLOR color, D3DCOLOR specular) {
  // With no texture the quad is dropped, and the result is 1 all the same, so callers cannot tell.
  CTexture* texture = Lookup();
  if (!texture) return 1;
  ScreenVertex q[4];
  // Corners run top left, top right, bottom left, bottom right: a rectangle 10, 20, 42, 52 gives
  // (10, 20), (42, 20), (10, 52), (42, 52).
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
  // Both branches write the six vertices in place, without the four-corner copy that Append needs.
  // With count_ 1023 the quad is still written the plain way, with 1024 it is streamed.
  ScreenVertex (&room)[6] = Room();
  // Past its first quads a batch is larger than the cache keeps until Draw: its stores need not
  // fetch the lines they fill.
  if (count_ >= kStreamedFrom)
    quad::StreamCentredRolledTriangles(room, *texture, srcLeft, srcTop, srcRight, srcBottom, x, y, z, sx, sy, rollCos,
                                      rollSin, color, specular);
  else
    quad::BuildCentredRolledTriangles(room, *texture, srcLeft, srcTop, srcRight, srcBottom, x, y, z, sx, sy, rollCos,
                                      rollSin, color, specular);
  Commit();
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

int32_t CSpriteList::AddSprite3DRolled(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                       int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x,
                                       float y, float z, float sx, float sy, float rollCos, float rollSin,
                                       D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  quad::BuildRolledTriangles(Room(), *texture, srcLeft, srcTop, srcRight, srcBottom, float(dstLeft), float(dstTop),
                             float(dstRight), float(dstBottom), x, y, z, sx, sy, rollCos, rollSin, color, specular);
  Commit();
  return 1;
}

int32_t CSpriteList::AddSpriteEx(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                 int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                 int32_t previousA, int32_t previousB, int32_t newA, int32_t newB, float x, float y,
                                 float yaw, float pitch, float roll, D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  ScreenVertex q[4];
  quad::Transform(q, float(dstLeft), float(dstTop), float(dstRight), float(dstBottom), x, y, 1.0f, 1.0f, 1.0f, yaw,
                  pitch, roll);
  for (ScreenVertex& p : q) p.diffuse = color, p.specular = specular;
  quad::SetUV(q, *texture, srcLeft, srcTop, srcRight, srcBottom);
  // Joining comes after the positions and UVs are set, as it replaces some of them, and before
  // Append, while GetLastQuad still means the quad before.
  quad::JoinCorners(q, GetLastQuad(), previousA, previousB, newA, newB);
  Append(q);
  return 1;
}

int32_t CSpriteList::AddSpriteExRolled(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                       int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom,
                                       int32_t previousA, int32_t previousB, int32_t newA, int32_t newB, float x,
                                       float y, float rollCos, float rollSin, D3DCOLOR color, D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture) return 1;
  // The room first: growing it moves the last quad, which is read from where it then lies.
  ScreenVertex (&room)[6] = Room();
  quad::BuildRolledJoinedTriangles(room, *texture, srcLeft, srcTop, srcRight, srcBottom, float(dstLeft), float(dstTop),
                                   float(dstRight), float(dstBottom), x, y, 1.0f, 1.0f, 1.0f, rollCos, rollSin, color,
                                   specular, GetLastQuad(), previousA, previousB, newA, newB);
  // Not before the quad is built: once counted, this quad would itself be what GetLastQuad
  // returns.
  Commit();
  return 1;
}

// RolledStripBuffer calls this with at most 64 slices, so a strip of 150 comes as 64, 64 and 22.
// Each call picks up the joint from GetLastQuad, so another quad added between them would break
// the strip.
int32_t CSpriteList::AddJoinedRolledStrip(int32_t srcLeft, int32_t srcRight, int32_t dstLeft, int32_t dstTop,
                                          int32_t dstRight, std::span<const RolledStripSlice> slices,
                                          D3DCOLOR specular) {
  CTexture* texture = Lookup();
  if (!texture || slices.empty()) return 1;
  // The room first: growing it moves the last quad, which is read from where it then lies.
  Room();
  quad::RolledStripWriter strip(*texture, srcLeft, srcRight, float(dstLeft), float(dstTop), float(dstRight), specular,
                                GetLastQuad());
  // As many quads at a time as the storage holds; it grows where one quad at a time would grow it.
  for (size_t done = 0; done < slices.size();) {
    // Called only to grow a full block, so that fit is at least 1 and the loop moves on. With 6000
    // of 6144 vertices used, 100 slices go in as 24, then 76 after the block has doubled.
    Room();
    const size_t fit = std::min(slices.size() - done, (capacity_ - used_) / 6);
    ScreenVertex* out = vertices_.get() + used_;
    for (size_t i = 0; i < fit; ++i) strip.Write(*reinterpret_cast<ScreenVertex(*)[6]>(out + 6 * i), slices[done + i]);
    // Does the work of Commit for the whole run of quads.
    used_ += 6 * fit;
    count_ += static_cast<int32_t>(fit);
    done += fit;
  }
  return 1;
}

int32_t CSpriteList::Draw() {
  CTexture* texture = Lookup();
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!texture || !device) return 1;
  if (count_ > 0) {
    quad::FenceStreamedVertices();  // the streamed quads reach memory before the device reads them
    device->SetTexture(0, texture->GetDeviceTexture());
    device->SetVertexShader(kScreenVertexFormat);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(2 * count_), vertices_.get(),
                            sizeof(ScreenVertex));
    // Copied before the counters are cleared, while GetLastQuad still reads the block; the next
    // joined quad connects to this copy. Drawing an empty batch leaves the earlier copy in place.
    for (int i = 0; i < 4; ++i) last_[i] = GetLastQuad()[i];
  }
  // The block itself is kept, so the next frame fills it again without allocating until it needs
  // more room.
  count_ = 0;
  used_ = 0;
  return 1;
}
