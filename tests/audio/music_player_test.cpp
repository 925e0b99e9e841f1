#include <gtest/gtest.h>

#include <cmath>

#include "framework/audio/direct_sound.h"
#include "memory_sound_files.h"
#include "midi_files.h"

namespace {

// A one-track Standard MIDI File: piano, four notes of half a beat each (one second), end of track.
std::vector<uint8_t> TinyMidi() {
  std::vector<uint8_t> file = MakeMidi({NoteTrack({60, 64, 67, 72}, 0x30)});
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
