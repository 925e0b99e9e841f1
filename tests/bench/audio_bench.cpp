// The mixer's cost on the audio thread: one second of sound (44,100 frames in the device's blocks of
// 1,024) with n buffers playing, all at the mixer's own rate or all at 11,025 and 22,050 Hz, which go
// through the band-limited converter, or with n MIDI songs playing through the synthesizer. The figure
// to watch is the time per iteration: the share of one second of the audio thread that mixing takes.
// And the game thread's cost of loading a long MIDI song, and of starting one; of finding a sound
// among thousands, and of a frame of plays among them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "platform/audio/midi_song.h"
#include "platform/audio/mixer.h"
#include "tests/audio/memory_sound_files.h"
#include "tests/audio/midi_files.h"

namespace {

void MixOneSecond(benchmark::State& state, bool resampled) {
  platform::Mixer mixer;
  std::vector<std::unique_ptr<platform::SoundBuffer>> buffers;
  for (int i = 0; i < state.range(0); ++i) {
    const uint32_t rate = !resampled ? 44100 : i % 2 ? 22050 : 11025;
    auto buffer = mixer.CreateBuffer(platform::Pcm16Format(rate, i % 3 ? 1 : 2), rate * 2);
    std::vector<uint8_t> noise(rate * 2);
    for (size_t b = 0; b < noise.size(); ++b) noise[b] = static_cast<uint8_t>(b * 2654435761u >> 24);
    buffer->Write(0, noise.data(), static_cast<uint32_t>(noise.size()));
    buffer->Play(true);
    buffers.push_back(std::move(buffer));
  }
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    for (int frames = 0; frames < 44100; frames += 1024) mixer.Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_MixAtOwnRate(benchmark::State& state) { MixOneSecond(state, false); }
void BM_MixResampled(benchmark::State& state) { MixOneSecond(state, true); }

BENCHMARK(BM_MixAtOwnRate)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixResampled)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// A busy song of `seconds`: four tracks on channels 0 to 3, each a chord of three notes every eighth of
// a second with a controller change before it, and a drum track of a hit every sixteenth.
std::vector<uint8_t> BusySong(int seconds) {
  std::vector<std::vector<uint8_t>> tracks;
  for (uint8_t channel = 0; channel < 4; ++channel) {
    std::vector<uint8_t> track = {0x00, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(channel * 8)};
    for (int step = 0; step < seconds * 8; ++step) {
      const uint8_t root = static_cast<uint8_t>(48 + channel * 5 + step % 7);
      track.insert(track.end(), {0x00, static_cast<uint8_t>(0xB0 | channel), 11, static_cast<uint8_t>(80 + step % 40)});
      for (uint8_t note : {root, uint8_t(root + 4), uint8_t(root + 7)})
        track.insert(track.end(), {0x00, static_cast<uint8_t>(0x90 | channel), note, 90});
      for (uint8_t note : {root, uint8_t(root + 4), uint8_t(root + 7)}) {
        track.insert(track.end(), {static_cast<uint8_t>(note == root ? 24 : 0), static_cast<uint8_t>(0x80 | channel),
                                   note, 0});
      }
    }
    track.push_back(0x00);
    tracks.push_back(track);
  }
  std::vector<uint8_t> drums;
  for (int step = 0; step < seconds * 16; ++step) drums.insert(drums.end(), {0x00, 0x99, 36, 100, 12, 0x89, 36, 0});
  drums.push_back(0x00);
  tracks.push_back(drums);
  return MakeMidi(tracks);
}

struct MusicRig {
  MemorySoundManager m{1};
  bool ready = m.sound->GetMusicPlayer()->HasSynthesizer();
};

void BM_MixMidiSongs(benchmark::State& state) {
  MusicRig rig;
  if (!rig.ready) return state.SkipWithError("no General MIDI sound font");
  for (int i = 0; i < state.range(0); ++i) {
    const std::string name = "bgm\\busy" + std::to_string(i) + ".mid";
    rig.m.files->disk[name] = BusySong(4);
    rig.m.sound->Load(name);
    rig.m.sound->GetMusicPlayer()->Play(name, 0, -1, 0, 0);
  }
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    for (int frames = 0; frames < 44100; frames += 1024) rig.m.sound->GetMixer().Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixMidiSongs)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Loading (and deleting) a song of five minutes: some 77,000 events.
void BM_LoadLongMidiSong(benchmark::State& state) {
  MusicRig rig;
  if (!rig.ready) return state.SkipWithError("no General MIDI sound font");
  rig.m.files->disk["bgm\\long.mid"] = BusySong(300);
  for (auto _ : state) {
    if (rig.m.sound->Load("bgm\\long.mid") != 1) return state.SkipWithError("not loaded");
    rig.m.sound->Delete("bgm\\long.mid");
  }
}
BENCHMARK(BM_LoadLongMidiSong)->Unit(benchmark::kMillisecond);

// Starting the long song, its first block and stopping it: the game thread's and the audio thread's
// work of a start together.
void BM_StartLongMidiSong(benchmark::State& state) {
  MusicRig rig;
  if (!rig.ready) return state.SkipWithError("no General MIDI sound font");
  rig.m.files->disk["bgm\\long.mid"] = BusySong(300);
  rig.m.sound->Load("bgm\\long.mid");
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    rig.m.sound->GetMusicPlayer()->Play("long", 0, -1, 0, 0);
    rig.m.sound->GetMixer().Render(out.data(), 1024);
    rig.m.sound->Stop("long");
  }
}
BENCHMARK(BM_StartLongMidiSong)->Unit(benchmark::kMicrosecond);

// The costliest block a song can make: as many notes as a song may hold, started and ended at its first
// sample (the synthesizer takes them all in the first block).
void BM_MidiSongOfTheMostEventsAtOnce(benchmark::State& state) {
  MusicRig rig;
  if (!rig.ready) return state.SkipWithError("no General MIDI sound font");
  std::vector<uint8_t> track = {0x00, 0x90, 60, 100};
  for (size_t i = 2; i < platform::MidiSong::kMaxEvents; ++i)
    track.insert(track.end(), {0x00, static_cast<uint8_t>(40 + i % 40), static_cast<uint8_t>(i % 2 ? 0 : 100)});
  track.push_back(0x01);
  rig.m.files->disk["bgm\\dense.mid"] = MakeMidi({track});
  if (rig.m.sound->Load("bgm\\dense.mid") != 1) return state.SkipWithError("not loaded");
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    rig.m.sound->GetMusicPlayer()->Play("dense", 0, 0, 0, 0);
    rig.m.sound->GetMixer().Render(out.data(), 1024);
    rig.m.sound->Stop("dense");
  }
}
BENCHMARK(BM_MidiSongOfTheMostEventsAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The game thread's cost of finding a sound among n held (every name of a directory of its own, as
// scripts spelling names make them), and of a frame of plays among them: 16 effects queued, the
// update that starts them and the audio thread's block of the frame (735 frames at 60 per second).
struct ManySounds {
  MemorySoundManager m;
  std::vector<std::string> names;
  explicit ManySounds(int n) {
    m.files->pack["a.wav"] = MakeWave(22050, 1, std::vector<int16_t>(2205, 300));
    for (int i = 0; i < n; ++i) {
      names.push_back("se" + std::to_string(i) + "\\a");
      m.sound->Load(names.back() + ".wav");
    }
  }
};

void BM_FindAmongSounds(benchmark::State& state) {
  ManySounds rig(static_cast<int>(state.range(0)));
  size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.m.sound->FindSound(rig.names[at]));
    at = (at + 7919) % rig.names.size();
  }
}
BENCHMARK(BM_FindAmongSounds)->Arg(100)->Arg(4000)->Unit(benchmark::kNanosecond);

void BM_FrameOfPlaysAmongSounds(benchmark::State& state) {
  ManySounds rig(static_cast<int>(state.range(0)));
  std::vector<int16_t> out(2 * 735);
  size_t at = 0;
  for (auto _ : state) {
    for (int k = 0; k < 16; ++k) {
      rig.m.sound->QueuePlay(rig.names[at], 0, 1, 0, 0);
      at = (at + 7919) % rig.names.size();
    }
    rig.m.sound->Update();
    rig.m.sound->GetMixer().Render(out.data(), 735);
  }
}
BENCHMARK(BM_FrameOfPlaysAmongSounds)->Arg(100)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
