// Textures loaded by name from a pack archive registered with the application, as the program does
// when its images are not loose on disk.
#include "framework/app/game_app_base.h"
#include "framework/file/pack_writer.h"
#include "platform/message_box.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"

namespace sorvane_test {
namespace {

using namespace platform;

class TexturePackTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // A program directory of its own holding only the archive.
    const std::vector<uint32_t> argb = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const std::vector<unsigned char> tga = MakeTga(2, 2, argb);
    std::vector<PackWriterEntry> entries = {
        {"Tiles.tga", std::vector<uint8_t>(tga.begin(), tga.end()), true},
        {"broken.png", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, false},
    };
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
    program_.dir().Write("images.dat", std::vector<unsigned char>(image.begin(), image.end()));
    program_.app().AddPackFile("images.dat");
    ASSERT_EQ(program_.app().GetPackList().size(), 1u);
  }
  void TearDown() override { EXPECT_TRUE(program_.boxes().empty()); }

  testsupport::ProgramDirectory program_;
};

TEST_F(TexturePackTest, ImageMissingOnDiskIsReadFromThePackByItsFileName) {
  // The directory part of the name plays no part in the archive, nor does the letter case.
  ASSERT_EQ(manager_->LoadTexture("img\\tiles.tga", 0xFF000000, kFormatA8R8G8B8), 1);
  CTexture* texture = manager_->GetTexture("img\\tiles.tga");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 2);
  EXPECT_EQ(texture->GetImageHeight(), 2);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f);
  texture->DrawRect(0, 0, 2, 2, 40, 40, 44, 44, 0xFFFFFFFF, 0xFFFFFF);  // each texel on 2 x 2 pixels
  EXPECT_EQ(Pixel(40, 40), 0xFF808080u) << "the keyed black texel is transparent";
  EXPECT_EQ(Pixel(43, 41), 0xFFFF0000u);
  EXPECT_EQ(Pixel(41, 43), 0xFF00FF00u);
  EXPECT_EQ(Pixel(43, 43), 0xFF0000FFu);
  EXPECT_EQ(manager_->DeleteTexture("img\\tiles.tga"), 1);
}

TEST_F(TexturePackTest, UndecodableImageInThePackLoadsNothing) {
  EXPECT_EQ(manager_->LoadTexture("img\\broken.png", 0xFF000000, kFormatA8R8G8B8), 0);
  EXPECT_EQ(manager_->IsTextureLoaded("img\\broken.png"), 0);
  CTexture entry(graphics_);
  EXPECT_EQ(entry.LoadFromPack("broken.png", 0xFF000000, kFormatA8R8G8B8), 0);
  EXPECT_EQ(entry.GetDeviceTexture(), nullptr);
  EXPECT_EQ(entry.GetWidth(), 0);
  EXPECT_EQ(manager_->LoadTexture("img\\absent.png", 0xFF000000, kFormatA8R8G8B8), 0);
}

}  // namespace
}  // namespace sorvane_test
