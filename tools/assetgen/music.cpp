// bgm.wav: the default music, a 40-second ambient loop. Every sustained partial completes a whole
// number of cycles over the loop and every envelope is periodic, so the end joins the start
// without a click; bell notes all die away before the loop ends.
#include <cmath>

#include "asset_sink.h"
#include "synth.h"

namespace assetgen {

void make_music(AssetSink& out) {
  constexpr int kRate = 22050;
  constexpr double kLoop = 40.0;
  constexpr double kTau = 6.283185307179586;
  const size_t n = static_cast<size_t>(kLoop * kRate);
  Signal s(n, 0.0f);
  // Four chords of ten seconds: A minor, F major, C major, G major (frequencies in Hz).
  const double chords[4][4] = {{220.0, 261.63, 329.63, 440.0},
                               {174.61, 220.0, 261.63, 349.23},
                               {196.0, 261.63, 329.63, 392.0},
                               {196.0, 246.94, 293.66, 392.0}};
  auto snap = [&](double f) { return std::round(f * kLoop) / kLoop; };  // whole cycles per loop
  // Oscillators run as rotations (exact enough in double precision over one loop), and each chord
  // is only computed inside its window.
  for (int c = 0; c < 4; ++c) {
    const double centre = c * 10.0 + 5.0;
    for (int k = 0; k < 4; ++k)
      for (int det = -1; det <= 1; ++det) {
        const double f = snap(chords[c][k] * (1 + det * 0.0025));
        const double f2 = snap(chords[c][k] * 2);
        const double w1 = kTau * f / kRate, w2 = kTau * f2 / kRate;
        const long first = static_cast<long>((centre - 10.0) * kRate);
        const long count = static_cast<long>(20.0 * kRate);
        double s1 = std::sin(w1 * first), c1 = std::cos(w1 * first), s2 = std::sin(w2 * first), c2 = std::cos(w2 * first);
        const double cw1 = std::cos(w1), sw1 = std::sin(w1), cw2 = std::cos(w2), sw2 = std::sin(w2);
        for (long j = 0; j < count; ++j) {
          long i = ((first + j) % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n);
          double d = static_cast<double>(j) / kRate - 10.0;  // time from the window's centre
          double w = 0.5 + 0.5 * std::cos(kTau * d / 20.0);
          s[static_cast<size_t>(i)] += static_cast<float>(0.05 * w * (s1 + 0.25 * s2));
          double ns1 = s1 * cw1 + c1 * sw1, nc1 = c1 * cw1 - s1 * sw1;
          double ns2 = s2 * cw2 + c2 * sw2, nc2 = c2 * cw2 - s2 * sw2;
          s1 = ns1, c1 = nc1, s2 = ns2, c2 = nc2;
        }
      }
  }
  // A slow drone on A under everything.
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double swell = 0.75 + 0.25 * std::sin(kTau * t / kLoop * 2);
    s[i] += static_cast<float>(0.06 * swell * std::sin(kTau * snap(110.0) * t));
  }
  // Bell arpeggio over the chords, every 1.25 s, each note fading out within 1.2 s.
  Synth y(kRate, 77);
  const int pattern[8] = {0, 2, 3, 1, 2, 3, 0, 1};
  for (int step = 0; step < 31; ++step) {
    int chord = static_cast<int>(step * 1.25 / 10.0);
    double f = chords[chord][pattern[step % 8]] * 2;
    y.add_bell(s, step * 1.25 + 0.3, 1.2, f, 3.0, 1.2, 0.06, 4.5);
  }
  // A short breath at the loop point, so the file starts and ends near silence yet joins smoothly.
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double d = std::min(t, kLoop - t);
    s[i] *= static_cast<float>(1.0 - 0.97 * std::exp(-(d / 0.35) * (d / 0.35)));
  }
  y.finish(s, -6, 0);
  out.add_wav("bgm.wav", s, kRate);
}

}  // namespace assetgen
