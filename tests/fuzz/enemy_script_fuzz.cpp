// Arbitrary enemy-file text through the script enemy's load (file, main block, includes, named
// blocks, compile), its start and a few frames of work and drawing, as an ordinary enemy or as the
// boss, with every routine bounded in steps. No crash, no sanitizer report, no hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "script/script_services.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/stage/stg_system.h"

namespace {

constexpr uint64_t kStepLimit = 20000;
constexpr int kFrames = 6;

// The program directory of the run: a fresh temporary directory holding the input as "enemy.txt".
const std::string& NativeDirectory() {
  static const std::string dir = [] {
    char name[] = "/tmp/enemy_script_fuzz_XXXXXX";
    const char* made = mkdtemp(name);
    if (made == nullptr) std::abort();
    platform::SetNativeApplicationDirectory(made);
    platform::SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return platform::IDOK; });
    script::set_script_message_box([](const std::string&, const std::string&) {});
    CSTGEnemyScriptVosk::SetStepLimitForTesting(kStepLimit);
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
  {
    CSTGSystem scene;
    CSTGTaskEffect effects;
    CSTGTaskEnemy enemies;
    CSTGEnemySpawnRecord record;
    record.scriptPath = platform::ApplicationDirectory() + "enemy.txt";
    record.x = 224.0f;
    record.y = 120.0f;
    auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(record));
    if (boss) enemies.AddBoss(std::move(enemy));
    else enemies.AddEnemy(std::move(enemy));
    for (int i = 0; i < kFrames; ++i) {
      enemies.Work();
      enemies.Render();
      for (int layer = 0; layer < 8; ++layer) effects.WorkLayer(layer);
    }
    // The order of a scene clear: effects, then enemies.
    effects.DeleteAll();
  }
  return 0;
}
