#include "stg/builtin/debug_builtins.h"

#include <algorithm>
#include <optional>
#include <string>

#include "framework/app/game_app_base.h"
#include "framework/math/int_truncate.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "script/script_boxes.h"
#include "stg/builtin/builtin_values.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

using builtin::ArgText;
using script::script_machine;
using script::script_value;

// The scene's own rows are 0 and 1; a script's row r is list row r + 2.
constexpr int64_t kScriptRowOffset = 2;

script_value* CreateDebugWindow(script_value* r, script_machine*, int, script_value*) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->OpenDebugWindow();
  return r;
}

script_value* OutputDebugString(script_value* r, script_machine*, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return r;
  // In 64 bits, so a row at the integer limit selects nothing instead of wrapping.
  const int64_t row = static_cast<int64_t>(TruncateToInt32(a[0].as_real())) + kScriptRowOffset;
  const std::string key = ArgText(a[1]);
  const script_value& value = a[2];
  if (value.is_empty()) {
    scene->DebugSetInfo(row, key, "(VOID)");
  } else if (value.get_type()->kind == script::kind_real) {
    scene->DebugSetInfoNumber(row, key, value.as_real());
  } else {
    scene->DebugSetInfo(row, key, ArgText(value));
  }
  return r;
}

// Registered for the rest of the play only when this call registered it: an archive the program or
// the play already uses is never unregistered at the play's end.
script_value* AddArchiveFile(script_value* r, script_machine*, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  CGameAppBase* app = GetGameApp();
  if (scene == nullptr || app == nullptr) return r;
  const std::optional<std::string> path = platform::ConfinePath(ArgText(a[0]));
  if (!path || path->empty()) return r;
  const auto& packs = app->GetPackList();
  if (std::find(packs.begin(), packs.end(), *path) != packs.end()) return r;
  if (scene->GetScriptArchives().size() >= kMaxScriptArchives) {
    // One refusal for the rule, whichever archive met it.
    script::show_load_failure_box("AddArchiveFile", "error",
                                  "アーカイブファイル[" + platform::SystemToUtf8(*path) +
                                      "]は走査対象に追加できません。\nスクリプトが追加できるアーカイブは" +
                                      std::to_string(kMaxScriptArchives) + "個までです。");
    return r;
  }
  app->AddPackFile(*path);
  if (std::find(packs.begin(), packs.end(), *path) != packs.end()) scene->AddScriptArchive(*path);
  return r;
}

}  // namespace

const SharedRows& DebugRows() {
  static const SharedRows rows = {
      {{"CreateDebugWindow", CreateDebugWindow, 0}, kAllTables},
      {{"OutputDebugString", OutputDebugString, 3}, kAllTables},
      {{"AddArchiveFile", AddArchiveFile, 1}, kAllTables},
  };
  return rows;
}

}  // namespace stg
