// The shared statements and "rand" through the default framework services: the real sound manager
// (no device, files held in memory) and the application's random generator.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "framework/audio/direct_sound.h"
#include "framework/app/game_app_base.h"
#include "script/firstgen/framework_game_services.h"
#include "tests/script/firstgen/firstgen_fixture.h"

namespace firstgen_test {
namespace {

// Serves the sound manager from a map of names to bytes. An unknown name returns false and leaves
// the output arguments untouched.
class MemoryFiles : public SoundFileSystem {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  bool Sniff(const std::string& name, uint8_t head[40], uint64_t& size, uint64_t) override {
    auto it = files.find(name);
    if (it == files.end()) return false;
    // A file may be shorter than 40 bytes, so the rest of the head must be defined before the
    // bounded copy.
    std::memset(head, 0, 40);
    std::memcpy(head, it->second.data(), std::min<size_t>(40, it->second.size()));
    size = it->second.size();
    return true;
  }
  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out, bool& fromPack) override {
    auto it = files.find(name);
    if (it == files.end()) return false;
    out = it->second;
    fromPack = false;
    return true;
  }
  // No stream is offered, so sound data can come only through ReadWhole.
  std::unique_ptr<SoundStreamFile> OpenOnDisk(const std::string&) override { return nullptr; }
};

// A short 16-bit mono PCM WAVE file.
std::vector<uint8_t> Wave() {
  // 4410 samples at 44100 a second last a tenth of a second and take 8820 bytes.
  const uint32_t samples = 4410, dataBytes = samples * 2;
  std::vector<uint8_t> w;
  // WAVE numbers are little-endian, so the low byte goes first whatever the host's byte order.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { w.push_back(uint8_t(v)); w.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus the samples.
  tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
  tag("data"); u32(dataBytes);
  // A sawtooth that peaks at 99 * 300 = 29700, within the signed 16-bit range.
  for (uint32_t i = 0; i < samples; ++i) u16(uint16_t((i % 100) * 300));
  return w;
}

TEST_F(FirstGenTest, SoundStatementsLoadPlayAndDeleteThroughTheSoundManager) {
  auto files = std::make_unique<MemoryFiles>();
  // Filled before the move below, which hands the files to the sound manager and leaves this
  // pointer empty.
  files->files["se\\shot.wav"] = Wave();
  CDirectSound sound(nullptr, 0, std::move(files), false);
  ASSERT_EQ(GetDirectSound(), &sound);
  ASSERT_NE(dynamic_cast<FrameworkGameServices*>(GetFirstGenGameServices()), nullptr);  // the default

  // The script object is gone when RunInit returns, so what is found afterwards is held by the
  // manager. That also lets a second script delete it below.
  RunInit("PlaySE( se\\shot.wav );");
  // Counts entries instead of looking for one, so a name listed twice would fail the check.
  auto loaded = [&] {
    auto names = sound.GetSoundNames();
    return std::count(names.begin(), names.end(), "se\\shot.wav");
  };
  ASSERT_EQ(loaded(), 1);
  SoundDataBase* data = sound.FindSound("se\\shot.wav");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->IsPlaying());

  RunInit("DeleteSE(se\\shot.wav);");
  EXPECT_EQ(loaded(), 0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace firstgen_test

namespace firstgen_test {
namespace {

TEST_F(FirstGenTest, RandDrawsFromTheApplicationGenerator) {
  CGameAppBase app;
  app.SeedRand(1234);
  auto out = RunInit("Out(rand(1, 2)); Out(rand(10, 20));");
  // The same seed replays the sequence. The two draws below must keep the script's order and
  // bounds, as each one advances the generator.
  app.SeedRand(1234);
  double first = app.GetRandReal(1, 2), second = app.GetRandReal(10, 20);
  EXPECT_EQ(out, (std::vector<double>{first, second}));
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 2);
}

TEST_F(FirstGenTest, RandInADrawingRoutineDrawsFromTheVisualGenerator) {
  CGameAppBase app;
  app.SeedStageRand(99);
  std::vector<double> out;
  {
    // While this scope lives, rand must draw from the visual generator; the inner braces end it
    // before the generators are compared.
    CRenderPassScope drawing(&app);
    out = RunInit("Out(rand(1, 2));");
  }
  // Two references with the stage's seed: logic stays undrawn, as the game's generator must, and
  // visual is advanced by the script's one draw.
  CMersenneTwister logic(99), visual(99);
  visual.GetNext();  // the script's draw
  EXPECT_EQ(app.GetRandGenerator().GetState(), logic.GetState());
  EXPECT_EQ(app.GetRandGenerator().GetIndex(), logic.GetIndex());
  EXPECT_EQ(app.GetVisualRandGenerator().GetIndex(), visual.GetIndex());
  EXPECT_EQ(out, (std::vector<double>{CMersenneTwister(99).GetReal(1, 2)}));
}

}  // namespace
}  // namespace firstgen_test
