// The built-in stage compiles as a second-generation script and, against stand-ins of its three
// stage builtins, spawns the boss once and clears exactly once after the last boss of a plural
// list is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/script_engine.h"
#include "script/script_machine.h"
#include "script/script_value.h"
#include "tests/assets/asset_files.h"

namespace assettest {
namespace {

using namespace script;

type_registry& Types() {
  static type_registry types;
  return types;
}

struct FakeStage {
  int steps_left = 0;  // bosses of the path list not yet spawned
  bool boss = false;
  int spawns = 0, clears = 0;
};
FakeStage* g_stage = nullptr;

script_value* IsBossExisting(script_value* result, script_machine*, int, script_value*) {
  result->set_boolean(Types().boolean_type(), g_stage->boss);
  return result;
}
script_value* CreateBoss(script_value* result, script_machine*, int, script_value*) {
  ++g_stage->spawns;
  if (g_stage->steps_left > 0) {
    --g_stage->steps_left;
    g_stage->boss = true;
  }
  return result;
}
script_value* Clear(script_value* result, script_machine*, int, script_value*) {
  ++g_stage->clears;
  return result;
}

// The text between the braces that follow the leading token, as the stage reader extracts it.
std::string Body(const std::string& s) {
  size_t open = s.find('{');
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    depth += s[i] == '{' ? 1 : s[i] == '}' ? -1 : 0;
    if (depth == 0) return s.substr(open + 1, i - open - 1);
  }
  return "";
}

TEST(BuiltInStage, SpawnsOnceAndClearsOnceAfterThePluralList) {
  std::vector<uint8_t> bytes = ReadBytes(StagingDir() / "stage0.txt");
  std::string body = Body(std::string(bytes.begin(), bytes.end()));
  ASSERT_FALSE(body.empty());
  const builtin_row rows[] = {
      {"IsBossExisting", IsBossExisting, 0}, {"CreateEnemyBossFromSingleScriptFile", CreateBoss, 0}, {"Clear", Clear, 0}};
  auto engine = std::make_shared<script_engine>(&Types(), body.c_str(), 3, rows);
  ASSERT_FALSE(engine->get_error()) << engine->get_error_message() << " at line " << engine->get_error_line();
  ASSERT_NE(engine->find_event("MainLoop"), nullptr);

  FakeStage stage;
  stage.steps_left = 2;
  g_stage = &stage;
  script_machine machine(engine);
  machine.set_step_limit(1'000'000);
  machine.run();
  machine.call("Initialize");
  EXPECT_EQ(stage.spawns, 0) << "nothing may be spawned before the managers exist";
  for (int frame = 0; frame < 400; ++frame) {
    // The first boss dies at frame 100 and its successor appears in the same frame; the second
    // dies at frame 200.
    if (frame == 100) stage.steps_left--, stage.boss = true;
    if (frame == 200) stage.boss = false;
    machine.call("MainLoop");
    ASSERT_FALSE(machine.get_error()) << machine.get_error_message();
    if (frame < 259) {
      ASSERT_EQ(stage.clears, 0) << "cleared early at frame " << frame;
    }
  }
  EXPECT_EQ(stage.spawns, 1);
  EXPECT_EQ(stage.clears, 1);
  machine.call("Finalize");
  g_stage = nullptr;
}

}  // namespace
}  // namespace assettest
