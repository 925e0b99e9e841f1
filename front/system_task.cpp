/*
 * Holds what the program keeps across menus and plays: the shared system images, digit textures,
 * option record, player list and slow-motion state. The constructor registers the one live task
 * and loads all of this in turn, using whichever managers already exist and skipping the rest.
 * After that the getters read the stored data, while IsSlowFrame advances a counter that SetSlow
 * restarts. Render draws the frame rate in the corner, and DrawNumber draws figures from the font
 * image loaded here.
 */
#include "front/system_task.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/app/game_app_base.h"
#include "framework/file/config_file.h"
#include "framework/task/task_ids.h"
#include "platform/little_endian.h"
#include "framework/file/string_util.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/pacing_mode.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "front/game_task_manager.h"
#include "front/player_script_scan.h"
#include "front/system_sound.h"
#include "platform/path_confinement.h"
#include "script/script_services.h"
#include "stg/builtin_images.h"

namespace {

CSystem* g_systemTask = nullptr;

// Loaded in this order; deleted in the destructor's order.
constexpr const char* kSystemImages[] = {stg::kSystemImage, stg::kFontImage, stg::kSystemTextImage,
                                         stg::kMenuImage};
constexpr const char* kImageDeleteOrder[] = {stg::kMenuImage, stg::kSystemImage, stg::kFontImage,
                                             stg::kSystemTextImage};
constexpr uint32_t kColourKey = 0xFF000000;
constexpr int32_t kFormat = 21;  // A8R8G8B8

bool StageSceneExists() {
  CTTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(kStageSceneTaskId) != nullptr;
}

}  // namespace

CSystem* GetSystemTask() { return g_systemTask; }

CSystem::CSystem() {
  // A duplicate (refused by the task list and deleted at once) takes nothing over.
  if (g_systemTask != nullptr) return;
  g_systemTask = this;
  // A script's run-time error leaves the play for the script list, when the current call returns.
  script::set_script_list_return([] {
    // Looks the task up at call time instead of capturing this, so a call that arrives when no
    // task is registered does nothing.
    if (CSystem* system = GetSystemTask()) system->ReturnToMenu(1);
  });
  LoadImages();
  MakeDigitTextures();
  ReadOptionRecord();
  if (CSystemSound* sound = GetSystemSound()) sound->LoadSystemSEs();
  BuildPlayerList();
}

CSystem::~CSystem() {
  // A refused duplicate also ends up here; it must not delete the images or remove the hook that
  // the registered task still needs.
  if (g_systemTask != this) return;
  if (CTextureManager* textures = GetTextureManager()) {
    for (const char* name : kImageDeleteOrder) {
      if (std::find(ownImages_.begin(), ownImages_.end(), name) != ownImages_.end()) textures->DeleteTexture(name);
    }
  }
  g_systemTask = nullptr;
  script::set_script_list_return(nullptr);
}

void CSystem::LoadImages() {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  for (const char* name : kSystemImages) {
    // A missing image is passed over; one that someone else loaded first stays theirs.
    if (textures->LoadTexture(name, kColourKey, kFormat) == 1) ownImages_.emplace_back(name);
  }
}

void CSystem::MakeDigitTextures() {
  CTextureManager* textures = GetTextureManager();
  CTextRenderer* text = GetTextRenderer();
  if (textures == nullptr || text == nullptr) return;
  for (int32_t d = 0; d <= 9; ++d) {
    std::unique_ptr<CTexture> digit = text->RenderToTexture(Format("%d", d), 32, 0, 0, 0, 0);
    if (digit) textures->AddTexture(Format("B%d", d), digit);
  }
}

void CSystem::ReadOptionRecord() {
  // Cleared first, so every early return below leaves all options at zero.
  option_.fill(0);
  CGameAppBase* app = GetGameApp();
  if (app == nullptr) return;
  CConfigFile config;
  if (!config.ReadFromFile(app->GetCurrentDirectory() + "config.dat")) return;
  const std::vector<uint8_t> record = config.GetRecord("Option");
  static constexpr char kTag[] = "OPTION001";  // with its NUL
  // The comparison covers ten bytes, the nine characters and the NUL, so a longer tag that merely
  // starts the same is rejected too.
  if (record.size() < sizeof kTag || std::memcmp(record.data(), kTag, sizeof kTag) != 0) return;
  // A shorter record leaves the remaining options zero; a longer one is cut to the size of
  // option_.
  std::memcpy(option_.data(), record.data(), std::min(record.size(), option_.size()));
}

// Reads four bytes at offset 16 of the record, tag included; the result is 0 when no valid record
// was read.
int32_t CSystem::GetPlayerSelectSkipOption() const { return static_cast<int32_t>(LoadU32(option_.data() + 16)); }
int32_t CSystem::GetPlayerPolicy() const { return static_cast<int32_t>(LoadU32(option_.data() + 20)); }

void CSystem::BuildPlayerList() {
  playerEntries_.clear();
  ScanPlayerScriptEntries("player\\", playerEntries_);
  // One order on every machine: the listing's name order, ties by the raw bytes.
  std::sort(playerEntries_.begin(), playerEntries_.end(), [](const PlayerScriptEntry& x, const PlayerScriptEntry& y) {
    const std::string a = x.Text();
    const std::string b = y.Text();
    const int order = platform::CompareFileNames(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  // The two built-in names come first, so playerEntries_[i] is found at playerList_[i + 2]; both
  // lists must be rebuilt together.
  playerList_ = {"SERAN", "TOVELA"};
  for (const PlayerScriptEntry& entry : playerEntries_) playerList_.push_back(entry.Text());
}

// Two independent slow levels share one counter. Setting either restarts the cycle, a negative
// level counts as 0, and an index other than 0 or 1 is ignored, though the result is still 1.
int32_t CSystem::SetSlow(int32_t index, int32_t level) {
  if (index != 0 && index != 1) return 1;
  slow_[index] = std::max(level, 0);
  slowCounter_ = 0;
  return 1;
}

// The larger level m wins, and one call in every m + 1 returns false. With levels 2 and 1, m is 2:
// counts 1 and 2 give true, 3 gives false. Each call advances the counter while a level is set, so
// asking twice in a frame would change the rhythm.
bool CSystem::IsSlowFrame() {
  const int32_t m = std::max(slow_[0], slow_[1]);
  if (m == 0) return false;
  ++slowCounter_;
  return slowCounter_ % (m + 1) != 0;
}

void CSystem::ReturnToMenu(int32_t mode) {
  if (CTTaskManager* tasks = GetGameTaskManager()) tasks->ReturnToMenu(mode);
}

bool CSystem::IsReturnToMenuPending() const {
  CTTaskManager* tasks = GetGameTaskManager();
  return tasks != nullptr && tasks->IsReturnToMenuPending();
}

void CSystem::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  CTextRenderer* text = GetTextRenderer();
  if (graphics == nullptr) return;
  // Viewport, blend mode and filter are device state left by whatever was drawn before, so they
  // are set here before drawing.
  graphics->SetViewport(0, 0, 640, 480);
  graphics->SetBlendMode(kBlendOpaque);
  graphics->SetTextureFilter(kFilterPoint);
  const int32_t width = graphics->GetScreenWidth();
  const int32_t height = graphics->GetScreenHeight();
  if (textures != nullptr && StageSceneExists()) {
    // The stage's frame image under the corner, so the text does not pile up over the frames.
    if (CTexture* frame = textures->GetTexture(stg::kFrameImage)) {
      // Source and destination are the same rectangle, so the patch lands exactly where it sits in
      // the full frame image. On a 640 x 480 screen it starts at 560, 460, the position of the
      // text below.
      frame->DrawRect(width - 80, height - 20, width, height, width - 80, height - 20, width, height, 0xFFFFFFFF,
                      0xFFFFFF);
    }
  }
  if (text == nullptr) return;
  // Stays 0 and is shown as 0.00fps when the pacer for the current mode does not exist.
  float rate = 0.0f;
  if (IsVariablePacing()) {
    if (CAutoFpsController* pacer = GetAutoFpsController()) rate = pacer->GetWorkRate();
  } else if (CFpsController* pacer = GetFpsController()) {
    rate = pacer->GetFps();
  }
  text->SetColor(1, 64, 64, 64, 255, 255, 255);
  text->DrawText(Format("%.2ffps", rate), 560, 460, 16, 0xFFFFFFFF, 0, 1, 0, 0);
  // The colours are kept by the renderer, so this replaces the grey set for the rate before other
  // text is drawn.
  text->SetColor(1, 64, 64, 255, 255, 255, 255);
}

// Draws the value right-aligned in at least `digits` places, padded with zeros; a longer value is
// not cut. Each figure is size high and half as wide. For example, 42 with 4 digits and size 16
// gives 0, 0, 4, 2 at x, x + 8, x + 16 and x + 24.
void CSystem::DrawNumber(float x, float y, int64_t value, int32_t size, int32_t digits, int32_t backing,
                         uint32_t colour) {
  CTextureManager* textures = GetTextureManager();
  if (textures == nullptr) return;
  CTexture* font = textures->GetTexture(stg::kFontImage);
  CTexture* frame = (backing == 1 && StageSceneExists()) ? textures->GetTexture(stg::kFrameImage) : nullptr;
  // The magnitude, unsigned: the font has no minus sign.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Filled from the least significant digit up; 20 places hold any unsigned 64-bit value.
  uint8_t decimal[20];
  int32_t count = 0;
  // The body runs before the test, so a value of 0 still yields one digit.
  do {
    decimal[count++] = static_cast<uint8_t>(magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int32_t shown = std::max(count, digits);
  const int32_t top = TruncateToInt32(y);
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t place = shown - 1 - k;  // the most significant first
    // Places beyond the value's own digits are the leading zeros; decimal is not filled there and
    // must not be read.
    const int32_t d = place < count ? decimal[place] : 0;
    // Multiplying before halving keeps odd sizes from drifting: size 15 gives edges at 0, 7, 15
    // and 22. Each right edge equals the next left edge, so no gap opens between figures.
    const int32_t left = TruncateToInt32(x + static_cast<float>(k * size / 2));
    const int32_t right = TruncateToInt32(x + static_cast<float>((k + 1) * size / 2));
    // The frame patch goes under the figure first, covering what an earlier frame drew there.
    if (frame != nullptr) frame->DrawRect(left, top, right, top + size, left, top, right, top + size, 0xFFFFFFFF, 0xFFFFFF);
    // Figures sit 36 pixels apart in the font image, so 3 is taken from x = 108 to 143.
    if (font != nullptr) font->DrawRect(36 * d, 0, 36 * d + 35, 31, left, top, right, top + size, colour, 0xFFFFFF);
  }
}
