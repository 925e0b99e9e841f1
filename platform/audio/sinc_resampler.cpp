#include "platform/audio/sinc_resampler.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The filter: 16 zero crossings on each side, a Kaiser window of beta 7 (about 70 dB of stop band), the
// cut-off at 0.97 of the lower of the two Nyquist frequencies: 34 taps from a rate below the mixer's,
// more from one above it.
constexpr int kZeroCrossings = 16;
constexpr double kBeta = 7.0;
constexpr double kCutoff = 0.97;
// Rows of weights per frame of cursor movement; a fraction between rows blends the two (the blend's
// error stays below the stop band).
constexpr int kPhases = 128;

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 60 && term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// The windowed sinc at a distance of x zero crossings.
double Kernel(double x) {
  x = std::fabs(x);
  if (x >= kZeroCrossings) return 0.0;
  const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
  const double r = x / kZeroCrossings;
  return sinc * BesselI0(kBeta * std::sqrt(1.0 - r * r)) / BesselI0(kBeta);
}

}  // namespace

SincResampler::SincResampler(uint32_t sourceRate, uint32_t targetRate) {
  // From a lower rate the filter cuts below the source's Nyquist frequency; from a higher one below the
  // target's, so nothing folds back, and it then spans more source frames.
  const double cutoff = kCutoff * std::min(1.0, static_cast<double>(targetRate) / sourceRate);
  reach_ = static_cast<int>(std::ceil(kZeroCrossings / cutoff));
  window_ = 2 * reach_;
  frames_.assign(static_cast<size_t>(window_) * 4, 0.0f);
  weights_.resize(static_cast<size_t>(kPhases + 1) * window_);
  for (int phase = 0; phase <= kPhases; ++phase) {
    float* row = &weights_[static_cast<size_t>(phase) * window_];
    double sum = 0;
    for (int j = 0; j < window_; ++j) {
      const double distance = (j + 1 - reach_) - static_cast<double>(phase) / kPhases;
      row[j] = static_cast<float>(Kernel(distance * cutoff));
      sum += row[j];
    }
    // Each row sums to 1, so a constant signal stays exactly constant at every fraction.
    for (int j = 0; j < window_; ++j) row[j] = static_cast<float>(row[j] / sum);
  }
}

void SincResampler::Push(const float frame[2]) {
  for (int copy : {next_, next_ + window_}) {
    frames_[2 * copy] = frame[0];
    frames_[2 * copy + 1] = frame[1];
  }
  next_ = next_ + 1 == window_ ? 0 : next_ + 1;
}

void SincResampler::Output(double fraction, float out[2]) const {
  const float* frames = frames_.data() + 2 * next_;
  const double at = fraction * kPhases;
  const int phase = std::min(static_cast<int>(at), kPhases - 1);
  const float blend = static_cast<float>(at - phase);
  const float* a = &weights_[static_cast<size_t>(phase) * window_];
  const float* b = a + window_;
  float left = 0, right = 0;
  for (int j = 0; j < window_; ++j) {
    const float weight = a[j] + blend * (b[j] - a[j]);
    left += weight * frames[2 * j];
    right += weight * frames[2 * j + 1];
  }
  out[0] = left;
  out[1] = right;
}

}  // namespace platform
