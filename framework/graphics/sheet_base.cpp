/*
 * Cuts a texture rectangle into rows of two corners and draws them as one triangle strip. Build
 * lays the rows out flat about the origin, the owner may then move them through GetRows, and Draw
 * places the whole sheet with one matrix. The 2-D sheet transforms its corners here and hands over
 * screen vertices; the 3-D sheet leaves that to the device. Create and Draw are not virtual, so
 * the static type of the object decides which version runs.
 */
#include "framework/graphics/sheet_base.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "framework/graphics/world_transform.h"
#include "framework/math/int_truncate.h"
#include "platform/clock.h"
#include "platform/gl/d3dx_math.h"

using namespace platform;

namespace {

CTexture* FindTexture(CDirectGraphics* graphics, const std::string& name) {
  CTextureManager* manager = graphics ? graphics->GetTextureManager() : nullptr;
  return manager ? manager->FindTexture(name) : nullptr;
}

}  // namespace

// The millisecond clock is the seed, so two sheets made within one tick start the same random
// sequence.
CSheetBase::CSheetBase() : random_(std::make_unique<CMersenneTwister>(timeGetTime())) {}

CSheetBase::~CSheetBase() = default;

// The texture has to be loaded by now, as its size turns source pixels into UV. Without it the
// result is 0 and the rows keep their zero defaults, though the new name and size are stored.
int32_t CSheetBase::Build(CDirectGraphics* graphics, const std::string& textureName, int32_t rows, int32_t left,
                          int32_t top, int32_t right, int32_t bottom, float width, float height, bool stepV) {
  graphics_ = graphics;
  textureName_ = textureName;
  source_[0] = left;
  source_[1] = top;
  source_[2] = right;
  source_[3] = bottom;
  width_ = TruncateToInt32(width);
  height_ = TruncateToInt32(height);
  rowCount_ = rows > 0 ? rows : 0;
  rows_.assign(rowCount_, SheetRow{});
  CTexture* texture = FindTexture(graphics, textureName);
  if (!texture || rowCount_ == 0) return 0;
  const float w = texture->GetWidth() > 0 ? float(texture->GetWidth()) : 1.0f;
  const float h = texture->GetHeight() > 0 ? float(texture->GetHeight()) : 1.0f;
  const float uL = float(left) / w, uR = float(right) / w, vT = float(top) / h, vB = float(bottom) / h;
  const float n = float(rowCount_);
  // Dividing by n, not n - 1, puts the last row one step short of the far edge. With 16 rows and a
  // height of 160 the rows lie at y -80 to 70, and a v range of 0 to 0.5 ends at 0.46875.
  stepAlong_ = stepV ? (vB - vT) / n : (uR - uL) / n;
  stepAcross_ = stepV ? (uR - uL) / n : (vB - vT) / n;
  const float rowHeight = height / n;
  for (int32_t i = 0; i < rowCount_; ++i) {
    SheetRow& row = rows_[i];
    const float y = float(i) * rowHeight - height / 2.0f;
    row.left[0] = -width / 2.0f;
    row.left[1] = y;
    row.right[0] = width / 2.0f;
    row.right[1] = y;
    if (stepV) {
      row.leftUV[0] = uL;
      row.leftUV[1] = vT + float(i) * stepAlong_;
      row.rightUV[0] = uR;
      row.rightUV[1] = vT + float(i) * stepAlong_;
    } else {
      // The picture lies on its side here: u advances from row to row while v runs from the left
      // corner to the right one.
      row.leftUV[0] = uL + float(i) * stepAlong_;
      row.leftUV[1] = vT;
      row.rightUV[0] = uL + float(i) * stepAlong_;
      row.rightUV[1] = vB;
    }
  }
  return 1;
}

int32_t CSheetBase::Create(CDirectGraphics* graphics, const std::string& textureName, int32_t rows, int32_t left,
                           int32_t top, int32_t right, int32_t bottom, float width, float height) {
  return Build(graphics, textureName, rows, left, top, right, bottom, width, height, false);
}

void CSheetBase::Draw(float x, float y, float z, float sx, float sy, float yaw, float pitch, float roll,
                      D3DCOLOR color, D3DCOLOR specular) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  CTexture* texture = FindTexture(graphics_, textureName_);
  // A strip needs two rows. The vector's own size counts, not rowCount_, as the owner can resize
  // it through GetRows.
  if (!device || !texture || rows_.size() < 2) return;
  const D3DXMATRIX m = WorldTransform(x, y, z, sx, sy, 0.0f, yaw, pitch, roll);
  vertices_.resize(rows_.size() * 2);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const SheetRow& row = rows_[i];
    const float* corners[2] = {row.left, row.right};
    const float* uvs[2] = {row.leftUV, row.rightUV};
    for (int c = 0; c < 2; ++c) {
      // D3DXVec3Transform takes w as 1, so the fourth value of a corner has no effect.
      const D3DXVECTOR3 p{corners[c][0], corners[c][1], corners[c][2]};
      D3DXVECTOR4 out;
      D3DXVec3Transform(&out, &p, &m);
      vertices_[i * 2 + c] = ScreenVertex{out.x, out.y, out.z, out.w, color, specular, uvs[c][0], uvs[c][1]};
    }
  }
  device->SetTexture(0, texture->GetDeviceTexture());
  device->SetVertexShader(kScreenVertexFormat);
  // Row i fills vertices 2i and 2i + 1, so 16 rows give 32 vertices and 30 triangles, which are 15
  // bands.
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<uint32_t>(2 * rows_.size() - 2), vertices_.data(),
                          sizeof(ScreenVertex));
}

int32_t CSheetBase3D::Create(CDirectGraphics* graphics, const std::string& textureName, int32_t rows, int32_t left,
                             int32_t top, int32_t right, int32_t bottom, float width, float height) {
  return Build(graphics, textureName, rows, left, top, right, bottom, width, height, true);
}

void CSheetBase3D::Draw(float x, float y, float z, float sx, float sy, float yaw, float pitch, float roll,
                        D3DCOLOR color, D3DCOLOR specular) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  CTexture* texture = FindTexture(graphics_, textureName_);
  if (!device || !texture || rows_.size() < 2) return;
  // With lighting off the device uses the vertex colours. It is switched on again at the end, so a
  // return added in between would leave it off.
  device->SetRenderState(D3DRS_LIGHTING, 0);
  device->SetTransform(D3DTS_WORLD, WorldTransform(x, y, z, sx, sy, 0.0f, yaw, pitch, roll));
  worldVertices_.resize(rows_.size() * 2);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const SheetRow& row = rows_[i];
    worldVertices_[i * 2] = WorldVertex{row.left[0], row.left[1], row.left[2], color, specular, row.leftUV[0],
                                        row.leftUV[1]};
    worldVertices_[i * 2 + 1] = WorldVertex{row.right[0], row.right[1], row.right[2], color, specular,
                                            row.rightUV[0], row.rightUV[1]};
  }
  device->SetTexture(0, texture->GetDeviceTexture());
  device->SetVertexShader(kWorldVertexFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<uint32_t>(2 * rows_.size() - 2), worldVertices_.data(),
                          sizeof(WorldVertex));
  device->SetRenderState(D3DRS_LIGHTING, 1);
}
