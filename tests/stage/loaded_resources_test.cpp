#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/audio/direct_sound.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "stg/stage/loaded_resources.h"
#include "tests/audio/memory_sound_files.h"

namespace {

class LoadedResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    graphics_ = new CDirectGraphics();
    if (!graphics_->InitHeadless(640, 480)) {
      delete graphics_;
      graphics_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete graphics_;
    graphics_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(graphics_, nullptr) << "no headless device";
    textures_ = std::make_unique<CTextureManager>(graphics_, 0);
    auto files = std::make_unique<MemorySoundFiles>();
    for (const char* name : {"se\\a.wav", "se\\b.wav"}) files->disk[name] = MakeWave(22050, 1, {1, 2, 3, 4});
    sound_ = std::make_unique<CDirectSound>(nullptr, 0, std::move(files), false);
  }
  void Texture(const std::string& name) {
    auto entry = std::make_unique<CTexture>(graphics_);
    const uint32_t texel = 0xFFFFFFFF;
    ASSERT_EQ(entry->CreateFromPixels(1, 1, &texel, 1, 1), 1);
    ASSERT_EQ(textures_->AddTexture(name, entry), 1);
  }
  bool Loaded(const std::string& name) { return textures_->IsTextureLoaded(name) != 0; }

  static CDirectGraphics* graphics_;
  std::unique_ptr<CTextureManager> textures_;
  std::unique_ptr<CDirectSound> sound_;
};

CDirectGraphics* LoadedResourcesTest::graphics_ = nullptr;

TEST_F(LoadedResourcesTest, ReleaseDeletesOnlyWhatTheStageCreated) {
  Texture("img\\System.png");  // loaded before the stage by another owner: its load is not recorded
  Texture("img\\shot.png");
  ASSERT_EQ(sound_->Load("se\\a.wav"), 1);
  ASSERT_EQ(sound_->Load("se\\b.wav"), 1);
  LoadedResourceList list;
  list.Add(LoadedResourceList::kTexture, "img\\shot.png");
  list.Add(LoadedResourceList::kSound, "se\\b.wav");
  list.Add(LoadedResourceList::kScript, "script\\x.txt");
  ASSERT_EQ(list.GetEntries().size(), 3u);
  list.Release();
  EXPECT_TRUE(Loaded("img\\System.png"));
  EXPECT_FALSE(Loaded("img\\shot.png"));
  EXPECT_NE(sound_->FindSound("se\\a.wav"), nullptr);
  EXPECT_EQ(sound_->FindSound("se\\b.wav"), nullptr);
  EXPECT_TRUE(list.GetEntries().empty());
  EXPECT_FALSE(list.OwnsTexture("img\\shot.png"));
}

TEST_F(LoadedResourcesTest, ATextureTheStageDeletedAndAnotherOwnerLoadedAgainSurvives) {
  Texture("img\\boss.png");
  LoadedResourceList list;
  list.Add(LoadedResourceList::kTexture, "img\\boss.png");
  EXPECT_EQ(list.DeleteOwnedTexture("img\\boss.png"), 1);
  EXPECT_FALSE(Loaded("img\\boss.png"));
  Texture("img\\boss.png");  // someone else's load
  list.Release();
  EXPECT_TRUE(Loaded("img\\boss.png"));
}

TEST_F(LoadedResourcesTest, DeleteOwnedTextureRefusesNamesTheStageDidNotCreate) {
  Texture("img\\System.png");
  LoadedResourceList list;
  EXPECT_EQ(list.DeleteOwnedTexture("img\\System.png"), 0);
  EXPECT_TRUE(Loaded("img\\System.png"));
}

TEST_F(LoadedResourcesTest, ALoadRecordedTwiceIsDeletedOnceAndAReloadByTheStageIsReleased) {
  Texture("img\\a.png");
  LoadedResourceList list;
  list.Add(LoadedResourceList::kTexture, "img\\a.png");
  list.DeleteOwnedTexture("img\\a.png");
  Texture("img\\a.png");  // the stage's own second load
  list.Add(LoadedResourceList::kTexture, "img\\a.png");
  list.Release();
  EXPECT_FALSE(Loaded("img\\a.png"));
}

}  // namespace
