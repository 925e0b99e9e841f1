#include "front/system_task.h"

#include <algorithm>

#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "front/game_task_manager.h"
#include "script/script_services.h"

namespace {

CSystem* g_systemTask = nullptr;

constexpr int32_t kStageSceneTask = 1001;

bool StageSceneExists() {
  CTTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(kStageSceneTask) != nullptr;
}

}  // namespace

CSystem* GetSystemTask() { return g_systemTask; }

CSystem::CSystem() {
  // A duplicate (refused by the task list and deleted at once) takes nothing over.
  if (g_systemTask != nullptr) return;
  g_systemTask = this;
  // A script's run-time error leaves the play for the script list, when the current call returns.
  script::set_script_list_return([] {
    if (CSystem* system = GetSystemTask()) system->ReturnToMenu(1);
  });
}

CSystem::~CSystem() {
  if (g_systemTask == this) {
    g_systemTask = nullptr;
    script::set_script_list_return(nullptr);
  }
}

int32_t CSystem::SetSlow(int32_t index, int32_t level) {
  if (index != 0 && index != 1) return 1;
  slow_[index] = std::max(level, 0);
  slowCounter_ = 0;
  return 1;
}

bool CSystem::IsSlowFrame() {
  const int32_t m = std::max(slow_[0], slow_[1]);
  if (m == 0) return false;
  ++slowCounter_;
  return slowCounter_ % (m + 1) != 0;
}

void CSystem::ReturnToMenu(int32_t mode) {
  if (CTTaskManager* tasks = GetGameTaskManager()) tasks->ReturnToMenu(mode);
}

bool CSystem::IsReturnToMenuPending() const {
  CTTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr && tasks->IsReturnToMenuPending();
}

bool CSystem::SaveSnapShot(const std::string& /*path*/, int32_t /*left*/, int32_t /*top*/, int32_t /*right*/,
                           int32_t /*bottom*/) {
  // Snapshots are not taken yet: nothing is queued.
  return false;
}

void CSystem::DrawNumber(float x, float y, int64_t value, int32_t size, int32_t digits, int32_t backing,
                         uint32_t colour) {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  CTexture* font = textures->GetTexture("img\\Font.png");
  CTexture* frame = (backing == 1 && StageSceneExists()) ? textures->GetTexture("img\\STG_Frame.png") : nullptr;
  // The magnitude, unsigned: the font has no minus sign.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint8_t decimal[20];
  int32_t count = 0;
  do {
    decimal[count++] = static_cast<uint8_t>(magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int32_t shown = std::max(count, digits);
  const int32_t top = TruncateToInt32(y);
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t place = shown - 1 - k;  // the most significant first
    const int32_t d = place < count ? decimal[place] : 0;
    const int32_t left = TruncateToInt32(x + static_cast<float>(k * size / 2));
    const int32_t right = TruncateToInt32(x + static_cast<float>((k + 1) * size / 2));
    if (frame != nullptr) frame->DrawRect(left, top, right, top + size, left, top, right, top + size, 0xFFFFFFFF, 0xFFFFFF);
    if (font != nullptr) font->DrawRect(36 * d, 0, 36 * d + 35, 31, left, top, right, top + size, colour, 0xFFFFFF);
  }
}
