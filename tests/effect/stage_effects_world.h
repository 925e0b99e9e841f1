#pragma once
// A world for the cut-in, caption, flash and charge-up tests: the effect tests' world (application
// with its seeded generator, headless device and texture manager, fake services) plus a real task
// list holding probe tasks under the stage's ids, "img\Effect.png" and "img\System.png" as white
// sheets, and helpers that run effect frames and record what they draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/text_renderer.h"
#include "framework/task/task_manager.h"
#include "platform/gl/draw_log.h"
#include "stg/builtin_images.h"
#include "tests/effect/effect_world.h"
#include "tests/effect/expect_sprite.h"
#include "tests/support/drawn_quads.h"

namespace effecttest {

using platform::DrawRecord;

// A task that counts its works.
struct ProbeTask : CTaskWorkSpace {
  void Work() override { ++works; }
  int32_t works = 0;
};

class StageEffectsWorld : public effecttest::EffectWorld {
 protected:

  void SetUp() override {
    EffectWorld::SetUp();
    services_.tasks = &tasks_;
    effectSheet_ = AddPixels(stg::kEffectImage, 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
    systemSheet_ = AddPixels(stg::kSystemImage, 512, 512, std::vector<uint32_t>(512 * 512, 0xFFFFFFFF));
    text_ = std::make_unique<CTextRenderer>(graphics_);
    Effects();
  }
  void TearDown() override {
    EffectWorld::TearDown();
    text_.reset();
    tasks_.DeleteAllTasks();
    manager_->DeleteTexture(stg::kEffectImage);
    manager_->DeleteTexture(stg::kSystemImage);
  }

  // A probe task listed under the id (work and render layer 1).
  ProbeTask* AddTask(int32_t id) {
    auto* task = new ProbeTask;
    EXPECT_EQ(tasks_.AddTask(task, id, 1, 1), 1);
    return task;
  }
  // Writes an image file (a TGA of the texels) into the program directory.
  void WriteImage(const std::string& relative, int32_t w, int32_t h, uint32_t argb) {
    dir_->dir().Write(relative, sorvane_test::MakeTga(w, h, std::vector<uint32_t>(size_t(w) * h, argb)));
  }
  // The draws of one render pass of the effects.
  std::vector<DrawRecord> Draw() {
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    RenderFrame();
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  // The texture a draw used, by the name it has in the texture manager ("" when none matches).
  static std::string TextureOf(const DrawRecord& d) {
    return testsupport::TextureNameOf(*manager_, d.texture);
  }

  // A DrawRect call's corners and colour.
  static void ExpectRect(const DrawRecord& d, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour,
                         const std::string& where) {
    const std::vector<platform::ScreenVertex> v = d.ScreenVertices();
    ASSERT_EQ(v.size(), 4u) << where;
    EXPECT_FLOAT_EQ(v[0].x, left - 0.5f) << where;
    EXPECT_FLOAT_EQ(v[0].y, top - 0.5f) << where;
    EXPECT_FLOAT_EQ(v[3].x, right - 0.5f) << where;
    EXPECT_FLOAT_EQ(v[3].y, bottom - 0.5f) << where;
    EXPECT_EQ(v[0].diffuse, colour) << where;
  }

  CTaskManager tasks_;
  std::unique_ptr<CTextRenderer> text_;
  CTexture* effectSheet_ = nullptr;
  CTexture* systemSheet_ = nullptr;
};

}  // namespace effecttest
