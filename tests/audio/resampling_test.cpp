// Buffers at rates other than the mixer's: their level survives the conversion and nothing above the
// lower Nyquist frequency comes through, folded or mirrored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

using platform::Mixer;

// Mono 16-bit (or 8-bit) samples of one second at `rate`, looped by the test so there is no edge.
struct Source {
  const char* what;
  uint32_t rate;
  uint16_t bits;
  std::function<double(uint32_t i)> signal;  // -1..1
};

double Noise(uint32_t i) {
  // A fixed white noise: the brightest sound there is, flat up to the source's Nyquist frequency.
  uint32_t x = i * 2654435761u + 0x9E3779B9u;
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  return (static_cast<double>(x & 0xFFFF) / 0x8000 - 1.0) * 0.5;
}

std::function<double(uint32_t)> Tone(double hz, uint32_t rate) {
  return [hz, rate](uint32_t i) { return 0.5 * std::sin(2 * M_PI * hz * i / rate); };
}

struct Played {
  std::vector<double> source;  // the samples as the buffer holds them, -1..1
  std::vector<double> output;  // the mix's left channel, -1..1, after the start has settled
};

Played Play(const Source& s, int frames) {
  Played p;
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < s.rate; ++i) {
    double v = s.signal(i);
    if (s.bits == 8) {
      uint8_t b = static_cast<uint8_t>(std::lrint(128 + v * 127));
      bytes.push_back(b);
      p.source.push_back((b - 128) / 128.0);
    } else {
      int16_t w = static_cast<int16_t>(std::lrint(v * 32767));
      bytes.push_back(static_cast<uint8_t>(w));
      bytes.push_back(static_cast<uint8_t>(w >> 8));
      p.source.push_back(w / 32768.0);
    }
  }
  uint16_t block = s.bits / 8;
  platform::WaveFormat format{platform::WAVE_FORMAT_PCM, 1, s.rate, s.rate * block, block, s.bits, 0};
  Mixer mixer;
  auto buffer = mixer.CreateBuffer(format, static_cast<uint32_t>(bytes.size()));
  EXPECT_NE(buffer, nullptr);
  if (!buffer) return p;
  buffer->Write(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
  buffer->Play(true);
  std::vector<int16_t> out(2 * 4410);
  mixer.Render(out.data(), 4410);  // a tenth of a second to settle
  out.resize(2 * static_cast<size_t>(frames));
  mixer.Render(out.data(), frames);
  for (int f = 0; f < frames; ++f) p.output.push_back(out[2 * f] / 32768.0);
  return p;
}

double MeanSquareDb(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return 10 * std::log10(sum / v.size());
}

// The amplitude of the component at `hz` (a whole number of cycles in the samples at 44.1 kHz).
double Amplitude(const std::vector<double>& v, double hz) {
  double re = 0, im = 0;
  for (size_t n = 0; n < v.size(); ++n) {
    re += v[n] * std::cos(2 * M_PI * hz * n / Mixer::kRate);
    im += v[n] * std::sin(2 * M_PI * hz * n / Mixer::kRate);
  }
  return 2 * std::hypot(re, im) / v.size();
}

TEST(Resampling, BrightLowRateSoundsKeepTheirLevel) {
  const Source cases[] = {
      {"11,025 Hz noise", 11025, 16, Noise},
      {"11,025 Hz tone at 4 kHz", 11025, 16, Tone(4000, 11025)},
      {"22,050 Hz 8-bit noise", 22050, 8, Noise},
      {"8,000 Hz noise", 8000, 16, Noise},
      {"48,000 Hz tone at 15 kHz", 48000, 16, Tone(15000, 48000)},
  };
  for (const Source& s : cases) {
    Played p = Play(s, 2 * 44100);
    EXPECT_NEAR(MeanSquareDb(p.output), MeanSquareDb(p.source), 0.5) << s.what;
  }
}

TEST(Resampling, NoImagesOrAliasesReachTheMix) {
  struct Case {
    const char* what;
    Source source;
    double heard;  // Hz in the mix: the tone itself (0 when it lies above the mixer's Nyquist frequency)
    double stray;  // where linear interpolation would put its image or alias
  } cases[] = {
      {"image of a tone played slower", {"", 11025, 16, Tone(4000, 11025)}, 4000, 11025 - 4000},
      {"image of a tone near Nyquist", {"", 22050, 16, Tone(9000, 22050)}, 9000, 22050 - 9000},
      {"alias of a tone above the mix's Nyquist", {"", 96000, 16, Tone(30000, 96000)}, 0, 44100 - 30000},
  };
  for (const Case& c : cases) {
    Played p = Play(c.source, 44100);
    if (c.heard > 0) {
      EXPECT_NEAR(Amplitude(p.output, c.heard), 0.5, 0.01) << c.what;
    }
    EXPECT_LT(20 * std::log10(Amplitude(p.output, c.stray) / 0.5), -60) << c.what;
  }
}

// A one-shot buffer at another rate starts and ends where its cursor says, not a filter's length off.
TEST(Resampling, OneShotStartsAtOnceAndEndsOnItsLastFrame) {
  Mixer mixer;
  platform::EventSet events;
  auto buffer = mixer.CreateBuffer(platform::Pcm16Format(11025, 1), 2 * 1000);
  std::vector<int16_t> samples(1000, 8000);
  buffer->Write(0, samples.data(), 2 * 1000);
  buffer->SetNotifications({{500 * 2, &events, 0}, {platform::kNotifyStop, &events, 1}});
  buffer->Play(false);
  std::vector<int16_t> out(2 * 4100);
  mixer.Render(out.data(), 1999);
  EXPECT_EQ(out[0], 8000);
  EXPECT_EQ(buffer->GetCurrentPosition(), 499u * 2);
  events.Set(5);
  EXPECT_EQ(events.WaitAny(), 5);  // offset 500 not reached yet
  mixer.Render(out.data(), 4100);
  EXPECT_EQ(events.WaitAny(), 0);
  EXPECT_EQ(events.WaitAny(), 1);
  EXPECT_EQ(out[2 * 2000], 8000);  // the last source frame, held to the end
  EXPECT_EQ(out[2 * 2001], 0);
  EXPECT_FALSE(buffer->IsPlaying());
}

}  // namespace
