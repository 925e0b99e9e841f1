#pragma once
// An archive registered for the time of one read: unregistered afterwards only when this registration
// added it (an archive registered before, or one refused, is left as it is).
#include <algorithm>
#include <string>
#include <utility>

#include "framework/app/game_app_base.h"

class ScopedPackRegistration {
 public:
  explicit ScopedPackRegistration(const std::string& archive) {
    CGameAppBase* app = GetGameApp();
    if (app == nullptr || archive.empty() || IsRegistered(*app, archive)) return;
    app->AddPackFile(archive);
    if (IsRegistered(*app, archive)) archive_ = archive;
  }
  ~ScopedPackRegistration() {
    if (archive_.empty()) return;
    if (CGameAppBase* app = GetGameApp()) app->RemovePackFile(archive_);
  }
  ScopedPackRegistration(const ScopedPackRegistration&) = delete;
  ScopedPackRegistration& operator=(const ScopedPackRegistration&) = delete;

  // Keeps the registration beyond this object; the name it added (empty: none).
  std::string Release() { return std::exchange(archive_, std::string()); }

  static bool IsRegistered(const CGameAppBase& app, const std::string& archive) {
    const auto& packs = app.GetPackList();
    return std::find(packs.begin(), packs.end(), archive) != packs.end();
  }

 private:
  std::string archive_;
};
