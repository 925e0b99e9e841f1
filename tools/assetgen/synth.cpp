/*
 * Builds a sound by adding enveloped layers to a sample buffer and levelling the result. silence()
 * sets the length, the add_ methods mix into what is already there and stop at the buffer's end,
 * and finish() comes last because it works on the complete mix. Only add_noise() advances the
 * random generator, so the order of noise calls affects the samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kTau = 6.283185307179586;
}

Signal Synth::silence(double seconds) const { return Signal(static_cast<size_t>(seconds * rate_ + 0.5), 0.0f); }

void Synth::add_sweep(Signal& s, double start, double dur, double f0, double f1, double amp, double decay, double odd) const {
  size_t a = static_cast<size_t>(start * rate_), n = static_cast<size_t>(dur * rate_);
  double phase = 0;
  for (size_t i = 0; i < n && a + i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    // Equal times give equal pitch ratios: 100 to 400 Hz passes 200 Hz half way. f0 and f1 must be
    // non-zero and of the same sign.
    double f = f0 * std::pow(f1 / f0, t / dur);
    // Phase is summed step by step because the frequency changes; sin(kTau * f * t) would give the
    // wrong pitch during a glide.
    phase += kTau * f / rate_;
    double v = std::sin(phase);
    if (odd > 0) v += odd * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
    double env = std::exp(-t * decay) * std::min(1.0, t * 400.0);
    s[a + i] += static_cast<float>(amp * v * env);
  }
}

void Synth::add_bell(Signal& s, double start, double dur, double f, double ratio, double index, double amp, double decay) const {
  size_t a = static_cast<size_t>(start * rate_), n = static_cast<size_t>(dur * rate_);
  for (size_t i = 0; i < n && a + i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    double env = std::exp(-t * decay) * std::min(1.0, t * 300.0);
    // The modulation shrinks with the envelope, so the bell starts bright and fades towards a
    // plain sine.
    double m = index * env * std::sin(kTau * f * ratio * t);
    s[a + i] += static_cast<float>(amp * env * std::sin(kTau * f * t + m));
  }
}

void Synth::add_noise(Signal& s, double start, double dur, double lp, double hp, double amp, double attack, double decay) {
  size_t a = static_cast<size_t>(start * rate_), n = static_cast<size_t>(dur * rate_);
  double kl = 1 - std::exp(-kTau * lp / rate_), kh = 1 - std::exp(-kTau * hp / rate_);
  double low = 0, slow = 0;
  for (size_t i = 0; i < n && a + i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    double w = rng_.uniform() * 2 - 1;
    low += kl * (w - low);
    // `slow` follows what lies below hp, so low - slow keeps roughly the band between hp and lp.
    slow += kh * (low - slow);
    double env = std::min(1.0, t / attack) * std::exp(-t * decay);
    s[a + i] += static_cast<float>(amp * (low - slow) * env);
  }
}

void Synth::finish(Signal& s, double peak_db, double fade_ms) const {
  if (s.empty()) return;
  double mean = 0;
  for (float v : s) mean += v;
  mean /= static_cast<double>(s.size());
  for (float& v : s) v = static_cast<float>(v - mean);
  // Capping the fade at half the length keeps the two ramps from overlapping in a very short
  // sound.
  size_t fade = std::min(s.size() / 2, static_cast<size_t>(fade_ms * rate_ / 1000.0));
  for (size_t i = 0; i < fade; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(fade);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
  // The peak is taken after the mean and the fades, as both change it. A silent buffer returns
  // before the division.
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  if (peak <= 0) return;
  float gain = static_cast<float>(std::pow(10.0, peak_db / 20.0) / peak);
  for (float& v : s) v *= gain;
}

}  // namespace assetgen
