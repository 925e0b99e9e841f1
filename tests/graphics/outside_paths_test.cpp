// Textures and meshes confine paths from outside input themselves: one that leaves the program
// directory counts as missing, while the engine's own absolute paths still load.
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/graphics/mesh.h"
#include "framework/graphics/texture.h"
#include "platform/program_directory.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

// Puts an image and a mesh inside a temporary directory and copies of both beside it, makes that
// directory the program directory, then loads each pair by relative, climbing and absolute paths.
// The path's origin decides the result: the same absolute path to the files beside gives 0 as
// Outside and 1 as Engine. Since those files exist, a 0 cannot come from an absent file.
const char kTriangle[] = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";

TEST_F(GraphicsTest, TexturesAndMeshesFromOutsideStayInTheProgramDirectory) {
  testsupport::TempDir game("game");
  const std::filesystem::path top = game.path().parent_path();
  const std::vector<unsigned char> tga = MakeTga(1, 1, {0xFFFFFFFF});
  game.Write("img/in.tga", tga);
  game.Write("in.x", kTriangle);
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before any Load opens it.
  std::ofstream(top / "beside.tga", std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), tga.size());
  std::ofstream(top / "beside.x") << kTriangle;
  const std::string outside = platform::InternalDirectoryForm(top.string());
  testsupport::AsProgramDirectory current(game);
  struct Case {
    std::string image, model;
    PathOrigin origin;
    int loads;
  } cases[] = {
      {"img\\in.tga", "in.x", PathOrigin::Outside, 1},
      {game.internal() + "img\\in.tga", game.internal() + "in.x", PathOrigin::Outside, 1},
      {"..\\beside.tga", "..\\beside.x", PathOrigin::Outside, 0},
      {"img\\..\\..\\beside.tga", "img\\..\\..\\beside.x", PathOrigin::Outside, 0},
      {outside + "beside.tga", outside + "beside.x", PathOrigin::Outside, 0},
      {outside + "beside.tga", outside + "beside.x", PathOrigin::Engine, 1},
  };
  for (const Case& c : cases) {
    CTexture texture(graphics_);
    EXPECT_EQ(texture.Load(c.image, 0xFF000000, kFormatA8R8G8B8, c.origin), c.loads) << c.image;
    CMesh mesh(graphics_);
    EXPECT_EQ(mesh.Load(c.model, c.origin), c.loads) << c.model;
  }
  // Through the texture manager, which scripts load with.
  EXPECT_EQ(manager_->LoadTexture("..\\beside.tga", 0xFF000000, kFormatA8R8G8B8), 0);
  // A refused load must leave no entry under its name either.
  EXPECT_EQ(manager_->IsTextureLoaded("..\\beside.tga"), 0);
}

}  // namespace
}  // namespace sorvane_test
