#include "front/snapshot_queue.h"

#include <algorithm>
#include <utility>

#include "framework/app/game_app_base.h"
#include "framework/file/make_directories.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/pacer_reset.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "platform/image/bmp_writer.h"
#include "platform/path_confinement.h"
#include "platform/path_resolver.h"
#include "platform/path_text.h"
#include "platform/program_directory.h"
#include "platform/safe_write.h"
#include "platform/write_target.h"
#include "script/run_budget.h"
#include "stg/stage/stg_system.h"

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kTargetWidth = 1024;
constexpr int32_t kTargetHeight = 512;
constexpr int32_t kHomeRepaintFrames = 20;
constexpr int32_t kScriptRepaintFrames = 2;
constexpr size_t kMaxPathLength = 259;
// HOME's numbers are looked for up to this one; past it the last is overwritten.
constexpr int32_t kMaxHomeNumber = 999999;

bool IsScenePassRunning() {
  CGameAppBase* app = GetGameApp();
  return app != nullptr && app->IsRenderPassRunning();
}

// Has the next scene captured into "PrintScreen", unless a menu has it captured into a still of its
// own already: the scene is drawn into one target, which the menu and the snapshots then share.
void CaptureNextScene(CDirectGraphics* graphics) {
  if (graphics->GetUserRenderTarget().empty()) graphics->SetUserRenderTarget(SnapShotQueue::kScreenTarget);
}

std::string HomeFileName(const std::string& directory, int32_t number, char letter) {
  return Format("%ssnapshot%.3d%c.bmp", directory.c_str(), number, letter);
}

}  // namespace

SnapShotQueue::~SnapShotQueue() {
  if (!records_.empty()) DeleteWorkTargets();
}

void SnapShotQueue::DeleteWorkTargets() {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  textures->DeleteTexture(kCopyTarget);
  textures->DeleteTexture(kScreenTarget);
}

bool SnapShotQueue::StartRequest(int32_t repaintFrames) {
  ResetPacers();
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr) return false;
  graphics->SetBorderRepaintCounter(repaintFrames);
  if (textures->CreateRenderTarget(kScreenTarget, kTargetWidth, kTargetHeight) != 1 ||
      textures->CreateRenderTarget(kCopyTarget, kTargetWidth, kTargetHeight) != 1) {
    // Nothing queued uses them: what this request made goes again.
    if (records_.empty()) DeleteWorkTargets();
    return false;
  }
  // The scene under way keeps its target; the next one is captured (EndSnapShots asks for it).
  if (!IsScenePassRunning()) CaptureNextScene(graphics);
  return true;
}

void SnapShotQueue::Queue(const SnapShotRect& destination, const SnapShotRect& source, const SnapShotRect& saved,
                          std::string path, bool onScriptRequest) {
  SnapShotRecord record;
  record.onScriptRequest = onScriptRequest;
  record.destination = destination;
  record.source = source;
  record.saved = saved;
  record.path = std::move(path);
  record.waitsForNextScene = IsScenePassRunning();
  records_.push_back(std::move(record));
}

bool SnapShotQueue::TakeSnapShot() {
  if (!StartRequest(kHomeRepaintFrames)) return false;
  const std::string directory = platform::ApplicationDirectory() + "snapshot\\";
  MakeDirectories(directory);
  int32_t number = 0;
  // A number is taken while anything of one of its three names exists.
  while (number < kMaxHomeNumber && (platform::PathExists(HomeFileName(directory, number, 'a')) ||
                                     platform::PathExists(HomeFileName(directory, number, 'b')) ||
                                     platform::PathExists(HomeFileName(directory, number, 'c')))) {
    ++number;
  }
  const SnapShotRect screen{0, 0, kScreenWidth, kScreenHeight};
  Queue(screen, screen, screen, HomeFileName(directory, number, 'a'));
  Queue(screen, screen, SnapShotRect{32, 16, 416, 464}, HomeFileName(directory, number, 'b'));
  Queue(SnapShotRect{0, 0, 320, 240}, screen, SnapShotRect{16, 8, 208, 232}, HomeFileName(directory, number, 'c'));
  return true;
}

bool SnapShotQueue::IsHomeSnapShotFileName(std::string_view fileName) {
  constexpr std::string_view kStem = "snapshot", kExtension = ".bmp";
  if (fileName.size() < kStem.size() + 3 + 1 + kExtension.size()) return false;
  const std::string_view number = fileName.substr(kStem.size(), fileName.size() - kStem.size() - 1 - kExtension.size());
  const char letter = static_cast<char>(fileName[fileName.size() - kExtension.size() - 1] | 0x20);
  return platform::CompareFileNames(fileName.substr(0, kStem.size()), kStem) == 0 &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         (letter == 'a' || letter == 'b' || letter == 'c') &&
         platform::CompareFileNames(fileName.substr(fileName.size() - kExtension.size()), kExtension) == 0;
}

bool SnapShotQueue::SaveSnapShot(const std::string& path, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
  // Every check comes first, so a refused request changes nothing.
  if (path.size() > kMaxPathLength) return false;
  const size_t nameStart = platform::FileNameOffset(path);
  const std::string fileName = path.substr(nameStart);
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  const std::optional<std::string> directory =
      platform::ConfinePath(std::string_view(path).substr(0, nameStart), {"snapshot\\", "script\\", "player\\"});
  if (!directory) return false;
  const SnapShotRect source{std::max(left, 0), std::max(top, 0), std::min(right, kScreenWidth),
                            std::min(bottom, kScreenHeight)};
  if (source.Width() < 1 || source.Height() < 1) return false;
  const std::string targetDirectory = platform::ApplicationDirectory() + *directory + "\\";
  // Before any directory is made, so a link cannot lead even that out.
  if (!MayWriteScriptSnapShot(targetDirectory + fileName)) return false;
  // The running script pays for the file before anything is made or queued: once its budget is
  // spent, a runaway loop of saves queues nothing more.
  const uint64_t bytes = platform::Bmp24FileSize(source.Width(), source.Height());
  if (!script::run_budget::charge_file(bytes)) return false;
  // Within what the play's scripts may write (see write_quota.h); only scripts ask for these.
  CSTGSystem* play = GetSTGSystem();
  if (play != nullptr && !play->GetWriteQuota().Take(targetDirectory + fileName, bytes)) return false;
  if (MakeDirectories(targetDirectory) == 0) return false;
  if (!StartRequest(kScriptRepaintFrames)) return false;
  const SnapShotRect copy{0, 0, source.Width(), source.Height()};
  Queue(copy, source, copy, targetDirectory + fileName, true);
  return true;
}

bool SnapShotQueue::MayWriteScriptSnapShot(const std::string& path) {
  return platform::CheckWriteTarget(path, platform::kBmpMagic, {"snapshot", "script", "player"}) ==
         platform::WriteTarget::Allowed;
}

void SnapShotQueue::WriteSnapShots() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr) return;
  // The scene was drawn into "PrintScreen", or into a menu's still that took the frame first.
  const std::string captured = graphics->GetUserRenderTarget();
  CTexture* screen = textures->FindTexture(captured.empty() ? std::string(kScreenTarget) : captured);
  CTexture* copy = textures->FindTexture(kCopyTarget);
  if (screen == nullptr || copy == nullptr || !copy->IsRenderTarget()) return;
  platform::GraphicsDevice* device = graphics->GetDevice();
  const platform::D3DVIEWPORT8 viewport = graphics->GetRememberedViewport();
  for (SnapShotRecord& record : records_) {
    if (record.written || record.waitsForNextScene) continue;
    graphics->SetRenderTarget(kCopyTarget);
    graphics->SetViewport(0, 0, kTargetWidth, kTargetHeight);
    // Opaque, so a later record overwrites an earlier one exactly; a scaled copy is filtered.
    graphics->SetBlendMode(kBlendOpaque);
    const bool scaled = record.destination.Width() != record.source.Width() ||
                        record.destination.Height() != record.source.Height();
    graphics->SetTextureFilter(scaled ? kFilterLinear : kFilterPoint);
    screen->DrawRect(record.source.left, record.source.top, record.source.right, record.source.bottom,
                     record.destination.left, record.destination.top, record.destination.right,
                     record.destination.bottom, 0xFFFFFFFF, 0);
    std::vector<uint32_t> pixels;
    if (device != nullptr && device->ReadPixels(copy->GetRenderTarget(), record.saved.left, record.saved.top,
                                                record.saved.Width(), record.saved.Height(), &pixels)) {
      const std::vector<uint8_t> file = platform::EncodeBmp24(record.saved.Width(), record.saved.Height(), pixels.data());
      // A file that cannot (or may not) be written is passed over; the next record is tried.
      if (!record.onScriptRequest || MayWriteScriptSnapShot(record.path))
        platform::WriteFileAtomically(record.path, file.data(), file.size());
    }
    record.written = true;
  }
  graphics->SetRenderTarget("DEFAULT");
  graphics->SetViewport(int32_t(viewport.X), int32_t(viewport.Y), int32_t(viewport.Width), int32_t(viewport.Height));
}

void SnapShotQueue::EndSnapShots() {
  records_.erase(std::remove_if(records_.begin(), records_.end(), [](const SnapShotRecord& r) { return r.written; }),
                 records_.end());
  if (records_.empty()) {
    DeleteWorkTargets();
    return;
  }
  // The scene that ended began before the waiting records: the next one is theirs.
  for (SnapShotRecord& record : records_) record.waitsForNextScene = false;
  if (CDirectGraphics* graphics = GetDirectGraphics()) CaptureNextScene(graphics);
}
