// What scripts may make and walk: every creation path past its manager's limit makes nothing,
// answers -1 and leaves the live count at the limit; the walks over shots, effects, items and enemy
// slots and every creation cost the running script's budget one object each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/run_budget.h"
#include "stg/effect/effect_base.h"
#include "stg/item/item_kinds.h"
#include "stg/item/item_manager.h"
#include "tests/builtins/builtin_world.h"

namespace builtintest {
namespace {

using script::run_budget;
using script::script_machine;
using script::script_value;

// Every creation row of the enemy table, each answering an id but CreateItem.
const char kCreations[] =
    "Out(CreateShot01(10, 10, 1, 90, RED01, 0));"
    "Out(CreateShot02(10, 10, 1, 90, 0, 2, RED01, 0));"
    "Out(CreateShot11(10, 10, 1, 1, RED01, 0));"
    "Out(CreateShot12(10, 10, 1, 1, 0, 0, 2, 2, RED01, 0));"
    "Out(CreateLaser01(10, 10, 1, 90, 60, 8, RED01, 0));"
    "CreateShotA(1, 10, 10, 0); SetShotDataA(1, 0, 1, 90, 0, 0, 0, RED01); Out(FireShot(1));"
    "Out(Obj_Create(OBJ_SHOT)); Out(Obj_Create(OBJ_LASER)); Out(Obj_Create(OBJ_SINUATE_LASER));"
    "Out(CreateShotFromScript(\"Bullet\", 10, 10, 1, 90, 0, 0));"
    "Out(Obj_Create(OBJ_EFFECT));"
    "Out(CreateEnemyFromScript(\"Child\", 0, 0, 0, 0, 0));"
    "CreateItem(ITEM_SCORE, 10, 10);";
constexpr size_t kAnsweringCreations = 12;

class ObjectLimitsTest : public BuiltinWorld {
 protected:
  void SetUp() override {
    BuiltinWorld::SetUp();
    items_ = std::make_unique<CSTGItemManager>();
    Write("f.txt",
          "script_enemy_main { @Initialize { } @MainLoop { } }\n"
          "script_enemy Child { @Initialize { } @MainLoop { } }\n"
          "script_shot Bullet { @Initialize { } @MainLoop { } }\n");
    owner_ = Spawn("f.txt");
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    run_budget::set_full_for_testing(0);
    items_.reset();
    BuiltinWorld::TearDown();
  }

  std::vector<std::string> RunCreations() {
    std::vector<std::string> answers;
    for (const script_value& v : Run(std::string("@MainLoop { ") + kCreations + " }", owner_))
      answers.push_back(std::to_string(static_cast<int64_t>(v.as_real())));
    EXPECT_EQ(error_, "");
    return answers;
  }

  std::unique_ptr<CSTGItemManager> items_;
  CSTGEnemyScriptVosk* owner_ = nullptr;
};

TEST_F(ObjectLimitsTest, PastEachLimitACreationMakesNothingAndAnswersMinusOne) {
  // With room every creation makes its object.
  const std::vector<std::string> made = RunCreations();
  ASSERT_EQ(made.size(), kAnsweringCreations);
  for (const std::string& id : made) EXPECT_NE(id, "-1");
  ASSERT_EQ(items_->GetItemCount(), 1);

  while (shots_->HasRoom()) shots_->AddShot(new CSTGShotBase, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  while (effects_->HasRoom(0)) effects_->AddEffect(std::make_unique<CSTGEffectBase>(), 0);
  while (items_->GetItemCount() < CSTGItemManager::kMaxItems) items_->AddItem(new CSTGItem_Score(0, 0));
  while (manager_->HasRoom()) ASSERT_NE(Add("filler"), nullptr);

  EXPECT_EQ(RunCreations(), std::vector<std::string>(kAnsweringCreations, "-1"));
  EXPECT_EQ(shots_->GetShotCount(), CSTGTaskShot::kIdCount);
  EXPECT_EQ(effects_->GetEffectCount(), CSTGTaskEffect::kMaxEffects);
  EXPECT_EQ(effects_->AddEffect(std::make_unique<CSTGEffectBase>(), CSTGTaskEffect::kBorderId), CSTGEffectBase::kNoId)
      << "fixed ids count too";
  EXPECT_EQ(items_->GetItemCount(), CSTGItemManager::kMaxItems);
  EXPECT_EQ(manager_->GetEnemyNum(), CSTGTaskEnemy::kSlotCount);
  EXPECT_TRUE(owner_->CreatedEffectIds().size() == 1) << "a refused effect is not listed with its creator";
}

// The budget left, as the machine hands it over around every native call.
script_value* Left(script_value* r, script_machine* m, int, script_value*) {
  *r = script_value(m->get_registry()->real_type(), static_cast<double>(run_budget::left()));
  return r;
}

class ObjectChargeTest : public ObjectLimitsTest {
 protected:
  // What the statement cost the entry, steps included; the machine's error in error_.
  uint64_t Cost(const std::string& statement) {
    static const stg::BuiltinRows rows = [] {
      stg::BuiltinRows r = stg::BuiltinTable(script::script_kind::enemy);
      r.push_back({"Out", Out, 1});
      r.push_back({"Left", Left, 0});
      return r;
    }();
    const std::string text = "@MainLoop { Out(Left()); " + statement + "; Out(Left()); }";
    auto engine =
        std::make_shared<script::script_engine>(&types_, text.c_str(), static_cast<int>(rows.size()), rows.data());
    EXPECT_FALSE(engine->get_error()) << engine->get_error_message();
    std::vector<script_value> values;
    CollectedValues() = &values;
    script_machine machine(engine);
    machine.set_owner(static_cast<CSTGScriptVoskBase*>(owner_));
    machine.run();
    machine.call("MainLoop");
    CollectedValues() = nullptr;
    error_ = machine.get_error() ? machine.get_error_message() : "";
    if (values.size() != 2) return 0;
    return static_cast<uint64_t>(values[0].as_real() - values[1].as_real());
  }
};

TEST_F(ObjectChargeTest, AWalkCostsAnObjectForEachObjectItPasses) {
  constexpr uint64_t kShots = 1000, kEffects = 300, kItems = 700;
  struct Case {
    const char* statement;
    uint64_t walked;  // what the objects made below add to the walk
  };
  const Case cases[] = {
      {"GetEnemyShotCount()", kShots},
      {"GetEnemyShotCountEx(0, 0, 10, ALL)", kShots},
      {"DeleteEnemyShot(ALL)", kShots},
      {"DeleteEnemyShotInCircle(ALL, 0, 0, 10)", kShots},
      {"OnBomb()", 0},  // the bomb is found by its fixed id in the index: no walk, however many effects
      {"CollectItems()", kItems},
  };
  std::vector<uint64_t> before;
  for (const Case& c : cases) before.push_back(Cost(c.statement));
  for (uint64_t i = 0; i < kShots; ++i)
    shots_->AddShot(new CSTGShotBase, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  for (uint64_t i = 0; i < kEffects; ++i) effects_->AddEffect(std::make_unique<CSTGEffectBase>(), 0);
  for (uint64_t i = 0; i < kItems; ++i) items_->AddItem(new CSTGItem_Score(0, 0));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Cost(cases[i].statement) - before[i], cases[i].walked * run_budget::kPerObject) << cases[i].statement;
    EXPECT_EQ(error_, "") << cases[i].statement;
  }

  // Walks of the enemy slots pass all 256; a creation costs one object (against a refused kind).
  EXPECT_EQ(Cost("EnumEnemyBegin()") - Cost("EnumEnemyEnd()"), CSTGTaskEnemy::kSlotCount * run_budget::kPerObject);
  EXPECT_EQ(Cost("Obj_Create(OBJ_SHOT)") - Cost("Obj_Create(1)"), run_budget::kPerObject);
  EXPECT_EQ(Cost("CreateItem(ITEM_SCORE, 0, 0)") - Cost("CreateItem(9, 0, 0)"), run_budget::kPerObject);
}

TEST_F(ObjectChargeTest, ALoopOfWalksEndsWithinAShrunkBudget) {
  // Ten walks of a thousand shots are 160,000 units; the steps alone are far fewer.
  run_budget::set_full_for_testing(100'000);
  Cost("loop(10) { GetEnemyShotCount(); }");
  EXPECT_EQ(error_, "");
  for (int i = 0; i < 1000; ++i) shots_->AddShot(new CSTGShotBase, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  Cost("loop(10) { GetEnemyShotCount(); }");
  EXPECT_NE(error_.find(script::kRanTooLongMessage), std::string::npos) << error_;
}

}  // namespace
}  // namespace builtintest
