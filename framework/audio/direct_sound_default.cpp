// The sound manager of the running program: files from the application's directory and its registered
// pack archives, output through the audio device.
#include "framework/app/game_app_base.h"
#include "framework/audio/direct_sound.h"
#include "framework/audio/disk_and_pack_sound_files.h"
#include "platform/program_directory.h"

namespace {

std::unique_ptr<SoundFileSystem> ApplicationSoundFiles() {
  CGameAppBase* app = GetGameApp();
  std::string directory = app ? app->GetCurrentDirectory() : platform::ApplicationDirectory();
  return std::make_unique<DiskAndPackSoundFiles>(directory, [] {
    CGameAppBase* current = GetGameApp();
    return current ? current->GetPackList() : std::list<std::string>{};
  });
}

}  // namespace

CDirectSound::CDirectSound(platform::HWND window, int useMusicPlayer)
    : CDirectSound(window, useMusicPlayer, ApplicationSoundFiles(), true) {}
