/*
 * Draws and moves a spell's name on a bar. The shared constructor renders the text once into a
 * texture and parks both parts to the right of the play field, transparent; each variant's Work
 * slides them in and fades them up, timed by frameCounter. Render only reads those positions, then
 * adds the bonus line of the current boss.
 */
#include "stg/effect/enemy_caption.h"

#include <algorithm>
#include <memory>

#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "stg/builtin_images.h"
#include "stg/effect/effect_colour.h"
#include "stg/effect/text_gradient.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/play_field.h"

namespace {

constexpr int32_t kTextSize = 12;
constexpr int32_t kBonusSize = 10;
constexpr float kFadeStep = 7.0f;

float Right() {
  const stg::PlayField field = stg::GetPlayField();
  return static_cast<float>(field.left + field.width);
}
float Top() { return static_cast<float>(stg::GetPlayField().top); }
float Bottom() {
  const stg::PlayField field = stg::GetPlayField();
  return static_cast<float>(field.top + field.height);
}

}  // namespace

CSTGEnemyCaptionBase::CSTGEnemyCaptionBase(const std::string& text, float barStartY, float textStartY) {
  barX = textX = Right() + 64.0f;
  barY = barStartY;
  textY = textStartY;
  barAlpha = textAlpha = 0.0f;
  // The gradient must be set before the text is rendered and is restored right after, so later
  // text keeps the standard one.
  stg::SetTextGradientOverWhite(255, 64, 64);
  textTexture_ = stg::AdoptRenderedText(kTextName, text, kTextSize, 1);
  textBytes_ = stg::RenderedTextBytes(text.size(), kTextSize);
  stg::RestoreStandardTextGradient();
}

CSTGEnemyCaptionBase::~CSTGEnemyCaptionBase() { stg::ReleaseOwnedTexture(textTexture_); }

// From 64 pixels outside, the bar arrives in 32 frames and is opaque on the 37th. The clamp
// matters: 252 + 7 is 259, which ColourByte would wrap to 3.
void CSTGEnemyCaptionBase::SlideBar() {
  barAlpha = std::min(255.0f, barAlpha + kFadeStep);
  barX = std::max(Right(), barX - 2.0f);
}

void CSTGEnemyCaptionBase::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr) return;
  const std::shared_ptr<CTexture> text = textTexture_.handle.lock();
  // Without text the width is 0 and the bar shrinks to its 32 pixel margin; with a width of 100 it
  // is 132 long.
  const int32_t tw = text ? text->GetImageWidth() : 0, th = text ? text->GetImageHeight() : 0;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  if (CTexture* sheet = textures->FindTexture(stg::kSystemImage))
    sheet->DrawRect(1, 46, 255, 52, TruncateToInt32(barX - tw - 32.0f), TruncateToInt32(barY), TruncateToInt32(barX),
                    TruncateToInt32(barY + 4.0f), stg::WhiteWithAlpha(barAlpha), kSpecular);
  graphics->SetTextureFilter(kFilterPoint);
  if (text)
    text->DrawRect(0, 0, tw, th, TruncateToInt32(textX - tw), TruncateToInt32(textY), TruncateToInt32(textX),
                   TruncateToInt32(textY + 12.0f), stg::WhiteWithAlpha(textAlpha), kSpecular);
  graphics->SetTextureFilter(kFilterLinear);

  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  CSTGEnemyBase* boss = enemies != nullptr ? enemies->GetBoss() : nullptr;
  CTextRenderer* renderer = GetTextRenderer();
  if (boss == nullptr || renderer == nullptr) return;
  const std::string line = Format("Bonus %d", boss->GetSpellCardBonusScore());
  stg::SetTextGradientOverWhite(64, 64, 64);
  // Reckons 5 pixels per character to end near barX - 16: ten characters start at barX - 66.
  renderer->DrawText(line, TruncateToInt32(barX - 16.0f - 5.0f * static_cast<float>(line.size())),
                     TruncateToInt32(barY), kBonusSize, 0xFFFFFFFF, 1, 1, 0, 0);
  stg::RestoreStandardTextGradient();
}

CSTGEnemyCaption01::CSTGEnemyCaption01(const std::string& text)
    : CSTGEnemyCaptionBase(text, Top() + 34.0f, Top() + 24.0f) {}

void CSTGEnemyCaption01::Work() {
  SlideBar();
  // The text waits 11 frames, then covers its 80 pixels in 40.
  if (frameCounter > 10) {
    textAlpha = std::min(255.0f, textAlpha + kFadeStep);
    textX = std::max(Right() - 16.0f, textX - 2.0f);
  }
  ++frameCounter;
}

CSTGEnemyCaption02::CSTGEnemyCaption02(const std::string& text)
    : CSTGEnemyCaptionBase(text, Bottom() - 142.0f, Bottom() - 152.0f) {}

void CSTGEnemyCaption02::Work() {
  const int32_t n = frameCounter;
  SlideBar();
  // Frames 16 to 79 give 64 steps, more than the 20 the slide and the 37 the fade need.
  if (n > 15 && n < 80) {
    textAlpha = std::min(255.0f, textAlpha + kFadeStep);
    textX = std::max(Right() - 16.0f, textX - 4.0f);
  }
  if (n > 80) {
    // Bar and text start 10 pixels apart and stop 10 apart, so equal steps keep them together.
    barY = std::max(Top() + 34.0f, barY - 8.0f);
    textY = std::max(Top() + 24.0f, textY - 8.0f);
  }
  ++frameCounter;
}
