#include "framework/graphics/text_renderer.h"

#include <algorithm>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/power_of_two.h"
#include "framework/graphics/texture.h"
#include "platform/font/text_raster.h"

using namespace platform;

namespace {

CTextRenderer* g_textRenderer = nullptr;

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

}  // namespace

CTextRenderer* GetTextRenderer() { return g_textRenderer; }

CTextRenderer::CTextRenderer(CDirectGraphics* graphics) : graphics_(graphics) { g_textRenderer = this; }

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
                                                int32_t face, int32_t bold, int32_t italic, int32_t underline) {
  if (!graphics_ || !graphics_->GetDevice()) return nullptr;
  // Text is sampled texel for texel; the setting stays for later drawing.
  graphics_->SetTextureFilter(kFilterPoint);
  const int32_t maxSide = graphics_->GetDevice()->GetMaxTextureSize();
  FontSpec font;
  font.face = face;
  font.size = std::clamp(size, -maxSide, maxSide);
  font.weight = bold == 1 ? 700 : 400;
  font.italic = italic != 0;
  font.underline = underline != 0;
  TextRaster& raster = TextRaster::Instance();
  // Nothing past the texture limit can show, so the layout stops there.
  const TextLayout layout = wrapped ? raster.LayOutWrapped(text, std::max(width, 0), font, maxSide)
                                    : raster.LayOutLine(text, font, maxSide);
  int32_t imageWidth = wrapped ? std::max(width, 0) : layout.width;
  int32_t imageHeight = layout.height;
  const int32_t lineHeight = std::max(layout.lineHeight, 1);
  // The texture never exceeds the device limit; text beyond it is cut.
  const int32_t texWidth = std::min(PowerOfTwoAbove(imageWidth), maxSide);
  const int32_t texHeight = std::min(PowerOfTwoAbove(imageHeight), maxSide);
  imageWidth = std::min(imageWidth, texWidth);
  imageHeight = std::min(imageHeight, texHeight);
  std::vector<uint8_t> coverage;
  raster.Draw(layout, font, &coverage, texWidth, texHeight);
  coverage.resize(static_cast<size_t>(texWidth) * texHeight, 0);
  std::vector<uint32_t> texels(static_cast<size_t>(texWidth) * texHeight, 0);
  for (int32_t y = 0; y < imageHeight; ++y) {
    const uint32_t lit = GradientTexel(y, lineHeight);
    for (int32_t x = 0; x < texWidth; ++x)
      if (coverage[static_cast<size_t>(y) * texWidth + x]) texels[static_cast<size_t>(y) * texWidth + x] = lit;
  }
  auto texture = std::make_unique<CTexture>(graphics_);
  if (!texture->CreateFromPixels(texWidth, texHeight, texels.data(), imageWidth, imageHeight)) return nullptr;
  return texture;
}

std::string CTextRenderer::LineKey(std::string_view text, int32_t size, int32_t face, int32_t bold,
                                   int32_t italic, int32_t underline) const {
  // The gradient colours count only while the gradient is on.
  const int32_t fields[6] = {size, face, bold, italic, underline, gradient_ != 0 ? 1 : 0};
  std::string key(reinterpret_cast<const char*>(fields), sizeof fields);
  if (gradient_) key.append(reinterpret_cast<const char*>(colors_), sizeof colors_);
  key += text;
  return key;
}

void CTextRenderer::TrimLines() {
  while (lineBytes_ > lineBudget_ && !lines_.empty()) {
    lineBytes_ -= lines_.back().bytes;
    lineIndex_.erase(lines_.back().key);
    lines_.pop_back();
  }
}

void CTextRenderer::SetLineCacheBudget(size_t bytes) {
  lineBudget_ = bytes;
  TrimLines();
}

void CTextRenderer::DrawText(const std::string& text, int32_t x, int32_t y, int32_t size, D3DCOLOR color,
                             int32_t face, int32_t bold, int32_t italic, int32_t underline) {
  if (!graphics_ || !graphics_->GetDevice()) return;
  // Only the characters a line can show are laid out, so they alone name it: the key of a text of
  // megabytes stays small.
  const std::string_view shown(
      text.data(),
      TextRaster::PrefixBytes(text, TextRaster::LineCharacterLimit(graphics_->GetDevice()->GetMaxTextureSize())));
  std::string key = LineKey(shown, size, face, bold, italic, underline);
  CTexture* texture = nullptr;
  std::unique_ptr<CTexture> once;  // a line larger than the whole bound is drawn and dropped
  if (auto it = lineIndex_.find(key); it != lineIndex_.end()) {
    lines_.splice(lines_.begin(), lines_, it->second);
    texture = lines_.front().texture.get();
    graphics_->SetTextureFilter(kFilterPoint);  // as rendering it would
  } else {
    once = Render(shown, false, 0, size, face, bold, italic, underline);
    if (!once) return;  // a text that could not be made draws nothing
    const size_t bytes = size_t(once->GetWidth()) * size_t(once->GetHeight()) * 4;
    texture = once.get();
    if (bytes <= lineBudget_) {
      lines_.push_front(Line{std::move(key), std::move(once), bytes});
      lineIndex_[lines_.front().key] = lines_.begin();
      lineBytes_ += bytes;
      TrimLines();
    }
  }
  const int32_t w = texture->GetImageWidth(), h = texture->GetImageHeight();
  texture->DrawRect(0, 0, w, h, x, y, x + w, y + h, color, 0xFFFFFF);
}

std::unique_ptr<CTexture> CTextRenderer::RenderToTexture(const std::string& text, int32_t size, int32_t face,
                                                         int32_t bold, int32_t italic, int32_t underline) {
  return Render(text, false, 0, size, face, bold, italic, underline);
}

std::unique_ptr<CTexture> CTextRenderer::RenderToTextureInRect(const std::string& text, int32_t left, int32_t,
                                                               int32_t right, int32_t, int32_t size, int32_t face,
                                                               int32_t bold, int32_t italic, int32_t underline) {
  return Render(text, true, right - left, size, face, bold, italic, underline);
}
