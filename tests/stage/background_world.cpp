/*
 * Gives the background tests a scene with a live effect manager, switches for the conditions a
 * background reacts to, and a way to draw a frame and read a pixel. SetUp routes message boxes and
 * script-list returns into the fixture's fields, and TearDown unhooks them before the base world
 * goes. The script routines find their task through the machine's owner pointer, so that owner is
 * set before the machine runs.
 */
#include "tests/stage/background_world.h"

#include "framework/task/task_ids.h"
#include "platform/message_box.h"
#include "script/script_services.h"
#include "stg/effect/effect_manager.h"

namespace stagetest {

namespace {

struct MarkerEffect : CSTGEffectBase {
  void Work() override {}
  void Render() override {}
};

// The cast is unchecked: it holds because the constructor below passes its own task as the owner
// of the machine that gets these routines.
ProbeScriptTask& OwnerOf(script::script_machine* machine) {
  return *static_cast<ProbeScriptTask*>(machine->get_owner());
}

script::script_value* LogDrawState(script::script_value* result, script::script_machine* machine, int,
                                   script::script_value*) {
  ProbeScriptTask& owner = OwnerOf(machine);
  int32_t r = 0, g = 0, b = 0;
  owner.GetDrawColour(&r, &g, &b);
  owner.drawStates.push_back(std::to_string(owner.GetDrawAlpha()) + " " + std::to_string(r) + " " +
                             std::to_string(g) + " " + std::to_string(b));
  return result;
}

script::script_value* SetDrawAlpha(script::script_value* result, script::script_machine* machine, int,
                                   script::script_value* argv) {
  // The script's number loses its fraction here, so 127.9 sets 127.
  OwnerOf(machine).SetDrawAlpha(static_cast<int32_t>(argv[0].as_real()));
  return result;
}

const script::builtin_row kRows[] = {{"LogDrawState", LogDrawState, 0}, {"SetDrawAlpha", SetDrawAlpha, 1}};

script::type_registry& Types() {
  static script::type_registry types;
  return types;
}

}  // namespace

ProbeScriptTask::ProbeScriptTask(const std::string& text) {
  path_ = "script\\stage.txt";
  fileText_ = std::make_shared<const std::string>(text);
  blockText_ = fileText_;
  // The 2 is the length of kRows and must change with it.
  engine_ = std::make_shared<script::script_engine>(&Types(), blockText_->c_str(), 2, kRows);
  // A compile error fails the test and leaves machine_ null, so nothing runs.
  if (engine_->get_error()) {
    ADD_FAILURE() << engine_->get_error_message();
    return;
  }
  machine_ = std::make_unique<script::script_machine>(engine_);
  machine_->set_owner(this);
  machine_->run();
}

// The machine goes first, while drawStates and the rest of its owner still exist.
ProbeScriptTask::~ProbeScriptTask() { machine_.reset(); }

void BackgroundWorld::SetUp() {
  StageWorld::SetUp();
  AddScene();
  services_->tasks.AddTask(new CSTGTaskEffect(), CSTGTaskEffect::kTaskId, 3, 3);
  platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
    boxes_.emplace_back(std::string(caption), std::string(text));
    return platform::IDOK;
  });
  script::set_script_list_return([this] { ++returnsToList_; });
}

void BackgroundWorld::TearDown() {
  // Both hooks capture this fixture, so they must not outlive it.
  script::set_script_list_return(nullptr);
  platform::SetMessageBoxHook({});
  StageWorld::TearDown();
}

void BackgroundWorld::SetEffect(int32_t id, bool on) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  // A failed ASSERT leaves this helper, not the calling test.
  ASSERT_NE(effects, nullptr);
  if (on) {
    effects->AddEffect(std::make_unique<MarkerEffect>(), id);
  } else {
    effects->DeleteById(id);
  }
}

void BackgroundWorld::SetSpellBackground(bool on) {
  if (on) {
    services_->tasks.AddTask(new ProbeTask("spellBackground", &log_), kSpellCardBackgroundTaskId, 3, 0);
  } else {
    services_->tasks.DeleteTask(kSpellCardBackgroundTaskId);
  }
}

ProbeScriptTask* BackgroundWorld::AddStageScript(const std::string& text) {
  auto* script = new ProbeScriptTask(text);
  services_->tasks.AddTask(script, 1009, 4, 8);
  return script;
}

uint32_t BackgroundWorld::RenderAndRead(int x, int y) {
  graphics_->SetRenderTarget("DEFAULT");
  graphics_->SetViewport(0, 0, 640, 480);
  // Depth is cleared too, so an earlier frame cannot hide this one; an undrawn pixel reads
  // 0xFF000000.
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
  for (CTaskWorkSpace* task : services_->tasks.GetTaskList())
    if (task != nullptr && task->GetRenderCounter() > 0 && task->GetTaskId() != CSTGSystem::kTaskId) task->Render();
  // A task's Render may have left another viewport set.
  graphics_->SetViewport(0, 0, 640, 480);
  return Pixel(x, y);
}

}  // namespace stagetest
