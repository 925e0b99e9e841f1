#pragma once
// A small offline synthesiser for the system sounds and the default music.
#include <cstdint>
#include <vector>

#include "noise.h"

namespace assetgen {

using Signal = std::vector<float>;

class Synth {
 public:
  explicit Synth(int rate, uint32_t seed = 1) : rate_(rate), rng_(seed) {}
  int rate() const { return rate_; }
  Signal silence(double seconds) const;
  // Sine with a frequency that glides exponentially from f0 to f1, added into `s` from `start`.
  void add_sweep(Signal& s, double start, double dur, double f0, double f1, double amp, double decay,
                 double harmonics_odd = 0) const;
  // Two-operator FM bell: carrier f, modulator ratio, index decaying with the amplitude.
  void add_bell(Signal& s, double start, double dur, double f, double ratio, double index, double amp, double decay) const;
  // Filtered noise burst: one-pole low pass at `lp` Hz and high pass at `hp` Hz.
  void add_noise(Signal& s, double start, double dur, double lp, double hp, double amp, double attack, double decay);

  // Removes DC, fades both ends over `fade_ms`, and scales the peak to `peak_db` dBFS.
  void finish(Signal& s, double peak_db, double fade_ms = 4.0) const;

 private:
  int rate_;
  Rng rng_;
};

}  // namespace assetgen
