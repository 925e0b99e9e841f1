/*
 * Drives a stage scene through whole plays with the StageWorld fixture and checks what it leaves
 * behind: log lines, message boxes, textures, packs, counters and replay files. A test adds a
 * scene, picks recording or playback where it needs one, starts the stage and then steps it with
 * full frames, a PostFrame pass or direct Work calls. The task list, the log and the box list are
 * shared for the length of a test, so a test that runs several plays deletes all tasks between
 * them and clears the log or takes a baseline count. The later tests check single setters, and a
 * probe window that writes into the same log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/file/pack_writer.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/texture_manager.h"
#include "platform/codepage.h"
#include "tests/stage/stage_world.h"
#include "tests/support/temp_dir.h"

namespace stagetest {
namespace {

constexpr int kEscape = 0x01;
constexpr int kBackspace = 0x0E;

class StageSceneTest : public StageWorld {
 protected:
  // A play as the game start leaves it: recording, the stage started in the current frame.
  CSTGSystem* StartPlay() {
    CSTGSystem* scene = AddScene();
    // Recording must begin before StartStage, because starting the stage is what notes the opening
    // values. Playback tests keep the same order, with BeginReplayPlayback first, so that the
    // start can restore those values.
    scene->BeginReplayRecord();
    scene->StartStage();
    return scene;
  }
  // Holds the key for the frames before `frame` (counting the play's first frame as 1, already
  // begun by StartPlay) and releases it in that frame; returns the frame in which `what` appeared.
  int ReleaseIn(int key, int frame, const std::string& what) {
    keys_->down = {key};
    int seen = 0;
    // Runs two frames past the release so that an effect arriving late is reported with its own
    // frame number instead of being missed. A result of 0 means that no new line appeared in the
    // whole run.
    for (int f = 1; f <= frame + 2; ++f) {
      // The key is up for exactly one frame: cleared before that frame runs and pressed again
      // after it. With frame = 4 it is down in 1 to 3, up in 4 and down in 5 and 6, so there is a
      // single release to react to.
      if (f == frame) keys_->down.clear();
      // Comparing counts instead of looking for the text lets the caller leave older lines in the
      // log, such as those written while the play was started.
      size_t before = Lines(what).size();
      if (f == 1) {
        services_->tasks.PostFrame();  // the play started inside this frame's work pass
      } else {
        Frame();
      }
      if (seen == 0 && Lines(what).size() > before) seen = f;
      if (f == frame) keys_->down = {key};
    }
    return seen;
  }
};

TEST_F(StageSceneTest, PauseOpensFromTheFourthFrameOnThePauseKeysRelease) {
  // Releases in frames 2 and 3 must open nothing, even later, so ReleaseIn gives 0. Releases in 4
  // and 5 must open the pause in that same frame.
  for (int frame = 2; frame <= 5; ++frame) {
    StartPlay();
    int opened = ReleaseIn(kEscape, frame, "create pause");
    EXPECT_EQ(opened, frame >= 4 ? frame : 0) << "released in frame " << frame;
    services_->tasks.DeleteAllTasks();
    log_.clear();
  }
}

TEST_F(StageSceneTest, BackspaceRetriesFromTheSecondFrameAtMostOncePerFrameAndNotInPlayback) {
  StartPlay();
  // Released in the play's first frame: 8 calls, not above 10.
  EXPECT_EQ(ReleaseIn(kBackspace, 1, "create stage"), 0);
  services_->tasks.DeleteAllTasks();
  log_.clear();

  StartPlay();
  // Cleared after StartPlay, not before it, so that the count of one below covers only what the
  // frames wrote and not the start of the play.
  log_.clear();
  EXPECT_EQ(ReleaseIn(kBackspace, 2, "create stage"), 2);
  EXPECT_EQ(Lines("create stage").size(), 1u);  // one retry in that frame
  services_->tasks.DeleteAllTasks();
  log_.clear();

  CSTGSystem* scene = StartPlay();
  // Only the flag is set; no replay is loaded. The release comes in frame 3, later than the frame
  // 2 that was enough for a retry above, so playback alone explains the 0.
  scene->playbackFlag = 1;
  log_.clear();
  EXPECT_EQ(ReleaseIn(kBackspace, 3, "create stage"), 0);
}

TEST_F(StageSceneTest, RetryStartsAFreshRecordedStage) {
  CSTGSystem* scene = StartPlay();
  // Moves the frame counters off zero, so that the zeros expected after the retry prove a reset.
  // The assignments below do the same for the values they touch.
  for (int f = 0; f < 5; ++f) Frame();
  scene->GetScore().score = 900;
  scene->GetScore().point = 4;
  scene->GetScore().normPoint = 30;
  scene->missCount = 2;
  scene->continued = 1;
  // Recording is switched off by hand because the retry has to switch it on again, not merely
  // leave it alone.
  scene->recordingFlag = 0;
  scene->GetScriptPathList().Add(1, 1, "x");
  scene->GetScriptCache().Store("script\\e.txt", {});
  scene->AddLoadedResource(LoadedResourceList::kScript, "script\\e.txt");
  log_.clear();
  scene->retryRequest = 1;
  // The request is served inside this pass. No Work call follows it, which is why the new stage's
  // frame counter and its recorded frame count are still 0 below.
  services_->tasks.PostFrame();
  // One player created and one destroyed: the retry replaces the player instead of adding a second
  // or reusing the old one.
  EXPECT_EQ(Lines("create player").size(), 1u);
  EXPECT_EQ(Lines("player.dtor").size(), 1u);
  EXPECT_EQ(scene->retryRequest, 0);
  EXPECT_EQ(scene->recordingFlag, 1);
  EXPECT_EQ(scene->GetScore().score, 0);
  EXPECT_EQ(scene->GetScore().point, 0);
  // The start value here is -1, not 0 as for score and point.
  EXPECT_EQ(scene->GetScore().normPoint, -1);
  EXPECT_EQ(scene->missCount, 0);
  EXPECT_EQ(scene->continued, 0);
  EXPECT_EQ(scene->GetScriptPathList().GetCurrentStep(), 0);
  EXPECT_EQ(scene->GetScriptCache().GetEntryCount(), 0u);
  EXPECT_TRUE(scene->GetLoadedResources().GetEntries().empty());
  EXPECT_EQ(scene->stageFrameCounter, 0);
  EXPECT_EQ(scene->retryTeardownFlag, 0);
  EXPECT_EQ(scene->GetStageRecords()[0].present, 1);
  EXPECT_EQ(scene->GetStageRecords()[0].frames, 0);
  EXPECT_EQ(scene->pauseTick, 7);  // the seven walks of this pass after the retry
}

TEST_F(StageSceneTest, WorkTable) {
  CSTGSystem* scene = StartPlay();
  // With rateSystem at 0, a single Work call forces the rate back to 1.0, whatever it held. The
  // 12345 shows the upper limit of 9999 on normPoint.
  scene->GetScore().rateSystem = 0;
  scene->GetScore().rate = 4.0f;
  scene->GetScore().normPoint = 12345;
  // Work is called directly, not through Frame, so each call is exactly one step and the counters
  // below can be given as exact numbers.
  scene->Work();
  EXPECT_EQ(scene->GetScore().rate, 1.0f);
  EXPECT_EQ(scene->GetScore().normPoint, 9999);
  EXPECT_EQ(scene->sceneFrameCounter, 1);
  EXPECT_EQ(scene->stageFrameCounter, 1);
  EXPECT_EQ(scene->fpsSamples.size(), 1u);  // frame 0 of the stage
  // 120 more calls after the first make 121, covering stage frames 0 to 120. One sample every 60
  // frames then gives three.
  for (int f = 1; f < 121; ++f) scene->Work();
  EXPECT_EQ(scene->fpsSamples.size(), 3u);  // frames 0, 60, 120

  // Paused: no sample and the stage's frames stand still.
  services_->tasks.AddTask(new ProbeTask("pause", &log_), 1014, 7, 7);
  for (int f = 0; f < 200; ++f) scene->Work();
  EXPECT_EQ(scene->fpsSamples.size(), 3u);
  EXPECT_EQ(scene->stageFrameCounter, 121);
  // The scene's own counter runs on through the pause: 121 + 200 = 321, while the stage's stays at
  // 121.
  EXPECT_EQ(scene->sceneFrameCounter, 321);

  // A fatal error returns to the list and does nothing else.
  scene->fatalErrorFlag = 1;
  log_.clear();
  scene->Work();
  EXPECT_EQ(Lines("returnToMenu"), (std::vector<std::string>{"returnToMenu 1"}));
  // Still 321: the fatal branch leaves Work before the scene counter is raised.
  EXPECT_EQ(scene->sceneFrameCounter, 321);
}

TEST_F(StageSceneTest, SamplesFollowTheVariablePacersTargetInVariablePacing) {
  GetGameApp()->GetDeviceSettings().frameSkip = -1;
  // The controller is never handed to the scene, yet its values must reach the samples. It is a
  // local, so it has to stay in scope while Work runs.
  CAutoFpsController variable;
  variable.SetTargetFps(120);
  variable.SetWorkRate(118.5f);
  CSTGSystem* scene = StartPlay();
  // The sampling interval follows the target of 120, so 121 calls sample stage frames 0 and 120:
  // two samples, where an interval of 60 would give three. The stored value is the work rate,
  // 118.5, not the target.
  for (int f = 0; f < 121; ++f) scene->Work();
  ASSERT_EQ(scene->fpsSamples.size(), 2u);
  EXPECT_EQ(scene->fpsSamples[1], 118.5);
}

TEST_F(StageSceneTest, DestructionReleasesWhatThePlayOwnsAndNothingElse) {
  // Loaded before the scene by someone else: survives it.
  AddPixels("img\\STG_Frame.png", 1, 1, {0xFFFFFFFF});
  AddPixels("img\\System.png", 1, 1, {0xFFFFFFFF});
  CSTGSystem* scene = StartPlay();
  scene->SetPlayLevelText("Lunatic");
  ASSERT_TRUE(manager_->IsTextureLoaded("Score"));
  ASSERT_TRUE(manager_->IsTextureLoaded("PlayLevel"));
  AddPixels("img\\enemy.png", 1, 1, {0xFFFFFFFF});
  // Loading the texture is not enough to make the scene release it; this call puts it on the
  // scene's list. The two images loaded at the top are never listed through it and have to
  // survive.
  scene->AddLoadedResource(LoadedResourceList::kTexture, "img\\enemy.png");
  fps_->SetSkip(4);
  CAutoFpsController variable;
  variable.SetTargetFps(1200);
  std::vector<uint8_t> pack;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"e.txt", {'x'}, false}}, &pack, &error));
  dir_->dir().Write("script/archive.dat", pack);
  GetGameApp()->AddPackFile("script\\archive.dat");
  // The pack is opened through the application and then noted with the scene, which makes the
  // scene responsible for removing it when it is destroyed.
  scene->AddScriptArchive("script\\archive.dat");
  ASSERT_EQ(GetGameApp()->GetPackList().size(), 1u);
  // Drops everything logged during the play, so that the exact list of slow lines below holds only
  // what the teardown writes.
  log_.clear();
  // The order of the two deletions matters: the slow lines are compared in sequence, and the
  // scene, task 1001, has to go last.
  services_->tasks.DeleteTask(1006);
  services_->tasks.DeleteTask(1001);
  EXPECT_EQ(GetSTGSystem(), nullptr);
  EXPECT_TRUE(manager_->IsTextureLoaded("img\\STG_Frame.png"));
  EXPECT_TRUE(manager_->IsTextureLoaded("img\\System.png"));
  for (const char* name : {"HiScore", "Score", "Graze", "Point", "Player", "Bomb", "PlayLevel", "img\\enemy.png"})
    EXPECT_FALSE(manager_->IsTextureLoaded(name)) << name;
  EXPECT_EQ(fps_->GetSkip(), 0);
  EXPECT_EQ(variable.GetTargetFps(), 60);
  EXPECT_TRUE(GetGameApp()->GetPackList().empty());
  // The player's destructor clears its own slow-down first, then the scene clears both.
  EXPECT_EQ(Lines("slow"), (std::vector<std::string>{"slow 0 0", "slow 0 0", "slow 1 0"}));
  EXPECT_EQ(Lines("shots.deleteAll").size(), 1u);
  EXPECT_EQ(Lines("enemies.deleteAll").size(), 1u);
  EXPECT_FALSE(input_->IsRecording());
}

TEST_F(StageSceneTest, ClearByteCodeCacheKeepsOnlyThePlayerScriptsFile) {
  // Type 0 is a built-in player and type -1 one driven by a script.
  for (int type : {0, -1}) {
    CSTGSystem* scene = AddScene(type);
    scene->SetScriptPath("script\\s.txt");
    scene->StartStage();
    auto* player = scene->GetPlayer();
    ASSERT_NE(player, nullptr);
    std::string playerFile = player->GetScriptCachePath();
    scene->GetScriptCache().Store("script\\boss.txt", {});
    // The player's file is stored beside boss.txt only if the player reports a path. After the
    // clear, type -1 must keep that one entry and type 0 must end with none; boss.txt goes in both
    // cases.
    if (!playerFile.empty()) scene->GetScriptCache().Store(playerFile, {});
    scene->ClearByteCodeCache();
    EXPECT_EQ(scene->GetScriptCache().GetEntryCount(), type == -1 ? 1u : 0u) << type;
    EXPECT_FALSE(scene->GetScriptCache().Contains("script\\boss.txt"));
    services_->tasks.DeleteAllTasks();
  }
}

TEST_F(StageSceneTest, APlayStartsFromTheRecordedSeedInPlaybackAndScriptDrawsRepeat) {
  CSTGSystem* scene = StartPlay();
  // Copied now, because the second play's start replaces the fixture's list and the two have to be
  // compared.
  std::vector<double> recorded = stageScriptDraws_;
  uint32_t seed = scene->randomSeed;
  keys_->down = {0xCB};
  for (int f = 0; f < 10; ++f) Frame();
  scene->GetScore().score = 3;
  // The stage is ended before saving, as in the other tests that write a replay.
  scene->EndStage(1);
  ASSERT_EQ(scene->SaveReplay("r.dat", "name"), 1);
  services_->tasks.DeleteAllTasks();

  clock_.now += 99999;  // another timer value: must not be used
  CSTGSystem* again = AddScene();
  ASSERT_EQ(again->LoadReplay(GetGameApp()->GetCurrentDirectory() + "r.dat"), 1);
  again->BeginReplayPlayback();
  again->StartStage();
  EXPECT_EQ(stageScriptDraws_, recorded);
  EXPECT_EQ(again->randomSeed, seed);
  EXPECT_EQ(again->GetPlayer()->lives, 3);
  EXPECT_EQ(again->GetPlayer()->bombs, 2.0f);
  EXPECT_TRUE(input_->IsReplaying());
  // With no live key held, a push on virtual key 0 can only come from the recorded input.
  keys_->down.clear();
  input_->Update();
  EXPECT_EQ(input_->GetVirtualKeyState(0), KEY_PUSH);  // the replayed key, not the live one
}

TEST_F(StageSceneTest, PlaybackRestoresTheStartingValuesWhateverTheSceneHeld) {
  CSTGSystem* scene = StartPlay();
  // -5 is kept as 0xFFFFFFFB. Widened without its sign it would come back as 4294967291, which the
  // check below would catch.
  scene->GetScore().score = -5;  // the low 32 bits sign-extend back
  scene->GetScore().rate = 3.5f;
  scene->GetScore().maximumRate = 8.0f;
  scene->GetScore().graze = 40;
  scene->StartStage();  // records these as the start
  scene->EndStage(1);
  ASSERT_EQ(scene->SaveReplay("r.dat", "n"), 1);
  services_->tasks.DeleteAllTasks();

  CSTGSystem* again = AddScene();
  // Differs from both the defaults and the recorded values, so the check fails if playback leaves
  // the scene's own score or graze in place.
  again->GetScore().score = 1000;
  again->GetScore().graze = 1;
  ASSERT_EQ(again->LoadReplay(GetGameApp()->GetCurrentDirectory() + "r.dat"), 1);
  again->BeginReplayPlayback();
  again->StartStage();
  EXPECT_EQ(again->GetScore().score, -5);
  EXPECT_EQ(again->GetScore().rate, 3.5f);
  EXPECT_EQ(again->GetScore().maximumRate, 8.0f);
  EXPECT_EQ(again->GetScore().graze, 40);
}

TEST_F(StageSceneTest, AReplayGoesThroughTheReplayFolderTheUserLinkedButThroughNoOtherLink) {
  namespace fs = std::filesystem;
  testsupport::TempDir outside;
  outside.Write("victim.dat", "theirs");
  // The empty file is there to make the replays directory exist, since links are about to point at
  // it.
  outside.Write("replays/kept.txt", "");
  fs::create_directory_symlink(outside.path() / "replays", dir_->dir().path() / "replay");
  // Makes a second link inside the linked replay folder, leading back up to the outside directory.
  // Following replay is allowed, but following replay\out as well is not.
  fs::create_directory_symlink(outside.path(), outside.path() / "replays/out");
  fs::create_directory(dir_->dir().path() / "mine");
  fs::create_symlink(outside.path() / "victim.dat", dir_->dir().path() / "mine/x_replay00.dat");
  fs::create_directory_symlink(outside.path(), dir_->dir().path() / "other");
  CSTGSystem* scene = StartPlay();
  scene->EndStage(1);
  // One case for each kind of refused link: the target file is itself a link, its folder is a link
  // other than replay, and a further link lies below replay.
  for (const char* path : {"mine\\x_replay00.dat", "other\\x_replay00.dat", "replay\\out\\x_replay00.dat"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(scene->SaveReplay(path, "n"), 0);
    ASSERT_FALSE(dir_->boxes().empty());
    EXPECT_EQ(dir_->boxes().back(), std::string("Replay保存失败！\n") + path);
  }
  // Lists the outside directory after the three refusals. Two of the paths would have put
  // x_replay00.dat there, so any extra name means that a save got through.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(outside.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"replays", "victim.dat"}));
  EXPECT_EQ(testsupport::ReadFileBytes(outside.path() / "victim.dat"), "theirs");
  // The link must still be a link: a refused save may neither write through it nor replace it with
  // a regular file.
  EXPECT_TRUE(fs::is_symlink(dir_->dir().path() / "mine/x_replay00.dat"));
  // The replay folder itself may lead elsewhere; inside the program directory the save is written too.
  EXPECT_EQ(scene->SaveReplay("replay\\x_replay00.dat", "n"), 1);
  EXPECT_TRUE(fs::is_regular_file(outside.path() / "replays/x_replay00.dat"));
  EXPECT_EQ(scene->SaveReplay("mine\\y_replay00.dat", "n"), 1);
}

TEST_F(StageSceneTest, AFailedSaveReportsOnceAndLeavesNoFile) {
  CSTGSystem* scene = StartPlay();
  scene->EndStage(1);
  EXPECT_EQ(scene->SaveReplay("replay\\x_replay00.dat", "n"), 0);  // no replay directory
  ASSERT_EQ(dir_->boxes().size(), 1u);
  EXPECT_EQ(dir_->boxes()[0], "Replay保存失败！\nreplay\\x_replay00.dat");
  // The failed save must not create the missing folder as a side effect.
  EXPECT_FALSE(std::filesystem::exists(dir_->dir().path() / "replay"));
}

TEST_F(StageSceneTest, ADamagedReplayIsRefusedWithItsBoxAndNothingRegistered) {
  // A good replay whose player and pack the table then changes.
  CSTGSystem* scene = StartPlay();
  scene->EndStage(1);
  // Built while the scene still exists, because its stage records are the source and
  // DeleteAllTasks comes next. The other contents keep their defaults.
  CRecordFile good = BuildReplayFile([&] {
    ReplayContents c;
    c.stages = scene->GetStageRecords();
    return c;
  }());
  services_->tasks.DeleteAllTasks();
  struct Case {
    const char* what;
    int32_t type;
    const char* playerFile;
    const char* packFile;
    bool ok;
  };
  // The player file matters only for type -1, so type 10 loads even with a path that climbs out.
  // The pack name is checked for built-in players too.
  const Case cases[] = {
      {"built-in player", 0, "SERAN", "", true},
      {"player script inside", -1, ".\\player\\p.txt", "", true},
      {"player script leaving", -1, ".\\..\\..\\p.txt", "", false},
      {"built-in type ignores the file", 10, "..\\..\\x", "", true},
      {"absolute pack", 0, "SERAN", "/etc/passwd", false},
      {"pack climbing out", 0, "SERAN", "..\\x.dat", false},
  };
  for (const Case& c : cases) {
    CRecordFile file;
    std::vector<uint8_t> header = good.GetRecord("Header");
    // The type is a 32-bit little-endian value at offset 544. Type 10 becomes 0A 00 00 00; type -1
    // needs FF in all four bytes, or it would read as 255.
    header[544] = static_cast<uint8_t>(c.type);
    header[545] = header[546] = header[547] = c.type < 0 ? 0xFF : 0;
    file.SetRecord("Header", header.data(), static_cast<uint32_t>(header.size()));
    file.SetRecordString("PlayerFileName", c.playerFile);
    file.SetRecordString("PlayerPackFileName", c.packFile);
    // Copied unchanged, so the player and pack fields are the only things that can make a case
    // fail.
    for (const char* key : {"KeyData0", "FpsData0"}) {
      std::vector<uint8_t> bytes = good.GetRecord(key);
      file.SetRecord(key, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    const std::string path = GetGameApp()->GetCurrentDirectory() + "case.dat";
    ASSERT_EQ(file.WriteToFile(path), 1);
    CSTGSystem* fresh = AddScene(0);
    fresh->SetScriptPath("script\\s.txt");
    // Boxes pile up across the cases, so each refusal is measured against the count just before
    // its load.
    size_t boxes = dir_->boxes().size();
    EXPECT_EQ(fresh->LoadReplay(path), c.ok ? 1 : 0) << c.what;
    if (!c.ok) {
      ASSERT_EQ(dir_->boxes().size(), boxes + 1) << c.what;
      // rfind with start position 0 matches only at the beginning, so this tests the prefix and
      // leaves the rest of the message open.
      EXPECT_EQ(dir_->boxes().back().rfind("Replay文件已损坏\n", 0), 0u) << c.what;
      // A refused load must leave the scene as it was: no stage present, the earlier player choice
      // kept and no replay path set.
      EXPECT_EQ(fresh->GetStageRecords()[0].present, 0) << c.what;
      EXPECT_EQ(fresh->GetPlayerSelectInfo().playerFile, "SERAN") << c.what;
      EXPECT_TRUE(fresh->replayPath.empty()) << c.what;
    } else {
      EXPECT_EQ(fresh->GetStageRecords()[0].present, 1) << c.what;
      EXPECT_EQ(fresh->GetPlayerSelectInfo().playerFile, c.playerFile) << c.what;
    }
    EXPECT_TRUE(GetGameApp()->GetPackList().empty()) << c.what;
    services_->tasks.DeleteAllTasks();
  }
  // No file at all counts as damaged too.
  CSTGSystem* fresh = AddScene(0);
  EXPECT_EQ(fresh->LoadReplay(GetGameApp()->GetCurrentDirectory() + "none.dat"), 0);
}

}  // namespace
}  // namespace stagetest

namespace stagetest {
namespace {

class StageSettersTest : public StageWorld {};

TEST_F(StageSettersTest, ReplayIdTable) {
  CSTGSystem* scene = AddScene();
  // The id is a fixed prefix, the part of the path after the last backslash with its extension,
  // then the given text. The last case shows the cap of 511 characters: the prefix (10) and s.txt
  // (5) leave room for 496 of the 600 x's.
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"script\\a\\boss.txt", "T"}, "sorvan010vboss.txtT"},
      {{"boss", "T"}, "sorvan010vbossT"},
      {{"a.b\\c.d.txt", ""}, "sorvan010vc.d.txt"},
      {{"s.txt", std::string(600, 'x')}, "sorvan010vs.txt" + std::string(511 - 15, 'x')},
  };
  for (const auto& [in, id] : cases) {
    scene->SetReplayIdText(in.first, in.second);
    EXPECT_EQ(scene->GetReplayId(), id) << in.first;
  }
}

TEST_F(StageSettersTest, RaiseErrorSetsTheFatalFlagThenShowsItsBox) {
  CSTGSystem* scene = AddScene();
  scene->RaiseError("boom", "caption");
  EXPECT_EQ(scene->fatalErrorFlag, 1);
  // Only the message is compared; the caption is not part of the recorded text.
  EXPECT_EQ(dir_->boxes(), (std::vector<std::string>{"boom"}));
}

TEST_F(StageSettersTest, CountersMoveTogether) {
  struct Case {
    const char* what;
    void (CSTGSystem::*op)();
    int32_t misses, missesInSpell, bombs, bombsInSpell, bonus;
  };
  // From 2 misses, 1 in this spell, 3 bombs, 1 in this spell and the bonus still open.
  const Case cases[] = {
      {"miss", &CSTGSystem::CountMiss, 3, 2, 3, 1, 1},
      {"bomb", &CSTGSystem::CountBomb, 2, 1, 4, 2, 0},
      {"spell card start", &CSTGSystem::ResetSpellCounters, 2, 0, 3, 0, 1},
  };
  CSTGSystem* scene = AddScene();
  for (const Case& c : cases) {
    // Set again for each case, because all cases share one scene and would otherwise add up.
    scene->missCount = 2;
    scene->missInSpell = 1;
    scene->bombCount = 3;
    scene->bombInSpell = 1;
    scene->spellCardBonusFlag = 1;
    (scene->*c.op)();
    EXPECT_EQ(scene->missCount, c.misses) << c.what;
    EXPECT_EQ(scene->missInSpell, c.missesInSpell) << c.what;
    EXPECT_EQ(scene->bombCount, c.bombs) << c.what;
    EXPECT_EQ(scene->bombInSpell, c.bombsInSpell) << c.what;
    EXPECT_EQ(scene->spellCardBonusFlag, c.bonus) << c.what;
  }
}

TEST_F(StageSettersTest, DebugKeysWorkWhenAllowedOutsidePlaybackAndEndTheRecording) {
  struct Case {
    int32_t allowed, playback;
    bool works;
  };
  // Only the exact value 1 allows the keys; 2 is refused just as 0 is, and playback overrules the
  // permission.
  const Case cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}, {2, 0, false}};
  CSTGSystem* scene = AddScene();
  for (const Case& c : cases) {
    scene->debugKeysAllowed = c.allowed;
    scene->playbackFlag = c.playback;
    EXPECT_EQ(scene->DebugKeysWork(), c.works) << c.allowed << " " << c.playback;
  }
  scene->recordingFlag = 1;
  scene->NoteDebugKeyUsed();
  EXPECT_EQ(scene->usedDebugKeyFlag, 1);
  EXPECT_EQ(scene->recordingFlag, 0);
}

TEST_F(StageSettersTest, ClipModes) {
  CSTGSystem* scene = AddScene();
  scene->SetClip(0);
  EXPECT_EQ(device()->GetViewport().X, 32u);
  EXPECT_EQ(device()->GetViewport().Width, 384u);
  // Mode 7 gives the same left edge as mode 0; of the modes tried here, only 1 moves it to 0.
  scene->SetClip(7);
  EXPECT_EQ(device()->GetViewport().X, 32u);
  scene->SetClip(1);
  EXPECT_EQ(device()->GetViewport().X, 0u);
  EXPECT_EQ(device()->GetViewport().Height, 480u);
}

}  // namespace
}  // namespace stagetest

namespace stagetest {
namespace {

// Writes every call into the fixture's log under the prefix "debug", so that window calls can be
// read back as one ordered list. The values passed to SetInfo and SetInfoNumber are left out,
// which keeps the expected rows independent of the current frame rate or bullet count.
struct ProbeDebugWindow : StageDebugWindow {
  explicit ProbeDebugWindow(Log* log) : log(log) {}
  ~ProbeDebugWindow() override { log->push_back("debug.dtor"); }
  void ClearResourceLists() override { log->push_back("debug.clear"); }
  void AddResource(int32_t kind, const std::string& path) override {
    log->push_back("debug.add " + std::to_string(kind) + " " + path);
  }
  void RemoveScript(const std::string& path) override { log->push_back("debug.remove " + path); }
  void RemoveResource(int32_t kind, const std::string& path) override {
    log->push_back("debug.removeResource " + std::to_string(kind) + " " + path);
  }
  void WriteLog(const std::string& line) override { log->push_back("debug.log " + line); }
  void SetInfo(int64_t row, const std::string& key, const std::string&) override {
    log->push_back("debug.info " + std::to_string(row) + " " + key);
  }
  void SetInfoNumber(int64_t row, const std::string& key, double) override {
    log->push_back("debug.number " + std::to_string(row) + " " + key);
  }
  void Show() override { log->push_back("debug.show"); }
  // Not owned. The log has to outlive the window, since even the destructor writes to it.
  Log* log;
};

class StageDebugWindowTest : public StageWorld {};

TEST_F(StageDebugWindowTest, TheWindowMirrorsLoadsCacheClearsRetriesAndRows) {
  CSTGSystem* scene = AddScene();
  scene->StartStage();
  scene->DebugSetInfo(0, "x", "y");  // no window yet: nothing
  // The scene takes ownership of the window here, which is why deleting the scene's task at the
  // end must also destroy it.
  scene->SetDebugWindow(std::make_unique<ProbeDebugWindow>(&log_));
  scene->AddLoadedResource(LoadedResourceList::kSound, "se\\a.wav");
  scene->GetScriptCache().Store("script\\b.txt", {});
  scene->ClearByteCodeCache();
  scene->GetScriptCache().Store("script\\c.txt", {});
  scene->ClearAllByteCodeCache();  // the window is not told
  scene->Render();
  scene->retryRequest = 1;
  scene->PostFrame();
  // The comparison is exact, so it also proves what is missing: nothing from the DebugSetInfo call
  // made before the window was set, and no removal of c.txt by ClearAllByteCodeCache. The two info
  // rows come from Render and the final clear from the retry. The second row's key is converted
  // because the scene passes it in the system code page, not in UTF-8.
  EXPECT_EQ(Lines("debug"), (std::vector<std::string>{"debug.add 1 se\\a.wav", "debug.remove script\\b.txt",
                                                      "debug.info 0 fps",
                                                      "debug.info 1 " + platform::Utf8ToSystem("子弹数"),
                                                      "debug.clear"}));
  services_->tasks.DeleteTask(1001);
  EXPECT_EQ(Lines("debug.dtor").size(), 1u);
}

}  // namespace
}  // namespace stagetest
