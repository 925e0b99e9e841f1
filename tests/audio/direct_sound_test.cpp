/*
 * Runs the sound manager over files held in memory and checks loading, lookup, playing, queueing
 * and fading. All but the last test open no device: they put bytes in the disk or pack map, load
 * by name and, where they listen, pull the mix themselves, so playback advances only by the frames
 * pulled. Queued plays and later fade steps take effect in Update, which the tests call by hand.
 * The last test lets the manager open the default device.
 */
#include "framework/audio/direct_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "framework/audio/sound_data_stream.h"
#include "memory_sound_files.h"

namespace {

// Equal samples make the level independent of the playing position, and sounds heard together
// simply add up: 1000 + 1000 reads as 2000.
std::vector<int16_t> Constant(int16_t value, size_t frames, int channels = 2) {
  return std::vector<int16_t>(frames * channels, value);
}

using Manager = MemorySoundManager;

TEST(DirectSound, LoadCandidatesAndDuplicateNames) {
  Manager m;
  m.files->disk["bgm\\stage1.ogg"] = ReadFixture("tone_3s.ogg");
  m.files->disk["se\\shot.wav"] = MakeWave(44100, 2, Constant(1000, 100));
  m.files->disk["a.wav"] = MakeWave(44100, 2, Constant(1000, 100));
  m.files->disk["a.ogg"] = ReadFixture("tone_half_s.ogg");

  EXPECT_EQ(m.sound->Load("bgm\\stage1"), 1);
  EXPECT_EQ(m.sound->Load("bgm\\stage1"), 0);  // resolved to bgm\stage1.ogg, already loaded
  ASSERT_NE(m.sound->FindSound("bgm\\stage1.xyz"), nullptr);
  EXPECT_EQ(m.sound->FindSound("bgm\\stage1")->GetName(), "bgm\\stage1.ogg");
  EXPECT_EQ(m.sound->FindSound("BGM\\Stage1"), nullptr);  // names compare case-sensitively

  EXPECT_EQ(m.sound->Load("se\\shot.mp3"), 1);  // the extension is replaced
  EXPECT_EQ(m.sound->Load("se\\shot.wav"), 0);
  EXPECT_EQ(m.sound->Load("a.wav"), 1);
  EXPECT_EQ(m.sound->Load("a.ogg"), 1);
  EXPECT_EQ(m.sound->FindSound("a")->GetName(), "a.wav");  // the first loaded wins
  EXPECT_EQ(m.sound->Load("missing"), 0);

  m.files->disk["bad.wav"] = std::vector<uint8_t>(64, 'R');
  EXPECT_EQ(m.sound->Load("bad.wav"), 0);  // an MP3 by sniffing that does not decode
  // Delete resolves a bare name as FindSound does and removes one sound: a.wav goes, a.ogg stays.
  EXPECT_EQ(m.sound->Delete("a"), 1);
  EXPECT_EQ(m.sound->FindSound("a")->GetName(), "a.ogg");
  EXPECT_EQ(m.sound->Delete("nothing"), 0);
  // The manager holds this sound without any Load, which is why the playing counts below are one
  // higher than the sounds started.
  EXPECT_EQ(m.sound->GetSoundNames().front(), "SilentData");
}

TEST(DirectSound, PackEntriesNeedFortyBytesAndWaveSizeChoosesTheKind) {
  Manager m;
  m.files->pack["tiny.wav"] = std::vector<uint8_t>(39, 'R');
  EXPECT_EQ(m.sound->Load("se\\tiny.wav"), 0);
  m.files->pack["packed.wav"] = MakeWave(44100, 2, Constant(500, 100));
  EXPECT_EQ(m.sound->Load("se\\packed.wav"), 1);

  // 1,999,999 bytes: static; 2,000,000: streamed.
  for (uint64_t size : {1999999ull, 2000000ull}) {
    // The header takes 44 bytes and a frame 4, and the + 1 rounds up so that resize only cuts. For
    // 1,999,999: 1,999,955 / 4 + 1 = 499,989 frames, a file of 2,000,000 bytes, cut by one.
    std::vector<uint8_t> big = MakeWave(44100, 2, Constant(700, (size - 44) / 4 + 1));
    big.resize(size);
    std::string name = "big" + std::to_string(size) + ".wav";
    m.files->disk[name] = big;
    ASSERT_EQ(m.sound->Load(name), 1) << size;
    bool streamed = dynamic_cast<SoundDataWaveStream*>(m.sound->FindSound(name)) != nullptr;
    EXPECT_EQ(streamed, size >= 2000000) << size;
  }
  // A streamed WAVE found only in a pack is refused.
  std::vector<uint8_t> big = MakeWave(44100, 2, Constant(700, 500001));
  m.files->pack["packbig.wav"] = big;
  EXPECT_EQ(m.sound->Load("packbig.wav"), 0);
}

TEST(DirectSound, StaticPlayIsOneVoiceAndStops) {
  Manager m;
  std::vector<int16_t> ramp;
  // Each frame holds its own number, so a sample in the output tells which frame was played.
  for (int i = 0; i < 1000; ++i) ramp.push_back(static_cast<int16_t>(i)), ramp.push_back(static_cast<int16_t>(i));
  m.files->disk["ramp.wav"] = MakeWave(44100, 2, ramp);
  ASSERT_EQ(m.sound->Load("ramp.wav"), 1);
  EXPECT_EQ(m.sound->Play("ramp", 1, 0, 0), 1);
  auto out = m.Pull(300);
  EXPECT_EQ(out[2 * 299], 299);
  m.sound->Play("ramp.wav", 1, 0, 0);  // restarts the one voice, no second voice
  out = m.Pull(10);
  // A restart gives 5 here; a voice playing on from frame 300 would give 305, and both together
  // 310.
  EXPECT_EQ(out[2 * 5], 5);
  m.sound->Stop("ramp");
  EXPECT_EQ(m.Pull(10)[0], 0);
  m.sound->Play("ramp", 1, 0, 0);
  out = m.Pull(1200);
  EXPECT_EQ(out[2 * 999], 999);
  EXPECT_EQ(out[2 * 1000], 0);  // once, then silent
}

TEST(DirectSound, LoopingPlaysStopOtherLoopingSoundsOnly) {
  Manager m;
  for (const char* name : {"m1.wav", "m2.wav", "se.wav"}) m.files->disk[name] = MakeWave(44100, 2, Constant(1000, 100));
  for (const char* name : {"m1.wav", "m2.wav", "se.wav"}) ASSERT_EQ(m.sound->Load(name), 1);
  m.sound->Play("m1", -1, 0, 0);
  m.sound->QueuePlay("se", 0, 1, 0, 0);
  m.sound->Update();
  EXPECT_EQ(m.sound->GetMixer().PlayingCount(), 3);  // silence, m1, se
  m.sound->Play("m2", -1, 0, 0);
  EXPECT_FALSE(m.sound->FindSound("m1")->IsPlaying());  // the looping static track is stopped
  EXPECT_TRUE(m.sound->FindSound("m2")->IsPlaying());
  EXPECT_TRUE(m.sound->FindSound("SilentData")->IsPlaying());
  // Nothing was pulled before this, so the 100-frame effect is still sounding at frame 31, where
  // Level reads.
  EXPECT_EQ(m.Level(), 2000);  // m2 + the effect
}

TEST(DirectSound, QueuedPlaysStartOnceAtTheNextUpdate) {
  Manager m;
  m.files->disk["se.wav"] = MakeWave(44100, 2, Constant(1000, 10000));
  ASSERT_EQ(m.sound->Load("se.wav"), 1);
  EXPECT_EQ(m.sound->QueuePlay("se", 0, 1, 0, 0), 1);
  EXPECT_EQ(m.sound->QueuePlay("se", 0, 1, 0, 0), 1);
  EXPECT_EQ(m.Level(), 0);
  m.sound->Update();
  // Two requests for the same sound give one voice; two voices would read 2000.
  EXPECT_EQ(m.Level(), 1000);
  m.sound->Update();
  // The silent sound and one effect: the second Update found nothing left in the queue to start.
  EXPECT_EQ(m.sound->GetMixer().PlayingCount(), 2);
  EXPECT_EQ(m.sound->QueuePlay("unknown", 0, 1, 0, 0), 0);
}

TEST(DirectSound, FadesPerUpdateStopAndAPlayRestoresTheVolume) {
  Manager m;
  m.files->disk["bgm.wav"] = MakeWave(44100, 2, Constant(10000, 1000));
  ASSERT_EQ(m.sound->Load("bgm.wav"), 1);
  m.sound->Play("bgm", -1, 0, 0);
  SoundDataBase* bgm = m.sound->FindSound("bgm");
  m.sound->SetFade("bgm", -4000);
  // SetFade applies the first step at once, without waiting for Update.
  EXPECT_EQ(bgm->GetBuffer()->GetVolume(), -4000);
  m.sound->Update();
  EXPECT_EQ(bgm->GetBuffer()->GetVolume(), -8000);
  // Volumes are in hundredths of a decibel: -8000 is -80 dB, a factor of 1/10,000, so 10000 comes
  // out as about 1.
  EXPECT_NEAR(m.Level(), 1, 1);
  m.sound->Update();  // -12000 would pass the floor: stopped, volume left
  EXPECT_FALSE(bgm->IsPlaying());
  EXPECT_EQ(bgm->GetBuffer()->GetVolume(), -8000);
  m.sound->Play("bgm", -1, 0, 0);
  // Shows that Play also ended the fade: another step of -4000 would bring the level down to about
  // 100.
  m.sound->Update();
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_EQ(m.Level(), 10000);
  // A positive step clamps at full volume.
  m.sound->SetFade("bgm", 500);
  m.sound->Update();
  EXPECT_EQ(bgm->GetBuffer()->GetVolume(), 0);
}

TEST(DirectSound, NoMusicPlayerRefusesMidiAndUnknownNames) {
  Manager m(0);
  // A MIDI header chunk alone, padded below to 60 bytes so that it is longer than the 40 bytes
  // sniffed.
  const uint8_t midi[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  std::vector<uint8_t> bytes(midi, midi + sizeof midi);
  bytes.resize(60, 0);
  m.files->disk["song.mid"] = bytes;
  EXPECT_EQ(m.sound->Load("song"), 0);
  EXPECT_EQ(m.sound->Play("song", -1, 0, 0), 0);
}

TEST(DirectSound, DefaultDeviceOpensOrRunsSilent) {
  // Under SDL's dummy driver (or with no device at all) every operation still works.
  auto files = std::make_unique<MemorySoundFiles>();
  files->disk["x.wav"] = MakeWave(44100, 2, Constant(100, 100));
  CDirectSound sound(nullptr, 0, std::move(files), true);
  EXPECT_EQ(GetDirectSound(), &sound);
  EXPECT_EQ(sound.Load("x.wav"), 1);
  EXPECT_EQ(sound.Play("x", -1, 0, 0), 1);
  sound.Update();
  sound.Stop("x");
  EXPECT_EQ(sound.Delete("x"), 1);
}

}  // namespace
