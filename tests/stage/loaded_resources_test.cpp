/*
 * Checks that a LoadedResourceList deletes by name only what was recorded in it. Loading a texture
 * or sound records nothing, so each test loads first and calls Add for the loads that count as the
 * stage's. Release or DeleteOwnedTexture then acts on those records, and the outcome is read back
 * from the texture manager and sound_.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/audio/direct_sound.h"
#include "stg/stage/loaded_resources.h"
#include "tests/audio/memory_sound_files.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Each test names its own textures: the suite shares one texture manager.
class LoadedResourcesTest : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    auto files = std::make_unique<MemorySoundFiles>();
    // Filled before `files` is moved into the sound object, since the pointer is null after the
    // move.
    for (const char* name : {"se\\a.wav", "se\\b.wav"}) files->disk[name] = MakeWave(22050, 1, {1, 2, 3, 4});
    sound_ = std::make_unique<CDirectSound>(nullptr, 0, std::move(files), false);
  }
  void Texture(const std::string& name) { AddPixels(name, 1, 1, {0xFFFFFFFF}); }
  bool Loaded(const std::string& name) { return manager_->IsTextureLoaded(name) != 0; }

  std::unique_ptr<CDirectSound> sound_;
};

TEST_F(LoadedResourcesTest, ReleaseDeletesOnlyWhatTheStageCreated) {
  Texture("img\\System.png");  // loaded before the stage by another owner: its load is not recorded
  Texture("img\\shot.png");
  ASSERT_EQ(sound_->Load("se\\a.wav"), 1);
  ASSERT_EQ(sound_->Load("se\\b.wav"), 1);
  LoadedResourceList list;
  // System.png and a.wav stay out of the list, so they must outlive Release.
  list.Add(LoadedResourceList::kTexture, "img\\shot.png");
  list.Add(LoadedResourceList::kSound, "se\\b.wav");
  // No load stands behind this entry; Release still has to clear it with the others.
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
  // Deleting also drops the record. If it stayed, the Release below would delete the other owner's
  // reload, which has the same name.
  EXPECT_EQ(list.DeleteOwnedTexture("img\\boss.png"), 1);
  EXPECT_FALSE(Loaded("img\\boss.png"));
  Texture("img\\boss.png");  // someone else's load
  list.Release();
  EXPECT_TRUE(Loaded("img\\boss.png"));
}

TEST_F(LoadedResourcesTest, DeleteOwnedTextureRefusesNamesTheStageDidNotCreate) {
  Texture("img\\Menu01.png");
  LoadedResourceList list;
  // 0 means refused: the texture is loaded, but the list has no record of it.
  EXPECT_EQ(list.DeleteOwnedTexture("img\\Menu01.png"), 0);
  EXPECT_TRUE(Loaded("img\\Menu01.png"));
}

TEST_F(LoadedResourcesTest, ALoadRecordedTwiceIsDeletedOnceAndAReloadByTheStageIsReleased) {
  Texture("img\\a.png");
  LoadedResourceList list;
  list.Add(LoadedResourceList::kTexture, "img\\a.png");
  list.DeleteOwnedTexture("img\\a.png");
  Texture("img\\a.png");  // the stage's own second load
  // Recording again after the reload makes the name owned once more, so Release deletes it, unlike
  // a reload without an Add.
  list.Add(LoadedResourceList::kTexture, "img\\a.png");
  list.Release();
  EXPECT_FALSE(Loaded("img\\a.png"));
}

}  // namespace
