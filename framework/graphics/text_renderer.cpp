#include "framework/graphics/text_renderer.h"

#include <algorithm>
#include <vector>

#include "framework/app/ledger_charge.h"
#include "framework/app/work_charge.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/power_of_two.h"
#include "framework/graphics/texture.h"
#include "platform/font/text_raster.h"

using namespace platform;

namespace {

CTextRenderer* g_textRenderer = nullptr;

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

// Filling a texture's texels and handing them to the device: this many a step of a script.
constexpr uint64_t kTexelsPerWorkStep = 4;

FontSpec FontOf(int32_t size, int32_t face, int32_t bold, int32_t italic, int32_t underline, int32_t maxSide) {
  FontSpec font;
  font.face = face;
  font.size = std::clamp(size, -maxSide, maxSide);
  font.weight = bold == 1 ? 700 : 400;
  font.italic = italic != 0;
  font.underline = underline != 0;
  return font;
}

// The texture of the part of a laid-out text that starts at its pixel (left, top) and is width x
// height: the next powers of two a side (within the device limit), lit where the text is, each row in
// the gradient colour of its row of the line. Null when the device cannot make it or the running
// script cannot pay for it.
std::unique_ptr<CTexture> TextureOf(CDirectGraphics* graphics, const CTextRenderer& renderer, const TextLayout& layout,
                                    const FontSpec& font, int64_t left, int64_t top, int32_t width, int32_t height) {
  const int32_t maxSide = graphics->GetDevice()->GetMaxTextureSize();
  const int32_t texWidth = std::min(PowerOfTwoAbove(width), maxSide);
  const int32_t texHeight = std::min(PowerOfTwoAbove(height), maxSide);
  width = std::min(width, texWidth);
  height = std::min(height, texHeight);
  const size_t texels = static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight);
  if (!WorkCharge::Take(texels / kTexelsPerWorkStep)) return nullptr;
  std::vector<uint8_t> coverage;
  TextRaster::Instance().Draw(layout, font, &coverage, texWidth, texHeight, left, top);
  coverage.resize(texels, 0);
  const int32_t lineHeight = std::max(layout.lineHeight, 1);
  std::vector<uint32_t> argb(texels, 0);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t lit = renderer.GradientTexel(static_cast<int32_t>((top + y) % lineHeight), lineHeight);
    const size_t row = static_cast<size_t>(y) * texWidth;
    for (int32_t x = 0; x < texWidth; ++x)
      if (coverage[row + x]) argb[row + x] = lit;
  }
  auto texture = std::make_unique<CTexture>(graphics);
  if (!texture->CreateFromPixels(texWidth, texHeight, argb.data(), width, height)) return nullptr;
  return texture;
}

uint64_t TexelBytes(const CTexture& texture) {
  return uint64_t(std::max(texture.GetWidth(), 0)) * uint64_t(std::max(texture.GetHeight(), 0)) * 4;
}

}  // namespace

CTextRenderer* GetTextRenderer() { return g_textRenderer; }

struct CTextRenderer::LineSet::Line {
  std::string key;
  std::unique_ptr<CTexture> texture;
  size_t bytes = 0;
  LedgerCharge charge;
};

CTextRenderer::LineSet::LineSet() = default;
CTextRenderer::LineSet::~LineSet() = default;

CTexture* CTextRenderer::LineSet::Find(const std::string& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  lines_.splice(lines_.begin(), lines_, it->second);
  return lines_.front().texture.get();
}

CTexture* CTextRenderer::LineSet::Keep(std::string key, std::unique_ptr<CTexture>& texture) {
  const size_t bytes = TexelBytes(*texture);
  if (bytes > budget_) return nullptr;
  LedgerCharge charge;
  if (!charge.Take(ledger_, bytes)) return nullptr;
  lines_.push_front(Line{std::move(key), std::move(texture), bytes, std::move(charge)});
  index_[lines_.front().key] = lines_.begin();
  bytes_ += bytes;
  Trim();
  return lines_.front().texture.get();
}

void CTextRenderer::LineSet::Trim() {
  while (bytes_ > budget_ && !lines_.empty()) {
    bytes_ -= lines_.back().bytes;
    index_.erase(lines_.back().key);
    lines_.pop_back();
  }
}

void CTextRenderer::LineSet::SetBudget(size_t bytes) {
  budget_ = bytes;
  Trim();
}

void CTextRenderer::LineSet::Clear() {
  lines_.clear();
  index_.clear();
  bytes_ = 0;
}

CTextRenderer::CTextRenderer(CDirectGraphics* graphics) : graphics_(graphics) {
  g_textRenderer = this;
  TextRaster::Instance().SetWorkPayer(&WorkCharge::Take);
}

CTextRenderer::~CTextRenderer() {
  if (g_textRenderer == this) g_textRenderer = nullptr;
}

void CTextRenderer::SetColor(int32_t gradient, int32_t bottomRed, int32_t bottomGreen, int32_t bottomBlue,
                             int32_t topRed, int32_t topGreen, int32_t topBlue) {
  gradient_ = gradient;
  const int32_t c[6] = {bottomRed, bottomGreen, bottomBlue, topRed, topGreen, topBlue};
  for (int i = 0; i < 6; ++i) colors_[i] = Clamp255(c[i]);
}

uint32_t CTextRenderer::GradientTexel(int32_t row, int32_t lineHeight) const {
  if (!gradient_) return 0xFFFFFFFF;
  lineHeight = std::max(lineHeight, 1);
  const int32_t m = row % lineHeight;
  uint32_t texel = 0xFF000000;
  for (int i = 0; i < 3; ++i) {
    const int32_t top = colors_[3 + i], bottom = colors_[i];
    const int32_t c = top + (bottom - top) * m / lineHeight;
    texel |= uint32_t((c >> 4) * 17) << (16 - 8 * i);  // 4 bits per channel, as the texture format held
  }
  return texel;
}

std::unique_ptr<CTexture> CTextRenderer::Render(std::string_view text, bool wrapped, int32_t width, int32_t size,
                                                int32_t face, int32_t bold, int32_t italic, int32_t underline,
                                                const std::shared_ptr<MemoryLedger>& ledger) {
  if (!graphics_ || !graphics_->GetDevice()) return nullptr;
  // Text is sampled texel for texel; the setting stays for later drawing.
  graphics_->SetTextureFilter(kFilterPoint);
  const int32_t maxSide = graphics_->GetDevice()->GetMaxTextureSize();
  const FontSpec font = FontOf(size, face, bold, italic, underline, maxSide);
  TextRaster& raster = TextRaster::Instance();
  // Nothing past the texture limit can show, so the layout stops there.
  const TextLayout layout = wrapped ? raster.LayOutWrapped(text, std::max(width, 0), font, maxSide)
                                    : raster.LayOutLine(text, font, 0, maxSide);
  const int32_t imageWidth = wrapped ? std::max(width, 0) : layout.width;
  std::unique_ptr<CTexture> texture = TextureOf(graphics_, *this, layout, font, 0, 0, imageWidth, layout.height);
  if (!texture) return nullptr;
  LedgerCharge charge;
  if (!charge.Take(ledger, TexelBytes(*texture))) return nullptr;
  texture->SetCharge(std::move(charge));
  return texture;
}

void CTextRenderer::SetLineCacheBudget(size_t bytes) {
  programLines_.SetBudget(bytes);
  playLines_.SetBudget(bytes);
}

void CTextRenderer::ReleasePlayLines(const MemoryLedger* ledger) {
  if (ledger == nullptr || playLines_.Ledger().get() != ledger) return;
  playLines_.Clear();
  playLines_.SetLedger(nullptr);
}

void CTextRenderer::DrawText(const std::string& text, int32_t x, int32_t y, int32_t size, D3DCOLOR color,
                             int32_t face, int32_t bold, int32_t italic, int32_t underline,
                             const std::shared_ptr<MemoryLedger>& ledger) {
  if (!graphics_ || !graphics_->GetDevice()) return;
  GraphicsDevice* device = graphics_->GetDevice();
  // Text is sampled texel for texel, as rendering sets it; the setting stays for later drawing.
  graphics_->SetTextureFilter(kFilterPoint);
  const FontSpec font = FontOf(size, face, bold, italic, underline, device->GetMaxTextureSize());
  TextRaster& raster = TextRaster::Instance();
  // What can show is the viewport, here in the line's own pixels (x = 0 where it starts).
  const D3DVIEWPORT8 viewport = device->GetViewport();
  const int64_t left = int64_t{viewport.X} - x, right = left + viewport.Width;
  const int64_t top = int64_t{viewport.Y} - y, bottom = top + viewport.Height;
  const int64_t shownTop = std::max<int64_t>(top, 0), shownBottom = std::min<int64_t>(bottom, raster.LineHeight(font));
  if (shownBottom <= shownTop || right <= 0) return;
  const int64_t shownLeft = std::max<int64_t>(left, 0);
  const TextLayout layout = raster.LayOutLine(text, font, shownLeft, right);
  const int64_t shownRight = std::min<int64_t>(layout.whole ? layout.width : right, right);
  if (shownRight <= shownLeft) return;
  // Both within the viewport.
  const int32_t width = static_cast<int32_t>(shownRight - shownLeft);
  const int32_t height = static_cast<int32_t>(shownBottom - shownTop);

  // The part's pixels follow from these alone: the font, the colours while the gradient is on, where
  // the kept characters start in it, which rows of the line it holds, its size, and the characters.
  const int64_t fields[10] = {size, face, bold, italic, underline, gradient_ != 0 ? 1 : 0, layout.origin - shownLeft,
                              shownTop, width, height};
  std::string key(reinterpret_cast<const char*>(fields), sizeof fields);
  if (gradient_) key.append(reinterpret_cast<const char*>(colors_), sizeof colors_);
  key.append(reinterpret_cast<const char*>(layout.lines[0].data()), layout.lines[0].size() * sizeof(char32_t));

  LineSet& lines = ledger ? playLines_ : programLines_;
  // A play's set belongs to the play drawing now; an earlier play's lines went at its end.
  if (ledger && lines.Ledger() != ledger) {
    lines.Clear();
    lines.SetLedger(ledger);
  }
  CTexture* texture = lines.Find(key);
  std::unique_ptr<CTexture> once;  // a line not kept is drawn and dropped
  if (texture == nullptr) {
    once = TextureOf(graphics_, *this, layout, font, shownLeft, shownTop, width, height);
    if (!once) return;  // a text that could not be made draws nothing
    const bool keepable = TexelBytes(*once) <= lines.Budget();
    texture = lines.Keep(std::move(key), once);
    // Larger than the whole set it is drawn once; refused by the play's ledger it is not made at all
    // (the refusal ends the script).
    if (texture == nullptr && keepable) return;
    if (texture == nullptr) texture = once.get();
  }
  texture->DrawRect(0, 0, width, height, static_cast<int32_t>(x + shownLeft), static_cast<int32_t>(y + shownTop),
                    static_cast<int32_t>(x + shownLeft + width), static_cast<int32_t>(y + shownTop + height), color,
                    0xFFFFFF);
}

std::unique_ptr<CTexture> CTextRenderer::RenderToTexture(const std::string& text, int32_t size, int32_t face,
                                                         int32_t bold, int32_t italic, int32_t underline,
                                                         const std::shared_ptr<MemoryLedger>& ledger) {
  return Render(text, false, 0, size, face, bold, italic, underline, ledger);
}

std::unique_ptr<CTexture> CTextRenderer::RenderToTextureInRect(const std::string& text, int32_t left, int32_t,
                                                               int32_t right, int32_t, int32_t size, int32_t face,
                                                               int32_t bold, int32_t italic, int32_t underline,
                                                               const std::shared_ptr<MemoryLedger>& ledger) {
  return Render(text, true, right - left, size, face, bold, italic, underline, ledger);
}
