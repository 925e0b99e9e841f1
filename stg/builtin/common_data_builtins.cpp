/*
 * Lets scripts store, read, save and load values under text keys, in the default area or in one
 * they name. Each native fetches the stage scene first and reaches the areas through it. Natives
 * that take an area name mostly go through AreaOrError, which raises the script error itself, and
 * they then return the result slot untouched. Saving and loading hand a path to the scene, and a
 * save that walked too many values ends in a script error instead of a flag.
 */
#include "stg/builtin/common_data_builtins.h"

#include <optional>
#include <string>

#include "platform/codepage.h"
#include "script/language_builtins.h"
#include "script/run_budget.h"
#include "script/script_machine.h"
#include "stg/builtin/builtin_values.h"
#include "stg/stage/common_data_paths.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

using builtin::ArgText;
using builtin::ReturnFlag;
using builtin::ReturnText;
using script::script_machine;
using script::script_value;

// Returned as an ordinary text, so a script cannot tell a missing key from one that stores this
// same text. The Default rows let the script pass its own fallback instead.
constexpr const char* kMissingKeyText = "NoData";

// "[" + text + "]" and the message, in the system code page, raised as the script's error.
void RaiseAbout(script_machine* m, const std::string& text, const char* utf8Message) {
  // The text comes from ArgText in the system code page, while the message literal is UTF-8. The
  // message is converted first so that both halves share one encoding; joining them raw would
  // garble one of them when the whole string is turned into UTF-8 for raise_error.
  m->raise_error(platform::SystemToUtf8("[" + text + "]" + platform::Utf8ToSystem(utf8Message)));
}

// The named area, or null after raising the missing-area error.
CCommonDataArea* AreaOrError(CSTGSystem* scene, script_machine* m, const std::string& name) {
  // An unknown name is not created on the way. Callers must stop on null and raise nothing more,
  // since the error is already raised.
  CCommonDataArea* area = scene->GetCommonData().Find(name);
  if (area == nullptr) RaiseAbout(m, name, "是个不存在的公共数据空间");
  return area;
}

// A block whose walk passed its limit ends the script as any over-long walk does; true when raised.
bool RaisedTooMany(script_machine* m, CCommonDataArea::WriteFailure failure) {
  // Other failures pass through as false, and the caller reports them as an unsuccessful save.
  if (failure != CCommonDataArea::WriteFailure::TooManyValues) return false;
  m->raise_error(script::kWalkLimitMessage);
  return true;
}

// The pointer is dereferenced untested, so callers settle on a stored value or a fallback first.
script_value* Found(script_value* r, const script_value* value) {
  *r = *value;
  return r;
}

script_value* GetCommonData(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  // A missing scene and a missing key both end as null here and so give the same text.
  const script_value* value = scene != nullptr ? scene->GetCommonData().Default()->Find(ArgText(a[0])) : nullptr;
  return value != nullptr ? Found(r, value) : ReturnText(r, m, kMissingKeyText);
}
script_value* GetCommonDataEx(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return ReturnText(r, m, kMissingKeyText);
  const CCommonDataArea* area = AreaOrError(scene, m, ArgText(a[0]));
  // The result stays as it came, because the error is already raised. The missing-key text is for
  // an absent key in an existing area, or for no scene.
  if (area == nullptr) return r;
  const script_value* value = area->Find(ArgText(a[1]));
  return value != nullptr ? Found(r, value) : ReturnText(r, m, kMissingKeyText);
}
script_value* GetCommonDataDefault(script_value* r, script_machine*, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  const script_value* value = scene != nullptr ? scene->GetCommonData().Default()->Find(ArgText(a[0])) : nullptr;
  // With the arguments "score" and 5 and no such key, the script gets 5; the fallback is not
  // stored, so a later GetCommonData still misses the key.
  return Found(r, value != nullptr ? value : &a[1]);
}
script_value* GetCommonDataDefaultEx(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return Found(r, &a[2]);
  const CCommonDataArea* area = AreaOrError(scene, m, ArgText(a[0]));
  // The fallback covers a missing scene or key but not a missing area, which is a script error.
  if (area == nullptr) return r;
  const script_value* value = area->Find(ArgText(a[1]));
  return Found(r, value != nullptr ? value : &a[2]);
}
script_value* SetCommonData(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetCommonData().Default()->Set(ArgText(a[0]), a[1]);
  return r;
}
script_value* SetCommonDataEx(script_value* r, script_machine* m, int, script_value* a) {
  // Storing into an unknown area raises the error and keeps nothing, so a script creates the area
  // with CreateCommonDataArea first.
  if (CSTGSystem* scene = GetSTGSystem())
    if (CCommonDataArea* area = AreaOrError(scene, m, ArgText(a[0]))) area->Set(ArgText(a[1]), a[2]);
  return r;
}
script_value* ClearCommonData(script_value* r, script_machine*, int, script_value*) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetCommonData().Default()->Empty();
  return r;
}
script_value* ClearCommonDataEx(script_value* r, script_machine* m, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem())
    if (CCommonDataArea* area = AreaOrError(scene, m, ArgText(a[0]))) area->Empty();
  return r;
}
script_value* DeleteCommonData(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetCommonData().Default()->Delete(ArgText(a[0]));
  return r;
}
script_value* DeleteCommonDataEx(script_value* r, script_machine* m, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem())
    if (CCommonDataArea* area = AreaOrError(scene, m, ArgText(a[0]))) area->Delete(ArgText(a[1]));
  return r;
}
script_value* CreateCommonDataArea(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetCommonData().Add(CCommonDataAreaList::Create(ArgText(a[0])));
  return r;
}
script_value* IsCommonDataAreaExists(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  // Asks without raising, so a script can test a name before it calls a row that would fail on it.
  return ReturnFlag(r, m, scene != nullptr && scene->GetCommonData().Exists(ArgText(a[0])));
}

script_value* SaveCommonData(script_value* r, script_machine* m, int, script_value*) {
  CSTGSystem* scene = GetSTGSystem();
  // Tested before a path is asked for, so while playbackFlag is 1 this row writes no save file and
  // simply answers false.
  if (scene == nullptr || scene->playbackFlag == 1) return ReturnFlag(r, m, false);
  const std::optional<std::string> path = scene->GetCommonDataSavePath();
  CCommonDataArea::WriteFailure failure = CCommonDataArea::WriteFailure::None;
  // Without a path the && skips the save and failure keeps its None, so the row answers false
  // rather than raising.
  const bool saved = path.has_value() && scene->SaveCommonDataArea(*path, "", &failure);
  return RaisedTooMany(m, failure) ? r : ReturnFlag(r, m, saved);
}
script_value* SaveCommonDataEx(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || scene->playbackFlag == 1) return ReturnFlag(r, m, false);
  const std::string name = ArgText(a[0]);
  // The area is checked before the path, so when both are wrong the script hears about the area.
  // During playback neither check is reached.
  if (AreaOrError(scene, m, name) == nullptr) return r;
  const std::string given = ArgText(a[1]);
  // The path as given is kept beside the confined one: the error message quotes what the script
  // wrote, while the save uses the confined path.
  const std::optional<std::string> path = ConfineCommonDataPath(given);
  // A path that leaves the directories by name or through a link is refused alike; one naming a file
  // of another kind is a failed save.
  if (!path || CheckCommonDataSaveTarget(*path) == platform::WriteTarget::RefusedPath) {
    RaiseAbout(m, given, "无法保存");
    return r;
  }
  CCommonDataArea::WriteFailure failure = CCommonDataArea::WriteFailure::None;
  const bool saved = scene->SaveCommonDataArea(*path, name, &failure);
  // Three outcomes: true for a written file, false for a failed save, and an untouched result with
  // a raised error when the walk passed its limit.
  return RaisedTooMany(m, failure) ? r : ReturnFlag(r, m, saved);
}
script_value* LoadCommonData(script_value* r, script_machine* m, int, script_value*) {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr) return ReturnFlag(r, m, false);
  const std::optional<std::string> path = scene->GetCommonDataSavePath();
  if (!path) {
    scene->GetCommonData().Default()->Empty();  // as for a file that cannot be opened
    return ReturnFlag(r, m, false);
  }
  return ReturnFlag(r, m, scene->LoadCommonDataArea(*path, ""));
}
script_value* LoadCommonDataEx(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  const std::string name = ArgText(a[0]);
  // A missing area answers false here without a script error, unlike in the other rows that look
  // an area up by name.
  if (scene == nullptr || !scene->GetCommonData().Exists(name)) return ReturnFlag(r, m, false);
  const std::string given = ArgText(a[1]);
  const std::optional<std::string> path = ConfineCommonDataPath(given);
  if (!path) {
    RaiseAbout(m, given, "文件不能读取");
  } else if (!scene->LoadCommonDataArea(*path, name)) {
    // A load the script's spent budget refused is no failed read: the script ends for its budget.
    if (!script::run_budget::spent()) RaiseAbout(m, given, "读取失败");
  } else {
    return ReturnFlag(r, m, true);
  }
  // Reached after both refusals, so a script error or a spent budget still leaves a false flag in
  // the result.
  return ReturnFlag(r, m, false);
}
script_value* SaveCommonDataInReplayFile(script_value* r, script_machine* m, int, script_value*) {
  // The helper's answer is dropped because the row has no result to choose; it is called for the
  // error it may raise.
  if (CSTGSystem* scene = GetSTGSystem()) RaisedTooMany(m, scene->StoreCommonDataInReplay(""));
  return r;
}
script_value* LoadCommonDataFromReplayFile(script_value* r, script_machine* m, int, script_value*) {
  CSTGSystem* scene = GetSTGSystem();
  return ReturnFlag(r, m, scene != nullptr && scene->LoadCommonDataFromReplay(""));
}

}  // namespace

const SharedRows& CommonDataRows() {
  constexpr uint32_t kReplayTables = kEnemyTable | kStageTable;
  // The number in each row is its argument count. The natives index their arguments without
  // checking, so it must cover the highest index read: GetCommonDataDefaultEx reads a[2] and
  // therefore states 3.
  static const SharedRows rows = {
      {{"GetCommonData", GetCommonData, 1}, kAllTables},
      {{"GetCommonDataEx", GetCommonDataEx, 2}, kAllTables},
      {{"GetCommonDataDefault", GetCommonDataDefault, 2}, kAllTables},
      {{"GetCommonDataDefaultEx", GetCommonDataDefaultEx, 3}, kAllTables},
      {{"SetCommonData", SetCommonData, 2}, kAllTables},
      {{"SetCommonDataEx", SetCommonDataEx, 3}, kAllTables},
      {{"ClearCommonData", ClearCommonData, 0}, kAllTables},
      {{"ClearCommonDataEx", ClearCommonDataEx, 1}, kAllTables},
      {{"DeleteCommonData", DeleteCommonData, 1}, kAllTables},
      {{"DeleteCommonDataEx", DeleteCommonDataEx, 2}, kAllTables},
      {{"CreateCommonDataArea", CreateCommonDataArea, 1}, kAllTables},
      {{"IsCommonDataAreaExists", IsCommonDataAreaExists, 1}, kAllTables},
      {{"SaveCommonData", SaveCommonData, 0}, kAllTables},
      {{"SaveCommonDataEx", SaveCommonDataEx, 2}, kAllTables},
      {{"LoadCommonData", LoadCommonData, 0}, kAllTables},
      {{"LoadCommonDataEx", LoadCommonDataEx, 2}, kAllTables},
      {{"SaveCommonDataInReplayFile", SaveCommonDataInReplayFile, 0}, kReplayTables},
      {{"LoadCommonDataFromReplayFile", LoadCommonDataFromReplayFile, 0}, kReplayTables},
  };
  return rows;
}

}  // namespace stg
