// The system sounds and the default music: 16-bit PCM WAVE with a 16-byte fmt chunk, small enough
// to stay static (a large WAVE would stream, and streams cannot load from the pack), quiet and
// short where they re-trigger often, clean at both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/assets/asset_files.h"

namespace assettest {
namespace {

struct SoundSpec {
  const char* name;
  double max_seconds;
  double max_peak_db;  // frequent sounds sit well below the others
};

const SoundSpec kSounds[] = {
    {"sePlayerShot01.wav", 0.06, -12},   {"sePlayerSpellCard.wav", 1.2, -3}, {"sePlayerCollision.wav", 0.7, -3},
    {"seBomb_SeranA.wav", 0.25, -9},     {"seBomb_SeranB.wav", 1.5, -3},     {"seBomb_TovelaA.wav", 1.2, -3},
    {"seBomb_TovelaA_Star.wav", 0.2, -3}, {"seBomb_TovelaB.wav", 2.5, -3},    {"seEnemyExplode01.wav", 0.35, -9},
    {"seExplode01.wav", 0.4, -9},        {"seGraze.wav", 0.04, -12},         {"se1UP.wav", 0.9, -3},
    {"seScore.wav", 0.06, -12},          {"seUseSpellCard.wav", 1.5, -3},    {"seGetSpellCardBonus.wav", 1.5, -3},
    {"seAurelith1.wav", 1.0, -3},        {"seAurelith2.wav", 0.8, -3},
};

double PeakDb(const Wave& w) {
  int peak = 1;
  for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return 20 * std::log10(peak / 32768.0);
}

class SystemSound : public ::testing::TestWithParam<SoundSpec> {};

TEST_P(SystemSound, FormatLengthLevelAndEnds) {
  const SoundSpec& s = GetParam();
  std::vector<uint8_t> bytes = ReadBytes(StagingDir() / s.name);
  Wave w;
  ASSERT_EQ(ParseWave(bytes, &w), "") << s.name;
  EXPECT_LT(bytes.size(), 1900000u);
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, 44100u);
  EXPECT_EQ(w.fmt_size, 16u);
  EXPECT_TRUE(w.data_follows_fmt);
  ASSERT_GT(w.samples.size(), 100u);
  EXPECT_LE(w.samples.size() / 44100.0, s.max_seconds);
  double peak = PeakDb(w);
  EXPECT_LE(peak, s.max_peak_db);
  EXPECT_GE(peak, -24.0) << "inaudible";
  // Both ends are faded: no click when a buffer starts or is cut.
  EXPECT_LE(std::abs(w.samples.front()), 300);
  EXPECT_LE(std::abs(w.samples.back()), 300);
  // No DC offset.
  double mean = 0;
  for (int16_t v : w.samples) mean += v;
  EXPECT_LE(std::fabs(mean / w.samples.size()), 200.0);
}

INSTANTIATE_TEST_SUITE_P(BuiltInSounds, SystemSound, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<SoundSpec>& i) {
                           std::string n = i.param.name;
                           return n.substr(0, n.size() - 4);
                         });

// Loudness as heard: the RMS of the loudest 50 ms, in dBFS.
double MomentaryDb(const Wave& w) {
  const size_t window = w.rate / 20, step = window / 4;
  double best = 1;
  for (size_t start = 0; start + window <= w.samples.size(); start += step) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += double(w.samples[i]) * w.samples[i];
    best = std::max(best, std::sqrt(sum / window));
  }
  return 20 * std::log10(best / 32768.0);
}

TEST(SystemSoundLoudness, BalancedWithTheFrequentOnesWellBelow) {
  // Re-triggered every few frames and overlapping: player shot, graze, score, enemy death,
  // explosion, bomb sphere.
  const std::set<std::string> frequent = {"sePlayerShot01.wav", "seGraze.wav", "seScore.wav",
                                          "seEnemyExplode01.wav", "seExplode01.wav", "seBomb_SeranA.wav"};
  std::vector<double> others;
  std::vector<std::pair<std::string, double>> quiet;
  for (const SoundSpec& s : kSounds) {
    Wave w;
    ASSERT_EQ(ParseWave(ReadBytes(StagingDir() / s.name), &w), "") << s.name;
    const double db = MomentaryDb(w);
    if (frequent.count(s.name)) quiet.emplace_back(s.name, db);
    else others.push_back(db);
  }
  ASSERT_EQ(quiet.size(), frequent.size());
  std::sort(others.begin(), others.end());
  EXPECT_LE(others.back() - others.front(), 7.0) << "the event sounds differ too much in loudness";
  const double median = others[others.size() / 2];
  for (const auto& [name, db] : quiet) EXPECT_LE(db, median - 6.0) << name;
}

TEST(DefaultMusic, StaticLoopThatJoinsCleanly) {
  std::vector<uint8_t> bytes = ReadBytes(StagingDir() / "bgm.wav");
  Wave w;
  ASSERT_EQ(ParseWave(bytes, &w), "");
  EXPECT_LT(bytes.size(), 1900000u);
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.fmt_size, 16u);
  ASSERT_GT(w.samples.size() / static_cast<double>(w.rate), 20.0);  // real music, not a blip
  EXPECT_LE(PeakDb(w), -3.0);
  // The jump from the last sample back to the first is no larger than ordinary sample steps.
  int largest_step = 0;
  for (size_t i = 1; i < w.samples.size(); ++i)
    largest_step = std::max(largest_step, std::abs(w.samples[i] - w.samples[i - 1]));
  EXPECT_LE(std::abs(w.samples.back() - w.samples.front()), largest_step);
  EXPECT_LE(std::abs(w.samples.front()), 600);
  EXPECT_LE(std::abs(w.samples.back()), 600);
}

TEST(WaveParser, RejectsBrokenFiles) {
  Wave w;
  EXPECT_NE(ParseWave({}, &w), "");
  std::vector<uint8_t> good = ReadBytes(StagingDir() / "seGraze.wav");
  ASSERT_EQ(ParseWave(good, &w), "");
  std::vector<uint8_t> cut(good.begin(), good.end() - 10);
  EXPECT_NE(ParseWave(cut, &w), "");
}

}  // namespace
}  // namespace assettest
