#pragma once
// One texture entry: a loaded image, a render target, or rendered text, named by a string, with the
// single-quad drawing operations. Texture coordinates are source pixels divided by the width and
// height fields; images are uploaded at their own size, so those are the image size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ledger_charge.h"
#include "framework/file/file_keyed_cache.h"
#include "framework/file/path_origin.h"
#include "platform/gl/d3d_types.h"
#include "platform/gl/graphics_device.h"

class CDirectGraphics;

// Formats by their Direct3D numbers (every texture is kept as 8-bit RGBA; the number is remembered).
enum : int32_t {
  kFormatA8R8G8B8 = 21, kFormatX8R8G8B8 = 22, kFormatR5G6B5 = 23, kFormatA1R5G5B5 = 25,
  kFormatA4R4G4B4 = 26, kFormatD16 = 80,
};
constexpr int32_t kRenderTargetMark = 2;

// A loaded image as texture entries share it: the device texture and what it was made with.
struct TextureImage {
  std::shared_ptr<platform::DeviceTexture> texture;
  int32_t width = 0, height = 0;
  uint32_t colorKey = 0;
  int32_t format = 0;
};
// Decoded images kept by the file, colour key and format they were made from, while entries show them.
using TextureImageCache = FileKeyedCache<TextureImage>;

class FoundFile;

class CTexture {
 public:
  explicit CTexture(CDirectGraphics* graphics);
  ~CTexture();
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // From disk (program directory + name), then from the registered packs. 1 or 0; a name from outside
  // input that leaves the program directory is not looked for.
  int32_t Load(const std::string& name, uint32_t colorKey, int32_t format,
               PathOrigin origin = PathOrigin::Outside);
  // From the first registered pack with an entry of the name's file name and extension. 1 or 0; an
  // entry that is no image leaves the texture empty and gives 0.
  int32_t LoadFromPack(const std::string& name, uint32_t colorKey, int32_t format);
  // The format a load asked for `format` makes: settings item 1 turns every one into A4R4G4B4.
  static int32_t LoadedFormat(int32_t format);
  // The picture of an image file's bytes as a device texture, the colour key and format applied: null
  // when the bytes are no picture the decoder takes, or one beyond the device's limit, or when the
  // device cannot make it. The caller has charged its pixels (PayForPixels).
  static std::shared_ptr<TextureImage> MakeImage(platform::GraphicsDevice* device, const std::vector<uint8_t>& bytes,
                                                 uint32_t colorKey, int32_t format);
  // Charges the running script for decoding a picture of the size (DecodeWorkPerPixel steps a
  // pixel); false when its budget is spent, and nothing should be decoded.
  static bool PayForPixels(int32_t width, int32_t height);
  // Decoding, keying and uploading a large picture take some 60 ns a pixel here (its buffers touched
  // for the first time, mostly), a small one a few: this many steps' worth (a step being a few ns).
  // An entry then decodes at most 41 million pixels, two or three pictures of 4096 x 4096 (some
  // seconds), while 300 pictures of 128 x 128 take a tenth of its budget.
  static constexpr uint64_t kDecodeWorkPerPixel = 12;
  // The entry shows a kept image under the name, holding it (and its count in a play's ledger) while it
  // lives; one device texture for every entry showing the image.
  void ShowImage(const std::string& name, TextureImageCache::Hold image);
  // What the entry holds of a play's ledger for itself (a render target, a rendered text).
  void SetCharge(LedgerCharge charge) { charge_ = std::move(charge); }
  const LedgerCharge& GetCharge() const { return charge_; }
  // What the entry is counted as in a play's ledger: the charge, or the kept image's bytes.
  uint64_t CountedBytes() const { return charge_.Bytes() + (image_ ? image_.Bytes() : 0); }

  // Makes the texture from ARGB words of texture size; the image size is the part that shows. 1 or 0.
  int32_t CreateFromPixels(int32_t width, int32_t height, const uint32_t* argb, int32_t imageWidth,
                           int32_t imageHeight);
  // A render target of the size; depth and alpha as asked. 1 or 0.
  int32_t CreateRenderTarget(int32_t width, int32_t height, bool withDepth, bool withAlpha);

  // Drawing (Algorithms of the quad operations); each returns 1.
  int32_t DrawRect(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                   int32_t dstTop, int32_t dstRight, int32_t dstBottom, platform::D3DCOLOR color,
                   platform::D3DCOLOR specular);
  int32_t DrawRotated(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x, float y,
                      float z, float sx, float sy, float yaw, float pitch, float roll, platform::D3DCOLOR color,
                      platform::D3DCOLOR specular);
  int32_t DrawTransformed(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                          int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x, float y, float z, float sx,
                          float sy, float yaw, float pitch, float roll, platform::D3DCOLOR color,
                          platform::D3DCOLOR specular);
  int32_t Draw3D(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                 int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x, float y, float z, float sx, float sy,
                 float sz, int32_t yaw, int32_t pitch, int32_t roll, platform::D3DCOLOR color,
                 platform::D3DCOLOR specular);

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  CDirectGraphics* GetGraphics() const { return graphics_; }
  void SetGraphics(CDirectGraphics* graphics) { graphics_ = graphics; }
  int32_t GetRenderTargetMark() const { return renderTargetMark_; }
  bool IsRenderTarget() const { return renderTargetMark_ == kRenderTargetMark && target_ != nullptr; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetImageWidth() const { return imageWidth_; }
  int32_t GetImageHeight() const { return imageHeight_; }
  int32_t GetFormat() const { return format_; }
  uint32_t GetColorKey() const { return colorKey_; }
  // The device texture (null when nothing was made: such a texture draws as white).
  platform::DeviceTexture* GetDeviceTexture() const;
  platform::DeviceRenderTarget* GetRenderTarget() const { return target_.get(); }

 private:
  // Takes the image of the file found; 1 or 0.
  int32_t LoadFound(FoundFile& file, uint32_t colorKey, int32_t format);
  void TakeImage(const TextureImage& image);
  void FinishQuad(platform::ScreenVertex (&v)[4]);

  TextureImageCache::Hold image_;  // the kept image shown, when it is one
  LedgerCharge charge_;
  int32_t renderTargetMark_ = 0;
  int32_t format_ = 0;
  std::string name_;
  CDirectGraphics* graphics_;
  std::shared_ptr<platform::DeviceTexture> texture_;
  std::unique_ptr<platform::DeviceRenderTarget> target_;
  int32_t width_ = 0, height_ = 0;
  int32_t imageWidth_ = 0, imageHeight_ = 0;
  uint32_t colorKey_ = 0;
};

// Corner texture coordinates and the transform shared by the quad operations and the sprite batches.
namespace quad {
// Corners 0 left top, 1 right top, 2 left bottom, 3 right bottom of a source rectangle on a texture.
void SetUV(platform::ScreenVertex (&v)[4], const CTexture& texture, int32_t left, int32_t top, int32_t right,
           int32_t bottom);
// Local corners (x, y, 0) of a rectangle, transformed by scaling (sx, sy, 0), yaw-pitch-roll in degrees
// and translation (x, y, z); rhw from the transformed w.
void Transform(platform::ScreenVertex (&v)[4], float left, float top, float right, float bottom, float x, float y,
               float z, float sx, float sy, float yaw, float pitch, float roll);
// A whole quad: the source rectangle on the local rectangle, transformed, in one colour.
void Build(platform::ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
           int32_t srcRight, int32_t srcBottom, float left, float top, float right, float bottom, float x, float y,
           float z, float sx, float sy, float yaw, float pitch, float roll, platform::D3DCOLOR color,
           platform::D3DCOLOR specular);
// The same, centred on the origin with the source's integer half sizes (a 15-px cell spans 14 px).
void BuildCentred(platform::ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                  int32_t srcRight, int32_t srcBottom, float x, float y, float z, float sx, float sy, float yaw,
                  float pitch, float roll, platform::D3DCOLOR color, platform::D3DCOLOR specular);
// Build and BuildCentred turned by a roll alone (yaw and pitch 0), given as the cosine and sine of its
// float radians (CAngleCosSin): the same bits without the matrix and the library calls.
void BuildRolled(platform::ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                 int32_t srcRight, int32_t srcBottom, float left, float top, float right, float bottom, float x,
                 float y, float z, float sx, float sy, float rollCos, float rollSin, platform::D3DCOLOR color,
                 platform::D3DCOLOR specular);
void BuildCentredRolled(platform::ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                        int32_t srcRight, int32_t srcBottom, float x, float y, float z, float sx, float sy,
                        float rollCos, float rollSin, platform::D3DCOLOR color, platform::D3DCOLOR specular);
// BuildCentredRolled as a batch stores it: the two triangles 0 1 2 and 3 2 1, written straight from the
// computed corners (reading just-written corners back to copy them stalls every bullet).
void BuildCentredRolledTriangles(platform::ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft,
                                 int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x, float y, float z,
                                 float sx, float sy, float rollCos, float rollSin, platform::D3DCOLOR color,
                                 platform::D3DCOLOR specular);
// The same vertices written with non-temporal stores, which skip fetching the lines they fill: for
// batches far larger than the cache. `v` must be 16-byte aligned; FenceStreamedVertices must run before
// another thread or the device reads them.
void StreamCentredRolledTriangles(platform::ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft,
                                  int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x, float y, float z,
                                  float sx, float sy, float rollCos, float rollSin, platform::D3DCOLOR color,
                                  platform::D3DCOLOR specular);
void FenceStreamedVertices();
// BuildRolled as a batch stores it (the two triangles 0 1 2 and 3 2 1).
void BuildRolledTriangles(platform::ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                          int32_t srcRight, int32_t srcBottom, float left, float top, float right, float bottom,
                          float x, float y, float z, float sx, float sy, float rollCos, float rollSin,
                          platform::D3DCOLOR color, platform::D3DCOLOR specular);
// The same, its corners newA and newB then
// taking the position (x, y, z, rhw) and u of the corners previousA and previousB of `previous`; a
// corner number outside 0..3 joins nothing. `previous` must not overlap `v`.
void BuildRolledJoinedTriangles(platform::ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft,
                                int32_t srcTop, int32_t srcRight, int32_t srcBottom, float left, float top,
                                float right, float bottom, float x, float y, float z, float sx, float sy,
                                float rollCos, float rollSin, platform::D3DCOLOR color, platform::D3DCOLOR specular,
                                const platform::ScreenVertex (&previous)[4], int32_t previousA, int32_t previousB,
                                int32_t newA, int32_t newB);
// The join alone, on a quad built in memory.
void JoinCorners(platform::ScreenVertex (&q)[4], const platform::ScreenVertex (&previous)[4], int32_t previousA,
                 int32_t previousB, int32_t newA, int32_t newB);
// Single quads are drawn at pixel centres: each corner's x and y truncated toward zero, minus 0.5.
void SnapToPixelCentres(platform::ScreenVertex (&v)[4]);
}  // namespace quad
