#include "platform/audio/audio_device.h"

#include <SDL.h>

namespace platform {

namespace {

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
  subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (subsystem_) device_ = OpenDevice(this, &AudioDevice::Callback);
  if (device_ == 0) {
    // No usable hardware: the dummy driver still consumes samples in real time, so streams advance.
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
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
