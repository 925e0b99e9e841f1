// Construction, start and destruction of a first-generation enemy script.
#include <memory>
#include <string>
#include <utility>

#include "framework/file/file_reader.h"
#include "platform/path_confinement.h"
#include "script/script_vosk_base.h"
#include "stg/object_count.h"
#include "stg/enemy/boss_clean_up.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/shot/firstgen_shot_constants.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/script_file_source.h"
#include "stg/stage/stg_system.h"

namespace {

// Names of the value functions, each registered with an argument count of 0.
constexpr const char* kValues[] = {
    "GetEnemyNum", "GetLife",      "GetX",         "GetY",          "GetSpeed",      "GetAngle",
    "GetArgument", "GetSpeedX",    "GetSpeedY",    "GetEnemyX",     "GetEnemyY",     "GetEnemyLife",
    "GetPlayerX",  "GetPlayerY",   "GetPlayerType", "GetAngleToPlayer", "GetMissCount", "OnBomb",
    "OnEvent",     "GetEventStep", "GetCenterX",   "GetClipMinX",  "GetClipMaxX",   "GetClipMinY",   "GetClipMaxY",
};

constexpr const char* kMainBlockWord = "script_enemy_main";

}  // namespace

// A range of 0, 0 means that no block was chosen, so OnLoad searches for the main block; any other
// range is kept as given. A negative start is stored as 0 in mainBlock_, which is an unsigned
// offset.
CSTGEnemyScript::CSTGEnemyScript(std::string path, std::optional<std::string> text, int32_t blockStart,
                                 int32_t blockEnd, float x0, float y0, float speed0, float angle0, double argument)
    : argument_(argument),
      text_(std::move(text)),
      mainBlock_(blockStart < 0 ? 0 : static_cast<size_t>(blockStart)),
      hasMainBlock_(blockStart != 0 || blockEnd != 0) {
  SetPath(std::move(path));
  SetBlockRange(blockStart, blockEnd);
  CountIn(stg::PlayLedger());
  x = x0;
  y = y0;
  speed = speed0;
  angle = angle0;
  timer = initialTimer = kNoTimer;
  invincibility = 0;
  frameCounter = 0;
}

CSTGEnemyScript::CSTGEnemyScript(std::shared_ptr<const std::string> source, int32_t blockStart, int32_t blockEnd,
                                 float x0, float y0, float speed0, float angle0, double argument)
    : CSTGEnemyScript(std::string(), std::nullopt, blockStart, blockEnd, x0, y0, speed0, angle0, argument) {
  // A null source becomes an empty text, so that Load still takes the shared branch and does not
  // try to read the empty path.
  sharedText_ = source ? std::move(source) : std::make_shared<const std::string>();
}

CSTGEnemyScript::~CSTGEnemyScript() {
  // An enemy the manager refused never started: it has nothing to finish or to clean up.
  if (started_) {
    // The script's last block runs before the boss clean-up, while the enemy is still whole. A
    // failed script is not run again, but a failed boss still cleans up.
    if (!IsFailed()) RunFinalize(mainBlock_);
    if (IsBoss()) stg::CleanUpAfterBoss(stg::ScriptGeneration::kFirst);
  }
  pending_.Clear();
}

void CSTGEnemyScript::Register(CScriptBase& script) {
  RegisterStatements(script);
  stg::RegisterFirstGenShotConstants(script);
  for (const char* name : kValues) script.AddFunction(name, 0);
}

// Narrows the run range to the main block when none was given. Each way out returns 1: a main
// block that is missing or not closed leaves the range as it was and does not fail the load.
int32_t CSTGEnemyScript::OnLoad() {
  if (hasMainBlock_) return 1;
  const std::string_view source = GetSourceText();
  const size_t at = stg::FindFirstGenKeyword(source, kMainBlockWord);
  if (at == std::string_view::npos) return 1;  // the whole text is the block
  firstgen::TextCursor body(source, at);
  if (!body.FindUnit('{')) return 1;
  const size_t close = body.SkipBracket('{', '}');
  if (close == firstgen::kNoPos) return 1;
  mainBlock_ = at;
  hasMainBlock_ = true;
  // The range starts behind the 17-letter keyword and ends one past the offset SkipBracket gave: a
  // keyword at 100 and an offset of 500 give 117 to 501. mainBlock_ stays at the keyword itself.
  SetBlockRange(static_cast<int32_t>(at + std::string_view(kMainBlockWord).size()), static_cast<int32_t>(close + 1));
  return 1;
}

// Text already in memory wins over the path, shared source first. Only an enemy with neither reads
// a file, and the scene's script pack is the last resort.
bool CSTGEnemyScript::Load() {
  if (sharedText_) return LoadSource(sharedText_) != 0;
  if (text_) return LoadText(*text_) != 0;
  const std::string path = GetPath();
  // A path from outside input that leaves the program directory reads as a missing file.
  if (!platform::IsWithinApplicationDirectory(path)) return false;
  CFileReader reader;  // disk, then the registered packs
  if (reader.Load(path))
    return LoadText(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize()) != 0;
  const CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || scene->GetScriptPackPath().empty()) return false;
  const std::string archive = CSTGScriptVoskBase::ProgramDirectory() + scene->GetScriptPackPath();
  std::optional<std::string> entry = ReadConfinedPackEntry(archive, path);
  return entry && LoadText(*entry) != 0;
}

// Relies on hasMainBlock_, which OnLoad may set, so it has to follow a successful Load. Errors are
// shown but do not stop the start.
void CSTGEnemyScript::IndexBlocks() {
  struct Scan {
    const char* keyword;
    stg::FirstGenBlockIndex* index;
    const char* withoutMain;
    const char* duplicate;
  };
  const Scan scans[] = {
      {"script_shot", &shotBlocks_, "「script_shot」不能在没有「script_enemy_main」的情况下定义。", "定义了同名的子弹脚本。"},
      {"script_enemy", &enemyBlocks_, "「script_enemy」不能在没有「script_enemy_main」的情况下定义。",
       "同名の敵スクリプトが登録されています。"},
      {"script_event", &eventBlocks_, "「script_event」不能在没有「script_enemy_main」的情况下定义。",
       "同名のイベントスクリプトが登録されています。"},
  };
  const std::string_view source = GetSourceText();
  for (const Scan& scan : scans) {
    // Without a main block nothing is indexed: each keyword is only looked up, and its first
    // occurrence is reported.
    if (!hasMainBlock_) {
      const size_t at = stg::FindFirstGenKeyword(source, scan.keyword);
      if (at != std::string_view::npos) ShowError(scan.withoutMain, stg::WorkingPosition(*this, at));
      continue;
    }
    stg::IndexFirstGenBlocks(source, scan.keyword, *scan.index, [&](size_t at) {
      ShowError(scan.duplicate, stg::WorkingPosition(*this, at));
    });
  }
}

int32_t CSTGEnemyScript::Start() {
  // Set before anything can fail, so that a boss whose load or "@Initialize" fails is still
  // cleaned up after by the destructor.
  started_ = true;
  if (IsBoss()) {
    if (CSTGTaskShot* shots = GetShotManager()) shots->directionType = CSTGTaskShot::kDirectionAbsolute;
  }
  // The name table is the same for the whole class, so it is built at the first start and reused
  // by later enemies. It has to be in place before the script text is loaded and run.
  static const Names names = BuildKindNames(&CSTGEnemyScript::Register);
  ResetWithNames(names);
  if (!Load()) {
    SetFailed(1);
    return 0;
  }
  IndexBlocks();
  if (RunInitialize(mainBlock_) == 0) {
    SetFailed(1);
    return 0;
  }
  // The body is located once here, so that Render need not search for it on each drawn frame. The
  // 9 is the length of "@DrawLoop"; if the word or its body is not found, drawStart_ stays kNoPos
  // and Render skips the script.
  const size_t at = FindWord(mainBlock_, "@DrawLoop");
  size_t start = 0, end = 0;
  if (at != kNoPos && EventBody(at, 9, start, end)) {
    drawStart_ = start;
    drawEnd_ = end;
  }
  if (IsBoss()) auras_ = BossAura::MakeSet();
  return 1;
}
