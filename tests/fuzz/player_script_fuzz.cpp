// Arbitrary player-file text through the player script's load (file, "#include_script", main block,
// spell scan, compile), its top level and "Initialize", and a few frames of work and drawing in every
// state, with the spells it starts worked by the effect manager and every event bounded in steps.
// No crash, no sanitizer report, no hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "script/script_services.h"
#include "stg/bomb/spell_script.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_script.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"

namespace {

constexpr uint64_t kStepLimit = 20000;
constexpr int kFrames = 8;

// The program directory of the run: a fresh temporary directory holding the input as "player.txt".
const std::string& NativeDirectory() {
  static const std::string dir = [] {
    char name[] = "/tmp/player_script_fuzz_XXXXXX";
    const char* made = mkdtemp(name);
    if (made == nullptr) std::abort();
    platform::SetNativeApplicationDirectory(made);
    platform::SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return platform::IDOK; });
    script::set_script_message_box([](const std::string&, const std::string&) {});
    CSTGPlayerScriptVosk::SetStepLimitForTesting(kStepLimit);
    CSTGSpellScriptVosk::SetStepLimitForTesting(kStepLimit);
    return std::string(made) + "/";
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = NativeDirectory();
  std::ofstream(dir + "player.txt", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    CSTGSystem scene;
    CSTGTaskEffect effects;
    CSTGTaskEnemy enemies;
    CSTGTaskShot shots;
    CSTGTaskHit hit;
    CSTGPlayerScriptVosk player(platform::ApplicationDirectory() + "player.txt");
    for (int i = 0; i < kFrames; ++i) {
      // Every state in turn: normal, dialogue, the death-bomb window, respawn, game over.
      static constexpr int32_t kStates[] = {0, 0, 2, 0, 4, 3, 0, 1};
      player.state = kStates[i];
      player.stateTimer = 30;
      player.bombRequest = i % 3 == 0 ? 1 : 0;
      player.Work();
      player.Render();
      for (int layer = 0; layer < 8; ++layer) effects.WorkLayer(layer);
      shots.Work();
      hit.Work();
      hit.ClearRecords();
    }
    // The order of a scene clear: effects, then shots, then the player.
    effects.DeleteAll();
    shots.DeleteAllShots();
  }
  return 0;
}
