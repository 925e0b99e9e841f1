// The life-bar fill SetLife leaves, as one rule for both script generations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stg/enemy/life_bar_fill.h"
#include "tests/enemy/firstgen_enemy_world.h"
#include "tests/enemy/script_enemy_world.h"

namespace enemytest {
namespace {

struct Step {
  int32_t group, weight;
};
// One state of the boss path list, meaning its steps and the position reached, with the bar fill
// expected once SetLife has run.
struct Case {
  const char* what;
  std::vector<Step> steps;
  int32_t currentStep, currentGroup;
  float fill;
};

// The bar is empty (0) when the current step is the first of its group and full (1) otherwise.
// With groups 0, 0 the step 1 has one before it in its group, giving 1.0; with groups 0, 1 it
// opens group 1, giving 0.0. An empty list and a position past the end both give 1.0.
const Case kCases[] = {
    {"an empty list", {}, 0, 0, 1.0f},
    {"a single script", {{0, 100}}, 0, 0, 0.0f},
    {"the first step of a group", {{0, 100}, {0, 50}}, 0, 0, 0.0f},
    {"a later step of its group", {{0, 100}, {0, 50}}, 1, 0, 1.0f},
    {"the first step of the next group", {{0, 100}, {1, 50}}, 1, 1, 0.0f},
    {"a step after the last", {{0, 100}, {0, 50}}, 2, 0, 1.0f},
};

// Clears first because the fixtures pass the scene's own list, which still holds the steps of the
// case before.
void Fill(ScriptPathList& list, const Case& c) {
  list.Clear();
  for (const Step& s : c.steps) list.Add(s.group, s.weight, "step.txt");
  list.SetCurrentStep(c.currentStep);
  list.SetCurrentGroup(c.currentGroup);
}

TEST(LifeBarFillTest, EmptyForASingleBossAndAGroupsFirstStepFullOtherwise) {
  EXPECT_EQ(stg::LifeBarFillAfterSetLife(nullptr), 1.0f) << "no stage scene";
  for (const Case& c : kCases) {
    ScriptPathList list;
    Fill(list, c);
    EXPECT_EQ(stg::LifeBarFillAfterSetLife(&list), c.fill) << c.what;
  }
}

class SecondGenLifeBarFill : public ScriptEnemyWorld {};

TEST_F(SecondGenLifeBarFill, SetLifeFillsTheBarByTheRule) {
  Write("b.txt", "script_enemy_main { @Initialize { SetLife(100); } @MainLoop {} }");
  for (const Case& c : kCases) {
    // Must come before the spawn: SetLife runs in @Initialize while the boss is being added and
    // reads the list then.
    Fill(scene_->GetScriptPathList(), c);
    CSTGEnemyScriptVosk* boss = Spawn("b.txt", true);
    ASSERT_NE(boss, nullptr) << c.what;
    EXPECT_EQ(boss->lifeBarFill, c.fill) << c.what;
    // The next case then adds its boss to an empty manager.
    manager_->DeleteAllEnemy();
  }
}

class FirstGenLifeBarFill : public FirstGenEnemyWorld {};

TEST_F(FirstGenLifeBarFill, SetLifeFillsTheBarByTheRule) {
  for (const Case& c : kCases) {
    Fill(scene_->GetScriptPathList(), c);
    // The last argument makes the enemy a boss. The same table as above holds both script
    // generations to one rule.
    CSTGEnemyScript* boss = Main("SetLife(100);", "", true);
    ASSERT_NE(boss, nullptr) << c.what;
    EXPECT_EQ(boss->GetBarFill(), c.fill) << c.what;
    manager_->DeleteAllEnemy();
  }
}

}  // namespace
}  // namespace enemytest
