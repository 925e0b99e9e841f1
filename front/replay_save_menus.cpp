/*
 * Asks whether to save the replay of a finished play and lets the player choose one of ten slots
 * for it. The two menus run as tasks: the question adds the slot select and switches itself off,
 * so that cancelling there can switch it on again. Choosing a slot hands its file path to the name
 * entry and deletes both menus. With no scene, or a recording flag other than 1, the question has
 * no items and only waits for OK.
 */
#include "front/replay_save_menus.h"

#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "front/game_task_manager.h"
#include "front/menu_support.h"
#include "front/replay_name_entry.h"
#include "front/system_task.h"
#include "stg/stage/stg_system.h"

namespace {

void DrawPlainLine(const std::string& text, int32_t x, int32_t y, int32_t size) {
  front::DrawLine(text, x, y, size, 64, 64, 255, false);
}

}  // namespace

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
      front::ReturnToScriptList();
      return;
    }
    ++frameCount;
    return;
  }
  UpdateCursor();
  // The question stays alive with its work and drawing off. Its frame count goes back to 0 so that
  // keys are again ignored for the first frames once the slot select re-enables it.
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
    front::ReturnToScriptList();
    return;
  }
  UpdateBlink();
  ++frameCount;
}

void CBReplaySave::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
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
  // A slot reads NODATA whenever ReadReplayEntry gives nothing, which includes a file made for
  // another replay id, so the text does not prove that the slot's file is absent. Slot 3 shows
  // "03" and its fields, or "03 NODATA".
  for (int32_t i = 0; i < 10; ++i) {
    std::optional<ReplayListEntry> entry =
        ReadReplayEntry(front::ProgramDirectory() + NumberedReplayPath(script, i), id);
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
      // This has to come before the name entry is constructed, because that constructor reads
      // lastReplayName. With no name remembered, the one in the chosen slot's header becomes the
      // starting text; a remembered name takes precedence.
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
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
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
