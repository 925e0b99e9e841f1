#pragma once
// The one SDL audio device (44.1 kHz, 16-bit stereo) that plays a mixer. Without sound hardware it falls
// back to SDL's dummy driver, and with no device at all it stays closed: the program then runs silent.
#include "platform/audio/mixer.h"

namespace platform {

class AudioDevice {
 public:
  explicit AudioDevice(Mixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  bool IsOpen() const { return device_ != 0; }

 private:
  static void Callback(void* context, unsigned char* stream, int bytes);
  Mixer& mixer_;
  bool subsystem_ = false;
  unsigned device_ = 0;
};

}  // namespace platform
