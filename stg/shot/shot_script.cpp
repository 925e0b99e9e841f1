// Construction, registration and destruction of a first-generation shot script.
#include "stg/shot/shot_script.h"

#include "stg/object_count.h"
#include "stg/shot/firstgen_shot_constants.h"
#include "stg/stage/stg_system.h"

namespace {

// In registration order; "@DrawLoop" is a known word that does nothing.
constexpr struct {
  const char* name;
  int32_t arguments;
} kStatements[] = {
    {"@DrawLoop", 0},           {"SetDefault", 1},          {"SetX", 1},
    {"SetY", 1},                {"SetSpeed", 1},            {"SetAngle", 1},
    {"SetCollisionB", 3},       {"SetCollisionBDefault", 0}, {"SetBombResist", 0},
    {"SetMovePosition01", 3},   {"SetMovePosition02", 3},   {"SetMovePosition03", 4},
    {"SetMovePositionHermite", 7}, {"SetMovePositionRandom01", 7}, {"SetPlayerX", 1},
    {"SetPlayerY", 1},          {"CreateShot01", 6},        {"CreateShot02", 8},
    {"CreateLaser01", 8},       {"CreateShotA", 4},         {"CreateShotB", 4},
    {"CreateLaserA", 7},        {"CreateLaserB", 5},        {"SetShotDataA", 8},
    {"SetShotDataB", 9},        {"SetLaserDataA", 7},       {"SetLaserDataB", 9},
    {"FireShot", 1},            {"AddShot", 4},             {"SetShotDirectionType", 1},
    {"SetShotKillTime", 2},     {"CreateShotFromScript", 7}, {"DrawGraphic", 2},
    {"DrawGraphicDefault", 0},  {"SetTexture", 1},          {"SetGraphicRect", 4},
    {"SetGraphicExpansion", 2}, {"SetGraphicAngle", 3},     {"SetAlpha", 1},
    {"SetColor", 3},            {"SetRenderState", 1},
};

// These take no arguments, so the table holds names alone and Register passes 0 for each.
constexpr const char* kValues[] = {
    "GetX",       "GetY",        "GetSpeed",    "GetAngle",         "GetArgument",
    "OnDelay",    "GetEnemyX",   "GetEnemyY",   "GetEnemyLife",     "GetPlayerX",
    "GetPlayerY", "GetAngleToPlayer", "GetPlayerType", "OnBomb",     "GetCenterX",
    "GetClipMinX", "GetClipMaxX", "GetClipMinY", "GetClipMaxY",
};

constexpr int32_t kShotScriptLife = 5;
constexpr float kShotScriptDepth = 0.5f;

}  // namespace

// Sets up what the public constructors need before they load: the block range, the known names and
// the caption path. It loads and runs nothing itself. The name set is static, so it is built for
// the first shot and used again by the later ones.
CSTGShotScript::CSTGShotScript(int32_t blockStart, int32_t blockEnd, float sx, float sy, float sspeed, float sangle,
                               int32_t sdelay, double argument)
    : blockOffset_(blockStart), argument_(argument) {
  x = sx;
  y = sy;
  speed = sspeed;
  angle = sangle;
  delay = sdelay;
  life = kShotScriptLife;
  frameCounter = 0;
  toItem = 1;
  z = kShotScriptDepth;
  SetBlockRange(blockStart, blockEnd);
  static const Names names = BuildKindNames(&CSTGShotScript::Register);
  ResetWithNames(names);
  SetPath(CaptionPath());
  CountIn(stg::PlayLedger());
}

CSTGShotScript::CSTGShotScript(std::string_view text, int32_t blockStart, int32_t blockEnd, float sx, float sy,
                               float sspeed, float sangle, int32_t sdelay, double argument)
    : CSTGShotScript(blockStart, blockEnd, sx, sy, sspeed, sangle, sdelay, argument) {
  // On failure shotSource_ stays null, so GetShotBlocks answers an empty index, and the failed
  // mark keeps the destructor from running "@Finalize".
  if (LoadText(text) == 0) {
    SetFailed(1);
    return;
  }
  // Must be set before Initialize, which reads the repeated blocks from it.
  shotSource_ = std::make_shared<stg::FirstGenShotSource>(GetSharedSource());
  Initialize();
}

// The source must not be null, as LoadShared uses it without a check.
CSTGShotScript::CSTGShotScript(std::shared_ptr<stg::FirstGenShotSource> source, int32_t blockStart, int32_t blockEnd,
                               float sx, float sy, float sspeed, float sangle, int32_t sdelay, double argument)
    : CSTGShotScript(blockStart, blockEnd, sx, sy, sspeed, sangle, sdelay, argument) {
  shotSource_ = std::move(source);
  if (!LoadShared()) {
    SetFailed(1);
    shotSource_.reset();  // as after a failed load of a text: no blocks
    return;
  }
  Initialize();
}

bool CSTGShotScript::LoadShared() {
  const int32_t start = GetBlockStart(), end = GetBlockEnd();
  // A kept load is found by its start and end, so further bullets from the same block adopt it and
  // skip LoadSource.
  if (const Prepared* kept = shotSource_->FindPrepared(start, end)) {
    AdoptPrepared(shotSource_->Text(), *kept);
    return true;
  }
  // Remembered to compare after the load: 2 before and 2 after means silent, 3 after means a
  // message was shown.
  const int32_t shown = GetMessagesShown();
  if (LoadSource(shotSource_->Text()) == 0) return false;
  // A load that showed a message shows it again for every object, so only a silent one is kept.
  if (GetMessagesShown() == shown) shotSource_->KeepPrepared(start, end, SharePrepared());
  return true;
}

// Expects a loaded text and a set shotSource_. The draw body is looked up only after "@Initialize"
// succeeds, so a shot that fails there has none.
void CSTGShotScript::Initialize() {
  for (size_t at : shotSource_->RepeatedBlocks())
    ShowError("定义了同名的子弹脚本。", stg::WorkingPosition(*this, at));
  if (RunInitialize(static_cast<size_t>(blockOffset_ < 0 ? 0 : blockOffset_)) == 0) {
    SetFailed(1);
    return;
  }
  const size_t at = FindWord(static_cast<size_t>(blockOffset_ < 0 ? 0 : blockOffset_), "@DrawLoop");
  size_t start = 0, end = 0;
  // The 9 is the length of "@DrawLoop". The locals reach the members only when a body was found;
  // otherwise drawStart_ stays kNoPos and HasDrawBody answers false.
  if (at != kNoPos && EventBody(at, 9, start, end)) {
    drawStart_ = start;
    drawEnd_ = end;
  }
}

const stg::FirstGenBlockIndex& CSTGShotScript::GetShotBlocks() const {
  // Gives the returned reference something lasting to name when the load failed and there is no
  // source.
  static const stg::FirstGenBlockIndex kNone;
  return shotSource_ != nullptr ? shotSource_->Blocks() : kNone;
}

// "@Finalize" has to run here and not in a base destructor, where virtual calls would no longer
// reach this class's CallStatement and CallFunction.
CSTGShotScript::~CSTGShotScript() {
  // Only a shot the manager took has run; one it refused never joined.
  if (id >= 0 && !IsFailed()) RunFinalize(static_cast<size_t>(blockOffset_ < 0 ? 0 : blockOffset_));
  pending_.Clear();
}

// Fills the name set that the shots share, so nothing registered here may depend on a particular
// shot.
void CSTGShotScript::Register(CScriptBase& script) {
  for (const auto& s : kStatements) script.AddStatement(s.name, s.arguments);
  stg::RegisterFirstGenShotConstants(script);
  for (const char* name : kValues) script.AddFunction(name, 0);
}

// Without a stage scene the caption path is empty.
std::string CSTGShotScript::CaptionPath() {
  const CSTGSystem* scene = GetSTGSystem();
  return scene != nullptr ? scene->GetScriptPath() : std::string();
}
