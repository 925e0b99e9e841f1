/*
 * Turns the device's draw log into plain rectangles a test can compare, and reads a texture's
 * contents back through the device itself. RecordQuads runs the caller's drawing with the log on,
 * then reduces each logged four-corner strip to a DrawnQuad in whole pixels and texels. The
 * texture pointer kept there can go to ReadTexels for the picture or to TextureNameOf for the
 * name. ReadTexels has to draw and change device state on the way, so it saves that state first
 * and keeps its own draw out of the log.
 */
#include "tests/support/drawn_quads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"

namespace testsupport {

using namespace platform;

namespace {

// Blending off is tested first because the factors hold values even while it is disabled. Just two
// exact factor pairs get a number of their own: source alpha with a destination of one, for
// instance, gives -1.
int BlendOf(const DrawRecord& r) {
  if (r.alphaBlendEnable == 0) return 0;
  if (r.srcBlend == D3DBLEND_SRCALPHA && r.destBlend == D3DBLEND_INVSRCALPHA) return 1;
  if (r.srcBlend == D3DBLEND_ONE && r.destBlend == D3DBLEND_ONE) return 2;
  return -1;
}

int Whole(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::string DrawnQuad::Describe() const {
  char text[200];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d) from (%d,%d)-(%d,%d) of %dx%d colour %08X z %.2f blend %d%s%s",
                left, top, right, bottom, srcLeft, srcTop, srcRight, srcBottom, textureWidth, textureHeight, colour,
                z, blend, alphaTest ? "" : " no alpha test", linear ? " linear" : " point");
  return text;
}

std::vector<DrawnQuad> RecordQuads(GraphicsDevice& device, const std::function<void()>& draw) {
  device.ClearDrawLog();
  device.SetDrawRecording(true);
  draw();
  device.SetDrawRecording(false);
  std::vector<DrawnQuad> quads;
  for (const DrawRecord& r : device.GetDrawLog()) {
    const std::vector<ScreenVertex> v = r.ScreenVertices();
    // The corner count must be checked before v[0] is read below. A rectangle drawn as a triangle
    // list is left out too.
    if (r.kind != DrawRecord::kPrimitiveUP || r.type != D3DPT_TRIANGLESTRIP || v.size() != 4) continue;
    DrawnQuad q;
    q.texture = r.texture;
    q.textureWidth = r.textureWidth;
    q.textureHeight = r.textureHeight;
    // Taking the extremes makes the result independent of corner order. It also means that a
    // mirrored quad reports the same source rectangle as an unmirrored one, and a rotated quad its
    // bounding box.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    float minU = v[0].u, maxU = v[0].u, minV = v[0].v, maxV = v[0].v;
    for (const ScreenVertex& p : v) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      minU = std::min(minU, p.u), maxU = std::max(maxU, p.u), minV = std::min(minV, p.v), maxV = std::max(maxV, p.v);
    }
    // Corners sit half a pixel up and left of whole pixels, so texel centres land on pixel centres.
    q.left = Whole(minX + 0.5f), q.top = Whole(minY + 0.5f), q.right = Whole(maxX + 0.5f), q.bottom = Whole(maxY + 0.5f);
    // Texture coordinates are fractions of the texture's size: u from 0.25 to 0.5 on a texture 256
    // texels wide gives 64 to 128.
    q.srcLeft = Whole(minU * float(r.textureWidth)), q.srcRight = Whole(maxU * float(r.textureWidth));
    q.srcTop = Whole(minV * float(r.textureHeight)), q.srcBottom = Whole(maxV * float(r.textureHeight));
    q.colour = v[0].diffuse;
    q.z = v[0].z;
    q.blend = BlendOf(r);
    q.alphaTest = r.alphaTestEnable != 0;
    q.linear = r.magFilter == D3DTEXF_LINEAR;
    quads.push_back(q);
  }
  device.ClearDrawLog();
  return quads;
}

std::vector<uint32_t> ReadTexels(GraphicsDevice& device, const DeviceTexture* texture, int width, int height) {
  std::vector<uint32_t> texels;
  if (texture == nullptr || width <= 0 || height <= 0) return texels;
  std::unique_ptr<DeviceRenderTarget> target = device.CreateRenderTarget(width, height, false, true);
  if (!target) return texels;

  DeviceRenderTarget* const oldTarget = device.GetRenderTarget();
  const D3DVIEWPORT8 oldViewport = device.GetViewport();
  DeviceTexture* const oldTexture = device.GetTexture(0);
  const uint32_t oldFormat = device.GetVertexShader();
  const bool recording = device.IsDrawRecording();
  const D3DRENDERSTATETYPE states[] = {D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ZENABLE,
                                       D3DRS_FOGENABLE, D3DRS_SPECULARENABLE};
  const D3DTEXTURESTAGESTATETYPE stageStates[] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_ALPHAOP,
                                                  D3DTSS_ALPHAARG1, D3DTSS_MAGFILTER, D3DTSS_MINFILTER};
  uint32_t oldStates[std::size(states)], oldStageStates[std::size(stageStates)];
  for (size_t i = 0; i < std::size(states); ++i) oldStates[i] = device.GetRenderState(states[i]);
  for (size_t i = 0; i < std::size(stageStates); ++i) oldStageStates[i] = device.GetTextureStageState(0, stageStates[i]);

  // Keeps the copying draw out of the log when the caller is itself recording; the earlier setting
  // goes back at the end.
  device.SetDrawRecording(false);
  device.SetRenderTarget(target.get());
  // With these on, blending, the alpha test, depth or fog could change or drop texels, and
  // transparent ones would not come back as stored.
  for (D3DRENDERSTATETYPE s : states) device.SetRenderState(s, 0);
  // Selecting the texture argument alone passes its colour and alpha through without multiplying
  // in the vertex colour.
  device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  device.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  device.SetTexture(0, const_cast<DeviceTexture*>(texture));
  const float w = float(width), h = float(height);
  // One texel per pixel: asking for 64 of a 256 texel wide texture gives u = 0.25, so the read
  // covers the texture's top left part.
  const float u = w / float(texture->GetWidth()), v = h / float(texture->GetHeight());
  const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                                {w - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, u, 0},
                                {-0.5f, h - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, v},
                                {w - 0.5f, h - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, u, v}};
  // In Direct3D 8 the vertex format is set through the vertex shader call, which is why the old
  // one was saved with GetVertexShader.
  device.SetVertexShader(kScreenVertexFormat);
  device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
  if (!device.ReadPixels(target.get(), 0, 0, width, height, &texels)) texels.clear();

  device.SetRenderTarget(oldTarget);
  // Must follow the render target, because setting a target in Direct3D 8 resets the viewport to
  // the whole of it.
  device.SetViewport(oldViewport);
  device.SetTexture(0, oldTexture);
  device.SetVertexShader(oldFormat);
  for (size_t i = 0; i < std::size(states); ++i) device.SetRenderState(states[i], oldStates[i]);
  for (size_t i = 0; i < std::size(stageStates); ++i) device.SetTextureStageState(0, stageStates[i], oldStageStates[i]);
  device.SetDrawRecording(recording);
  return texels;
}

std::string TextureNameOf(const CTextureManager& manager, const platform::DeviceTexture* texture) {
  for (const auto& t : manager.GetTextures())
    if (t->GetDeviceTexture() == texture) return t->GetName();
  return {};
}

}  // namespace testsupport
