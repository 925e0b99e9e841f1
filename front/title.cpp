/*
 * Shows a one-column menu built from a fixed table, where the cursor row is also the table index.
 * Work moves the cursor and, on OK, starts a short countdown while Render shows a loading line;
 * the script list then replaces this task. The row passes to the next title through the system
 * task's SelectMemory.
 */
#include "front/title.h"

#include "framework/app/game_app_base.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "front/menu_support.h"
#include "front/script_list.h"
#include "front/system_task.h"
#include "stg/builtin_images.h"

namespace {

constexpr int32_t kQuitRow = 6;

struct TitleItem {
  const char* text;
  const char* description;  // UTF-8
  int32_t mode;             // the list it opens
};

// Order matters: Quit must sit at kQuitRow and the lists at rows 0 to 5. Work copies only those
// rows to chosen, so Quit's -1 never reaches MakeScriptList.
constexpr TitleItem kItems[7] = {
    {"All", "显示全部的脚本", kListAll},     {"Single", "启动独立脚本", kListSingle},
    {"Plural", "启动连续脚本", kListPlural}, {"Stage", "启动Stage脚本", kListStage},
    {"Random", "随机启动脚本", kListRandom}, {"Directory", "按照文件夹结构显示脚本", kListDirectory},
    {"Quit", "关闭Sorvane", -1},
};

}  // namespace

CTitle::CTitle() {
  columnCount = 1;
  rowCount = 7;
  front::SetTextBottom(64, 64, 64);
  for (int32_t r = 0; r < 7; ++r) {
    // Even rows shift 12 left and odd rows 12 right, so rows 0 to 3 get x 36, 66, 48 and 78.
    const float x = static_cast<float>(48 + 6 * r - 12 * (r % 2 == 0 ? 1 : -1));
    AddItem(kItems[r].text, 28, 0, r, x, static_cast<float>(154 + 30 * r), 2, 0);
  }
  front::SetUsualTextColour();
  if (CTextureManager* textures = GetTextureManager())
    ownPicture_ = textures->LoadTexture(stg::kTitleImage, 0xFF000000, 21) == 1;
  if (CSystem* system = GetSystemTask()) row = system->GetSelectMemory().titleCursor;
}

CTitle::~CTitle() {
  if (ownPicture_) {
    if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(stg::kTitleImage);
  }
  if (CSystem* system = GetSystemTask()) system->GetSelectMemory().titleCursor = row;
}

void CTitle::Work() {
  UpdateCursor();
  // OK sets 1 and the next two passes raise it to 3, so the list opens on the third pass after the
  // press.
  if (leaveCounter > 2) {
    front::SetBack2Mode(0);
    front::AddFadeOut(20);
    CTaskManager* tasks = front::Tasks();
    const int32_t mode = kItems[chosen].mode;
    // The list is made (and the catalogue scanned) before the title goes, its last act.
    tasks->AddTask(MakeScriptList(mode), front::kScriptListTask, 3, 3);
    tasks->DeleteTask(front::kTitleTask);
    return;
  }
  const int32_t ok = front::KeyState(front::kKeyOk);
  if (leaveCounter == 0 && ok == KEY_PUSH && row >= 0 && row <= 5 && frameCount > 4) {
    front::SetBack2Mode(1);
    // UpdateCursor is still called during the countdown, so row may differ by the time the list
    // opens.
    chosen = row;
    leaveCounter = 1;
    return;
  }
  if (leaveCounter == 0 && ok == KEY_PUSH && row == kQuitRow) {
    if (CGameAppBase* app = GetGameApp()) app->SetRunning(0);
    return;
  }
  // Cancel only moves the cursor; quitting still takes an OK press.
  if (frameCount > 2 && front::CancelReleased()) row = kQuitRow;
  UpdateBlink();
  ++frameCount;
  if (leaveCounter > 0) ++leaveCounter;
}

void CTitle::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  if (CTextureManager* textures = GetTextureManager()) {
    if (CTexture* picture = textures->FindTexture(stg::kTitleImage))
      picture->DrawRect(0, 0, 640, 480, 0, 0, 640, 480, 0xFFFFFFFF, 0xFFFFFF);
  }
  DrawItems();
  DrawCursor();
  graphics->SetBlendMode(kBlendAlpha);
  if (row >= 0 && row < 7) front::DrawLine(front::Text(kItems[row].description), 48, 372, 12, 255, 64, 64);
  if (leaveCounter > 0) front::DrawLine("Now Loading", 360, 440, 32, 64, 64, 64);
}
