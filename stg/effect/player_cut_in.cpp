/*
 * Shows a spell's picture, title and bar while other tasks are held for the first frames. The
 * constructor starts the hold and makes the textures, Work moves everything by the frame counter
 * and ends the hold at kHoldFrames, and Render draws from the resulting positions and alphas.
 * Release undoes the hold and is reached from both Work and the destructor, with released_ letting
 * it act once. The list suspended_ links the two ends: the constructor fills it and Release
 * resumes what it contains.
 */
#include "stg/effect/player_cut_in.h"

#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "platform/path_confinement.h"
#include "stg/builtin_images.h"
#include "stg/effect/bomb_base.h"
#include "stg/effect/effect_colour.h"
#include "stg/effect/effect_manager.h"
#include "stg/play_field.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kTitleSize = 12;
constexpr int32_t kSpellCardSound = 1;
// The step is added on frames 0 to 47, and 48 times 5.3125 is exactly 255, so the fade-in needs no
// upper clamp.
constexpr float kPictureFadeStep = 255.0f / 48.0f;  // 5.3125
constexpr float kBarFadeStep = 15.0f;
constexpr float kSlideStep = 4.0f;

// The cut-in hold flag of the running bomb (the first effect under the bomb id, when it is a bomb).
void SetBombCutInHold(int32_t value) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr) return;
  if (auto* bomb = dynamic_cast<CSTGBombBase*>(effects->FindById(CSTGTaskEffect::kBombId))) bomb->cutInHold = value;
}

// A missing texture counts as size 0, so the bar's width can be worked out without a title.
int32_t Width(const CTexture* texture) { return texture != nullptr ? texture->GetImageWidth() : 0; }
int32_t Height(const CTexture* texture) { return texture != nullptr ? texture->GetImageHeight() : 0; }

}  // namespace

const std::vector<int32_t>& CSTGPlayerCutIn01::HeldTasks() {
  static const std::vector<int32_t> tasks = {kPlayerTaskId, kEnemyManagerTaskId, kShotManagerTaskId, kItemManagerTaskId,
                                             kStageScriptTaskId, kSpellCardBackgroundTaskId};
  return tasks;
}

CSTGPlayerCutIn01::CSTGPlayerCutIn01(const std::string& text, const std::string& imagePath) : title_(text) {
  const stg::PlayField field = stg::GetPlayField();
  pictureAlpha = 0.0f;
  pictureScale = 1.0f;
  pictureX = static_cast<float>(field.left + field.width - 256);
  barAlpha = textAlpha = 0.0f;
  // Bar and title start 64 pixels left of the field. At 4 pixels a frame the bar reaches the
  // field's edge in 16 frames; the title, starting at frame 11, needs 20 for its 80 pixels.
  barX = textX = static_cast<float>(field.left - 64);
  // The path comes from a script: one that leaves the program directory is a missing picture.
  if (platform::IsWithinApplicationDirectory(imagePath)) {
    // Kept even when the load makes no entry of its own, because Render finds the picture by this
    // path.
    imagePath_ = imagePath;
    picture_ = stg::LoadOwnedTexture(imagePath);
  }
  titleTexture_ = stg::AdoptRenderedText(kTextName, title_, kTitleSize, 1);
  titleBytes_ = stg::RenderedTextBytes(title_.size(), kTitleSize);
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    // Remembers just the ids for which the manager answered 1, so that Release does not switch on
    // a task this cut-in did not suspend.
    for (int32_t id : HeldTasks())
      if (tasks->SetWorkEnable(id, 0) == 1) suspended_.push_back(id);
    tasks->SetTaskParam(kStageBackgroundTaskId, 1);
  }
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kSpellCardSound);
}

CSTGPlayerCutIn01::~CSTGPlayerCutIn01() {
  // Ends a hold that is still running; after frame 48 this call does nothing.
  Release();
  stg::ReleaseOwnedTexture(titleTexture_);
  stg::ReleaseOwnedTexture(picture_);
}

void CSTGPlayerCutIn01::Release() {
  // Without this guard the destructor would write the background parameter and the bomb's flag
  // again, over whatever was set since the hold ended.
  if (released_) return;
  released_ = true;
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    for (int32_t id : suspended_) tasks->SetWorkEnable(id, 1);
    tasks->SetTaskParam(kStageBackgroundTaskId, 0);
  }
  suspended_.clear();
  // While the bomb itself is being destroyed its place is already empty, so nothing is found.
  SetBombCutInHold(0);
}

void CSTGPlayerCutIn01::Work() {
  const stg::PlayField field = stg::GetPlayField();
  const int32_t n = frameCounter;
  barAlpha = std::min(255.0f, barAlpha + kBarFadeStep);
  barX = std::min(static_cast<float>(field.left), barX + kSlideStep);
  if (n > 10) {
    textAlpha = std::min(255.0f, textAlpha + kBarFadeStep);
    textX = std::min(static_cast<float>(field.left + 16), textX + kSlideStep);
  }
  if (n < kHoldFrames) {
    pictureAlpha += kPictureFadeStep;
    // The picture loses a 24th of its x each frame, so it moves fast at first and then slows: from
    // 240 it goes to 230, then to about 220.4.
    pictureX -= pictureX / 24.0f;
    // The flag lives in the bomb and the constructor does not set it, so it is written on each
    // held frame to whichever bomb is found then.
    SetBombCutInHold(1);
  }
  // On this one frame the picture stays still at full alpha; it starts to grow, fade and drift
  // right on the next.
  if (n == kHoldFrames) Release();
  if (n > kHoldFrames) {
    pictureScale += 0.08f;
    pictureAlpha = std::max(0.0f, pictureAlpha - kPictureFadeStep);
    pictureX += kSlideStep;
  }
  ++frameCounter;
}

void CSTGPlayerCutIn01::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr || imagePath_.empty()) return;
  // Looked up by path instead of through picture_, whose handle is empty when the texture was
  // already loaded by someone else.
  CTexture* picture = textures->FindTexture(imagePath_);
  if (picture == nullptr) return;
  const stg::PlayField field = stg::GetPlayField();
  const int32_t bottom = field.top + field.height;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  if (pictureAlpha > 0.0f) {
    const int32_t w = picture->GetWidth(), h = picture->GetHeight();
    picture->DrawRotated(1, 1, w, h, static_cast<float>(w / 2) + pictureX, static_cast<float>(bottom - 192), 0.1f,
                         pictureScale, pictureScale, 0.0f, 0.0f, 0.0f, stg::WhiteWithAlpha(pictureAlpha), kSpecular);
  }
  // The lock keeps the title alive while it is drawn. If it is gone, the bar is still drawn, 32
  // pixels wide.
  const std::shared_ptr<CTexture> title = titleTexture_.handle.lock();
  const int32_t tw = Width(title.get()), th = Height(title.get());
  if (CTexture* sheet = textures->FindTexture(stg::kSystemImage))
    sheet->DrawRect(1, 38, 255, 44, TruncateToInt32(barX), bottom - 14, TruncateToInt32(barX + tw + 32.0f), bottom - 10,
                    stg::WhiteWithAlpha(barAlpha), kSpecular);
  graphics->SetTextureFilter(kFilterPoint);
  if (title)
    title->DrawRect(0, 0, tw, th, TruncateToInt32(textX), bottom - 24, TruncateToInt32(textX + tw), bottom - 12,
                    stg::WhiteWithAlpha(textAlpha), kSpecular);
  graphics->SetTextureFilter(kFilterLinear);
}
