#include <gtest/gtest.h>

#include <cmath>

#include "framework/audio/direct_sound.h"
#include "memory_sound_files.h"

namespace {

// A one-track Standard MIDI File: piano, a few notes of a quarter beat each, end of track.
std::vector<uint8_t> TinyMidi() {
  std::vector<uint8_t> track = {0x00, 0xC0, 0x00};  // program change: piano
  for (uint8_t note : {60, 64, 67, 72}) {
    track.insert(track.end(), {0x00, 0x90, note, 100, 0x30, 0x80, note, 0});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                               static_cast<uint8_t>(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  while (file.size() < 40) file.push_back(0);  // padding after the track, so the sniffer takes it
  return file;
}

struct MusicRig {
  MemorySoundFiles* files = new MemorySoundFiles;
  CDirectSound sound{nullptr, 1, std::unique_ptr<SoundFileSystem>(files), false};
  double Rms(int frames) {
    std::vector<int16_t> out(frames * 2);
    sound.GetMixer().Render(out.data(), frames);
    double sum = 0;
    for (int16_t s : out) sum += double(s) * s;
    return std::sqrt(sum / out.size());
  }
};

TEST(MusicPlayer, MidiIsRenderedIntoTheMixAndStops) {
  MusicRig rig;
  if (!rig.sound.GetMusicPlayer()->HasSynthesizer()) GTEST_SKIP() << "no General MIDI sound font";
  rig.files->disk["bgm\\b\\a.mid"] = TinyMidi();
  ASSERT_EQ(rig.sound.Load("bgm\\b\\a"), 1);
  EXPECT_EQ(rig.sound.Load("bgm\\b\\a"), 0);  // the same name twice
  EXPECT_EQ(rig.sound.FindSound("bgm\\b\\a"), nullptr);  // held by the music player, not as a sound
  EXPECT_LT(rig.Rms(4410), 1);
  // Bare file names match in the music player.
  EXPECT_EQ(rig.sound.Play("bgm\\a", -1, 0, 0), 1);
  EXPECT_GT(rig.Rms(22050), 100);
  EXPECT_TRUE(rig.sound.GetMusicPlayer()->IsPlaying("a"));
  rig.sound.Stop("a");
  rig.Rms(4410);
  EXPECT_LT(rig.Rms(4410), 1);
  EXPECT_FALSE(rig.sound.GetMusicPlayer()->IsPlaying("a"));
  // Queued plays start at the next update; played once (repeats 0) the song ends by itself.
  EXPECT_EQ(rig.sound.QueuePlay("a", 0, 0, 0, 0), 1);
  EXPECT_LT(rig.Rms(2205), 1);
  rig.sound.Update();
  EXPECT_GT(rig.Rms(22050), 100);
  rig.Rms(44100 * 8);  // the player ends once the last notes have died away
  EXPECT_FALSE(rig.sound.GetMusicPlayer()->IsPlaying("a"));
  EXPECT_EQ(rig.sound.Delete("a"), 1);
  EXPECT_EQ(rig.sound.Delete("a"), 0);
}

TEST(MusicPlayer, RefusesWhatIsNotMidi) {
  MusicRig rig;
  rig.files->pack["x.mid"] = std::vector<uint8_t>{'M', 'T', 'h', 'd', 1, 2};  // too short for a song
  EXPECT_EQ(rig.sound.GetMusicPlayer()->Load("x.mid"), 0);
  EXPECT_EQ(rig.sound.Play("nothing", -1, 0, 0), 0);
}

}  // namespace
