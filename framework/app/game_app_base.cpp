#include "framework/app/game_app_base.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/app/error_log.h"
#include "framework/app/game_init_window.h"
#include "framework/file/load_failure_report.h"
#include "framework/file/file_key.h"
#include "framework/file/pack_file.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "platform/program_directory.h"
#include "platform/window.h"

namespace {

CGameAppBase* g_gameApp = nullptr;

// The DirectMusic software synthesizer, {58C2B4D0-46E7-11D1-89AC-00A0C9054129}.
constexpr Guid kDefaultMusicPort{0x58C2B4D0, 0x46E7, 0x11D1, {0x89, 0xAC, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};

void Log(const char* text) {
  if (CError* log = GetErrorLog()) log->Log("%s", text);
}

}  // namespace

CGameAppBase* GetGameApp() { return g_gameApp; }

CGameAppBase::CGameAppBase()
    : musicPort_(kDefaultMusicPort),
      rand_(std::make_unique<CMersenneTwister>(0)),
      visualRand_(std::make_unique<CMersenneTwister>(0)) {
  g_gameApp = this;
}

CGameAppBase::~CGameAppBase() {
  rand_.reset();
  visualRand_.reset();
  Log("アプリケーションを終了します。");
  // The log goes with the application; the global pointer is cleared so nothing logs into freed memory.
  if (errorLog_) {
    if (GetErrorLog() == errorLog_) SetErrorLog(nullptr);
    delete errorLog_;
    errorLog_ = nullptr;
  }
  packs_.clear();
  packDirectories_.clear();
  if (g_gameApp == this) g_gameApp = nullptr;
}

int CGameAppBase::Init(void* instance) {
  running_ = 1;
  active_ = 1;
  instance_ = instance;

  std::memset(&settings_, 0, sizeof settings_);
  settings_.frameSkip = 0;
  settings_.colorDepth = 16;
  settings_.fullScreen = 0;
  std::memcpy(settings_.header, "CONFIG_v004", 12);

  directory_ = platform::ApplicationDirectory();

  if (!errorLog_) errorLog_ = new CError;
  SetErrorLog(errorLog_);
  Log("アプリケーションを起動します。");
  Log("ゲーム起動ウィンドウを表示します。");

  {
    CGameInitWindow initWindow(*this);
    if (running_ == 0) Log("ゲーム起動はキャンセルされました。");
  }
  return 1;
}

int CGameAppBase::Run() {
  if (running_ == 0) return 0;
  if (Initialize() == 0) {
    Finalize();
    return 0;
  }
  while (running_ != 0 && RunTurn() != TurnResult::kEnd) {
  }
  running_ = 0;
  Finalize();
  return 1;
}

CGameAppBase::TurnResult CGameAppBase::RunTurn() {
  platform::Msg msg;
  if (platform::PeekMessage(msg, false)) {
    if (!platform::GetMessage(msg)) return TurnResult::kEnd;
    platform::TranslateMessage(msg);
    platform::DispatchMessage(msg);
    return TurnResult::kMessage;
  }
  // Tool windows are painted between frames, never inside one.
  platform::RunIdleHandlers();
  if (active_ == 0) {
    platform::Sleep(10);
    return TurnResult::kSlept;
  }
  return MainLoop() == 0 ? TurnResult::kEnd : TurnResult::kFrame;
}

void CGameAppBase::AddPackFile(const std::string& name) {
  if (std::find(packs_.begin(), packs_.end(), name) != packs_.end()) return;
  // Archive names come from scripts and replays: ".." must not climb out of the program directory.
  if (!platform::IsWithinApplicationDirectory(directory_ + name)) {
    Log("走査対象の外にあるアーカイブは追加できません。");
    return;
  }
  CPackFile pack;
  if (!pack.Open(directory_ + name, 1)) return;
  // A script can ask for an archive again and again, under many spellings: a refusal's box follows
  // the scripts' box rule, once for the file whatever it was called.
  auto refuse = [&](const std::string& reason) {
    LoadFailureReport::Show(DiskFileKeyOf(directory_ + name), "error",
                            "アーカイブファイル[" + platform::SystemToUtf8(name) + "]は走査対象に追加できません。\n" +
                                reason);
  };
  // An archive stating more entries than it may register is refused from its header.
  const CPackDirectory& added = pack.ReadDirectory(kMaxPackEntries, CPackDirectory::PastLimit::kReadNone);
  if (added.PassedLimit()) {
    refuse("エントリ数" + std::to_string(added.GetStatedCount()) + "は上限" + std::to_string(kMaxPackEntries) +
           "を超えています。");
    return;
  }
  // The clash reported is the first entry of the new archive (in its order) that a registered archive
  // holds, against the earliest such archive; names compare exactly.
  std::vector<std::pair<const std::string*, const CPackDirectory*>> registered;
  for (const std::string& other : packs_) {
    const auto known = packDirectories_.find(other);
    if (known != packDirectories_.end()) registered.emplace_back(&other, known->second.get());
  }
  for (size_t i = 0; i < added.GetNamedCount(); ++i) {
    const std::string_view entry = added.NameOf(i);
    for (const auto& [other, directory] : registered) {
      if (!directory->HoldsName(entry, added.FoldedNameOf(i))) continue;
      const std::string shown = platform::SystemToUtf8(std::string(entry));
      refuse("アーカイブ[" + platform::SystemToUtf8(name) + "]の" + shown + "は\nアーカイブ[" +
             platform::SystemToUtf8(*other) + "]の" + shown + "と同名です。");
      return;
    }
  }
  packs_.push_back(name);
  packDirectories_[name] = pack.ShareDirectory();
}

void CGameAppBase::RemovePackFile(const std::string& name) {
  packs_.remove(name);
  packDirectories_.erase(name);
}

std::shared_ptr<const CPackDirectory> CGameAppBase::GetPackDirectory(const std::string& name) const {
  const auto known = packDirectories_.find(name);
  return known == packDirectories_.end() ? nullptr : known->second;
}

PackHoldings CGameAppBase::GetPackHoldings(const std::string& name) const {
  const std::shared_ptr<const CPackDirectory> directory = GetPackDirectory(name);
  if (!directory) return {};
  return {directory->GetNamedCount(), directory->GetHeldBytes()};
}

void CGameAppBase::SeedRand(uint32_t seed) { rand_->Seed(seed); }
void CGameAppBase::SeedVisualRand(uint32_t seed) { visualRand_->Seed(seed); }
void CGameAppBase::SeedStageRand(uint32_t seed) {
  SeedRand(seed);
  SeedVisualRand(seed);
}
double CGameAppBase::GetRandReal(double a, double b) { return (renderPass_ ? visualRand_ : rand_)->GetReal(a, b); }
int32_t CGameAppBase::GetRandInt(int32_t a, int32_t b) { return (renderPass_ ? visualRand_ : rand_)->GetInt(a, b); }

CRenderPassScope::CRenderPassScope(CGameAppBase* app) : app_(app) {
  if (!app_) return;
  previous_ = app_->renderPass_;
  app_->renderPass_ = true;
}

CRenderPassScope::~CRenderPassScope() {
  if (app_) app_->renderPass_ = previous_;
}
