// The sound manager driven as the game drives it while SDL's audio thread (dummy driver) mixes: the main
// thread loads, plays, queues, fades, stops and deletes streamed, static and MIDI sounds between
// callbacks. Every object the callback or a refill thread could still touch is freed here while they
// run, so a lock that is missing shows up as a use after free or a leak under the sanitizers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "framework/audio/direct_sound.h"
#include "framework/audio/sound_data_stream.h"
#include "memory_sound_files.h"
#include "midi_files.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// True once the device has mixed the one-shot sound to its end (the buffer stops by itself).
bool MixedToItsEnd(CDirectSound& sound, const std::string& name) {
  for (int i = 0; i < 2000; ++i) {
    if (!sound.FindSound(name)->GetBuffer()->IsPlaying()) return true;
    Sleep(1);
  }
  return false;
}

TEST(AudioThread, MainThreadChurnsSoundsWhileTheDeviceMixes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto owned = std::make_unique<MemorySoundFiles>();
  MemorySoundFiles& files = *owned;
  files.disk["bgm\\ogg_long.ogg"] = ReadFixture("tone_3s.ogg");
  files.disk["se\\ogg_short.ogg"] = ReadFixture("tone_half_s.ogg");
  files.disk["bgm\\mp3_long.mp3"] = ReadFixture("tone_3s.mp3");
  files.disk["se\\mp3_short.mp3"] = ReadFixture("tone_half_s.mp3");
  files.disk["bgm\\wave_long.wav"] = MakeWave(44100, 2, std::vector<int16_t>(2 * 500001, 3000));
  files.disk["se\\tick.wav"] = MakeWave(44100, 2, std::vector<int16_t>(2 * 200, 2000));
  files.disk["bgm\\song.mid"] = MakeMidi({NoteTrack({60, 64, 67}, 48), NoteTrack({48, 55}, 96)});
  CDirectSound sound(nullptr, 1, std::move(owned), true);
  bool music = sound.GetMusicPlayer()->HasSynthesizer();
  if (music) {
    ASSERT_EQ(sound.Load("bgm\\song"), 1);
  }
  ASSERT_EQ(sound.Load("se\\tick.wav"), 1);

  // The device really mixes: a one-shot sound runs out by itself.
  ASSERT_EQ(sound.Play("se\\tick", 1, 0, 0), 1);
  ASSERT_TRUE(MixedToItsEnd(sound, "se\\tick")) << "the audio thread does not run";

  const char* streams[] = {"bgm\\ogg_long.ogg", "se\\ogg_short.ogg", "bgm\\mp3_long.mp3", "se\\mp3_short.mp3",
                           "bgm\\wave_long.wav"};
  int ranOut = 0;
  for (int round = 0; round < 60; ++round) {
    const std::string name = streams[round % 5];
    const std::string other = streams[(round + 2) % 5];
    for (const std::string& n : {name, other}) {
      if (!sound.FindSound(n)) {
        ASSERT_EQ(sound.Load(n), 1) << n;
      }
    }
    if (music) sound.Play("song", round % 3 == 0 ? -1 : 0, 0, 0);  // the synthesizer renders meanwhile
    sound.Play(name, round % 2 ? -1 : 1, 0, 0);
    sound.QueuePlay(other, 0, 1, 0, 0);
    sound.Update();
    if (!sound.FindSound("se\\tick")->GetBuffer()->IsPlaying()) ++ranOut;
    sound.Play("se\\tick", 1, 0, 0);
    Sleep(5);
    sound.SetFade(name, -3000);
    for (int frame = 0; frame < 4; ++frame) sound.Update();  // faded out and stopped on the way
    EXPECT_FALSE(sound.FindSound(name)->IsPlaying()) << name;
    sound.Play(other, -1, 0, 0);
    Sleep(3);
    if (round % 3 == 0) sound.Stop(other);
    if (music && round % 4 == 0) sound.Stop("song");
    ASSERT_EQ(sound.Delete(name), 1) << name;  // playing or not, while the device mixes
    if (round % 2) sound.Delete(other);
  }
  // The callback kept running through the churn: the one-shot sound kept finishing between rounds.
  EXPECT_GT(ranOut, 0);
  // The manager goes away with sounds and music still playing.
  sound.Play("bgm\\wave_long", -1, 0, 0);
  if (music) sound.Play("song", -1, 0, 0);
  Sleep(30);
}

}  // namespace
