#pragma once
// A world for the effect tests: a program directory with its application (seeded generator), the
// suite's headless device with its texture manager, services whose pending-return query a test sets,
// and probe effects that log their calls and can run an action inside them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/app/mersenne_twister.h"
#include "stg/effect/effect_base.h"
#include "stg/effect/effect_manager.h"
#include "stg/stage/system_services.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"

namespace effecttest {

using Log = std::vector<std::string>;

// Logs "<name>.work", "<name>.render", "<name>.dtor"; an action may end or delete the effect.
struct ProbeEffect : CSTGEffectBase {
  ProbeEffect(std::string name, Log* log, int32_t workLayer = 3, int32_t renderLayer = 3)
      : name(std::move(name)), log(log) {
    SetWorkLayer(workLayer);
    SetRenderLayer(renderLayer);
  }
  ~ProbeEffect() override {
    log->push_back(name + ".dtor");
    if (std::function<void()> a = onDestroy) a();
  }
  void Work() override {
    log->push_back(name + ".work");
    ++frameCounter;
    // A copy: the action may destroy this effect and the stored function with it.
    if (std::function<void(ProbeEffect&)> a = onWork) a(*this);
  }
  void Render() override {
    log->push_back(name + ".render");
    if (std::function<void(ProbeEffect&)> a = onRender) a(*this);
  }
  void Finish() { End(); }

  std::string name;
  Log* log;
  std::function<void(ProbeEffect&)> onWork, onRender;
  std::function<void()> onDestroy;
};

class TestServices : public stg::SystemServices {
 public:
  CTaskManager& GetTaskManager() override { return *tasks; }
  int32_t AddTaskById(int32_t) override { return 0; }
  bool HasSystemTask() const override { return true; }
  int32_t SetSlow(int32_t, int32_t) override { return 1; }
  void ReturnToMenu(int32_t) override { pending = true; }
  bool IsReturnToMenuPending() const override { return pending; }
  bool SaveSnapShot(const std::string&, int32_t, int32_t, int32_t, int32_t) override { return false; }
  void DrawNumber(float, float, int64_t, int32_t, int32_t, int32_t, uint32_t) override {}
  int32_t PlaySystemSE(int32_t id) override {
    sounds.push_back(id);
    return 1;
  }

  CTaskManager* tasks = nullptr;
  bool pending = false;
  std::vector<int32_t> sounds;
};

class EffectWorld : public sorvane_test::GraphicsTest {
 protected:
  static constexpr uint32_t kSeed = 20261215;

  void SetUp() override {
    GraphicsTest::SetUp();
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    dir_->app().SeedStageRand(kSeed);
    stg::InstallSystemServices(&services_);
  }
  void TearDown() override {
    effects_.reset();
    stg::InstallSystemServices(nullptr);
    dir_.reset();
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
  }

  CSTGTaskEffect& Effects() {
    if (!effects_) effects_ = std::make_unique<CSTGTaskEffect>();
    return *effects_;
  }
  ProbeEffect* AddProbe(const std::string& name, int32_t id = 0, int32_t workLayer = 3, int32_t renderLayer = 3) {
    auto probe = std::make_unique<ProbeEffect>(name, &log_, workLayer, renderLayer);
    ProbeEffect* raw = probe.get();
    Effects().AddEffect(std::move(probe), id);
    return raw;
  }
  // One frame of effects as the game task manager runs them: work layers 0-7, then render 0-8.
  void WorkFrame() {
    for (int32_t layer = 0; layer < 8; ++layer)
      if (effects_) effects_->WorkLayer(layer);
  }
  void RenderFrame() {
    for (int32_t layer = 0; layer < 9; ++layer)
      if (effects_) effects_->RenderLayer(layer);
  }
  // One frame as a play runs it, drawn or skipped (frame skipping); drawing uses the render pass's
  // generator.
  void PlayFrame(bool drawn) {
    WorkFrame();
    if (!drawn) return;
    CRenderPassScope render;
    RenderFrame();
  }
  // The play generator's words and the index of its next one, to compare logic states.
  std::vector<uint32_t> GeneratorState() const {
    const CMersenneTwister& logic = dir_->app().GetRandGenerator();
    std::vector<uint32_t> state(logic.GetState().begin(), logic.GetState().end());
    state.push_back(static_cast<uint32_t>(logic.GetIndex()));
    return state;
  }
  std::vector<int32_t> LiveIds() {
    std::vector<int32_t> ids;
    Effects().ForEachEffect([&](const CSTGEffectBase& e) { ids.push_back(e.GetEffectId()); });
    return ids;
  }

  Log log_;
  TestServices services_;
  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  std::unique_ptr<CSTGTaskEffect> effects_;
};

}  // namespace effecttest
