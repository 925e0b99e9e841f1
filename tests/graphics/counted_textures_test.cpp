// What scripts make of textures, counted in their play's ledger: a kept image once for the play
// whatever its names, render targets by their texels and depth, rendered texts by their texels, the
// lines a play's DrawText keeps while they stay in its set; all of it given back as it goes. Loads
// that failed are not worked again for the play, and a decode that fails or is refused leaves none
// of the image library's buffers behind.
#include <memory>
#include <string>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "framework/graphics/text_renderer.h"
#include "platform/file_work.h"
#include "platform/image/image_buffers.h"
#include "platform/image/image_decoder.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/png_bytes.h"
#include "tests/support/program_directory.h"

namespace sorvane_test {
namespace {

using namespace platform;
using testsupport::PngBytes;
using testsupport::PngDeflate;

int g_refusals = 0;
void CountRefusal() { ++g_refusals; }

std::shared_ptr<MemoryLedger> Ledger(uint64_t line = MemoryLedger::kLineBytes) {
  auto ledger = std::make_shared<MemoryLedger>(line);
  ledger->SetRefusalListener(&CountRefusal);
  return ledger;
}

class CountedTexturesTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    g_refusals = 0;
    images_ = manager_->KeptImageCount();
  }
  void TearDown() override {
    for (const char* name : {"img\\pic.png", "img\\PIC.png", "IMG\\Pic.png", "img\\pic.PNG", "a", "b", "c", "d"})
      manager_->DeleteTexture(name);
    EXPECT_EQ(manager_->KeptImageCount(), images_);
  }
  // The bytes this thread read across a load.
  uint64_t BytesRead(const std::string& name, const std::shared_ptr<MemoryLedger>& ledger, int32_t* loaded) {
    const uint64_t before = ThisThreadFileWork().bytes;
    *loaded = manager_->LoadTexture(name, 0, kFormatA8R8G8B8, ledger);
    return ThisThreadFileWork().bytes - before;
  }

  testsupport::ProgramDirectory program_;
  size_t images_ = 0;
};

TEST_F(CountedTexturesTest, AKeptImageCountsOnceForEachPlayHoldingItAndGoesBackWithItsLastName) {
  program_.dir().Write("img/pic.png", PngBytes(64, 32, 32));
  const uint64_t texels = 64 * 32 * 4;
  auto play = Ledger(), other = Ledger();
  ASSERT_EQ(manager_->LoadTexture("img\\pic.png", 0, kFormatA8R8G8B8, play), 1);
  EXPECT_EQ(play->Held(), texels);
  EXPECT_EQ(manager_->FindTexture("img\\pic.png")->CountedBytes(), texels);
  // Another spelling of the same file shows the same image, counted no more.
  ASSERT_EQ(manager_->LoadTexture("img\\PIC.png", 0, kFormatA8R8G8B8, play), 1);
  EXPECT_EQ(play->Held(), texels);
  EXPECT_EQ(manager_->KeptImageCount(), images_ + 1);
  // The program's own load counts nowhere; another play's counts in its own ledger.
  ASSERT_EQ(manager_->LoadTexture("IMG\\Pic.png", 0, kFormatA8R8G8B8), 1);
  ASSERT_EQ(manager_->LoadTexture("img\\pic.PNG", 0, kFormatA8R8G8B8, other), 1);
  EXPECT_EQ(play->Held(), texels);
  EXPECT_EQ(other->Held(), texels);
  EXPECT_EQ(manager_->KeptImageCount(), images_ + 1);
  // Given back with the play's last name of it.
  ASSERT_EQ(manager_->DeleteTexture("img\\pic.png"), 1);
  EXPECT_EQ(play->Held(), texels);
  ASSERT_EQ(manager_->DeleteTexture("img\\PIC.png"), 1);
  EXPECT_EQ(play->Held(), 0u);
  EXPECT_EQ(other->Held(), texels);
  ASSERT_EQ(manager_->DeleteTexture("img\\pic.PNG"), 1);
  EXPECT_EQ(other->Held(), 0u);
  EXPECT_EQ(manager_->KeptImageCount(), images_ + 1) << "the program's name still shows it";
  EXPECT_EQ(g_refusals, 0);
}

TEST_F(CountedTexturesTest, APictureTheLedgerRefusesIsNotDecoded) {
  program_.dir().Write("img/pic.png", PngBytes(256, 256, 256));
  const uint64_t texels = 256 * 256 * 4;
  // Larger than the whole line: refused quietly, and remembered.
  auto small = Ledger(texels - 1);
  int32_t loaded = 1;
  EXPECT_GT(BytesRead("img\\pic.png", small, &loaded), 0u);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(BytesRead("img\\PIC.png", small, &loaded), 0u) << "not read again for the play";
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(g_refusals, 0);
  // Fitting alone but not beside what the play holds: the refusal ends the script.
  auto held = Ledger(texels + 100);
  ASSERT_TRUE(held->Take(200));
  EXPECT_EQ(manager_->LoadTexture("img\\pic.png", 0, kFormatA8R8G8B8, held), 0);
  EXPECT_EQ(g_refusals, 1);
  EXPECT_EQ(held->Held(), 200u);
  EXPECT_EQ(manager_->KeptImageCount(), images_);
  held->GiveBack(200);
  EXPECT_EQ(manager_->LoadTexture("img\\pic.png", 0, kFormatA8R8G8B8, held), 1);
  EXPECT_EQ(held->Held(), texels);
}

TEST_F(CountedTexturesTest, AFailedLoadIsNotWorkedAgainForThePlay) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"pixel data cut short", PngBytes(256, 256, 100, PngDeflate::kRuns)},
      {"a header claiming more pixels than any picture may have", PngBytes(16384, 16384, 0)},
      {"no picture at all", "not a picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program_.dir().Write("img/pic.png", c.bytes);
    auto play = Ledger(), other = Ledger();
    int32_t loaded = 1;
    EXPECT_GT(BytesRead("img\\pic.png", play, &loaded), 0u);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(BytesRead("img\\pic.png", play, &loaded), 0u);
    EXPECT_EQ(BytesRead("IMG\\PIC.PNG", play, &loaded), 0u) << "a spelling of the same file";
    EXPECT_EQ(loaded, 0);
    // Remembered for that play only.
    EXPECT_GT(BytesRead("img\\pic.png", other, &loaded), 0u);
    EXPECT_GT(BytesRead("img\\pic.png", nullptr, &loaded), 0u);
    EXPECT_EQ(play->Held(), 0u);
  }
}

TEST_F(CountedTexturesTest, RenderTargetsCountTheirTexelsAndDepthAndOneThatCouldNeverFitAnswersFalse) {
  ASSERT_EQ(GetDeviceSettingItem(3), 0) << "targets with depth";
  auto play = Ledger(uint64_t{8} << 20);
  ASSERT_EQ(manager_->CreateRenderTarget("a", 1024, 512, play), 1);
  EXPECT_EQ(play->Held(), 1024u * 512 * 6);
  EXPECT_EQ(manager_->FindTexture("a")->CountedBytes(), 1024u * 512 * 6);
  ASSERT_EQ(manager_->CreateRenderTarget("a", 1024, 512, play), 1) << "the same target again";
  EXPECT_EQ(play->Held(), 1024u * 512 * 6);
  // Larger than the whole line, or than the device allows: 0, and the script goes on.
  struct Case {
    int32_t width, height;
  };
  const int32_t max = device()->GetMaxTextureSize();
  for (const Case c : {Case{2048, 1024}, Case{max + 1, 16}, Case{16, max + 1}, Case{0, 16}, Case{16, -1}}) {
    EXPECT_EQ(manager_->CreateRenderTarget("b", c.width, c.height, play), 0) << c.width << " x " << c.height;
    EXPECT_EQ(manager_->FindTexture("b"), nullptr);
  }
  EXPECT_EQ(g_refusals, 0);
  EXPECT_EQ(play->Held(), 1024u * 512 * 6);
  // One that fits alone but not beside what the play holds: the refusal ends the script.
  EXPECT_EQ(manager_->CreateRenderTarget("b", 1024, 1024, play), 0);
  EXPECT_EQ(g_refusals, 1);
  EXPECT_EQ(manager_->FindTexture("b"), nullptr);
  // Deleting gives back; then it fits.
  ASSERT_EQ(manager_->DeleteTexture("a"), 1);
  EXPECT_EQ(play->Held(), 0u);
  ASSERT_EQ(manager_->CreateRenderTarget("b", 1024, 1024, play), 1);
  EXPECT_EQ(play->Held(), 1024u * 1024 * 6);
  // The program's own targets count nowhere.
  ASSERT_EQ(manager_->CreateRenderTarget("c", 1024, 1024), 1);
  EXPECT_EQ(play->Held(), 1024u * 1024 * 6);
  ASSERT_EQ(manager_->DeleteTexture("b"), 1);
  EXPECT_EQ(play->Held(), 0u);
}

TEST_F(CountedTexturesTest, RenderedTextCountsItsTexelsWhileItsTextureLives) {
  CTextRenderer renderer(graphics_);
  auto play = Ledger();
  std::unique_ptr<CTexture> line = renderer.RenderToTexture("counted text", 16, 1, 0, 0, 0, play);
  ASSERT_NE(line, nullptr);
  const uint64_t texels = uint64_t(line->GetWidth()) * uint64_t(line->GetHeight()) * 4;
  EXPECT_EQ(play->Held(), texels);
  EXPECT_EQ(line->CountedBytes(), texels);
  std::unique_ptr<CTexture> box = renderer.RenderToTextureInRect("a wrapped text", 0, 0, 40, 100, 16, 1, 0, 0, 0, play);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(play->Held(), texels + uint64_t(box->GetWidth()) * uint64_t(box->GetHeight()) * 4);
  line.reset();
  box.reset();
  EXPECT_EQ(play->Held(), 0u);
  // A ledger that refuses it makes none.
  auto full = Ledger(texels + 10);
  ASSERT_TRUE(full->Take(20));
  EXPECT_EQ(renderer.RenderToTexture("counted text", 16, 1, 0, 0, 0, full), nullptr);
  EXPECT_EQ(g_refusals, 1);
  EXPECT_EQ(full->Held(), 20u);
  EXPECT_NE(renderer.RenderToTexture("counted text", 16, 1, 0, 0, 0), nullptr) << "the program's own";
}

TEST_F(CountedTexturesTest, APlaysDrawnLinesCountWhileInItsSetAndOnlyItsOwnDrawsMoveThem) {
  CTextRenderer renderer(graphics_);
  auto play = Ledger();
  auto draw = [&](const std::string& text, const std::shared_ptr<MemoryLedger>& ledger) {
    renderer.DrawText(text, 10, 10, 16, 0xFFFFFFFF, 1, 0, 0, 0, ledger);
  };
  draw("line 1", play);
  const uint64_t line = play->Held();
  ASSERT_GT(line, 0u);
  EXPECT_EQ(renderer.GetLineCacheBytes(), line);
  draw("line 1", play);
  EXPECT_EQ(play->Held(), line) << "drawn again: kept";
  // The set keeps two lines of the play: its third line pushes out its first.
  renderer.SetLineCacheBudget(2 * line);
  draw("line 2", play);
  EXPECT_EQ(play->Held(), 2 * line);
  draw("line 3", play);
  EXPECT_EQ(play->Held(), 2 * line);
  // The program's own lines, however many, move nothing of the play's.
  for (int i = 0; i < 20; ++i) draw("menu " + std::to_string(i), nullptr);
  EXPECT_EQ(play->Held(), 2 * line);
  EXPECT_EQ(renderer.GetLineCacheCount(), 4u) << "two of each set";
  // The play's end gives back what its set held.
  renderer.ReleasePlayLines(play.get());
  EXPECT_EQ(play->Held(), 0u);
  EXPECT_EQ(renderer.GetLineCacheCount(), 2u);
  // A line the ledger refuses is not drawn.
  auto full = Ledger(line + 10);
  ASSERT_TRUE(full->Take(20));
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  device()->ClearDrawLog();
  device()->SetDrawRecording(true);
  draw("line 4", full);
  EXPECT_TRUE(device()->GetDrawLog().empty());
  device()->SetDrawRecording(false);
  EXPECT_EQ(g_refusals, 1);
  EXPECT_EQ(full->Held(), 20u);
  renderer.SetLineCacheBudget(size_t{16} << 20);
}

TEST(ImageBuffers, ADecodeThatFailsOrIsRefusedLeavesNoneOfTheLibrarysBuffers) {
  struct Case {
    const char* what;
    std::string bytes;
    bool whole;
  };
  const Case cases[] = {
      {"a whole picture", PngBytes(512, 512, 512, PngDeflate::kRuns), true},
      {"pixel data cut short", PngBytes(1024, 1024, 400, PngDeflate::kRuns), false},
      {"stored blocks", PngBytes(64, 64, 64), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    DecodedImage image;
    const bool whole = DecodeImage(data, c.bytes.size(), &image);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(LiveImageBuffers(), 0u);
    // Each of the library's allocations in turn fails: the decode fails, and leaves nothing.
    int decodedRuns = 0;
    for (int64_t allowed = 0; allowed < 32; ++allowed) {
      FailImageBuffersAfterForTesting(allowed);
      bool decoded = false;
      try {
        decoded = DecodeImage(data, c.bytes.size(), &image);
      } catch (const std::bad_alloc&) {
      }
      FailImageBuffersAfterForTesting(-1);
      EXPECT_EQ(LiveImageBuffers(), 0u) << allowed;
      if (allowed == 0) EXPECT_FALSE(decoded);
      decodedRuns += decoded;
    }
    // Past the allocations a decode makes, it decodes as it does without failures.
    EXPECT_EQ(decodedRuns > 0, whole);
  }
}

}  // namespace
}  // namespace sorvane_test
