/*
 * Shows the bonus message and its amount as two text textures made once in the constructor. Work
 * just counts frames until the end, Render draws both textures around the middle of the play
 * field, and the destructor releases them. The colours are fixed when the text is rendered, so the
 * order of gradient changes and renderings in the constructor matters.
 */
#include "stg/effect/spell_bonus_display.h"

#include <memory>

#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "platform/codepage.h"
#include "stg/effect/text_gradient.h"
#include "stg/play_field.h"

namespace {

constexpr int32_t kTitleSize = 32;
constexpr int32_t kScoreSize = 28;
constexpr int32_t kLastFrame = 120;
constexpr float kTitleY = 120.0f;
constexpr float kScoreY = 160.0f;
constexpr float kScoreOffsetX = 32.0f;
constexpr float kDepth = 1.0f;

// Draws the full image unscaled in plain white, which leaves the gradient rendered into the
// texture as it is.
void DrawWhole(CTexture& texture, float x, float y) {
  texture.DrawRotated(0, 0, texture.GetImageWidth(), texture.GetImageHeight(), x, y, kDepth, 1.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0xFFFFFFFF, 0xFFFFFF);
}

}  // namespace

CSTGGetSpellBonus::CSTGGetSpellBonus(int32_t bonus) {
  if (GetTextRenderer() == nullptr) return;
  // The gradient is state shared by all users of the renderer. It is set before each text and put
  // back at the end, or later texts would come out red.
  stg::RestoreStandardTextGradient();
  title_ = stg::AdoptRenderedText(kTitleName, platform::Utf8ToSystem("Spell Card Bonus！"), kTitleSize, 0);
  stg::SetTextGradientOverWhite(255, 64, 64);
  static const std::string format = platform::Utf8ToSystem("＋%d");
  score_ = stg::AdoptRenderedText(kScoreName, Format(format.c_str(), bonus), kScoreSize, 0);
  stg::RestoreStandardTextGradient();
}

CSTGGetSpellBonus::~CSTGGetSpellBonus() {
  stg::ReleaseOwnedTexture(title_);
  stg::ReleaseOwnedTexture(score_);
}

void CSTGGetSpellBonus::Work() {
  // The counter runs from 0 to 121, and the frame that finds it at 121 ends the effect.
  if (frameCounter > kLastFrame) {
    End();
    return;
  }
  ++frameCounter;
}

void CSTGGetSpellBonus::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterPoint);
  std::shared_ptr<CTexture> title = title_.handle.lock();
  // The score is drawn just while the title exists.
  if (!title) return;
  const int32_t left = stg::GetPlayField().left;
  const int32_t width = stg::GetPlayField().width;
  const float x = static_cast<float>(left + width / 2);
  DrawWhole(*title, x, kTitleY);
  if (std::shared_ptr<CTexture> score = score_.handle.lock()) DrawWhole(*score, x + kScoreOffsetX, kScoreY);
}
