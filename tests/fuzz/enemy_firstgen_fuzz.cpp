// Arbitrary bytes as a first-generation enemy file through the enemy's start and 30 frames of work
// and drawing, as an ordinary enemy or as the boss, with the shot manager (shot scripts and named
// programs fly) and all interpreters under one shared statement budget. No crash, no sanitizer report, no
// hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "script/firstgen/script_base.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"

namespace {

constexpr uint64_t kStatementBudget = 5000;
constexpr int kFrames = 30;

// The program directory of the run: a fresh temporary directory holding the input as "enemy.txt".
const std::string& NativeDirectory() {
  static const std::string dir = [] {
    char name[] = "/tmp/enemy_firstgen_fuzz_XXXXXX";
    const char* made = mkdtemp(name);
    if (made == nullptr) std::abort();
    platform::SetNativeApplicationDirectory(made);
    platform::SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return platform::IDOK; });
    return std::string(made) + "/";
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& dir = NativeDirectory();
  // The first byte chooses boss or ordinary enemy; the rest is the file.
  const bool boss = (data[0] & 1) != 0;
  std::ofstream(dir + "enemy.txt", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  // One budget for every interpreter of the input: a "@Finalize" that makes a shot script which ends
  // at once would otherwise make them without end.
  CScriptBase::SetSharedStatementBudget(kStatementBudget);
  {
    CSTGSystem scene;
    scene.GetScriptPathList().Add(0, 100, platform::ApplicationDirectory() + "enemy.txt");
    scene.GetScriptPathList().Add(0, 100, platform::ApplicationDirectory() + "enemy.txt");
    CSTGTaskEffect effects;
    auto shots = std::make_unique<CSTGTaskShot>();
    auto enemies = std::make_unique<CSTGTaskEnemy>();
    auto enemy = std::make_unique<CSTGEnemyScript>(platform::ApplicationDirectory() + "enemy.txt", std::nullopt, 0, 0,
                                                   224.0f, 120.0f, 0.0f, 0.0f, 0.0);
    if (boss) enemies->AddBoss(std::move(enemy));
    else enemies->AddEnemy(std::move(enemy));
    for (int i = 0; i < kFrames; ++i) {
      enemies->Work();
      shots->Work();
      enemies->Render();
      shots->Render();
      for (int layer = 0; layer < 8; ++layer) effects.WorkLayer(layer);
    }
    // The order of a scene clear: effects, enemies, shots.
    effects.DeleteAll();
    enemies.reset();
    shots.reset();
  }
  return 0;
}
