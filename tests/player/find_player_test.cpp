// The running stage's player (task 1006) as shots and effects ask for it, through every change of
// the task list, including a new list made where an old one was.
#include "stg/player/find_player.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/task/task_ids.h"
#include "stg/player/player_base.h"
#include "tests/support/recording_services.h"

namespace {


struct PlainTask : CTaskWorkSpace {};

TEST(FindPlayer, FollowsEveryChangeOfTheTaskList) {
  std::optional<testsupport::RecordingServices> services;
  services.emplace();
  stg::InstallSystemServices(&*services);
  EXPECT_EQ(stg::FindPlayer(), nullptr);

  auto* first = new CSTGPlayerBase();
  services->tasks.AddTask(first, kPlayerTaskId, 1, 1);
  EXPECT_EQ(stg::FindPlayer(), first);
  // A second task under the id is refused: the answer stays.
  services->tasks.AddTask(new CSTGPlayerBase(), kPlayerTaskId, 1, 1);
  EXPECT_EQ(stg::FindPlayer(), first);
  // Other tasks come and go.
  services->tasks.AddTask(new PlainTask(), 1007, 2, 2);
  services->tasks.DeleteTask(1007);
  EXPECT_EQ(stg::FindPlayer(), first);

  services->tasks.DeleteTask(kPlayerTaskId);
  EXPECT_EQ(stg::FindPlayer(), nullptr);
  services->tasks.AddTask(new PlainTask(), kPlayerTaskId, 1, 1);
  EXPECT_EQ(stg::FindPlayer(), nullptr) << "a task under the id that is not a player";
  services->tasks.DeleteAllTasks();
  auto* second = new CSTGPlayerBase();
  services->tasks.AddTask(second, kPlayerTaskId, 1, 1);
  EXPECT_EQ(stg::FindPlayer(), second);

  // Other services with their own list.
  testsupport::RecordingServices other;
  auto* third = new CSTGPlayerBase();
  other.tasks.AddTask(third, kPlayerTaskId, 1, 1);
  stg::InstallSystemServices(&other);
  EXPECT_EQ(stg::FindPlayer(), third);
  stg::InstallSystemServices(&*services);
  EXPECT_EQ(stg::FindPlayer(), second);

  // A new list in the very storage of the old one, with the same number of changes.
  services.reset();
  services.emplace();
  EXPECT_EQ(stg::FindPlayer(), nullptr);
  services->tasks.AddTask(new PlainTask(), kPlayerTaskId, 1, 1);
  EXPECT_EQ(stg::FindPlayer(), nullptr);
  stg::InstallSystemServices(nullptr);
  EXPECT_EQ(stg::FindPlayer(), nullptr);
}

// A player asked for itself while it is being deleted is gone already.
struct SelfAskingPlayer : CSTGPlayerBase {
  explicit SelfAskingPlayer(CSTGPlayerBase** seen) : seen(seen) {}
  ~SelfAskingPlayer() override { *seen = stg::FindPlayer(); }
  CSTGPlayerBase** seen;
};

TEST(FindPlayer, APlayerBeingDeletedIsNoLongerFound) {
  testsupport::RecordingServices services;
  stg::InstallSystemServices(&services);
  CSTGPlayerBase* seen = nullptr;
  for (const bool all : {false, true}) {
    auto* player = new SelfAskingPlayer(&seen);
    services.tasks.AddTask(player, kPlayerTaskId, 1, 1);
    ASSERT_EQ(stg::FindPlayer(), player);
    seen = player;
    if (all)
      services.tasks.DeleteAllTasks();
    else
      services.tasks.DeleteTask(kPlayerTaskId);
    EXPECT_EQ(seen, nullptr) << (all ? "DeleteAllTasks" : "DeleteTask");
  }
  stg::InstallSystemServices(nullptr);
}

}  // namespace
