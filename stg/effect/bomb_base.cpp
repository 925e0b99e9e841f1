/*
 * Gives a bomb its image, background dimming and player invincibility, and undoes the first two on
 * destruction. Backgrounds are remembered by task id and looked up again at each use, so one that
 * has gone in the meantime is simply skipped.
 */
#include "stg/effect/bomb_base.h"

#include "framework/task/task_manager.h"
#include "stg/background/background_base.h"
#include "stg/effect/effect_manager.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/system_services.h"

namespace {

CSTGBackGroundBase* FindBackground(int32_t taskId) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  return tasks != nullptr ? dynamic_cast<CSTGBackGroundBase*>(tasks->GetTask(taskId)) : nullptr;
}

}  // namespace

CSTGBombBase::~CSTGBombBase() {
  stg::ReleaseOwnedTexture(image_);
  for (int32_t taskId : dimmed_) SetBackgroundDark(taskId, 0);
  // The player's cut-in is also removed with the bomb, if the effect manager still exists.
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(CSTGTaskEffect::kPlayerCutInId);
}

void CSTGBombBase::LoadBombImage(const std::string& path) { image_ = stg::LoadOwnedTexture(path); }

void CSTGBombBase::DimBackground(int32_t taskId) {
  // Recorded even when no background has this id yet; the destructor then clears the darkness of
  // whichever background holds it.
  dimmed_.push_back(taskId);
  SetBackgroundDark(taskId, 1);
}

void CSTGBombBase::SetBackgroundDark(int32_t taskId, int32_t on) {
  if (CSTGBackGroundBase* background = FindBackground(taskId)) background->SetDark(on);
}

void CSTGBombBase::MakePlayerInvincible(int32_t frames) {
  if (CSTGPlayerBase* player = stg::FindPlayer()) player->SetInvincibility(frames);
}
