#pragma once
// A world for the item tests: a program directory of its own, a headless device with "img\Item.png"
// and "img\Font.png" as plain white textures, a stage scene (score and play field), a task list behind
// the services the game layers reach (recording the system sounds), and the item manager as task 1013.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_manager.h"
#include "stg/builtin_images.h"
#include "stg/item/item_kinds.h"
#include "stg/item/item_manager.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"
#include "tests/support/recording_services.h"

namespace itemtest {

using Services = testsupport::RecordingServices;

class ItemWorld : public sorvane_test::GraphicsTest {
 protected:
  static constexpr int kFontWidth = 360;

  void SetUp() override {
    GraphicsTest::SetUp();
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    services_ = std::make_unique<Services>();
    stg::InstallSystemServices(services_.get());
    AddPixels(stg::kItemImage, 128, 64, std::vector<uint32_t>(128 * 64, 0xFFFFFFFF));
    AddPixels(stg::kFontImage, kFontWidth, 32, std::vector<uint32_t>(kFontWidth * 32, 0xFFFFFFFF));
    scene_ = std::make_unique<CSTGSystem>();
    items_ = new CSTGItemManager();
    services_->tasks.AddTask(items_, CSTGItemManager::kTaskId, 4, 3);
  }
  void TearDown() override {
    services_->tasks.DeleteAllTasks();
    scene_.reset();
    stg::InstallSystemServices(nullptr);
    services_.reset();
    manager_->DeleteTexture(stg::kItemImage);
    manager_->DeleteTexture(stg::kFontImage);
    dir_.reset();
  }

  // A probe player as task 1006 at (x, y).
  CSTGPlayerBase* AddPlayer(float x, float y) {
    auto* player = new CSTGPlayerBase();
    player->x = x;
    player->y = y;
    services_->tasks.AddTask(player, 1006, 1, 3);
    return player;
  }
  template <typename Item>
  Item* Add(Item* item) {
    items_->AddItem(item);
    return item;
  }
  StageScore& Score() { return scene_->GetScore(); }

  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<CSTGSystem> scene_;
  CSTGItemManager* items_ = nullptr;
};

}  // namespace itemtest
