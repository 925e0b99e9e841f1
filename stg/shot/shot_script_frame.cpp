// The frame of a first-generation shot script: its deletion update, the step of its script, its
// movement, and its drawing.
#include "stg/builtin_images.h"
#include "stg/shot/shot_script.h"

#include <algorithm>
#include <memory>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture.h"
#include "stg/shot/firstgen_draw_failure.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/task_shot.h"

namespace {
constexpr float kDepth = 0.5f;
constexpr uint32_t kSpecular = 0xFFFFFF;
}  // namespace

int32_t CSTGShotScript::UpdateDeletion() {
  StartDyingOnNoLife(0);
  if (dying != 0) return DyingStep();
  if (killTime == 0) return RemoveSelf();
  // No field test: scripts end their shots.
  CountDownKillTime();
  return 0;
}

void CSTGShotScript::Work() {
  if (UpdateDeletion() == 1) return;
  if (delay > 0) delay -= 1;
  if (life <= 0) {
    RemoveThis();
    return;
  }
  if (Step() == 0) {
    RemoveThis();
    return;
  }
  movement_.Step(*this);
  frameCounter += 1;
}

void CSTGShotScript::Render() {
  if (IsFailed()) return;
  if (drawStart_ == kNoPos) {
    DrawEnemyChar();
    return;
  }
  if (ExecuteBlock(drawStart_, drawEnd_) == 0) {
    // This shot is destroyed by the clear: nothing of it may be touched from here on.
    stg::ClearPlayAfterDrawFailure();
    return;
  }
}

void CSTGShotScript::DrawEnemyChar() {
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAlpha);
  if (rect.left == rect.right || rect.top == rect.bottom) return;
  CTextureManager* textures = GetTextureManager();
  const std::shared_ptr<CTexture> image =
      textures != nullptr ? textures->GetTextureHandle(stg::kEnemyCharImage).lock() : nullptr;
  if (image == nullptr) return;
  image->DrawRotated(rect.left, rect.top, rect.right, rect.bottom, x, y, kDepth, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                     0xFFFFFFFF, kSpecular);
}

void CSTGShotScript::DrawDefault() {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr) return;
  if (delay >= 1) {
    AddDelayFlash();
    return;
  }
  const bool additive = dying != 0 || bigGraphic != 0;
  const auto grey = static_cast<uint32_t>(fadeAlpha) & 0xFFu;
  const uint32_t colour = additive ? 0xFF000000u | grey << 16 | grey << 8 | grey : 0xFFFFFFFFu;
  AddOwnQuad(shots->GetBatch(additive ? CSTGTaskShot::kBuiltinAdditive : CSTGTaskShot::kBuiltinAlpha),
             angle + 90.0f, colour);
}
