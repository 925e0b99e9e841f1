/*
 * Helpers through which the menus read keys, draw, show messages and ask for scene changes. Those
 * that need a global object look it up on every call; when it is absent they do nothing or give a
 * neutral result such as KEY_FREE, an empty string or null. The text renderer's colour is shared
 * state, which DrawLine changes and then sets to the usual one.
 */
#include "front/menu_support.h"

#include "framework/app/game_app_base.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "front/game_task_manager.h"
#include "front/system_task.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "stg/builtin_images.h"

namespace front {

int32_t KeyState(int32_t virtualKey) {
  CDirectInput* input = GetDirectInput();
  return input != nullptr ? input->GetVirtualKeyState(virtualKey) : KEY_FREE;
}

// Reads the keyboard key itself, not a virtual key, so no pad button counts as Escape.
int32_t EscapeState() {
  CDirectInput* input = GetDirectInput();
  return input != nullptr ? input->GetKeyboardKeyState(kEscapeScanCode) : KEY_FREE;
}

bool CancelReleased() { return KeyState(kKeyCancel) == KEY_PULL || EscapeState() == KEY_PULL; }

void SetTextBottom(int32_t red, int32_t green, int32_t blue) {
  if (CTextRenderer* text = GetTextRenderer()) text->SetColor(1, red, green, blue, 255, 255, 255);
}

void SetUsualTextColour() { SetTextBottom(64, 64, 255); }

void DrawLine(const std::string& line, int32_t x, int32_t y, int32_t size, int32_t red, int32_t green, int32_t blue,
              bool bold) {
  CTextRenderer* text = GetTextRenderer();
  if (text == nullptr) return;
  SetTextBottom(red, green, blue);
  text->DrawText(line, x, y, size, 0xFFFFFFFF, 1, bold ? 1 : 0, 0, 0);
  // This sets the fixed usual colour, not the one before the call; a caller using another colour
  // must set it again.
  SetUsualTextColour();
}

std::string Text(std::string_view utf8) { return platform::Utf8ToSystem(utf8); }

// The message box takes UTF-8, so both strings are converted back; a UTF-8 literal has to pass
// through Text first.
void ShowBox(const std::string& caption, const std::string& text) {
  platform::ShowMessageBox(platform::SystemToUtf8(caption), platform::SystemToUtf8(text), platform::MB_OK);
}

CTaskManager* Tasks() { return GetGameTaskManager(); }

std::string ProgramDirectory() {
  CGameAppBase* app = GetGameApp();
  return app != nullptr ? app->GetCurrentDirectory() : std::string();
}

void ReturnToScriptList() {
  if (CSystem* system = GetSystemTask()) system->ReturnToMenu(1);
}

void AddFadeOut(int32_t frames) {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTaskManager* tasks = Tasks();
  if (graphics == nullptr || tasks == nullptr) return;
  // Render layer 7 draws after layers 0 to 6, so the fade covers what they drew.
  tasks->AddTask(new CScreenEffect_FadeOut(graphics, tasks, CTextureHandle(), frames), kScreenEffectTaskId, 0, 7);
}

void SetBack2Mode(int32_t mode) {
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBack2Mode(mode);
}

void DrawMenuPicture(uint32_t alpha) {
  CTextureManager* textures = GetTextureManager();
  CTexture* picture = textures != nullptr ? textures->FindTexture(stg::kMenuImage) : nullptr;
  if (picture == nullptr) return;
  // Alpha must stay within 0 to 255: 128 gives 0x80FFFFFF, while 256 would be shifted out and wrap
  // to 0.
  picture->DrawRotated(0, 0, 640, 480, 320.0f, 240.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                       (alpha << 24) | 0x00FFFFFFu, 0xFFFFFF);
}

}  // namespace front
