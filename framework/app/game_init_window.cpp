#include "framework/app/game_init_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/app/error_log.h"
#include "framework/app/game_app_base.h"
#include "framework/file/config_file.h"

namespace {

constexpr char kHeader[12] = "CONFIG_v004";

DeviceSettings WorkingDefaults() {
  DeviceSettings s;
  std::memset(&s, 0, sizeof s);
  s.frameSkip = 0;
  s.colorDepth = 16;
  s.fullScreen = 0;
  s.musicPortIndex = 0;
  s.showLauncher = 1;
  return s;
}

void LogMissing() {
  if (CError* log = GetErrorLog()) log->Log("config.datが見つかりません。デフォルト設定で初期化します。");
}

}  // namespace

CGameInitWindow::CGameInitWindow(CGameAppBase& app) {
  DeviceSettings settings = WorkingDefaults();  // the header stays empty
  CConfigFile config;
  if (!config.ReadFromFile(app.GetCurrentDirectory() + "config.dat")) {
    LogMissing();
  } else {
    // The record is copied as it stands over the defaults: a short one overwrites only its own
    // length, a long one only the 68 bytes that have a meaning.
    std::vector<uint8_t> device = config.GetRecord("Device");
    if (!device.empty()) std::memcpy(&settings, device.data(), std::min(device.size(), sizeof settings));
    if (std::memcmp(settings.header, kHeader, sizeof kHeader) != 0) {
      settings = WorkingDefaults();
      std::memcpy(settings.header, kHeader, sizeof kHeader);
      LogMissing();
    }
  }
  app.GetDeviceSettings() = settings;
}
