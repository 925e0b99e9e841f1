/*
 * Drives StartGame with requests for stage, single and plural scripts and checks what a start
 * leaves behind: the tasks created and their order, the scene's settings and the registered
 * archives. The creators' log lines, read back through Lines, show the order, and deleting all
 * tasks ends a play. The refused starts must leave no scene task. ReadBackgroundSetting is also
 * checked directly, as a table of header texts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/app/game_app_base.h"
#include "framework/file/pack_writer.h"
#include "framework/graphics/screen_effect.h"
#include "front/game_start.h"
#include "tests/stage/stage_world.h"

namespace stagetest {
namespace {

class GameStartTest : public StageWorld {
 protected:
  std::string Dir() const { return GetGameApp()->GetCurrentDirectory(); }
  // Writes an archive holding a single entry. A failed ASSERT returns from this helper alone, so
  // the test would go on without the file.
  void WritePack(const std::string& name, const std::string& entry, const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive({{entry, std::vector<uint8_t>(text.begin(), text.end()), false}}, &image, &error));
    dir_->dir().Write(name, image);
  }
  // Compares whole strings, so the pack must be spelled as the request spells it, with backslashes
  // and without the program directory.
  bool Registered(const std::string& pack) const {
    const auto& packs = GetGameApp()->GetPackList();
    return std::count(packs.begin(), packs.end(), pack) > 0;
  }
  // A complete request for a stage script (type 2); tests for single (0) or plural (1) scripts
  // change the type and pack fields afterwards.
  GameStartRequest Stage(const std::string& path) {
    GameStartRequest r;
    r.path = path;
    r.type = 2;
    r.title = "Title";
    r.playLevel = "Normal";
    r.player.builtInType = 10;
    r.player.playerFile = "TOVELA";
    return r;
  }
};

TEST_F(GameStartTest, AStageScriptStartsInOrderWithItsSettings) {
  dir_->dir().Write("script/stage.txt", "#Sorvane[Stage]\n#BackGround[User, .\\img\\sky.png, 0.5, -1]\n");
  int32_t versionSeenByTheStage = -1;
  // The original creator is copied before its slot is overwritten. The wrapper calls that copy, so
  // the stage is still created and logged; going through the slot again would make it call itself.
  auto stage = stg::GetTaskCreators().stageScript;
  stg::GetTaskCreators().stageScript = [&, stage](const std::string& path) {
    versionSeenByTheStage = GetSTGSystem()->scriptVersion;
    return stage(path);
  };
  GameStartRequest request = Stage("script\\stage.txt");
  request.scriptVersion = 2;
  ASSERT_TRUE(StartGame(request));
  EXPECT_EQ(Lines("create"),
            (std::vector<std::string>{"create stage " + Dir() + "script\\stage.txt",
                                      "create user script\\img\\sky.png 0.500000 -1.000000", "create enemies",
                                      "create shots", "create hit", "create items", "create fx", "create player 10"}));
  CSTGSystem* scene = GetSTGSystem();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetScriptPath(), "script\\stage.txt");
  EXPECT_EQ(scene->stageScriptFlag, 1);
  // The id ends with the script's file name, without its folder, followed directly by the
  // request's title: stage.txt and Title.
  EXPECT_EQ(scene->GetReplayId(), "sorvan010vstage.txtTitle");
  EXPECT_EQ(scene->GetBgmPath(), "bgm\\bgm.wav");
  EXPECT_EQ(scene->recordingFlag, 1);
  EXPECT_EQ(scene->GetStageRecords()[0].present, 1);
  EXPECT_EQ(scene->GetPlayerSelectInfo().playerFile, "TOVELA");
  EXPECT_EQ(versionSeenByTheStage, 0);  // set after the stage start
  EXPECT_EQ(scene->scriptVersion, 2);
  EXPECT_TRUE(manager_->IsTextureLoaded("PlayLevel"));
  // A stage script leaves the path list empty, unlike the single script in the next test, which
  // becomes its one record.
  EXPECT_TRUE(scene->GetScriptPathList().GetRecords().empty());
  ASSERT_NE(services_->tasks.GetTask(kScreenEffectTaskId), nullptr);
  EXPECT_EQ(services_->tasks.GetTask(kScreenEffectTaskId)->GetRenderLayer(), 7);
}

TEST_F(GameStartTest, ASingleScriptInAPackIsItsOwnPathListAndItsArchiveIsRegistered) {
  WritePack("script/boss.dat", "boss.txt", "#Sorvane\n#BackGround[IceMountain]\n");
  GameStartRequest request = Stage("script\\boss.dat");
  request.type = 0;
  request.inPack = 1;
  request.packEntry = "boss.txt";
  ASSERT_TRUE(StartGame(request));
  CSTGSystem* scene = GetSTGSystem();
  EXPECT_TRUE(Registered("script\\boss.dat"));
  // For a packed script the scene keeps the entry name, not the archive's path; the list record
  // below puts the program directory in front of it.
  EXPECT_EQ(scene->GetScriptPath(), "boss.txt");
  EXPECT_EQ(scene->stageScriptFlag, 0);
  ASSERT_EQ(scene->GetScriptPathList().GetRecords().size(), 1u);
  EXPECT_EQ(scene->GetScriptPathList().GetRecords()[0].path, Dir() + "boss.txt");
  EXPECT_EQ(scene->GetScriptPathList().GetCurrentStep(), 0);
  // The stage creator still runs for a single script but gets an empty path; the script itself is
  // reached through the path list.
  EXPECT_EQ(Lines("create stage"), (std::vector<std::string>{"create stage "}));
  EXPECT_EQ(Lines("create iceMountain").size(), 1u);
  // The registration lasts as long as the play, so deleting its tasks must take the archive off
  // the list.
  services_->tasks.DeleteAllTasks();
  EXPECT_FALSE(Registered("script\\boss.dat"));
}

TEST_F(GameStartTest, ThePlayersArchiveIsRegisteredOnceBelongsToThePlayAndGoesWithIt) {
  WritePack("player/p.dat", "p.txt", "#Player\n");
  dir_->dir().Write("script/s.txt", "#Sorvane\n");
  // With playerSelectRan false, StartGame registers the player's archive itself; with it true,
  // StartGame adds nothing. In both cases the list must be free of it after the play, which also
  // gives the second round a clean start.
  for (bool selectRan : {false, true}) {
    GameStartRequest request = Stage("script\\s.txt");
    request.player.packFile = "player\\p.dat";
    request.playerSelectRan = selectRan;
    ASSERT_TRUE(StartGame(request));
    EXPECT_EQ(Registered("player\\p.dat"), !selectRan) << selectRan;
    services_->tasks.DeleteAllTasks();
    EXPECT_FALSE(Registered("player\\p.dat"));
  }
}

TEST_F(GameStartTest, ARefusedReplayStartsNothingAndLeavesNothingRegistered) {
  dir_->dir().Write("script/s.txt", "#Sorvane\n");
  dir_->dir().Write("replay/bad.dat", "DATA_FILE\0\0\0\0");
  GameStartRequest request = Stage("script\\s.txt");
  request.replayPath = Dir() + "replay\\bad.dat";
  EXPECT_FALSE(StartGame(request));
  EXPECT_EQ(services_->tasks.GetTask(CSTGSystem::kTaskId), nullptr);
  EXPECT_EQ(GetSTGSystem(), nullptr);
  EXPECT_TRUE(GetGameApp()->GetPackList().empty());
  EXPECT_TRUE(Lines("create").empty());
  ASSERT_EQ(dir_->boxes().size(), 1u);
  // Searching back from position 0 can match only at the start, so this checks the message's first
  // line and leaves the rest open.
  EXPECT_EQ(dir_->boxes()[0].rfind("Replay文件已损坏\n", 0), 0u);
}

TEST_F(GameStartTest, BackgroundSettingTable) {
  struct Case {
    const char* text;
    int32_t kind;
    const char* image;
    float x, y;
  };
  // The script lies in script\x, so .\a.png becomes script\x\a.png, while img\a.png stays as
  // written. Spaces around the fields are dropped and missing speeds read as 0. A refused image
  // empties the path but keeps kind 256 and the speeds, whereas an unknown name or an unclosed
  // bracket falls back to kind 0.
  const Case cases[] = {
      {"", 0, "", 0, 0},
      {"#BackGround[Default]", 0, "", 0, 0},
      {"#BackGround[IceMountain]", 1, "", 0, 0},
      {"#BackGround[ User , img\\a.png , 2.5 , 3 ]", 256, "img\\a.png", 2.5f, 3},
      {"#BackGround[User, .\\a.png]", 256, "script\\x\\a.png", 0, 0},
      // A user background without an image, or with one refused, has no path.
      {"#BackGround[User, ..\\..\\..\\..\\a.png, 1, 1]", 256, "", 1, 1},  // leaves the program directory
      {"#BackGround[User, \\etc\\a.png, 1, 1]", 256, "", 1, 1},  // absolute
      {"#BackGround[User]", 256, "", 0, 0},
      {"#BackGround[User,,]", 256, "", 0, 0},
      {"#BackGround[Whatever]", 0, "", 0, 0},
      {"#BackGround[User, img\\a.png", 0, "", 0, 0},  // no closing bracket
  };
  for (const Case& c : cases) {
    BackgroundChoice b = ReadBackgroundSetting(c.text, "script\\x\\s.txt");
    EXPECT_EQ(b.kind, c.kind) << c.text;
    EXPECT_EQ(b.imagePath, c.image) << c.text;
    EXPECT_EQ(b.speedX, c.x) << c.text;
    EXPECT_EQ(b.speedY, c.y) << c.text;
  }
}

TEST_F(GameStartTest, APluralScriptThatCannotBeReadDoesNotStart) {
  WritePack("script/p.dat", "other.txt", "#Sorvane[Plural]\n");
  struct Case {
    const char* path;
    int32_t inPack;
    const char* entry;
    std::string shown;  // the path the box names
  };
  // A missing entry and a missing archive give the same message, and both name the entry, not the
  // archive.
  const Case cases[] = {{"script\\gone.txt", 0, "", "script\\gone.txt"},
                        {"script\\p.dat", 1, "p.txt", "p.txt"},  // no such entry
                        {"script\\gone.dat", 1, "p.txt", "p.txt"}};
  for (const Case& c : cases) {
    // Boxes pile up over the cases, so each case counts from the number already shown.
    const size_t boxes = dir_->boxes().size();
    GameStartRequest request = Stage(c.path);
    request.type = 1;
    request.inPack = c.inPack;
    request.packEntry = c.entry;
    EXPECT_FALSE(StartGame(request)) << c.path;
    EXPECT_EQ(services_->tasks.GetTask(CSTGSystem::kTaskId), nullptr) << c.path;
    EXPECT_TRUE(Lines("create").empty()) << c.path;
    ASSERT_EQ(dir_->boxes().size(), boxes + 1) << c.path;
    EXPECT_EQ(dir_->boxes().back(), "Script文件\n" + Dir() + c.shown + "\n没有找到") << c.path;
  }
}

TEST_F(GameStartTest, APluralScriptWhoseStepIsMissingDoesNotStart) {
  // The plural file itself can be read here; the step it lists is what does not exist, and that
  // alone must stop the start.
  dir_->dir().Write("script/p.txt", "#Sorvane[Plural]\n#ScriptPath[.\\missing.txt]\n#EndScriptPathData\n");
  GameStartRequest request = Stage("script\\p.txt");
  request.type = 1;
  EXPECT_FALSE(StartGame(request));
  EXPECT_EQ(services_->tasks.GetTask(CSTGSystem::kTaskId), nullptr);
}

}  // namespace
}  // namespace stagetest
