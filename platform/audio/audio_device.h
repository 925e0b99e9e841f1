#pragma once
// The one SDL audio device (44.1 kHz, 16-bit stereo) that plays a mixer. Without sound hardware it falls
// back to SDL's dummy driver, and with no device at all it stays closed: the program then runs silent.
// The sound libraries under SDL (ALSA) keep their own error lines to themselves; whether sound is off is
// for the caller to say, once.
#include "platform/audio/mixer.h"

namespace platform {

class AudioDevice {
 public:
  explicit AudioDevice(Mixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  bool IsOpen() const { return device_ != 0; }
  // True when the device the system offers (or the driver SDL_AUDIODRIVER names) could not be opened:
  // nothing is heard, whether the dummy driver then took the mix or not.
  bool SoundIsOff() const { return soundOff_; }

 private:
  static void Callback(void* context, unsigned char* stream, int bytes);
  Mixer& mixer_;
  bool subsystem_ = false;
  bool soundOff_ = false;
  unsigned device_ = 0;
};

}  // namespace platform
