// The resource rows with the real texture and sound managers: what each call logs and lists in the
// debug window, what the stage records for release, and what the managers then hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "framework/audio/sound_costs.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "platform/codepage.h"
#include "stg/stage/stage_debug_window.h"
#include "tests/audio/memory_sound_files.h"
#include "tests/builtins/builtin_world.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/headless_graphics.h"

namespace builtintest {
namespace {

// Calls script rows for textures, render targets and sounds through a real texture manager on a
// headless device and a real sound manager over in-memory files. RecordingWindow turns the debug
// window's calls into text lines in the fixture's vector; Call empties that vector, runs the
// statements as a MainLoop and returns what they added. Tests then compare those lines with the
// scene's loaded-resource list and with what the managers hold. The scene owns the window while
// the window only points at the vector, so the window has to be detached before the fixture goes.
struct RecordingWindow : StageDebugWindow {
  explicit RecordingWindow(std::vector<std::string>* lines) : lines(lines) {}
  void ClearResourceLists() override { lines->push_back("clear"); }
  void AddResource(int32_t kind, const std::string& path) override {
    lines->push_back("add " + std::to_string(kind) + " " + path);
  }
  void RemoveScript(const std::string& path) override { lines->push_back("removeScript " + path); }
  void RemoveResource(int32_t kind, const std::string& path) override {
    lines->push_back("remove " + std::to_string(kind) + " " + path);
  }
  // Converted from the system code page, because the expected lines in this source are UTF-8.
  void WriteLog(const std::string& line) override { lines->push_back("log " + platform::SystemToUtf8(line)); }
  // Ignored, so that the compared lists hold only resource, script, show and log lines.
  void SetInfo(int64_t, const std::string&, const std::string&) override {}
  void SetInfoNumber(int64_t, const std::string&, double) override {}
  void Show() override { lines->push_back("show"); }
  // Not owned: it points at the fixture's window_.
  std::vector<std::string>* lines;
};

class ResourceBuiltinsTest : public BuiltinWorld {
 protected:
  // The base goes first because it makes scene_, which takes the window at the end.
  void SetUp() override {
    BuiltinWorld::SetUp();
    graphics_ = testsupport::MakeHeadlessGraphics();
    ASSERT_NE(graphics_, nullptr) << "no headless device";
    textures_ = std::make_unique<CTextureManager>(graphics_.get(), 1);
    auto files = std::make_unique<MemorySoundFiles>();
    for (const char* name : {"se\\a.wav", "se\\b.wav", "bgm\\m.wav", "se\\seGraze.wav"})
      files->disk[name] = MakeWave(22050, 1, {1, 2, 3, 4});
    // The unusual key lets a path such as ..\x.wav find data, so a refusal of that path cannot be
    // mistaken for a missing file.
    files->pack["x.wav"] = MakeWave(22050, 1, {1, 2, 3, 4});  // found by file name whatever the directory
    sounds_ = std::make_unique<CDirectSound>(nullptr, 0, std::move(files), false);
    scene_->SetDebugWindow(std::make_unique<RecordingWindow>(&window_));
  }
  // Detaches the window while window_ still exists, then drops the managers before the graphics
  // object whose raw pointer the texture manager was given. The null check serves the test that
  // destroys the scene itself.
  void TearDown() override {
    if (scene_ != nullptr) scene_->SetDebugWindow(nullptr);
    sounds_.reset();
    textures_.reset();
    graphics_.reset();
    BuiltinWorld::TearDown();
  }
  // Runs the statements; the window's lines they caused.
  std::vector<std::string> Call(const std::string& statements) {
    // Drops lines left by SetUp or by an earlier call, so the result belongs to these statements
    // alone.
    window_.clear();
    Run("@MainLoop { " + statements + " }");
    EXPECT_EQ(error_, "") << statements;
    return window_;
  }
  bool Texture(const std::string& name) const { return textures_->IsTextureLoaded(name) != 0; }
  bool Sound(const std::string& name) { return sounds_->FindSound(name) != nullptr; }
  // Counts records, not live resources: deleting a resource leaves its entry in the list.
  size_t Recorded() const { return scene_->GetLoadedResources().GetEntries().size(); }

  std::unique_ptr<CDirectGraphics> graphics_;
  std::unique_ptr<CTextureManager> textures_;
  std::unique_ptr<CDirectSound> sounds_;
  std::vector<std::string> window_;
};

using WindowLines = std::vector<std::string>;

// The cases share one world and run in order, so each relies on the loads and deletions before it.
// Moving or removing one changes the expected lines and counts of those that follow.
TEST_F(ResourceBuiltinsTest, EachCallLogsListsAndRecordsOnlyWhatItsLoadCreated) {
  dir_->dir().Write("img/a.tga", sorvane_test::MakeTga(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF)));
  // A real image just outside the program directory.
  const std::filesystem::path outside = dir_->dir().path().parent_path() / "escaping_resource_test.tga";
  // The bytes are copied into a string for the stream below, whose own braces close the file
  // before a case can try to load it.
  const std::string tga = [] {
    const std::vector<unsigned char> b = sorvane_test::MakeTga(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    return std::string(b.begin(), b.end());
  }();
  { std::ofstream(outside, std::ios::binary) << tga; }
  ASSERT_EQ(textures_->LoadTexture("img\\Shot.png", 0xFF000000, 21), 0);  // not a file: add one by hand
  ASSERT_EQ(textures_->CreateRenderTarget("img\\Shot.png", 16, 16), 1);   // someone else's texture
  // Loaded straight through the manager, so the stage's list has no entry for it.
  ASSERT_EQ(sounds_->Load("se\\seGraze.wav"), 1);                          // a system sound

  struct Case {
    const char* statements;
    WindowLines window;
    size_t recorded;  // entries of the loaded-resource list afterwards
  };
  // The count climbs only when a load creates something: a.tga makes 1, rt 2, m.wav 3, a.wav 4 and
  // b.wav 5. Repeats, failures and names already held leave it alone, and so do the deletions,
  // which is why the last row still expects 5.
  const Case cases[] = {
      {R"(LoadGraphic("img\a.tga");)", {"add 0 img\\a.tga", "log 读取了Texture[img\\a.tga]"}, 1},
      {R"(LoadGraphic("img\a.tga");)", {"log Texture读取失败[img\\a.tga]"}, 1},
      {R"(LoadGraphic("img\none.tga");)", {"log Texture读取失败[img\\none.tga]"}, 1},
      {R"(LoadGraphic("..\escaping_resource_test.tga");)",
       {"log Texture读取失败[..\\escaping_resource_test.tga]"}, 1},
      {R"(DeleteGraphic("img\a.tga");)", {"log テクスチャを削除しました[img\\a.tga]", "remove 0 img\\a.tga"}, 1},
      {R"(DeleteGraphic("img\a.tga"); DeleteGraphic("img\Shot.png");)", {}, 1},
      {R"(Out(CreateRenderTarget("rt", 256, 256));)", {"add 0 rt"}, 2},
      {R"(Out(CreateRenderTarget("rt", 256, 256)); Out(CreateRenderTarget("BACK2", 1024, 512));)", {}, 2},
      {R"(Out(CreateRenderTarget("rt", 128, 128)); Out(CreateRenderTarget("huge", 100000, 8));)", {}, 2},
      {R"(PlayMusic("bgm\none.wav");)", {"log 读取了BGM[bgm\\none.wav]"}, 2},
      {R"(PlayMusic("se\seGraze.wav");)", {"log 读取了BGM[se\\seGraze.wav]"}, 2},
      {R"(PlayMusic("bgm\m.wav"); PlayMusic("bgm\m.wav");)",
       {"add 1 bgm\\m.wav", "log 读取了BGM[bgm\\m.wav]", "log 读取了BGM[bgm\\m.wav]"}, 3},
      {R"(PlaySE("se\a.wav");)", {"add 1 se\\a.wav", "log 读取了SE[se\\a.wav]"}, 4},
      {R"(LoadSE("se\b.wav"); LoadSE("se\none.wav");)",
       {"add 1 se\\b.wav", "log 读取了SE[se\\b.wav]", "log SE读取失败[se\\none.wav]"}, 5},
      {R"(LoadMusic("bgm\none.wav"); LoadMusic("..\x.wav"); PlayMusic("..\x.wav"); PlaySE("..\x.wav");)",
       {"log BGM读取失败[bgm\\none.wav]", "log BGM读取失败[..\\x.wav]"}, 5},
      {R"(DeleteSE("se\none.wav"); DeleteMusic("bgm\none.wav");)", {}, 5},
      {R"(DeleteSE("se\b.wav"); DeleteMusic("bgm\m.wav");)",
       {"log 删除了SE[se\\b.wav]", "remove 1 se\\b.wav", "log 删除了BGM[bgm\\m.wav]", "remove 1 bgm\\m.wav"}, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.statements), c.window) << c.statements;
    EXPECT_EQ(Recorded(), c.recorded) << c.statements;
  }
  // It lies in the parent of the test directory, so it is deleted by hand.
  std::filesystem::remove(outside);

  EXPECT_FALSE(Texture("img\\a.tga"));
  EXPECT_FALSE(Texture("..\\escaping_resource_test.tga"));
  // DeleteGraphic was called with this name above, yet a texture the stage did not create stays.
  EXPECT_TRUE(Texture("img\\Shot.png"));
  EXPECT_TRUE(Texture("rt"));
  EXPECT_FALSE(Texture("huge"));
  // The pack offers x.wav for whatever directory is asked, so its absence under both names shows
  // that the path itself was refused.
  EXPECT_FALSE(Sound("..\\x.wav"));
  EXPECT_FALSE(Sound("x.wav"));
  EXPECT_TRUE(Sound("se\\a.wav"));
  // The release at a retry frees the stage's own loads only: the system sound and the shared render
  // target BACK2 survive.
  scene_->GetLoadedResources().Release();
  // PlayMusic played this one too, but it was already loaded, so the count stayed at 2 and the
  // release passes it by.
  EXPECT_TRUE(Sound("se\\seGraze.wav"));
  EXPECT_FALSE(Sound("se\\a.wav"));
  EXPECT_FALSE(Texture("rt"));
  EXPECT_TRUE(Texture("BACK2"));
  EXPECT_TRUE(Texture("img\\Shot.png"));
}

// Asking again with the same size answers true, another size for a held name answers false, and so
// does a width of zero. BACK2 answers true at the size given here.
TEST_F(ResourceBuiltinsTest, CreateRenderTargetAnswersWhetherTheTargetIsThere) {
  const std::vector<script::script_value> v =
      Run(R"(@MainLoop { Out(CreateRenderTarget("t", 64, 32)); Out(CreateRenderTarget("t", 64, 32));
                         Out(CreateRenderTarget("t", 32, 32)); Out(CreateRenderTarget("BACK2", 1024, 512));
                         Out(CreateRenderTarget("z", 0, 32)); })");
  ASSERT_EQ(v.size(), 5u);
  const bool expected[] = {true, true, false, true, false};
  for (size_t i = 0; i < v.size(); ++i) {
    // The type is checked as well, since a number could also convert to the expected truth value.
    EXPECT_EQ(v[i].get_type(), types_.boolean_type()) << i;
    EXPECT_EQ(v[i].as_boolean(), expected[i]) << i;
  }
}

// The call loads the sound, so it can be found straight away, but playback waits for the manager's
// Update.
TEST_F(ResourceBuiltinsTest, PlaySESoundsAtTheNextUpdateNotAtOnce) {
  Call(R"(PlaySE("se\a.wav");)");
  SoundDataBase* sound = sounds_->FindSound("se\\a.wav");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->IsPlaying());
  sounds_->Update();
  EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(ResourceBuiltinsTest, ThePlaysSoundsAreCountedInItsLedgerUntilReleased) {
  ASSERT_EQ(sounds_->Load("se\\seGraze.wav"), 1);  // a system sound: counted nowhere
  const MemoryLedger& ledger = scene_->GetLedger();
  // Later checks use the difference from this value, so whatever the ledger already holds does not
  // matter.
  const uint64_t before = ledger.Held();
  // Four sounds are named but three are charged: seGraze.wav is already loaded, so LoadSE adds
  // nothing for it. Each new one costs kSoundBytes plus 8, which is four samples of two bytes.
  Call(R"(LoadSE("se\a.wav"); PlayMusic("bgm\m.wav"); LoadSE("se\seGraze.wav"); PlaySE("se\b.wav");)");
  // Three of the play's sounds, each its object and its four samples.
  EXPECT_EQ(ledger.Held() - before, 3 * (sound_costs::kSoundBytes + 8));
  EXPECT_EQ(sounds_->GetLimits().Held(&ledger, PlaySoundLimits::kSound), 3u);
  Call(R"(DeleteSE("se\b.wav");)");
  EXPECT_EQ(ledger.Held() - before, 2 * (sound_costs::kSoundBytes + 8));
  // The entry for b.wav is still listed after DeleteSE, so an exact return to the starting value
  // also shows that its cost is not given back twice.
  scene_->GetLoadedResources().Release();
  EXPECT_EQ(ledger.Held(), before);
  EXPECT_EQ(sounds_->GetLimits().Held(&ledger, PlaySoundLimits::kSound), 0u);
  EXPECT_TRUE(Sound("se\\seGraze.wav"));
}

TEST_F(ResourceBuiltinsTest, WithoutTheStageSceneNothingIsLoaded) {
  // Detached before the scene is destroyed, the same order TearDown keeps.
  scene_->SetDebugWindow(nullptr);
  scene_.reset();
  // The wave files exist and both managers are alive, so the missing scene is the only reason for
  // nothing to load. The rows must pass over that without a script error.
  Run(R"(@MainLoop { LoadSE("se\a.wav"); PlayMusic("bgm\m.wav"); Out(CreateRenderTarget("t", 8, 8)); })");
  EXPECT_EQ(error_, "");
  EXPECT_FALSE(Sound("se\\a.wav"));
  EXPECT_FALSE(Sound("bgm\\m.wav"));
  EXPECT_FALSE(Texture("t"));
}

}  // namespace
}  // namespace builtintest
