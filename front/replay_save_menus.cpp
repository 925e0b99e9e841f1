#include "front/replay_save_menus.h"

#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "front/game_task_manager.h"
#include "front/menu_support.h"
#include "front/system_task.h"
#include "stg/stage/stg_system.h"

namespace {

void DrawPlainLine(const std::string& text, int32_t x, int32_t y, int32_t size) {
  front::DrawLine(text, x, y, size, 64, 64, 255, false);
}

std::string ProgramDirectory() {
  CGameAppBase* app = GetGameApp();
  return app != nullptr ? app->GetCurrentDirectory() : std::string();
}

// The labels (full-width forms, UTF-8) and the single bytes the cells append.
constexpr const char* kLabels[6][16] = {
    {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ", "Ｐ"},
    {"Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ", "．", "，", "：", "；", "＿", "＠"},
    {"ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ", "ｌ", "ｍ", "ｎ", "ｏ", "ｐ"},
    // The minus sign has no GBK form: the full-width hyphen-minus stands for it.
    {"ｑ", "ｒ", "ｓ", "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "ｙ", "ｚ", "＋", "－", "／", "＊", "＝", "％"},
    {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "０", "！", "？", "’", "￥", "＄"},
    // The wave dash has no GBK form: the full-width tilde stands for it.
    {"（", "）", "｛", "｝", "［", "］", "＜", "＞", "＆", "￥", "｜", "～", "＾", " ", " ", "終了"},
};
constexpr const char* kAppended[6] = {"ABCDEFGHIJKLMNOP", "QRSTUVWXYZ.,:;_@", "abcdefghijklmnop",
                                      "qrstuvwxyz+-/*=%", "01234567890!?'\"$", "(){}[]<>&\\|~^  "};

}  // namespace

void ReturnToScriptList() {
  if (CSystem* system = GetSystemTask()) system->ReturnToMenu(1);
}

CBReplaySave::CBReplaySave() {
  CSTGSystem* scene = GetSTGSystem();
  canSave = scene != nullptr ? scene->recordingFlag : 0;
  SetLayout(1, 2);
  if (canSave == 1) {
    AddItem(front::Text("是"), 32, 0, 0, 256.0f, 256.0f, 1, 0);
    AddItem(front::Text("否"), 32, 0, 1, 256.0f, 300.0f, 1, 0);
  }
}

void CBReplaySave::Work() {
  const int32_t ok = front::KeyState(front::kKeyOk);
  if (canSave != 1) {
    if (ok == KEY_PUSH && frameCount > 4) {
      ReturnToScriptList();
      return;
    }
    ++frameCount;
    return;
  }
  UpdateCursor();
  if (ok == KEY_PUSH && row == 0 && frameCount > 4) {
    if (CTTaskManager* tasks = GetGameTaskManager()) {
      tasks->AddTaskById(front::kReplaySlotTask);
      tasks->SetWorkEnable(front::kReplaySaveTask, 0);
      tasks->SetRenderEnable(front::kReplaySaveTask, 0);
    }
    frameCount = 0;
    return;
  }
  if (frameCount > 4 && ((ok == KEY_PUSH && row == 1) || front::KeyState(front::kKeyCancel) == KEY_PUSH)) {
    ReturnToScriptList();
    return;
  }
  UpdateBlink();
  ++frameCount;
}

void CBReplaySave::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(1);
  front::DrawMenuPicture(0x80);
  if (canSave == 1) {
    static const std::string question = front::Text("是否保存Replay？");
    DrawPlainLine(question, 128, 180, 32);
    DrawItems();
    DrawCursor();
    return;
  }
  static const std::string continued = front::Text("由于接关过");
  static const std::string failed = front::Text("Replay保存失败！");
  DrawPlainLine(continued, 96, 180, 32);
  DrawPlainLine(failed, 96, 220, 32);
}

CReplaySaveSelect::CReplaySaveSelect() {
  SetLayout(1, 10);
  CSTGSystem* scene = GetSTGSystem();
  const std::string script = scene != nullptr ? scene->GetScriptPath() : std::string();
  const std::string id = scene != nullptr ? scene->GetReplayId() : std::string();
  for (int32_t i = 0; i < 10; ++i) {
    std::optional<ReplayListEntry> entry = ReadReplayEntry(ProgramDirectory() + NumberedReplayPath(script, i), id);
    if (entry) {
      slotLines[i] = FormatReplayLine(Format("%.2d", i), *entry);
      slotHeaders[i] = entry->header;
    } else {
      slotLines[i] = Format("%.2d NODATA", i);
    }
    AddItem(slotLines[i], 16, 0, i, 48.0f, static_cast<float>(64 + 20 * i), 2, 0);
  }
}

void CReplaySaveSelect::Work() {
  UpdateCursor();
  CTTaskManager* tasks = GetGameTaskManager();
  if (front::KeyState(front::kKeyOk) == KEY_PUSH && frameCount > 4) {
    const int32_t slot = 10 * page + row;
    if (slot >= 0 && slot < 10) {
      CSTGSystem* scene = GetSTGSystem();
      const std::string file = NumberedReplayPath(scene != nullptr ? scene->GetScriptPath() : std::string(), slot);
      if (CSystem* system = GetSystemTask(); system != nullptr && system->GetSelectMemory().lastReplayName.empty()) {
        ReplayListEntry held;
        held.header = slotHeaders[slot];
        system->GetSelectMemory().lastReplayName = ReplayHeaderName(held);
      }
      tasks->AddTask(new CReplayNameEntry(file), front::kNameEntryTask, 3, 3);
      tasks->DeleteTask(front::kReplaySaveTask);
      tasks->DeleteTask(front::kReplaySlotTask);  // the last act: this menu is gone
      return;
    }
  }
  if (front::KeyState(front::kKeyCancel) == KEY_PUSH && frameCount > 4) {
    tasks->SetWorkEnable(front::kReplaySaveTask, 1);
    tasks->SetRenderEnable(front::kReplaySaveTask, 1);
    tasks->DeleteTask(front::kReplaySlotTask);
    return;
  }
  UpdateBlink();
  ++frameCount;
}

void CReplaySaveSelect::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(1);
  graphics->SetTextureFilter(6);
  front::DrawMenuPicture(0x80);
  static const std::string heading = front::Text("请选择保存位置");
  static const std::string scriptLine = front::Text("Script：%s%s");
  DrawPlainLine(heading, 32, 8, 24);
  CSTGSystem* scene = GetSTGSystem();
  const std::string script = scene != nullptr ? scene->GetScriptPath() : std::string();
  DrawPlainLine(Format(scriptLine.c_str(), GetFileStem(script).c_str(), GetFileExtension(script).c_str()), 64, 32, 24);
  DrawItems();
  DrawCursor();
}

void CNameEntryBase::Reset() {
  CMenuBase::Reset();
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 16; ++c) grid[r][c] = std::string(1, kAppended[r][c]);
  }
  grid[kEndRow][kEndColumn] = front::Text("終");
  front::SetTextBottom(64, 64, 64);
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 16; ++c) {
      AddItem(front::Text(kLabels[r][c]), 18, c, r, static_cast<float>(152 + 20 * c), static_cast<float>(256 + 20 * r),
              2, 0);
    }
  }
  front::SetUsualTextColour();
  SetLayout(16, 6);
}

void CNameEntryBase::TypingStep() {
  if (front::KeyState(front::kKeyOk) == KEY_PUSH) {
    if (name.empty() && OnEndCell()) {
      name = "NONAME";
    } else if (!OnEndCell() && name.size() < kNameLimit && row >= 0 && row < 6 && column >= 0 && column < 16) {
      name += grid[row][column];
    }
  }
  if (front::KeyState(front::kKeyCancel) == KEY_PUSH && !name.empty()) name.pop_back();
}

CReplayNameEntry::CReplayNameEntry(std::string replayFile) : fileName(std::move(replayFile)) {
  Reset();
  if (CSystem* system = GetSystemTask()) name = system->GetSelectMemory().lastReplayName;
}

void CReplayNameEntry::Work() {
  UpdateCursor();
  if (front::KeyState(front::kKeyOk) == KEY_PUSH && frameCount > 4 && !name.empty() && OnEndCell()) {
    // A failed write shows the scene's own box; the list comes back either way.
    if (CSTGSystem* scene = GetSTGSystem()) scene->SaveReplay(fileName, name);
    if (CSystem* system = GetSystemTask()) system->GetSelectMemory().lastReplayName = name;
    ReturnToScriptList();
    return;
  }
  if (frameCount > 4) TypingStep();
  UpdateBlink();
  ++frameCount;
}

void CReplayNameEntry::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(1);
  graphics->SetTextureFilter(6);
  front::DrawMenuPicture(0x80);
  DrawItems();
  if (CTextRenderer* text = GetTextRenderer()) {
    if (!name.empty()) text->DrawText(name, 160, 128, 48, 0xFFFFFFFF, 1, 0, 0, 0);
    if (name.size() < 16)
      text->DrawText("_", 160 + 24 * static_cast<int32_t>(name.size()), 128, 48, 0x80FFFFFF, 1, 0, 0, 0);
  }
  DrawCursor();
}
