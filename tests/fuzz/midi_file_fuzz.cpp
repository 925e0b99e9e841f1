// MIDI files come from script packages: any bytes go through the music player's load, and a file that
// loads plays for a second of rendering, then is stopped and deleted. Only files with a MIDI file's
// structure may load. (The seeds were written with MakeMidi of tests/audio/midi_files.h.)
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "platform/audio/midi_song.h"
#include "tests/audio/memory_sound_files.h"

namespace {

struct Rig {
  MemorySoundFiles* files = new MemorySoundFiles;
  // One manager for the run: the sound font is loaded once.
  CDirectSound sound{nullptr, 1, std::unique_ptr<SoundFileSystem>(files), false};
};

Rig& TheRig() {
  static Rig* rig = new Rig;
  return *rig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Rig& rig = TheRig();
  CDirectAudio& music = *rig.sound.GetMusicPlayer();
  rig.files->disk["bgm\\song.mid"] = std::vector<uint8_t>(data, data + size);
  const bool structure = platform::IsMidiFile(data, size);
  const int loaded = music.Load("bgm\\song.mid");
  if (loaded && !structure) std::abort();
  if (!loaded) return 0;
  // Twice, so a loop goes back to the start if the song is shorter than the second rendered.
  if (music.Play("song", 1, size % 2 ? -1 : 1, 0, 0) != 1) std::abort();
  std::vector<int16_t> out(2 * 1024);
  for (int frames = 0; frames < 44100; frames += 1024) rig.sound.GetMixer().Render(out.data(), 1024);
  music.IsPlaying("song");
  music.Stop("song");
  if (music.Delete("song") != 1) std::abort();
  return 0;
}
