#pragma once
// What the front end's menus share: the keys they read, the text colours they leave behind, the
// headings they draw, the background picture and the fade-out that covers a scene change.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/task/task_ids.h"

class CTaskManager;

namespace front {

constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeyUp = 2, kKeyDown = 3, kKeyOk = 5, kKeyCancel = 7, kKeySkip = 11;
constexpr int32_t kEscapeScanCode = 0x01;

// The front end's menus by their task ids.
constexpr int32_t kNameEntryTask = kReplayNameEntryTaskId, kReplaySaveTask = kReplaySaveTaskId,
                  kReplaySlotTask = kReplaySlotSelectTaskId, kTitleTask = kTitleTaskId,
                  kPlayerSelectTask = kPlayerSelectTaskId, kScriptListTask = kScriptListTaskId,
                  kScriptPanelTask = kScriptPanelTaskId;

int32_t KeyState(int32_t virtualKey);
int32_t EscapeState();
// Cancel or Escape released this frame.
bool CancelReleased();

// The text renderer's colours: white at the top over the given bottom colour. The front end's usual
// colour is bottom (64, 64, 255).
void SetTextBottom(int32_t red, int32_t green, int32_t blue);
void SetUsualTextColour();
// A line drawn at once in white vertex colour, face 1, bold or not, in the bottom colour given, after
// which the usual colour is back.
void DrawLine(const std::string& text, int32_t x, int32_t y, int32_t size, int32_t red, int32_t green, int32_t blue,
              bool bold = true);

// Our own UTF-8 texts in the system code page.
std::string Text(std::string_view utf8);

// A message box; caption and text are system-code-page bytes.
void ShowBox(const std::string& caption, const std::string& text);

CTaskManager* Tasks();
// The program directory (ending in a backslash), empty without an application object.
std::string ProgramDirectory();
// Back to the script list (after the calling menu's Work; the menu is gone then).
void ReturnToScriptList();
// A fade-out of the BACK2 picture over the given frames as the full-screen effect task.
void AddFadeOut(int32_t frames);
void SetBack2Mode(int32_t mode);
// "img\Menu01.png" over the whole screen in white at the given alpha.
void DrawMenuPicture(uint32_t alpha);

}  // namespace front
