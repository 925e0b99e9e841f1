#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

namespace platform {

namespace {

// ALSA prints every failed open of a device to the terminal (eight lines where there is no sound card);
// the program says in one line of its own that sound is off instead.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

SDL_AudioDeviceID OpenDevice(void* context, SDL_AudioCallback callback) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(Mixer::kRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = callback;
  want.userdata = context;
  SDL_AudioSpec have{};
  // SDL converts to whatever the hardware wants.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

AudioDevice::AudioDevice(Mixer& mixer) : mixer_(mixer) {
  snd_lib_error_set_handler(QuietAlsaError);
  subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (subsystem_) device_ = OpenDevice(this, &AudioDevice::Callback);
  if (device_ == 0) {
    soundOff_ = true;
    // No usable hardware: the dummy driver still consumes samples in real time, so streams advance. It
    // overrides a driver named in the environment, which has just failed, for this one start only.
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (subsystem_) device_ = OpenDevice(this, &AudioDevice::Callback);
  }
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* context, unsigned char* stream, int bytes) {
  auto* self = static_cast<AudioDevice*>(context);
  self->mixer_.Render(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace platform
