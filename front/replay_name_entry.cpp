/*
 * Spells a replay name on a 6 by 16 character grid and saves the replay under it. Reset fills the
 * cells twice with the same rows and columns, once with the bytes to append and once with the
 * labels drawn. Each frame Work first looks for OK on the end cell with a name present, which
 * saves, and otherwise lets TypingStep edit the name. The name last used travels through the menu
 * memory: the constructor reads it and a save writes it back.
 */
#include "front/replay_name_entry.h"

#include <utility>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "front/menu_support.h"
#include "front/system_task.h"
#include "stg/stage/stg_system.h"

namespace {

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
// The last string holds 15 characters, so column 15 of row 5 reads its terminating zero; Reset has
// to overwrite that cell with the end text afterwards.
constexpr const char* kAppended[6] = {"ABCDEFGHIJKLMNOP", "QRSTUVWXYZ.,:;_@", "abcdefghijklmnop",
                                      "qrstuvwxyz+-/*=%", "01234567890!?'\"$", "(){}[]<>&\\|~^  "};

}  // namespace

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
    // An empty name cannot be saved: the first OK on the end cell fills in NONAME, and the next
    // push finds a name in Work and saves it.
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
    // Remembered even when the write failed, so the next name entry starts with this text.
    if (CSystem* system = GetSystemTask()) system->GetSelectMemory().lastReplayName = name;
    front::ReturnToScriptList();
    return;
  }
  if (frameCount > 4) TypingStep();
  UpdateBlink();
  ++frameCount;
}

void CReplayNameEntry::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  front::DrawMenuPicture(0x80);
  DrawItems();
  if (CTextRenderer* text = GetTextRenderer()) {
    if (!name.empty()) text->DrawText(name, 160, 128, 48, 0xFFFFFFFF, 1, 0, 0, 0);
    // The underscore marks where the next byte goes, 24 pixels per byte: after three bytes it
    // stands at x 160 + 72 = 232.
    if (name.size() < 16)
      text->DrawText("_", 160 + 24 * static_cast<int32_t>(name.size()), 128, 48, 0x80FFFFFF, 1, 0, 0, 0);
  }
  DrawCursor();
}
