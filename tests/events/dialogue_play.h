#pragma once
// Dialogue plays run by the whole program headless: a probe stage with a boss whose file holds
// script_event blocks; the boss follows the dialogue (x = 100 + GetEventStep(), y 50 while OnEvent
// holds, else 150). Helpers find the running dialogue and step the play to its frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/task/task_manager.h"
#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/event/event_script_vosk.h"
#include "stg/stage/system_services.h"
#include "tests/stage/probe_play.h"
#include "tests/support/headless_driver.h"

namespace eventstest {

using testsupport::HeadlessDriver;

constexpr int32_t kDikZ = 0x2C, kDikCtrl = 0x1D, kDikDown = 0xD0, kDikUp = 0xC8;

// The boss: four bullets on frame 5, the dialogue `block` on frame 10, then it follows the dialogue.
inline std::string BossScript(const std::string& block, const std::string& events) {
  return "script_enemy_main {\n"
         "  let frame = 0;\n"
         "  @Initialize { SetLife(1000); SetX(100); SetY(150); }\n"
         "  @MainLoop {\n"
         "    if (frame == 5) { loop(4) { CreateShot01(GetX(), GetY(), 0.5, 90, RED01, 0); } }\n"
         "    if (frame == 10) { CreateEventFromScript(\"" + block + "\"); }\n"
         "    if (OnEvent()) { SetX(100 + GetEventStep()); SetY(50); } else { SetY(150); }\n"
         "    frame++;\n"
         "  }\n"
         "  @DrawLoop {}\n"
         "}\n" + events;
}

inline CSTGEventScriptVosk* RunningDialogue() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  return tasks != nullptr ? dynamic_cast<CSTGEventScriptVosk*>(tasks->GetTask(CSTGEventScriptVosk::kTaskId))
                          : nullptr;
}

inline CSTGEnemyBase* Boss() { return GetSTGTaskEnemy() != nullptr ? GetSTGTaskEnemy()->GetBoss() : nullptr; }

inline int32_t PlayerParam(const HeadlessDriver& driver) {
  for (const HeadlessDriver::TaskState& t : driver.GetState().tasks)
    if (t.id == 1006) return t.param;
  return -1;
}

// Starts the probe stage (script version 2) with script\boss.txt as the boss.
inline void StartBossPlay(HeadlessDriver& driver) {
  ASSERT_TRUE(driver.Started());
  GameStartRequest request = stagetest::probeplay::StageRequest();
  request.scriptVersion = 2;
  ASSERT_TRUE(driver.StartPlay(request));
  ASSERT_NE(GetSTGTaskEnemy(), nullptr);
  CSTGEnemySpawnRecord record;
  record.scriptPath = driver.app().GetCurrentDirectory() + "script\\boss.txt";
  GetSTGTaskEnemy()->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
}

// Steps until the dialogue exists (at most `limit` frames); false when it never came.
inline bool StepToDialogue(HeadlessDriver& driver, int32_t limit = 40) {
  for (int32_t i = 0; i < limit; ++i) {
    driver.Step(1);
    if (RunningDialogue() != nullptr) return true;
  }
  return false;
}

}  // namespace eventstest
