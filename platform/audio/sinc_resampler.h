#pragma once
// Band-limited rate conversion for one sound buffer: a Kaiser-windowed sinc evaluated at the play
// cursor's fractional position. Linear interpolation dulls bright low-rate sounds (a flat spectrum
// loses about 1.8 dB) and lets images through; this filter keeps the level to a few tenths of a decibel
// below 0.97 of the lower Nyquist frequency and stops what lies above it.
//
// The converter holds its own window of source frames, oldest first: `Reach() - 1` behind the
// cursor's frame, the cursor's frame, and `Reach()` ahead of it. The buffer feeds frames as its cursor
// passes them, so the cursor, its notifications and the end of a sound stay exactly where the buffer
// puts them, and a refill of the half behind the cursor cannot reach frames already heard. A start takes
// the frames behind the cursor to be copies of the cursor's frame: a sound begins as abruptly as its
// first sample, without filter ringing ahead of it.
#include <cstdint>
#include <vector>

namespace platform {

class SincResampler {
 public:
  SincResampler(uint32_t sourceRate, uint32_t targetRate);

  int Reach() const { return reach_; }
  // Fills the window for a cursor at a new place: frameAt(d, out) gives the stereo frame d = 0 ..
  // Reach() frames past the cursor along the buffer's play path.
  template <class FrameAt>
  void Start(FrameAt frameAt) {
    float frame[2];
    frameAt(0, frame);
    next_ = 0;
    for (int i = 0; i < reach_; ++i) Push(frame);
    for (int d = 1; d <= reach_; ++d) {
      frameAt(d, frame);
      Push(frame);
    }
  }
  // Moves the window one frame on: the frame that enters is Reach() frames past the new cursor.
  void Push(const float frame[2]);
  // The stereo output at `fraction` (0 <= fraction < 1) of the way from the cursor's frame to the next.
  void Output(double fraction, float out[2]) const;

 private:
  int reach_;     // frames on each side of the cursor that the filter spans
  int window_;    // 2 × reach_ frames
  int next_ = 0;  // slot of the oldest frame, where the next one is written
  std::vector<float> frames_;  // the window twice over, so it reads as one run from any slot
  // The weights of the window's frames for kPhases + 1 fractions 0, 1/kPhases .. 1, each row summing
  // to 1; a fraction between two rows takes their blend.
  std::vector<float> weights_;
};

}  // namespace platform
