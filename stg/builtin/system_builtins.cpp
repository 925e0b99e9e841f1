/*
 * Gives scripts access to the keyboard, text drawing, render targets, sound, snapshots and facts
 * about the running script. A body fetches the service it needs when called; if that service is
 * missing, it either does nothing or answers with 0, false or an empty text. Bodies with an answer
 * write it through the Return helpers, which need the calling machine, while the others pass r
 * back untouched. SystemRows lists the bodies with their argument counts and tables.
 */
#include "stg/builtin/system_builtins.h"

#include <algorithm>
#include <cstdint>

#include "framework/audio/direct_sound.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "platform/path_text.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

using builtin::ArgInt;
using builtin::ArgText;
using builtin::ReturnFlag;
using builtin::ReturnReal;
using builtin::ReturnText;
using script::script_machine;
using script::script_value;

constexpr const char* kVersion = "v1.00a";
constexpr int32_t kScriptFace = 1;  // "標準ゴシック"

// Limits a script's colour value to one byte: 300 becomes 255 and -5 becomes 0.
int32_t ColourComponent(const script_value& v) { return std::clamp(ArgInt(v), 0, 255); }

script_value* GetKeyState(script_value* r, script_machine* m, int, script_value* a) {
  const CDirectInput* input = GetDirectInput();
  // Without an input device the script reads 0 instead of getting no value.
  return ReturnReal(r, m, input != nullptr ? input->GetVirtualKeyState(ArgInt(a[0])) : 0);
}

script_value* DrawText(script_value* r, script_machine*, int, script_value* a) {
  CTextRenderer* text = GetTextRenderer();
  if (text == nullptr) return r;
  // The sign is kept and only the magnitude is limited: 2000 becomes 1024 and -5000 becomes -1024.
  const int32_t size = std::clamp(ArgInt(a[3]), -kMaxScriptTextSize, kMaxScriptTextSize);
  // The script's last argument fills only the top byte, over fixed white: 128 gives 0x80FFFFFF.
  // Only its low 8 bits count, so 256 wraps to 0. The cast to unsigned comes before the shift,
  // which would otherwise reach the sign bit.
  const uint32_t colour = ((static_cast<uint32_t>(ArgInt(a[4])) & 0xFFu) << 24) | 0xFFFFFFu;
  // The line is the play's: kept in its set and counted in its ledger.
  text->DrawText(ArgText(a[0]), ArgInt(a[1]), ArgInt(a[2]), size, colour, kScriptFace, 1, 0, 0, PlayLedger());
  return r;
}

script_value* SetFontColor(script_value* r, script_machine*, int, script_value* a) {
  // The order changes on the way: the script's last three components are passed first and its
  // first three after them.
  if (CTextRenderer* text = GetTextRenderer())
    text->SetColor(1, ColourComponent(a[3]), ColourComponent(a[4]), ColourComponent(a[5]), ColourComponent(a[0]),
                   ColourComponent(a[1]), ColourComponent(a[2]));
  return r;
}

script_value* SetRenderTarget(script_value* r, script_machine* m, int, script_value* a) {
  CDirectGraphics* graphics = GetDirectGraphics();
  // Without graphics the slot goes back unwritten, so the script gets no name in that case.
  if (graphics == nullptr) return r;
  // Copied before the switch, because afterwards the graphics object reports the new target. The
  // script can pass this name back later to restore the old target.
  const std::string previous = graphics->GetRenderTargetName();
  // Switching or clearing a render target keeps the viewport the device had.
  graphics->SetRenderTarget(ArgText(a[0]));
  graphics->ReapplyViewport();
  return ReturnText(r, m, previous);
}

script_value* ClearRenderTarget(script_value* r, script_machine*, int, script_value* a) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return r;
  graphics->ClearRenderTarget(ArgText(a[0]));
  graphics->ReapplyViewport();
  return r;
}

script_value* FadeOutMusic(script_value* r, script_machine*, int, script_value* a) {
  if (CDirectSound* sound = GetDirectSound()) {
    // The script gives the fade speed as a positive number and the sound side gets it negated: 5
    // becomes -5. Negating in 64 bits matters for the smallest 32-bit value, whose opposite,
    // 2147483648, does not fit and is cut to INT32_MAX.
    const int64_t step = -int64_t{ArgInt(a[1])};
    sound->SetFade(ArgText(a[0]), static_cast<int32_t>(std::min<int64_t>(step, INT32_MAX)));
  }
  return r;
}

script_value* StopSE(script_value* r, script_machine*, int, script_value* a) {
  if (CDirectSound* sound = GetDirectSound()) sound->Stop(ArgText(a[0]));
  return r;
}

script_value* LoadUserShotData(script_value* r, script_machine* m, int, script_value* a) {
  CSTGTaskShot* shots = GetShotManager();
  // A missing shot manager and a failed load look the same to the script: both answer false.
  return ReturnFlag(r, m, shots != nullptr && shots->LoadUserShotData(ArgText(a[0])));
}

script_value* SaveSnapShot(script_value* r, script_machine* m, int, script_value* a) {
  SystemServices* services = GetSystemServices();
  // False when the services are missing, otherwise whatever the save reports. The four numbers are
  // passed on in the script's order.
  return ReturnFlag(r, m, services != nullptr && services->SaveSnapShot(ArgText(a[0]), ArgInt(a[1]), ArgInt(a[2]),
                                                                        ArgInt(a[3]), ArgInt(a[4])));
}

// Sets the fatal flag and shows the box; the script goes on, the scene returns in its next work.
script_value* RaiseError(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->RaiseError(ArgText(a[0]), ArgText(a[1]));
  return r;
}

script_value* GetVersion(script_value* r, script_machine* m, int, script_value*) { return ReturnText(r, m, kVersion); }

script_value* GetPlayerScriptName(script_value* r, script_machine* m, int, script_value*) {
  const CSTGSystem* scene = GetSTGSystem();
  // Only the file name with its extension is given out, not the directory; without a scene the
  // text is empty.
  return ReturnText(r, m, scene != nullptr ? GetFileNameWithExt(scene->GetPlayerSelectInfo().playerFile) : "");
}

script_value* GetCurrentScriptDirectory(script_value* r, script_machine* m, int, script_value*) {
  // The owner is found through the calling machine, so each script gets the directory of its own
  // file.
  const CSTGScriptVoskBase* owner = builtin::ScriptOwner(m);
  if (owner == nullptr) return ReturnText(r, m, "");
  return ReturnText(r, m, ScriptDirectoryOf(owner->GetPath(), CSTGScriptVoskBase::ProgramDirectory()));
}

}  // namespace

std::string ScriptDirectoryOf(const std::string& scriptPath, const std::string& programDirectory) {
  // Everything before the file name is kept, including the last separator: in
  // "C:\game\script\a.txt" the name starts at offset 15, which leaves "C:\game\script\". The
  // program directory is then taken off the front. The view avoids a copy and is used only while
  // scriptPath is alive.
  return WithoutLeadingDirectory(std::string_view(scriptPath).substr(0, platform::FileNameOffset(scriptPath)),
                                 programDirectory);
}

const SharedRows& SystemRows() {
  constexpr uint32_t kDrawingTables = kEnemyTable | kPlayerTable | kShotTable | kStageTable;
  // All the tables named here except the spell table; kNotShotTables likewise leaves out only the
  // shot table.
  constexpr uint32_t kNotSpellTables = kEnemyTable | kEventTable | kPlayerTable | kShotTable | kStageTable;
  constexpr uint32_t kNotShotTables = kSpellTable | kEnemyTable | kEventTable | kPlayerTable | kStageTable;
  // Created once on the first call and shared from then on. A count here has to match the a[]
  // indexes its body reads, for example 6 for SetFontColor, which reads a[0] to a[5].
  static const SharedRows rows = {
      {{"StopSE", StopSE, 1}, kAllTables},
      {{"RaiseError", RaiseError, 2}, kAllTables},
      {{"GetVersion", GetVersion, 0}, kAllTables},
      {{"GetCurrentScriptDirectory", GetCurrentScriptDirectory, 0}, kAllTables},
      {{"GetKeyState", GetKeyState, 1}, kFiveTables},
      {{"FadeOutMusic", FadeOutMusic, 2}, kNotSpellTables},
      {{"GetPlayerScriptName", GetPlayerScriptName, 0}, kNotShotTables},
      {{"SaveSnapShot", SaveSnapShot, 5}, kNotShotTables},
      {{"DrawText", DrawText, 5}, kDrawingTables},
      {{"SetFontColor", SetFontColor, 6}, kDrawingTables},
      {{"SetRenderTarget", SetRenderTarget, 1}, kDrawingTables},
      {{"ClearRenderTarget", ClearRenderTarget, 1}, kDrawingTables},
      {{"LoadUserShotData", LoadUserShotData, 1}, kEnemyTable | kShotTable | kStageTable},
  };
  return rows;
}

}  // namespace stg
