#pragma once
// Runs the real program headless for a test: CTALVERNApp on a program directory of the test's own
// (sorvan.dat from the build, the test's files, an optional config.dat), a fake clock whose sleeps
// advance it (pacing then runs at exactly 60 frames per second and no real time passes), scripted
// keyboard and pads, and message boxes recorded and answered OK. It does not take the single-
// instance lock (the entry point's job). Destroying it finalises and deletes the application and
// puts every hook back, so a second driver in the same process starts afresh.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "front/game_start.h"
#include "front/talvern_app.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class HeadlessDriver {
 public:
  struct Options {
    // Files to put under the program directory (relative path, bytes).
    std::vector<std::pair<std::string, std::string>> files;
    // Runs after the application object is made and before Init (creators, settings ...).
    std::function<void(CTALVERNApp&)> beforeStart;
    bool withBuiltInPack = true;
    int pads = 0;  // joypads the scripted input has (all readable, centred, buttons up)
  };

  struct TaskState {
    int32_t id, workLayer, renderLayer, workCounter, renderCounter, param;
    bool operator==(const TaskState&) const = default;
  };
  struct SceneState {
    int64_t score = 0;
    int32_t graze = 0, point = 0, normPoint = 0;
    float rate = 0, maximumRate = 0;
    int32_t missCount = 0, missInSpell = 0, bombCount = 0, bombInSpell = 0;
    int32_t recordingFlag = 0, playbackFlag = 0, fieldViewportFlag = 0, fatalErrorFlag = 0, clearedFlag = 0;
    int32_t stageIndex = 0, stageFrameCounter = 0;
    size_t presentStageRecords = 0;
  };
  struct PlayerState {
    float x = 0, y = 0;
    int32_t state = 0, lives = 0;
    float bombs = 0;
  };
  struct State {
    int32_t frame = 0;
    std::vector<TaskState> tasks;  // in list order
    std::optional<SceneState> scene;    // while a play runs
    std::optional<PlayerState> player;  // while the play has a player
    // Ids of the play's objects in their managers' orders (enemies by slot).
    std::vector<int32_t> enemyIds, shotIds, effectIds;
    std::vector<std::pair<std::string, std::string>> boxes;  // caption, text (UTF-8)
    std::vector<std::string> files;  // written under the program directory ('/'-separated), sorted
  };

  HeadlessDriver();
  explicit HeadlessDriver(Options options);
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  // Whether Initialize succeeded.
  bool Started() const { return started_; }
  CTALVERNApp& app() { return *app_; }
  const TempDir& dir() const { return dir_; }
  FakeClock& clock() { return clock_; }
  ScriptedInput& input() { return *input_; }

  // Keys (DirectInput scan codes), by the number of the frame (counted from 0 by this driver) whose
  // input update first sees them: held for a run of frames, or pressed and released.
  void Hold(int32_t key, int32_t fromFrame, int32_t frames);
  void Press(int32_t key, int32_t frame);
  void Release(int32_t key, int32_t frame);
  // Holds keys for every frame from now on, or no key (the held sets above still apply).
  void SetHeld(std::vector<int32_t> keys) { held_ = std::move(keys); }

  // Runs turns of the run loop until MainLoop has run `frames` times or the program ends; the
  // window counts as active. The number of frames run.
  int32_t Step(int32_t frames);
  bool Ended() const { return ended_; }
  int32_t FramesRun() const { return framesRun_; }

  // Clears the scene as leaving the menus does (only the system task stays) and adds a one-shot
  // starter as task 7 (work layer 7, render layer 3, where the detail panel sits) that runs `start`
  // in its next Work and then deletes itself. Returns after that frame with start's answer.
  bool StartPlay(std::function<bool()> start);
  // The same through the game start routine.
  bool StartPlay(const GameStartRequest& request);

  State GetState() const;
  // The presented picture (640 x 480 ARGB words, top row first), read back from the back buffer.
  std::vector<uint32_t> ReadPicture() const;
  // A hash of the logic state: the application's logic generator (not the visual one), the task
  // list with counters and parameters, and while a play runs the scene's script generator, its
  // scoring fields, counters and stage frame counter, and the player's position, state, lives,
  // bombs and invincibility (floats by their bits), every enemy's slot, id, position, speed, angle,
  // life, movement mode, frame count, timer and invincibility in slot order with the next enemy id,
  // every shot's id, position, speed, angle, life, frame count, delay and dying count in list order,
  // every item's id, kind, position, speed, angle, age, fade time, value and collecting and collected
  // flags in list order, and every effect's id, position, frame count and layers in list order. Nothing time-, pacing- or
  // drawing-dependent.
  uint64_t StateHash() const;
  // StateHash as a replay recorded from a restart within the scene gives it back: the tasks in id
  // order (the restart adds them into places the list freed) and without the scene's own frame
  // count (it runs on from the scene's start).
  uint64_t PlayHash() const;
  // StateHash after each frame whose logic ran, in order.
  const std::vector<uint64_t>& LogicHashes() const { return hashes_; }
  // The index in LogicHashes of the last frame run (the frame a play just started in); 0 before any,
  // so that a play that did not start fails its comparison instead of reading before the list.
  size_t LastHashIndex() const { return hashes_.empty() ? 0 : hashes_.size() - 1; }

  const std::vector<std::pair<std::string, std::string>>& Boxes() const { return boxes_; }

 private:
  void FeedKeys(int32_t frame);
  uint64_t Hash(bool wholeScene) const;

  TempDir dir_;
  std::string savedDirectory_;
  FakeClock clock_;
  ScriptedInput* input_ = nullptr;
  std::unique_ptr<CTALVERNApp> app_;
  bool started_ = false;
  bool ended_ = false;
  int32_t framesRun_ = 0;
  std::vector<int32_t> held_;
  std::map<int32_t, std::vector<std::pair<int32_t, bool>>> events_;  // frame -> (key, down)
  std::vector<bool> down_ = std::vector<bool>(256, false);
  std::vector<std::pair<std::string, std::string>> boxes_;
  std::vector<uint64_t> hashes_;
};

}  // namespace testsupport
