#include "stg/effect/spell_bonus_display.h"

#include <memory>

#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "platform/codepage.h"
#include "stg/stage/stg_system.h"

namespace {

constexpr int32_t kTitleSize = 32;
constexpr int32_t kScoreSize = 28;
constexpr int32_t kFace = 1;
constexpr int32_t kLastFrame = 120;
constexpr float kTitleY = 120.0f;
constexpr float kScoreY = 160.0f;
constexpr float kScoreOffsetX = 32.0f;
constexpr float kDepth = 1.0f;
// The play field's default left edge and width, used without a stage scene.
constexpr int32_t kFieldLeft = 32;
constexpr int32_t kFieldWidth = 384;

// Top white over a bottom colour, as CTextRenderer::SetColor takes it.
void SetGradient(CTextRenderer& text, int32_t red, int32_t green, int32_t blue) {
  text.SetColor(1, red, green, blue, 255, 255, 255);
}

void DrawWhole(CTexture& texture, float x, float y) {
  texture.DrawRotated(0, 0, texture.GetImageWidth(), texture.GetImageHeight(), x, y, kDepth, 1.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0xFFFFFFFF, 0xFFFFFF);
}

}  // namespace

CSTGGetSpellBonus::OwnTexture CSTGGetSpellBonus::Register(const std::string& name, const std::string& text,
                                                          int32_t size) {
  CTextRenderer* renderer = GetTextRenderer();
  CTextureManager* textures = GetTextureManager();
  if (renderer == nullptr || textures == nullptr) return {};
  std::unique_ptr<CTexture> entry = renderer->RenderToTexture(text, size, kFace, 0, 0, 0);
  if (!entry) return {};
  std::string chosen = name;
  for (int32_t n = 2; textures->IsTextureLoaded(chosen) == 1; ++n) chosen = name + "#" + std::to_string(n);
  if (textures->AddTexture(chosen, entry) != 1) return {};
  return {chosen, textures->GetTextureHandle(chosen)};
}

CSTGGetSpellBonus::CSTGGetSpellBonus(int32_t bonus) {
  CTextRenderer* renderer = GetTextRenderer();
  if (renderer == nullptr) return;
  SetGradient(*renderer, 64, 64, 255);
  title_ = Register(kTitleName, platform::Utf8ToSystem("Spell Card Bonus！"), kTitleSize);
  SetGradient(*renderer, 255, 64, 64);
  static const std::string format = platform::Utf8ToSystem("＋%d");
  score_ = Register(kScoreName, Format(format.c_str(), bonus), kScoreSize);
  SetGradient(*renderer, 64, 64, 255);
}

CSTGGetSpellBonus::~CSTGGetSpellBonus() {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  // Only while the name still holds this display's own texture.
  for (const OwnTexture* own : {&title_, &score_})
    if (!own->handle.expired()) textures->DeleteTexture(own->name);
}

void CSTGGetSpellBonus::Work() {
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
  if (!title) return;
  const CSTGSystem* scene = GetSTGSystem();
  const int32_t left = scene != nullptr ? scene->fieldLeft : kFieldLeft;
  const int32_t width = scene != nullptr ? scene->fieldWidth : kFieldWidth;
  const float x = static_cast<float>(left + width / 2);
  DrawWhole(*title, x, kTitleY);
  if (std::shared_ptr<CTexture> score = score_.handle.lock()) DrawWhole(*score, x + kScoreOffsetX, kScoreY);
}
