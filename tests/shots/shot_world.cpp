/*
 * Builds and takes down the world each shot test runs in, and adds a player to its task list on
 * request.
 */
#include "tests/shots/shot_world.h"

#include "stg/builtin_images.h"
#include "stg/shot/builtin_shot_graphics.h"

namespace shottest {

void ShotWorld::SetUp() {
  GraphicsTest::SetUp();
  dir_ = std::make_unique<testsupport::ProgramDirectory>();
  services_ = std::make_unique<Services>();
  stg::InstallSystemServices(services_.get());
  registry_ = std::make_unique<RecordingRegistry>();
  items_ = std::make_unique<RecordingItems>();
  shotImage_ = AddPixels(stg::kShotImage, 512, 256, std::vector<uint32_t>(512 * 256, 0xFFFFFFFF));
  shots_ = new CSTGTaskShot();
  services_->tasks.AddTask(shots_, CSTGTaskShot::kTaskId, 3, 4);
}

void ShotWorld::TearDown() {
  // The tasks go first, while the services, item recorder and registry they may use still exist.
  // The installed services pointer is cleared before the object behind it is destroyed.
  services_->tasks.DeleteAllTasks();
  stg::InstallSystemServices(nullptr);
  services_.reset();
  items_.reset();
  registry_.reset();
  manager_->DeleteTexture(stg::kShotImage);
  dir_.reset();
}

CSTGPlayerBase* ShotWorld::AddPlayer(float x, float y) {
  auto* player = new CSTGPlayerBase();
  player->x = x;
  player->y = y;
  services_->tasks.AddTask(player, 1006, 1, 3);
  return player;
}

}  // namespace shottest
