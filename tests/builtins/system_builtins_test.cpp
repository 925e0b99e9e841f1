// The key, text and system builtins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "stg/builtin/system_builtins.h"
#include "tests/builtins/builtin_world.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/scripted_input.h"

namespace builtintest {
namespace {

// Turns a script's string result into a multibyte std::string, so it can be compared with plain
// literals. Numeric results go through Real instead.
std::string Text(const script::script_value& v) { return script::to_mbcs(v.as_string()); }

// A script object with a path of the test's choosing.
struct PathedScript : CSTGScriptVoskBase {
  // Sets the path without loading a file, so builtins that look at their owner's path can be given
  // one that need not exist on disk.
  explicit PathedScript(std::string path) { path_ = std::move(path); }
};

class SystemBuiltinsTest : public BuiltinWorld {};

// The state tells an edge from a steady key: 1 in the frame the key goes down, 3 while it stays
// down, 2 in the frame it comes up and 0 while it stays up.
TEST_F(SystemBuiltinsTest, KeyStatesOverAScriptedSequence) {
  auto backend = std::make_unique<testsupport::ScriptedInput>();
  // Taken before the move below, which leaves backend empty. The pointer is good for as long as
  // input lives, since input then owns the object.
  testsupport::ScriptedInput* keys = backend.get();
  CDirectInput input(nullptr, std::move(backend));
  constexpr int32_t kShotKey = 8, kScanZ = 0x2C;
  input.AddVirtualKey(kShotKey, kScanZ, 0, -1);
  const bool down[] = {false, true, true, true, false, false};
  const double expected[] = {0, 1, 3, 3, 2, 0};
  for (size_t frame = 0; frame < 6; ++frame) {
    // DirectInput marks a held key by the high bit of its byte, hence 0x80. The byte must be set
    // before Update, and Update must run once per frame: a second one would already turn a fresh
    // press from 1 into 3.
    keys->keys[kScanZ] = down[frame] ? 0x80 : 0;
    input.Update();
    EXPECT_EQ(Real("GetKeyState(VK_SHOT)"), expected[frame]) << frame;
  }
  // A key number that was not added answers 0, like a key that is up.
  EXPECT_EQ(Real("GetKeyState(99)"), 0.0);
}

TEST_F(SystemBuiltinsTest, VersionPlayerScriptNameAndScriptDirectory) {
  EXPECT_EQ(Text(Eval("GetVersion")), "v1.00a");
  // Before a player has been selected the name is empty; afterwards it is the file name without
  // its folders.
  EXPECT_EQ(Text(Eval("GetPlayerScriptName")), "");
  CPlayerSelectInfo select;
  select.playerFile = "C:\\game\\player\\Ren\\ren.txt";
  scene_->SetPlayerSelectInfo(select);
  EXPECT_EQ(Text(Eval("GetPlayerScriptName")), "ren.txt");

  // The directory already ends in a backslash, so the paths below are built by plain joining. The
  // answer keeps its own trailing backslash, ready for a script to append a file name.
  const std::string program = CSTGScriptVoskBase::ProgramDirectory();
  PathedScript inside(program + "script\\boss\\a.txt");
  EXPECT_EQ(Text(Eval("GetCurrentScriptDirectory", "", &inside)), "script\\boss\\");
  PathedScript top(program + "a.txt");
  EXPECT_EQ(Text(Eval("GetCurrentScriptDirectory", "", &top)), "");
  EXPECT_EQ(Text(Eval("GetCurrentScriptDirectory")), "");  // no owner

  struct Case {
    const char* path;
    const char* program;
    const char* directory;
  };
  const Case cases[] = {
      {"C:\\game\\script\\a.txt", "C:\\game\\", "script\\"},
      {"C:\\game\\a.txt", "C:\\game\\", ""},
      {"a.txt", "C:\\game\\", ""},                    // shorter than the program directory
      {"D:\\other\\a.txt", "C:\\game\\", "D:\\other\\"},  // elsewhere: as it is
      {"C:\\gamer\\a.txt", "C:\\game\\", "C:\\gamer\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(stg::ScriptDirectoryOf(c.path, c.program), c.directory) << c.path;
}

TEST_F(SystemBuiltinsTest, RaiseErrorSetsTheFlagAndTheScriptGoesOn) {
  std::vector<script::script_value> v = Run("@MainLoop { RaiseError(\"bad\", \"Caption\"); Out(1); }");
  EXPECT_EQ(error_, "");
  // The Out after RaiseError still arrived, so the call does not end the script; stopping is left
  // to whoever reads fatalErrorFlag.
  EXPECT_EQ(v.size(), 1u);
  EXPECT_EQ(scene_->fatalErrorFlag, 1);
  // Its box is a script error box of the play, shown where the scripts' boxes go.
  ASSERT_EQ(boxes_.size(), 1u);
  // The stored pair is caption first and message second, the reverse of the script's argument
  // order.
  EXPECT_EQ(boxes_[0].first, "Caption");
  EXPECT_EQ(boxes_[0].second, "bad");
}

TEST_F(SystemBuiltinsTest, FontColoursClampAndServicesMissing) {
  // Needs no device, because just the computed gradient is read. It has to exist before the script
  // runs, as SetFontColor changes the colours this object hands out.
  CTextRenderer text(nullptr);
  Run("@MainLoop { SetFontColor(300, -4, 40, 0, 0, 255); }");
  // 300 is clamped to 255 and -4 to 0. The blue 40 is 0x28; its upper four bits are 2, and
  // repeating them gives 0x22.
  EXPECT_EQ(text.GradientTexel(0, 16), 0xFFFF0022u);  // the top colour (255, 0, 40) in 4-bit steps
  const uint32_t bottom = text.GradientTexel(15, 16);  // towards (0, 0, 255)
  EXPECT_GT(bottom & 0xFFu, (bottom >> 16) & 0xFFu);
  EXPECT_EQ((bottom >> 8) & 0xFFu, 0u);
  // Without a shot manager, services or a graphics device the rows answer their no-object results.
  EXPECT_EQ(Text(Eval("LoadUserShotData(\"none.txt\")")), "false");
  EXPECT_EQ(Text(Eval("SaveSnapShot(\"snapshot\\\\a.bmp\", 0, 0, 10, 10)")), "false");
  // This row answers the empty value, unlike the two above, which answer the string "false".
  EXPECT_TRUE(Eval("SetRenderTarget(\"x\")").is_empty());
}

class SystemDrawingTest : public BuiltinWorld {
 protected:
  // The device comes first, since the texture manager and the text renderer are built on its raw
  // pointer. Without a device the test is skipped and both stay null, which the resets in TearDown
  // accept.
  void SetUp() override {
    BuiltinWorld::SetUp();
    graphics_ = testsupport::MakeHeadlessGraphics();
    if (graphics_ == nullptr) GTEST_SKIP() << "no headless device";
    textures_ = std::make_unique<CTextureManager>(graphics_.get(), 1);
    text_ = std::make_unique<CTextRenderer>(graphics_.get());
    graphics_->SetRenderTarget("DEFAULT");
    graphics_->SetViewport(0, 0, 640, 480);
    graphics_->SetBlendMode(1);
  }
  // Undoes SetUp in reverse: the two users of the device go before the device.
  void TearDown() override {
    text_.reset();
    textures_.reset();
    graphics_.reset();
    BuiltinWorld::TearDown();
  }
  // Returns the screen row by row, so the pixel at (x, y) is at y * 640 + x.
  std::vector<uint32_t> Screen() {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(graphics_->GetDevice()->ReadPixels(nullptr, 0, 0, 640, 480, &pixels));
    return pixels;
  }
  // Opaque black, so any pixel with a colour bit set afterwards was drawn by the script.
  void Clear() { graphics_->GetDevice()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f); }

  std::unique_ptr<CDirectGraphics> graphics_;
  std::unique_ptr<CTextureManager> textures_;
  std::unique_ptr<CTextRenderer> text_;
};

TEST_F(SystemDrawingTest, DrawTextAtHalfAlphaInTheGradient) {
  Clear();
  Run("@MainLoop { SetFontColor(255, 0, 0, 0, 0, 255); DrawText(\"HH\", 20, 30, 48, 128); }");
  ASSERT_EQ(error_, "");
  const std::vector<uint32_t> pixels = Screen();
  // The text starts at y = 30 and is split at y = 50. Above the split reddish counts pixels with
  // more red than blue; from it downwards bluish counts those where red does not exceed blue.
  // Pixels of the other tint count for neither.
  int lit = 0, reddish = 0, bluish = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = pixels[y * 640 + x];
      if ((p & 0xFFFFFFu) == 0) continue;
      ++lit;
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      EXPECT_EQ(g, 0u);
      // Alpha 128 over black brings a full component of 255 down to about 0x80; the bound leaves a
      // little room for rounding. The gradient trades red for blue, so their sum stays near that
      // value too, which the next check uses.
      EXPECT_LE(std::max(r, b), 0x88u) << "half transparent";
      EXPECT_GE(r + b, 0x70u);
      EXPECT_TRUE(x >= 20 && y >= 30 && y < 30 + 48) << x << "," << y;
      (y < 30 + 20 ? reddish : bluish) += r > b ? (y < 50 ? 1 : 0) : (y >= 50 ? 1 : 0);
    }
  // The checks in the loop apply to lit pixels alone, so an empty screen would pass them; this
  // count rules that out.
  EXPECT_GT(lit, 100);
  EXPECT_GT(reddish, 0) << "red at the top of the line";
  EXPECT_GT(bluish, 0) << "blue towards its bottom";
}

// The oversized text must give the same screen, pixel for pixel, as size 1024. The negative
// position puts part of the large letter on the screen.
TEST_F(SystemDrawingTest, AHugeTextSizeDrawsAsTheLargestAllowed) {
  Clear();
  Run("@MainLoop { DrawText(\"W\", -300, -200, 1024, 255); }");
  const std::vector<uint32_t> bounded = Screen();
  Clear();
  Run("@MainLoop { DrawText(\"W\", -300, -200, 100000, 255); }");
  EXPECT_EQ(Screen(), bounded);
  // Two black screens would also be equal, so the comparison needs proof that something was drawn.
  int lit = 0;
  for (uint32_t p : bounded) lit += (p & 0xFFFFFFu) != 0 ? 1 : 0;
  EXPECT_GT(lit, 1000) << "the line's visible part shows";
}

TEST_F(SystemDrawingTest, SetRenderTargetAnswersThePreviousNameAndKeepsTheViewport) {
  ASSERT_EQ(textures_->CreateRenderTarget("rt1", 256, 256), 1);
  // Differs from both the full screen of SetUp and the 256 by 256 target. Direct3D resets the
  // viewport when the target changes, so a missing restore would show in the values checked at the
  // end.
  graphics_->SetViewport(10, 20, 300, 200);
  std::vector<script::script_value> v = Run(
      "@MainLoop { Out(SetRenderTarget(\"rt1\")); Out(SetRenderTarget(\"rt1\")); Out(SetRenderTarget(\"DEFAULT\")); "
      "ClearRenderTarget(\"rt1\"); }");
  ASSERT_EQ(error_, "");
  ASSERT_EQ(v.size(), 3u);
  // Each call answers the target that was set before it: DEFAULT at first, then rt1 for the
  // repeated call, and rt1 again when going back to DEFAULT.
  EXPECT_EQ(Text(v[0]), "DEFAULT");
  EXPECT_EQ(Text(v[1]), "rt1");
  EXPECT_EQ(Text(v[2]), "rt1");
  EXPECT_EQ(graphics_->GetRenderTargetName(), "DEFAULT");
  const platform::D3DVIEWPORT8& viewport = graphics_->GetRememberedViewport();
  EXPECT_EQ(viewport.X, 10u);
  EXPECT_EQ(viewport.Y, 20u);
  EXPECT_EQ(viewport.Width, 300u);
  EXPECT_EQ(viewport.Height, 200u);
}

}  // namespace
}  // namespace builtintest
