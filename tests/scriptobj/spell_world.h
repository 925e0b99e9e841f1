#pragma once
// A stage for spell-card and player scripts: the bombs' world (seeded generator, fake services, a
// stage scene, the effect, enemy, shot and hit managers, a probe player as task 1006 and a probe
// stage background as task 1002), a probe spell-card background as task 1003, script boxes
// captured, and test tables: the spell and player tables each with a row Log(text) that appends to
// the log.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/task/task_ids.h"
#include "script/script_machine.h"
#include "script/script_services.h"
#include "stg/bomb/spell_script.h"
#include "stg/builtin/builtin_tables.h"
#include "tests/bomb/bomb_world.h"

namespace scriptobjtest {

inline std::vector<std::string>*& ScriptLog() {
  static std::vector<std::string>* log = nullptr;
  return log;
}

inline script::script_value* TestLog(script::script_value* r, script::script_machine*, int, script::script_value* a) {
  if (ScriptLog() != nullptr) ScriptLog()->push_back(script::to_mbcs(a[0].as_string()));
  return r;
}

// The program's table of the kind plus Log.
inline const stg::BuiltinRows& TestTable(script::script_kind kind) {
  static const auto make = [](script::script_kind k) {
    stg::BuiltinRows rows = stg::BuiltinTable(k);
    rows.push_back({"Log", TestLog, 1});
    return rows;
  };
  static const stg::BuiltinRows spell = make(script::script_kind::spell);
  static const stg::BuiltinRows player = make(script::script_kind::player);
  return kind == script::script_kind::spell ? spell : player;
}

class SpellWorld : public bombtest::BombWorld {
 protected:
  void SetUp() override {
    BombWorld::SetUp();
    spellBackground_ = new bombtest::ProbeBackground();
    services_->tasks.AddTask(spellBackground_, kSpellCardBackgroundTaskId, 3, 0);
    ScriptLog() = &log_;
    stg::SetScriptTableForTesting(script::script_kind::spell, &TestTable(script::script_kind::spell));
    stg::SetScriptTableForTesting(script::script_kind::player, &TestTable(script::script_kind::player));
    script::set_script_message_box([this](const std::string& caption, const std::string& text) {
      boxes_.emplace_back(caption, text);
      log_.push_back("box");
    });
  }
  void TearDown() override {
    effects_->DeleteAll();
    script::set_script_message_box(nullptr);
    stg::SetScriptTableForTesting(script::script_kind::spell, nullptr);
    stg::SetScriptTableForTesting(script::script_kind::player, nullptr);
    BombWorld::TearDown();
    ScriptLog() = nullptr;
  }

  // A spell of the block text, compiled with the test spell table, as UseSpellCard would make it.
  SpellScriptRecord Record(const std::string& block, script::script_value argument = {}) const {
    SpellScriptRecord record;
    record.scriptPath = dir_->dir().internal() + "player\\p.txt";
    record.cachePath = record.scriptPath;
    record.fileText = std::make_shared<const std::string>(block);
    record.blockText = record.fileText;
    const stg::BuiltinRows& rows = stg::ScriptTable(script::script_kind::spell);
    record.engine = std::make_shared<script::script_engine>(scene_->GetTypeRegistry(), block.c_str(),
                                                            static_cast<int>(rows.size()), rows.data());
    record.argument = std::move(argument);
    return record;
  }
  // Adds the spell under the bomb's id.
  CSTGSpellScriptVosk* StartSpell(const std::string& block) {
    auto spell = std::make_unique<CSTGSpellScriptVosk>(Record(block));
    CSTGSpellScriptVosk* raw = spell.get();
    effects_->AddEffect(std::move(spell), CSTGTaskEffect::kBombId);
    return raw;
  }
  // One frame of the effects' work (layer 3, then the sweep of layer 7) and the hit pass.
  void Frame() {
    effects_->WorkLayer(3);
    hit_->Work();
    effects_->WorkLayer(7);
    hit_->ClearRecords();
  }
  // The log lines that do not begin with "se " or "slow ".
  std::vector<std::string> ScriptLines() const {
    std::vector<std::string> lines;
    for (const std::string& l : log_)
      if (l.rfind("se ", 0) != 0 && l.rfind("slow ", 0) != 0) lines.push_back(l);
    return lines;
  }

  bombtest::ProbeBackground* spellBackground_ = nullptr;
  std::vector<std::pair<std::string, std::string>> boxes_;
};

}  // namespace scriptobjtest
